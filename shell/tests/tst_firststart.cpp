// The first start: the worked example the build made (Sample/ of the program folder) copied into a
// documents folder of the test's own and entered into the history, only while there is no
// history, never over a folder that is there, and a failure told without stopping the start.

#include "u_copytree.h"
#include "u_firststart.h"
#include "u_history.h"
#include "u_paths.h"
#include "u_project.h"
#include "u_recordingseams.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace aeris;

namespace {

// Every file under a folder by its relative path, with a digest of its bytes.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out.insert(QDir(folder).relativeFilePath(path), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return out;
}

// A program folder with the example the build made, a documents folder, the seams that record.
struct Env {
    test::TempDir program;
    test::TempDir documents;
    AppPaths paths{program.path()};
    test::RecordingSeams ui;
    QString builtSample;   // the example in the built program folder
    QString sample;        // its copy in this program folder
    QString name;          // its folder's name

    Env()
    {
        const QDir built(test::builtProgramDir() + QStringLiteral("/Sample"));
        const QStringList examples = built.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (examples.isEmpty()) return;
        name = examples.first();
        builtSample = built.filePath(name);
        sample = program.file(QStringLiteral("Sample/") + name);
        copyFolderTree(builtSample, sample, false);
    }
    QString base() const { return documents.file(QStringLiteral("АЕРІС")); }
    bool historyExists() const { return QFileInfo::exists(paths.historyFile()); }
};

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
private slots:
    void exampleCopiedAndListed();
    void existingHistoryCopiesNothing();
    void takenNamesAreNotWrittenOver();
    void withoutAnExampleNothingHappens_data();
    void withoutAnExampleNothingHappens();
    void failedCopyIsToldAndLeavesNothing_data();
    void failedCopyIsToldAndLeavesNothing();
};

void TestFirstStart::exampleCopiedAndListed()
{
    Env e;
    QVERIFY2(!e.name.isEmpty(), "the build makes the example");
    const QString target = QDir(e.base()).filePath(e.name);
    QCOMPARE(installSamplesOnFirstStart(e.paths, e.documents.path()), QStringList{target});
    QVERIFY2(e.ui.messages.isEmpty(), qPrintable(e.ui.texts().join(u'\n')));
    // The whole project, byte for byte, and nothing beside it.
    QCOMPARE(contents(target), contents(e.builtSample));
    QCOMPARE(QDir(e.base()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{e.name});
    // The project page lists it under its own name.
    ProjectHistory history(e.paths.historyFile());
    const QList<HistoryRow> rows = history.load();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].folder, target);
    QCOMPARE(rows[0].name, ProjectSession::readProjectName(e.builtSample));
    QVERIFY(rows[0].name.startsWith(QStringLiteral("Приклад")));
    // The next start has a history: nothing again.
    QVERIFY(installSamplesOnFirstStart(e.paths, e.documents.path()).isEmpty());
    QCOMPARE(history.load().size(), 1);
}

void TestFirstStart::existingHistoryCopiesNothing()
{
    Env e;
    e.program.write(QStringLiteral("aer_obj.ini"), QByteArray());
    QVERIFY(installSamplesOnFirstStart(e.paths, e.documents.path()).isEmpty());
    QVERIFY(!QFileInfo::exists(e.base()));
    QCOMPARE(e.program.read(QStringLiteral("aer_obj.ini")), QByteArray());
    QVERIFY(e.ui.messages.isEmpty());
}

// A folder of the example's name is the user's: the copy takes the first free "<name> (n)".
void TestFirstStart::takenNamesAreNotWrittenOver()
{
    Env e;
    QVERIFY(!e.name.isEmpty());
    e.documents.write(QStringLiteral("АЕРІС/") + e.name + QStringLiteral("/mine.txt"), "mine");
    e.documents.write(QStringLiteral("АЕРІС/") + e.name + QStringLiteral(" (2)"), "a file");
    const QString target = QDir(e.base()).filePath(e.name + QStringLiteral(" (3)"));
    QCOMPARE(installSamplesOnFirstStart(e.paths, e.documents.path()), QStringList{target});
    QCOMPARE(contents(target), contents(e.builtSample));
    QCOMPARE(QDir(e.base()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{e.name, e.name + QStringLiteral(" (2)"), e.name + QStringLiteral(" (3)")}));
    QCOMPARE(QDir(QDir(e.base()).filePath(e.name)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"mine.txt"});
    QCOMPARE(e.documents.read(QStringLiteral("АЕРІС/") + e.name + QStringLiteral(" (2)")), QByteArray("a file"));
    ProjectHistory history(e.paths.historyFile());
    QCOMPARE(history.load().size(), 1);
    QCOMPARE(history.rows()[0].folder, target);
}

void TestFirstStart::withoutAnExampleNothingHappens_data()
{
    QTest::addColumn<QString>("sampleFolder"); // what Sample/ holds: "none" no folder at all
    QTest::newRow("no Sample folder") << "none";
    QTest::newRow("an empty Sample folder") << "";
    QTest::newRow("a folder that is no project") << "notes";
}

void TestFirstStart::withoutAnExampleNothingHappens()
{
    QFETCH(QString, sampleFolder);
    Env e;
    QDir(e.program.file(QStringLiteral("Sample"))).removeRecursively();
    if (sampleFolder != QLatin1String("none")) QDir().mkpath(e.program.file(QStringLiteral("Sample/") + sampleFolder));
    QVERIFY(installSamplesOnFirstStart(e.paths, e.documents.path()).isEmpty());
    QVERIFY(e.ui.messages.isEmpty());
    QVERIFY(!QFileInfo::exists(e.base()));
    QVERIFY(!e.historyExists());
}

void TestFirstStart::failedCopyIsToldAndLeavesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // in the message
    QTest::newRow("documents folder is a file") << "documents" << "Не вдалося створити папку";
    QTest::newRow("a file of the example cannot be read") << "example" << "читання файлу";
}

// Told in the user's words, nothing half-made left, no history written: the program starts, and
// the next start tries again.
void TestFirstStart::failedCopyIsToldAndLeavesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    Env e;
    QVERIFY(!e.name.isEmpty());
    QString documents = e.documents.path();
    if (fault == QLatin1String("documents")) {
        e.documents.write(QStringLiteral("file"), "x");
        documents = e.documents.file(QStringLiteral("file"));
    } else {
        // A link to nothing reads as a file that is gone.
        QVERIFY(QFile::link(e.program.file(QStringLiteral("nowhere")), e.sample + QStringLiteral("/aer.dat/lost.fdb")));
    }
    QVERIFY(installSamplesOnFirstStart(e.paths, documents).isEmpty());
    QCOMPARE(e.ui.messages.size(), 1);
    const test::RecordedMessage& m = e.ui.messages[0];
    QCOMPARE(m.caption, QStringLiteral("Приклад проекту"));
    QCOMPARE(m.icon, MsgIcon::Warning);
    QVERIFY2(m.text.startsWith(QStringLiteral("Не вдалося скопіювати приклад проекту до каталогу ")) && m.text.contains(reason) &&
                 m.text.contains(QDir::toNativeSeparators(e.program.file(QStringLiteral("Sample")))),
             qPrintable(m.text));
    if (QFileInfo(e.base()).isDir()) QVERIFY(QDir(e.base()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(!e.historyExists());
}

AERIS_TEST(TestFirstStart)
#include "tst_firststart.moc"
