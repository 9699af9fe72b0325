/*
 * Wraps the Firebird client interface for the program. It picks a lock folder for each user before
 * the embedded engine starts, then attaches to and creates databases, runs transactions, and
 * prepares statements that take named parameters. Every interface call goes through a Status made
 * for that call, which turns a failure into a DbError carrying the formatted server text, the gds
 * code and the SQL code. Transaction registers itself with its Connection, so disconnect() can
 * roll back open work before it detaches. Statement rewrites ":name" placeholders to "?", builds
 * an input message shaped after the current values, and reads result columns into QVariants. Text
 * travels as cp1251 in both directions.
 */
#include "u_fbclient.h"
#include "u_openprobe.h"

#include "u_codepage.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace Firebird;

namespace aeris::db {
namespace {

// Every prepare and immediate execute passes this dialect.
constexpr unsigned kDialect = SQL_DIALECT_V6;
// Character set number that mapType and readColumn treat as raw bytes: such text columns become
// Blob fields and are returned as QByteArray rather than decoded.
constexpr unsigned kCharsetOctets = 1;
// Character set given to a text parameter whose declared type is not text, matching the cp1251
// bytes it is sent as.
constexpr unsigned kCharsetWin1251 = 52;

// A folder of this user's own: it exists (or was made now), is no link, belongs to the user and
// can be written.
bool ownFolder(const QString& path)
{
    // An empty path is refused, so userLockFolder moves on to its next choice.
    if (path.isEmpty()) return false;
    const QFileInfo existing(path);
    // mkpath also creates missing parents. A new QFileInfo is built afterwards so that the checks
    // below see the folder as it is now, not as it was before creation.
    if (!existing.exists() && !QDir().mkpath(path)) return false;
    const QFileInfo info(path);
    // All four conditions must hold: a symlink, or a writable folder owned by another uid, is
    // refused.
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid() && info.isWritable();
}

QString userLockFolder()
{
    // The session's runtime folder is the user's own and lives in memory; without one, a
    // folder named after the user's id in the temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is used only when it is a directory owned by this uid.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).ownerId() == ::getuid()) {
        const QString dir = QDir(runtime).filePath(QStringLiteral("aeris-firebird"));
        if (ownFolder(dir)) return dir;
    }
    // The fallback name carries the uid, e.g. "aeris-firebird-1000" in the temporary folder for
    // uid 1000.
    const QString dir = QDir(QDir::tempPath()).filePath(QStringLiteral("aeris-firebird-%1").arg(::getuid()));
    if (ownFolder(dir)) {
        // Limits the folder to owner read, write and search, also when it already existed with
        // wider rights.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return dir;
    }
    // Another account took that name: a fresh folder of our own.
    QByteArray pattern = QFile::encodeName(QDir(QDir::tempPath()).filePath(QStringLiteral("aeris-firebird-XXXXXX")));
    // mkdtemp replaces the X's in place inside the buffer, so decoding the buffer gives the
    // created path. On failure an empty string is returned and FIREBIRD_LOCK is left as it was.
    return ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
}

// The embedded engine keeps the lock tables of the databases it opens in its lock folder, by
// default one folder for every account of the machine, which the first account to use it makes
// its own: a second account could not open any database. Each user gets a folder of their own
// (a folder set for the engine by the administrator is kept when the user can write it).
void chooseLockFolder()
{
    const QString given = qEnvironmentVariable("FIREBIRD_LOCK");
    // A folder already set in the environment is kept only when it is a directory this process can
    // write; otherwise it is overridden below.
    if (!given.isEmpty() && QFileInfo(given).isDir() && QFileInfo(given).isWritable()) return;
    const QString own = userLockFolder();
    // Set in this process's environment, which the engine reads when it starts.
    if (!own.isEmpty()) qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
}

IMaster* master()
{
    // The lock folder is read when the engine starts, so it is chosen before.
    static IMaster* m = [] {
        chooseLockFolder();
        return fb_get_master_interface();
    }();
    return m;
}

// Separate lock folders are safe only while the engine holds every database file it opens with
// an exclusive lock of the file itself ("ServerMode = Super", the default): a second process is
// then refused whatever its lock folder. In the other modes processes share a file and agree
// through the lock folder alone, and two of them with different folders would write one file at
// once; the program then opens no database at all.
QString engineServerMode()
{
    // Read once per process from the engine's configuration. The configuration object may be
    // absent, in which case the value counts as unset.
    static const QString mode = [] {
        IFirebirdConf* conf = master()->getConfigManager()->getFirebirdConf();
        const char* value = conf ? conf->asString(conf->getKey("ServerMode")) : nullptr;
        QString m = value ? QString::fromLatin1(value).trimmed() : QString();
        if (conf) conf->release();
        // An unset or blank value is taken as "Super", the engine's default.
        return m.isEmpty() ? QStringLiteral("Super") : m;
    }();
    return mode;
}

bool engineHoldsFilesExclusively()
{
    const QString mode = engineServerMode();
    // Compared without case, so "super" passes too. Only these two modes make the separate lock
    // folders acceptable.
    return mode.compare(QLatin1String("Super"), Qt::CaseInsensitive) == 0 ||
           mode.compare(QLatin1String("ThreadedDedicated"), Qt::CaseInsensitive) == 0;
}

void requireExclusiveEngine()
{
    // Called only for local paths, before any attach or create; remote servers are not checked.
    if (engineHoldsFilesExclusively()) return;
    throw DbError(QStringLiteral("Рушій бази даних налаштовано на спільний доступ до файлів (ServerMode = %1). "
                                 "Щоб одночасна робота двох програм не пошкодила базу, програма не відкриває баз "
                                 "даних у цьому режимі. Встановіть ServerMode = Super у firebird.conf.")
                      .arg(engineServerMode()));
}

IUtil* util() { return master()->getUtilInterface(); }

QString decodeServerText(const QByteArray& bytes)
{
    // The engine's own texts are ASCII; names and values inside them come in the connection's
    // character set, but a message may also arrive in UTF-8 from a server's own log texts.
    const QString utf8 = QString::fromUtf8(bytes);
    // Bytes that decode as UTF-8 with no replacement character are taken as UTF-8; plain ASCII
    // always passes here. Anything else is read as cp1251.
    if (!utf8.contains(QChar(0xFFFD))) return utf8;
    return codepage::fromCp1251(bytes);
}

// Whether a status vector names an error code anywhere among its arguments.
bool hasCode(const ISC_STATUS* v, ISC_STATUS code)
{
    if (!v) return false;
    // A status vector is a run of clusters ended by isc_arg_end. Most are a tag and one value, but
    // isc_arg_cstring carries a length and a pointer, so it takes three slots.
    for (int i = 0; v[i] != isc_arg_end;) {
        // Only gds clusters are compared, so the code may sit at any position in the vector, not
        // only first.
        if (v[i] == isc_arg_gds && v[i + 1] == code) return true;
        i += v[i] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

// One status object per call, checked after every interface call that can fail.
class Status {
public:
    // Each Status owns a fresh IStatus from the master interface; the wrapper does the state
    // checks that failed() reads.
    Status() : m_raw(master()->getStatus()), m_wrapper(m_raw) {}
    ~Status() { m_raw->dispose(); }
    // Not copyable, so the IStatus is disposed exactly once.
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    // The overloaded address-of lets calls pass "&st" where the interface expects a status
    // wrapper.
    CheckStatusWrapper* operator&() { return &m_wrapper; }
    bool failed() const { return (m_wrapper.getState() & IStatus::STATE_ERRORS) != 0; }
    void check(const QString& context = {})
    {
        if (!failed()) return;
        throw error(context);
    }
    DbError error(const QString& context = {})
    {
        char buf[8192];
        // The formatted text is limited to the buffer, and its length is clipped again before it
        // is used.
        const unsigned len = util()->formatStatus(buf, sizeof buf - 1, &m_wrapper);
        QString text = decodeServerText(QByteArray(buf, int(std::min<unsigned>(len, sizeof buf - 1))));
        if (!context.isEmpty()) text = context + u'\n' + text;
        const ISC_STATUS* v = m_wrapper.getErrors();
        // isc_already_opened wins wherever it appears, which lets connect() recognise a locked
        // database even when another code comes first. Otherwise the first code is used when the
        // vector starts with a gds cluster, and 0 when it does not.
        const long gds = hasCode(v, isc_already_opened) ? long(isc_already_opened)
                         : (v && v[0] == isc_arg_gds)    ? long(v[1])
                                                         : 0;
        const int sqlcode = v ? int(isc_sqlcode(v)) : 0;
        // Clears the error state so the same Status can serve the release calls that follow an
        // error() in the blob helpers.
        m_wrapper.init();
        return DbError(text.trimmed(), gds, sqlcode);
    }
    void reset() { m_wrapper.init(); }

private:
    IStatus* m_raw;
    CheckStatusWrapper m_wrapper;
};

// Message buffers must be aligned for the widest value they hold.
class MessageBuffer {
public:
    // Storage is in 8-byte words, so the base is aligned for 64-bit values, with one spare word.
    // For example, 13 bytes becomes (13+7)/8+1 = 3 words, 24 bytes, zero-filled.
    void resize(unsigned bytes) { m_data.assign((bytes + 7) / 8 + 1, 0); }
    unsigned char* data() { return reinterpret_cast<unsigned char*>(m_data.data()); }
    // No bounds check: offsets must come from the message metadata that sized the buffer.
    template <typename T> T& at(unsigned offset) { return *reinterpret_cast<T*>(data() + offset); }

private:
    std::vector<std::int64_t> m_data;
};

FieldType mapType(unsigned type, int subType, int scale, unsigned charset)
{
    // The low bit of a Firebird type is the nullable flag, so it is masked off before the switch.
    switch (type & ~1u) {
    case SQL_SHORT:
    // A negative scale means a scaled integer such as NUMERIC(9,2). It is mapped to Double because
    // readColumn divides it out.
    case SQL_LONG: return scale < 0 ? FieldType::Double : FieldType::Integer;
    case SQL_INT64: return scale < 0 ? FieldType::Double : FieldType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Double;
    case SQL_TEXT:
    // Text in the octets character set is treated as binary data.
    case SQL_VARYING: return charset == kCharsetOctets ? FieldType::Blob : FieldType::Text;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::Timestamp;
    // Blob subtype 1 holds text; every other subtype is binary.
    case SQL_BLOB: return subType == 1 ? FieldType::TextBlob : FieldType::Blob;
    case SQL_BOOLEAN: return FieldType::Boolean;
    default: return FieldType::Unknown;
    }
}

// Divides by ten once per decimal place. For example, the stored 12345 with scale -2 becomes
// 123.45 (as a floating value).
double scaled(std::int64_t v, int scale)
{
    double d = double(v);
    for (int i = 0; i < -scale; ++i) d /= 10.0;
    return d;
}

// Bool is deliberately absent: buildInput handles it separately, as a boolean or as an integer.
bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

// Both an invalid QVariant and a typed null count as SQL NULL.
bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

QByteArray readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD* id)
{
    // Reads the whole blob into memory in the given transaction.
    Status st;
    IBlob* blob = att->openBlob(&st, tra, id, 0, nullptr);
    st.check();
    QByteArray out;
    char buf[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, sizeof buf, buf, &got);
        // RESULT_SEGMENT means the segment was longer than the buffer. Its first part is appended
        // and the loop goes on reading the rest.
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
            out.append(buf, int(got));
            continue;
        }
        // No more data ends the read normally. Any other result is an error, and the blob is
        // released without being closed.
        if (rc == IStatus::RESULT_NO_DATA) break;
        DbError e = st.error();
        blob->release();
        throw e;
    }
    // A successful close also releases the blob object, so release is called only when close
    // fails.
    blob->close(&st);
    if (st.failed()) {
        DbError e = st.error();
        blob->release();
        throw e;
    }
    return out;
}

ISC_QUAD writeBlob(IAttachment* att, ITransaction* tra, const QByteArray& bytes)
{
    Status st;
    ISC_QUAD id{};
    IBlob* blob = att->createBlob(&st, tra, &id, 0, nullptr);
    st.check();
    // Written in segments of at most 32768 bytes. For example, 70000 bytes go as 32768, 32768 and
    // 4464. Empty data creates a blob with no segments.
    for (qsizetype pos = 0; pos < bytes.size(); pos += 32768) {
        const qsizetype n = std::min<qsizetype>(32768, bytes.size() - pos);
        blob->putSegment(&st, unsigned(n), bytes.constData() + pos);
        if (st.failed()) {
            DbError e = st.error();
            blob->release();
            throw e;
        }
    }
    blob->close(&st);
    if (st.failed()) {
        DbError e = st.error();
        blob->release();
        throw e;
    }
    // The id goes into the parameter's slot of the input message.
    return id;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QStringList standardConnectParams()
{
    // Default connection lines in the key=value form that buildDpb parses. lc_ctype matches the
    // cp1251 conversions used for all text.
    return {QStringLiteral("user_name=sysdba"), QStringLiteral("password=quillwort"),
            QStringLiteral("lc_ctype=win1251")};
}

void checkDatabaseFile(const QString& path)
{
    // The embedded engine trusts the file it attaches: a damaged one can take the whole program
    // down with it, or make it grow without end. What can be checked from outside is checked
    // first: the header page's type, the on-disk structure this engine writes, a page size it
    // knows, and a length of whole pages.
    QFile f(path);
    // A missing file is passed on, so the attach reports it.
    if (!f.exists()) return; // the engine tells that in its own words
    const QString damaged = QStringLiteral("Файл %1 пошкоджено або він не є базою даних програми (%2)").arg(QDir::toNativeSeparators(path));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Не вдалося прочитати файл %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    // Only the first 20 bytes of the header page are needed for these checks.
    const QByteArray h = f.read(20);
    if (h.size() < 20) throw DbError(damaged.arg(QStringLiteral("немає заголовка")));
    // Reads a little-endian 16-bit value at the given offset.
    auto u16 = [&](int at) { return quint16(quint8(h[at]) | (quint8(h[at + 1]) << 8)); };
    // The page size is at offset 16 and the structure version at offset 18.
    const int pageSize = u16(16);
    const int ods = u16(18);
    // The first byte is the page type, and the header page must carry 1.
    if (quint8(h[0]) != 1) throw DbError(damaged.arg(QStringLiteral("перша сторінка не є заголовком")));
    // Only this exact structure version is accepted; the message shows the value with its top bit
    // cleared.
    if (ods != 0x800C) throw DbError(damaged.arg(QStringLiteral("невідома версія структури %1").arg(ods & 0x7FFF)));
    // Accepts powers of two from 1024 to 32768. For example, 8192 passes, while 3000 fails because
    // 3000 & 2999 is not zero.
    if (pageSize < 1024 || pageSize > 32768 || (pageSize & (pageSize - 1)) != 0)
        throw DbError(damaged.arg(QStringLiteral("розмір сторінки %1").arg(pageSize)));
    // The file must hold whole pages and at least four of them. With 8192-byte pages that means a
    // multiple of 8192 and at least 32768 bytes.
    if (f.size() % pageSize != 0 || f.size() < qint64(pageSize) * 4)
        throw DbError(damaged.arg(QStringLiteral("довжина файлу %1 не кратна сторінці").arg(f.size())));
}

bool Connection::isLocalPath(const QString& name)
{
    // "host:path" or "inet://host/path" name a server; a single letter before ':' is a drive.
    static const QRegularExpression remote(QStringLiteral("^([A-Za-z0-9_.\\-]{2,}:|[a-z]+://)"));
    return !remote.match(name).hasMatch();
}

namespace {

IXpbBuilder* buildDpb(Status& st, const QStringList& params, bool local, int pageSize = 0, const QString& charset = {})
{
    // Each line is "key=value", with the key trimmed and lowercased and the value trimmed and
    // converted to cp1251.
    IXpbBuilder* dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    for (const QString& line : params) {
        // A line with no '=' becomes the whole key with an empty value.
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq).trimmed().toLower();
        const QByteArray value = codepage::toCp1251(eq < 0 ? QString() : line.mid(eq + 1).trimmed());
        unsigned char tag = 0;
        if (key == QLatin1String("user_name") || key == QLatin1String("user")) tag = isc_dpb_user_name;
        else if (key == QLatin1String("password")) tag = isc_dpb_password;
        else if (key == QLatin1String("lc_ctype")) tag = isc_dpb_lc_ctype;
        else if (key == QLatin1String("sql_role_name") || key == QLatin1String("role")) tag = isc_dpb_sql_role_name;
        else if (key == QLatin1String("page_buffers")) {
            // Written into the database's header: every later attachment caches that many pages.
            dpb->insertInt(&st, isc_dpb_set_page_buffers, value.toInt());
            st.check();
            continue;
        } else if (key.isEmpty()) continue;
        else {
            dpb->dispose();
            throw DbError(QStringLiteral("Невідомий параметр з'єднання: %1").arg(line));
        }
        dpb->insertString(&st, tag, value.constData());
        st.check();
    }
    if (local) {
        // A plain path is opened by the engine in this process, never handed to a server.
        dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
        st.check();
    }
    // Page size and database character set are passed only by createDatabase.
    if (pageSize > 0) {
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        st.check();
    }
    if (!charset.isEmpty()) {
        dpb->insertString(&st, isc_dpb_set_db_charset, charset.toLatin1().constData());
        st.check();
    }
    return dpb;
}

} // namespace

// Starts with the standard parameters; they can be replaced before connect().
Connection::Connection() : m_params(standardConnectParams()) {}

Connection::~Connection()
{
    // If disconnect throws, the attachment is released without a detach. Every registered
    // transaction then drops its handle, since its attachment is gone.
    try {
        disconnect();
    } catch (...) {
        if (m_att) m_att->release();
        m_att = nullptr;
    }
    for (Transaction* t : m_transactions) t->releaseAfterDetach();
}

void Connection::connect()
{
    // Already attached: nothing to do.
    if (m_att) return;
    if (m_name.isEmpty()) throw DbError(QStringLiteral("Не вказано файл бази даних"));
    Status st;
    const bool local = isLocalPath(m_name);
    // Local files go through three checks in order before the attach: the engine's server mode,
    // the file header, then the probe.
    if (local) {
        requireExclusiveEngine();
        checkDatabaseFile(m_name);
        probeBeforeFirstOpen(m_name);
    }
    IXpbBuilder* dpb = buildDpb(st, m_params, local);
    // A local path uses the file-name encoding of the system; a server name goes as UTF-8.
    const QByteArray path = local ? QFile::encodeName(m_name) : m_name.toUtf8();
    IProvider* prov = master()->getDispatcher();
    IAttachment* att = prov->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    // The parameter block and the provider are released whether or not the attach succeeded, and
    // only then is the status checked.
    dpb->dispose();
    prov->release();
    if (st.failed()) {
        DbError e = st.error();
        // The "already opened" failure is reworded to say another program holds the file, keeping
        // the original codes.
        if (e.gdsCode() == isc_already_opened)
            throw DbError(QStringLiteral("Базу даних %1 відкрито в іншій програмі або в іншому запуску цієї "
                                         "програми. Закрийте її там і повторіть.")
                              .arg(QDir::toNativeSeparators(m_name)),
                          e.gdsCode(), e.sqlCode());
        throw e;
    }
    m_att = att;
    // Recorded only after a successful local attach.
    if (local) rememberOpenedWell(m_name);
}

void Connection::disconnect()
{
    if (!m_att) return;
    // Active transactions are rolled back before the detach. One whose rollback fails just drops
    // its handle, so the detach can proceed.
    for (Transaction* t : m_transactions) {
        if (t->active()) {
            try {
                t->rollback();
            } catch (const DbError&) {
                t->releaseAfterDetach();
            }
        }
    }
    Status st;
    m_att->detach(&st);
    if (st.failed()) throw st.error(); // the attachment stays usable; detach may be retried
    m_att = nullptr;                   // a successful detach released the object
}

// Creates the database and detaches at once; the caller connects separately. The header check is
// skipped because the file does not exist yet.
void Connection::createDatabase(const QString& path, int pageSize, const QString& charset, const QStringList& params)
{
    Status st;
    const bool local = isLocalPath(path);
    if (local) requireExclusiveEngine();
    IXpbBuilder* dpb = buildDpb(st, params, local, pageSize, charset);
    const QByteArray p = local ? QFile::encodeName(path) : path.toUtf8();
    IProvider* prov = master()->getDispatcher();
    IAttachment* att = prov->createDatabase(&st, p.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    prov->release();
    st.check();
    att->detach(&st);
    if (st.failed()) {
        DbError e = st.error();
        att->release();
        throw e;
    }
}

void Connection::executeImmediate(const QString& sql)
{
    if (!m_att) throw DbError(QStringLiteral("База даних не підключена"));
    // Uses its own transaction. If execute throws, the Transaction destructor rolls it back, so a
    // failed statement never leaves work pending.
    Transaction tra(*this);
    tra.start();
    Status st;
    const QByteArray text = codepage::toCp1251(sql);
    ITransaction* h = tra.handle();
    m_att->execute(&st, h, unsigned(text.size()), text.constData(), kDialect, nullptr, nullptr, nullptr, nullptr);
    st.check();
    tra.commit();
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Connection& connection, unsigned options) : m_conn(connection), m_options(options)
{
    // Registration lets the connection roll back or drop this transaction on disconnect or
    // destruction; the destructor undoes it.
    m_conn.m_transactions.push_back(this);
}

Transaction::~Transaction()
{
    // An open transaction is rolled back on destruction. If the rollback fails, the handle is only
    // released.
    if (m_tra) {
        Status st;
        m_tra->rollback(&st);
        if (st.failed()) m_tra->release();
        m_tra = nullptr;
    }
    std::erase(m_conn.m_transactions, this);
}

// Drops the handle without a server call, for use when the attachment is already gone or a
// rollback failed.
void Transaction::releaseAfterDetach()
{
    if (m_tra) m_tra->release();
    m_tra = nullptr;
}

void Transaction::start()
{
    if (m_tra) throw DbError(QStringLiteral("Транзакція вже активна"));
    if (!m_conn.connected()) throw DbError(QStringLiteral("База даних не підключена"));
    Status st;
    IXpbBuilder* tpb = util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    st.check();
    // Options map to TPB tags: read or write access first.
    tpb->insertTag(&st, (m_options & TxReadOnly) ? isc_tpb_read : isc_tpb_write);
    // Read committed with or without record versions; otherwise snapshot (concurrency) isolation.
    if (m_options & TxReadCommitted) {
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, (m_options & TxRecVersion) ? isc_tpb_rec_version : isc_tpb_no_rec_version);
    } else {
        tpb->insertTag(&st, isc_tpb_concurrency);
    }
    // Whether a lock conflict waits or fails at once.
    tpb->insertTag(&st, (m_options & TxNoWait) ? isc_tpb_nowait : isc_tpb_wait);
    // Errors from the tag inserts collect in the one status and are checked once here.
    if (st.failed()) {
        tpb->dispose();
        st.check();
    }
    ITransaction* tra = m_conn.handle()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    st.check();
    m_tra = tra;
}

void Transaction::commit()
{
    if (!m_tra) throw DbError(QStringLiteral("Транзакція не активна"));
    Status st;
    m_tra->commit(&st);
    st.check();
    m_tra = nullptr; // released by the successful commit
}

void Transaction::commitRetaining()
{
    if (!m_tra) throw DbError(QStringLiteral("Транзакція не активна"));
    Status st;
    // A retaining commit keeps the handle, so m_tra stays set and the transaction stays active.
    m_tra->commitRetaining(&st);
    st.check();
}

void Transaction::rollback()
{
    if (!m_tra) throw DbError(QStringLiteral("Транзакція не активна"));
    Status st;
    m_tra->rollback(&st);
    st.check();
    // Like commit, a successful rollback releases the handle.
    m_tra = nullptr;
}

void Transaction::rollbackRetaining()
{
    if (!m_tra) throw DbError(QStringLiteral("Транзакція не активна"));
    Status st;
    // Keeps the handle; only the work is undone.
    m_tra->rollbackRetaining(&st);
    st.check();
}

// ---------------------------------------------------------------------------------------------

ParsedSql parseNamedParams(const QString& sql)
{
    ParsedSql out;
    // Only the first 16 characters are checked, lowercased and trimmed.
    const QString head = sql.trimmed().left(16).toLower();
    // Procedure and trigger bodies use ":name" for their own variables.
    if (head.startsWith(QLatin1String("create")) || head.startsWith(QLatin1String("alter")) ||
        head.startsWith(QLatin1String("recreate")) || head.startsWith(QLatin1String("execute block"))) {
        // Such statements are passed on unchanged, with no placeholders recorded.
        out.sql = sql;
        return out;
    }
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    auto isNameStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A quoted literal or identifier is copied verbatim, and a doubled quote inside it does
        // not end it. An unterminated quote runs to the end of the text.
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) { i += 2; continue; }
                    break;
                }
                ++i;
            }
            out.sql += sql.mid(start, i - start + 1);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype start = i;
            while (i < n && sql[i] != u'\n') ++i;
            out.sql += sql.mid(start, i - start + 1);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out.sql += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            out.placeholders << sql.mid(i + 1, j - i - 1);
            out.sql += u'?';
            i = j - 1;
        } else if (c == u'?') {
            out.placeholders << QString();
            out.sql += u'?';
        } else {
            out.sql += c;
        }
    }
    return out;
}

struct Statement::Impl {
    Transaction& tra;
    IStatement* stmt = nullptr;
    IMessageMetadata* inMeta = nullptr;
    IMessageMetadata* outMeta = nullptr;
    IResultSet* rs = nullptr;
    unsigned type = 0;
    // For example, ":a, :b, :a" gives slots 0, 1, 0 and two values, so one setParam fills both
    // uses of a.
    std::vector<int> slotOfPlaceholder; // placeholder → distinct parameter
    std::vector<QVariant> values;       // per distinct parameter
    MessageBuffer out;

    explicit Impl(Transaction& t) : tra(t) {}

    IAttachment* att() const { return tra.connection().handle(); }

    // A successful close releases the result set; after a failed close it is released explicitly.
    void closeCursor()
    {
        if (!rs) return;
        Status st;
        rs->close(&st);
        if (st.failed()) rs->release();
        rs = nullptr;
    }

    // The shape of one input parameter as it is sent.
    struct InShape {
        unsigned type = 0, length = 0, charset = 0;
        bool setLength = false, setCharset = false, setScale = false;
        bool operator==(const InShape&) const = default;
    };
    std::vector<unsigned> declaredType, declaredCharset, declaredLength; // of the prepared statement
    // The metadata last built, kept while the parameters keep their shape: a statement run once
    // per row of a transfer would otherwise build it anew for every row.
    IMessageMetadata* shapedMeta = nullptr;
    std::vector<InShape> shaped;

    void releaseShaped()
    {
        if (shapedMeta) shapedMeta->release();
        shapedMeta = nullptr;
        shaped.clear();
    }

    // Builds the input message from the current values, each sent in the type of its value so
    // that the server converts it (and reports a value that does not fit in its own words).
    IMessageMetadata* buildInput(MessageBuffer& buf)
    {
        Status st;
        const unsigned count = inMeta ? inMeta->getCount(&st) : 0;
        if (count == 0) return nullptr;
        // Filled on the first build only, from the prepared statement's own input metadata.
        if (declaredType.size() != count) {
            declaredType.resize(count);
            declaredCharset.resize(count);
            declaredLength.resize(count);
            for (unsigned i = 0; i < count; ++i) {
                declaredType[i] = inMeta->getType(&st, i) & ~1u;
                declaredCharset[i] = inMeta->getCharSet(&st, i);
                declaredLength[i] = inMeta->getLength(&st, i);
            }
        }
        // Every value is sent in a type of its own choosing; lengths of fixed types are set
        // explicitly, as the builder keeps the declared length otherwise. A text is sent as a
        // varying text at least as long as the parameter's own text type, so that texts of
        // other lengths keep the shape.
        std::vector<QByteArray> texts(count);
        std::vector<InShape> shape(count);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = values[size_t(slotOfPlaceholder[i])];
            const unsigned declared = declaredType[i];
            InShape& s = shape[i];
            auto text = [&](const QByteArray& bytes, unsigned charset) {
                texts[i] = bytes;
                const bool declaredText = declared == SQL_TEXT || declared == SQL_VARYING;
                s.type = SQL_VARYING;
                // For example, a declared VARCHAR(40) given "abc" is sent as 40 bytes, so every
                // text up to 40 bytes keeps the same shape. A 50-byte text sends 50 and forces a
                // rebuild of the metadata.
                s.length = unsigned(std::max<qsizetype>({1, bytes.size(), declaredText ? qsizetype(declaredLength[i]) : 0}));
                s.setLength = true;
                // A declared text parameter keeps its own character set; any other parameter given
                // text is sent as win1251.
                s.charset = declaredText ? declaredCharset[i] : charset;
                s.setCharset = true;
            };
            // NULLs and blob parameters keep the declared type. Blob contents are written in the
            // second loop.
            if (isNullValue(v) || declared == SQL_BLOB) {
                s.type = declared;
            } else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
                text(v.typeId() == QMetaType::QString ? codepage::toCp1251(v.toString()) : v.toByteArray(), kCharsetWin1251);
            } else if (v.typeId() == QMetaType::Bool && declared == SQL_BOOLEAN) {
                s = {SQL_BOOLEAN, sizeof(FB_BOOLEAN), 0, true, false, false};
            } else if (isIntegral(v) || v.typeId() == QMetaType::Bool) {
                // Numbers are sent as unscaled INT64 or DOUBLE, and the server converts them to
                // the parameter's own type.
                s = {SQL_INT64, sizeof(ISC_INT64), 0, true, false, true};
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                s = {SQL_DOUBLE, sizeof(double), 0, true, false, true};
            } else if (v.typeId() == QMetaType::QDate) {
                s = {SQL_TYPE_DATE, sizeof(ISC_DATE), 0, true, false, false};
            } else if (v.typeId() == QMetaType::QTime) {
                s = {SQL_TYPE_TIME, sizeof(ISC_TIME), 0, true, false, false};
            } else if (v.typeId() == QMetaType::QDateTime) {
                s = {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0, true, false, false};
            } else {
                // Any other value is sent as its text.
                text(codepage::toCp1251(v.toString()), kCharsetWin1251);
            }
        }
        // The metadata is rebuilt only when some parameter's shape changed since the last build.
        if (!shapedMeta || shape != shaped) {
            IMetadataBuilder* b = inMeta->getBuilder(&st);
            st.check();
            for (unsigned i = 0; i < count && !st.failed(); ++i) {
                const InShape& s = shape[i];
                // Setting the low bit marks each parameter nullable, so the null indicator written
                // below is honoured.
                b->setType(&st, i, s.type | 1u);
                if (s.setLength && !st.failed()) b->setLength(&st, i, s.length);
                if (s.setCharset && !st.failed()) b->setCharSet(&st, i, s.charset);
                if (s.setScale && !st.failed()) b->setScale(&st, i, 0);
            }
            if (st.failed()) {
                b->release();
                st.check();
            }
            IMessageMetadata* built = b->getMetadata(&st);
            b->release();
            st.check();
            // The previous metadata is released only after the new one has been built.
            releaseShaped();
            shapedMeta = built;
            shaped = shape;
        }
        IMessageMetadata* meta = shapedMeta;
        // The caller releases what it receives, while shapedMeta keeps its own reference.
        meta->addRef();

        buf.resize(meta->getMessageLength(&st));
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = values[size_t(slotOfPlaceholder[i])];
            const unsigned off = meta->getOffset(&st, i);
            const unsigned type = meta->getType(&st, i) & ~1u;
            const bool null = isNullValue(v);
            // The null indicator is -1 for NULL and 0 otherwise; a NULL writes no value.
            buf.at<short>(meta->getNullOffset(&st, i)) = null ? -1 : 0;
            if (null) continue;
            switch (type) {
            case SQL_VARYING:
                // A varying text is a 2-byte length followed by the bytes that the text lambda
                // stored for this index.
                buf.at<unsigned short>(off) = static_cast<unsigned short>(texts[i].size());
                std::memcpy(buf.data() + off + 2, texts[i].constData(), size_t(texts[i].size()));
                break;
            case SQL_INT64: buf.at<std::int64_t>(off) = v.toLongLong(); break;
            case SQL_DOUBLE: buf.at<double>(off) = v.toDouble(); break;
            case SQL_BOOLEAN: buf.at<FB_BOOLEAN>(off) = v.toBool() ? FB_TRUE : FB_FALSE; break;
            case SQL_TYPE_DATE: {
                const QDate d = v.toDate();
                buf.at<ISC_DATE>(off) = util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
                break;
            }
            case SQL_TYPE_TIME: {
                const QTime t = v.toTime();
                // Fractions of a second are in ten-thousandths, hence milliseconds times 10.
                buf.at<ISC_TIME>(off) = util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec() * 10));
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP ts;
                ts.timestamp_date = util()->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()), unsigned(dt.date().day()));
                ts.timestamp_time = util()->encodeTime(unsigned(dt.time().hour()), unsigned(dt.time().minute()), unsigned(dt.time().second()), unsigned(dt.time().msec() * 10));
                buf.at<ISC_TIMESTAMP>(off) = ts;
                break;
            }
            case SQL_BLOB: {
                const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : codepage::toCp1251(v.toString());
                try {
                    // The blob is created in the statement's own transaction, and its id is stored
                    // in the message.
                    buf.at<ISC_QUAD>(off) = writeBlob(att(), tra.handle(), bytes);
                } catch (...) {
                    // The caller never receives meta on this path, so it is released before the
                    // rethrow.
                    meta->release();
                    throw;
                }
                break;
            }
            default: break;
            }
        }
        return meta;
    }

    QVariant readColumn(unsigned i)
    {
        Status st;
        const unsigned off = outMeta->getOffset(&st, i);
        // A non-zero null indicator gives an invalid QVariant.
        if (out.at<short>(outMeta->getNullOffset(&st, i)) != 0) return {};
        const unsigned type = outMeta->getType(&st, i) & ~1u;
        const int scale = outMeta->getScale(&st, i);
        const unsigned cs = outMeta->getCharSet(&st, i);
        switch (type) {
        case SQL_TEXT: {
            // Fixed text arrives padded to its full length. Trailing spaces are trimmed for
            // character text; octets keep every byte.
            QByteArray bytes(reinterpret_cast<const char*>(out.data() + off), int(outMeta->getLength(&st, i)));
            if (cs == kCharsetOctets) return bytes;
            while (!bytes.isEmpty() && bytes.back() == ' ') bytes.chop(1);
            return codepage::fromCp1251(bytes);
        }
        case SQL_VARYING: {
            // Varying text starts with its 2-byte length.
            const unsigned short len = out.at<unsigned short>(off);
            QByteArray bytes(reinterpret_cast<const char*>(out.data() + off + 2), len);
            if (cs == kCharsetOctets) return bytes;
            return codepage::fromCp1251(bytes);
        }
        case SQL_SHORT: {
            const short v = out.at<short>(off);
            return scale < 0 ? QVariant(scaled(v, scale)) : QVariant(int(v));
        }
        case SQL_LONG: {
            const ISC_LONG v = out.at<ISC_LONG>(off);
            return scale < 0 ? QVariant(scaled(v, scale)) : QVariant(int(v));
        }
        case SQL_INT64: {
            const ISC_INT64 v = out.at<ISC_INT64>(off);
            return scale < 0 ? QVariant(scaled(v, scale)) : QVariant(qlonglong(v));
        }
        case SQL_FLOAT: return double(out.at<float>(off));
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return out.at<double>(off);
        case SQL_BOOLEAN: return bool(out.at<FB_BOOLEAN>(off));
        case SQL_TYPE_DATE: {
            unsigned y, m, d;
            util()->decodeDate(out.at<ISC_DATE>(off), &y, &m, &d);
            return QDate(int(y), int(m), int(d));
        }
        case SQL_TYPE_TIME: {
            unsigned h, mi, s, f;
            util()->decodeTime(out.at<ISC_TIME>(off), &h, &mi, &s, &f);
            // Ten-thousandths of a second are turned back into milliseconds.
            return QTime(int(h), int(mi), int(s), int(f / 10));
        }
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP ts = out.at<ISC_TIMESTAMP>(off);
            unsigned y, m, d, h, mi, s, f;
            util()->decodeDate(ts.timestamp_date, &y, &m, &d);
            util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &f);
            return QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(f / 10)));
        }
        case SQL_BLOB: {
            ISC_QUAD id = out.at<ISC_QUAD>(off);
            // Blob contents are read at once, for every fetched row, within the statement's
            // transaction.
            const QByteArray bytes = readBlob(att(), tra.handle(), &id);
            if (outMeta->getSubType(&st, i) == 1) return codepage::fromCp1251(bytes);
            return bytes;
        }
        default: return {};
        }
    }
};

Statement::Statement(Transaction& transaction, const QString& sql) : d(std::make_unique<Impl>(transaction)), m_sql(sql)
{
    // The connection must be attached; ensureActive is called on the transaction before anything
    // is prepared.
    if (!transaction.connection().connected()) throw DbError(QStringLiteral("База даних не підключена"));
    transaction.ensureActive();
    const ParsedSql parsed = parseNamedParams(sql);
    // Names are matched without case, so repeated names share one slot. Positional placeholders
    // never match, because their empty name is skipped, so each gets a slot of its own.
    for (const QString& name : parsed.placeholders) {
        int slot = -1;
        if (!name.isEmpty()) {
            for (int k = 0; k < m_paramNames.size(); ++k)
                if (m_paramNames[k].compare(name, Qt::CaseInsensitive) == 0) { slot = k; break; }
        }
        if (slot < 0) {
            m_paramNames << name;
            slot = int(m_paramNames.size()) - 1;
        }
        d->slotOfPlaceholder.push_back(slot);
    }
    // One value per distinct parameter, all NULL until set.
    d->values.assign(size_t(m_paramNames.size()), QVariant());

    Status st;
    const QByteArray text = codepage::toCp1251(parsed.sql);
    // The rewritten text with '?' placeholders is prepared, converted to cp1251.
    d->stmt = d->att()->prepare(&st, transaction.handle(), unsigned(text.size()), text.constData(), kDialect,
                                IStatement::PREPARE_PREFETCH_METADATA);
    st.check();
    d->type = d->stmt->getType(&st);
    d->inMeta = d->stmt->getInputMetadata(&st);
    d->outMeta = d->stmt->getOutputMetadata(&st);
    st.check();
    const unsigned count = d->outMeta ? d->outMeta->getCount(&st) : 0;
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        c.name = QString::fromLatin1(d->outMeta->getAlias(&st, i));
        c.field = QString::fromLatin1(d->outMeta->getField(&st, i));
        c.relation = QString::fromLatin1(d->outMeta->getRelation(&st, i));
        // The alias names the column; without one, the field name is used.
        if (c.name.isEmpty()) c.name = c.field;
        c.scale = d->outMeta->getScale(&st, i);
        const unsigned type = d->outMeta->getType(&st, i);
        const unsigned cs = d->outMeta->getCharSet(&st, i);
        c.type = mapType(type, d->outMeta->getSubType(&st, i), c.scale, cs);
        c.size = int(d->outMeta->getLength(&st, i));
        c.nullable = d->outMeta->isNullable(&st, i);
        m_columns.push_back(c);
    }
    st.check();
    // The output buffer is sized once and reused for every fetched row.
    d->out.resize(count ? d->outMeta->getMessageLength(&st) : 0);
    m_row.assign(count, QVariant());
}

Statement::~Statement()
{
    // Order matters: the cursor is closed and the cached metadata released before the statement
    // itself is freed. A failed free still releases the object.
    d->closeCursor();
    Status st;
    d->releaseShaped();
    if (d->inMeta) d->inMeta->release();
    if (d->outMeta) d->outMeta->release();
    if (d->stmt) {
        d->stmt->free(&st);
        if (st.failed()) d->stmt->release();
    }
}

bool Statement::hasParam(const QString& name) const
{
    return std::any_of(m_paramNames.begin(), m_paramNames.end(),
                       [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

void Statement::setParam(const QString& name, const QVariant& value)
{
    for (int k = 0; k < m_paramNames.size(); ++k) {
        if (m_paramNames[k].compare(name, Qt::CaseInsensitive) == 0) {
            d->values[size_t(k)] = value;
            return;
        }
    }
    // An unknown name is an error rather than being ignored.
    throw DbError(QStringLiteral("Параметр %1 не знайдено у запиті").arg(name));
}

void Statement::setParam(int index, const QVariant& value)
{
    // The index counts distinct parameters, not placeholders. In ":a, :b, :a", index 1 is b.
    if (index < 0 || index >= int(d->values.size()))
        throw DbError(QStringLiteral("Параметр номер %1 не знайдено у запиті").arg(index));
    d->values[size_t(index)] = value;
}

// Every parameter goes back to NULL; the prepared statement stays.
void Statement::clearParams() { std::fill(d->values.begin(), d->values.end(), QVariant()); }

bool Statement::isSelect() const
{
    return d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd;
}

void Statement::execute()
{
    // A select run through execute() leaves its first row, or all NULLs, in the current row and
    // closes its cursor.
    if (isSelect()) {
        open();
        fetch();
        closeCursor();
        return;
    }
    d->tra.ensureActive();
    MessageBuffer in;
    // The input message is rebuilt from the current values on every run.
    IMessageMetadata* meta = d->buildInput(in);
    Status st;
    const bool hasOut = !m_columns.empty();
    d->stmt->execute(&st, d->tra.handle(), meta, meta ? in.data() : nullptr, hasOut ? d->outMeta : nullptr,
                     hasOut ? d->out.data() : nullptr);
    if (meta) meta->release();
    st.check();
    // A statement with output columns, such as one that returns values, fills the current row from
    // its single result.
    if (hasOut)
        for (unsigned i = 0; i < m_columns.size(); ++i) m_row[i] = d->readColumn(i);
}

void Statement::open()
{
    // A cursor still open from an earlier run is closed first, so open() can be called again after
    // new parameter values.
    d->closeCursor();
    d->tra.ensureActive();
    MessageBuffer in;
    IMessageMetadata* meta = d->buildInput(in);
    Status st;
    IResultSet* rs = d->stmt->openCursor(&st, d->tra.handle(), meta, meta ? in.data() : nullptr, d->outMeta, 0);
    if (meta) meta->release();
    st.check();
    d->rs = rs;
}

bool Statement::fetch()
{
    if (!d->rs) throw DbError(QStringLiteral("Курсор не відкрито"));
    Status st;
    const int rc = d->rs->fetchNext(&st, d->out.data());
    st.check();
    // At the end of the rows the current row is reset to NULLs and false is returned.
    if (rc != IStatus::RESULT_OK) {
        std::fill(m_row.begin(), m_row.end(), QVariant());
        return false;
    }
    for (unsigned i = 0; i < m_columns.size(); ++i) m_row[i] = d->readColumn(i);
    return true;
}

void Statement::closeCursor() { d->closeCursor(); }

int Statement::columnIndex(const QString& name) const
{
    // Compared without case; -1 when no column has that name.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QVariant Statement::value(const QString& column) const
{
    const int i = columnIndex(column);
    if (i < 0) throw DbError(QStringLiteral("Поле %1 не знайдено").arg(column));
    return m_row[size_t(i)];
}

QVariant Statement::scalar()
{
    open();
    const bool got = fetch();
    // The first column of the first row, or NULL when there are no rows or no columns.
    QVariant v = got && !m_row.empty() ? m_row.front() : QVariant();
    closeCursor();
    return v;
}

QString engineLockFolder()
{
    // Makes sure the lock folder has been chosen, so the variable read below reflects that choice.
    master();
    return qEnvironmentVariable("FIREBIRD_LOCK");
}

void shutdownClient()
{
    // Shuts the client library down, giving application stop as the reason.
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

} // namespace aeris::db
