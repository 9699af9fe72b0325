/*
 * Builds the emissions tab: a header strip with the state combo and tool buttons, then six data
 * grids in two vertical splitters, with sources, evolving sources and units on the left and each
 * one's emissions on the right. Each grid is bound to one dataset of the shared data module, and
 * user actions go to m_logic through guarded calls. An event filter on nearly every child widget
 * drives a column hint panel and blocks keys on the state combo. Two tool windows, the lists and
 * the mini-map, toggle from checkable buttons. Hiding the tab commits open editors before the
 * object data is closed.
 */
#include "f_emisstab.h"

#include "d_obj.h"
#include "f_minimap.h"
#include "f_pastetab.h"
#include "f_sel_others.h"
#include "f_sel_subst.h"
#include "f_tab.h"
#include "u_appexception.h"
#include "u_datagrid.h"
#include "u_editcommit.h"
#include "u_rowbuttons.h"
#include "u_project.h"
#include "u_seams.h"
#include "u_toolbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace aeris {
namespace {

using editor::Grid;

// Column 2 of the source grid draws the source's shape instead of its letter.
class SourceTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base paint runs first, then a pen-less white fill covers the whole cell, so only the
    // shape drawn after it shows. The shapes are a circle for "*", a centred square for "ю", a
    // diagonal line for "|" and an inset rectangle for "Ы"; any other text leaves the cell blank
    // white. For a 60×20 cell, side = 20 and the square is 16×16 at left+22, top+2.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect r = option.rect;
        p->save();
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::white);
        p->drawRect(r);
        p->setPen(QPen(Qt::black));
        p->setBrush(QColor(128, 128, 128));
        const int side = std::min(r.width(), r.height());
        const QRect square(r.left() + (r.width() - side) / 2 + 2, r.top() + 2, side - 4, side - 4);
        if (text == QLatin1String("*")) p->drawEllipse(square);
        else if (text == QStringLiteral("ю")) p->drawRect(square);
        else if (text == QLatin1String("|")) p->drawLine(r.left() + 3, r.top() + 3, r.right() - 3, r.bottom() - 3);
        else if (text == QStringLiteral("Ы")) p->drawRect(r.adjusted(3, 3, -3, -3));
        p->restore();
    }
    // The combo's items are in the order Т, К, Л, П, and the current index is chosen from the
    // symbol stored in the cell.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The pick list of the type column.
        auto* combo = new QComboBox(parent);
        combo->addItems({QStringLiteral("Т"), QStringLiteral("К"), QStringLiteral("Л"), QStringLiteral("П")});
        const QString t = index.data(Qt::DisplayRole).toString();
        // The symbol "ю" selects index 1 (К), "|" selects 2 (Л) and "Ы" selects 3 (П). Anything
        // else, "*" included, falls to 0 (Т).
        combo->setCurrentIndex(t == QStringLiteral("ю") ? 1 : t == QLatin1String("|") ? 2 : t == QStringLiteral("Ы") ? 3 : 0);
        return combo;
    }
    // The combo's letter is what goes to the model with EditRole, not the drawn symbol.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

// The fields and titles are parallel lists, matched by position, and they are handed together to
// setColumns.
struct GridSpec {
    QStringList fields;
    QStringList titles;
    QString stretch; // the name column that takes the free width
};

// The emission grids return an empty stretch, so no column of theirs takes the free width. A Grid
// value outside the switch yields empty lists.
GridSpec specOf(Grid g)
{
    switch (g) {
    case editor::GridSources:
        return {{"SITE_ID", "EMISSRC_ID", "EMISSRC_TYPE", "EMISSRC_NAME", "X1", "Y1", "X2", "Y2", "ANGLE", "HEIGHT", "DIAMETER",
                 "SPEED", "VOLUME", "TEMP"},
                {"ПМ", "№", "Т", "Назва", "X1", "Y1", "X2", "Y2", "Кут", "H", "D", "м/с", "м3/с", "*С"},
                QStringLiteral("EMISSRC_NAME")};
    case editor::GridEvolving:
        return {{"EVOLSRC_ID", "VENT_ID", "EVOLSRC_NAME", "PROD_ID", "EVOLSRC_NUM", "LOAD", "VOLUME", "TEMP"},
                {"№", "В/с", "Назва джерела виділення", "Вироб.", "N", "Зав.", "м3/с", "*С"},
                QStringLiteral("EVOLSRC_NAME")};
    case editor::GridUnits:
        return {{"CHAIN_POS", "VENT_ID", "GOU_NAME", "GOU_CLASS", "GOU_CODE", "VOLUME_IN", "TEMP_IN", "VOLUME_OUT", "TEMP_OUT"},
                {"№", "В/с", "Назва ГОУ", "Клас", "Код", "м3/с", "*С", "м3/с", "*С"},
                QStringLiteral("GOU_NAME")};
    case editor::GridEmissions:
        return {{"SUBST_ID", "MGM3", "GS", "KGH", "TY", "METHOD"}, {"Речовина", "мг/м3", "г/с", "кг/год", "т/рік", "Метод"}, {}};
    case editor::GridEvolvingEmissions:
        return {{"SUBST_ID", "MGM3", "GS", "KGH", "METHOD"}, {"Речовина", "мг/м3", "г/с", "кг/год", "Метод"}, {}};
    case editor::GridUnitEmissions:
        return {{"SUBST_ID", "MGM3_IN", "MGM3_OUT", "EFFECT"}, {"Речовина", "мг/м3", "мг/м3", "Ефект."}, {}};
    }
    return {};
}

} // namespace

// m_logic is built from the same session and data module that the form holds. The grids and row
// buttons exist once the gridBlock calls below have run, and later steps depend on that order.
TFormEmissTab::TFormEmissTab(ProjectSession& project, obj::TDataModuleObj& dm, TFormSelSubst& selSubst, TFormSelPro& selPro,
                             QWidget* parent)
    : QWidget(parent), m_project(project), m_dm(dm), m_selSubst(selSubst), m_selPro(selPro), m_logic(project, dm)
{
    setObjectName(QStringLiteral("FormEmissTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    // The header strip.
    auto* head = new QHBoxLayout;
    LabelTitle = makeTitleLabel(this, QStringLiteral("Викиди по об'єкту"), 12);
    head->addWidget(LabelTitle);
    ComboBoxPers = new QComboBox(this);
    ComboBoxPers->setObjectName(QStringLiteral("ComboBoxPers"));
    ComboBoxPers->setMinimumWidth(170);
    // The filter swallows key and wheel events on this combo, so the state only changes by picking
    // an item from the list.
    ComboBoxPers->installEventFilter(this);
    head->addWidget(ComboBoxPers);
    // Each call creates a button and appends it to the header at once, so the on-screen order
    // follows the order of the calls below.
    auto tool = [&](const char* name, const char* hint, QStyle::StandardPixmap icon) {
        QToolButton* b = makeToolButton(this, name, hint, icon);
        head->addWidget(b);
        return b;
    };
    SpeedButtonSave = tool("SpeedButtonSave", "Зберегти", QStyle::SP_DialogSaveButton);
    SpeedButtonRefresh = tool("SpeedButtonRefresh", "Перезавантажити", QStyle::SP_BrowserReload);
    SpeedButtonImport = tool("SpeedButtonImport", "Імпорт", QStyle::SP_ArrowDown);
    SpeedButtonExport = tool("SpeedButtonExport", "Експорт", QStyle::SP_ArrowUp);
    SpeedButtonTab = tool("SpeedButtonTab", "Переліки", QStyle::SP_FileDialogListView);
    // The checked state of the Tab and Map buttons is also driven back from their windows'
    // shownChanged signals, so closing a window unchecks its button.
    SpeedButtonTab->setCheckable(true);
    SpeedButtonMap = tool("SpeedButtonMap", "Міні-карта", QStyle::SP_DriveNetIcon);
    SpeedButtonMap->setCheckable(true);
    SpeedButtonAddPers = tool("SpeedButtonAddPers", "Копіювати на перспективу", QStyle::SP_FileDialogNewFolder);
    SpeedButtonDelPers = tool("SpeedButtonDelPers", "Видалити перспективу", QStyle::SP_DialogDiscardButton);
    SpeedButtonShowMeas = tool("SpeedButtonShowMeas", "Показати заходи", QStyle::SP_FileDialogInfoView);
    SpeedButtonSetYear = tool("SpeedButtonSetYear", "Встановити базовий рік", QStyle::SP_FileDialogDetailedView);
    SpeedButtonGoCalc = tool("SpeedButtonGoCalc", "На розрахунок...", QStyle::SP_MediaPlay);
    head->addStretch(1);
    PanelHint = new QWidget(this);
    PanelHint->setObjectName(QStringLiteral("PanelHint"));
    auto* hl = new QHBoxLayout(PanelHint);
    hl->setContentsMargins(0, 0, 0, 0);
    MemoHint = new QPlainTextEdit(PanelHint);
    MemoHint->setObjectName(QStringLiteral("MemoHint"));
    MemoHint->setReadOnly(true);
    // The hint box has a fixed size and no vertical scrollbar, so a hint has to fit in 260×40
    // pixels to be seen whole.
    MemoHint->setFixedSize(260, 40);
    MemoHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hl->addWidget(MemoHint);
    PanelHint->hide();
    head->addWidget(PanelHint);
    layout->addLayout(head);

    PopupMenuImport = new QMenu(this);
    QAction* n11 = PopupMenuImport->addAction(QStringLiteral("БД АРМ-АЕР..."));
    n11->setObjectName(QStringLiteral("N11"));
    connect(n11, &QAction::triggered, this, [this] { guarded([this] { m_logic.importDbfSet(); }); });
    QAction* n21 = PopupMenuImport->addAction(QStringLiteral("БД \"Аеріс\"..."));
    n21->setObjectName(QStringLiteral("N21"));
    // This action is disabled and has no handler connected.
    n21->setEnabled(false);
    QAction* xml = PopupMenuImport->addAction(QStringLiteral("XML ..."));
    xml->setObjectName(QStringLiteral("XML1"));
    connect(xml, &QAction::triggered, this, [this] { guarded([this] { m_logic.importXml(); }); });
    QAction* n8 = PopupMenuImport->addAction(QStringLiteral("буфер обміну..."));
    n8->setObjectName(QStringLiteral("N8"));
    connect(n8, &QAction::triggered, this, [this] { guarded([this] { m_logic.pasteFromClipboard(); }); });
    m_paste = new TFormPasteTab(this);
    // The logic calls this when pasting. It returns false on cancel and fills choice only when the
    // dialog is accepted.
    m_logic.choosePasteColumns = [this](int columns, editor::PasteChoice& choice) {
        m_paste->prepare(columns);
        if (m_paste->exec() != QDialog::Accepted) return false;
        choice = m_paste->choice();
        return true;
    };
    PopupMenuExport = new QMenu(this);
    // An empty name marks a separator. Each other entry becomes an action whose object name is the
    // name given here.
    for (const auto& [name, caption] : {std::pair{"N1", "Інвентаризація"}, {"N2", "ОВНС"}, {"N3", "Розсіювання"}, {"", ""},
                                        {"N5", "(усі таблиці)"}, {"", ""}, {"N6", "до БД \"Квота\" ..."}}) {
        if (!*name) {
            PopupMenuExport->addSeparator();
            continue;
        }
        QAction* a = PopupMenuExport->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        // N1, N2 and N3 map to report kinds 1, 2 and 3. N5 exports to all reports, and the
        // remaining named entry, N6, goes to exportDbfSet.
        const int kind = qstrcmp(name, "N1") == 0 ? 1 : qstrcmp(name, "N2") == 0 ? 2 : qstrcmp(name, "N3") == 0 ? 3 : 0;
        if (kind) connect(a, &QAction::triggered, this, [this, kind] { guarded([this, kind] { m_logic.exportToReports(kind); }); });
        else if (qstrcmp(name, "N5") == 0) connect(a, &QAction::triggered, this, [this] { guarded([this] { m_logic.exportToAllReports(); }); });
        else connect(a, &QAction::triggered, this, [this] { guarded([this] { m_logic.exportDbfSet(); }); });
    }
    // The menu opens at the button's bottom-right corner, mapped to global coordinates.
    auto popup = [this](QToolButton* b, QMenu* m) { m->popup(b->mapToGlobal(QPoint(b->width(), b->height()))); };
    connect(SpeedButtonImport, &QToolButton::clicked, this, [this, popup] { popup(SpeedButtonImport, PopupMenuImport); });
    connect(SpeedButtonExport, &QToolButton::clicked, this, [this, popup] { popup(SpeedButtonExport, PopupMenuExport); });

    // The grids: sources, evolving sources and units on the left, their emissions beside them.
    Panel1 = new QWidget(this);
    auto* pl = new QHBoxLayout(Panel1);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, Panel1);
    auto* left = new QSplitter(Qt::Vertical, splitter);
    left->setObjectName(QStringLiteral("Panel3"));
    auto* right = new QSplitter(Qt::Vertical, splitter);
    // Each array holds the three object names that makeRowButtons gives the row buttons of one
    // grid. rowButton later finds the buttons by these names.
    static const char* const srcButtons[] = {"SpeedButtonInsert", "SpeedButtonAppend", "SpeedButtonDel"};
    static const char* const evolButtons[] = {"SpeedButton4", "SpeedButton3", "SpeedButton5"};
    static const char* const gouButtons[] = {"SpeedButton8", "SpeedButton7", "SpeedButton6"};
    static const char* const emisButtons[] = {"SpeedButton15", "SpeedButton1", "SpeedButton2"};
    static const char* const evolDataButtons[] = {"SpeedButton9", "SpeedButton10", "SpeedButton11"};
    static const char* const gouDataButtons[] = {"SpeedButton12", "SpeedButton13", "SpeedButton14"};
    left->addWidget(gridBlock(DBGridEmisSrc, editor::GridSources, srcButtons, left));
    left->addWidget(gridBlock(DBGridEvolSrc, editor::GridEvolving, evolButtons, left));
    left->addWidget(gridBlock(DBGridGou, editor::GridUnits, gouButtons, left));
    right->addWidget(gridBlock(DBGridEmisData, editor::GridEmissions, emisButtons, right));
    right->addWidget(gridBlock(DBGridEvolData, editor::GridEvolvingEmissions, evolDataButtons, right));
    right->addWidget(gridBlock(DBGridGouData, editor::GridUnitEmissions, gouDataButtons, right));
    // The emission grids stand at the same heights as the grids beside them.
    connect(left, &QSplitter::splitterMoved, right, [left, right] { right->setSizes(left->sizes()); });
    connect(right, &QSplitter::splitterMoved, left, [left, right] { left->setSizes(right->sizes()); });
    // Both splitters start from the same sizes, so the rows line up before the user drags
    // anything.
    left->setSizes({300, 150, 150});
    right->setSizes({300, 150, 150});
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Only the left splitter takes extra width when the panel grows.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({600, 307});
    pl->addWidget(splitter);
    layout->addWidget(Panel1, 1);

    // A double-click opens the substance picker only in the SUBST_ID column; double-clicks in
    // other columns do nothing here.
    for (DataGrid* g : {DBGridEmisData, DBGridEvolData, DBGridGouData}) {
        g->setPickFields({QStringLiteral("SUBST_ID")});
        connect(g, &DataGrid::rowDoubleClicked, this, [this, g] {
            if (g->currentField() == QLatin1String("SUBST_ID")) guarded([&] { pickSubstance(*g); });
        });
    }
    DBGridEvolSrc->setPickFields({QStringLiteral("PROD_ID")});
    connect(DBGridEvolSrc, &DataGrid::rowDoubleClicked, this, [this] {
        if (DBGridEvolSrc->currentField() == QLatin1String("PROD_ID")) guarded([this] { pickProduction(); });
    });

    // m_tab has to exist before the child loop below, which skips it and its children.
    m_tab = new TFormTab(m_dm, m_selSubst, m_selPro, this);
    m_tab->hide();
    connect(m_tab, &TFormTab::shownChanged, SpeedButtonTab, &QToolButton::setChecked);

    connect(SpeedButtonSave, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonSaveClick(); }); });
    connect(SpeedButtonRefresh, &QToolButton::clicked, this, [this] { guarded([this] { m_logic.Refresh(); }); });
    connect(SpeedButtonTab, &QToolButton::clicked, this, [this] { SpeedButtonTabClick(); });
    connect(SpeedButtonAddPers, &QToolButton::clicked, this, [this] { guarded([this] { m_logic.addPerspective(); }); });
    connect(SpeedButtonDelPers, &QToolButton::clicked, this, [this] { guarded([this] { m_logic.deletePerspective(); }); });
    connect(SpeedButtonShowMeas, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonShowMeasClick(); }); });
    connect(SpeedButtonSetYear, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonSetYearClick(); }); });
    connect(SpeedButtonGoCalc, &QToolButton::clicked, this, [this] { guarded([this] { m_logic.goToCalculation(); }); });
    // activated fires only when the user picks an item, never on setCurrentIndex, so fillStates
    // does not trigger a state change.
    connect(ComboBoxPers, &QComboBox::activated, this, [this](int index) { guarded([&] { m_logic.ComboBoxPersChange(index); }); });
    connect(&m_project, &ProjectSession::statesChanged, this, &TFormEmissTab::fillStates);

    // Not in the default layout: copies the emissions of site 1 to the first evolving sources.
    SpeedButtonEmisToEvol = new QToolButton(this);
    SpeedButtonEmisToEvol->setObjectName(QStringLiteral("SpeedButtonEmisToEvol"));
    SpeedButtonEmisToEvol->hide();
    connect(SpeedButtonEmisToEvol, &QToolButton::clicked, this, [this] { guarded([this] { m_logic.emissionsToEvolving(); }); });
    // The hint panel hides as soon as the pointer leaves the title bands, over whatever panel.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w == m_tab || m_tab->isAncestorOf(w)) continue;
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    setMouseTracking(true);
    installEventFilter(this);

    // The mini-map: a tool window of its own, out of the hint panel's reach.
    m_map = new TFormMap(m_dm, this);
    m_map->hide();
    connect(m_map, &TFormMap::shownChanged, SpeedButtonMap, &QToolButton::setChecked);
    connect(SpeedButtonMap, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonMapClick(); }); });
    connect(&m_dm, &obj::TDataModuleObj::sourcesSaved, m_map, [this] { guarded([this] { m_map->reload(true); }); });
    connect(&m_dm, &obj::TDataModuleObj::currentSourceChanged, m_map, &TFormMap::setCurrentSource);
    // The data module asks through this callback whether the map is open. The destructor replaces
    // it because the module is held by reference and can call it after this form is gone.
    m_dm.miniMapVisible = [this] { return m_map->isVisible(); };
    // A logic-side repaint reloads with false and only while the map is visible. A save of sources
    // reloads with true.
    m_logic.repaintMiniMap = [this] {
        if (m_map->isVisible()) m_map->reload(false);
    };
    // The combo is filled once here, since statesChanged only covers changes made after
    // construction.
    fillStates();
}

// The callback installed in the constructor captures this. Resetting it keeps the data module from
// reaching a destroyed form.
TFormEmissTab::~TFormEmissTab()
{
    m_dm.miniMapVisible = [] { return false; };
}

// The block places a row of buttons above the grid and assigns the new grid through the reference,
// which sets the member pointer of that grid. Column widths are 90 for SUBST_ID, 120 for METHOD
// and 52 for every other field. The grid, its header and its viewport all get this form's filter
// and mouse tracking, so pointer moves anywhere over the grid reach the hint logic.
QWidget* TFormEmissTab::gridBlock(DataGrid*& grid, Grid which, const char* const names[3], QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* l = new QVBoxLayout(block);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    auto* buttons = new QHBoxLayout;
    grid = new DataGrid(block);
    grid->setAppendOnDown(false); // arrowing past the end never adds a row
    db::Dataset* ds = nullptr;
    switch (which) {
    case editor::GridSources: ds = &m_dm.IBQueryEmisSrc; break;
    case editor::GridEvolving: ds = &m_dm.IBQueryEvolSrc; break;
    case editor::GridUnits: ds = &m_dm.IBQueryGou; break;
    case editor::GridEmissions: ds = &m_dm.IBQueryEmisData; break;
    case editor::GridEvolvingEmissions: ds = &m_dm.IBQueryEvolData; break;
    case editor::GridUnitEmissions: ds = &m_dm.IBQueryGouData; break;
    }
    // The buttons are collected so that rowButton can find them by object name later.
    for (QToolButton* b : makeRowButtons(block, buttons, ds, grid, names)) m_rowButtons.push_back(b);
    l->addLayout(buttons);
    const GridSpec spec = specOf(which);
    grid->setStretchField(spec.stretch);
    for (const QString& f : spec.fields)
        grid->setFieldWidth(f, f == QLatin1String("SUBST_ID") ? 90 : f == QLatin1String("METHOD") ? 120 : 52);
    // Only the sources grid draws the source type column with the shape delegate.
    if (which == editor::GridSources) grid->setFieldDelegate(QStringLiteral("EMISSRC_TYPE"), new SourceTypeDelegate(grid));
    grid->setDataset(ds);
    grid->setColumns(spec.fields, spec.titles);
    grid->installEventFilter(this);
    grid->horizontalHeader()->setMouseTracking(true);
    grid->horizontalHeader()->installEventFilter(this);
    grid->viewport()->setMouseTracking(true);
    grid->viewport()->installEventFilter(this);
    // A clicked cell reports its grid and field to cellClicked, which keeps the related grids and
    // list pages in step.
    connect(grid, &DataGrid::cellClicked, this, [this, which](const QString& field) { guarded([&] { cellClicked(which, field); }); });
    l->addWidget(grid, 1);
    return block;
}

// The lookup is a linear search over the collected row buttons and returns nullptr when no name
// matches.
QToolButton* TFormEmissTab::rowButton(const QString& name) const
{
    for (QToolButton* b : m_rowButtons)
        if (b->objectName() == name) return b;
    return nullptr;
}

// A value outside the switch returns nullptr. The callers in this file dereference the result
// without a check.
DataGrid* TFormEmissTab::gridOf(Grid g) const
{
    switch (g) {
    case editor::GridSources: return DBGridEmisSrc;
    case editor::GridEvolving: return DBGridEvolSrc;
    case editor::GridUnits: return DBGridGou;
    case editor::GridEmissions: return DBGridEmisData;
    case editor::GridEvolvingEmissions: return DBGridEvolData;
    case editor::GridUnitEmissions: return DBGridGouData;
    }
    return nullptr;
}

// The blocker keeps clear and addItems from emitting index changes while the list is rebuilt.
void TFormEmissTab::fillStates()
{
    const QSignalBlocker block(ComboBoxPers);
    ComboBoxPers->clear();
    ComboBoxPers->addItems(m_project.states());
    ComboBoxPers->setCurrentIndex(m_project.selectedState());
}

// The lists window is rebound to the current data before it shows. It then sits 5 pixels in from
// the panel's right and bottom edges: for a 900×600 panel and a 300×200 frame, the top-left goes
// to panel point (595, 395).
void TFormEmissTab::SpeedButtonTabClick()
{
    if (m_tab->isVisible()) {
        m_tab->hide();
        return;
    }
    // A tool window of its own, sizeable and captioned, over the lower right corner of the grids.
    m_tab->rebind();
    m_tab->move(Panel1->mapToGlobal(QPoint(Panel1->width() - m_tab->frameGeometry().width() - 5,
                                           Panel1->height() - m_tab->frameGeometry().height() - 5)));
    m_tab->show();
    m_tab->raise();
}

// A second click on the button hides the map without reloading it.
void TFormEmissTab::SpeedButtonMapClick()
{
    if (m_map->isVisible()) {
        m_map->hide();
        return;
    }
    // Sources saved while the map was closed are read again; it opens over the lower left
    // corner of the grids.
    m_map->reload(true);
    m_map->move(Panel1->mapToGlobal(QPoint(5, Panel1->height() - m_map->frameGeometry().height() - 5)));
    m_map->show();
    m_map->raise();
}

// The measures are always computed, but the log is shown only when the project has at least two
// states and a showLog handler is set.
void TFormEmissTab::SpeedButtonShowMeasClick()
{
    const QStringList lines = m_logic.showMeasures();
    if (m_project.states().size() < 2) return;
    if (showLog) showLog(lines);
}

// With no askYear handler nothing happens. The handler gets the current base year, and a result of
// zero or less is treated as cancel.
void TFormEmissTab::SpeedButtonSetYearClick()
{
    if (!askYear) return;
    const int year = askYear(m_dm.GetBaseYear());
    if (year > 0) m_logic.setBaseYear(year);
}

// The picker reopens for as long as the user chooses the other list. A pick hands the list's row
// to the logic, and any other result ends the loop. When the object's own substance list is empty,
// the picker is forced to the full reference and shows CheckBox2TP. The current SUBST_ID is
// preselected unless the dataset is empty and not being edited.
void TFormEmissTab::pickSubstance(DataGrid& grid)
{
    db::Dataset* ds = grid.dataset();
    if (!ds || !ds->active()) return;
    for (;;) {
        m_selSubst.NavDelete->hide();
        if (m_dm.IBQuerySubst.isEmpty()) {
            m_selSubst.CheckBoxAll->setChecked(true);
            m_selSubst.CheckBox2TP->show();
        }
        db::Dataset& list = m_selSubst.CheckBoxAll->isChecked() ? m_dm.substanceReference() : m_dm.IBQuerySubst;
        const QVariant current = ds->isEmpty() && !ds->editing() ? QVariant() : (*ds)[QStringLiteral("SUBST_ID")].value();
        if (current.isValid()) list.locate(QStringLiteral("SUBST_ID"), current);
        m_selSubst.SetListSource(&list);
        const int result = m_selSubst.pick();
        if (result == PickerForm::Picked) {
            m_logic.takePickedSubstance(*ds, list);
            return;
        }
        if (result != PickerForm::OtherList) return;
    }
}

// This runs the same loop as pickSubstance, for productions. With "all" checked, IBQuerySelProAll
// is closed first and the reference is located by the id's string form; the object's own list is
// located by the raw value.
void TFormEmissTab::pickProduction()
{
    db::Dataset& evol = m_dm.IBQueryEvolSrc;
    if (!evol.active()) return;
    for (;;) {
        m_selPro.NavDelete->hide();
        if (m_dm.IBQueryPro.isEmpty()) m_selPro.CheckBoxAll->setChecked(true);
        const QVariant current = evol.isEmpty() && !evol.editing() ? QVariant() : evol[QStringLiteral("PROD_ID")].value();
        db::Dataset* list = &m_dm.IBQueryPro;
        if (m_selPro.CheckBoxAll->isChecked()) {
            m_dm.IBQuerySelProAll.close();
            list = &m_dm.productionReference();
            if (current.isValid()) list->locate(QStringLiteral("PROD_ID"), current.toString());
        } else if (current.isValid()) {
            list->locate(QStringLiteral("PROD_ID"), current);
        }
        m_selPro.SetListSource(list);
        const int result = m_selPro.pick();
        if (result == PickerForm::Picked) {
            m_logic.takePickedProduction(*list);
            return;
        }
        if (result != PickerForm::OtherList) return;
    }
}

// A click in one of the three source grids selects the matching column in the other two and opens
// a list page for SITE_ID or PROD_ID. A click in an emission grid takes the current row's
// SUBST_ID, locates that substance in the other active emission grids, selects the corresponding
// column there and opens the substances page. An empty emission dataset stops before any of this.
void TFormEmissTab::cellClicked(Grid grid, const QString& field)
{
    if (grid == editor::GridSources || grid == editor::GridEvolving || grid == editor::GridUnits) {
        const editor::Follow f = editor::followColumns(grid, field);
        if (!f.sources.isEmpty()) DBGridEmisSrc->selectField(f.sources);
        if (!f.evolving.isEmpty()) DBGridEvolSrc->selectField(f.evolving);
        if (!f.units.isEmpty()) DBGridGou->selectField(f.units);
        if (grid == editor::GridSources && field == QLatin1String("SITE_ID")) m_tab->showPage(0);
        if (grid == editor::GridEvolving) {
            if (field == QLatin1String("PROD_ID")) m_tab->showPage(1);
            // The production list follows the current evolving source only when that source list
            // has rows and the production query is open.
            if (!m_dm.IBQueryEvolSrc.isEmpty() && m_dm.IBQueryPro.active())
                m_dm.IBQueryPro.locate(QStringLiteral("PROD_ID"), m_dm.IBQueryEvolSrc[QStringLiteral("PROD_ID")].value());
        }
        return;
    }
    db::Dataset* ds = gridOf(grid)->dataset();
    if (!ds || ds->isEmpty()) return;
    const QVariant id = (*ds)[QStringLiteral("SUBST_ID")].value();
    for (Grid other : {editor::GridEmissions, editor::GridEvolvingEmissions, editor::GridUnitEmissions}) {
        if (other == grid) continue;
        DataGrid* g = gridOf(other);
        if (g->dataset()->active()) g->dataset()->locate(QStringLiteral("SUBST_ID"), id);
        const QString target = editor::followEmissionField(grid, field, other, g->shownFields());
        if (!target.isEmpty()) g->selectField(target);
    }
    if (m_dm.IBQuerySubst.active()) m_dm.IBQuerySubst.locate(QStringLiteral("SUBST_ID"), id);
    m_tab->showPage(2);
}

// The eventFilter passes the header x plus the vertical header's width, so the value given to
// columnAtX is the header x plus 16. For example, with a 30-pixel vertical header and the pointer
// at header x 40, the filter passes 70 and this computes 70 − 30 + 16 = 56. The text is reset only
// when it changes, and the panel shows only when the hint is non-empty.
void TFormEmissTab::hintAt(Grid grid, int x)
{
    DataGrid* g = gridOf(grid);
    QList<int> widths;
    for (const QString& f : g->shownFields()) widths << g->columnWidth(g->columnOf(f));
    // The grid's own indicator is as wide as its vertical header.
    const int column = editor::columnAtX(widths, x - g->verticalHeader()->width() + 16);
    const QString hint = editor::columnHint(grid, column);
    if (MemoHint->toPlainText() != hint) MemoHint->setPlainText(hint);
    PanelHint->setVisible(!hint.isEmpty());
}

// Events on the combo are consumed (return true) so they never reach it. A mouse move over a
// grid's header updates the hint and returns false, so the header still handles the event. A move
// over any other watched widget hides the panel.
bool TFormEmissTab::eventFilter(QObject* o, QEvent* e)
{
    // The state changes only when the user picks an item: no keys, no wheel.
    if (o == ComboBoxPers && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::Wheel))
        return true;
    if (e->type() == QEvent::MouseMove) {
        // Over a grid's title band the hint of the column; anywhere else no hint.
        for (Grid g : {editor::GridSources, editor::GridEvolving, editor::GridUnits, editor::GridEmissions,
                       editor::GridEvolvingEmissions, editor::GridUnitEmissions}) {
            DataGrid* grid = gridOf(g);
            if (o == grid->horizontalHeader()) {
                hintAt(g, static_cast<QMouseEvent*>(e)->position().toPoint().x() + grid->verticalHeader()->width());
                return false;
            }
        }
        PanelHint->hide();
    }
    // Shift+Enter on any grid is consumed. On the evolving grid it completes the evolving source;
    // on every other grid, emission grids included, it completes the source geometry.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool shiftEnter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ShiftModifier);
        if (shiftEnter && qobject_cast<DataGrid*>(o)) {
            guarded([&] {
                if (o == DBGridEvolSrc) m_logic.CompleteEvolvingSource();
                else m_logic.CompleteSourceGeometry();
            });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Only hides caused by the program, such as switching modules, do the work; spontaneous hides from
// the window system are ignored. Open editors are committed before CloseObjectData so that pending
// edits reach the datasets before they close. The two tool windows are hidden along with the tab.
void TFormEmissTab::hideEvent(QHideEvent* e)
{
    if (!e->spontaneous()) {
        commitOpenEditors(this);
        guarded([this] { m_logic.CloseObjectData(); });
        m_tab->hide();
        m_map->hide();
    }
    QWidget::hideEvent(e);
}

} // namespace aeris
