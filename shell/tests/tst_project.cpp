/*
 * Tests the project session and the folder-copy routine without any window. Env holds temporary
 * program and work folders, recording seams and a ProjectSession bound to the program paths. Tests
 * create projects (a folder holding aer.dat/aer_dat.ini), open and close them, and read back the
 * history file aer_obj.ini in the program folder. They check both its raw text and the rows
 * ProjectHistory loads from it. The copy tests call copyFolderTree directly and check overwriting,
 * refusals and the wording of failure reasons.
 */
#include "u_baseyear.h"
#include "u_copytree.h"
#include "u_ini.h"
#include "u_paths.h"
#include "u_project.h"
#include "u_recordingseams.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace aeris;

namespace {

// Members are built in declaration order: paths after program, session after paths and the seams.
struct Env {
    test::TempDir program;
    test::TempDir work;
    AppPaths paths{program.path()};
    test::RecordingSeams ui;
    ProjectSession session{paths};

    QString folder(const QString& name) const { return work.file(name); }
    // Returns the history file's raw bytes, one byte per character. The tests search it for ASCII
    // markers such as '[' and added=.
    QString historyText() const { return QString::fromLatin1(program.read(QStringLiteral("aer_obj.ini"))); }
};

} // namespace

class TestProjectSession : public QObject {
    Q_OBJECT
private slots:
    void createWritesOnlyTheProjectIni();
    void createRefusesExistingFolderSilently();
    void openFillsCaptionHistoryAndStates();
    void openingTwiceKeepsOneHistoryEntry();
    void openMissingProjectTellsAndStaysClosed();
    void closeAsksAndKeepsOnNo();
    void historyPurgesVanishedProjects();
    void saveCopyIntoItselfOrSubfolder();
    void failedCopyIsToldAndKeptInPlace();
    void historyKeepsFoldersAsOpened_data();
    void historyKeepsFoldersAsOpened();
};

void TestProjectSession::createWritesOnlyTheProjectIni()
{
    Env e;
    const QString f = e.folder(QStringLiteral("Завод"));
    // Creating a project writes only aer_dat.ini, holding its name and the placeholder comment. It
    // neither opens the project nor shows a message.
    QVERIFY(e.session.createProject(f, QStringLiteral("Завод №1")));
    QCOMPARE(QDir(f + QStringLiteral("/aer.dat")).entryList(QDir::Files), QStringList{QStringLiteral("aer_dat.ini")});
    IniFile ini(f + QStringLiteral("/aer.dat/aer_dat.ini"));
    QCOMPARE(ini.readString(QStringLiteral("OBJECT"), QStringLiteral("name")), QStringLiteral("Завод №1"));
    QCOMPARE(ini.readString(QStringLiteral("OBJECT"), QStringLiteral("comment")), QStringLiteral("(коментарів немає)"));
    QVERIFY(!e.session.isOpen());
    QVERIFY(e.ui.messages.isEmpty());
}

void TestProjectSession::createRefusesExistingFolderSilently()
{
    Env e;
    QDir().mkpath(e.folder(QStringLiteral("exists")));
    // Three refusals, all silent false: an existing folder, a folder whose parent is missing, and
    // an empty path.
    QVERIFY(!e.session.createProject(e.folder(QStringLiteral("exists")), QStringLiteral("x")));
    QVERIFY(!e.session.createProject(e.folder(QStringLiteral("no/parent")), QStringLiteral("x")));
    QVERIFY(!e.session.createProject(QString(), QStringLiteral("x")));
    QVERIFY(e.ui.messages.isEmpty());
    QVERIFY(!QFileInfo::exists(e.folder(QStringLiteral("exists/aer.dat"))));
}

void TestProjectSession::openFillsCaptionHistoryAndStates()
{
    Env e;
    const QString f = e.folder(QStringLiteral("p"));
    QVERIFY(e.session.createProject(f, QStringLiteral("Об'єкт")));
    // Base year 2009. The state captions count up from it.
    obj::setBaseYear(f, 2009);
    // Four database files yield three states, numbered from the base year 2009 upward.
    for (const char* n : {"OBJ.FDB", "OBJ1.FDB", "obj2.fdb", "OBJ4.FDB"})
        QFile(f + QStringLiteral("/aer.dat/") + QLatin1String(n)).open(QIODevice::WriteOnly);
    QVERIFY(e.session.openProject(f));
    QCOMPARE(e.session.caption(), QStringLiteral("АЕРІС - Об'єкт ") + f);
    QCOMPARE(e.session.states(), (QStringList{QStringLiteral("Існуюч. стан: 2009"), QStringLiteral("Перспектива: 2010"),
                                              QStringLiteral("Перспектива: 2011")}));
    QCOMPARE(e.session.selectedState(), 0);
    // The history section for a project is its folder path in square brackets.
    QVERIFY(e.historyText().contains(QStringLiteral("[%1]").arg(f)));
    QCOMPARE(e.session.history().rows().size(), 1);
}

void TestProjectSession::openingTwiceKeepsOneHistoryEntry()
{
    Env e;
    const QString f = e.folder(QStringLiteral("p"));
    e.session.createProject(f, QStringLiteral("P"));
    // An older entry of this folder must keep its date.
    IniFile(e.paths.programFile(QStringLiteral("aer_obj.ini"))).writeString(f, QStringLiteral("added"), QStringLiteral("14.05.2009"));
    // The history is reloaded so the session sees the hand-written entry.
    e.session.history().load();
    QVERIFY(e.session.openProject(f));
    QVERIFY(e.session.openProject(f)); // answered Yes to the closing question
    ProjectSession fresh(e.paths);     // a new run, with the history not loaded yet
    QVERIFY(fresh.openProject(f));
    // A single '[' means the folder has a single section.
    QCOMPARE(e.historyText().count(u'['), 1);
    QVERIFY(e.historyText().contains(QStringLiteral("added=14.05.2009")));
    // Without any date yet, the first opening writes today's.
    const QString g = e.folder(QStringLiteral("q"));
    e.session.createProject(g, QStringLiteral("Q"));
    e.session.openProject(g);
    // With no earlier entry, the first opening records today's date in the short form.
    QVERIFY(IniFile(e.paths.programFile(QStringLiteral("aer_obj.ini"))).readString(g, QStringLiteral("added")) ==
            ProjectHistory::shortDate(QDate::currentDate()));
}

void TestProjectSession::openMissingProjectTellsAndStaysClosed()
{
    Env e;
    QDir().mkpath(e.folder(QStringLiteral("plain")));
    // A folder without a project database is refused with a single warning.
    QVERIFY(!e.session.openProject(e.folder(QStringLiteral("plain"))));
    QCOMPARE(e.ui.messages.size(), 1);
    QCOMPARE(e.ui.messages[0].text, QStringLiteral("Вказана база не знайдена"));
    QCOMPARE(e.ui.messages[0].caption, QStringLiteral("Відкрити БД..."));
    QCOMPARE(e.ui.messages[0].icon, MsgIcon::Warning);
    QVERIFY(!e.session.isOpen());
    // The session stays closed and shows the no-project name and the bare title.
    QCOMPARE(e.session.projectName(), QStringLiteral("Проект не обрано"));
    QCOMPARE(e.session.caption(), QStringLiteral("АЕРІС"));
}

void TestProjectSession::closeAsksAndKeepsOnNo()
{
    Env e;
    const QString f = e.folder(QStringLiteral("p"));
    e.session.createProject(f, QStringLiteral("P"));
    e.session.openProject(f);
    for (Answer a : {Answer::No, Answer::Cancel}) {
        // Both No and Cancel keep the project open.
        e.ui.answers = {a};
        QVERIFY(!e.session.closeProject());
        QVERIFY(e.session.isOpen());
    }
    // Opening another project asks the same question and stops on No.
    e.ui.answers = {Answer::No};
    // Opening a project while one is open asks the same closing question, and No stops it.
    QVERIFY(!e.session.openProject(f));
    QCOMPARE(e.session.projectPath(), f);
    e.ui.messages.clear();
    // With no queued answer the question goes ahead, and exactly one message is recorded.
    QVERIFY(e.session.closeProject());
    QCOMPARE(e.ui.messages.size(), 1);
    QCOMPARE(e.ui.messages[0].text, QStringLiteral("Ви дійсно бажаєте закрити об'єкт?"));
    QCOMPARE(e.ui.messages[0].caption, QStringLiteral("Закрити БД об'єкта?"));
    QCOMPARE(e.ui.messages[0].buttons, MsgButtons(BtnYes | BtnNo | BtnCancel));
    QVERIFY(!e.session.isOpen());
    QVERIFY(e.session.closeProject()); // nothing open: no question
    QCOMPARE(e.ui.messages.size(), 1);
}

void TestProjectSession::historyPurgesVanishedProjects()
{
    Env e;
    const QString a = e.folder(QStringLiteral("a")), b = e.folder(QStringLiteral("b"));
    e.session.createProject(a, QStringLiteral("A"));
    e.session.createProject(b, QStringLiteral("B"));
    e.session.openProject(a);
    e.session.openProject(b);
    // An inventory database in a gives a's row today's date in inventDate; ovnsDate stays empty
    // with no report database.
    e.work.write(QStringLiteral("a/aer.dat/INVENT.FDB"), "x");
    const auto& rows = e.session.history().load();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].name, QStringLiteral("B")); // newest first
    QCOMPARE(rows[1].inventDate, ProjectHistory::shortDate(QDate::currentDate()));
    QVERIFY(rows[1].ovnsDate.isEmpty());
    // Without aer_dat.ini, b no longer counts as a project.
    QFile::remove(b + QStringLiteral("/aer.dat/aer_dat.ini"));
    // Garbage lines in the history file are kept and do not disturb the list.
    e.program.write(QStringLiteral("aer_obj.ini"), "garbage without equals\r\n" + e.program.read(QStringLiteral("aer_obj.ini")) +
                                                       "[/gone/for/good]\r\nadded=1.1.2001");
    // Loading purges b and the vanished folder from the file but keeps the unparsable line.
    QCOMPARE(e.session.history().load().size(), 1);
    QVERIFY(!e.historyText().contains(b));
    QVERIFY(!e.historyText().contains(QStringLiteral("/gone/for/good")));
    QVERIFY(e.historyText().contains(QStringLiteral("garbage without equals")));
}

void TestProjectSession::saveCopyIntoItselfOrSubfolder()
{
    Env e;
    const QString f = e.folder(QStringLiteral("p"));
    e.session.createProject(f, QStringLiteral("P"));
    e.work.write(QStringLiteral("p/aer.dat/OBJ.FDB"), "db");
    e.work.write(QStringLiteral("p/out/t.rtf"), "doc");
    QDir().mkpath(f + QStringLiteral("/empty"));
    e.session.openProject(f);
    // A copy onto the source itself is refused before any question, so the project stays open.
    QVERIFY(!e.session.saveProjectCopy(f, QStringLiteral("P"), f));
    QVERIFY(e.session.isOpen()); // nothing done, nothing asked
    QStringList seen;
    const QString inside = f + QStringLiteral("/copy");
    // A copy into a subfolder of the source. The callback receives progress text, and the copy
    // must not contain a nested copy of itself.
    QVERIFY(e.session.saveProjectCopy(inside, QStringLiteral("Копія"), f, [&](const QString& s) { seen << s; }));
    QCOMPARE(e.work.read(QStringLiteral("p/copy/aer.dat/OBJ.FDB")), QByteArray("db"));
    QCOMPARE(e.work.read(QStringLiteral("p/copy/out/t.rtf")), QByteArray("doc"));
    QVERIFY(QFileInfo(inside + QStringLiteral("/empty")).isDir());
    QVERIFY(!QFileInfo::exists(inside + QStringLiteral("/copy")));
    QCOMPARE(ProjectSession::readProjectName(inside), QStringLiteral("Копія"));
    QVERIFY(!seen.isEmpty());
    QVERIFY(!e.session.isOpen()); // the copy closed the source
}

void TestProjectSession::failedCopyIsToldAndKeptInPlace()
{
    Env e;
    const QString f = e.folder(QStringLiteral("p"));
    e.session.createProject(f, QStringLiteral("P"));
    e.work.write(QStringLiteral("p/aer.dat/OBJ.FDB"), "db");
    // An entry that cannot be read: a link to nothing.
    QVERIFY(QFile::link(e.folder(QStringLiteral("nowhere")), f + QStringLiteral("/aer.dat/broken.lnk")));
    e.session.openProject(f);
    e.ui.clear();
    const QString dst = e.folder(QStringLiteral("dst"));
    bool copying = false;
    // The failure message must come only after the finish callback has reset copying.
    e.ui.onMessage = [&](const test::RecordedMessage& m) {
        if (m.caption == QStringLiteral("Помилка при копіюваннні")) QVERIFY(!copying); // no progress window over it
    };
    // The fourth argument is called with progress text and sets copying. The fifth is called when
    // copying ends and clears it.
    QVERIFY(!e.session.saveProjectCopy(dst, QStringLiteral("D"), f, [&](const QString&) { copying = true; },
                                       [&] { copying = false; }));
    QCOMPARE(e.ui.messages.size(), 2); // the closing question, then the failure
    // The message names what failed and why, in the user's language.
    QCOMPARE(e.ui.messages[1].text,
             QStringLiteral("Не вдалося скопіювати об'єкт повністю (читання файлу %1/aer.dat/broken.lnk: файл або каталог "
                            "не існує). Частково скопійовані файли залишено в каталозі %2")
                 .arg(f, dst));
    QCOMPARE(e.ui.messages[1].caption, QStringLiteral("Помилка при копіюваннні"));
    // Files copied before the failure are left in the target folder.
    QCOMPARE(e.work.read(QStringLiteral("dst/aer.dat/OBJ.FDB")), QByteArray("db"));
    QVERIFY(!e.session.isOpen());
}

void TestProjectSession::historyKeepsFoldersAsOpened_data()
{
    // Folder names with square brackets or a trailing blank must come back unchanged as history
    // section names.
    QTest::addColumn<QString>("folderName");
    QTest::newRow("plain") << QStringLiteral("Завод");
    QTest::newRow("closing bracket") << QStringLiteral("Цех [2]");
    QTest::newRow("bracket inside") << QStringLiteral("a]b");
    QTest::newRow("ends in a blank") << QStringLiteral("Завод ");
}

void TestProjectSession::historyKeepsFoldersAsOpened()
{
    QFETCH(QString, folderName);
    Env e;
    const QString f = e.folder(folderName);
    QVERIFY(e.session.createProject(f, QStringLiteral("Об'єкт")));
    QVERIFY(e.session.openProject(f));
    // The report database's date as the page shows it.
    e.work.write(folderName + QStringLiteral("/aer.dat/invent.fdb"), "x");
    QFile invent(f + QStringLiteral("/aer.dat/invent.fdb"));
    QVERIFY(invent.open(QIODevice::ReadWrite));
    // A fixed modification time lets the date be compared: 14 May 2009 is shown as 14.05.2009.
    QVERIFY(invent.setFileTime(QDateTime(QDate(2009, 5, 14), QTime(12, 0)), QFileDevice::FileModificationTime));
    invent.close();
    // A new run reads the history back: the project is still listed (not purged as vanished).
    ProjectSession next(e.paths);
    const auto& rows = next.history().load();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].folder, f);
    QCOMPARE(rows[0].inventDate, QStringLiteral("14.05.2009"));
    const QString added = IniFile(e.paths.programFile(QStringLiteral("aer_obj.ini"))).readString(f, QStringLiteral("added"));
    // The added date is today's, in day.month.year form with two-digit day and month.
    QCOMPARE(added, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
}

class TestCopyTree : public QObject {
    Q_OBJECT
private slots:
    void copiesAndReportsFailures();
    void failuresNameTheirCause_data();
    void failuresNameTheirCause();
};

void TestCopyTree::copiesAndReportsFailures()
{
    test::TempDir d;
    d.write(QStringLiteral("src/a.txt"), "new");
    d.write(QStringLiteral("src/sub/b.txt"), "b");
    d.write(QStringLiteral("dst/a.txt"), "old");
    // With overwrite false, the existing dst/a.txt stays old and the call still succeeds. With
    // true it is replaced.
    QVERIFY(copyFolderTree(d.file(QStringLiteral("src")), d.file(QStringLiteral("dst")), false));
    QCOMPARE(d.read(QStringLiteral("dst/a.txt")), QByteArray("old"));
    QVERIFY(copyFolderTree(d.file(QStringLiteral("src")), d.file(QStringLiteral("dst")), true));
    QCOMPARE(d.read(QStringLiteral("dst/a.txt")), QByteArray("new"));
    QCOMPARE(d.read(QStringLiteral("dst/sub/b.txt")), QByteArray("b"));
    // A missing source fails, and so does copying a folder onto itself.
    QVERIFY(!copyFolderTree(d.file(QStringLiteral("missing")), d.file(QStringLiteral("x")), true));
    QVERIFY(!copyFolderTree(d.file(QStringLiteral("src")), d.file(QStringLiteral("src")), true));
    // An unreadable file fails the whole copy, even when later entries succeed.
    d.write(QStringLiteral("src2/0locked.txt"), "x");
    d.write(QStringLiteral("src2/zz.txt"), "z");
    // The file's permissions are removed so it cannot be read.
    QFile::setPermissions(d.file(QStringLiteral("src2/0locked.txt")), QFileDevice::Permissions());
    // An account that can still open the file, such as root, makes the check impossible, so the
    // failure is checked only when this open fails.
    const bool root = QFile(d.file(QStringLiteral("src2/0locked.txt"))).open(QIODevice::ReadOnly);
    if (!root) QVERIFY(!copyFolderTree(d.file(QStringLiteral("src2")), d.file(QStringLiteral("dst2")), true));
    // Read and write permissions are restored afterwards.
    QFile::setPermissions(d.file(QStringLiteral("src2/0locked.txt")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir().mkpath(d.file(QStringLiteral("emptysrc")));
    // An empty source still creates the destination folder.
    QVERIFY(copyFolderTree(d.file(QStringLiteral("emptysrc")), d.file(QStringLiteral("emptydst")), true));
    QVERIFY(QFileInfo(d.file(QStringLiteral("emptydst"))).isDir());
}

void TestCopyTree::failuresNameTheirCause_data()
{
    // Columns: the kind of obstacle set up, the target relative to the temp root, and the expected
    // reason with %1 for the temp root.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("failure");
    QTest::newRow("link to nothing") << "link" << "dst" << "читання файлу %1/src/gone.lnk: файл або каталог не існує";
    QTest::newRow("folder in the way") << "folder" << "dst" << "заміна файлу %1/dst/a.txt: на цьому місці каталог, а не файл";
    QTest::newRow("target below a file") << "" << "file.txt/dst"
                                         << "створення каталогу %1/file.txt/dst: частина шляху є файлом, а не каталогом";
    QTest::newRow("no source") << "" << "dst" << "читання каталогу %1/missing: файл або каталог не існує";
}

void TestCopyTree::failuresNameTheirCause()
{
    QFETCH(QString, setUp);
    QFETCH(QString, target);
    QFETCH(QString, failure);
    test::TempDir d;
    d.write(QStringLiteral("src/a.txt"), "a");
    d.write(QStringLiteral("file.txt"), "f");
    if (setUp == QLatin1String("link")) QVERIFY(QFile::link(d.file(QStringLiteral("nowhere")), d.file(QStringLiteral("src/gone.lnk"))));
    // A folder at dst/a.txt stands where the file a.txt must go.
    if (setUp == QLatin1String("folder")) QVERIFY(QDir().mkpath(d.file(QStringLiteral("dst/a.txt/inside"))));
    // The no-source row is picked out by missing in its expected text.
    const QString source = d.file(failure.contains(QLatin1String("missing")) ? QStringLiteral("missing") : QStringLiteral("src"));
    QString why;
    // The fifth argument receives the failure reason. The fourth is left empty.
    QVERIFY(!copyFolderTree(source, d.file(target), true, {}, &why));
    // %1 is filled with the temp root to match the full paths in the reason.
    QCOMPARE(why, failure.arg(d.path()));
}

AERIS_TEST(TestProjectSession)
AERIS_TEST(TestCopyTree)
#include "tst_project.moc"
