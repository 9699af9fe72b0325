/*
 * TDBF reads and writes a dBASE table file: a 32-byte header, 32-byte field descriptors ended by a
 * 0x0D byte, then fixed-length records. One record at a time lives in m_buffer. SetFieldData edits
 * it and marks it dirty; First, Next and Last write it back before moving, and Post writes it on
 * demand, WriteRecord stamping today's date into the header. Open takes a non-blocking flock,
 * shared or exclusive, which Close and the destructor release; the table name and exclusivity
 * change only while closed. Character fields are decoded from code page 1251, through an OEM
 * conversion when the header's code page byte is 0x26. Failures throw ED.
 */
#include "DBF.h"

#include "u_codepage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <cstdio>
#include <sys/file.h>
#include <sys/stat.h>

namespace aeris::dbf {
namespace {

QString numberText(int n) { return QString::number(n); }

// The current default locale's separator, used both for reading and for writing numbers.
QChar decimalSeparator() { return QLocale().decimalPoint().front(); }

// Only spaces are cut, at both ends; NUL bytes and tabs stay.
QByteArray trimSpaces(const QByteArray& b)
{
    qsizetype a = 0, e = b.size();
    while (a < e && b[a] == ' ') ++a;
    while (e > a && b[e - 1] == ' ') --e;
    return b.mid(a, e - a);
}

} // namespace

TDBF::~TDBF()
{
    if (m_file.isOpen()) {
        if (m_lockFd >= 0) ::flock(m_lockFd, LOCK_UN);
        m_file.close();
    }
}

void TDBF::setTableName(const QString& name)
{
    if (active()) throw ED(QStringLiteral("TableName: Это свойство нельзя изменять, если файл открыт"));
    // The suffix is compared without case, so "a.dbf" passes while a name with no suffix fails.
    if (QFileInfo(name).suffix().compare(QLatin1String("DBF"), Qt::CaseInsensitive) != 0)
        throw ED(QStringLiteral("TableName: Недопустимый тип файла"));
    m_name = name;
}

void TDBF::setExclusive(bool exclusive)
{
    if (active()) throw ED(QStringLiteral("Exclusive: Это свойство нельзя изменять, если файл открыт"));
    m_exclusive = exclusive;
}

void TDBF::requireOpen(const char* op) const
{
    if (!active()) throw ED(QString::fromLatin1(op) + QStringLiteral(": Файл не открыт"));
}

void TDBF::Open()
{
    if (active()) throw ED(QStringLiteral("Open: Необходимо закрыть открытый файл"));
    if (!QFileInfo::exists(m_name)) throw ED(QStringLiteral("Open: Не найден файл ") + m_name);
    // The same message serves for an open that fails and for a lock held by another.
    const QString busy = QStringLiteral("Файл ") + QFileInfo(m_name).fileName() +
                         QStringLiteral(" невозможно открыть в монопольном\rрежиме, т.к. он уже используется другой программой");
    m_file.setFileName(m_name);
    // With m_readOnly the file opens for reading only, so it need not be writable.
    if (!m_file.open(m_readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite)) {
        // A file that only cannot be written (a read-only file, a set on read-only media) is not
        // in use by anyone: say what it is.
        if (!m_readOnly && !QFileInfo(m_name).isWritable())
            throw ED(QStringLiteral("Open: Файл ") + m_name + QStringLiteral(" доступен только для чтения"));
        throw ED(busy);
    }
    // Sharing as the Windows file modes give it: an exclusive opening excludes every other.
    m_lockFd = m_file.handle();
    // flock is advisory: it excludes only other processes that also lock with flock. LOCK_NB makes
    // a held lock fail at once instead of waiting.
    if (::flock(m_lockFd, (m_exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        m_file.close();
        m_lockFd = -1;
        throw ED(busy);
    }
    // A bad header or first record unlocks and closes the file again, leaving the object closed.
    try {
        ReadHeader();
        if (m_count > 0) {
            m_current = 1;
            ReadRecord();
        }
    } catch (...) {
        ::flock(m_lockFd, LOCK_UN);
        m_file.close();
        m_lockFd = -1;
        throw;
    }
    m_dirty = false;
}

void TDBF::Close()
{
    // Closing a closed table throws rather than doing nothing.
    requireOpen("Close");
    if (m_lockFd >= 0) ::flock(m_lockFd, LOCK_UN);
    m_lockFd = -1;
    m_file.close();
    m_header.clear();
    m_descriptors.clear();
    m_fields.clear();
    m_offsets.clear();
    m_count = m_current = 0;
    m_dirty = false;
}

void TDBF::Reopen()
{
    // Works whether or not the table was open.
    if (active()) Close();
    Open();
}

void TDBF::ReadHeader()
{
    const QString failure = QStringLiteral("ReadHeader: Ошибка чтения заголовка файла");
    if (!m_file.seek(0)) throw ED(failure);
    m_header = m_file.read(32);
    if (m_header.size() != 32) throw ED(failure);
    auto u16 = [&](int at) { return quint16(quint8(m_header[at]) | (quint8(m_header[at + 1]) << 8)); };
    // Bytes 4 to 7 hold the record count, little-endian; bytes 8 and 9 hold the header length and
    // bytes 10 and 11 the record length.
    m_count = quint32(quint8(m_header[4])) | (quint32(quint8(m_header[5])) << 8) | (quint32(quint8(m_header[6])) << 16) |
              (quint32(quint8(m_header[7])) << 24);
    m_headerLength = u16(8);
    m_recordLength = u16(10);
    if (m_recordLength > kBufferSize)
        throw ED(QStringLiteral("ReadHeader: Длина записи %1 байт превышает допустимые %2").arg(m_recordLength).arg(kBufferSize));
    // A header the file cannot hold is damage, not a table: without these a count of 0xFFFFFFFF
    // read as a negative count and an empty record made every reader loop through two billion
    // records. The count stays below 2^31 so that it fits the int every reader counts with.
    if (m_recordLength == 0 || m_headerLength < 33 || m_count >= 0x80000000u ||
        qint64(m_headerLength) + qint64(m_count) * m_recordLength > m_file.size())
        throw ED(failure);
    // A header of 129 bytes holds the 32 fixed bytes, 3 descriptors and the terminator: 129 / 32 −
    // 1 is 3. The minimum of 33 gives no fields.
    const int n = m_headerLength / 32 - 1;
    m_descriptors.clear();
    m_fields.clear();
    m_offsets.clear();
    // Byte 0 of each record is its deletion flag, so fields start at 1.
    int offset = 1;
    for (int i = 0; i < n; ++i) {
        if (!m_file.seek(32 * (i + 1))) throw ED(failure);
        const QByteArray d = m_file.read(32);
        // The descriptors end at the terminator, whatever length the header claims beyond it.
        if (!d.isEmpty() && d[0] == '\r') break;
        if (d.size() != 32) throw ED(failure);
        FieldInfo f;
        // Names take up to 11 bytes, cut at the first NUL.
        const qsizetype zero = d.left(11).indexOf('\0');
        f.name = d.left(zero < 0 ? 11 : zero);
        f.type = d[11];
        f.length = quint8(d[16]);
        f.decimals = quint8(d[17]);
        // A field reaching past the record would read or write outside it.
        if (offset + f.length > m_recordLength) throw ED(failure);
        m_descriptors.push_back(d);
        m_fields.push_back(f);
        m_offsets.push_back(offset);
        offset += f.length;
    }
    m_current = m_count > 0 ? 1 : 0;
    // The buffer keeps the record length even for an empty table.
    m_buffer = QByteArray(m_recordLength, ' ');
}

void TDBF::ReadRecord()
{
    // Records are numbered from 1: with a 129-byte header and 21-byte records, record 3 starts at
    // 171.
    const qint64 at = qint64(m_headerLength) + qint64(m_current - 1) * m_recordLength;
    if (!m_file.seek(at)) throw ED(QStringLiteral("ReadRecord: Ошибка чтения записи"));
    const QByteArray rec = m_file.read(m_recordLength);
    if (rec.size() != m_recordLength) throw ED(QStringLiteral("ReadRecord: Ошибка чтения записи"));
    m_buffer = rec;
    m_dirty = false;
}

// Writes only the 32 fixed header bytes; the descriptors are untouched.
void TDBF::writeHeader32()
{
    if (!m_file.seek(0) || m_file.write(m_header) != 32) throw ED(QStringLiteral("WriteHeader: Ошибка сохранения заголовка файла"));
}

void TDBF::WriteHeader()
{
    const QDate today = QDate::currentDate();
    // Bytes 1 to 3 hold the last update as years since 1900, month and day.
    m_header[1] = char(today.year() - 1900);
    m_header[2] = char(today.month());
    m_header[3] = char(today.day());
    const QString failure = QStringLiteral("WriteHeader: Ошибка сохранения заголовка файла");
    writeHeader32();
    for (size_t i = 0; i < m_descriptors.size(); ++i)
        if (!m_file.seek(qint64(32 * (i + 1))) || m_file.write(m_descriptors[i]) != 32) throw ED(failure);
    // The terminator goes right after the last descriptor written.
    if (!m_file.seek(qint64(32 * (m_descriptors.size() + 1))) || m_file.write("\x0D", 1) != 1) throw ED(failure);
}

void TDBF::SetDbfDate(const QDate& date)
{
    // The year must fit one byte after subtracting 1900, hence the range 1900 to 2155.
    if (!date.isValid() || date.year() < 1900 || date.year() > 2155) throw ED(QStringLiteral("SetDbfDate: Неверное значение даты"));
    m_header[1] = char(date.year() - 1900);
    m_header[2] = char(date.month());
    m_header[3] = char(date.day());
    // Only the three date bytes are rewritten.
    if (!m_file.seek(1) || m_file.write(m_header.mid(1, 3)) != 3) throw ED(QStringLiteral("SetDbfDate: Ошибка записи в заголовок файла"));
}

void TDBF::WriteRecord()
{
    const QString failure = QStringLiteral("WriteRecord: Ошибка сохранения записи");
    const QDate today = QDate::currentDate();
    const QDate stamped(1900 + quint8(m_header[1]), quint8(m_header[2]), quint8(m_header[3]));
    try {
        // The header date is rewritten only when it is not today's, so at most once a day while
        // writing; a date failure is reported as a failed record save.
        if (stamped != today) SetDbfDate(today);
    } catch (const ED&) {
        throw ED(failure);
    }
    const qint64 at = qint64(m_headerLength) + qint64(m_current - 1) * m_recordLength;
    // The dirty flag clears only after the whole record was written.
    if (!m_file.seek(at) || m_file.write(m_buffer) != m_buffer.size()) throw ED(failure);
    m_dirty = false;
}

void TDBF::First()
{
    requireOpen("First");
    if (m_count == 0) throw ED(QStringLiteral("First: В файле нет записей"));
    // Pending edits are written to the current record before moving away.
    if (m_dirty) WriteRecord();
    m_current = 1;
    ReadRecord();
}

void TDBF::Next()
{
    requireOpen("Next");
    if (m_count == 0) throw ED(QStringLiteral("Next: В файле нет записей"));
    if (m_current >= m_count) return; // on the last record nothing happens, not even a write
    if (m_dirty) WriteRecord();
    ++m_current;
    ReadRecord();
}

void TDBF::Last()
{
    requireOpen("Last");
    if (m_count == 0) throw ED(QStringLiteral("Last: В файле нет записей"));
    if (m_dirty) WriteRecord();
    m_current = m_count;
    ReadRecord();
}

FieldInfo TDBF::fieldInfo(int number) const
{
    if (number < 1 || number > FieldCount()) throw ED(QStringLiteral("GetFieldData: Неверный номер поля: ") + numberText(number));
    return m_fields[size_t(number - 1)];
}

// Takes a 0-based index, unlike the 1-based field numbers; its callers check the range first.
int TDBF::fieldOffset(int index) const { return m_offsets[size_t(index)]; }

QString TDBF::GetFieldData(int number) const
{
    if (number < 1 || number > FieldCount()) throw ED(QStringLiteral("GetFieldData: Неверный номер поля: ") + numberText(number));
    const FieldInfo& f = m_fields[size_t(number - 1)];
    const QByteArray raw = trimSpaces(m_buffer.mid(fieldOffset(number - 1), f.length));
    switch (f.type) {
    case 'C':
        // When codePageByte() is 0x26, the byte setCodePage writes for k = 1, the text goes
        // through convertOem before decoding from 1251.
        if (codePageByte() == 0x26) return codepage::fromCp1251(codepage::convertOem(raw, false));
        return codepage::fromCp1251(raw);
    case 'D': {
        if (raw.isEmpty()) return {};
        const QString s = QString::fromLatin1(raw);
        // Stored as YYYYMMDD and returned as DD.MM.YY, with a two-digit year.
        return s.mid(6, 2) + u'.' + s.mid(4, 2) + u'.' + s.mid(2, 2);
    }
    case 'N':
    case 'F': {
        QString s = QString::fromLatin1(raw);
        const qsizetype dot = s.indexOf(u'.');
        // Only the first '.' becomes the locale separator.
        if (dot >= 0) s[dot] = decimalSeparator();
        return s;
    }
    case 'L': {
        if (raw.isEmpty()) return {};
        const char c = raw[0];
        if (c == 'F' || c == 'N' || c == 'f' || c == 'n') return QStringLiteral("False");
        if (c == 'T' || c == 'Y' || c == 't' || c == 'y') return QStringLiteral("True");
        // An unrecognised letter reads as a single space.
        return QStringLiteral(" ");
    }
    default: return codepage::fromCp1251(raw);
    }
}

// Formats a value for a field: null gives empty text, and a number for N or F uses the field's
// decimals, so 3.14159 with 2 decimals becomes "3.14"; anything that is not a number passes as its
// text.
QString fieldText(const QVariant& v, const FieldInfo& f)
{
    if (!v.isValid() || v.isNull()) return {};
    if (f.type == 'N' || f.type == 'F') {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) return v.toString();
        return QString::number(d, 'f', f.decimals);
    }
    return v.toString();
}

void TDBF::SetFieldData(int number, const QString& value)
{
    if (number < 1 || number > FieldCount()) throw ED(QStringLiteral("SetFieldData: Неверный номер поля: ") + numberText(number));
    const FieldInfo& f = m_fields[size_t(number - 1)];
    const QString place = QStringLiteral("Ряд: %1, Поле: %2").arg(m_current).arg(number);
    const QString sizeError = QStringLiteral("SetFieldData: Недопустимый размер данных\r") + place;
    const QString dataError = QStringLiteral("SetFieldData: Ошибка данных - ") + place;
    QString text = value;
    while (!text.isEmpty() && text.back().unicode() <= 0x20) text.chop(1);
    QByteArray bytes = codepage::toCp1251(text);
    // The length counts 1251 bytes; a logical field lets up to four bytes through here, since the
    // value shrinks to one letter below.
    if (bytes.size() > f.length && !(f.type == 'L' && bytes.size() <= 4)) throw ED(sizeError);
    if (!bytes.isEmpty()) {
        switch (f.type) {
        case 'D': {
            if (text.size() < 8) throw ED(dataError);
            bool okD = false, okM = false, okY = false;
            const int day = text.mid(0, 2).toInt(&okD);
            const int month = text.mid(3, 2).toInt(&okM);
            int year = text.mid(6, 2).toInt(&okY);
            // Two-digit years 00 to 50 become 2000 to 2050, and 51 to 99 become 1951 to 1999.
            year += year <= 50 ? 2000 : 1900;
            const QDate date(year, month, day);
            if (!okD || !okM || !okY || !date.isValid()) throw ED(dataError);
            // Parsed from positions 0, 3 and 6 of a DD.MM.YY text and stored as 8 digits.
            bytes = date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            break;
        }
        case 'N':
        case 'F': {
            const QChar sep = decimalSeparator();
            QString t = text;
            // A '.' is accepted even where the locale uses a comma.
            if (t.contains(u'.') && sep == u',') t[t.indexOf(u'.')] = u',';
            QLocale loc;
            loc.setNumberOptions(QLocale::RejectGroupSeparator);
            bool ok = false;
            const double v = loc.toDouble(t.trimmed(), &ok);
            // The locale's parser takes "inf" and "nan", which no numeric field can hold.
            if (!ok || !std::isfinite(v)) throw ED(dataError);
            // Stored with "." whatever the locale.
            bytes = QByteArray::number(v, 'f', f.decimals);
            break;
        }
        case 'L': {
            const QString up = text.toUpper();
            bytes = (up == QLatin1String("TRUE") || up == QLatin1String("YES"))   ? QByteArray("T")
                    : (up == QLatin1String("FALSE") || up == QLatin1String("NO")) ? QByteArray("F")
                                                                                  : QByteArray(" ");
            break;
        }
        default: break; // text is stored as it is, whatever the file's code page
        }
        if (bytes.size() > f.length) throw ED(sizeError);
    }
    // Numbers and M fields are right-aligned, others left-aligned, padded with spaces; empty text
    // fills the field with spaces.
    const bool right = f.type == 'F' || f.type == 'M' || f.type == 'N';
    const QByteArray pad(f.length - bytes.size(), ' ');
    m_buffer.replace(fieldOffset(number - 1), f.length, right ? pad + bytes : bytes + pad);
    // Only the buffer changes; the file gets it on Post or on moving.
    m_dirty = true;
}

void TDBF::Post()
{
    requireOpen("Post");
    // Writes whether or not the buffer changed; an empty table has nothing to write.
    if (m_count > 0) WriteRecord();
}

void TDBF::Append()
{
    requireOpen("Append");
    const QString failure = QStringLiteral("Append: Ошибка сохранения записи");
    ++m_count;
    // The blank record is followed by the 0x1A end-of-file byte.
    const qint64 at = qint64(m_headerLength) + qint64(m_count - 1) * m_recordLength;
    QByteArray blank(m_recordLength, ' ');
    blank.append('\x1A');
    // The new count goes little-endian into bytes 4 to 7.
    m_header[4] = char(m_count & 0xFF);
    m_header[5] = char((m_count >> 8) & 0xFF);
    m_header[6] = char((m_count >> 16) & 0xFF);
    m_header[7] = char((m_count >> 24) & 0xFF);
    try {
        if (!m_file.seek(at) || m_file.write(blank) != blank.size()) throw ED(failure);
        writeHeader32();
    } catch (const ED&) {
        throw ED(failure);
    }
    if (m_current == 0) {
        // An empty table has no record the buffer could belong to: nothing is written back.
        m_dirty = false;
        m_current = 1;
    }
    // Last writes the old record's pending edits, then reads the blank record as current.
    Last();
}

void TDBF::EmptyTable()
{
    requireOpen("EmptyTable");
    m_count = 0;
    m_header[4] = m_header[5] = m_header[6] = m_header[7] = 0;
    // The header is rewritten with the zero count and today's date.
    WriteHeader();
    if (!m_file.seek(m_headerLength) || m_file.write("\x1A", 1) != 1) throw ED(QStringLiteral("EmptyTable: Ошибка записи EOF"));
    // RewriteTable copies only the header and the end byte, which is what shortens the file.
    RewriteTable();
    m_current = 0;
    m_dirty = false;
}

void TDBF::RewriteTable()
{
    // The copy is made beside the table and renamed over it: an interrupted rewrite leaves the
    // table as it was. The copy takes the table's mode first, so that the renamed file is as
    // readable and writable as the table was.
    const QString failure = QStringLiteral("RewriteTable: Ошибка при перезаписи файла");
    // The copy lives in the table's own directory, so the rename stays on one file system; a
    // leftover copy of that name is removed first.
    const QString temp = QFileInfo(m_name).absoluteDir().filePath(QStringLiteral("~~Kelp~~.tmp"));
    QFile::remove(temp);
    {
        struct stat table {};
        if (::fstat(m_file.handle(), &table) != 0) throw ED(failure);
        QFile out(temp);
        if (!out.open(QIODevice::WriteOnly)) throw ED(failure);
        // Copies only the permission bits, set-id and sticky bits included.
        if (::fchmod(out.handle(), table.st_mode & 07777) != 0) {
            out.close();
            QFile::remove(temp);
            throw ED(failure);
        }
        // The header, every record and the end-of-file byte; anything after them is left behind.
        const qint64 length = qint64(m_headerLength) + qint64(m_count) * m_recordLength + 1;
        if (!m_file.seek(0)) throw ED(failure);
        for (qint64 done = 0; done < length;) {
            // Copied in blocks of 64 KiB.
            const QByteArray block = m_file.read(std::min<qint64>(65536, length - done));
            if (block.isEmpty() || out.write(block) != block.size()) {
                out.close();
                QFile::remove(temp);
                throw ED(failure);
            }
            done += block.size();
        }
        if (!out.flush()) throw ED(failure);
    }
    // The exclusivity is restored before reopening, so the table is locked as before.
    const bool exclusive = m_exclusive;
    // Closing first drops the lock and the handle on the table.
    Close();
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(m_name).constData()) != 0) {
        QFile::remove(temp);
        // On a failed rename the table is reopened unchanged before throwing.
        Open();
        throw ED(QStringLiteral("RewriteTable: Не удалось переименовать временный файл"));
    }
    m_exclusive = exclusive;
    // Open rereads the header from the new file.
    Open();
}

void TDBF::setCodePage(int k)
{
    requireOpen("CodePage");
    // k of 0 and 1 choose two stored bytes, and any other k writes 0; only 0x26 changes how
    // GetFieldData decodes text.
    const char byte = k == 0 ? '\x57' : k == 1 ? '\x26' : '\x00';
    m_header[29] = byte;
    // Writes just byte 29 of the header.
    if (!m_file.seek(29) || m_file.write(&byte, 1) != 1) throw ED(QStringLiteral("CodePage: Ошибка записи в заголовок файла"));
}

} // namespace aeris::dbf
