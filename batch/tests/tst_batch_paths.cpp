// The batch tool on an installed, read-only program folder: everything it writes of its own goes
// to the user's data folder and the program folder stays as it was; on a folder it can write,
// everything stays beside the program as before.

#include "u_batchrun.h"
#include "u_ini.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <unistd.h>

using namespace aeris;

namespace {

// Takes the write permissions off a folder tree as an installation leaves it, and gives them
// back at the end so that the temporary folder can be removed.
struct ReadOnlyTree {
    QString root;
    void set(bool writable) const
    {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList entries{root};
        while (it.hasNext()) entries << it.next();
        for (const QString& e : entries) {
            const QFileDevice::Permissions p = QFile::permissions(e);
            QFile::setPermissions(e, writable ? p | QFileDevice::WriteOwner
                                              : p & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup |
                                                      QFileDevice::WriteOther));
        }
    }
    explicit ReadOnlyTree(QString dir) : root(std::move(dir)) { set(false); }
    ~ReadOnlyTree() { set(true); }
};

} // namespace

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void ownFilesBesideTheProgramOrTheUser_data();
    void ownFilesBesideTheProgramOrTheUser();
};

void TestProgramFolder::ownFilesBesideTheProgramOrTheUser_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("a folder the user can write") << false;
    QTest::newRow("an installed, read-only folder") << true;
}

void TestProgramFolder::ownFilesBesideTheProgramOrTheUser()
{
    QFETCH(bool, readOnly);
    test::BatchRun r;
    test::TempDir user;
    QDir().mkpath(r.program.file(QStringLiteral("Data")));
    for (const char* t : {"INFO.FDB", "OBJ.FDB"}) r.program.copyTemplate(QLatin1String(t), QStringLiteral("Data/") + QLatin1String(t));
    r.program.write(QStringLiteral("utils/dispex.ini"), "[Map]\r\nFormat=1\r\n"); // a default of the installation's own
    std::unique_ptr<ReadOnlyTree> installed;
    if (readOnly) installed = std::make_unique<ReadOnlyTree>(r.program.path());
    const QMap<QString, QByteArray> before = test::folderSnapshot(r.program.path());

    // Decided from the folder at start, as the tools do; the superuser writes anywhere, so for
    // it the installed case is forced.
    r.paths.setProgramDir(r.program.path());
    r.paths.setUserDataDir(user.file(QStringLiteral("share/aeris")));
    if (::geteuid() != 0) QCOMPARE(r.paths.programDirReadOnly(), readOnly);
    r.paths.setProgramDirReadOnly(readOnly);

    const QString project = r.work.file(QStringLiteral("Завод"));
    QCOMPARE(r.exec({QStringLiteral("new"), project, QStringLiteral("Завод")}), 0);
    QCOMPARE(r.exec({QStringLiteral("history")}), 0);
    QCOMPARE(r.out, QStringLiteral("Завод\t%1\t(коментарів немає)\n").arg(project));
    QCOMPARE(r.exec({QStringLiteral("reference"), QStringLiteral("search"), QStringLiteral("301")}), 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("04001 / 301\tАзоту діоксид\t")), qPrintable(r.out + r.err));
    QCOMPARE(r.exec({QStringLiteral("state"), project, QStringLiteral("0")}), 0);
    QCOMPARE(r.exec({QStringLiteral("calc-settings"), QStringLiteral("Mouth=1")}), 0);
    QVERIFY2(r.out.contains(QStringLiteral("Mouth\t1\n")) && r.out.contains(QStringLiteral("Format\t1\n")), qPrintable(r.out + r.err));

    const QString own = readOnly ? user.file(QStringLiteral("share/aeris")) : r.program.path();
    QVERIFY(QFile(own + QStringLiteral("/aer_obj.ini")).size() > 0);
    QVERIFY(QFileInfo::exists(own + QStringLiteral("/Data/INFO.FDB")));
    const IniFile settings(own + QStringLiteral("/utils/dispex.ini"));
    QCOMPARE(settings.readInteger(QStringLiteral("Calculation"), QStringLiteral("Mouth")), 1);
    QCOMPARE(settings.readInteger(QStringLiteral("Map"), QStringLiteral("Format")), 1); // the default came along
    if (readOnly) {
        const QMap<QString, QByteArray> after = test::folderSnapshot(r.program.path());
        QCOMPARE(after.keys(), before.keys());
        QVERIFY(after == before);
    } else {
        QVERIFY(!QFileInfo::exists(user.file(QStringLiteral("share"))));
    }
}

AERIS_TEST(TestProgramFolder)
#include "tst_batch_paths.moc"
