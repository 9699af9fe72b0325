// Where the program's own files go: beside the program while its folder can be written, in the
// user's data folder (from the program folder's defaults) when it is read-only.

#include "u_error.h"
#include "u_ini.h"
#include "u_paths.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <unistd.h>

using namespace aeris;

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void ownFilesFollowTheDecision_data();
    void ownFilesFollowTheDecision();
    void defaultsAreCopiedOnceAndNeverOver();
    void aFailedCopyNamesTheFile_data();
    void aFailedCopyNamesTheFile();
    void theDecisionComesFromTheFolder();
};

void TestPaths::ownFilesFollowTheDecision_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("writable program folder") << false;
    QTest::newRow("read-only program folder") << true;
}

void TestPaths::ownFilesFollowTheDecision()
{
    QFETCH(bool, readOnly);
    test::TempDir program, user;
    AppPaths paths(program.path());
    paths.setUserDataDir(user.path());
    paths.setProgramDirReadOnly(readOnly);
    const QString own = readOnly ? user.path() : program.path();
    QCOMPARE(paths.writableDir(), own);
    QCOMPARE(paths.historyFile(), own + QStringLiteral("/aer_obj.ini"));
    QCOMPARE(paths.logFile(), own + QStringLiteral("/log.txt"));
    QCOMPARE(paths.referenceFile(), own + QStringLiteral("/Data/INFO.FDB"));
    QCOMPARE(paths.engineSettingsFile(), own + QStringLiteral("/utils/dispex.ini"));
    QCOMPARE(paths.engineFilesDir(), own + QStringLiteral("/utils/FILES"));
    // What is only read stays in the program folder either way.
    QCOMPARE(paths.utilsDir(), program.path() + QStringLiteral("/utils"));
    QCOMPARE(paths.programFile(QStringLiteral("Data\\OBJ.FDB")), program.path() + QStringLiteral("/Data/OBJ.FDB"));
    QCOMPARE(paths.templateDir(), program.path() + QStringLiteral("/Template"));
}

void TestPaths::defaultsAreCopiedOnceAndNeverOver()
{
    test::TempDir program, user;
    program.write(QStringLiteral("utils/dispex.ini"), "[Map]\r\nFormat=1\r\n");
    program.write(QStringLiteral("Data/INFO.FDB"), "reference");
    // An installed default is not the user's to write; the copy must be.
    QFile::setPermissions(program.file(QStringLiteral("Data/INFO.FDB")), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    AppPaths paths(program.path());
    paths.setUserDataDir(user.file(QStringLiteral("deep/aeris")));
    paths.setProgramDirReadOnly(true);

    const QString settings = paths.engineSettingsFile();
    QCOMPARE(settings, user.file(QStringLiteral("deep/aeris/utils/dispex.ini")));
    QCOMPARE(IniFile(settings).readInteger(QStringLiteral("Map"), QStringLiteral("Format")), 1);
    const QString reference = paths.referenceFile();
    QCOMPARE(user.read(QStringLiteral("deep/aeris/Data/INFO.FDB")), QByteArray("reference"));
    QVERIFY(QFile::permissions(reference) & QFileDevice::WriteOwner);

    // The user's copy is theirs from now on: a changed default does not replace it.
    IniFile(settings).writeInteger(QStringLiteral("Calculation"), QStringLiteral("Mouth"), 1);
    program.write(QStringLiteral("utils/dispex.ini"), "[Map]\r\nFormat=0\r\n");
    QCOMPARE(paths.engineSettingsFile(), settings);
    QCOMPARE(IniFile(settings).readInteger(QStringLiteral("Map"), QStringLiteral("Format")), 1);
    QCOMPARE(IniFile(settings).readInteger(QStringLiteral("Calculation"), QStringLiteral("Mouth")), 1);
    QCOMPARE(program.read(QStringLiteral("utils/dispex.ini")), QByteArray("[Map]\r\nFormat=0\r\n"));

    // Without a default there is nothing to copy: the file is made where it belongs when written.
    QFile::remove(program.file(QStringLiteral("utils/dispex.ini")));
    QVERIFY(QFile::remove(settings));
    QCOMPARE(paths.engineSettingsFile(), settings);
    QVERIFY(!QFileInfo::exists(settings));
    IniFile(paths.engineSettingsFile()).writeInteger(QStringLiteral("Map"), QStringLiteral("Zone"), 0);
    QCOMPARE(user.read(QStringLiteral("deep/aeris/utils/dispex.ini")), QByteArray("[Map]\r\nZone=0\r\n"));
    QVERIFY(!QFileInfo::exists(program.file(QStringLiteral("utils/dispex.ini"))));
}

void TestPaths::aFailedCopyNamesTheFile_data()
{
    // Both made so that even the superuser cannot get past them: a file where a folder must be,
    // and a folder where the copy is written first.
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<bool>("blockerIsFolder");
    QTest::addColumn<QString>("named");
    QTest::newRow("the user's folder cannot be made") << QStringLiteral("aeris/utils") << false << QStringLiteral("aeris/utils");
    QTest::newRow("the copy cannot be written") << QStringLiteral("aeris/utils/dispex.ini.part") << true
                                                << QStringLiteral("aeris/utils/dispex.ini");
}

void TestPaths::aFailedCopyNamesTheFile()
{
    QFETCH(QString, blocker);
    QFETCH(bool, blockerIsFolder);
    QFETCH(QString, named);
    test::TempDir program, user;
    program.write(QStringLiteral("utils/dispex.ini"), "[Map]\r\nFormat=1\r\n");
    if (blockerIsFolder) QVERIFY(QDir().mkpath(user.file(blocker)));
    else user.write(blocker, "not a folder");
    AppPaths paths(program.path());
    paths.setUserDataDir(user.file(QStringLiteral("aeris")));
    paths.setProgramDirReadOnly(true);
    try {
        paths.engineSettingsFile();
        QFAIL("the copy was not refused");
    } catch (const IoError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Не вдалося ")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(user.file(named))), qPrintable(e.message()));
    }
    QCOMPARE(program.read(QStringLiteral("utils/dispex.ini")), QByteArray("[Map]\r\nFormat=1\r\n"));
}

void TestPaths::theDecisionComesFromTheFolder()
{
    test::TempDir dir;
    QVERIFY(!AppPaths(dir.path()).programDirReadOnly());
    // A folder not there yet keeps everything beside the program, as before.
    QVERIFY(!AppPaths(dir.file(QStringLiteral("not-yet"))).programDirReadOnly());
    QVERIFY(!AppPaths().programDirReadOnly());

    const QString locked = dir.file(QStringLiteral("installed"));
    QVERIFY(QDir().mkpath(locked));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
    AppPaths paths;
    paths.setProgramDir(locked);
    const bool decided = paths.programDirReadOnly();
    // Set again, a forced decision gives way to the folder's own.
    paths.setProgramDirReadOnly(!decided);
    paths.setProgramDir(locked);
    QCOMPARE(paths.programDirReadOnly(), decided);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (::geteuid() == 0) QSKIP("the superuser writes into any folder: the read-only case is forced in the other tests");
    QVERIFY(decided);
}

AERIS_TEST(TestPaths)
#include "tst_paths.moc"
