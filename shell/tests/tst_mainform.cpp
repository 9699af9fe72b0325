/*
 * Tests the main window and its project page by clicking their buttons and calling their commands.
 * Each test builds a Window fixture. It holds a temporary program folder and a temporary work
 * folder, recording seams that capture message boxes and answer them from their answers list, and
 * a shown TMainForm. After each step the tests check which form is docked in the main panel, which
 * module and task buttons are enabled or visible, which messages were recorded, and what reached
 * the disk. Project-page commands get their folder dialog through the replaceable runDialog hook,
 * so no modal dialog blocks the run. The impact and inventory tests also check that closing the
 * project closes the module databases it opened.
 */
#include "f_c_map.h"
#include "f_c_run.h"
#include "f_create.h"
#include "f_emisstab.h"
#include "f_files.h"
#include "f_main.h"
#include "f_infoprod.h"
#include "f_infosubst.h"
#include "f_progress.h"
#include "d_calc.h"
#include "d_inv.h"
#include "d_ovns.h"
#include "f_i_title.h"
#include "f_o_meteo.h"
#include "f_table.h"
#include "u_datagrid.h"
#include "u_refdata.h"
#include "u_ini.h"
#include "u_recordingseams.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTabWidget>
#include <QFileSystemModel>
#include <QListView>
#include <QTreeView>
#include <QTest>

using namespace aeris;

namespace {

// One fixture per test. Members are built in declaration order, so paths is built after program
// exists and main after paths. ui is declared before main, so it exists for the form's whole life
// and is destroyed after it.
struct Window {
    test::TempDir program;
    test::TempDir work;
    AppPaths paths{program.path()};
    test::RecordingSeams ui;
    TMainForm main{paths};

    Window()
    {
        // A fixed size keeps the task strip's layout the same from run to run.
        // narrowStripWrapsAndScrolls makes the window narrower on purpose so that the buttons
        // wrap.
        main.resize(900, 600);
        // The window must be shown, because isVisible and isShown stay false for widgets of a
        // top-level window that was never shown.
        main.show();
    }
    TFormFiles& files() { return main.formFiles(); }
    // The folder dialog answered as a user would: fields filled, a folder chosen, OK.
    void answerDialog(const QString& folder, const QString& dir, const QString& name, bool ok = true)
    {
        // The lambda captures by value because it outlives this call. EditDir and EditName are
        // filled only while the dialog keeps them enabled, so a folder-only command ignores dir
        // and name. setFolder picks the parent folder. The returned bool stands in for the user's
        // OK or Cancel.
        files().runDialog = [=](TFormCreate& dlg) {
            if (dlg.EditDir->isEnabled()) {
                dlg.EditDir->setText(dir);
                dlg.EditName->setText(name);
            }
            dlg.setFolder(folder);
            return ok;
        };
    }
};

} // namespace

// Tests of the main window: module and task buttons, the layout of the task strip, and which form
// docks in the main panel.
class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    void firstShowDocksTheProjectPage();
    void narrowStripWrapsAndScrolls();
    void pressingTheDownModuleReleasesIt();
    void manualOpensOnlyWhenPresent();
    void referenceWindowsDockAndClose();
    void inventoryButtonsShowTheTables();
    void impactDatabaseFollowsTheProject();
    void unsavedTableIsAskedAbout();
};

// A fresh start with no project presses the Eco module and docks the project page. The title has
// no project part, and every module that needs a project is disabled.
void TestMainForm::firstShowDocksTheProjectPage()
{
    Window w;
    QVERIFY(w.main.moduleButton(TMainForm::ModEco)->isChecked());
    QCOMPARE(w.main.CurrentForm(), &w.files());
    QVERIFY(w.files().isShown());
    QCOMPARE(w.main.windowTitle(), QStringLiteral("АЕРІС"));
    for (auto m : {TMainForm::ModObj, TMainForm::ModInv, TMainForm::ModOvns, TMainForm::ModCalc})
        QVERIFY(!w.main.moduleButton(m)->isEnabled());
    QCOMPARE(w.main.moduleButton(TMainForm::ModEco)->text(), QStringLiteral("Аерист"));
    QCOMPARE(w.main.taskButton(QStringLiteral("SpeedButtonCalcResPts"))->text(), QStringLiteral("точ.конц."));
    // The number of task buttons per module is fixed at 18 for the calculation module and 14 for
    // the impact module. Adding or removing a button breaks these checks.
    QCOMPARE(w.main.taskButtons(TMainForm::ModCalc).size(), size_t(18));
    QCOMPARE(w.main.taskButtons(TMainForm::ModOvns).size(), size_t(14));
    QVERIFY(w.main.taskButton(QStringLiteral("SpeedButtonEcoProj"))->isVisible());
    // Close is disabled because no project is open.
    QVERIFY(!w.files().LabelClose->isEnabled());
    // Docking the page again while it is shown changes nothing.
    w.main.taskButton(QStringLiteral("SpeedButtonEcoProj"))->click();
    QCOMPARE(w.main.CurrentForm(), &w.files());
    // ClearMainPanel undocks whatever is shown and leaves CurrentForm null. The next click on the
    // project button must dock the page again rather than find it already there.
    w.main.ClearMainPanel();
    QVERIFY(!w.files().isShown());
    QCOMPARE(w.main.CurrentForm(), nullptr);
    w.main.taskButton(QStringLiteral("SpeedButtonEcoProj"))->click();
    QCOMPARE(w.main.CurrentForm(), &w.files());
}

void TestMainForm::narrowStripWrapsAndScrolls()
{
    Window w;
    const QString f = w.work.file(QStringLiteral("p"));
    // A project is opened so that the calculation module's task buttons are enabled and laid out
    // on the strip.
    w.main.project().createProject(f, QStringLiteral("P"));
    w.main.project().openProject(f);
    w.files().LoadHistory();
    // At this width the 18 calculation buttons cannot fit on one row.
    w.main.resize(790, 550);
    w.main.clickModule(TMainForm::ModCalc);
    QWidget* strip = w.main.PanelTask();
    // Rows as the buttons fill the strip, each as wide as its caption needs (48 at least).
    int rows = 1, x = 0;
    for (QToolButton* b : w.main.taskButtons(TMainForm::ModCalc)) {
        if (x + b->width() > strip->width()) {
            ++rows;
            x = 0;
        }
        x += b->width();
    }
    QVERIFY(rows > 1);
    // The first row is 49 pixels tall and each further row adds 48. For example, 3 rows give 49 +
    // 2 * 48 = 145.
    QCOMPARE(strip->height(), 49 + (rows - 1) * 48);
    // At the top the down arrow shows, because there are rows below, and the up arrow stays
    // hidden.
    QVERIFY(w.main.ImageDownTask()->isVisibleTo(&w.main));
    QVERIFY(!w.main.ImageUpTask()->isVisibleTo(&w.main));
    for (int r = 1; r < rows; ++r) {
        // Each scroll lifts the strip by one 48-pixel row, so after r scrolls its y is -48 * r.
        // The up arrow appears after the first scroll.
        w.main.scrollTasksDown();
        QCOMPARE(strip->y(), -48 * r);
        QVERIFY(w.main.ImageUpTask()->isVisibleTo(&w.main));
    }
    // After rows - 1 scrolls the last row is at the top, so the down arrow hides.
    QVERIFY(!w.main.ImageDownTask()->isVisibleTo(&w.main));
    // One step back: y becomes -48 * (rows - 2) and the down arrow returns. With 3 rows, y goes
    // from -96 to -48.
    w.main.scrollTasksUp();
    QCOMPARE(strip->y(), -48 * (rows - 2));
    QVERIFY(w.main.ImageDownTask()->isVisibleTo(&w.main));
    // Another module starts again with one row at the top.
    w.main.clickModule(TMainForm::ModObj);
    // Switching module resets both the strip's offset and its height to a single row.
    QCOMPARE(strip->y(), 0);
    QCOMPARE(strip->height(), 49);
    QVERIFY(!w.main.ImageUpTask()->isVisibleTo(&w.main));
    // The previous module's task buttons are hidden once another module is pressed.
    QVERIFY(!w.main.taskButton(QStringLiteral("SpeedButtonCalcMap"))->isVisibleTo(&w.main));
}

void TestMainForm::pressingTheDownModuleReleasesIt()
{
    Window w;
    // Eco is already pressed at start, so clicking it again releases it and hides its task
    // buttons.
    w.main.clickModule(TMainForm::ModEco);
    QVERIFY(!w.main.moduleButton(TMainForm::ModEco)->isChecked());
    QVERIFY(!w.main.taskButton(QStringLiteral("SpeedButtonEcoProj"))->isVisibleTo(&w.main));
    QCOMPARE(w.main.CurrentForm(), &w.files()); // the docked window stays
}

void TestMainForm::manualOpensOnlyWhenPresent()
{
    Window w;
    // No manual exists in the program folder yet, so the click opens nothing.
    w.main.taskButton(QStringLiteral("SpeedButtonEcoOpt"))->click();
    QVERIFY(w.ui.openedDocuments.isEmpty());
    // Only the file's presence matters; the content is just a header.
    w.program.write(QStringLiteral("aeris.pdf"), "%PDF-1.4");
    w.main.taskButton(QStringLiteral("SpeedButtonEcoOpt"))->click();
    // The manual is opened from the program folder, and only once, through the seams' document
    // opener.
    QCOMPARE(w.ui.openedDocuments, QStringList{w.program.file(QStringLiteral("aeris.pdf"))});
}

void TestMainForm::referenceWindowsDockAndClose()
{
    Window w;
    // The reference database is taken from the program's Data folder, made here from the template.
    // No project is needed, and the substance button is enabled without one.
    QDir().mkpath(w.program.file(QStringLiteral("Data")));
    w.program.copyTemplate(QStringLiteral("INFO.FDB"), QStringLiteral("Data/INFO.FDB"));
    QToolButton* subst = w.main.taskButton(QStringLiteral("SpeedButtonInfoSubst"));
    QVERIFY(subst->isEnabled());
    subst->click();
    TFormInfoSubst& form = w.main.formInfoSubst();
    QCOMPARE(w.main.CurrentForm(), &form);
    QVERIFY(form.isShown());
    // These counts come from the template database: 894 substance records and 7 tabs. A new
    // template changes them.
    QCOMPARE(form.data().summary().recordCount(), 894);
    QCOMPARE(form.PageControl->count(), 7);
    QCOMPARE(form.PageControl->tabText(3), QStringLiteral("Зв'язок ГДК-2ТП"));
    // The search moves the summary dataset to the matching record, and the detail fields follow
    // it.
    form.EditFind->setText(QStringLiteral("301"));
    form.SpeedButtonFindClick();
    QCOMPARE(form.detail(QStringLiteral("SUBST_GDK_NAME"))->text(), QStringLiteral("Азоту діоксид"));
    QCOMPARE(form.detail(QStringLiteral("SUBST_2TP_ID"))->text(), QStringLiteral("04001"));
    // The grid's current row follows the dataset's record number, which starts at 1 while grid
    // rows start at 0, hence the minus one.
    QCOMPARE(form.DBCtrlGrid->currentIndex().row(), form.data().summary().recNo() - 1);
    QCOMPARE(form.tableGrids[0]->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Код р-ни"));
    // Pressing the button again changes nothing.
    const int at = form.data().summary().recNo();
    subst->click();
    QCOMPARE(form.data().summary().recNo(), at);
    // Another window in the panel: the reference connection closes.
    w.main.taskButton(QStringLiteral("SpeedButtonInfoPro"))->click();
    QVERIFY(!form.isShown());
    QVERIFY(!form.data().connection().connected());
    TFormInfoProd& prod = w.main.formInfoProd();
    QVERIFY(prod.isShown());
    // columnOf finds a grid column by field name. The PROD_ID column carries the caption shown
    // here, and PROD_ID1 is hidden.
    QCOMPARE(prod.DBGridSummary->model()->headerData(prod.DBGridSummary->columnOf(QStringLiteral("PROD_ID")), Qt::Horizontal).toString(),
             QStringLiteral("Код"));
    QVERIFY(prod.DBGridSummary->isColumnHidden(prod.DBGridSummary->columnOf(QStringLiteral("PROD_ID1"))));
    // Editing through the grid and saving.
    DataGrid* grid = prod.tableGrids[0];
    prod.PageControl->setCurrentWidget(grid);
    // The edit goes through the model, as a typed cell would, into column 1 of the first row of
    // the first table tab.
    QVERIFY(grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("Нова назва галузі"), Qt::EditRole));
    // Saving posts the pending updates, so none remain afterwards.
    prod.SpeedButtonSaveClick();
    QVERIFY(!prod.data().tables()[0]->updatesPending());
    // Docking the project page undocks the product form.
    w.main.taskButton(QStringLiteral("SpeedButtonEcoProj"))->click();
    QVERIFY(!prod.isShown());
    // Reopening from the database file shows that the edit reached the disk.
    prod.showData(w.program.file(QStringLiteral("Data/INFO.FDB")));
    QVERIFY(prod.data().summary().locate(QStringLiteral("PROD_NAME"), QStringLiteral("Нова назва галузі")));
    prod.data().hide();
}

// Tests of the project page: its commands with the folder dialog, the history list and its keys,
// and the comment box.
class TestFormFiles : public QObject {
    Q_OBJECT
private slots:
    void newProjectOpensIt();
    void newProjectWithoutFolderName();
    void openCommandMessages();
    void closeAsksAndReturnsToTheProjectPage();
    void historyKeysAndComment();
    void clearHistoryAsks();
    void saveCopyOpensTheCopy();
    void failedCommandShowsTheClosedProject_data();
    void failedCommandShowsTheClosedProject();
    void subfolderNameIsOneFolder_data();
    void subfolderNameIsOneFolder();
    void deleteShowsTheNextComment();
    void folderDialogOpensAtTheFolderAndTakesATypedOne();
};

void TestFormFiles::newProjectOpensIt()
{
    Window w;
    // An empty name makes the project take the name of its folder.
    w.answerDialog(w.work.path(), QStringLiteral("Завод"), QString());
    w.files().newProject();
    const QString f = QDir(w.work.path()).filePath(QStringLiteral("Завод"));
    QCOMPARE(w.main.ProjectPath(), f);
    QCOMPARE(w.main.ProjectName(), QStringLiteral("Завод")); // the folder's name when no name is given
    // The title is the program name, the project name and a blank, then the path.
    QCOMPARE(w.main.windowTitle(), QStringLiteral("АЕРІС - Завод ") + f);
    QCOMPARE(w.files().EditObjPath->text(), f);
    QCOMPARE(w.files().ListViewHistory->rowCount(), 1);
    QCOMPARE(w.files().ListViewHistory->item(0, 0)->text(), QStringLiteral("Завод"));
    // A new project starts with the placeholder comment written by createProject.
    QCOMPARE(w.files().MemoComment->toPlainText(), QStringLiteral("(коментарів немає)"));
    // Opening the project enables the project modules and the Close label.
    QVERIFY(w.main.moduleButton(TMainForm::ModObj)->isEnabled());
    QVERIFY(w.files().LabelClose->isEnabled());
    QVERIFY(w.ui.messages.isEmpty());
    // Cancelled dialog: nothing happens.
    w.answerDialog(w.work.path(), QStringLiteral("Інший"), QString(), false);
    w.files().newProject();
    QVERIFY(!QFileInfo::exists(w.work.file(QStringLiteral("Інший"))));
}

void TestFormFiles::newProjectWithoutFolderName()
{
    Window w;
    // An empty folder field is refused with a warning before anything is created, so the work
    // folder stays empty.
    w.answerDialog(w.work.path(), QString(), QStringLiteral("Назва"));
    w.files().newProject();
    QCOMPARE(w.ui.texts(), QStringList{QStringLiteral("Заповніть поле назви каталогу")});
    QCOMPARE(w.ui.messages[0].caption, QStringLiteral("Незаповнене поле"));
    QCOMPARE(QDir(w.work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestFormFiles::openCommandMessages()
{
    Window w;
    QDir().mkpath(w.work.file(QStringLiteral("plain")));
    // A folder without a project database is refused with the not-found warning.
    w.answerDialog(w.work.file(QStringLiteral("plain")), QString(), QString());
    w.files().openProject();
    QCOMPARE(w.ui.texts(), QStringList{QStringLiteral("Вказана база не знайдена")});
    // The command may disable the name fields for its folder-only dialog, but they are enabled
    // again when it returns.
    QVERIFY(w.main.formCreate().EditDir->isEnabled()); // fields enabled again afterwards
    w.ui.clear();
    w.files().runDialog = [](TFormCreate&) { return true; };
    // A dialog whose tree has no folder.
    TFormCreate& dlg = w.main.formCreate();
    dlg.setFolder(QString());
    w.files().runDialog = [](TFormCreate& d) {
        // The path does not exist, so the tree keeps its previous folder.
        d.setFolder(QStringLiteral("/no/such/folder"));
        return true;
    };
    w.files().openProject(); // the tree stays on the program folder, which is no project
    QCOMPARE(w.ui.texts(), QStringList{QStringLiteral("Вказана база не знайдена")});
}

void TestFormFiles::closeAsksAndReturnsToTheProjectPage()
{
    Window w;
    w.answerDialog(w.work.path(), QStringLiteral("p"), QStringLiteral("P"));
    w.files().newProject();
    // The Obj module is pressed and the panel cleared, so closing must restore both the Eco module
    // and the project page.
    w.main.clickModule(TMainForm::ModObj);
    w.main.ClearMainPanel();
    // The first close is answered No and keeps the project. The second finds no queued answer and
    // goes ahead.
    w.ui.answers = {Answer::No};
    w.files().closeProject();
    QVERIFY(!w.main.ProjectPath().isEmpty());
    w.files().closeProject();
    QVERIFY(w.main.ProjectPath().isEmpty());
    QCOMPARE(w.main.windowTitle(), QStringLiteral("АЕРІС"));
    QVERIFY(w.main.moduleButton(TMainForm::ModEco)->isChecked());
    QCOMPARE(w.main.CurrentForm(), &w.files());
    QVERIFY(!w.main.moduleButton(TMainForm::ModObj)->isEnabled());
    // With nothing open, the page shows the no-project text in the name field.
    QCOMPARE(w.files().EditObjName->text(), QStringLiteral("Проект не обрано"));
}

void TestFormFiles::historyKeysAndComment()
{
    Window w;
    for (const char* n : {"a", "b"}) {
        // Two projects, a and b, are created and opened one after the other, each named with the
        // upper-case form of its folder.
        w.answerDialog(w.work.path(), QString::fromLatin1(n), QString::fromLatin1(n).toUpper());
        w.files().newProject();
    }
    QTableWidget* list = w.files().ListViewHistory;
    QCOMPARE(list->rowCount(), 2);
    // The newest entry comes first, so b's B is in row 0.
    QCOMPARE(list->item(0, 0)->text(), QStringLiteral("B"));
    QCOMPARE(list->selectionModel()->selectedRows().first().row(), 0); // the open project
    // Enter in the comment writes it and keeps it one line.
    list->selectRow(1);
    w.files().MemoComment->setPlainText(QStringLiteral("Цех №2"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter writes the box into a's project and is consumed, so no line break is added to the
    // text.
    QCoreApplication::sendEvent(w.files().MemoComment, &enter);
    QCOMPARE(w.files().MemoComment->toPlainText(), QStringLiteral("Цех №2"));
    QCOMPARE(ProjectSession::readProjectComment(w.work.file(QStringLiteral("a"))), QStringLiteral("Цех №2"));
    // Delete removes the entry, not the folder.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delete drops a's section from aer_obj.ini in the program folder but leaves the project's
    // aer.dat on disk.
    QCoreApplication::sendEvent(list, &del);
    QCOMPARE(list->rowCount(), 1);
    QVERIFY(QFileInfo::exists(w.work.file(QStringLiteral("a/aer.dat"))));
    QVERIFY(!IniFile(w.paths.programFile(QStringLiteral("aer_obj.ini"))).sectionExists(w.work.file(QStringLiteral("a"))));
    // Double click opens the row's project (after the closing question).
    w.files().historyDoubleClicked(0);
    QCOMPARE(w.main.ProjectPath(), w.work.file(QStringLiteral("b")));
    QVERIFY(w.ui.texts().contains(QStringLiteral("Ви дійсно бажаєте закрити об'єкт?")));
    // A report database shows in the documentation list.
    w.work.write(QStringLiteral("b/aer.dat/OVNS.FDB"), "x");
    w.files().LoadHistory();
    QCOMPARE(w.files().ListViewDetail->rowCount(), 1);
    QCOMPARE(w.files().ListViewDetail->item(0, 0)->text(), QStringLiteral("ОВНС"));
}

void TestFormFiles::clearHistoryAsks()
{
    Window w;
    w.answerDialog(w.work.path(), QStringLiteral("a"), QStringLiteral("A"));
    w.files().newProject();
    w.ui.clear();
    // Cancel answers the question, so the list keeps its entry.
    w.ui.answers = {Answer::Cancel};
    w.files().clearHistory();
    QCOMPARE(w.ui.messages[0].text, QStringLiteral("Очистити весь перелік (реальні каталоги видалені не будуть)?"));
    QCOMPARE(w.ui.messages[0].caption, QStringLiteral("Журнал"));
    QCOMPARE(w.ui.messages[0].buttons, MsgButtons(BtnOk | BtnCancel));
    QCOMPARE(w.files().ListViewHistory->rowCount(), 1);
    // Ok empties the list and every section of aer_obj.ini, and blanks the comment box.
    w.ui.answers = {Answer::Ok};
    w.files().clearHistory();
    QCOMPARE(w.files().ListViewHistory->rowCount(), 0);
    QVERIFY(IniFile(w.paths.programFile(QStringLiteral("aer_obj.ini"))).sections().isEmpty());
    QVERIFY(w.files().MemoComment->toPlainText().isEmpty());
}

void TestFormFiles::saveCopyOpensTheCopy()
{
    Window w;
    w.answerDialog(w.work.path(), QStringLiteral("src"), QStringLiteral("Джерело"));
    w.files().newProject();
    // Known content lets the copy be compared byte for byte.
    w.work.write(QStringLiteral("src/aer.dat/OBJ.FDB"), "db");
    QString offeredDir, offeredName;
    // The lambda captures by reference to record what the dialog offered before the user edits it.
    w.files().runDialog = [&](TFormCreate& dlg) {
        // The dialog offers the project's own folder name and name; the user changes them.
        offeredDir = dlg.EditDir->text();
        offeredName = dlg.EditName->text();
        dlg.EditDir->setText(QStringLiteral("dst"));
        dlg.EditName->setText(QStringLiteral("Копія"));
        return true;
    };
    // The copy goes into the original's parent folder under the new folder name. It is then
    // opened, the progress window is hidden again, and the history gains a second row.
    w.files().saveCopy();
    QCOMPARE(offeredDir, QStringLiteral("src"));
    QCOMPARE(offeredName, QStringLiteral("Джерело"));
    QCOMPARE(w.main.ProjectPath(), QDir(w.work.path()).filePath(QStringLiteral("dst")));
    QCOMPARE(w.main.ProjectName(), QStringLiteral("Копія"));
    QCOMPARE(w.work.read(QStringLiteral("dst/aer.dat/OBJ.FDB")), QByteArray("db"));
    QVERIFY(w.main.formProgress().isHidden());
    QCOMPARE(w.files().ListViewHistory->rowCount(), 2);
}

void TestFormFiles::failedCommandShowsTheClosedProject_data()
{
    // Two commands that close the open project before they fail: a new project in an existing
    // folder, and a copy that hits an unreadable entry.
    QTest::addColumn<bool>("copy");
    QTest::newRow("new project in a folder that exists") << false;
    QTest::newRow("copy with an entry that cannot be read") << true;
}

void TestFormFiles::failedCommandShowsTheClosedProject()
{
    QFETCH(bool, copy);
    Window w;
    w.answerDialog(w.work.path(), QStringLiteral("p"), QStringLiteral("P"));
    w.files().newProject();
    w.main.clickModule(TMainForm::ModObj);
    QToolButton* emissions = w.main.taskButton(QStringLiteral("SpeedButtonObjEmissTab"));
    QVERIFY(emissions->isVisibleTo(&w.main));
    bool messageUnderProgress = false;
    // Called for each recorded message. The flag is set if any message appeared while the progress
    // window was visible.
    w.ui.onMessage = [&](const test::RecordedMessage&) { messageUnderProgress |= w.main.formProgress().isVisible(); };
    if (copy) {
        // A symbolic link to a missing file cannot be read, so the copy fails partway.
        QVERIFY(QFile::link(w.work.file(QStringLiteral("nowhere")), w.work.file(QStringLiteral("p/aer.dat/broken.lnk"))));
        w.answerDialog(w.work.path(), QStringLiteral("copy"), QStringLiteral("C"));
        w.files().saveCopy();
        QCOMPARE(w.ui.messages.last().caption, QStringLiteral("Помилка при копіюваннні"));
    } else {
        // createProject refuses a folder that already exists.
        QDir().mkpath(w.work.file(QStringLiteral("exists")));
        w.answerDialog(w.work.path(), QStringLiteral("exists"), QStringLiteral("E"));
        w.files().newProject();
    }
    // The open project was closed on the way: the page says so and offers nothing of it.
    QVERIFY(!messageUnderProgress);
    QVERIFY(w.main.ProjectPath().isEmpty());
    QCOMPARE(w.files().EditObjName->text(), QStringLiteral("Проект не обрано"));
    QVERIFY(w.files().EditObjPath->text().isEmpty());
    QVERIFY(!w.files().LabelClose->isEnabled());
    QVERIFY(!w.files().LabelSaveCopy->isEnabled());
    QVERIFY(!w.main.moduleButton(TMainForm::ModObj)->isEnabled());
    QVERIFY(w.main.moduleButton(TMainForm::ModEco)->isChecked());
    QVERIFY(!emissions->isVisibleTo(&w.main));
    // The emissions button belonged to the closed project. Clicking it now leaves the project page
    // docked.
    emissions->click();
    QCOMPARE(w.main.CurrentForm(), &w.files());
}

void TestFormFiles::subfolderNameIsOneFolder_data()
{
    // Each value is a folder field that is not a single folder name. %1 is replaced by the work
    // path to form an absolute path.
    QTest::addColumn<QString>("dir");
    QTest::addColumn<bool>("copy");
    QTest::newRow("up") << "../escape" << false;
    QTest::newRow("up alone") << ".." << false;
    QTest::newRow("itself") << "." << false;
    QTest::newRow("two levels") << "sub/escape" << false;
    QTest::newRow("backslash") << "sub\\escape" << false;
    QTest::newRow("absolute path") << "%1/escape" << false;
    QTest::newRow("absolute path, copy") << "%1/escape" << true;
}

void TestFormFiles::subfolderNameIsOneFolder()
{
    QFETCH(QString, dir);
    QFETCH(bool, copy);
    Window w;
    const QString inner = w.work.file(QStringLiteral("inner"));
    QDir().mkpath(inner);
    // In the copy case a project is opened first, so the test can show that a refused copy leaves
    // it open.
    if (copy) {
        w.answerDialog(inner, QStringLiteral("p"), QStringLiteral("P"));
        w.files().newProject();
        w.ui.clear();
    }
    // Only the absolute-path rows contain %1. The others are typed as they stand.
    w.answerDialog(inner, dir.contains(QLatin1String("%1")) ? dir.arg(w.work.path()) : dir, QStringLiteral("Назва"));
    if (copy) w.files().saveCopy();
    else w.files().newProject();
    QCOMPARE(w.ui.texts(), QStringList{QStringLiteral("Вкажіть у полі назви каталогу одну назву, без \"/\", \"\\\" і \"..\"")});
    QCOMPARE(w.ui.messages[0].caption, QStringLiteral("Неправильна назва каталогу"));
    // Nothing was created anywhere in the work folder; only inner remains.
    QCOMPARE(QDir(w.work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("inner")});
    QCOMPARE(w.main.ProjectPath(), copy ? QDir(inner).filePath(QStringLiteral("p")) : QString()); // nothing was closed
}

void TestFormFiles::deleteShowsTheNextComment()
{
    Window w;
    for (const char* n : {"a", "b", "c"}) {
        const QString name = QString::fromLatin1(n);
        w.answerDialog(w.work.path(), name, name.toUpper());
        w.files().newProject();
        // setComment(0, ...) targets row 0, which is the newest entry and so the project just
        // created.
        w.main.project().history().setComment(0, QStringLiteral("Коментар ") + name.toUpper());
    }
    // The list is reloaded to show the comments set through the history. The order is C, B, A.
    w.files().LoadHistory();
    QTableWidget* list = w.files().ListViewHistory;
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // C, B, A: deleting B shows A, the row now under the pointer, with its own comment.
    list->selectRow(1);
    QCoreApplication::sendEvent(list, &del);
    QCOMPARE(list->rowCount(), 2);
    // The selection keeps index 1, which after the deletion holds A.
    QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 1);
    QCOMPARE(w.files().MemoComment->toPlainText(), QStringLiteral("Коментар A"));
    // Deleting the last row shows the one before it.
    QCoreApplication::sendEvent(list, &del);
    QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 0);
    QCOMPARE(w.files().MemoComment->toPlainText(), QStringLiteral("Коментар C"));
    // Enter in the comment box keeps that project's comment as it was.
    QCoreApplication::sendEvent(w.files().MemoComment, &enter);
    QCOMPARE(ProjectSession::readProjectComment(w.work.file(QStringLiteral("c"))), QStringLiteral("Коментар C"));
    QCOMPARE(ProjectSession::readProjectComment(w.work.file(QStringLiteral("a"))), QStringLiteral("Коментар A"));
    // The last one gone: an empty box that writes nowhere.
    QCoreApplication::sendEvent(list, &del);
    QCOMPARE(list->rowCount(), 0);
    QVERIFY(w.files().MemoComment->toPlainText().isEmpty());
}

void TestFormFiles::folderDialogOpensAtTheFolderAndTakesATypedOne()
{
    // A standalone dialog with its own seams, so the dialog's own messages are recorded here.
    test::RecordingSeams ui;
    test::TempDir d;
    // Enough folders around the chosen one that the tree must scroll to show it.
    for (int i = 0; i < 60; ++i) QDir().mkpath(d.file(QStringLiteral("f%1/g").arg(i, 2, 10, QLatin1Char('0'))));
    const QString chosen = d.file(QStringLiteral("f47/g"));
    TFormCreate dlg;
    dlg.show();
    // setFolder succeeds for an existing folder and copies its path into the line edit.
    QVERIFY(dlg.setFolder(chosen));
    QCOMPARE(dlg.EditPath->text(), chosen);
    auto* model = qobject_cast<QFileSystemModel*>(dlg.DirectoryListBox->model());
    QTreeView* tree = dlg.DirectoryListBox;
    // QFileSystemModel loads folders in the background, so the check polls until the chosen folder
    // is current and scrolled into the visible part of the tree.
    QTRY_VERIFY(tree->currentIndex() == model->index(chosen) &&
                tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
    // A folder typed into the line is taken on "ОК".
    dlg.EditPath->setText(d.file(QStringLiteral("f03")));
    // On accept the dialog takes the typed path, not the tree's selection.
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.folder(), d.file(QStringLiteral("f03")));
    QVERIFY(ui.messages.isEmpty());
    // One that does not exist is refused and the dialog stays.
    dlg.setResult(0);
    dlg.show();
    dlg.EditPath->setText(d.file(QStringLiteral("nowhere")));
    dlg.accept();
    QCOMPARE(dlg.result(), 0);
    QVERIFY(dlg.isVisible());
    QCOMPARE(ui.texts(), QStringList{QStringLiteral("Каталог %1 не знайдено").arg(d.file(QStringLiteral("nowhere")))});
    // The refused path leaves folder() at the last accepted value.
    QCOMPARE(dlg.folder(), d.file(QStringLiteral("f03")));
}

AERIS_TEST(TestMainForm)
// The inventory's table buttons show its tables for the open project, whose database is made
// from the template on the first showing and closed with the project.
void TestMainForm::inventoryButtonsShowTheTables()
{
    Window w;
    QDir().mkpath(w.program.file(QStringLiteral("Data")));
    w.program.copyTemplate(QStringLiteral("INVENT.FDB"), QStringLiteral("Data/INVENT.FDB"));
    // Without an open project the module database cannot be opened.
    QVERIFY(!w.main.OpenModuleDatabase(1)); // no project
    const QString f = w.work.file(QStringLiteral("p"));
    QVERIFY(w.main.project().createProject(f, QStringLiteral("P")));
    QVERIFY(w.main.project().openProject(f));
    w.main.clickModule(TMainForm::ModInv);
    // Each pair is a button name and the table code it must show. The grid's label is Table 2.N
    // with N = code - 20, so 22 gives 2.2.
    const std::pair<const char*, int> buttons[] = {{"SpeedButtonInvT22", 22}, {"SpeedButtonInvT21", 21}, {"SpeedButtonInvT23", 23},
                                                   {"SpeedButtonInvT24", 24}};
    for (const auto& [name, code] : buttons) {
        QToolButton* b = w.main.taskButton(QString::fromLatin1(name));
        QVERIFY(b->isEnabled());
        b->click();
        QCOMPARE(w.main.CurrentForm(), &w.main.formTable());
        QCOMPARE(w.main.formTable().CurrentCode, code);
        QCOMPARE(w.main.formTable().grid().labelRight, QStringLiteral("Таблиця 2.%1").arg(code - 20));
    }
    // The first table shown created the project's inventory database from the template.
    QVERIFY(QFileInfo::exists(f + QStringLiteral("/aer.dat/INVENT.FDB")));
    QVERIFY(w.main.dataModuleInv().InventoryOpen);
    // "титул" docks the title page over the inventory's title row.
    QToolButton* title = w.main.taskButton(QStringLiteral("SpeedButtonInvTitle"));
    QVERIFY(title->isEnabled());
    // The title page docks over the inventory's title row, so its query must be active.
    title->click();
    QCOMPARE(w.main.CurrentForm(), &w.main.formInvTitle());
    QVERIFY(w.main.formInvTitle().isShown());
    QVERIFY(w.main.dataModuleInv().IBQueryTitle.active());
    QVERIFY(!w.main.OpenModuleDatabase(2));
    // Closing the project also closes the inventory data.
    QVERIFY(w.main.project().closeProject());
    QVERIFY(!w.main.dataModuleInv().InventoryOpen);
}

// The impact-assessment database is made from its template for the open project, handed to the
// object module's transfer, and closed with the project.
void TestMainForm::impactDatabaseFollowsTheProject()
{
    Window w;
    QDir().mkpath(w.program.file(QStringLiteral("Data")));
    w.program.copyTemplate(QStringLiteral("OVNS.FDB"), QStringLiteral("Data/OVNS.FDB"));
    // Without a project the impact database cannot be opened even though its template exists.
    QVERIFY(!w.main.OpenModuleDatabase(2)); // no project
    const QString f = w.work.file(QStringLiteral("p"));
    QVERIFY(w.main.project().createProject(f, QStringLiteral("P")));
    QVERIFY(w.main.project().openProject(f));
    QVERIFY(w.main.OpenModuleDatabase(2));
    QVERIFY(w.main.dataModuleOvns().ImpactOpen);
    QVERIFY(QFileInfo::exists(f + QStringLiteral("/aer.dat/OVNS.FDB")));
    // A database just made from the template has an empty MEASURES_DAT table.
    QCOMPARE(db::Statement(w.main.dataModuleOvns().IBTransaction, QStringLiteral("select count(*) from MEASURES_DAT")).scalar().toInt(), 0);
    // Its buttons show its tables, and "метео" docks the meteorology page over its METEO row.
    w.main.clickModule(TMainForm::ModOvns);
    // Each pair is a button name and the table code it must show. All four share the same head
    // label.
    const std::pair<const char*, int> buttons[] = {{"SpeedButtonOvnsSubst", 1201}, {"SpeedButtonOvnsGou", 1205},
                                                   {"SpeedButtonOvnsProp2", 1210}, {"SpeedButtonOvnsCtrlN", 1306}};
    for (const auto& [name, code] : buttons) {
        QToolButton* b = w.main.taskButton(QString::fromLatin1(name));
        QVERIFY(b->isEnabled());
        b->click();
        QCOMPARE(w.main.CurrentForm(), &w.main.formTable());
        QCOMPARE(w.main.formTable().CurrentCode, code);
        QCOMPARE(w.main.formTable().grid().labelHead, QStringLiteral("ОВНС, повітря"));
    }
    w.main.taskButton(QStringLiteral("SpeedButtonOvnsMeteo"))->click();
    QCOMPARE(w.main.CurrentForm(), &w.main.formOvnsMeteo());
    QVERIFY(w.main.formOvnsMeteo().isShown());
    QVERIFY(w.main.dataModuleOvns().IBQueryMeteo.active());
    // After "На розрахунок..." the dispersion section shows the task of the selected state.
    w.program.copyTemplate(QStringLiteral("CALC.FDB"), QStringLiteral("Data/CALC.FDB"));
    w.main.formEmissTab().logic().openCalculationTask();
    QCOMPARE(w.main.CurrentForm(), &w.main.formTable());
    QCOMPARE(w.main.formTable().CurrentCode, 2015);
    QVERIFY(w.main.dataModuleCalc().CalcOpen);
    QVERIFY(QFileInfo::exists(f + QStringLiteral("/aer.dat/CALC.FDB")));
    // "СТАРТ" docks the run window on its start page.
    w.main.taskButton(QStringLiteral("SpeedButtonCalcGo"))->click();
    QCOMPARE(w.main.CurrentForm(), &w.main.formCalc());
    QVERIFY(w.main.formCalc().isShown());
    // "карти" docks the map window; a task without sites or substances has none to offer.
    w.ui.messages.clear();
    w.main.taskButton(QStringLiteral("SpeedButtonCalcMap"))->click();
    QCOMPARE(w.main.CurrentForm(), &w.main.formCalcMap());
    QCOMPARE(w.ui.texts(), QStringList{QStringLiteral("Не задано жодної речовини/майданчика для розрахунку")});
    // Closing the project closes the impact database and disconnects it.
    QVERIFY(w.main.project().closeProject());
    QVERIFY(!w.main.dataModuleOvns().ImpactOpen);
    QVERIFY(!w.main.dataModuleOvns().IBDatabase.connected());
}

// A table changed and not saved is not dropped by leaving it: the user saves, drops or stays.
void TestMainForm::unsavedTableIsAskedAbout()
{
    Window w;
    QDir().mkpath(w.program.file(QStringLiteral("Data")));
    w.program.copyTemplate(QStringLiteral("INVENT.FDB"), QStringLiteral("Data/INVENT.FDB"));
    const QString f = w.work.file(QStringLiteral("p"));
    QVERIFY(w.main.project().createProject(f, QStringLiteral("P")));
    QVERIFY(w.main.project().openProject(f));
    w.main.clickModule(TMainForm::ModInv);
    w.main.taskButton(QStringLiteral("SpeedButtonInvT22"))->click();
    reports::TableGrid& grid = w.main.formTable().grid();
    const int row = grid.firstDataRow();
    grid.setCell(1, row, QStringLiteral("Нова труба")); // no source number: cannot be saved
    const QString question = QStringLiteral("Зміни в таблиці не збережено. Зберегти їх?");
    // Cancel: the table stays, with what was typed.
    w.ui.answers = {Answer::Cancel};
    w.main.taskButton(QStringLiteral("SpeedButtonInvTitle"))->click();
    QCOMPARE(w.ui.texts(), QStringList{question});
    QCOMPARE(w.main.CurrentForm(), &w.main.formTable());
    QCOMPARE(grid.cell(1, row), QStringLiteral("Нова труба"));
    // Yes with a save that stops at an empty key: still the table, the cell marked.
    w.ui.messages.clear();
    // Yes tries to save. The save stops at the empty key field, so the table with code 22 stays
    // docked.
    w.ui.answers = {Answer::Yes};
    w.main.taskButton(QStringLiteral("SpeedButtonInvT21"))->click();
    QCOMPARE(w.ui.texts(), (QStringList{question, QStringLiteral("Ключові поля не заповнено")}));
    QCOMPARE(w.main.formTable().CurrentCode, 22);
    // Closing the window asks too; No drops the change and lets it go.
    w.ui.messages.clear();
    w.ui.answers = {Answer::Cancel};
    // close() returns false while the question is cancelled, and the window stays.
    QVERIFY(!w.main.close());
    QVERIFY(w.main.isVisible());
    // No drops the change, so the switch to table 21 goes through and the grid is no longer
    // modified.
    w.ui.answers = {Answer::No};
    w.main.taskButton(QStringLiteral("SpeedButtonInvT21"))->click();
    QCOMPARE(w.main.formTable().CurrentCode, 21);
    QVERIFY(!grid.modified);
}

AERIS_TEST(TestFormFiles)
#include "tst_mainform.moc"
