/*
 * Tests TDataModuleObj, the module that edits a project's state database. Each slot builds a fresh
 * Module with a temporary program folder holding the built templates and a project folder, opens a
 * state and seeds rows through the module's transaction. It then drives the datasets as the editor
 * would and reads the database back with count queries. Boxes meant for the user are caught by
 * RecordingSeams, so texts, captions and icons can be compared. State 0 opens aer.dat/OBJ.FDB and
 * state k opens OBJk.FDB.
 */
#include "d_obj.h"
#include "u_baseyear.h"
#include "u_codepage.h"
#include "u_ini.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace aeris;
using namespace aeris::obj;

namespace {

// A program folder with the built templates, a project, and the module over them.
struct Module {
    // Program folder; the constructor copies the OBJ.FDB and INFO.FDB templates into its Data
    // subfolder, and log.txt of a failed open appears here.
    test::TempDir program;
    // Work folder that holds the project folder returned by project().
    test::TempDir work;
    // Built from program.path(), so it must stay declared after program: members are initialised
    // in declaration order.
    AppPaths paths{program.path()};
    // Collects every box the module shows instead of displaying it; tests read messages and
    // texts() and give scripted replies through answers.
    test::RecordingSeams ui;
    ref::InfoSubstData substRef;
    ref::InfoProdData prodRef;
    // TDataModuleObj over the paths and both references; declared after them because it takes them
    // at construction.
    TDataModuleObj dm{paths, substRef, prodRef};
    // State number handed to the module through the selectedState lambda; open() sets it before
    // OpenState.
    int state = 0;

    // Builds the program's Data folder, copies both templates, creates the project's aer.dat
    // folder and points the paths at the project. The lambda captures this, so the module reads
    // the state of this very Module.
    Module()
    {
        QDir().mkpath(program.file(QStringLiteral("Data")));
        program.copyTemplate(QStringLiteral("OBJ.FDB"), QStringLiteral("Data/OBJ.FDB"));
        program.copyTemplate(QStringLiteral("INFO.FDB"), QStringLiteral("Data/INFO.FDB"));
        // aer.dat is where dataFile() looks for the state files that OpenState copies from the
        // templates.
        QDir().mkpath(project() + QStringLiteral("/aer.dat"));
        paths.setProjectDir(project());
        dm.selectedState = [this] { return state; };
    }
    // The project folder's name holds Cyrillic letters and an apostrophe, so every open, copy and
    // log line goes through such a path.
    QString project() const { return work.file(QStringLiteral("Об'єкт")); }
    QString dataFile(const QString& name) const { return project() + QStringLiteral("/aer.dat/") + name; }
    bool open(int k = 0)
    {
        // Set before OpenState, which asks selectedState which state to open; the default 0 is the
        // existing state.
        state = k;
        return dm.OpenState(project());
    }
    void exec(const QString& sql)
    {
        // The statement runs in the module's own transaction. commitRetaining makes the row
        // durable while the transaction, and with it the open datasets, stays active.
        db::Statement(dm.IBTransaction, sql).execute();
        dm.IBTransaction.commitRetaining();
    }
    // First column of a one-row query as int, read through the module's transaction so it sees
    // what was just committed.
    int count(const QString& sql) { return db::Statement(dm.IBTransaction, sql).scalar().toInt(); }
    // Sites 1 and 2, a production, a substance, and `sources` sources spread over both sites.
    void seed(int sources)
    {
        exec(QStringLiteral("insert into PROD_SITES values (1, 'Перший')"));
        exec(QStringLiteral("insert into PROD_SITES values (2, 'Другий')"));
        exec(QStringLiteral("insert into PRODUCTIONS values (510, 'Вугілля')"));
        exec(QStringLiteral("insert into SUBSTANCES values (400100301, 'Азоту діоксид')"));
        // Source i goes to site i % 2 + 1. With 7 sources, 1, 3, 5 and 7 land on site 2 and 2, 4
        // and 6 on site 1, all of type 0.
        for (int i = 1; i <= sources; ++i)
            exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_TYPE) values (%1, %2, 0)").arg(i % 2 + 1).arg(i));
    }
    // Closes and reopens the same state, so the datasets reread rows that exec wrote past them.
    // QVERIFY here returns from this helper only, but the failure is still recorded for the test.
    void reopen()
    {
        QVERIFY(dm.CloseState());
        QVERIFY(open(state));
    }
};

} // namespace

// Each slot makes its own Module, so no two tests share a file, connection or recorded message.
class TestDataModuleObj : public QObject {
    Q_OBJECT
private slots:
    void openCopiesTemplateOrPreviousState();
    void failedOpenWritesOneLog();
    void newRowDefaults();
    void emptyListsProposeZero();
    void duplicateSourceTellsAndKeepsTheEdits();
    void cleaningMessageNamesOnlyItsTable();
    void requiredFieldAndFailedPost();
    void savingMoments();
    void listsBelowANewSourceShowTheirRows();
    void renumberedSourceCarriesItsRows();
    void failedMasterSaveStopsTheRowBelow();
    void namesComeFromTheReference();
    void deletionAsksFirst();
    void conversionsAndHiddenEmissionTypes();
    void baseYear();
    void referenceReadableAfterItsWindowClosed();
};

// Opening state 0 copies the template into aer.dat without writing a log and activates every
// editable dataset and the full substance list. Closing disconnects both the object database and
// the substance reference.
void TestDataModuleObj::openCopiesTemplateOrPreviousState()
{
    Module m;
    QVERIFY(!QFileInfo::exists(m.dataFile(QStringLiteral("OBJ.FDB"))));
    QVERIFY(m.open(0));
    QVERIFY(m.dm.StateOpen);
    QVERIFY(QFileInfo::exists(m.dataFile(QStringLiteral("OBJ.FDB"))));
    QVERIFY(!QFileInfo::exists(m.program.file(QStringLiteral("log.txt"))));
    // The failing dataset's name is the message, so a report points at the dataset that stayed
    // closed.
    for (db::Dataset* ds : m.dm.editableDatasets()) QVERIFY2(ds->active(), qPrintable(ds->name()));
    QVERIFY(m.dm.IBQuerySelSubstAll.active());
    QCOMPARE(m.dm.IBQuerySelSubstAll.recordCount(), 894);
    m.exec(QStringLiteral("insert into PROD_SITES values (7, 'Сьомий')"));
    QVERIFY(m.dm.CloseState());
    // OBJ1.FDB is made by hand from the state-0 file here, so state 1 opens with site 7 already in
    // it.
    QFile::copy(m.dataFile(QStringLiteral("OBJ.FDB")), m.dataFile(QStringLiteral("OBJ1.FDB")));
    // Perspective 2 begins as a copy of perspective 1.
    QVERIFY(m.open(1));
    m.exec(QStringLiteral("insert into PROD_SITES values (8, 'Восьмий')"));
    QVERIFY(m.dm.CloseState());
    QVERIFY(m.open(2));
    QVERIFY(QFileInfo::exists(m.dataFile(QStringLiteral("OBJ2.FDB"))));
    // Sites 7 and 8: OBJ2.FDB was copied from OBJ1.FDB as it stood after site 8 was added, not
    // from the template.
    QCOMPARE(m.dm.IBQuerySites.recordCount(), 2);
    QVERIFY(m.dm.CloseState());
    QVERIFY(!m.dm.StateOpen);
    // The object database and the substance reference connection both end closed after CloseState.
    QVERIFY(!m.dm.IBDatabase.connected());
    QVERIFY(!m.substRef.connection().connected());
}

// A failed open writes one cp1251 line to log.txt in the program folder and shows the same text,
// trimmed, in an error box. It leaves the damaged file exactly as it was.
void TestDataModuleObj::failedOpenWritesOneLog()
{
    Module m;
    // 8192 bytes of 'z' where OBJ.FDB should be: the file exists, so no template is copied, and
    // opening it fails.
    m.work.write(QStringLiteral("Об'єкт/aer.dat/OBJ.FDB"), QByteArray(8192, 'z'));
    QVERIFY(!m.open(0));
    QVERIFY(!m.dm.StateOpen);
    QVERIFY(!m.dm.IBDatabase.connected());
    const QString log = codepage::fromCp1251(m.program.read(QStringLiteral("log.txt")));
    QVERIFY2(log.startsWith(QStringLiteral("Відкриття існуючого стану. Шлях: ") + m.dataFile(QStringLiteral("OBJ.FDB")) +
                            QStringLiteral(".ПОМИЛКА. ")), qPrintable(log));
    // Exactly one newline, so the failure produced a single log line.
    QCOMPARE(log.count(u'\n'), 1);
    // The user is told in a box, with the log's text.
    QCOMPARE(m.ui.texts(), QStringList{log.trimmed()});
    QCOMPARE(m.ui.messages[0].caption, QStringLiteral("Помилка"));
    QCOMPARE(m.ui.messages[0].icon, MsgIcon::Error);
    QCOMPARE(m.work.read(QStringLiteral("Об'єкт/aer.dat/OBJ.FDB")), QByteArray(8192, 'z'));
    // A perspective is not made from a damaged state: no copy of the damage appears.
    QVERIFY(!m.open(1));
    QVERIFY(!QFileInfo::exists(m.dataFile(QStringLiteral("OBJ1.FDB"))));
    // One box per failed open: the first for state 0, this one for state 1.
    QCOMPARE(m.ui.messages.size(), 2);
    // A missing template: the log tells the copy that did not happen.
    Module n;
    QFile::remove(n.program.file(QStringLiteral("Data/OBJ.FDB")));
    QVERIFY(!n.open(0));
    QVERIFY(codepage::fromCp1251(n.program.read(QStringLiteral("log.txt")))
                .startsWith(QStringLiteral("Відкриття існуючого стану. Копіювання. Шлях: ")));
    // A missing reference: the object database opened, the reference did not.
    Module r;
    QFile::remove(r.program.file(QStringLiteral("Data/INFO.FDB")));
    QVERIFY(!r.open(0));
    const QString rlog = codepage::fromCp1251(r.program.read(QStringLiteral("log.txt")));
    // The log records the object database as opened and active before the reference failed, yet
    // IBDatabase is disconnected again afterwards.
    QVERIFY2(rlog.contains(QStringLiteral(".Відкрито. БД Активна. ПОМИЛКА. ")), qPrintable(rlog));
    QVERIFY(!r.dm.IBDatabase.connected());
}

// Appending fills keys from the context: the current site, the next source number, the current
// source's keys in its lower lists, and the one seeded production. Each save here succeeds without
// a box.
void TestDataModuleObj::newRowDefaults()
{
    Module m;
    QVERIFY(m.open());
    m.seed(7);
    m.reopen();
    TDataModuleObj& dm = m.dm;
    dm.IBQuerySites.locate(QStringLiteral("SITE_ID"), 2);
    dm.IBQueryEmisSrc.append();
    QCOMPARE(dm.IBQueryEmisSrc[QStringLiteral("SITE_ID")].asInteger(), 2);
    // 8 after the seven seeded sources.
    QCOMPARE(dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].asInteger(), 8);
    dm.IBQueryEmisSrc.cancel();
    // Source 1 of site 2, so the rows appended below inherit SITE_ID 2 and EMISSRC_ID 1.
    dm.IBQueryEmisSrc.locate(QStringLiteral("SITE_ID;EMISSRC_ID"), {2, 1});
    dm.IBQueryEvolSrc.append();
    QCOMPARE(dm.IBQueryEvolSrc[QStringLiteral("EVOLSRC_ID")].asInteger(), 1);
    // 510 is the only production seeded.
    QCOMPARE(dm.IBQueryEvolSrc[QStringLiteral("PROD_ID")].asInteger(), 510);
    QCOMPARE(dm.IBQueryEvolSrc[QStringLiteral("EMISSRC_ID")].asInteger(), 1);
    QVERIFY(dm.SaveDataset(dm.IBQueryEvolSrc));
    dm.IBQueryGou.append();
    // The first unit of the chain takes position 1 and VENT_ID 0.
    QCOMPARE(dm.IBQueryGou[QStringLiteral("CHAIN_POS")].asInteger(), 1);
    QCOMPARE(dm.IBQueryGou[QStringLiteral("VENT_ID")].asInteger(), 0);
    QVERIFY(dm.SaveDataset(dm.IBQueryGou));
    dm.IBQueryGouData.append();
    // The efficiency row takes the chain position of the unit just saved and emission type 0.
    QCOMPARE(dm.IBQueryGouData[QStringLiteral("CHAIN_POS")].asInteger(), 1);
    QCOMPARE(dm.IBQueryGouData[QStringLiteral("EMIS_TYPE")].asInteger(), 0);
    // The code text is parsed into 4001 · 100000 + 301 = 400100301, the seeded substance, as the
    // count at the end confirms.
    dm.IBQueryGouData[QStringLiteral("SUBST_ID")].setText(QStringLiteral("04001 / 301"));
    QVERIFY(dm.SaveDataset(dm.IBQueryGouData));
    dm.IBQueryEvolData.append();
    QCOMPARE(dm.IBQueryEvolData[QStringLiteral("EVOLSRC_ID")].asInteger(), 1);
    // cancel drops the unsaved row, so only the efficiency row is counted below.
    dm.IBQueryEvolData.cancel();
    QVERIFY(m.ui.messages.isEmpty());
    QCOMPARE(m.count(QStringLiteral("select count(*) from GOU_DATA where SUBST_ID = 400100301")), 1);
}

// With no sites the new source proposes SITE_ID 0 and number 1. The save fails on the missing
// site, shows two boxes (the table, then the missing-reference advice) and keeps the row pending
// for the user to mend.
void TestDataModuleObj::emptyListsProposeZero()
{
    Module m;
    QVERIFY(m.open());
    TDataModuleObj& dm = m.dm;
    dm.IBQueryEmisSrc.append();
    QCOMPARE(dm.IBQueryEmisSrc[QStringLiteral("SITE_ID")].asInteger(), 0);
    QCOMPARE(dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].asInteger(), 1);
    QVERIFY(!dm.SaveDataset(dm.IBQueryEmisSrc));
    QCOMPARE(m.ui.texts(), (QStringList{QStringLiteral("Помилка при збереженні даних таблиці джерел викиду"),
                                        QStringLiteral("Одне з полів містить посилання на елемент з іншої таблиці, якого немає в базі. "
                                                       "Виправте код елемента на існуючий або спочатку додайте елемент з цим кодом до відповідної таблиці")}));
    // The second box carries the save caption; the first box's caption is not checked here.
    QCOMPARE(m.ui.messages[1].caption, QStringLiteral("Помилка при збереженні"));
    // The source stays, still unsaved, until the user gives it a site that exists.
    QCOMPARE(dm.IBQueryEmisSrc.recordCount(), 1);
    QVERIFY(dm.IBQueryEmisSrc.updatesPending());
    // The site is added directly, then the pending source is pointed at it and saved.
    m.exec(QStringLiteral("insert into PROD_SITES values (3, 'Третій')"));
    dm.IBQueryEmisSrc.edit();
    dm.IBQueryEmisSrc[QStringLiteral("SITE_ID")].setValue(3);
    QVERIFY(dm.SaveDataset(dm.IBQueryEmisSrc));
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_SRC where SITE_ID = 3")), 1);
}

// A duplicate key in an appended source makes the whole cached save fail, including an earlier
// posted name change. Both edits stay pending and save together once the number is mended.
void TestDataModuleObj::duplicateSourceTellsAndKeepsTheEdits()
{
    Module m;
    QVERIFY(m.open());
    m.seed(7);
    // An eighth source, 8 on site 2, which the appended row below collides with.
    m.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (2, 8)"));
    m.reopen();
    TDataModuleObj& dm = m.dm;
    dm.IBQueryEmisSrc.first();
    dm.IBQueryEmisSrc.edit();
    dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_NAME")].setValue(QStringLiteral("змінена назва"));
    // post keeps the change in the dataset's cache only; it reaches the database with SaveDataset.
    dm.IBQueryEmisSrc.post();
    dm.IBQuerySites.locate(QStringLiteral("SITE_ID"), 2);
    dm.IBQueryEmisSrc.append(); // proposes 9 now: 8 sources exist
    dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].setValue(8);
    QVERIFY(!dm.SaveDataset(dm.IBQueryEmisSrc));
    QCOMPARE(m.ui.texts(), (QStringList{QStringLiteral("Помилка при збереженні даних таблиці джерел викиду"),
                                        QStringLiteral("Дублікат по ключовим полям")}));
    QCOMPARE(m.ui.messages[0].caption, QStringLiteral("Помилка"));
    QCOMPARE(m.ui.messages[0].icon, MsgIcon::Error);
    QCOMPARE(m.ui.messages[1].caption, QStringLiteral("Помилка при збереженні"));
    // Nothing of the failed save reached the database, and nothing typed is lost: the new
    // row and the changed name are still there, unsaved, and save once the number is mended.
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_SRC where EMISSRC_NAME is not null")), 0);
    // Seven seeded, one inserted and one appended.
    QCOMPARE(dm.IBQueryEmisSrc.recordCount(), 9);
    QVERIFY(dm.IBQueryEmisSrc.updatesPending());
    dm.IBQueryEmisSrc.edit();
    dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].setValue(9);
    QVERIFY(dm.SaveDataset(dm.IBQueryEmisSrc));
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_SRC where EMISSRC_NAME = 'змінена назва'")), 1);
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_SRC where SITE_ID = 2 and EMISSRC_ID = 9")), 1);
}

// A failed efficiency-row save names only the efficiency table, not the unit table above it, and
// shows exactly two boxes.
void TestDataModuleObj::cleaningMessageNamesOnlyItsTable()
{
    Module m;
    QVERIFY(m.open());
    m.seed(1);
    // Unit at chain position 1 of source 1 on site 2, the only source after seed(1).
    m.exec(QStringLiteral("insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS) values (2, 1, 0, 1)"));
    m.reopen();
    TDataModuleObj& dm = m.dm;
    dm.IBQueryGouData.append();
    dm.IBQueryGouData[QStringLiteral("SUBST_ID")].setText(QStringLiteral("- / 9999")); // not among the substances
    // The text is accepted by the field; the save fails on the reference to a substance that does
    // not exist.
    QVERIFY(!dm.SaveDataset(dm.IBQueryGouData));
    QCOMPARE(m.ui.texts().first(), QStringLiteral("Помилка при збереженні даних таблиці ефективності очищення"));
    QVERIFY(!m.ui.texts().contains(QStringLiteral("Помилка при збереженні даних таблиці ГОУ")));
    QCOMPARE(m.ui.texts().size(), 2);
}

// An empty key field is caught before the database: one box with its own caption, no table line,
// the row stays in Insert and nothing is written.
void TestDataModuleObj::requiredFieldAndFailedPost()
{
    Module m;
    QVERIFY(m.open());
    m.seed(1);
    m.reopen();
    TDataModuleObj& dm = m.dm;
    dm.IBQueryEmisData.append();
    QVERIFY(!dm.SaveDataset(dm.IBQueryEmisData)); // SUBST_ID is empty
    QCOMPARE(m.ui.texts(), QStringList{QStringLiteral("Ключове поле не заповнене")});
    QCOMPARE(m.ui.messages[0].caption, QStringLiteral("Помилка збереження даних"));
    QCOMPARE(dm.IBQueryEmisData.state(), db::DatasetState::Insert); // the row stays in edit mode
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_DATA")), 0);
}

// Checks when cached rows reach the database. A lower-list append saves the new master first,
// lower rows wait until the cursor leaves their master, and CloseState saves every pending edit,
// reporting failures without stopping the close.
void TestDataModuleObj::savingMoments()
{
    Module m;
    QVERIFY(m.open());
    m.seed(2);
    m.reopen();
    TDataModuleObj& dm = m.dm;
    // An emission entered for a new source saves the source first.
    dm.IBQuerySites.locate(QStringLiteral("SITE_ID"), 1);
    dm.IBQueryEmisSrc.append();
    dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_NAME")].setValue(QStringLiteral("Нова труба"));
    // Appending an emission saves the new source first; it becomes number 3, since seed(2) made
    // sources 1 and 2.
    dm.IBQueryEmisData.append();
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_SRC where EMISSRC_ID = 3 and SITE_ID = 1")), 1);
    QCOMPARE(dm.IBQueryEmisData[QStringLiteral("EMISSRC_ID")].asInteger(), 3);
    // Written without leading zeros or spaces, this still parses to 400100301; the duplicate below
    // shows the two forms give the same code.
    dm.IBQueryEmisData[QStringLiteral("SUBST_ID")].setText(QStringLiteral("4001/301"));
    // A comma decimal separator, stored as 0.25 as the count below shows.
    dm.IBQueryEmisData[QStringLiteral("GS")].setText(QStringLiteral("0,25"));
    dm.IBQueryEmisData.post();
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_DATA")), 0); // not yet: the list is not left
    // Emissions of an evolving source: the evolving source is saved before them.
    dm.IBQueryEvolSrc.append();
    // Posted with its defaults: source 3, site 1 and the only production.
    dm.IBQueryEvolSrc.post();
    dm.IBQueryEvolData.append();
    QCOMPARE(m.count(QStringLiteral("select count(*) from EVOLVING_SRC where EMISSRC_ID = 3")), 1);
    dm.IBQueryEvolData[QStringLiteral("SUBST_ID")].setText(QStringLiteral("04001 / 301"));
    // A point is accepted as the separator as well.
    dm.IBQueryEvolData[QStringLiteral("TY")].setText(QStringLiteral("1.5"));
    dm.IBQueryEvolData.post();
    QCOMPARE(m.count(QStringLiteral("select count(*) from EVOLVING_DATA")), 0);
    dm.IBQueryEmisSrc.first(); // another source: every list of this one is saved
    QCOMPARE(m.count(QStringLiteral("select count(*) from EVOLVING_DATA where TY = 1.5")), 1);
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_DATA where GS = 0.25")), 1);
    QVERIFY(m.ui.messages.isEmpty());
    // Closing the state keeps what was typed in the upper lists and left unsaved.
    dm.IBQuerySites.edit();
    dm.IBQuerySites[QStringLiteral("SITE_NAME")].setValue(QStringLiteral("Змінений"));
    dm.IBQueryEmisSrc.edit();
    dm.IBQueryEmisSrc[QStringLiteral("HEIGHT")].setText(QStringLiteral("12,5"));
    dm.IBQuerySubst.append();
    dm.IBQuerySubst[QStringLiteral("SUBST_ID")].setText(QStringLiteral("4001/301")); // already there
    // CloseState saves all three; the duplicate is reported in two boxes, yet CloseState still
    // returns true and the other two edits are stored.
    m.reopen();
    QCOMPARE(m.count(QStringLiteral("select count(*) from PROD_SITES where SITE_NAME = 'Змінений'")), 1);
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_SRC where HEIGHT = 12.5")), 1);
    const QStringList told{QStringLiteral("Помилка при збереженні даних таблиці речовин"), QStringLiteral("Дублікат по ключовим полям")};
    QCOMPARE(m.ui.texts(), told); // a failed save is told, not dropped in silence
    // Only the seeded substance: the duplicate never reached the table.
    QCOMPARE(m.count(QStringLiteral("select count(*) from SUBSTANCES")), 1);
}

// Rows entered under a source that was new when they were appended stay under their own upper row.
// Stepping between upper rows shows one lower row each, and every lower row reaches the database
// without an explicit save.
void TestDataModuleObj::listsBelowANewSourceShowTheirRows()
{
    Module m;
    QVERIFY(m.open());
    m.seed(0);
    m.reopen();
    TDataModuleObj& dm = m.dm;
    dm.IBQuerySites.locate(QStringLiteral("SITE_ID"), 1);
    dm.IBQueryEmisSrc.append();
    // Two evolving sources with an emission each, and two units with an efficiency each, all
    // entered under the source that was new a moment ago.
    const struct {
        db::Dataset& upper;
        db::Dataset& lower;
        const char* value;
    } levels[] = {{dm.IBQueryEvolSrc, dm.IBQueryEvolData, "GS"}, {dm.IBQueryGou, dm.IBQueryGouData, "EFFECT"}};
    for (const auto& l : levels) {
        for (int n = 1; n <= 2; ++n) {
            l.upper.append();
            l.lower.append();
            l.lower[QStringLiteral("SUBST_ID")].setText(QStringLiteral("4001/301"));
            // Lower row n gets value n, so reading value n back under upper row n proves each row
            // kept its parent.
            l.lower[QLatin1String(l.value)].setValue(double(n));
            l.lower.post();
        }
        for (int n = 1; n <= 2; ++n) {
            // setRecNo counts from 1 here, matching n.
            l.upper.setRecNo(n);
            QCOMPARE(l.lower.recordCount(), 1);
            QCOMPARE(l.lower[QLatin1String(l.value)].asFloat(), double(n));
        }
    }
    QCOMPARE(m.count(QStringLiteral("select count(*) from EVOLVING_DATA")), 2);
    QCOMPARE(m.count(QStringLiteral("select count(*) from GOU_DATA")), 2);
    QVERIFY(m.ui.messages.isEmpty());
}

// A source's number changes in three ways: posted then saved, typed and left unposted, and with a
// pending lower row. Each time the rows below follow it to the new key, with no duplicate and no
// lost edit.
void TestDataModuleObj::renumberedSourceCarriesItsRows()
{
    Module m;
    QVERIFY(m.open());
    m.seed(1);
    // An emission and an evolving source hang from source 1 of site 2, the only source after
    // seed(1).
    m.exec(QStringLiteral("insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, EMIS_TYPE, GS) values (2, 1, 400100301, 0, 1)"));
    m.exec(QStringLiteral("insert into EVOLVING_SRC (SITE_ID, EMISSRC_ID, EVOLSRC_ID, PROD_ID) values (2, 1, 1, 510)"));
    m.reopen();
    TDataModuleObj& dm = m.dm;
    // A new number typed and posted: the lists still show the rows stored under the old one,
    // and after the save the rows the database moved along.
    dm.IBQueryEmisSrc.edit();
    dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].setValue(7);
    dm.IBQueryEmisSrc.post();
    // Posted but not saved, the lists still read the emission under the old number 1.
    QCOMPARE(dm.IBQueryEmisData.recordCount(), 1);
    QVERIFY(dm.SaveDataset(dm.IBQueryEmisSrc));
    QCOMPARE(dm.IBQueryEmisData.recordCount(), 1);
    // After the save the emission list shows the row under 7.
    QCOMPARE(dm.IBQueryEmisData[QStringLiteral("EMISSRC_ID")].asInteger(), 7);
    QCOMPARE(dm.IBQueryEvolSrc.recordCount(), 1);
    // A number typed and not posted: editing an emission saves the source first, and the edit
    // goes to that emission under the new number, not into a blank new row.
    dm.IBQueryEmisSrc.edit();
    dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].setValue(8);
    // Editing the emission saves the source with number 8 first.
    dm.IBQueryEmisData.edit();
    // Still Edit, not Insert: the change goes into the existing emission.
    QCOMPARE(dm.IBQueryEmisData.state(), db::DatasetState::Edit);
    dm.IBQueryEmisData[QStringLiteral("GS")].setValue(5.0);
    QVERIFY(dm.SaveDataset(dm.IBQueryEmisData));
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_DATA")), 1);
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_DATA where EMISSRC_ID = 8 and GS = 5")), 1);
    // Rows of the lists below that were not saved yet are stored before the number changes.
    dm.IBQueryEmisData.edit();
    dm.IBQueryEmisData[QStringLiteral("GS")].setValue(6.0);
    // GS 6 posted but not saved while the source still has number 8.
    dm.IBQueryEmisData.post();
    dm.IBQueryEmisSrc.edit();
    dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].setValue(9);
    QVERIFY(dm.SaveDataset(dm.IBQueryEmisSrc));
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_DATA where EMISSRC_ID = 9 and GS = 6")), 1);
    QVERIFY(!dm.IBQueryEmisData.updatesPending());
    QVERIFY(m.ui.messages.isEmpty());
}

// When a lower list's append needs a master whose save fails, the append throws db::Abort and
// leaves the lower list browsing with no new row. The failed master keeps what was typed.
void TestDataModuleObj::failedMasterSaveStopsTheRowBelow()
{
    Module m;
    QVERIFY(m.open());
    m.seed(2);
    m.reopen();
    TDataModuleObj& dm = m.dm;
    dm.IBQueryEmisSrc.append();
    dm.IBQueryEmisSrc[QStringLiteral("SITE_ID")].setValue(99); // no such site
    // Appending an emission tries to save the new source first; site 99 fails it, and the append
    // aborts.
    QVERIFY_THROWS_EXCEPTION(db::Abort, dm.IBQueryEmisData.append());
    QCOMPARE(dm.IBQueryEmisData.state(), db::DatasetState::Browse);
    QCOMPARE(dm.IBQueryEmisData.recordCount(), 0);
    // The evolving sources list aborts the same way.
    QVERIFY_THROWS_EXCEPTION(db::Abort, dm.IBQueryEvolSrc.append());
    QCOMPARE(dm.IBQueryEvolSrc.recordCount(), 0);
    // The first box names the source table, so the user sees which save stopped the append.
    QCOMPARE(m.ui.texts().first(), QStringLiteral("Помилка при збереженні даних таблиці джерел викиду"));
    // The source the user typed is still there to be mended.
    QCOMPARE(dm.IBQueryEmisSrc[QStringLiteral("SITE_ID")].asInteger(), 99);
    QVERIFY(dm.IBQueryEmisSrc.updatesPending());
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_DATA")), 0);
    QCOMPARE(m.count(QStringLiteral("select count(*) from EVOLVING_SRC")), 0);
}

// A substance whose own name is null takes the reference's name and codes when located, which
// makes the row pending. A name of its own stays, and the production with an empty name shows the
// reference's name.
void TestDataModuleObj::namesComeFromTheReference()
{
    Module m;
    QVERIFY(m.open());
    m.exec(QStringLiteral("insert into SUBSTANCES values (400100301, null)"));
    m.exec(QStringLiteral("insert into SUBSTANCES values (2908, 'Своя назва')"));
    m.exec(QStringLiteral("insert into PRODUCTIONS values (510, '')"));
    m.reopen();
    TDataModuleObj& dm = m.dm;
    // The code is passed as qlonglong, the type the tests use for SUBST_ID throughout.
    QVERIFY(dm.IBQuerySubst.locate(QStringLiteral("SUBST_ID"), qlonglong(400100301)));
    QCOMPARE(dm.IBQuerySubst[QStringLiteral("SUBST_NAME")].asString(), QStringLiteral("Азоту діоксид"));
    // First part of 400100301 is 4001, shown zero-padded to five digits.
    QCOMPARE(dm.IBQuerySubst[QStringLiteral("SUBST_2TP_ID")].displayText(), QStringLiteral("04001"));
    // Second part: 400100301 − 4001 · 100000 = 301.
    QCOMPARE(dm.IBQuerySubst[QStringLiteral("SUBST_GDK_ID")].asInteger(), 301);
    QCOMPARE(dm.IBQuerySubst[QStringLiteral("SUBST_GDK_NAME")].asString(), QStringLiteral("Азоту діоксид"));
    // Filling in the name left the row changed, so the save below writes the reference's name into
    // the object database.
    QVERIFY(dm.IBQuerySubst.updatesPending());
    QVERIFY(dm.IBQuerySubst.locate(QStringLiteral("SUBST_ID"), qlonglong(2908)));
    QCOMPARE(dm.IBQuerySubst[QStringLiteral("SUBST_NAME")].asString(), QStringLiteral("Своя назва"));
    // The current production is 510, whose empty name is replaced from the reference in the same
    // way.
    QCOMPARE(dm.IBQueryPro[QStringLiteral("PROD_NAME")].asString(), QStringLiteral("Добування кам'яного вугілля"));
    QVERIFY(dm.SaveDataset(dm.IBQuerySubst));
    QCOMPARE(m.count(QStringLiteral("select count(*) from SUBSTANCES where SUBST_NAME = 'Азоту діоксид'")), 1);
}

// Removing a substance first asks Yes/No under a warning caption. The scripted No aborts with
// db::Abort and keeps the row; the second remove goes ahead, and the save removes the substance's
// emissions too.
void TestDataModuleObj::deletionAsksFirst()
{
    Module m;
    QVERIFY(m.open());
    m.seed(2);
    m.exec(QStringLiteral("insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID) values (2, 1, 400100301)"));
    m.reopen();
    TDataModuleObj& dm = m.dm;
    // The reply to the first question only.
    m.ui.answers = {Answer::No};
    QVERIFY_THROWS_EXCEPTION(db::Abort, dm.IBQuerySubst.remove());
    // The one substance of seed(2).
    QCOMPARE(dm.IBQuerySubst.recordCount(), 1);
    QCOMPARE(m.ui.messages[0].caption, QStringLiteral("Увага!"));
    QCOMPARE(m.ui.messages[0].buttons, MsgButtons(BtnYes | BtnNo));
    dm.IBQuerySubst.remove(); // Yes
    QVERIFY(dm.SaveDataset(dm.IBQuerySubst));
    QCOMPARE(m.count(QStringLiteral("select count(*) from EMISSION_DATA")), 0); // cascaded
}

// Emissions of type 1 are not shown in the emission list. The source type converts between letters
// and numbers, and the substance code is padded on display and checked when typed.
void TestDataModuleObj::conversionsAndHiddenEmissionTypes()
{
    Module m;
    QVERIFY(m.open());
    m.seed(1);
    m.exec(QStringLiteral("insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, EMIS_TYPE) values (2, 1, 400100301, 1)"));
    m.reopen();
    TDataModuleObj& dm = m.dm;
    QCOMPARE(dm.IBQueryEmisData.recordCount(), 0); // EMIS_TYPE 1 is not shown
    db::Field& type = dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_TYPE")];
    // The seeded type 0 is displayed as '*'.
    QCOMPARE(type.displayText(), QStringLiteral("*"));
    dm.IBQueryEmisSrc.edit();
    // Each letter sets its number; 'Т' also gives 0, the type displayed as '*' above.
    for (const auto& [text, value] : {std::pair{"Л", 2}, {"ю", 1}, {"П", 3}, {"Т", 0}}) {
        type.setText(QString::fromUtf8(text));
        QCOMPARE(type.asInteger(), value);
    }
    dm.IBQueryEmisSrc.cancel();
    dm.IBQueryEmisData.append();
    db::Field& code = dm.IBQueryEmisData[QStringLiteral("SUBST_ID")];
    // The first part is padded to five digits on display.
    code.setText(QStringLiteral("412 / 301"));
    QCOMPARE(code.displayText(), QStringLiteral("00412 / 301"));
    code.setText(QString()); // leaves it as it was
    // An empty text left the earlier value: 412 · 100000 + 301 = 41200301.
    QCOMPARE(code.asLargeInt(), 41200301LL);
    // This text is refused with DatasetError rather than stored.
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, code.setText(QStringLiteral("99999 / 1")));
    dm.IBQueryEmisData.cancel();
}

// The base year defaults to the current year and is written to the project's settings file under
// OBJ/BaseYear. Zero is ignored, and a write that fails keeps the old year and shows one error
// box.
void TestDataModuleObj::baseYear()
{
    Module m;
    // No state is opened: the base year lives in the settings file, not in the state database.
    TDataModuleObj& dm = m.dm;
    QCOMPARE(dm.GetBaseYear(), QDate::currentDate().year());
    QCOMPARE(IniFile(objIniPath(m.project())).readInteger(QStringLiteral("OBJ"), QStringLiteral("BaseYear")),
             QDate::currentDate().year());
    dm.SetBaseYear(2009);
    QCOMPARE(dm.GetBaseYear(), 2009);
    // Zero is not taken; the year stays as set before.
    dm.SetBaseYear(0);
    QCOMPARE(dm.GetBaseYear(), 2009);
    QCOMPARE(dm.BaseYear, 2009);
    QVERIFY(m.ui.messages.isEmpty());
    // A settings file that cannot be written (here a folder stands in its place, which no
    // user can overwrite): the year is not taken, and the user is told.
    QVERIFY(QFile::remove(objIniPath(m.project())));
    QVERIFY(QDir().mkpath(objIniPath(m.project())));
    dm.SetBaseYear(2015);
    // BaseYear keeps the old value because the write failed.
    QCOMPARE(dm.BaseYear, 2009);
    QCOMPARE(m.ui.messages.size(), 1);
    // The box names the refused year at its start.
    QVERIFY2(m.ui.texts().first().startsWith(QStringLiteral("Базовий рік 2015 не збережено")), qPrintable(m.ui.texts().first()));
    QCOMPARE(m.ui.messages[0].caption, QStringLiteral("Помилка"));
}

// The reference window and the module share a connection, and hiding the window closes it.
// substanceReference() reopens the closed substance list and reconnects the shared connection.
void TestDataModuleObj::referenceReadableAfterItsWindowClosed()
{
    Module m;
    QVERIFY(m.open());
    m.substRef.show(m.program.file(QStringLiteral("Data/INFO.FDB")));
    m.substRef.hide(); // the window closes the shared connection
    m.dm.IBQuerySelSubstAll.close();
    QCOMPARE(m.dm.substanceReference().recordCount(), 894);
    QVERIFY(m.substRef.connection().connected());
}

AERIS_TEST(TestDataModuleObj)
#include "tst_dobj.moc"
