/*
 * Qt Test suites for the substance and production pickers and for the emissions editor window.
 * Each editor test builds a fresh test::Window, seeds the object database with SQL and calls
 * ReopenObjectData so the datasets see the rows. It then drives widgets with events and clicks, or
 * replaces hooks such as runModal, askYear, showLog and openCalculationTask. Results are checked
 * in datasets, in database rows and in the messages recorded in w.ui. InventoryFile acts as a
 * report database by copying a built template into the project folder, and typeInto sends text as
 * key presses.
 */
#include "d_obj.h"
#include "f_emisstab.h"
#include "f_pastetab.h"
#include "f_sel_others.h"
#include "f_sel_subst.h"
#include "f_tab.h"
#include "u_baseyear.h"
#include "u_datagrid.h"
#include "u_editorwindow.h"
#include "u_files.h"
#include "u_paths.h"
#include "u_project.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_reportdb.h"
#include "u_testdirs.h"
#include "u_testregistry.h"
#include "u_tileview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>

using namespace aeris;

namespace {

using test::Window;

// The project's inventory database as the transfer writes it: a copy of the built template.
class InventoryFile : public obj::ReportDatabase {
public:
    db::Connection conn;
    // Read-committed, record-version, no-wait transaction on conn; it is started only after the
    // connection succeeds.
    db::Transaction tra{conn, db::TxReadCommitted | db::TxRecVersion | db::TxNoWait};
    QString file;
    // Used both as the template's name and as the copy's name; tests change it to OVNS.FDB or
    // CALC.FDB before the database is opened.
    QString name = QStringLiteral("INVENT.FDB");
    // The second parameter is ignored. Any Error from the copy, the connect or the transaction
    // start makes the method return false instead of throwing.
    bool openReportDatabase(const QString& projectFolder, int) override
    {
        // file is set before the try block, so a test can read or damage that path even when
        // opening fails.
        file = projectFolder + QStringLiteral("/aer.dat/") + name;
        try {
            files::copyIfAbsent(test::builtProgramDir() + QStringLiteral("/Data/") + name, file);
            conn.setDatabaseName(file);
            conn.setParams(db::standardConnectParams());
            conn.connect();
            tra.start();
        } catch (const Error&) {
            return false;
        }
        return true;
    }
    db::Transaction& reportTransaction() override { return tra; }
    void closeReportDatabase() override
    {
        // Rolls back only an active transaction, then disconnects.
        if (tra.active()) tra.rollback();
        conn.disconnect();
    }
};

// Sends each character as a KeyPress with key code 0 and the character as its text, so the view
// gets typed text with no key identity. No key releases are sent.
void typeInto(TileView* v, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(v, &e);
    }
}

} // namespace

class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void substanceSearchAndCaption();
    void resultsOfTheContract();
};

// Opens a copy of the INFO.FDB template and shows its summary in the picker. Digits typed into the
// tile grid search by code, Backspace trims the search, Delete on the list grid clears it, and
// letters then search by name.
void TestPickers::substanceSearchAndCaption()
{
    test::TempDir dir;
    ref::InfoSubstData data;
    QVERIFY(data.show(dir.copyTemplate(QStringLiteral("INFO.FDB"))));
    TFormSelSubst picker;
    picker.SetListSource(&data.summary());
    typeInto(picker.TileGrid, QStringLiteral("30"));
    QCOMPARE(picker.windowTitle(), QStringLiteral("Вибір речовин - ПОШУК: \"30\""));
    QVERIFY(data.summary()[QStringLiteral("SUBST_GDK_ID")].asString().startsWith(QStringLiteral("30")));
    typeInto(picker.TileGrid, QStringLiteral("1"));
    // The added "1" turns the search into "301", so the cursor lands on code 301 exactly.
    QCOMPARE(data.summary()[QStringLiteral("SUBST_GDK_ID")].asInteger(), 301);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(picker.TileGrid, &back);
    QCOMPARE(picker.searchText(), QStringLiteral("30"));
    // No code begins with these letters: the name does.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delete on the list grid clears the search: the title loses its suffix and the cursor goes
    // back to record 1.
    QCoreApplication::sendEvent(picker.ListGrid, &del);
    QCOMPARE(picker.windowTitle(), QStringLiteral("Вибір речовин"));
    QCOMPARE(data.summary().recNo(), 1);
    typeInto(picker.ListGrid, QStringLiteral("азоту д"));
    QCOMPARE(data.summary()[QStringLiteral("SUBST_GDK_NAME")].asString(), QStringLiteral("Азоту діоксид"));
    QCOMPARE(picker.windowTitle(), QStringLiteral("Вибір речовин - ПОШУК: \"азоту д\""));
    // The search text stays for the next use.
    TFormSelSubst& again = picker;
    QCOMPARE(again.searchText(), QStringLiteral("азоту д"));
}

// runModal replaces the modal loop, so each pick() returns whatever the lambda returns. The checks
// fix the codes: 2 after reject or a key on the tile grid, 1 after a tile is picked, and 4 after
// CheckBoxAll is clicked.
void TestPickers::resultsOfTheContract()
{
    TFormSelSubst subst;
    subst.runModal = [](PickerForm& p) {
        p.reject(); // Escape
        return p.result();
    };
    QCOMPARE(subst.pick(), 2);
    subst.runModal = [](PickerForm& p) {
        emit static_cast<TFormSelSubst&>(p).TileGrid->picked(); // a double click on a tile
        return p.result();
    };
    QCOMPARE(subst.pick(), 1);
    // The keys of the tile grids: typing searches at once, Enter picks nothing, Escape cancels.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        subst.runModal = [key](PickerForm& p) {
            p.show();
            QWidget* focused = p.focusWidget();
            // Returns -1, which fails the comparison, when focus is not on the tile grid after
            // show; this proves that the key below really reaches that grid.
            if (focused != static_cast<TFormSelSubst&>(p).TileGrid) return -1;
            QTest::keyClick(focused, Qt::Key(key));
            return p.result();
        };
        QCOMPARE(subst.pick(), 2);
    }
    subst.show();
    subst.runModal = [](PickerForm& p) {
        p.CheckBoxAll->click();
        return p.result();
    };
    // A click on CheckBoxAll ends the pick with 4. Ticked, it shows CheckBox2TP and hides
    // NavDelete; the second pick unticks it and reverses both.
    QCOMPARE(subst.pick(), 4);
    QVERIFY(!subst.CheckBox2TP->isHidden());
    QVERIFY(subst.NavDelete->isHidden());
    QCOMPARE(subst.pick(), 4); // unticked again
    QVERIFY(subst.CheckBox2TP->isHidden());
    QVERIFY(!subst.NavDelete->isHidden());

    // The production picker also hides NavDelete once its box is ticked, and TFormSelSum returns 4
    // the same way; only the title of TFormSelSrc is checked.
    TFormSelPro pro;
    pro.show();
    pro.runModal = [](PickerForm& p) {
        p.CheckBoxAll->click();
        return p.result();
    };
    QCOMPARE(pro.pick(), 4);
    QVERIFY(pro.NavDelete->isHidden());
    TFormSelSum sum;
    sum.runModal = [](PickerForm& p) {
        p.CheckBoxAll->click();
        return p.result();
    };
    QCOMPARE(sum.pick(), 4);
    QCOMPARE(sum.windowTitle(), QStringLiteral("Вибір груп сумацій"));
    TFormSelSrc src;
    QCOMPARE(src.windowTitle(), QStringLiteral("Вибір джерела"));
}

class TestEditorWindow : public QObject {
    Q_OBJECT
private slots:
    void gridsShowTheirColumns();
    void arrowDownNeverAppends();
    void hintsByPointerPosition();
    void substancePickerFillsTheCode();
    void productionPickerRerunsOnOtherList();
    void shiftEnterCompletesTheSource();
    void statesInTheSelector();
    void closingTheMainWindowSavesEdits();
    void typedCellCountsForEveryCommand_data();
    void typedCellCountsForEveryCommand();
    void pointerWheelAndListsWindow();
    void damagedStateIsToldNotShownRaw();
    void exportMenuTransfersTheInventory();
    void pasteMenuAsksForTheColumns();
};

void TestEditorWindow::gridsShowTheirColumns()
{
    Window w;
    DataGrid* src = w.form->DBGridEmisSrc;
    // Fourteen fields are shown. DANGER_CLASS is in the model but hidden, and TEMP is moved to
    // visual index 13, the last place.
    QCOMPARE(src->shownFields().size(), 14);
    QCOMPARE(src->model()->headerData(src->columnOf(QStringLiteral("EMISSRC_TYPE")), Qt::Horizontal).toString(), QStringLiteral("Т"));
    QVERIFY(src->isColumnHidden(src->columnOf(QStringLiteral("DANGER_CLASS"))));
    QCOMPARE(src->horizontalHeader()->visualIndex(src->columnOf(QStringLiteral("TEMP"))), 13);
    DataGrid* evol = w.form->DBGridEvolSrc;
    // In the evolving-source grid, EVOLSRC_ID and VENT_ID are moved to the first two visual
    // places.
    QCOMPARE(evol->horizontalHeader()->visualIndex(evol->columnOf(QStringLiteral("EVOLSRC_ID"))), 0);
    QCOMPARE(evol->horizontalHeader()->visualIndex(evol->columnOf(QStringLiteral("VENT_ID"))), 1);
    QCOMPARE(w.form->rowButton(QStringLiteral("SpeedButton14"))->toolTip(), QStringLiteral("Видалити"));
    QCOMPARE(w.form->SpeedButtonShowMeas->toolTip(), QStringLiteral("Показати заходи"));
    QVERIFY(!w.form->SpeedButtonEmisToEvol->isVisible());
}

// Puts the cursor on the only source row and presses Down: no record is appended and the dataset
// stays in Browse.
void TestEditorWindow::arrowDownNeverAppends()
{
    Window w;
    w.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    w.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (1, 1)"));
    w.form->logic().ReopenObjectData();
    DataGrid* g = w.form->DBGridEmisSrc;
    g->setCurrentIndex(g->model()->index(0, 1));
    w.key(g, Qt::Key_Down);
    QCOMPARE(w.dm.IBQueryEmisSrc.recordCount(), 1);
    QCOMPARE(w.dm.IBQueryEmisSrc.state(), db::DatasetState::Browse);
    w.key(w.form->DBGridEmisData, Qt::Key_Down); // an empty list neither
    QCOMPARE(w.dm.IBQueryEmisData.recordCount(), 0);
}

void TestEditorWindow::hintsByPointerPosition()
{
    Window w;
    DataGrid* g = w.form->DBGridEmisSrc;
    // Positions are in grid coordinates. Adding the row header's width vh puts vh + 3 just inside
    // the first shown column.
    const int vh = g->verticalHeader()->width();
    w.form->hintAt(editor::GridSources, vh + 3);
    QCOMPARE(w.form->MemoHint->toPlainText(), QStringLiteral("Номер проммайданчика"));
    QVERIFY(w.form->PanelHint->isVisible());
    int x = vh;
    // Adds the widths of the first three shown columns, plus 1 for each, so x + 3 lands just
    // inside the fourth column; that column has no hint, so the panel hides.
    for (int c = 0; c < 3; ++c) x += g->columnWidth(g->columnOf(g->shownFields()[c])) + 1;
    w.form->hintAt(editor::GridSources, x + 3); // the name column
    QVERIFY(!w.form->PanelHint->isVisible());
    w.form->hintAt(editor::GridUnitEmissions, w.form->DBGridGouData->verticalHeader()->width() + 3);
    QCOMPARE(w.form->MemoHint->toPlainText(), QStringLiteral("Код речовини (2ТП / ГДК)"));
    w.form->hintAt(editor::GridUnitEmissions, 5000); // right of all columns
    QVERIFY(!w.form->PanelHint->isVisible());
}

void TestEditorWindow::substancePickerFillsTheCode()
{
    Window w;
    w.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    w.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (1, 1)"));
    w.form->logic().ReopenObjectData(); // with no own substances the full reference is offered
    // The appended emission row is the one that pickSubstance fills.
    w.dm.IBQueryEmisData.append();
    bool sawFullList = false;
    w.selSubst.runModal = [&](PickerForm& p) {
        // Records whether the picker opened ticked and on the full reference, then moves it to GDK
        // code 301 and picks that row.
        sawFullList = p.CheckBoxAll->isChecked() && p.listSource() == &w.dm.IBQuerySelSubstAll;
        p.listSource()->locate(QStringLiteral("SUBST_GDK_ID"), 301);
        p.rowPicked();
        return p.result();
    };
    w.form->pickSubstance(*w.form->DBGridEmisData);
    QVERIFY(sawFullList);
    // The stored SUBST_ID is 400100301, displayed as "04001 / 301"; its last five digits, 00301,
    // are the code chosen above.
    QCOMPARE(w.dm.IBQueryEmisData[QStringLiteral("SUBST_ID")].asLargeInt(), 400100301LL);
    QCOMPARE(w.dm.IBQueryEmisData[QStringLiteral("SUBST_ID")].displayText(), QStringLiteral("04001 / 301"));
    // A code from the full reference joins the object's own list first, so the emission saves.
    const auto count = [&](const char* sql) { return db::Statement(w.dm.IBTransaction, QString::fromUtf8(sql)).scalar().toInt(); };
    QCOMPARE(count("select count(*) from SUBSTANCES where SUBST_ID = 400100301 and SUBST_NAME starting with 'Азоту діоксид'"), 1);
    QVERIFY(w.dm.SaveDataset(w.dm.IBQueryEmisData));
    QCOMPARE(count("select count(*) from EMISSION_DATA where SUBST_ID = 400100301"), 1);
    QVERIFY(w.ui.messages.isEmpty());
    // Cancelled: nothing changes.
    w.selSubst.runModal = [](PickerForm& p) {
        p.reject();
        return p.result();
    };
    w.form->pickSubstance(*w.form->DBGridEmisData);
    QCOMPARE(w.dm.IBQueryEmisData[QStringLiteral("SUBST_ID")].asLargeInt(), 400100301LL);
}

void TestEditorWindow::productionPickerRerunsOnOtherList()
{
    Window w;
    w.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    w.exec(QStringLiteral("insert into PRODUCTIONS values (5, 'Вугілля')"));
    w.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (1, 1)"));
    w.exec(QStringLiteral("insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, EVOLSRC_ID) values (1, 5, 1, 1)"));
    w.form->logic().ReopenObjectData();
    int shown = 0;
    QStringList lists;
    // On the first run the lambda ticks CheckBoxAll and ends with OtherList on the object's own
    // list. pickProduction then runs the picker again on the full list, where code "510" is
    // picked.
    w.selPro.runModal = [&](PickerForm& p) {
        ++shown;
        lists << p.listSource()->name();
        if (shown == 1) {
            p.CheckBoxAll->setChecked(true);
            p.done(PickerForm::OtherList);
        } else {
            p.listSource()->locate(QStringLiteral("PROD_ID"), QStringLiteral("510"));
            p.rowPicked();
        }
        return p.result();
    };
    w.form->pickProduction();
    // The two runs saw the object's list first and the full list second.
    QCOMPARE(lists, (QStringList{QStringLiteral("IBQueryPro"), QStringLiteral("IBQuerySelProAll")}));
    QCOMPARE(w.dm.IBQueryEvolSrc[QStringLiteral("PROD_ID")].asInteger(), 510);
    // The production joined the object's list with the reference's name; the row saves.
    QCOMPARE(db::Statement(w.dm.IBTransaction, QStringLiteral("select PROD_NAME from PRODUCTIONS where PROD_ID = 510")).scalar().toString(),
             QStringLiteral("Добування кам'яного вугілля"));
    QVERIFY(w.dm.SaveDataset(w.dm.IBQueryEvolSrc));
    QVERIFY(w.ui.messages.isEmpty());
}

void TestEditorWindow::shiftEnterCompletesTheSource()
{
    Window w;
    w.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    w.exec(QStringLiteral("insert into PRODUCTIONS values (5, 'В')")); // the evolving source's production
    w.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, VOLUME, SPEED, TEMP) values (1, 1, 2, 8, 50)"));
    w.form->logic().ReopenObjectData();
    w.key(w.form->DBGridEmisSrc, Qt::Key_Return, Qt::ShiftModifier);
    // The source's volume 2 and speed 8 were seeded above; the expected 0.5642 equals √(4·2/(8π))
    // to four places.
    QVERIFY(std::fabs(w.dm.IBQueryEmisSrc[QStringLiteral("DIAMETER")].asFloat() - 0.5642) < 1e-4);
    QCOMPARE(w.dm.IBQueryEvolSrc.recordCount(), 1);
    // Zero speed: nothing shown, nothing broken.
    w.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, VOLUME, SPEED) values (1, 2, 2, 0)"));
    w.form->logic().ReopenObjectData();
    // Selects the second source, whose speed is 0. The completion must leave DIAMETER null and
    // raise no message.
    w.dm.IBQueryEmisSrc.setRecNo(2);
    w.key(w.form->DBGridEmisSrc, Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(w.dm.IBQueryEmisSrc[QStringLiteral("DIAMETER")].isNull());
    QVERIFY2(w.ui.messages.isEmpty(), qPrintable(w.ui.texts().join(u'|')));
}

void TestEditorWindow::typedCellCountsForEveryCommand_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("stored"); // what the database holds afterwards
    // Every row types into one cell of the first source and ends with a different command; the
    // query must then count exactly one row. "12,5" with a comma must be stored as 12.5.
    QTest::newRow("save") << "HEIGHT" << "12,5" << "SpeedButtonSave" << "select count(*) from EMISSION_SRC where HEIGHT = 12.5";
    QTest::newRow("reload") << "HEIGHT" << "7.25" << "SpeedButtonRefresh" << "select count(*) from EMISSION_SRC where HEIGHT = 7.25";
    QTest::newRow("row button") << "EMISSRC_NAME" << "Труба" << "SpeedButton1"
                                << "select count(*) from EMISSION_SRC where EMISSRC_NAME = 'Труба'";
    // The geometry is completed from the volume just typed (2 m³/s at 8 m/s: D = 0.5642).
    QTest::newRow("shift+enter") << "VOLUME" << "2" << "shift+enter"
                                 << "select count(*) from EMISSION_SRC where VOLUME = 2 and DIAMETER between 0.5641 and 0.5643";
}

// The source is seeded with VOLUME 4 and SPEED 8, so each typed value replaces data already
// present in the row.
void TestEditorWindow::typedCellCountsForEveryCommand()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, command);
    QFETCH(QString, stored);
    Window w;
    w.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    w.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, VOLUME, SPEED) values (1, 1, 4, 8)"));
    w.exec(QStringLiteral("insert into PRODUCTIONS values (5, 'В')")); // the completed evolving source's
    w.form->logic().ReopenObjectData();
    DataGrid* g = w.form->DBGridEmisSrc;
    const QModelIndex at = g->model()->index(0, g->columnOf(field));
    g->setFocus();
    g->setCurrentIndex(at);
    g->edit(at);
    auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(at));
    // The open editor must be reachable as a QLineEdit through indexWidget, or the test stops
    // here.
    QVERIFY(editor);
    editor->setText(typed);
    if (command == QLatin1String("shift+enter")) {
        QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
        w.form->SpeedButtonSave->click();
    } else if (command == QLatin1String("SpeedButton1")) {
        // The row button is clicked while the source cell is still being edited. The emission row
        // it adds is cancelled, so the save stores only the typed source value.
        QTest::mouseClick(w.form->rowButton(command), Qt::LeftButton); // the emission list's "Додати після"
        w.dm.IBQueryEmisData.cancel();
        w.form->SpeedButtonSave->click();
    } else {
        // Save and Refresh are found by object name and clicked with the editor still open, so the
        // typed text must be taken before either command runs.
        QTest::mouseClick(w.form->findChild<QToolButton*>(command), Qt::LeftButton);
    }
    QCOMPARE(db::Statement(w.dm.IBTransaction, stored).scalar().toInt(), 1);
    QVERIFY2(w.ui.messages.isEmpty(), qPrintable(w.ui.texts().join(u'|')));
}

void TestEditorWindow::pointerWheelAndListsWindow()
{
    Window w;
    w.form->SpeedButtonAddPers->click();
    QCOMPARE(w.form->ComboBoxPers->currentIndex(), 1);
    // A wheel step over the state combo box must leave its index at 1.
    QWheelEvent wheel(QPointF(5, 5), w.form->ComboBoxPers->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w.form->ComboBoxPers, &wheel);
    QCOMPARE(w.form->ComboBoxPers->currentIndex(), 1);
    // The hint goes away over any panel, not only over the grids.
    w.form->hintAt(editor::GridSources, w.form->DBGridEmisSrc->verticalHeader()->width() + 3);
    QVERIFY(w.form->PanelHint->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.form->Panel1, &move);
    QVERIFY(!w.form->PanelHint->isVisible());
    // "Переліки" is a window of its own: captioned, sizeable, over the editor's lower right corner.
    w.form->SpeedButtonTabClick();
    TFormTab& tab = w.form->formTab();
    QVERIFY(tab.isWindow());
    QCOMPARE(tab.windowTitle(), QStringLiteral("Переліки"));
    // Different minimum and maximum sizes show that the window can be resized.
    QVERIFY(tab.minimumSize() != tab.maximumSize());
    QVERIFY(w.form->SpeedButtonTab->isChecked());
    w.form->SpeedButtonTabClick();
    QVERIFY(!tab.isVisible());
}

void TestEditorWindow::damagedStateIsToldNotShownRaw()
{
    Window w;
    w.form->logic().CloseObjectData();
    // The object database file is overwritten with 8192 bytes of 'z', so it can no longer open.
    QFile damaged(w.project.projectPath() + QStringLiteral("/aer.dat/OBJ.FDB"));
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(8192, 'z'));
    damaged.close();
    // A program whose first opening fails: its lists never had their fields read.
    obj::TDataModuleObj dm{w.paths, w.substRef, w.prodRef};
    TFormEmissTab form(w.project, dm, w.selSubst, w.selPro);
    form.show();
    form.logic().ReopenObjectData();
    // The failed open leaves StateOpen false and produces a single "Помилка" message. The emission
    // grid still shows exactly one column, captioned "Речовина".
    QVERIFY(!dm.StateOpen);
    QCOMPARE(w.ui.messages.size(), 1);
    QCOMPARE(w.ui.messages[0].caption, QStringLiteral("Помилка"));
    QVERIFY(w.ui.texts().first().contains(QStringLiteral("ПОМИЛКА. ")));
    DataGrid* g = form.DBGridEmisData;
    QStringList shown;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (!g->isColumnHidden(c)) shown << g->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, QStringList{QStringLiteral("Речовина")});
}

void TestEditorWindow::exportMenuTransfersTheInventory()
{
    Window w;
    InventoryFile inv, ovns, calc;
    ovns.name = QStringLiteral("OVNS.FDB");
    calc.name = QStringLiteral("CALC.FDB");
    // Report databases 1, 2 and 3 get the inventory, OVNS and CALC files. The checks below tie N1
    // to INVENT.FDB, N2 to OVNS.FDB and N5 to the creation of CALC.FDB.
    w.dm.setReportDatabase(1, &inv);
    w.dm.setReportDatabase(2, &ovns);
    w.dm.setReportDatabase(3, &calc);
    w.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    w.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME) values (1, 1, 'Труба')"));
    w.form->logic().ReopenObjectData();
    auto item = [&](const char* name) { return w.form->PopupMenuExport->findChild<QAction*>(QLatin1String(name)); };
    // The name of the source a report database holds.
    auto sourceName = [](const QString& file) {
        db::Connection c;
        c.setDatabaseName(file);
        c.setParams(db::standardConnectParams());
        c.connect();
        db::Transaction t(c);
        t.start();
        const QString name = db::Statement(t, QStringLiteral("select EMISSRC_NAME from EMISSION_SRC")).scalar().toString();
        t.rollback();
        c.disconnect();
        return name;
    };
    QVERIFY(item("N6")->isEnabled());
    QVERIFY(item("N1")->isEnabled());
    // "ОВНС" goes the same way into the impact-assessment database.
    QVERIFY(item("N2")->isEnabled());
    item("N2")->trigger();
    QCOMPARE(w.ui.texts(), QStringList{QStringLiteral("Експорт завершено")});
    QCOMPARE(sourceName(ovns.file), QStringLiteral("Труба"));
    w.ui.clear();
    item("N1")->trigger();
    QCOMPARE(w.ui.texts(), QStringList{QStringLiteral("Експорт завершено")});
    QCOMPARE(w.ui.messages[0].caption, QStringLiteral("Експорт"));
    QCOMPARE(w.ui.messages[0].icon, MsgIcon::Information);
    QCOMPARE(sourceName(inv.file), QStringLiteral("Труба"));
    // "(усі таблиці)": the three in turn, told once; "На розрахунок...": the dispersion one,
    // untold, and then the task.
    w.ui.clear();
    item("N5")->trigger();
    QCOMPARE(w.ui.texts(), QStringList{QStringLiteral("Експорт завершено")});
    QVERIFY(QFileInfo::exists(calc.file));
    w.ui.clear();
    int tasks = 0;
    // openCalculationTask is replaced with a counter. SpeedButtonGoCalc must export with no
    // message and then open the task exactly once.
    w.form->logic().openCalculationTask = [&tasks] { ++tasks; };
    w.form->SpeedButtonGoCalc->click();
    QVERIFY2(w.ui.messages.isEmpty(), qPrintable(w.ui.texts().join(u'|')));
    QCOMPARE(tasks, 1);
    // A report database that does not open: the failure is told, the completion is not.
    w.ui.clear();
    // The inventory copy is overwritten with 8192 bytes of 'z'. The next N1 export must report a
    // single error and no completion.
    QFile damaged(inv.file);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(8192, 'z'));
    damaged.close();
    item("N1")->trigger();
    QCOMPARE(w.ui.messages.size(), 1);
    QCOMPARE(w.ui.messages[0].caption, QStringLiteral("Помилка"));
    QVERIFY(!w.ui.texts().contains(QStringLiteral("Експорт завершено")));
    // ...and "(усі таблиці)" stops there, before the others.
    w.ui.clear();
    item("N5")->trigger();
    QCOMPARE(w.ui.messages.size(), 1);
    QCOMPARE(w.ui.messages[0].caption, QStringLiteral("Помилка"));
}

void TestEditorWindow::statesInTheSelector()
{
    Window w;
    QCOMPARE(w.form->ComboBoxPers->count(), 1);
    w.form->SpeedButtonAddPers->click();
    QCOMPARE(w.form->ComboBoxPers->count(), 2);
    QCOMPARE(w.form->ComboBoxPers->currentIndex(), 1);
    w.key(w.form->ComboBoxPers, Qt::Key_Up); // typing never changes the state
    QCOMPARE(w.form->ComboBoxPers->currentIndex(), 1);
    QStringList shownLines;
    w.form->showLog = [&](const QStringList& l) { shownLines = l; shownLines << QStringLiteral("(shown)"); };
    w.form->SpeedButtonShowMeas->click();
    QCOMPARE(shownLines, QStringList{QStringLiteral("(shown)")}); // identical states: no measures
    // askYear returns 2015 only when it is called with the base year read for an empty path, and 0
    // otherwise. The second entry's caption must then read "Перспектива: 2016".
    w.form->askYear = [](int current) { return current == obj::peekBaseYear(QString()) ? 2015 : 0; };
    w.form->SpeedButtonSetYear->click();
    QCOMPARE(w.form->ComboBoxPers->itemText(1), QStringLiteral("Перспектива: 2016"));
}

// The editor sits in the main window's panel; closing the main window hides it with its
// parent, and an edit still being typed must reach the database all the same.
void TestEditorWindow::closingTheMainWindowSavesEdits()
{
    Window w;
    w.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    QWidget main;
    w.form->setParent(&main);
    // The guard is declared after main, so it runs before main's destructor, and main never
    // deletes the form as its child.
    const auto giveBack = qScopeGuard([&] { w.form->setParent(nullptr); });
    main.show();
    w.form->show();
    w.form->logic().ReopenObjectData();
    w.dm.IBQuerySites.edit();
    w.dm.IBQuerySites[QStringLiteral("SITE_NAME")].setValue(QStringLiteral("Майданчик 1"));
    // Closing main must save the pending SITE_NAME edit and close the state; reopening the state
    // then shows the saved name.
    main.close();
    QVERIFY(!w.dm.StateOpen);
    QVERIFY(w.dm.OpenState(w.project.projectPath()));
    w.dm.IBQuerySites.open();
    QCOMPARE(w.dm.IBQuerySites[QStringLiteral("SITE_NAME")].asString(), QStringLiteral("Майданчик 1"));
}

AERIS_TEST(TestPickers)
// "буфер обміну...": the dialog lists the clipboard table's columns with the chosen table's
// fields, starts afresh when the table changes, and what it says is pasted.
void TestEditorWindow::pasteMenuAsksForTheColumns()
{
    Window w;
    w.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    w.form->logic().ReopenObjectData();
    // The clipboard holds one RTF table row of three cells, the third written as escaped bytes.
    w.ui.clipboardRtf = "{\\rtf \\trowd 1\\cell 5\\cell \\'d2\\'f0\\'f3\\'e1\\'e0\\cell \\row }";
    QAction* n8 = w.form->PopupMenuImport->findChild<QAction*>(QStringLiteral("N8"));
    QVERIFY(n8->isVisible() && n8->isEnabled());
    TFormPasteTab& dialog = w.form->formPasteTab();
    QStringList firstPicks;
    // Queued with singleShot(0), the checks run once the event loop turns after n8->trigger() has
    // opened the dialog, and they end it with accept.
    QTimer::singleShot(0, &dialog, [&] {
        // One grid row per clipboard column, so three rows; the third reads "3".
        QCOMPARE(dialog.DBGrid->rowCount(), 3);
        QCOMPARE(dialog.DBGrid->item(2, 0)->text(), QStringLiteral("3"));
        dialog.setField(1, QStringLiteral("№ джерела викиду"));
        dialog.ComboBoxTab->setCurrentIndex(1); // another table: the choices are gone
        firstPicks = dialog.choice().mapping;
        dialog.ComboBoxTab->setCurrentIndex(0);
        dialog.setField(1, QStringLiteral("№ проммайданчика"));
        dialog.setField(2, QStringLiteral("№ джерела викиду"));
        dialog.setField(3, QStringLiteral("Назва джерела викиду"));
        dialog.accept();
    });
    n8->trigger();
    // Changing the table cleared the mapping, leaving three empty choices.
    QCOMPARE(firstPicks, (QStringList{QString(), QString(), QString()}));
    QVERIFY2(w.ui.messages.isEmpty(), qPrintable(w.ui.texts().join(u'\n')));
    w.form->logic().ReopenObjectData();
    // The pasted row has SITE_ID 1 and EMISSRC_ID 5 from the first two cells, and its name from
    // the third.
    QVERIFY(w.dm.IBQueryEmisSrc.locate(QStringLiteral("SITE_ID;EMISSRC_ID"), {1, 5}));
    QCOMPARE(w.dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_NAME")].asString(), QStringLiteral("Труба"));
    // "Відміна" pastes nothing.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    w.ui.clipboardRtf = "{\\rtf \\trowd 1\\cell 6\\cell \\row }";
    n8->trigger();
    // After the dialog is rejected, a clipboard row with source 6 leaves no row behind.
    QVERIFY(!w.dm.IBQueryEmisSrc.locate(QStringLiteral("SITE_ID;EMISSRC_ID"), {1, 6}));
}

AERIS_TEST(TestEditorWindow)
#include "tst_editorwindow.moc"
