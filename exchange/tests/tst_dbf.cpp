/*
 * Checks TDBF, which opens a DBF table by name and reads and writes it one record at a time,
 * against sample tables that makeTable builds in a temporary folder. A test sets the name, calls
 * Open, moves with Append, First, Next and Last, writes with SetFieldData and Post, and compares
 * either the values read back or the raw bytes of the file. Many tests patch the header first: the
 * record count is in bytes 4–7, the header length in 8–9 and the record length in 10–11, each low
 * byte first. Each failure tested here surfaces as an ED exception, and errorOf turns it into its
 * message, so both the wording and the moment of each error are pinned.
 */
#include "DBF.h"
#include "u_codepage.h"
#include "u_dbfmake.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDate>
#include <QLocale>
#include <QTest>
#include <sys/stat.h>

using namespace aeris;
using namespace aeris::dbf;

namespace {

// NAME C20, DAY D8, VALUE N8.2, FLAG L1
QString makeSample(const test::TempDir& dir, const QString& name = QStringLiteral("t.dbf"), unsigned char cp = 0x57)
{
    // Records are 1 + 20 + 8 + 8 + 1 = 38 bytes, the deletion flag included, and the header is 32
    // + 4 × 32 + 1 = 161 bytes; later tests check these sizes.
    const QString path = dir.file(name);
    makeTable(path, {{"NAME", 'C', 20}, {"DAY", 'D', 8}, {"VALUE", 'N', 8, 2}, {"FLAG", 'L', 1}}, cp);
    return path;
}

// Returns the message of the ED that f throws, or "(no error)" when f returns normally. Any other
// exception is not caught here and fails the test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ED& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Sets the default locale for its scope and resets it to C on destruction, also when a failed
// QCOMPARE returns early, so the locale never leaks into later tests. It restores C, not whatever
// was set before.
struct LocaleScope {
    explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

class TestDbf : public QObject {
    Q_OBJECT
private slots:
    void layoutFromTheHeader();
    void writeAndReadBack();
    void dates_data();
    void dates();
    void numbersInBothLocales();
    void notNumbers_data();
    void notNumbers();
    void logicalValues();
    void sizeAndPositionMessages();
    void emptyAppendNext();
    void dosCodePage();
    void exclusiveAndLimits();
    void headersThatDoNotFitTheFile_data();
    void headersThatDoNotFitTheFile();
    void rewriteKeepsPermissions();
    void templateDefinitions();
    void paddedHeaderAndReadOnlyFile();
};

void TestDbf::layoutFromTheHeader()
{
    test::TempDir d;
    const QString path = makeSample(d);
    QByteArray bytes = d.read(QStringLiteral("t.dbf"));
    // An empty table is the 161-byte header plus the one-byte end marker.
    QCOMPARE(bytes.size(), 32 * 5 + 1 + 1);
    TDBF t;
    t.setTableName(path);
    t.Open();
    QCOMPARE(t.FieldCount(), 4);
    QCOMPARE(t.RecordCount(), 0);
    QCOMPARE(t.RecNo(), 0);
    QCOMPARE(t.fieldInfo(3).decimals, 2);
    t.Close();
    // Extra bytes before the records still count ⌊header length ÷ 32⌋ − 1 fields.
    bytes[8] = char((32 * 5 + 1 + 20) & 0xFF);
    bytes.insert(32 * 5 + 1, QByteArray(20, '\0'));
    d.write(QStringLiteral("x.dbf"), bytes);
    t.setTableName(d.file(QStringLiteral("x.dbf")));
    t.Open();
    QCOMPARE(t.FieldCount(), 4);
    t.Close();
    // The extension is checked when the name is set, before any file is looked for.
    QCOMPARE(errorOf([&] { t.setTableName(d.file(QStringLiteral("x.txt"))); }), QStringLiteral("TableName: Недопустимый тип файла"));
    t.setTableName(d.file(QStringLiteral("none.DBF")));
    // A missing file is only noticed by Open, and the message carries the full path.
    QCOMPARE(errorOf([&] { t.Open(); }), QStringLiteral("Open: Не найден файл ") + d.file(QStringLiteral("none.DBF")));
    QCOMPARE(errorOf([&] { t.Close(); }), QStringLiteral("Close: Файл не открыт"));
}

void TestDbf::writeAndReadBack()
{
    test::TempDir d;
    const QString path = makeSample(d);
    TDBF t;
    t.setTableName(path);
    t.Open();
    t.setCodePage(0);
    t.EmptyTable();
    const char* names[] = {"Труба котельні", "Ґанок «Є»", "SO2 {x}"};
    for (int i = 0; i < 3; ++i) {
        t.Append();
        // Field numbers start at 1: field 1 is NAME and field 3 is VALUE.
        t.SetFieldData(1, QString::fromUtf8(names[i]));
        t.SetFieldData(3, QString::number(i + 1) + QStringLiteral(".25"));
        t.Post();
    }
    // The table name may not change while the file is open.
    QCOMPARE(errorOf([&] { t.setTableName(path); }), QStringLiteral("TableName: Это свойство нельзя изменять, если файл открыт"));
    t.Close();
    t.Open();
    QCOMPARE(t.RecordCount(), 3);
    QStringList got;
    t.First();
    for (int i = 0; i < t.RecordCount(); ++i) {
        got << t.GetFieldData(1) + u'|' + t.GetFieldData(3);
        t.Next();
    }
    QCOMPARE(got, (QStringList{QStringLiteral("Труба котельні|1.25"), QStringLiteral("Ґанок «Є»|2.25"), QStringLiteral("SO2 {x}|3.25")}));
    // Field 5 is one past the four fields.
    QCOMPARE(errorOf([&] { t.GetFieldData(5); }), QStringLiteral("GetFieldData: Неверный номер поля: 5"));
    QCOMPARE(errorOf([&] { t.Open(); }), QStringLiteral("Open: Необходимо закрыть открытый файл"));
    t.Close();
}

void TestDbf::dates_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QByteArray>("stored");
    // The century turns between 50 and 51: "50" is stored as 2050 and "51" as 1951.
    QTest::newRow("2007") << "31.12.07" << QByteArray("20071231");
    QTest::newRow("51 is 1951") << "01.01.51" << QByteArray("19510101");
    QTest::newRow("50 is 2050") << "01.01.50" << QByteArray("20500101");
}

void TestDbf::dates()
{
    QFETCH(QString, entered);
    QFETCH(QByteArray, stored);
    test::TempDir d;
    TDBF t;
    t.setTableName(makeSample(d));
    t.Open();
    t.Append();
    t.SetFieldData(2, entered);
    t.Post();
    // The value reads back in the dd.mm.yy form it was entered in, while the file holds yyyymmdd.
    QCOMPARE(t.GetFieldData(2), entered);
    t.Close();
    QVERIFY(d.read(QStringLiteral("t.dbf")).contains(stored));
    t.Open();
    // Day 32 is refused, not rolled into the next month. The message gives the row and field, both
    // counted from 1.
    QCOMPARE(errorOf([&] { t.SetFieldData(2, QStringLiteral("32.01.07")); }), QStringLiteral("SetFieldData: Ошибка данных - Ряд: 1, Поле: 2"));
    t.Close();
}

void TestDbf::numbersInBothLocales()
{
    test::TempDir d;
    TDBF t;
    t.setTableName(makeSample(d));
    t.Open();
    t.Append();
    {
        LocaleScope uk("uk_UA");
        // Under uk_UA both a dot and a comma parse, and the value reads back with a comma and two
        // decimals.
        for (const char* v : {"3.5", "3,5"}) {
            t.SetFieldData(3, QString::fromLatin1(v));
            t.Post();
            QCOMPARE(t.GetFieldData(3), QStringLiteral("3,50"));
        }
    }
    {
        LocaleScope c("C");
        t.SetFieldData(3, QStringLiteral("12.5"));
        t.Post();
        QCOMPARE(t.GetFieldData(3), QStringLiteral("12.50"));
        // Text that is not a number is refused in the C locale too.
        QCOMPARE(errorOf([&] { t.SetFieldData(3, QStringLiteral("abc")); }), QStringLiteral("SetFieldData: Ошибка данных - Ряд: 1, Поле: 3"));
    }
    t.Close();
    // The stored form ignores the locale: the value is right-aligned in 8 characters with a dot
    // and 2 decimals.
    QVERIFY(d.read(QStringLiteral("t.dbf")).contains("   12.50"));
    // Four blanks and 3.50 in a field of 8 with 2 decimals.
    t.Open();
    t.SetFieldData(3, QStringLiteral("3.5"));
    t.Post();
    t.Close();
    QVERIFY(d.read(QStringLiteral("t.dbf")).contains("    3.50"));
}

void TestDbf::notNumbers_data()
{
    QTest::addColumn<QString>("text");
    // Infinity, NaN and a value that overflows a double are all refused, in both locales tried
    // below.
    for (const char* t : {"inf", "-inf", "INF", "nan", "NaN", "1e999"}) QTest::newRow(t) << QString::fromLatin1(t);
}

void TestDbf::notNumbers()
{
    QFETCH(QString, text);
    test::TempDir d;
    TDBF t;
    t.setTableName(makeSample(d));
    t.Open();
    t.Append();
    for (const char* locale : {"C", "uk_UA"}) {
        LocaleScope scope(locale);
        QCOMPARE(errorOf([&] { t.SetFieldData(3, text); }), QStringLiteral("SetFieldData: Ошибка данных - Ряд: 1, Поле: 3"));
    }
    t.Close();
}

void TestDbf::logicalValues()
{
    test::TempDir d;
    TDBF t;
    t.setTableName(makeSample(d));
    t.Open();
    t.Append();
    const std::pair<const char*, const char*> cases[] = {{"True", "True"}, {"yes", "True"}, {"no", "False"}, {"x", ""}}; // "x" stores a blank, which reads as an empty field
    for (const auto& [in, out] : cases) {
        t.SetFieldData(4, QString::fromLatin1(in));
        QCOMPARE(t.GetFieldData(4), QString::fromLatin1(out));
    }
    // Unlike "x", which stores a blank, "maybe" is refused with the size error, whose two lines
    // are joined by "\r".
    QCOMPARE(errorOf([&] { t.SetFieldData(4, QStringLiteral("maybe")); }),
             QStringLiteral("SetFieldData: Недопустимый размер данных\rРяд: 1, Поле: 4"));
    t.Close();
}

void TestDbf::sizeAndPositionMessages()
{
    test::TempDir d;
    TDBF t;
    t.setTableName(makeSample(d));
    t.Open();
    // On an empty table each move throws instead of doing nothing.
    QCOMPARE(errorOf([&] { t.First(); }), QStringLiteral("First: В файле нет записей"));
    QCOMPARE(errorOf([&] { t.Next(); }), QStringLiteral("Next: В файле нет записей"));
    QCOMPARE(errorOf([&] { t.Last(); }), QStringLiteral("Last: В файле нет записей"));
    t.Append();
    // 21 characters overflow the 20-wide NAME field.
    QCOMPARE(errorOf([&] { t.SetFieldData(1, QString(21, u'ж')); }),
             QStringLiteral("SetFieldData: Недопустимый размер данных\rРяд: 1, Поле: 1"));
    QCOMPARE(errorOf([&] { t.SetFieldData(9, QStringLiteral("x")); }), QStringLiteral("SetFieldData: Неверный номер поля: 9"));
    // Trailing blanks and the tab are dropped when the field is read.
    t.SetFieldData(1, QStringLiteral("trailing   \t"));
    QCOMPARE(t.GetFieldData(1), QStringLiteral("trailing"));
    t.Close();
}

void TestDbf::emptyAppendNext()
{
    test::TempDir d;
    TDBF t;
    t.setTableName(makeSample(d));
    t.Open();
    t.Append();
    // Append makes the new record current, numbered from 1, with every field empty.
    QCOMPARE(t.RecNo(), 1);
    for (int f = 1; f <= 4; ++f) QCOMPARE(t.GetFieldData(f), QString());
    t.SetFieldData(1, QStringLiteral("один"));
    t.Append(); // writes the first record back first
    t.SetFieldData(1, QStringLiteral("два"));
    t.Post();
    t.Next(); // on the last record: nothing
    QCOMPARE(t.RecNo(), 2);
    QCOMPARE(t.GetFieldData(1), QStringLiteral("два"));
    t.First();
    QCOMPARE(t.GetFieldData(1), QStringLiteral("один"));
    t.EmptyTable();
    t.Close();
    const QByteArray bytes = d.read(QStringLiteral("t.dbf"));
    QCOMPARE(bytes.size(), 32 * 5 + 1 + 1);
    QCOMPARE(bytes.back(), '\x1A');
    // Bytes 4–7, the record count, are zero again after EmptyTable.
    QCOMPARE(bytes.mid(4, 4), QByteArray(4, '\0'));
    const QDate today = QDate::currentDate();
    // Byte 1 holds the year of the last update less 1900, and byte 3 holds its day, both taken
    // from today's date.
    QCOMPARE(int(quint8(bytes[1])), today.year() - 1900);
    QCOMPARE(int(quint8(bytes[3])), today.day());
    // The rewrite goes through a temporary file beside the table, and that file must be gone after
    // Close.
    QVERIFY(!QFile::exists(d.file(QStringLiteral("~~Kelp~~.tmp"))));
    // Records whose deletion flag is "*" are read and counted like live ones.
    QByteArray starred = bytes.left(32 * 5 + 1) + "*" + QByteArray(37, ' ') + "\x1A";
    // A count of 1 makes the starred record part of the table: the flag plus 37 blanks for the
    // four fields.
    starred[4] = 1;
    d.write(QStringLiteral("s.dbf"), starred);
    t.setTableName(d.file(QStringLiteral("s.dbf")));
    t.Open();
    QCOMPARE(t.RecordCount(), 1);
    t.Close();
}

void TestDbf::dosCodePage()
{
    test::TempDir d;
    const QString path = makeSample(d, QStringLiteral("dos.dbf"), 0x26);
    TDBF t;
    t.setTableName(path);
    t.Open();
    t.Append();
    t.Close();
    QByteArray bytes = d.read(QStringLiteral("dos.dbf"));
    const QByteArray oem = codepage::toCp866(QStringLiteral("Пил"));
    // Offset 162 is the first byte of NAME in record 1: the 161-byte header plus the deletion
    // flag.
    bytes.replace(32 * 5 + 1 + 1, oem.size(), oem);
    d.write(QStringLiteral("dos.dbf"), bytes);
    t.Open();
    // The code-page byte given to makeTable is read back unchanged.
    QCOMPARE(t.codePageByte(), 0x26);
    QCOMPARE(t.GetFieldData(1), QStringLiteral("Пил"));
    t.SetFieldData(1, QStringLiteral("Сажа")); // stored unconverted
    t.Post();
    t.Close();
    QVERIFY(d.read(QStringLiteral("dos.dbf")).contains(codepage::toCp1251(QStringLiteral("Сажа"))));
}

void TestDbf::exclusiveAndLimits()
{
    test::TempDir d;
    const QString path = makeSample(d);
    TDBF a, b;
    // An exclusive open keeps any other TDBF from opening the same file until it closes. The
    // message names the file without its folder.
    a.setExclusive(true);
    a.setTableName(path);
    a.Open();
    b.setTableName(path);
    QCOMPARE(errorOf([&] { b.Open(); }),
             QStringLiteral("Файл t.dbf невозможно открыть в монопольном\rрежиме, т.к. он уже используется другой программой"));
    QCOMPARE(errorOf([&] { a.setExclusive(false); }), QStringLiteral("Exclusive: Это свойство нельзя изменять, если файл открыт"));
    a.Close();
    b.Open();
    b.Close();
    // A record longer than the buffer is refused, not read past it.
    QByteArray bytes = d.read(QStringLiteral("t.dbf"));
    // Writes 5000, low byte first, into the record-length bytes 10–11.
    bytes[10] = char(5000 & 0xFF);
    bytes[11] = char(5000 >> 8);
    d.write(QStringLiteral("big.dbf"), bytes);
    b.setTableName(d.file(QStringLiteral("big.dbf")));
    QVERIFY(errorOf([&] { b.Open(); }).startsWith(QStringLiteral("ReadHeader: ")));
    // A refused header leaves the table closed.
    QVERIFY(!b.active());
    // A field that reaches past the record: a broken header.
    bytes = d.read(QStringLiteral("t.dbf"));
    // A record of 10 bytes cannot hold the 38 bytes the four fields need.
    bytes[10] = 10;
    bytes[11] = 0;
    d.write(QStringLiteral("broken.dbf"), bytes);
    b.setTableName(d.file(QStringLiteral("broken.dbf")));
    QCOMPARE(errorOf([&] { b.Open(); }), QStringLiteral("ReadHeader: Ошибка чтения заголовка файла"));
}

void TestDbf::headersThatDoNotFitTheFile_data()
{
    // The sample with one record: header 161 bytes, records of 38 bytes, the end marker.
    QTest::addColumn<int>("headerLength"); // 0: as made
    QTest::addColumn<int>("recordLength"); // -1: as made
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("cut");          // bytes cut from the end of the file
    QTest::addColumn<bool>("opens");
    QTest::newRow("as made") << 0 << -1 << qint64(1) << 0 << true;
    // Without the end marker the file still opens, so the marker is not required.
    QTest::newRow("no end marker") << 0 << -1 << qint64(1) << 1 << true;
    // A record length of 0 is refused.
    QTest::newRow("record length 0") << 33 << 0 << qint64(1) << 0 << false;
    QTest::newRow("header below 33 bytes") << 32 << -1 << qint64(1) << 0 << false;
    // Counts with the top bit set do not fit the int that RecordCount returns, and Open refuses
    // them.
    QTest::newRow("count 2^31") << 0 << -1 << qint64(0x80000000LL) << 0 << false;
    QTest::newRow("count 0xFFFFFFFF") << 0 << -1 << qint64(0xFFFFFFFFLL) << 0 << false;
    // Two records need 161 + 2 × 38 = 237 bytes, but the file has only 200.
    QTest::newRow("more records than the file holds") << 0 << -1 << qint64(2) << 0 << false;
    // Cutting 2 bytes removes the end marker and the last byte of the record.
    QTest::newRow("last record cut short") << 0 << -1 << qint64(1) << 2 << false;
}

void TestDbf::headersThatDoNotFitTheFile()
{
    QFETCH(int, headerLength);
    QFETCH(int, recordLength);
    QFETCH(qint64, count);
    QFETCH(int, cut);
    QFETCH(bool, opens);
    test::TempDir d;
    TDBF t;
    t.setTableName(makeSample(d));
    t.Open();
    t.Append();
    t.Post();
    t.Close();
    QByteArray bytes = d.read(QStringLiteral("t.dbf"));
    QCOMPARE(bytes.size(), 161 + 38 + 1);
    // The count goes into bytes 4–7, low byte first; the unsigned cast keeps 0xFFFFFFFF intact.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = char((quint64(count) >> (8 * i)) & 0xFF);
    if (headerLength > 0) {
        bytes[8] = char(headerLength & 0xFF);
        bytes[9] = char(headerLength >> 8);
    }
    if (recordLength >= 0) {
        bytes[10] = char(recordLength & 0xFF);
        bytes[11] = char(recordLength >> 8);
    }
    bytes.chop(cut);
    d.write(QStringLiteral("t.dbf"), bytes);
    if (opens) {
        t.Open();
        QCOMPARE(t.RecordCount(), int(count));
        // A file that opens is positioned on its first record.
        QCOMPARE(t.RecNo(), 1);
        t.Close();
    } else {
        QCOMPARE(errorOf([&] { t.Open(); }), QStringLiteral("ReadHeader: Ошибка чтения заголовка файла"));
        QVERIFY(!t.active());
    }
}

// A header longer than its descriptors (padding after the terminator) has no more fields; a file
// that may not be written is read all the same when only reading is asked for.
void TestDbf::paddedHeaderAndReadOnlyFile()
{
    test::TempDir d;
    const QString path = makeSample(d);
    {
        TDBF t;
        t.setTableName(path);
        t.Open();
        t.Append();
        t.SetFieldData(1, QStringLiteral("Труба"));
        t.Post();
        t.Close();
    }
    QByteArray bytes = d.read(QStringLiteral("t.dbf"));
    const int headerLength = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
    // The header ends with the descriptor terminator '\r'. The 64 zero bytes go right after it,
    // and the header length grows to match.
    QCOMPARE(bytes[headerLength - 1], '\r');
    bytes.insert(headerLength, QByteArray(64, '\0'));
    bytes[8] = char((headerLength + 64) & 0xFF);
    bytes[9] = char((headerLength + 64) >> 8);
    d.write(QStringLiteral("t.dbf"), bytes);
    // The file is made read-only for everyone; with setReadOnly set, Open still succeeds.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    TDBF t;
    t.setTableName(path);
    t.setReadOnly(true);
    t.Open();
    QCOMPARE(t.FieldCount(), 4);
    QCOMPARE(t.RecordCount(), 1);
    QCOMPARE(t.GetFieldData(1), QStringLiteral("Труба"));
    t.Close();
}

void TestDbf::rewriteKeepsPermissions()
{
    // The rewrite replaces the table by a new file: the table's mode must survive it.
    for (const mode_t mode : {mode_t(0600), mode_t(0664), mode_t(0640)}) {
        test::TempDir d;
        const QString path = makeSample(d);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
        TDBF t;
        t.setTableName(path);
        t.Open();
        t.Append();
        t.Post();
        t.EmptyTable();
        t.Close();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Only the permission bits are compared; 07777 masks off the file-type bits of st_mode.
        QCOMPARE(st.st_mode & 07777, mode);
        // After EmptyTable only the header and the end marker remain.
        QCOMPARE(d.read(QStringLiteral("t.dbf")).size(), 161 + 1);
    }
}

void TestDbf::templateDefinitions()
{
    // Definitions come as "[file]" headings, each followed by lines of name, type, length and
    // optional decimals. "#" starts a comment, and blank lines are skipped.
    const auto defs = parseDefinitions(QStringLiteral("# comment\n[a.dbf]\nX N 8 2\nNAME C 20 # name\n\n[b.dbf]\nF L 1\n"));
    QCOMPARE(defs.size(), size_t(2));
    QCOMPARE(defs[0].first, QStringLiteral("a.dbf"));
    QCOMPARE(defs[0].second.size(), size_t(2));
    QCOMPARE(defs[0].second[0].decimals, 2);
    QVERIFY_THROWS_EXCEPTION(Error, parseDefinitions(QStringLiteral("X N 8\n")));           // no table yet
    QVERIFY_THROWS_EXCEPTION(Error, parseDefinitions(QStringLiteral("[a.dbf]\nX N eight\n")));
    test::TempDir d;
    // A field name of 12 characters is refused.
    QVERIFY_THROWS_EXCEPTION(Error, makeTable(d.file(QStringLiteral("t.dbf")), {{"TOOLONGNAME1", 'C', 5}}));
    // Sixteen fields of 254 bytes give 4064 bytes of fields in one record, which makeTable
    // refuses.
    QVERIFY_THROWS_EXCEPTION(Error, makeTable(d.file(QStringLiteral("t.dbf")), {{"BIG", 'C', 254}, {"B2", 'C', 254}, {"B3", 'C', 254},
                                                                              {"B4", 'C', 254}, {"B5", 'C', 254}, {"B6", 'C', 254},
                                                                              {"B7", 'C', 254}, {"B8", 'C', 254}, {"B9", 'C', 254},
                                                                              {"B10", 'C', 254}, {"B11", 'C', 254}, {"B12", 'C', 254},
                                                                              {"B13", 'C', 254}, {"B14", 'C', 254}, {"B15", 'C', 254},
                                                                              {"B16", 'C', 254}}));
    // A refused definition leaves no file behind.
    QVERIFY(!QFile::exists(d.file(QStringLiteral("t.dbf"))));
}

AERIS_TEST(TestDbf)
#include "tst_dbf.moc"
