// What a full disk, a file that cannot be read and commands running at once do to the files the
// batch tool keeps: the real program in a program folder of its own, its reads and writes
// failing where a test says (through the fault-injecting file layer preloaded into it).

#include "u_batchrun.h"
#include "u_error.h"
#include "u_fbclient.h"
#include "u_openprobe.h"
#include "u_ini.h"
#include "u_testregistry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace aeris;

namespace {

struct Program : test::BatchRun {
    QString binary;
    Program()
    {
        binary = program.file(QStringLiteral("aeris-batch"));
        QFile::copy(QStringLiteral(AERIS_BATCH), binary);
        QFile::setPermissions(binary, QFile::permissions(binary) | QFileDevice::ExeOwner);
    }
    // The program run as a process, `fault` naming the injected failure ("AERIS_FAULT_WRITE=...").
    int child(const QStringList& args, const QString& fault = {}, QString* err = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!fault.isEmpty()) {
            env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(AERIS_FAULTFS));
            env.insert(fault.section(u'=', 0, 0), fault.section(u'=', 1));
        }
        p.setProcessEnvironment(env);
        p.start(binary, args);
        p.waitForFinished(60000);
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString history() const { return program.file(QStringLiteral("aer_obj.ini")); }
    QByteArray historyBytes() const
    {
        QFile f(history());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void fullDiskKeepsTheHistory();
    void unreadableHistoryIsNotWrittenOver();
    void commandsAtOnceKeepEveryEntry();
    void unreadableSettingsAreNotWrittenOver();
    void baseYearBeyondAnyYear();
    void damagedDatabaseTakesDownOnlyTheProbe();
    void probeEndingBadlyRefusesTheFile_data();
    void probeEndingBadlyRefusesTheFile();
    void probedOncePerFileInARun();
};

namespace {

// The probe of one test, taken away again at its end.
struct ProbeGuard {
    explicit ProbeGuard(db::OpenProbe p) { db::setOpenProbe(std::move(p)); }
    ~ProbeGuard() { db::setOpenProbe(std::nullopt); }
};

// A stand-in for the batch tool: a shell script in the test's work folder.
QString script(const test::TempDir& dir, const QString& name, const QByteArray& body)
{
    dir.write(name, "#!/bin/sh\n" + body + "\n");
    const QString path = dir.file(name);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

// A project with a fresh existing-state database, made without attaching it in this process.
QString projectWithDatabase(Program& r)
{
    const QString p = r.work.file(QStringLiteral("p"));
    if (r.exec({QStringLiteral("new"), p, QStringLiteral("P")}) != 0) return {};
    r.work.copyTemplate(QStringLiteral("OBJ.FDB"), QStringLiteral("p/aer.dat/OBJ.FDB"));
    return p;
}

} // namespace

// A file with a sound header whose table descriptions are damaged crashes the database engine
// itself (one length byte in a system record is enough). The engine meets it in the probe, and
// this process reports the file instead of going down with it.
void TestFaults::damagedDatabaseTakesDownOnlyTheProbe()
{
    Program r;
    const QString p = projectWithDatabase(r);
    QVERIFY(!p.isEmpty());
    const QString file = r.work.file(QStringLiteral("p/aer.dat/OBJ.FDB"));
    QByteArray bytes = r.work.read(QStringLiteral("p/aer.dat/OBJ.FDB"));
    const QByteArray record("RDB$TRIGGER_BLR\x03\x00\x00\x06", 19);
    const qsizetype at = bytes.indexOf(record);
    QVERIFY2(at > 0, "the system record to damage is not where this engine version keeps it");
    bytes[at + 15] = 14; // a run of 3 literal bytes said to be 14 long
    r.work.write(QStringLiteral("p/aer.dat/OBJ.FDB"), bytes);

    ProbeGuard probe(db::batchToolProbe(r.binary));
    QCOMPARE(r.exec({QStringLiteral("state"), p, QStringLiteral("0")}), 1);
    QVERIFY2(r.err.contains(QStringLiteral("Файл бази даних %1 пошкоджено: рушій бази даних аварійно завершився").arg(file)), qPrintable(r.err));
    QCOMPARE(r.work.read(QStringLiteral("p/aer.dat/OBJ.FDB")), bytes);
}

void TestFaults::probeEndingBadlyRefusesTheFile_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("crash") << QByteArray("kill -SEGV $$") << QStringLiteral("пошкоджено: рушій бази даних аварійно завершився");
    QTest::newRow("hang") << QByteArray("exec sleep 30") << QStringLiteral("пошкоджено: рушій бази даних не відкрив його за 1 с");
    // A plain error of the engine is told in its own words, as an opening here would tell it.
    QTest::newRow("error") << QByteArray("echo 'Помилка: файл зайнятий' >&2; exit 1") << QStringLiteral("файл зайнятий");
    // The child runs without core dumps and with its written files limited to the database's
    // size and a margin (in blocks of 512 bytes here), and its memory limited.
    const bool asan =
#if defined(__SANITIZE_ADDRESS__)
        true;
#else
        false;
#endif
    QTest::newRow("limits") << QByteArray("echo \"Помилка: $(ulimit -c) $(ulimit -f) $(ulimit -v)\" >&2; exit 1")
                            << QStringLiteral("0 {blocks} %1").arg(asan ? QStringLiteral("unlimited")
                                                                                                        : QString::number((qint64(2) << 30) / 1024));
}

void TestFaults::probeEndingBadlyRefusesTheFile()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    Program r;
    const QString p = projectWithDatabase(r);
    QVERIFY(!p.isEmpty());
    const qint64 size = QFileInfo(r.work.file(QStringLiteral("p/aer.dat/OBJ.FDB"))).size();
    message.replace(QStringLiteral("{blocks}"), QString::number((size + (qint64(256) << 20)) / 512));
    db::OpenProbe stand = db::batchToolProbe(script(r.work, QStringLiteral("probe.sh"), body));
    stand.timeoutMs = 1000;
    ProbeGuard probe(stand);
    QCOMPARE(r.exec({QStringLiteral("state"), p, QStringLiteral("0")}), 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// A file opened well is not probed again in the run; a file put in its place is.
void TestFaults::probedOncePerFileInARun()
{
    Program r;
    const QString p = projectWithDatabase(r);
    QVERIFY(!p.isEmpty());
    const QString log = r.work.file(QStringLiteral("probes.txt"));
    ProbeGuard probe(db::batchToolProbe(
        script(r.work, QStringLiteral("probe.sh"), "echo \"$2\" >> '" + log.toUtf8() + "'\nexec '" + r.binary.toUtf8() + "' \"$@\"")));
    const QString file = r.work.file(QStringLiteral("p/aer.dat/OBJ.FDB"));
    auto openAndClose = [&] {
        db::Connection c;
        c.setDatabaseName(file);
        c.connect();
        c.disconnect();
    };
    auto probes = [&] { return r.work.read(QStringLiteral("probes.txt")).count('\n'); };
    openAndClose();
    openAndClose();
    QCOMPARE(probes(), 1);
    QVERIFY(QFile::copy(file, file + QStringLiteral(".new")));
    QVERIFY(QFile::remove(file) && QFile::rename(file + QStringLiteral(".new"), file));
    openAndClose();
    QCOMPARE(probes(), 2);
    // Without the batch tool beside the program the file is opened as before.
    db::setOpenProbe(db::batchToolProbe(r.work.file(QStringLiteral("missing"))));
    QVERIFY(QFile::copy(file, file + QStringLiteral(".new")));
    QVERIFY(QFile::remove(file) && QFile::rename(file + QStringLiteral(".new"), file));
    openAndClose();
}


void TestFaults::fullDiskKeepsTheHistory()
{
    Program r;
    for (const char* name : {"a", "b", "c"}) QCOMPARE(r.child({QStringLiteral("new"), r.work.file(QLatin1String(name)), QLatin1String(name)}), 0);
    const QByteArray before = r.historyBytes();
    QVERIFY(before.contains("/c]"));
    QString err;
    QCOMPARE(r.child({QStringLiteral("new"), r.work.file(QStringLiteral("d")), QStringLiteral("d")}, QStringLiteral("AERIS_FAULT_WRITE=aer_obj.ini"), &err), 0);
    QVERIFY2(err.startsWith(QStringLiteral("Увага: Проект відкрито, але його не додано до історії проектів: Не вдалося записати файл ")) &&
                 err.contains(QStringLiteral("на диску немає місця")),
             qPrintable(err));
    QCOMPARE(r.historyBytes(), before);
    QCOMPARE(QDir(r.program.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
    // A project whose own settings file cannot be written is not made at all.
    QVERIFY(r.child({QStringLiteral("new"), r.work.file(QStringLiteral("e")), QStringLiteral("e")}, QStringLiteral("AERIS_FAULT_WRITE=aer_dat.ini"),
                    &err) != 0);
    QVERIFY(!QFileInfo::exists(r.work.file(QStringLiteral("e"))));
    QCOMPARE(QDir(r.work.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
}

void TestFaults::unreadableHistoryIsNotWrittenOver()
{
    Program r;
    for (const char* name : {"a", "b", "c"}) QCOMPARE(r.child({QStringLiteral("new"), r.work.file(QLatin1String(name)), QLatin1String(name)}), 0);
    const QByteArray before = r.historyBytes();
    QString err;
    for (const QStringList& args : {QStringList{QStringLiteral("new"), r.work.file(QStringLiteral("d")), QStringLiteral("d")},
                                    QStringList{QStringLiteral("history")}}) {
        QVERIFY(r.child(args, QStringLiteral("AERIS_FAULT_READ=aer_obj.ini"), &err) != 0 || err.contains(QStringLiteral("прочитати")));
        QVERIFY2(err.contains(QStringLiteral("Не вдалося прочитати файл ")), qPrintable(err));
        QCOMPARE(r.historyBytes(), before);
    }
}

void TestFaults::commandsAtOnceKeepEveryEntry()
{
    Program r;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < 20; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(r.binary, {QStringLiteral("new"), r.work.file(QStringLiteral("p%1").arg(i)), QStringLiteral("p%1").arg(i)});
        running.push_back(std::move(p));
    }
    for (auto& p : running) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }
    QCOMPARE(IniFile(r.history()).sections().size(), 20);
}

// A file that is there and cannot be read is no empty file: nothing is written over it.
void TestFaults::unreadableSettingsAreNotWrittenOver()
{
    test::TempDir d;
    const QString path = d.file(QStringLiteral("obj.ini"));
    QVERIFY(QDir().mkdir(path)); // there, and no file that can be read
    IniFile ini(path);
    QCOMPARE(ini.readInteger(QStringLiteral("OBJECT"), QStringLiteral("BaseYear"), 7), 7);
    QVERIFY_THROWS_EXCEPTION(IoError, ini.writeInteger(QStringLiteral("OBJECT"), QStringLiteral("BaseYear"), 2024));
    QVERIFY(QFileInfo(path).isDir());
}

// A base year no project can have is none: the states are counted from this year.
void TestFaults::baseYearBeyondAnyYear()
{
    Program r;
    const QString p = r.work.file(QStringLiteral("p"));
    QCOMPARE(r.exec({QStringLiteral("new"), p, QStringLiteral("P")}), 0);
    r.work.write(QStringLiteral("p/aer.dat/obj.ini"), "[OBJ]\r\nBaseYear=2147483647\r\n");
    QCOMPARE(r.exec({QStringLiteral("info"), p}), 0);
    QVERIFY2(r.out.contains(QStringLiteral("Базовий рік: %1\n").arg(QDate::currentDate().year())), qPrintable(r.out));
}

AERIS_TEST(TestFaults)
#include "tst_batch_faults.moc"
