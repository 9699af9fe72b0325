/*
 * Builds the main window: a bar of module buttons, a strip of task buttons for the module that is
 * down, and a main panel that holds one docked form at a time. The constructor creates the data
 * modules first and links the Inv, Ovns and Calc modules as report databases 1, 2 and 3. It then
 * creates the forms and hands them callbacks into the window, such as openModuleDatabase and
 * selectedState. A task button either docks a form through dock and ShowInMainPanel, or passes a
 * table code to the shared table form. The table form's CanLeave can block leaving it, both for
 * another form and when the window closes. A project change closes all three report databases, and
 * OpenModuleDatabase reopens one only while a project is open.
 */
#include "f_main.h"

#include "f_c_map.h"
#include "f_c_run.h"
#include "f_create.h"
#include "f_emisstab.h"
#include "f_sel_others.h"
#include "f_sel_subst.h"
#include "d_calc.h"
#include "d_inv.h"
#include "d_ovns.h"
#include "f_i_title.h"
#include "f_o_meteo.h"
#include "d_obj.h"
#include "f_pickers.h"
#include "f_files.h"
#include "f_table.h"
#include "f_infoprod.h"
#include "f_infosubst.h"
#include "u_refdata.h"
#include "f_log.h"
#include "f_progress.h"
#include "f_year.h"

#include <QLineEdit>
#include "u_captionfit.h"
#include "u_files.h"
#include "u_seams.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace aeris {
namespace {

// Height of the bar; each scroll arrow gets kBarHeight / 2, which is 24 pixels, so the down arrow
// starts at y 24.
constexpr int kBarHeight = 49;
// Nominal button size. It is also the scroll step of the task strip and is used to work out where
// the strip starts.
constexpr int kButton = 48;
// Five 48-wide module buttons end at 240, so this leaves an 8-pixel gap before the task strip.
constexpr int kTaskLeft = 248;
// Width kept to the right of the task area for the scroll arrows, and then for the logo at the
// bar's right edge.
constexpr int kArrowWidth = 16;
constexpr int kLogoWidth = 60;

QToolButton* makeButton(QWidget* parent, const QString& name, const QString& caption, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(20, 20));
    QFont f = b->font();
    // Two points smaller, but not below 6: a 9-point font becomes 7, and an 7-point font stops at
    // 6.
    f.setPointSizeF(std::max(6.0, f.pointSizeF() - 2));
    b->setFont(f);
    // 48 × 48, wider where the caption needs it ("дж.викид.").
    fitToolButton(b, kButton, kButton);
    return b;
}

} // namespace

TMainForm::TMainForm(AppPaths& paths, QWidget* parent)
    : QMainWindow(parent), m_paths(paths), m_project(paths), m_infoSubstData(std::make_unique<ref::InfoSubstData>()),
      m_infoProdData(std::make_unique<ref::InfoProdData>())
{
    setWindowTitle(QStringLiteral("АЕРІС"));
    setMinimumSize(790, 550);

    // Data modules first, then the windows bound to them, each created once for the run.
    m_dmObj = std::make_unique<obj::TDataModuleObj>(m_paths, *m_infoSubstData, *m_infoProdData);
    // The lambda reads the project when it is called, so it follows a switch of project without
    // being wired again.
    m_dmObj->selectedState = [this] { return m_project.selectedState(); };
    m_dmInv = std::make_unique<reports::TDataModuleInv>(m_paths, *m_infoSubstData, *m_infoProdData);
    // The kinds 1 to 3 match the cases of OpenModuleDatabase and the fourth argument of
    // registerModule.
    m_dmObj->setReportDatabase(1, m_dmInv.get());
    m_dmOvns = std::make_unique<reports::TDataModuleOvns>(m_paths, *m_infoSubstData);
    m_dmObj->setReportDatabase(2, m_dmOvns.get());
    m_dmCalc = std::make_unique<reports::TDataModuleCalc>(m_paths, *m_infoSubstData);
    m_dmCalc->selectedState = [this] { return m_project.selectedState(); };
    m_dmObj->setReportDatabase(3, m_dmCalc.get());
    buildBar();
    connect(&m_project, &ProjectSession::projectChanged, this, &TMainForm::updateCaption);
    // A closed or other project's report database is not kept attached.
    connect(&m_project, &ProjectSession::projectChanged, this, [this] {
        // Each database is closed here; the next OpenModuleDatabase call opens it again under the
        // new ProjectPath().
        m_dmInv->CloseInventoryDatabase();
        m_dmOvns->CloseImpactDatabase();
        m_dmCalc->CloseCalcDatabase();
    });

    // Forms given this as parent belong to the window's object tree; the forms created without it
    // are deleted in the destructor.
    m_formFiles = new TFormFiles(*this);
    m_formInfoSubst = new TFormInfoSubst(*m_infoSubstData);
    m_formInfoProd = new TFormInfoProd(*m_infoProdData);
    m_formSelSubst = new TFormSelSubst(this);
    m_formSelSrc = new TFormSelSrc(this);
    m_formSelPro = new TFormSelPro(this);
    m_formSelSum = new TFormSelSum(this);
    // The selection forms are passed by reference, so they have to be created before this line.
    m_formEmissTab = new TFormEmissTab(m_project, *m_dmObj, *m_formSelSubst, *m_formSelPro);
    m_formTable = new reports::TFormTable;
    // Forms open a report database by kind through the window, which refuses while no project is
    // open.
    m_formTable->openModuleDatabase = [this](int kind) { return OpenModuleDatabase(kind); };
    m_formTable->selectedState = [this] { return m_project.selectedState(); };
    // The pickers need all four selection forms; the three report modules then share the one
    // instance.
    m_pickers = std::make_unique<reports::WindowPickers>(*m_formSelSubst, *m_formSelSrc, *m_formSelPro, *m_formSelSum);
    m_dmInv->pickers = m_pickers.get();
    m_dmOvns->pickers = m_pickers.get();
    m_dmCalc->pickers = m_pickers.get();
    // In the calls below, the first two numbers bound the table codes of that section's buttons,
    // for example 2001 to 2023 for Розсіюв. The fourth number is the database kind.
    m_formTable->registerModule(21, 24, 0, 1, m_dmInv.get());
    m_formTable->registerModule(1201, 1306, 1000, 2, m_dmOvns.get());
    m_formTable->registerModule(2001, 2023, 2000, 3, m_dmCalc.get());
    m_formInvTitle = new reports::TFormInvTitle(*m_dmInv);
    m_formInvTitle->openModuleDatabase = [this](int kind) { return OpenModuleDatabase(kind); };
    m_formCalc = new calc::TFormCalc(m_paths, *m_dmCalc);
    m_formCalc->openModuleDatabase = [this](int kind) { return OpenModuleDatabase(kind); };
    m_formCalc->selectedState = [this] { return m_project.selectedState(); };
    m_formCalcMap = new calc::TFormCalcMap(m_paths, *m_dmCalc);
    m_formCalcMap->openModuleDatabase = [this](int kind) { return OpenModuleDatabase(kind); };
    m_formCalcMap->selectedState = [this] { return m_project.selectedState(); };
    m_formOvnsMeteo = new reports::TFormOvnsMeteo(*m_dmOvns);
    m_formOvnsMeteo->openModuleDatabase = [this](int kind) { return OpenModuleDatabase(kind); };
    // Has to run after the registerModule calls, because a button is enabled only when
    // hasModuleFor reports a module for its code.
    updateTableButtons();
    m_formCreate = new TFormCreate(this);
    m_formProgress = new TFormProgress(this);
    m_formYear = new TFormYear(this);
    m_formLog = new TFormLog(this);

    // "На розрахунок...": the dispersion section and its task.
    m_formEmissTab->logic().openCalculationTask = [this] {
        clickModule(ModCalc);
        // taskButton gives null for an unknown name; the click is then skipped.
        if (QToolButton* task = taskButton(QStringLiteral("SpeedButtonCalcTask"))) task->click();
    };
    m_formEmissTab->showLog = [this](const QStringList& lines) {
        m_formLog->setWindowTitle(QStringLiteral("Заходи"));
        m_formLog->setLines(lines);
        m_formLog->exec();
    };
    m_formEmissTab->askYear = [this](int current) {
        m_formYear->setWindowTitle(QStringLiteral("Оберіть базовий рік"));
        m_formYear->Edit1->setText(QString::number(current));
        // A cancelled dialog gives 0, so callers read 0 as no year chosen.
        return m_formYear->exec() == QDialog::Accepted ? m_formYear->year() : 0;
    };
}

TMainForm::~TMainForm()
{
    // Forms taken out of the panel have no parent; they are ours all the same.
    ClearMainPanel();
    delete m_formFiles;
    delete m_formInfoSubst;
    delete m_formInfoProd;
    delete m_formEmissTab;
    delete m_formTable;
    delete m_formInvTitle;
    delete m_formCalc;
    delete m_formCalcMap;
    delete m_formOvnsMeteo;
}

// Ninety percent of the available area, capped at 1280 × 860 and never below the minimum size. For
// example, 1920 × 1080 gives 1728 × 972, which is capped to 1280 × 860, and 800 × 600 gives 720 ×
// 540, which is raised to 790 × 550.
QSize TMainForm::defaultSize(const QSize& available) const
{
    const QSize room = available * 0.9;
    return minimumSize().expandedTo(room.boundedTo(QSize(1280, 860)));
}

void TMainForm::showTableButton(int code)
{
    // The same table already in the panel needs nothing more.
    if (m_currentForm == m_formTable && m_formTable->CurrentCode == code) return;
    // ShowInMainPanel can refuse only while the table form is current, and this branch excludes
    // that, so its result is not checked. Going from one table to another keeps the form docked
    // and only passes the new code on.
    if (m_currentForm != m_formTable) ShowInMainPanel(m_formTable);
    m_formTable->ShowTable(code);
}

void TMainForm::updateTableButtons()
{
    for (const auto& [button, code] : m_tableButtons) button->setEnabled(m_formTable && m_formTable->hasModuleFor(code));
}

void TMainForm::addTable(Module m, const char* name, const char* caption, int code)
{
    addTask(m, name, caption, [this, code] { showTableButton(code); });
    // Pairs the code with the last button in m_tasks[m], which relies on addTask always appending
    // the button it makes.
    m_tableButtons.emplace_back(m_tasks[m].back(), code);
}

void TMainForm::dock(QWidget* form, const std::function<bool()>& isShown, const std::function<void()>& enter)
{
    // A form is reloaded through enter when it is not current or reports itself not shown.
    if (isShown() && m_currentForm == form) return;
    // Nothing is entered when the panel refuses, for example because a changed table was not left.
    if (!ShowInMainPanel(form)) return;
    enter();
}

void TMainForm::buildBar()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_panelBar = new QWidget(central);
    m_panelBar->setObjectName(QStringLiteral("PanelBar"));
    m_panelBar->setFixedHeight(kBarHeight);
    m_panelBar->setAutoFillBackground(true);
    // The same white palette is reused for the main panel below.
    QPalette white = m_panelBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_panelBar->setPalette(white);

    const struct { const char* name; const char* caption; QStyle::StandardPixmap icon; } modules[ModuleCount] = {
        {"SpeedButtonEco", "Аерист", QStyle::SP_DesktopIcon},
        {"SpeedButtonObj", "ОБ'ЄКТ", QStyle::SP_DirHomeIcon},
        {"SpeedButtonInv", "Інвент.", QStyle::SP_FileDialogDetailedView},
        {"SpeedButtonOvns", "ОВНС", QStyle::SP_FileDialogContentsView},
        {"SpeedButtonCalc", "Розсіюв.", QStyle::SP_ComputerIcon},
    };
    // Adds up the real widths, because fitToolButton can make a button wider than 48.
    int left = 0;
    for (int m = 0; m < ModuleCount; ++m) {
        QToolButton* b = makeButton(m_panelBar, QString::fromUtf8(modules[m].name), QString::fromUtf8(modules[m].caption), modules[m].icon);
        b->setCheckable(true);
        b->move(left, 0);
        left += b->width();
        // A checkable button toggles, so clicking the module that is down raises it, and
        // layoutTasks then shows no task strip at all.
        connect(b, &QToolButton::clicked, this, [this, m](bool) {
            // At most one module is down; the others come up.
            for (int k = 0; k < ModuleCount; ++k)
                if (k != m) m_modules[k]->setChecked(false);
            layoutTasks();
        });
        m_modules[m] = b;
    }
    // The task strip starts after the module buttons, at 248 as long as they are 48 wide.
    m_taskLeft = std::max(kTaskLeft, left + kTaskLeft - ModuleCount * kButton);

    // The task strip lives in a clipping area; scrolling moves it by one row of buttons.
    m_taskArea = new QWidget(m_panelBar);
    m_panelTask = new QWidget(m_taskArea);
    m_panelTask->setObjectName(QStringLiteral("PanelTask"));
    m_up = new QLabel(QStringLiteral("▲"), m_panelBar);
    m_up->setObjectName(QStringLiteral("ImageUpTask"));
    m_down = new QLabel(QStringLiteral("▼"), m_panelBar);
    m_down->setObjectName(QStringLiteral("ImageDownTask"));
    for (QLabel* l : {m_up, m_down}) {
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(Qt::PointingHandCursor);
        // The arrows stay hidden until PlaceTaskButton or a scroll shows them; the window's
        // eventFilter turns their clicks into scrolls.
        l->installEventFilter(this);
        l->hide();
    }
    m_logo = new QLabel(QStringLiteral("АЕРІС"), m_panelBar);
    m_logo->setObjectName(QStringLiteral("ImageLogo"));
    m_logo->setAlignment(Qt::AlignCenter);
    QFont lf = m_logo->font();
    lf.setBold(true);
    m_logo->setFont(lf);

    m_panelLine = new QWidget(central);
    m_panelLine->setObjectName(QStringLiteral("PanelLine"));
    m_panelLine->setFixedHeight(4);
    m_panelLine->setAutoFillBackground(true);
    QPalette line = m_panelLine->palette();
    line.setColor(QPalette::Window, QColor(0x2f, 0x5f, 0x9f));
    m_panelLine->setPalette(line);

    m_panelMain = new QWidget(central);
    m_panelMain->setObjectName(QStringLiteral("PanelMain"));
    m_panelMain->setAutoFillBackground(true);
    m_panelMain->setPalette(white);
    auto* mainLayout = new QVBoxLayout(m_panelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    column->addWidget(m_panelBar);
    column->addWidget(m_panelLine);
    // Stretch 1 gives all remaining height to the main panel; the bar and the line keep fixed
    // heights.
    column->addWidget(m_panelMain, 1);
    setCentralWidget(central);

    // An empty action makes addTask disable the button.
    auto none = std::function<void()>();
    addTask(ModEco, "SpeedButtonEcoProj", "проекти", [this] { m_formFiles->showPage(); });
    addTask(ModEco, "SpeedButtonEcoOpt", "довідка", [this] { openManual(); });
    addTask(ModEco, "SpeedButtonInfoSubst", "реч-ни", [this] {
        dock(m_formInfoSubst, [this] { return m_formInfoSubst->isShown(); },
             [this] { m_formInfoSubst->showData(m_paths.referenceFile()); });
    });
    addTask(ModEco, "SpeedButtonInfoPro", "вироб.", [this] {
        dock(m_formInfoProd, [this] { return m_formInfoProd->isShown(); },
             [this] { m_formInfoProd->showData(m_paths.referenceFile()); });
    });
    addTask(ModObj, "SpeedButtonObjEmissTab", "Викиди", [this] {
        if (!m_project.isOpen()) return; // the editor shows the open project's data only
        dock(m_formEmissTab, [this] { return m_formEmissTab->logic().ObjectDataOpen; },
             [this] { m_formEmissTab->logic().ReopenObjectData(); });
    });
    addTask(ModInv, "SpeedButtonInvTitle", "титул", [this] {
        if (!m_project.isOpen()) return; // the open project's inventory only
        dock(m_formInvTitle, [this] { return m_formInvTitle->isShown(); }, [this] { m_formInvTitle->ShowTitle(); });
    });
    // The button order (22, 21, 23, 24) differs from the code order; only the code decides the
    // table shown.
    addTable(ModInv, "SpeedButtonInvT22", "дж.викид.", 22);
    addTable(ModInv, "SpeedButtonInvT21", "дж.вид.", 21);
    addTable(ModInv, "SpeedButtonInvT23", "ГОУ", 23);
    addTable(ModInv, "SpeedButtonInvT24", "питом.", 24);
    struct Table {
        const char* name;
        const char* caption;
        int code; // 0: a window of its own
    };
    const Table ovns[] = {{"SpeedButtonOvnsSubst", "заб.реч.", 1201}, {"SpeedButtonOvnsSrc", "дж.вик.", 1202},
                          {"SpeedButtonOvnsSrc2", "викид.", 1203}, {"SpeedButtonOvnsSalv", "залп.", 1204},
                          {"SpeedButtonOvnsGou", "ГОУ", 1205}, {"SpeedButtonOvnsMeteo", "метео", 0},
                          {"SpeedButtonOvnsGdk", "0.1 ГДК", 1207}, {"SpeedButtonOvnsMeas", "заходи", 1208},
                          {"SpeedButtonOvnsProp", "нормат.", 1209}, {"SpeedButtonOvnsProp2", "дозвол.", 1210},
                          {"SpeedButtonOvnsCtrl", "план кон.", 1211}, {"SpeedButtonOvnsConc", "конц.", 1212},
                          {"SpeedButtonOvnsCalcN", "доц.розр.", 1301}, {"SpeedButtonOvnsCtrlN", "доц.конт.", 1306}};
    for (const Table& t : ovns) {
        // In this list, only the meteo row has code 0 and gets a window of its own.
        if (t.code) addTable(ModOvns, t.name, t.caption, t.code);
        else
            addTask(ModOvns, t.name, t.caption, [this] {
                if (!m_project.isOpen()) return; // the open project's assessment only
                dock(m_formOvnsMeteo, [this] { return m_formOvnsMeteo->isShown(); }, [this] { m_formOvnsMeteo->ShowMeteo(); });
            });
    }
    const Table calc[] = {{"SpeedButtonCalcMeteo", "метео", 2001}, {"SpeedButtonCalcProSite", "пр.майд.", 2002},
                          {"SpeedButtonCalcSrc", "дж.вик.", 2003}, {"SpeedButtonCalcSubst", "забр.реч.", 2005},
                          {"SpeedButtonCalcEmis", "викид.", 2004}, {"SpeedButtonCalcSum", "гр.сум.", 2006},
                          {"SpeedButtonCalcBg", "фон", 2007}, {"SpeedButtonCalcProSiteC", "пр.м.(р)", 2011},
                          {"SpeedButtonCalcSubstC", "реч.(р)", 2012}, {"SpeedButtonCalcSumC", "сум.(р)", 2013},
                          {"SpeedButtonCalcSite", "р.майд.", 2014}, {"SpeedButtonCalcTask", "завдання", 2015},
                          {"SpeedButtonCalcPts", "точки", 2016}, {"SpeedButtonCalcGo", "СТАРТ", 0},
                          {"SpeedButtonCalcRes", "рез-ти", 2021},
                          {"SpeedButtonCalcResMax", "найб.кон.", 2022}, {"SpeedButtonCalcResPts", "точ.конц.", 2023},
                          {"SpeedButtonCalcMap", "карти", 0}};
    for (const Table& t : calc) {
        // Rows with code 0 are told apart by object name.
        if (t.code) addTable(ModCalc, t.name, t.caption, t.code);
        else if (qstrcmp(t.name, "SpeedButtonCalcMap") == 0)
            addTask(ModCalc, t.name, t.caption, [this] {
                if (!m_project.isOpen()) return;
                dock(m_formCalcMap, [this] { return m_formCalcMap->isShown(); }, [this] { m_formCalcMap->ShowMapWindow(); });
            });
        else if (qstrcmp(t.name, "SpeedButtonCalcGo") == 0)
            addTask(ModCalc, t.name, t.caption, [this] {
                if (!m_project.isOpen()) return;
                dock(m_formCalc, [this] { return m_formCalc->isShown(); }, [this] { m_formCalc->ShowRunWindow(); });
            });
        else addTask(ModCalc, t.name, t.caption, none);
    }
    // Computes the strip geometry for the present bar width; layoutTasks does this again on each
    // resize.
    HideTaskButtons();
    // Until a project opens, only the first module can be used.
    setProjectModulesEnabled(false);
}

void TMainForm::addTask(Module m, const char* name, const char* caption, std::function<void()> action)
{
    const QString objName = QString::fromUtf8(name);
    QToolButton* b = makeButton(m_panelTask, objName, QString::fromUtf8(caption), QStyle::SP_FileIcon);
    // "довідка" is a plain button; the others form a group where at most one is down.
    const bool plain = objName == QLatin1String("SpeedButtonEcoOpt");
    b->setCheckable(!plain);
    if (action) {
        connect(b, &QToolButton::clicked, this, [this, b, plain, action] {
            // The group is kept by hand across every module's list. Setting b checked again keeps
            // it down after a second click, which would otherwise toggle it up.
            if (!plain) {
                for (const auto& list : m_tasks)
                    for (QToolButton* other : list)
                        if (other != b) other->setChecked(false);
                b->setChecked(true);
            }
            action();
        });
    } else {
        // The window behind this button is not part of the program yet.
        b->setEnabled(false);
    }
    // The order of appending is the order in which layoutTasks places the buttons.
    m_tasks[m].push_back(b);
}

QToolButton* TMainForm::taskButton(const QString& objectName) const
{
    // Searches every module's list in turn and gives the first button with that name, or null.
    for (const auto& list : m_tasks)
        for (QToolButton* b : list)
            if (b->objectName() == objectName) return b;
    return nullptr;
}

void TMainForm::HideTaskButtons()
{
    for (const auto& list : m_tasks)
        for (QToolButton* b : list) b->hide();
    // The space between the strip's start and the arrows and logo. For example, a 1000-wide bar
    // with m_taskLeft 248 gives 1000 − 248 − 16 − 60 = 676.
    const int width = std::max(0, m_panelBar->width() - m_taskLeft - kArrowWidth - kLogoWidth);
    m_taskArea->setGeometry(m_taskLeft, 0, width, kBarHeight);
    // Resets the strip to one row at y 0, which undoes any scrolling.
    m_panelTask->setGeometry(0, 0, width, kBarHeight);
    m_up->setGeometry(m_taskLeft + width, 0, kArrowWidth, kBarHeight / 2);
    m_down->setGeometry(m_taskLeft + width, kBarHeight / 2, kArrowWidth, kBarHeight / 2);
    m_logo->setGeometry(m_panelBar->width() - kLogoWidth, 0, kLogoWidth, kBarHeight);
    m_up->hide();
    m_down->hide();
}

void TMainForm::PlaceTaskButton(QToolButton* button, int& row, int& x)
{
    // Wraps when the button would run past the strip's width. At width 676, fourteen 48-wide
    // buttons fill 672, and the fifteenth starts a new row.
    if (m_panelTask->width() < x + button->width()) {
        row += button->height();
        // The strip grows by one button height per row; the task area clips it to the bar's
        // height, so the down arrow is shown.
        m_panelTask->resize(m_panelTask->width(), m_panelTask->height() + button->height());
        m_down->show();
        x = 0;
    }
    button->move(x, row);
    x += button->width();
    button->show();
}

void TMainForm::layoutTasks()
{
    HideTaskButtons();
    for (int m = 0; m < ModuleCount; ++m) {
        if (!m_modules[m]->isChecked()) continue;
        // Each module starts at the top-left; module buttons are exclusive, so normally one list
        // is placed.
        int row = 0, x = 0;
        for (QToolButton* b : m_tasks[m]) PlaceTaskButton(b, row, x);
    }
}

void TMainForm::clickModule(Module m) { m_modules[m]->click(); }

void TMainForm::scrollTasksDown()
{
    // Moves the strip up by one row.
    m_panelTask->move(0, m_panelTask->y() - kButton);
    m_up->show();
    // The down arrow hides once the strip's bottom edge is in view. For example, a strip of 49 +
    // 48 = 97 scrolled to y −48 ends at 49, which is below 50.
    if (m_panelTask->y() + m_panelTask->height() < 50) m_down->hide();
}

void TMainForm::scrollTasksUp()
{
    m_panelTask->move(0, m_panelTask->y() + kButton);
    m_down->show();
    // The up arrow hides once the strip is back at its top.
    if (m_panelTask->y() >= 0) m_up->hide();
}

bool TMainForm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        // Releases on the arrows are consumed here; other events go on to the base class.
        if (o == m_down) { scrollTasksDown(); return true; }
        if (o == m_up) { scrollTasksUp(); return true; }
    }
    return QMainWindow::eventFilter(o, e);
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    // The program ends with the window: a table changed and not saved is asked about first.
    if (m_currentForm == m_formTable && !m_formTable->CanLeave()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

bool TMainForm::ShowInMainPanel(QWidget* form)
{
    // The panel refuses only when a changed table is being left and CanLeave says no; the panel is
    // then left as it was.
    if (m_currentForm == m_formTable && form != m_formTable && !m_formTable->CanLeave()) return false;
    ClearMainPanel();
    form->setParent(m_panelMain);
    // Qt hides a widget when its parent or window flags change, so it is shown again explicitly.
    form->setWindowFlags(Qt::Widget);
    m_panelMain->layout()->addWidget(form);
    form->show();
    m_currentForm = form;
    return true;
}

void TMainForm::ClearMainPanel()
{
    // Only item 0 is examined, because ShowInMainPanel empties the panel before adding a form.
    if (m_panelMain->layout()->count() > 0) {
        QWidget* child = m_panelMain->layout()->itemAt(0)->widget();
        if (child) {
            child->hide();
            m_panelMain->layout()->removeWidget(child);
            // Detaching keeps the form alive when the panel goes; the window still deletes it in
            // its destructor.
            child->setParent(nullptr);
        }
    }
    m_currentForm = nullptr;
}

bool TMainForm::OpenModuleDatabase(int kind)
{
    // With no project open, or for an unknown kind, nothing is opened and false is returned.
    if (!m_project.isOpen()) return false;
    switch (kind) {
    case 1: return m_dmInv->OpenInventoryDatabase(ProjectPath());
    case 2: return m_dmOvns->OpenImpactDatabase(ProjectPath());
    case 3: return m_dmCalc->OpenCalcDatabase(ProjectPath());
    default: return false;
    }
}

void TMainForm::openManual()
{
    const QString manual = m_paths.programFile(QStringLiteral("aeris.pdf"));
    // A missing manual does nothing, with no message.
    if (QFileInfo::exists(manual)) seams().desktop->openDocument(manual);
}

void TMainForm::setProjectModulesEnabled(bool enabled)
{
    // Every module button from ModObj on, leaving the project module usable.
    for (int m = ModObj; m < ModuleCount; ++m) m_modules[m]->setEnabled(enabled);
}

void TMainForm::returnToProjectPage()
{
    // Does nothing if the project module is already down, even if another of its tasks is shown.
    if (m_modules[ModEco]->isChecked()) return;
    HideTaskButtons();
    // Clicking the project module puts it down and raises the others through its handler, which
    // lays out its tasks. Clicking проекти then shows the project page.
    clickModule(ModEco);
    taskButton(QStringLiteral("SpeedButtonEcoProj"))->click();
}

void TMainForm::updateCaption() { setWindowTitle(m_project.caption()); }

void TMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Only the first show opens the project page; later shows, such as after minimising, leave the
    // current page alone.
    if (m_activated) return;
    m_activated = true;
    clickModule(ModEco);
    taskButton(QStringLiteral("SpeedButtonEcoProj"))->click();
}

void TMainForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    layoutTasks(); // the strip wraps anew for the new width
}

} // namespace aeris
