/*
 * Exercises the database client against real Firebird files made in temporary folders. Each test
 * builds a fresh table T through makeTypesDb, then drives Connection, Transaction and Statement to
 * check value round trips, the ways a transaction ends, named parameters, error text, refusal of
 * missing or damaged files, non-Latin paths and a second process opening a database already held.
 * The same executable also carries FbClientChild, which runChild starts as a separate process with
 * the database path in its environment. The child prints its lock folder and outcome as text
 * lines, and runChild parses them back.
 */
#include "u_fbclient.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <firebird/Interface.h>
#include <cstdio>
#include <unistd.h>

using namespace aeris;
using namespace aeris::db;

namespace {

// Creates a database with 4096-byte pages and the WIN1251 character set at name inside dir, adds
// table T with one column of each type checked, and returns the full path with the connection
// closed. The column order matters: the positional insert and the index checks in
// everyTypeAndNullRoundTrips depend on it.
QString makeTypesDb(const test::TempDir& dir, const QString& name = QStringLiteral("types.fdb"))
{
    const QString path = dir.file(name);
    Connection::createDatabase(path, 4096, QStringLiteral("WIN1251"), standardConnectParams());
    Connection c;
    c.setDatabaseName(path);
    c.connect();
    c.executeImmediate(QStringLiteral(
        "create table T (ID integer not null primary key, BIG bigint, D double precision, N numeric(15,3),"
        " S varchar(20), C char(5), DT date, TS timestamp, B blob sub_type text, BIN blob sub_type binary,"
        " SM smallint, BO boolean)"));
    // Closed here, so the only attachment a test meets is one it opens itself, which the
    // held-connection tests rely on.
    c.disconnect();
    return path;
}

// The environment variable through which the parent passes the database path; without it
// FbClientChild skips.
const char* const kChildDatabase = "AERIS_CHILD_DATABASE";

// What the second process saw: "opened" or "refused: <message>", and its engine's lock folder.
struct ChildResult {
    // Text after "outcome: " in the child's output, empty when no such line came.
    QString outcome;
    QString lockFolder;
    // Standard output followed by standard error, kept whole for failure messages.
    QString output;
};

// Runs FbClientChild in a second process of this test program with the given environment, as
// the given command prefix (another account) when one is given.
ChildResult runChild(const QString& database, QProcessEnvironment env, const QStringList& prefix = {})
{
    // env is taken by value, so adding the path leaves the caller's environment unchanged.
    env.insert(QString::fromLatin1(kChildDatabase), database);
    QProcess p;
    p.setProcessEnvironment(env);
    QStringList args = prefix;
    args << QCoreApplication::applicationFilePath() << QStringLiteral("FbClientChild");
    // args is the prefix, then this executable and the class name; takeFirst makes its first
    // element the program. With a setpriv prefix, setpriv runs and starts this program under the
    // other account; with no prefix, this executable runs directly.
    p.start(args.takeFirst(), args);
    p.waitForFinished(120000);
    ChildResult r;
    r.output = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    // mid(9) and mid(13) drop the prefixes "outcome: " and "lock folder: "; a later matching line
    // overwrites an earlier one.
    for (const QString& line : r.output.split(u'\n')) {
        if (line.startsWith(QLatin1String("outcome: "))) r.outcome = line.mid(9).trimmed();
        if (line.startsWith(QLatin1String("lock folder: "))) r.lockFolder = line.mid(13).trimmed();
    }
    return r;
}

// An engine root like the installed one whose firebird.conf sets another server mode.
QString engineRootWithMode(const test::TempDir& dir, const QByteArray& mode)
{
    // Asks the linked client library for the root folder of the engine it actually uses.
    const QString real = QFile::decodeName(Firebird::fb_get_master_interface()->getConfigManager()->getRootDirectory());
    const QString root = dir.file(QStringLiteral("fbroot"));
    QDir().mkpath(root);
    // Every entry of the real root except firebird.conf becomes a link in the copy, so the engine
    // finds its own files unchanged and reads only the setting written below.
    for (const QString& entry : QDir(real).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry != QLatin1String("firebird.conf")) QFile::link(QDir(real).filePath(entry), QDir(root).filePath(entry));
    // For the sharing row this writes "ServerMode = Classic"; the caller points FIREBIRD at the
    // returned root.
    dir.write(QStringLiteral("fbroot/firebird.conf"), "ServerMode = " + mode + "\n");
    return root;
}

// The database still reads after the test is done with it.
bool readsWell(const QString& path)
{
    // Counts T's rows on a fresh connection and is true when the count comes back valid. A failed
    // connect throws, as missingAndCorruptFilesFail expects, rather than returning false.
    Connection c;
    c.setDatabaseName(path);
    c.connect();
    Transaction t(c);
    Statement s(t, QStringLiteral("select count(*) from T"));
    return s.scalar().isValid();
}

} // namespace

// The second process of TestFbClient: opens the database named in its environment and says how
// that went. It does nothing when run on its own.
class FbClientChild : public QObject {
    Q_OBJECT
private slots:
    void attach()
    {
        const QString path = qEnvironmentVariable(kChildDatabase);
        if (path.isEmpty()) QSKIP("the second process of TestFbClient");
        QString outcome;
        try {
            Connection c;
            c.setDatabaseName(path);
            // Any DbError from connect becomes a refused outcome.
            c.connect();
            outcome = QStringLiteral("opened");
            c.disconnect();
        } catch (const DbError& e) {
            // Line breaks become spaces, so the whole message stays on the one outcome line that
            // runChild parses.
            outcome = QStringLiteral("refused: ") + QString(e.message()).replace(u'\n', u' ');
        }
        // Both lines go to stdout; the flush makes sure they reach the pipe before the process
        // goes on or ends.
        std::printf("lock folder: %s\noutcome: %s\n", engineLockFolder().toUtf8().constData(), outcome.toUtf8().constData());
        std::fflush(stdout);
    }
};

class TestFbClient : public QObject {
    Q_OBJECT
private slots:
    void everyTypeAndNullRoundTrips();
    void commitRetainingAndRollback();
    void namedParametersRepeatAndSkipLiterals();
    void serverMessagesArriveWhole();
    void missingAndCorruptFilesFail();
    void damagedHeadersAreRefusedBeforeAttaching_data();
    void damagedHeadersAreRefusedBeforeAttaching();
    void cyrillicPath();
    void secondProcessIsRefused();
    void secondProcessWithItsOwnLockFolder_data();
    void secondProcessWithItsOwnLockFolder();
    void lockFolderIsTheUsersOwn();
    void anotherAccountOpensItsOwnDatabases();
};

// Writes one row with a value in every column and one row with only ID, then reads both back and
// checks values, nulls and column descriptions.
void TestFbClient::everyTypeAndNullRoundTrips()
{
    test::TempDir dir;
    Connection c;
    c.setDatabaseName(makeTypesDb(dir));
    c.connect();
    Transaction t(c);
    t.start();
    // Cyrillic and typographic characters check conversion through the WIN1251 character set in
    // both directions.
    const QString text = QStringLiteral("Діоксид «Ґ» №1");
    const QString longText = QString(QStringLiteral("Пил ")).repeated(20000); // several blob segments
    {
        Statement ins(t, QStringLiteral("insert into T values (:id, :big, :d, :n, :s, :c, :dt, :ts, :b, :bin, :sm, :bo)"));
        ins.setParam(QStringLiteral("id"), 1);
        ins.setParam(QStringLiteral("big"), qlonglong(41200000301LL));
        ins.setParam(QStringLiteral("d"), 2.5e-7);
        // Three decimals fit numeric(15,3) exactly, so the read-back compares equal.
        ins.setParam(QStringLiteral("n"), 12.345);
        ins.setParam(QStringLiteral("s"), text);
        // C is char(5); the read at the end expects these two letters back without pad spaces.
        ins.setParam(QStringLiteral("c"), QStringLiteral("Аб"));
        ins.setParam(QStringLiteral("dt"), QDate(2007, 12, 31));
        // The 600 ms part checks that sub-second precision survives.
        ins.setParam(QStringLiteral("ts"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600)));
        ins.setParam(QStringLiteral("b"), longText);
        ins.setParam(QStringLiteral("bin"), QByteArray("\x00\x01\xFF", 3));
        ins.setParam(QStringLiteral("sm"), -7);
        ins.setParam(QStringLiteral("bo"), true);
        ins.execute();
        // Resets every parameter, so the next execute writes only ID and leaves the other columns
        // null.
        ins.clearParams();
        ins.setParam(QStringLiteral("id"), 2); // everything else null
        ins.execute();
    }
    t.commit();
    // The same Transaction object starts again after commit, this time for reading.
    t.start();
    Statement sel(t, QStringLiteral("select * from T order by ID"));
    sel.open();
    QVERIFY(sel.fetch());
    QCOMPARE(sel.value(QStringLiteral("ID")), QVariant(1));
    QCOMPARE(sel.value(QStringLiteral("BIG")).toLongLong(), 41200000301LL);
    QCOMPARE(sel.value(QStringLiteral("D")).toDouble(), 2.5e-7);
    QCOMPARE(sel.value(QStringLiteral("N")).toDouble(), 12.345);
    QCOMPARE(sel.value(QStringLiteral("S")).toString(), text);
    QCOMPARE(sel.value(QStringLiteral("C")).toString(), QStringLiteral("Аб"));
    QCOMPARE(sel.value(QStringLiteral("DT")).toDate(), QDate(2007, 12, 31));
    QCOMPARE(sel.value(QStringLiteral("TS")).toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600)));
    QCOMPARE(sel.value(QStringLiteral("B")).toString(), longText);
    QCOMPARE(sel.value(QStringLiteral("BIN")).toByteArray(), QByteArray("\x00\x01\xFF", 3));
    QCOMPARE(sel.value(QStringLiteral("SM")), QVariant(-7));
    QCOMPARE(sel.value(QStringLiteral("BO")), QVariant(true));
    QVERIFY(sel.fetch());
    // Starting at 1 skips ID; every other column of row 2 must come back as an invalid QVariant,
    // that is, null.
    for (size_t i = 1; i < sel.columns().size(); ++i) QVERIFY2(!sel.row()[i].isValid(), qPrintable(sel.columns()[i].name));
    QVERIFY(!sel.fetch());

    const auto& cols = sel.columns();
    QCOMPARE(cols[0].type, FieldType::Integer);
    QVERIFY(!cols[0].nullable);
    QCOMPARE(cols[1].type, FieldType::BigInt);
    // Index 3 is N, numeric(15,3), which is expected to be reported as Double.
    QCOMPARE(cols[3].type, FieldType::Double);
    QCOMPARE(cols[4].type, FieldType::Text);
    // 20 is the declared varchar(20) length.
    QCOMPARE(cols[4].size, 20);
    QCOMPARE(cols[4].relation, QStringLiteral("T"));
    // Index 8 is B, the text blob.
    QCOMPARE(cols[8].type, FieldType::TextBlob);
}

// Tracks which inserts survive: rollback drops row 1, commitRetaining keeps row 2 and leaves the
// transaction open, and disconnect drops row 3. The count is therefore 0, then 1, then 1.
void TestFbClient::commitRetainingAndRollback()
{
    test::TempDir dir;
    Connection c;
    c.setDatabaseName(makeTypesDb(dir));
    c.connect();
    Transaction t(c, TxReadCommitted | TxRecVersion | TxNoWait);
    t.start();
    Statement(t, QStringLiteral("insert into T (ID) values (1)")).execute();
    t.rollback();
    QVERIFY(!t.active());
    t.start();
    QCOMPARE(Statement(t, QStringLiteral("select count(*) from T")).scalar().toInt(), 0);
    Statement(t, QStringLiteral("insert into T (ID) values (2)")).execute();
    t.commitRetaining();
    QVERIFY(t.active());
    t.rollback(); // the retained commit stays
    t.start();
    QCOMPARE(Statement(t, QStringLiteral("select count(*) from T")).scalar().toInt(), 1);
    Statement(t, QStringLiteral("insert into T (ID) values (3)")).execute();
    c.disconnect(); // rolls the open transaction back
    QVERIFY(!t.active());
    // After reconnecting, the same Transaction object starts on the same Connection.
    c.connect();
    t.start();
    QCOMPARE(Statement(t, QStringLiteral("select count(*) from T")).scalar().toInt(), 1);
}

void TestFbClient::namedParametersRepeatAndSkipLiterals()
{
    // Colons inside single-quoted strings, double-quoted identifiers, block comments and line
    // comments are not placeholders. Each named one becomes ? and a plain ? gives an empty name,
    // which makes three placeholders here.
    const ParsedSql p = parseNamedParams(QStringLiteral(
        "select ':no', \"A:B\" from X /* :c */ where a = :site_id -- :d\n and b = :SITE_ID and c = ?"));
    // The parser keeps each occurrence's spelling, so site_id and SITE_ID are listed separately.
    QCOMPARE(p.placeholders, (QStringList{QStringLiteral("site_id"), QStringLiteral("SITE_ID"), QString()}));
    QCOMPARE(p.sql, QStringLiteral("select ':no', \"A:B\" from X /* :c */ where a = ? -- :d\n and b = ? and c = ?"));

    test::TempDir dir;
    Connection c;
    c.setDatabaseName(makeTypesDb(dir));
    c.connect();
    Transaction t(c);
    Statement ins(t, QStringLiteral("insert into T (ID, BIG, SM) values (:v, :v, :w)"));
    // Each distinct name is listed once, in order of first use, though :v occurs twice.
    QCOMPARE(ins.paramNames(), (QStringList{QStringLiteral("v"), QStringLiteral("w")}));
    // "V" fills both :v slots, so parameter lookup ignores case.
    ins.setParam(QStringLiteral("V"), 5);
    ins.setParam(QStringLiteral("w"), QStringLiteral("6")); // the server converts the text
    ins.execute();
    Statement sel(t, QStringLiteral("select BIG + SM from T where ID = :id and BIG = :id"));
    sel.setParam(QStringLiteral("id"), 5);
    // Row 5 holds BIG = 5 from the repeated :v and SM = 6, so the sum is 11.
    QCOMPARE(sel.scalar().toLongLong(), 11LL);
    // An unknown parameter name throws rather than being ignored.
    QVERIFY_THROWS_EXCEPTION(DbError, sel.setParam(QStringLiteral("nope"), 1));
}

// Checks that server errors keep their full text: the kind of violation, the quoted table name,
// the truncation, and a failure on an absent table already when the statement is constructed.
void TestFbClient::serverMessagesArriveWhole()
{
    test::TempDir dir;
    Connection c;
    c.setDatabaseName(makeTypesDb(dir));
    c.connect();
    Transaction t(c);
    Statement(t, QStringLiteral("insert into T (ID) values (1)")).execute();
    try {
        Statement(t, QStringLiteral("insert into T (ID) values (1)")).execute();
        QFAIL("duplicate key accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("violation of PRIMARY")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("\"T\"")), qPrintable(e.message()));
    }
    try {
        Statement s(t, QStringLiteral("insert into T (ID, S) values (2, :s)"));
        // 30 characters into varchar(20) must be rejected with a truncation message.
        s.setParam(QStringLiteral("s"), QString(30, u'Ж'));
        s.execute();
        QFAIL("long text accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("truncation")), qPrintable(e.message()));
    }
    // Constructing alone must throw, so the statement is prepared before any execute.
    QVERIFY_THROWS_EXCEPTION(DbError, Statement(t, QStringLiteral("select * from NO_SUCH_TABLE")));
}

void TestFbClient::missingAndCorruptFilesFail()
{
    test::TempDir dir;
    Connection c;
    c.setDatabaseName(dir.file(QStringLiteral("absent.fdb")));
    QVERIFY_THROWS_EXCEPTION(DbError, c.connect());
    QVERIFY(!c.connected());
    // 8192 identical bytes: two of makeTypesDb's page size, but with no valid header.
    dir.write(QStringLiteral("bad.fdb"), QByteArray(8192, '\x5A'));
    c.setDatabaseName(dir.file(QStringLiteral("bad.fdb")));
    try {
        c.connect();
        QFAIL("corrupt file opened");
    } catch (const DbError& e) {
        QVERIFY(!e.message().isEmpty());
    }
    QVERIFY(!c.connected());
    QCOMPARE(dir.read(QStringLiteral("bad.fdb")), QByteArray(8192, '\x5A')); // untouched
}

// A file the engine would attach and then crash in, hang in or grow without end is refused by
// its header first, naming the file; the file stays untouched.
void TestFbClient::damagedHeadersAreRefusedBeforeAttaching_data()
{
    QTest::addColumn<int>("at");    // the byte changed (-1: the length cut instead)
    QTest::addColumn<int>("value"); // its new value, or the length
    QTest::addColumn<QString>("why");
    QTest::newRow("not a header page") << 0 << 5 << QStringLiteral("перша сторінка не є заголовком");
    // Rows with at 0 or more overwrite one byte of the header page; the row names say what each
    // change amounts to.
    QTest::newRow("another on-disk structure") << 18 << 11 << QStringLiteral("невідома версія структури");
    QTest::newRow("a page size no engine writes") << 17 << 0x0B << QStringLiteral("розмір сторінки");
    // 100000 is not a multiple of the 4096-byte page: 24 × 4096 = 98304, leaving 1696 bytes over.
    QTest::newRow("a length of part pages") << -1 << 100000 << QStringLiteral("не кратна сторінці");
    // 10 bytes is shorter than any header.
    QTest::newRow("no header at all") << -1 << 10 << QStringLiteral("немає заголовка");
}

void TestFbClient::damagedHeadersAreRefusedBeforeAttaching()
{
    QFETCH(int, at);
    QFETCH(int, value);
    QFETCH(QString, why);
    test::TempDir dir;
    const QString path = makeTypesDb(dir);
    QByteArray bytes = dir.read(QStringLiteral("types.fdb"));
    if (at >= 0) bytes[at] = char(value);
    else bytes.truncate(value);
    dir.write(QStringLiteral("types.fdb"), bytes);
    Connection c;
    c.setDatabaseName(path);
    try {
        c.connect();
        QFAIL("a damaged file was attached");
    } catch (const DbError& e) {
        // The message must start with a fixed sentence naming the file in native separators and
        // must also contain the row's reason text.
        QVERIFY2(e.message().startsWith(QStringLiteral("Файл %1 пошкоджено").arg(QDir::toNativeSeparators(path))) && e.message().contains(why),
                 qPrintable(e.message()));
    }
    QVERIFY(!c.connected());
    // bytes holds the damaged content written above; the refused attach must leave the file
    // exactly like that.
    QCOMPARE(dir.read(QStringLiteral("types.fdb")), bytes);
}

void TestFbClient::cyrillicPath()
{
    test::TempDir dir;
    // mkpath on the whole string makes aer.dat a folder, so the database sits in a folder named
    // like a file under a Cyrillic folder with a space and a number sign.
    QDir().mkpath(dir.file(QStringLiteral("Завод №1/aer.dat")));
    Connection c;
    c.setDatabaseName(makeTypesDb(dir, QStringLiteral("Завод №1/aer.dat/OBJ.FDB")));
    c.connect();
    QVERIFY(c.connected());
    QVERIFY(QFileInfo::exists(dir.file(QStringLiteral("Завод №1/aer.dat/OBJ.FDB"))));
}

void TestFbClient::secondProcessIsRefused()
{
    // Skips when the isql-fb command-line tool is not on PATH.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) QSKIP("isql-fb is not installed");
    test::TempDir dir;
    const QString path = makeTypesDb(dir);
    Connection c;
    c.setDatabaseName(path);
    c.connect();
    QProcess p;
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("sysdba"), QStringLiteral("-password"),
                   QStringLiteral("quillwort"), path});
    p.write("select count(*) from T;\n");
    // Closing stdin after one statement lets isql finish instead of waiting for more input.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // The first connection still holds the file, so isql's error is expected to mention a lock.
    QVERIFY2(err.contains(QStringLiteral("lock")), qPrintable(err));
    c.disconnect();
}

void TestFbClient::secondProcessWithItsOwnLockFolder_data()
{
    QTest::addColumn<QByteArray>("serverMode");
    QTest::addColumn<QString>("refusal");
    // The file's own lock keeps the second process out, whatever lock folder it uses.
    QTest::newRow("exclusive engine") << QByteArray() << QStringLiteral("відкрито в іншій програмі");
    // An engine that shares files would open it beside us: such an engine opens nothing.
    QTest::newRow("sharing engine") << QByteArray("Classic") << QStringLiteral("ServerMode = Classic");
}

// The child gets its own FIREBIRD_LOCK folder, so the two engines share no lock table. It must be
// refused anyway, and in the Classic row the refusal must name that server mode.
void TestFbClient::secondProcessWithItsOwnLockFolder()
{
    QFETCH(QByteArray, serverMode);
    QFETCH(QString, refusal);
    test::TempDir dir;
    const QString path = makeTypesDb(dir);
    QDir().mkpath(dir.file(QStringLiteral("otherlocks")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), dir.file(QStringLiteral("otherlocks")));
    // Only the sharing row sets FIREBIRD, pointing the child at the linked engine root with the
    // changed firebird.conf.
    if (!serverMode.isEmpty()) env.insert(QStringLiteral("FIREBIRD"), engineRootWithMode(dir, serverMode));
    {
        Connection held;
        held.setDatabaseName(path);
        held.connect();
        const ChildResult r = runChild(path, env);
        // Confirms the child really used the separate lock folder, so the refusal cannot come from
        // a shared lock table.
        QCOMPARE(r.lockFolder, dir.file(QStringLiteral("otherlocks")));
        QVERIFY2(r.outcome.startsWith(QLatin1String("refused: ")) && r.outcome.contains(refusal), qPrintable(r.output));
    }
    // held closes at the end of the block, after which the database must still read normally.
    QVERIFY(readsWell(path));
}

void TestFbClient::lockFolderIsTheUsersOwn()
{
    test::TempDir dir;
    // One attach first, so the engine's lock folder exists before it is inspected.
    readsWell(makeTypesDb(dir));
    const QFileInfo folder(engineLockFolder());
    QVERIFY(folder.isDir());
    // The folder must belong to the account running the test.
    QCOMPARE(folder.ownerId(), ::getuid());
    QVERIFY(folder.isWritable());
}

void TestFbClient::anotherAccountOpensItsOwnDatabases()
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // Acting as another account needs root and setpriv; otherwise the test skips.
    if (::getuid() != 0 || setpriv.isEmpty()) QSKIP("needs to run as root with setpriv to act as another account");
    // The engine's default lock folder, as a run of this account leaves it: closed to others.
    const QString shared = QStringLiteral("/tmp/firebird");
    // Made only when absent, with owner and group access and none for others; an existing folder
    // is left as it is.
    if (!QFileInfo::exists(shared)) {
        QDir().mkpath(shared);
        QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    }
    test::TempDir dir;
    const QString path = makeTypesDb(dir);
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                     QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                     QFileDevice::ExeOther;
    // Full access for everyone to the temporary folder and the database, so the unprivileged
    // account can open the file.
    QFile::setPermissions(dir.path(), all);
    QFile::setPermissions(path, all);
    // Starts from an empty environment with just a search path, a home and temp folder the child
    // can write, and the offscreen platform, so no display is needed.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // setpriv sets real and effective user and group to 65534 and clears supplementary groups
    // before running this program.
    const ChildResult r = runChild(path, env, {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                               QStringLiteral("--clear-groups"), QStringLiteral("--")});
    QVERIFY2(r.outcome == QLatin1String("opened"), qPrintable(r.output));
    // The child must have used a lock folder of its own, owned by 65534, not the shared one closed
    // to it.
    QCOMPARE(QFileInfo(r.lockFolder).ownerId(), uint(65534));
}

AERIS_TEST(FbClientChild)
AERIS_TEST(TestFbClient)
#include "tst_fbclient.moc"
