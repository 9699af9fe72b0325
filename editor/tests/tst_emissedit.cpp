/*
 * Tests the emission editor's logic against real database files copied from templates. Each test
 * builds an Editor fixture: a temporary program folder with OBJ.FDB and INFO.FDB, a project whose
 * aer.dat folder holds the existing state's OBJ.FDB plus numbered perspective files, and a
 * recording seam that logs every message and replays queued answers. The data module opens
 * whichever state the project has selected. Tests write rows with exec, then call ReopenObjectData
 * so the datasets reload before an editor action reads them. Three test classes cover states and
 * perspectives, the measures list that compares consecutive states, and pasting a clipboard table.
 */
#include "d_obj.h"
#include "u_baseyear.h"
#include "u_codepage.h"
#include "u_pastetab.h"
#include "u_emissedit.h"
#include "u_measures.h"
#include "u_objecttables.h"
#include "u_objschema.h"
#include "u_paths.h"
#include "u_project.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTest>
#include <cmath>

using namespace aeris;

namespace {

// A program folder, an open project and the editor's logic over them.
struct Editor {
    // Members are built in declaration order, so the temporary folders exist before paths is made
    // from them, and project and dm exist before the editor that takes both.
    test::TempDir program;
    test::TempDir work;
    AppPaths paths{program.path()};
    test::RecordingSeams ui;
    ProjectSession project{paths};
    ref::InfoSubstData substRef;
    ref::InfoProdData prodRef;
    obj::TDataModuleObj dm{paths, substRef, prodRef};
    editor::EmissionEditor ed{project, dm};

    // perspectives says how many numbered state files to create; missing lists numbers to leave
    // out. For example, Editor(3, {2}) creates only the files for perspectives 1 and 3.
    explicit Editor(int perspectives = 0, QList<int> missing = {})
    {
        // The program's Data folder gets both template databases before any project call uses the
        // paths.
        QDir().mkpath(program.file(QStringLiteral("Data")));
        program.copyTemplate(QStringLiteral("OBJ.FDB"), QStringLiteral("Data/OBJ.FDB"));
        program.copyTemplate(QStringLiteral("INFO.FDB"), QStringLiteral("Data/INFO.FDB"));
        project.createProject(folder(), QStringLiteral("Об'єкт"));
        // Base year 2009 labels the existing state 2009 and perspective n as 2009 + n.
        obj::setBaseYear(folder(), 2009);
        // A fresh template becomes the project's existing-state OBJ.FDB, and each perspective
        // below is copied from it.
        work.copyTemplate(QStringLiteral("OBJ.FDB"), QStringLiteral("p/aer.dat/OBJ.FDB"));
        for (int n = 1; n <= perspectives; ++n)
            if (!missing.contains(n)) QFile::copy(data(QStringLiteral("OBJ.FDB")), data(obj::stateFileName(n)));
        // The project is opened only after the state files exist.
        project.openProject(folder());
        // The module asks the project for the selected state through this lambda each time, so
        // changing the project's selection changes which file the module opens next.
        dm.selectedState = [this] { return project.selectedState(); };
    }
    QString folder() const { return work.file(QStringLiteral("p")); }
    QString data(const QString& name) const { return folder() + QStringLiteral("/aer.dat/") + name; }
    // Runs the statement on the module's own transaction and commits while keeping the transaction
    // open. Other connections then see the row, but open datasets still need ReopenObjectData.
    void exec(const QString& sql)
    {
        db::Statement(dm.IBTransaction, sql).execute();
        dm.IBTransaction.commitRetaining();
    }
};

} // namespace

class TestEmissionEditor : public QObject {
    Q_OBJECT
private slots:
    void statesStopAtTheFirstGap();
    void addingPerspectivesUpToFour();
    void deletingTheLastPerspective();
    void existingStateCannotBeDeleted();
    void lockedPerspectiveFallsBackToTheExistingState();
    void baseYearRelabelsStates();
    void geometryArithmetic();
    void zeroSpeedStoresNothing();
    void evolvingSourceCompletion();
    void saveAllKeepsTheCurrentSource();
    void emissionsCopiedToEvolvingSources();
    void dbfSetImportAsksAndShowsTheExistingState();
};

void TestEmissionEditor::statesStopAtTheFirstGap()
{
    // Perspectives 1 and 3 exist but 2 does not, so the list ends at perspective 1 (2010) and OBJ3
    // is never listed.
    Editor e(3, {2});
    QCOMPARE(e.project.states(), (QStringList{QStringLiteral("Існуюч. стан: 2009"), QStringLiteral("Перспектива: 2010")}));
}

void TestEmissionEditor::addingPerspectivesUpToFour()
{
    Editor e;
    // Opens the selected state, here the existing one, so StateOpen is set and the datasets exist
    // before anything is written.
    e.ed.ReopenObjectData();
    QVERIFY(e.dm.StateOpen);
    // The site in the existing state lets each new perspective be checked for carrying it over.
    e.exec(QStringLiteral("insert into PROD_SITES values (1, 'Майданчик')"));
    for (int n = 1; n <= 4; ++n) {
        // Each addition creates the next numbered file and selects it. The fourth becomes state 4,
        // labelled 2009 + 4 = 2013.
        e.ed.addPerspective();
        QCOMPARE(e.project.selectedState(), n);
        QVERIFY(QFileInfo::exists(e.data(obj::stateFileName(n))));
        QCOMPARE(e.dm.IBQuerySites.recordCount(), 1); // a copy of the state before it
    }
    QCOMPARE(e.project.states().last(), QStringLiteral("Перспектива: 2013"));
    // Four perspectives is the limit, so the list stays at five entries (the existing state plus
    // four) and no fifth file appears.
    e.ed.addPerspective(); // a fifth: nothing
    QCOMPARE(e.project.states().size(), 5);
    QVERIFY(!QFileInfo::exists(e.data(QStringLiteral("OBJ5.FDB"))));
}

void TestEmissionEditor::deletingTheLastPerspective()
{
    Editor e(3);
    e.project.setSelectedState(1);
    e.ed.ReopenObjectData();
    // With state 1 selected, deletion still removes the highest perspective, 3 (2009 + 3 = 2012),
    // not the one on screen. The empty answer queue lets the seam's default reply go ahead.
    e.ed.deletePerspective();
    QCOMPARE(e.ui.messages.last().text, QStringLiteral("Видалити всі дані на перспективу стосовно 2012 року?"));
    QCOMPARE(e.ui.messages.last().caption, QStringLiteral("Видалити перспективу?"));
    QVERIFY(!QFileInfo::exists(e.data(QStringLiteral("OBJ3.FDB"))));
    QCOMPARE(e.project.states().size(), 3);
    QCOMPARE(e.project.selectedState(), 1);
    QVERIFY(e.dm.StateOpen);
    // The state is selected through both the project and the combo handler, so the module reopens
    // perspective 2 before it is deleted.
    e.project.setSelectedState(2);
    e.ed.ComboBoxPersChange(2);
    e.ed.deletePerspective();
    // Deleting the perspective on screen moves the selection back to the one before it.
    QCOMPARE(e.project.selectedState(), 1);
    QVERIFY(!QFileInfo::exists(e.data(QStringLiteral("OBJ2.FDB"))));
    // A No to the confirmation leaves OBJ1.FDB in place.
    e.ui.answers = {Answer::No};
    e.ed.deletePerspective();
    QVERIFY(QFileInfo::exists(e.data(QStringLiteral("OBJ1.FDB"))));
}

void TestEmissionEditor::lockedPerspectiveFallsBackToTheExistingState()
{
    // A second, outside connection is needed to hold the file, so the test is skipped without
    // isql-fb.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) QSKIP("isql-fb is not installed");
    Editor e(2);
    e.project.setSelectedState(2);
    e.ed.ReopenObjectData();
    // Closes the editor's own connection so only the outside process holds OBJ2.FDB.
    e.ed.CloseObjectData();
    // Another program holds the last perspective.
    QProcess holder;
    holder.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("sysdba"), QStringLiteral("-password"),
                        QStringLiteral("quillwort"), e.data(QStringLiteral("OBJ2.FDB"))});
    QVERIFY(holder.waitForStarted());
    holder.write("select count(*) from PROD_SITES;\n");
    // Waits up to 20 s for the first output or for the process to end, so the file is held before
    // the editor tries to open it.
    QTRY_VERIFY_WITH_TIMEOUT(holder.bytesAvailable() > 0 || holder.state() != QProcess::Running, 20000);
    e.ed.ReopenObjectData(); // fails: the file is held; the module stays closed
    // The held file cannot be removed, so the selection falls back to the existing state (0),
    // which the module reopens.
    e.ed.deletePerspective();
    QVERIFY(QFileInfo::exists(e.data(QStringLiteral("OBJ2.FDB"))));
    QCOMPARE(e.project.selectedState(), 0);
    QVERIFY(e.dm.StateOpen);
    // Closing isql's input ends it and releases the file.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(20000));
}

void TestEmissionEditor::existingStateCannotBeDeleted()
{
    Editor e;
    e.ed.ReopenObjectData();
    e.ed.deletePerspective();
    // State 0 is never deleted: only a warning is shown and no answer is asked for.
    QCOMPARE(e.ui.texts(), QStringList{QStringLiteral("Не допускається видаляти зі списку існуючий стан!")});
    QCOMPARE(e.ui.messages[0].caption, QStringLiteral("Увага!"));
    // Measures compare a perspective with the state before it, so with none the list is empty and
    // a message explains why.
    QVERIFY(e.ed.showMeasures().isEmpty());
    QCOMPARE(e.ui.texts().last(), QStringLiteral("Заходи можна переглядати лише за умови наявності перспективи"));
}

void TestEmissionEditor::baseYearRelabelsStates()
{
    Editor e(2);
    e.ed.ReopenObjectData();
    // Every label follows the base year: 2020 for the existing state, then 2021 and 2022.
    e.ed.setBaseYear(2020);
    QCOMPARE(e.project.states(), (QStringList{QStringLiteral("Існуюч. стан: 2020"), QStringLiteral("Перспектива: 2021"),
                                              QStringLiteral("Перспектива: 2022")}));
    // A base year of 0 is not applied, and the labels keep 2020.
    e.ed.setBaseYear(0);
    QCOMPARE(e.project.states().first(), QStringLiteral("Існуюч. стан: 2020"));
}

void TestEmissionEditor::geometryArithmetic()
{
    Editor e;
    e.ed.ReopenObjectData();
    e.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    // Source 1 has a diameter of 0.5 and a volume of 1.963495. The area is π·0.5²/4 ≈ 0.19635 m²,
    // so the speed is 1.963495 / 0.19635 ≈ 10.
    e.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, DIAMETER, VOLUME) values (1, 1, 0.5, 1.963495)"));
    // Source 2 has a volume of 2 and a speed of 8, so the area is 2 / 8 = 0.25 and the diameter is
    // 2·√(0.25/π) ≈ 0.5642.
    e.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, VOLUME, SPEED, TEMP) values (1, 2, 2, 8, 120)"));
    e.ed.ReopenObjectData();
    db::Dataset& src = e.dm.IBQueryEmisSrc;
    // On the first record the missing value is the speed, computed from the volume and the
    // diameter.
    e.ed.CompleteSourceGeometry();
    QVERIFY(std::fabs(src[QStringLiteral("SPEED")].asFloat() - 10.0) < 1e-5);
    // The appended evolving source saved the source first (a master reaches the database before
    // rows below it).
    QCOMPARE(db::Statement(e.dm.IBTransaction, QStringLiteral("select count(*) from EMISSION_SRC where SPEED > 9.9999 and SPEED < 10.0001")).scalar().toInt(), 1);
    // On the second record the missing value is the diameter.
    src.setRecNo(2);
    e.ed.CompleteSourceGeometry();
    QVERIFY(std::fabs(src[QStringLiteral("DIAMETER")].asFloat() - 2 * std::sqrt(0.25 / M_PI)) < 1e-9);
    QVERIFY(std::fabs(src[QStringLiteral("DIAMETER")].asFloat() - 0.5642) < 1e-4);
    // Both got an evolving source with the source's volume and temperature.
    QCOMPARE(e.dm.IBQueryEvolSrc.recordCount(), 1);
    QCOMPARE(e.dm.IBQueryEvolSrc[QStringLiteral("VOLUME")].asFloat(), 2.0);
    QCOMPARE(e.dm.IBQueryEvolSrc[QStringLiteral("TEMP")].asFloat(), 120.0);
    QCOMPARE(e.dm.IBQueryEvolSrc[QStringLiteral("LOAD")].asFloat(), 1.0);
    QCOMPARE(e.dm.IBQueryEvolSrc[QStringLiteral("EVOLSRC_NUM")].asInteger(), 1);
    QCOMPARE(e.dm.IBQueryEvolSrc[QStringLiteral("VENT_ID")].asInteger(), 0);
}

void TestEmissionEditor::zeroSpeedStoresNothing()
{
    Editor e;
    e.ed.ReopenObjectData();
    e.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    // A speed of 0 would make the diameter a division by zero.
    e.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, VOLUME, SPEED) values (1, 1, 2, 0)"));
    // A diameter of 0 would make the speed a division by zero.
    e.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, DIAMETER, VOLUME) values (1, 2, 0, 3)"));
    e.ed.ReopenObjectData();
    db::Dataset& src = e.dm.IBQueryEmisSrc;
    // The action aborts with db::Abort. The record stays in Edit with the diameter still null, and
    // no evolving source is appended.
    QVERIFY_THROWS_EXCEPTION(db::Abort, e.ed.CompleteSourceGeometry());
    QCOMPARE(src.state(), db::DatasetState::Edit);
    QVERIFY(src[QStringLiteral("DIAMETER")].isNull());
    QCOMPARE(e.dm.IBQueryEvolSrc.recordCount(), 0); // the rest of the action is skipped
    // Cancelling drops the open edit before the cursor moves on.
    src.cancel();
    src.setRecNo(2);
    QVERIFY_THROWS_EXCEPTION(db::Abort, e.ed.CompleteSourceGeometry());
    QVERIFY(src[QStringLiteral("SPEED")].isNull());
    // Both aborts are silent and show no message.
    QVERIFY(e.ui.messages.isEmpty());
}

void TestEmissionEditor::evolvingSourceCompletion()
{
    Editor e;
    e.ed.ReopenObjectData();
    e.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    e.exec(QStringLiteral("insert into PRODUCTIONS values (5, 'В')"));
    // The source has a volume of 4 and a temperature of 30, and no evolving source yet.
    e.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, VOLUME, TEMP) values (1, 1, 4, 30)"));
    e.ed.ReopenObjectData();
    // With no evolving source present, one is appended with load 1 and the source's volume and
    // temperature.
    e.ed.CompleteEvolvingSource();
    db::Dataset& evol = e.dm.IBQueryEvolSrc;
    QCOMPARE(evol.recordCount(), 1);
    QCOMPARE(evol[QStringLiteral("LOAD")].asFloat(), 1.0);
    evol[QStringLiteral("LOAD")].setValue(0.7);
    evol.post();
    // The source's volume changes in the database after the evolving row was edited. SaveDataset
    // then writes load 0.7.
    e.exec(QStringLiteral("update EMISSION_SRC set VOLUME = 5"));
    e.dm.SaveDataset(evol);
    e.ed.ReopenObjectData();
    // For example, LOAD stays 0.7 because it was not null, while VOLUME is refreshed to 5 from the
    // source and TEMP to 30.
    e.ed.CompleteEvolvingSource(); // an existing one: null values filled, volume and temperature always
    QCOMPARE(evol.recordCount(), 1);
    QCOMPARE(evol[QStringLiteral("LOAD")].asFloat(), 0.7);
    QCOMPARE(evol[QStringLiteral("VOLUME")].asFloat(), 5.0);
    QCOMPARE(evol[QStringLiteral("TEMP")].asFloat(), 30.0);
}

void TestEmissionEditor::saveAllKeepsTheCurrentSource()
{
    Editor e;
    e.ed.ReopenObjectData();
    e.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    for (int i = 1; i <= 3; ++i) e.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (1, %1)").arg(i));
    e.ed.ReopenObjectData();
    db::Dataset& src = e.dm.IBQueryEmisSrc;
    // The edit on row 2 is left unposted. SaveAll must post it, write it and return to the same
    // row.
    src.setRecNo(2);
    src.edit();
    src[QStringLiteral("EMISSRC_NAME")].setValue(QStringLiteral("Труба"));
    e.ed.SaveAll();
    QCOMPARE(src.recNo(), 2);
    QCOMPARE(src[QStringLiteral("EMISSRC_NAME")].asString(), QStringLiteral("Труба"));
    QVERIFY(!src.updatesPending());
}

// The DBF set replaces the existing state only after the user's Yes, with the unsaved edits
// saved or dropped as the user says; the editor then shows the existing state.
void TestEmissionEditor::dbfSetImportAsksAndShowsTheExistingState()
{
    // Perspective 1 must exist so an unsaved edit can sit on screen during the import.
    Editor e(1);
    QDir().mkpath(e.program.file(QStringLiteral("utils")));
    const QDir built(QStringLiteral(AERIS_PROGRAM_DIR "/utils"));
    // Copies every .dbf file from the built program's utils folder into this program folder's
    // utils folder.
    for (const QString& t : built.entryList({QStringLiteral("*.dbf")})) QFile::copy(built.filePath(t), e.program.file(QStringLiteral("utils/") + t));
    e.ed.ReopenObjectData();
    e.exec(QStringLiteral("insert into PROD_SITES values (1, 'З набору')"));
    e.ed.ReopenObjectData();
    // Exports the existing state, whose only site is 'З набору'. Success is reported in an
    // Information box captioned "Експорт завершено".
    QVERIFY(e.ed.exportDbfSet());
    QCOMPARE(e.ui.messages.last().caption, QStringLiteral("Експорт завершено"));
    QCOMPARE(e.ui.messages.last().icon, MsgIcon::Information);
    // The site is renamed after the export, so a successful import shows up as the old name
    // returning.
    e.exec(QStringLiteral("update PROD_SITES set SITE_NAME = 'До імпорту'"));

    // The perspective on screen, with an edit not yet saved.
    e.ed.ComboBoxPersChange(1);
    // This row goes into perspective 1, the state now selected.
    e.exec(QStringLiteral("insert into PROD_SITES values (1, 'Перспектива')"));
    e.ed.ReopenObjectData();
    db::Dataset& sites = e.dm.IBQuerySites;
    // The edit is posted to the dataset but not saved, so it stays pending until a save.
    auto editSite = [&] {
        sites.first();
        sites.edit();
        sites[QStringLiteral("SITE_NAME")].setValue(QStringLiteral("Не збережено"));
        sites.post();
    };
    editSite();
    // The folder of the exported set. Its city.dbf is the file-dialog answer.
    const QString set = e.folder() + QStringLiteral("/kvota.dat");
    // Reads a state file over a separate connection, so it sees only what was written to the file.
    // It rolls back and disconnects so the editor's own connection is unaffected.
    auto siteName = [&](int state) {
        db::Connection c;
        c.setDatabaseName(e.data(obj::stateFileName(state)));
        c.setParams(db::standardConnectParams());
        c.connect();
        db::Transaction t(c);
        t.start();
        const QString name = db::Statement(t, QStringLiteral("select SITE_NAME from PROD_SITES")).scalar().toString();
        t.rollback();
        c.disconnect();
        return name;
    };

    // "Увага" No, then Yes and Cancel: nothing changes, the edit is still on screen.
    for (const std::vector<Answer>& answers : {std::vector<Answer>{Answer::No}, {Answer::Yes, Answer::Cancel}}) {
        e.ui.clear();
        e.ui.dialogAnswers = {set + QStringLiteral("/city.dbf")};
        e.ui.answers = {answers.begin(), answers.end()};
        QVERIFY(!e.ed.importDbfSet());
        QCOMPARE(e.ui.messages[0].caption, QStringLiteral("Увага"));
        QCOMPARE(e.ui.messages[0].buttons, MsgButtons(BtnYes | BtnNo));
        // The warning names the set folder in native separators.
        QVERIFY2(e.ui.messages[0].text.contains(QDir::toNativeSeparators(set)), qPrintable(e.ui.messages[0].text));
        QCOMPARE(e.ui.messages.size(), int(answers.size()));
        QVERIFY(sites.updatesPending());
        QCOMPARE(e.project.selectedState(), 1);
        QCOMPARE(siteName(0), QStringLiteral("До імпорту"));
    }
    // The second question asks whether to save the pending edits, with Yes, No and Cancel.
    QCOMPARE(e.ui.messages[1].text, QStringLiteral("Зміни в даних об'єкта ще не збережено. Зберегти їх перед імпортом?"));
    QCOMPARE(e.ui.messages[1].buttons, MsgButtons(BtnYes | BtnNo | BtnCancel));

    // Yes, and No to saving: the edit is dropped, the set is in the existing state, shown.
    e.ui.clear();
    e.ui.dialogAnswers = {set + QStringLiteral("/city.dbf")};
    e.ui.answers = {Answer::Yes, Answer::No};
    // Yes then No: the pending edit is dropped, the set overwrites the existing state, and the
    // editor switches to state 0 and shows the imported name. Perspective 1 keeps its inserted
    // name.
    QVERIFY(e.ed.importDbfSet());
    QCOMPARE(e.ui.messages.size(), 2);
    QCOMPARE(e.project.selectedState(), 0);
    QCOMPARE(siteName(0), QStringLiteral("З набору"));
    QCOMPARE(siteName(1), QStringLiteral("Перспектива"));
    QCOMPARE(e.dm.IBQuerySites[QStringLiteral("SITE_NAME")].asString(), QStringLiteral("З набору"));

    // Yes to saving: the perspective's edit is kept.
    e.ed.ComboBoxPersChange(1);
    editSite();
    e.ui.clear();
    e.ui.answers = {Answer::Yes, Answer::Yes};
    // importDbfSetFrom takes the folder directly, so no file dialog is asked. Yes to saving writes
    // the edit into OBJ1.FDB before the import.
    QVERIFY(e.ed.importDbfSetFrom(set));
    QCOMPARE(siteName(1), QStringLiteral("Не збережено"));
    QCOMPARE(e.project.selectedState(), 0);
}

void TestEmissionEditor::emissionsCopiedToEvolvingSources()
{
    Editor e;
    e.ed.ReopenObjectData();
    // Source 1 emits 0.5 of substance 301 and has evolving source 1.
    for (const char* sql : {"insert into PROD_SITES values (1, 'М')", "insert into PRODUCTIONS values (5, 'В')",
                            "insert into SUBSTANCES values (301, 'NO2')",
                            "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (1, 1)",
                            "insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, EVOLSRC_ID) values (1, 5, 1, 1)",
                            "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS) values (1, 1, 301, 0.5)"})
        e.exec(QString::fromUtf8(sql));
    // The first run shows the SQL it executes in a box with an empty caption, and copies one row
    // into evolving data.
    e.ed.emissionsToEvolving();
    QVERIFY(e.ui.messages[0].text.startsWith(QStringLiteral("insert into evolving_data")));
    QVERIFY(e.ui.messages[0].caption.isEmpty());
    QCOMPARE(e.ui.messages.size(), 1);
    QCOMPARE(e.dm.IBQueryEvolData.recordCount(), 1);
    // The second run shows its SQL and then the database error, which makes three messages in all.
    e.ed.emissionsToEvolving(); // a second time: the duplicate key is told in the same kind of box
    QCOMPARE(e.ui.messages.size(), 3);
    QVERIFY(e.ui.messages[2].text.contains(QStringLiteral("violation of PRIMARY")));
}

class TestMeasures : public QObject {
    Q_OBJECT
private slots:
    void comparesConsecutiveStates();
};

void TestMeasures::comparesConsecutiveStates()
{
    Editor e;
    e.ed.ReopenObjectData();
    // The existing state has four sources with heights 10 to 40, a GOU unit on source 2 and one
    // emission on source 3.
    for (const char* sql : {"insert into PROD_SITES values (1, 'М')", "insert into SUBSTANCES values (301, 'NO2')",
                            "insert into SUBSTANCES values (330, 'SO2')",
                            "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 1, 10)",
                            "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 2, 20)",
                            "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 3, 30)",
                            "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 4, 40)",
                            "insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, VOLUME_IN) values (1, 2, 0, 1, 5)",
                            "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS) values (1, 3, 301, 1)"})
        e.exec(QString::fromUtf8(sql));
    // Copies the existing state into perspective 1 and selects it, so the statements below change
    // only the perspective.
    e.ed.addPerspective();
    // In the perspective: source 1 higher and renamed, the unit of 2 larger, source 3 emits
    // another substance too, source 4 closes, source 5 opens.
    for (const char* sql : {"update EMISSION_SRC set HEIGHT = 15, EMISSRC_NAME = 'нова' where EMISSRC_ID = 1",
                            "update GOU set VOLUME_IN = 6", "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID) values (1, 3, 330)",
                            "delete from EMISSION_SRC where EMISSRC_ID = 4",
                            "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (1, 5)"})
        e.exec(QString::fromUtf8(sql));
    // Each line carries the perspective's year (2010), the source number and its site (пм.1). The
    // lines come in source order.
    const QStringList lines = e.ed.showMeasures();
    QCOMPARE(lines, (QStringList{QStringLiteral("2010 р.: джерело № 1 (пм.1): змінити параметри"),
                                 QStringLiteral("2010 р.: джерело № 2 (пм.1): зміни у ГОУ"),
                                 QStringLiteral("2010 р.: джерело № 3 (пм.1): зміна складу викидів"),
                                 QStringLiteral("2010 р.: джерело № 4 (пм.1): закрити"),
                                 QStringLiteral("2010 р.: джерело № 5 (пм.1): відкрити")}));
    // A name change alone is no measure.
    e.exec(QStringLiteral("update EMISSION_SRC set HEIGHT = 10 where EMISSRC_ID = 1"));
    // With the height back to 10, source 1 differs only by name and drops out, so the first line
    // is no longer about it.
    QVERIFY(!e.ed.showMeasures().first().contains(QStringLiteral("№ 1 ")));
}

// The clipboard table paste into the existing state.
class TestPaste : public QObject {
    Q_OBJECT
private slots:
    void rowsAsAPersonReadsThem_data();
    void rowsAsAPersonReadsThem();
    void mergeReplaceAndFailures();
    void tableFromAWordProcessor();
};

namespace {

// A table as the program's own viewer copies it.
QByteArray viewerRtf(const std::vector<QStringList>& rows)
{
    // Each row is \trowd, then each cell's text in CP1251 followed by \cell, then \row. Cell text
    // is not escaped, so it must not contain backslashes or braces.
    QByteArray rtf = "{\\rtf ";
    for (const QStringList& r : rows) {
        rtf += "\\trowd ";
        for (const QString& c : r) rtf += codepage::toCp1251(c) + "\\cell ";
        rtf += "\\row ";
    }
    return rtf + "}";
}

// Reads the existing state's OBJ.FDB over a separate query, joining each row's fields with '|'. In
// the expected rows, nulls appear as '~'.
QStringList rowsOf(Editor& e, const QString& sql) { return test::queryRows(e.data(QStringLiteral("OBJ.FDB")), sql, u'|'); }

} // namespace

void TestPaste::rowsAsAPersonReadsThem_data()
{
    QTest::addColumn<QList<QStringList>>("table");
    QTest::addColumn<QList<QStringList>>("rows");
    using L = QList<QStringList>;
    QTest::newRow("empty first cells repeat the row above")
        << L{{"1", "12", "Труба"}, {"", "", "Вентшахта"}} << L{{"1", "12", "Труба"}, {"1", "12", "Вентшахта"}};
    QTest::newRow("after the first value empty cells stay empty")
        << L{{"1", "12", "Труба"}, {"", "13", ""}} << L{{"1", "12", "Труба"}, {"1", "13", ""}};
    QTest::newRow("identical rows give one") << L{{"1", "12"}, {"1", "12"}} << L{{"1", "12"}};
    QTest::newRow("a dash is empty") << L{{"1", "12", "-"}, {"-", "13", "-"}} << L{{"1", "12", ""}, {"1", "13", ""}};
    QTest::newRow("cells beyond the first row's count are not read")
        << L{{"1", "12"}, {"2", "12", "зайве"}} << L{{"1", "12"}, {"2", "12"}};
}

void TestPaste::rowsAsAPersonReadsThem()
{
    QFETCH(QList<QStringList>, table);
    QFETCH(QList<QStringList>, rows);
    const std::vector<QStringList> in(table.begin(), table.end());
    // The column count comes from the first row, so longer rows are cut to it.
    const std::vector<QStringList> out = editor::rowsToPaste(in, int(in.front().size()));
    QCOMPARE(QList<QStringList>(out.begin(), out.end()), rows);
}

void TestPaste::mergeReplaceAndFailures()
{
    // Perspective 1 is selected before pasting to show that a paste still goes into the existing
    // state.
    Editor e(1);
    e.ed.ReopenObjectData();
    e.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    e.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT) values (1, 1, 'Стара', 7)"));
    e.ed.ComboBoxPersChange(1);
    editor::PasteChoice next;
    // Stands in for the column dialog. It hands over the prepared choice, fits the mapping to the
    // table's column count and accepts.
    e.ed.choosePasteColumns = [&](int columns, editor::PasteChoice& c) {
        c = next;
        c.mapping.resize(columns);
        return true;
    };
    const QString sources = QStringLiteral("select SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT, DIAMETER from EMISSION_SRC order by 2");

    // A merge writes the mapped columns: the stored source keeps its height; the paste goes to
    // the existing state and the editor shows it.
    next = {0, false, {QStringLiteral("SITE_ID"), QStringLiteral("EMISSRC_ID"), QStringLiteral("EMISSRC_NAME"), QStringLiteral("DIAMETER")}};
    // Both '0,5' and '1.25' are read as decimals. The second row's empty first cell repeats site
    // 1.
    QVERIFY(e.ed.pasteRtf(viewerRtf({{"1", "1", "Труба’ №1", "0,5"}, {"", "2", "Вентшахта", "1.25"}})));
    // HEIGHT is not mapped, so source 1 keeps its stored 7 and the new source 2 gets a null
    // height.
    QCOMPARE(rowsOf(e, sources), (QStringList{"1|1|Труба’ №1|7|0.5", "1|2|Вентшахта|~|1.25"}));
    QCOMPARE(e.project.selectedState(), 0);
    QVERIFY(e.ui.messages.isEmpty());

    // Emissions: a substance code in its text form, the type 0 when not given.
    e.exec(QStringLiteral("insert into SUBSTANCES values (30100301, 'NO2')"));
    // A first field of 1 targets the emissions table. EMIS_TYPE is left unmapped.
    next = {1, false, {QStringLiteral("SITE_ID"), QStringLiteral("EMISSRC_ID"), QStringLiteral("SUBST_ID"), QStringLiteral("GS")}};
    QVERIFY(e.ed.pasteRtf(viewerRtf({{"1", "2", "301 / 0301", "0,125"}})));
    // The substance text resolves to the code inserted just before, and the unmapped type becomes
    // 0.
    QCOMPARE(rowsOf(e, QStringLiteral("select SUBST_ID, EMIS_TYPE, GS from EMISSION_DATA")), QStringList{"30100301|0|0.125"});

    // A failure half-way leaves the table as it was and says where.
    const QStringList before = rowsOf(e, sources);
    // Row 2 of the first table has a non-numeric diameter. Row 2 of the second table names site 2,
    // which does not exist.
    for (const QByteArray& bad : {viewerRtf({{"1", "3", "Нова", "1"}, {"", "4", "Ще", "x"}}), viewerRtf({{"1", "3", "Нова", "1"}, {"2", "4", "Без майданчика", "1"}})}) {
        e.ui.clear();
        next = {0, false, {QStringLiteral("SITE_ID"), QStringLiteral("EMISSRC_ID"), QStringLiteral("EMISSRC_NAME"), QStringLiteral("DIAMETER")}};
        // One error box captioned "Помилка" names the failing row.
        QVERIFY(!e.ed.pasteRtf(bad));
        QCOMPARE(e.ui.messages.size(), 1);
        QCOMPARE(e.ui.messages[0].caption, QStringLiteral("Помилка"));
        QVERIFY2(e.ui.messages[0].text.startsWith(QStringLiteral("Дані не вставлено, таблицю не змінено: Рядок 2")), qPrintable(e.ui.messages[0].text));
        QCOMPARE(rowsOf(e, sources), before);
    }

    // "Видалити попереднє" asks first; No changes nothing, Yes replaces the table.
    next = {0, true, {QStringLiteral("SITE_ID"), QStringLiteral("EMISSRC_ID"), QStringLiteral("EMISSRC_NAME")}};
    e.ui.clear();
    e.ui.answers = {Answer::No};
    // The replace flag asks before deleting, and No leaves the table untouched.
    QVERIFY(!e.ed.pasteRtf(viewerRtf({{"1", "9", "Єдина"}})));
    QCOMPARE(e.ui.messages[0].caption, QStringLiteral("Увага"));
    QVERIFY(e.ui.messages[0].text.contains(QStringLiteral("«джерела викиду»")));
    QCOMPARE(rowsOf(e, sources), before);
    e.ui.clear();
    // With the answer queue emptied, the seam's default reply lets the replacement go ahead: the
    // table becomes just the pasted row.
    QVERIFY(e.ed.pasteRtf(viewerRtf({{"1", "9", "Єдина"}})));
    QCOMPARE(rowsOf(e, sources), QStringList{"1|9|Єдина|~|~"});

    // Refused before anything: a table without a query behind it, a key without a column, no
    // table on the clipboard.
    struct Refusal {
        editor::PasteChoice choice;
        QByteArray rtf;
        QString text;
    };
    // Three refusals: target table 4 (GOU) accepts no paste; emissions without columns for the
    // source number and substance code lists those fields; RTF with no table rows is not table
    // data.
    const Refusal refusals[] = {
        {{4, false, {QStringLiteral("SITE_ID")}}, viewerRtf({{"1"}}), QStringLiteral("Вставка до таблиці «ГОУ» не передбачена")},
        {{1, false, {QStringLiteral("SITE_ID"), QStringLiteral("GS")}}, viewerRtf({{"1", "2"}}),
         QStringLiteral("Для вставки до таблиці «склад викидів від джерел викиду» слід вказати колонки для полів: № джерела викиду, Код речовини")},
        {{0, false, {}}, QByteArray("{\\rtf просто текст\\par}"), QStringLiteral("Буфер обміну не містить табличних даних")},
    };
    for (const Refusal& r : refusals) {
        e.ui.clear();
        next = r.choice;
        QVERIFY(!e.ed.pasteRtf(r.rtf));
        QCOMPARE(e.ui.texts(), QStringList{r.text});
        QCOMPARE(e.ui.messages[0].caption, QStringLiteral("Вставка..."));
    }
    // None of the refusals wrote anything.
    QCOMPARE(rowsOf(e, sources), QStringList{"1|9|Єдина|~|~"});
}

// A table written by a word processor: its header, its fonts and its letters as \uN pass by.
void TestPaste::tableFromAWordProcessor()
{
    // The conversion needs LibreOffice, so the test is skipped without it.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) QSKIP("LibreOffice is not installed");
    Editor e;
    e.ed.ReopenObjectData();
    e.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    e.work.write(QStringLiteral("t.html"),
                 QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table border=1>"
                                "<tr><td>1</td><td>12</td><td>Котельня’ «Ї»</td><td>10,5</td></tr>"
                                "<tr><td></td><td>13</td><td>-</td><td>2.25</td></tr></table></body></html>")
                     .toUtf8());
    // A private profile in the temporary folder keeps headless conversion away from the user's own
    // profile.
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + e.work.file(QStringLiteral("lo"));
    for (const QStringList& args : {QStringList{QStringLiteral("--infilter=HTML (StarWriter)"), QStringLiteral("--convert-to"),
                                                QStringLiteral("odt"), QStringLiteral("--outdir"), e.work.path(), e.work.file(QStringLiteral("t.html"))},
                                    QStringList{QStringLiteral("--convert-to"), QStringLiteral("rtf"), QStringLiteral("--outdir"), e.work.path(),
                                                e.work.file(QStringLiteral("t.odt"))}}) {
        QProcess p;
        p.start(soffice, QStringList{profile, QStringLiteral("--headless")} + args);
        // Each conversion gets up to 180 s.
        QVERIFY(p.waitForFinished(180000));
    }
    QFile rtf(e.work.file(QStringLiteral("t.rtf")));
    QVERIFY(rtf.open(QIODevice::ReadOnly));
    // Refuses any table that is not four columns wide, so a misread header or extra column fails
    // the paste.
    e.ed.choosePasteColumns = [](int columns, editor::PasteChoice& c) {
        if (columns != 4) return false;
        c = {0, false, {QStringLiteral("SITE_ID"), QStringLiteral("EMISSRC_ID"), QStringLiteral("EMISSRC_NAME"), QStringLiteral("HEIGHT")}};
        return true;
    };
    QVERIFY(e.ed.pasteRtf(rtf.readAll()));
    QCOMPARE(rowsOf(e, QStringLiteral("select SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT from EMISSION_SRC order by 2")),
             (QStringList{"1|12|Котельня’ «Ї»|10.5", "1|13|~|2.25"}));
}

AERIS_TEST(TestEmissionEditor)
AERIS_TEST(TestMeasures)
AERIS_TEST(TestPaste)
#include "tst_emissedit.moc"
