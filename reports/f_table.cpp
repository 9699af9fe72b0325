/*
 * Shows one report table at a time in an editable grid. A table code is routed to the registered
 * module whose range holds it, that module fills the shared TableGrid with the table's shape and
 * cells, and the form lays out columns, rows and a fixed header band from it. Each tool-strip
 * command acts on the current selection through TableGrid, then calls afterGridChange to reshape
 * the views while keeping the cursor. Save, print, pick and reload go back through the route with
 * the code less the route's offset. Two Qt views read the same TableGrid through two models, one
 * limited to the header rows.
 */
#include "f_table.h"

#include "u_appexception.h"
#include "u_dataset.h"
#include "u_editcommit.h"
#include "u_seams.h"
#include "u_toolbutton.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace aeris::reports {

// The grid's strings as a Qt model: every row (header rows included) is a model row.
// The header band shows the same model limited to the header rows.
class TableGridModel : public QAbstractTableModel {
public:
    // headerRowsOnly limits the model to the fixed rows; both models read the same grid, so
    // applyShape resets both after any reshaping.
    explicit TableGridModel(TableGrid& g, bool headerRowsOnly = false) : m_g(g), m_headOnly(headerRowsOnly) {}
    int rowCount(const QModelIndex& p = {}) const override
    {
        if (p.isValid()) return 0;
        // Clamped in case the grid has fewer rows than it declares fixed: 3 fixed rows over a
        // 0-row grid give 0.
        return m_headOnly ? std::min(m_g.fixedRows(), m_g.rowCount()) : m_g.rowCount();
    }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : m_g.colCount(); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        // TableGrid's cell takes the column first, unlike Qt's index(row, column).
        return m_g.cell(i.column(), i.row());
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        if (!i.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Header rows can be selected but never edited; setData refuses them as well.
        if (i.row() >= m_g.fixedRows()) f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& i, const QVariant& v, int role) override
    {
        if (!i.isValid() || role != Qt::EditRole || i.row() < m_g.fixedRows()) return false;
        // An unchanged value returns true without setCell or dataChanged, so closing an untouched
        // editor records no edited row.
        if (v.toString() == m_g.cell(i.column(), i.row())) return true;
        m_g.setCell(i.column(), i.row(), v.toString());
        emit dataChanged(i, i);
        return true;
    }
    // Changes nothing itself: the grid was reshaped directly, and the reset makes the view read
    // counts and cells again.
    void resetAll()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TableGrid& m_g;
    bool m_headOnly;
};

namespace {

// Pixel size of both views' font; the wrap width and the row heights in the delegate are derived
// from it.
constexpr int kFontPx = 11;

// Draws every cell: wrapped data text, the colours, the header borders by mask, the group lines.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(TableGrid& g, QTableView* view) : QStyledItemDelegate(view), m_g(g), m_view(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row(), col = index.column();
        const QRect r = option.rect;
        const bool header = row < m_g.fixedRows();
        QString text = m_g.cell(col, row);
        QColor back(Qt::white), fore(Qt::black);
        if (!header) {
            // Counts a character as 7/12 of the font size: 11*7/12 = 6 px, so a 64-px column wraps
            // at 10 characters.
            const int maxCol = r.width() / ((kFontPx * 7) / 12);
            text = TableGrid::wrap(text, maxCol);
            // An errorCol of -1 marks every cell of the error row.
            const bool marked = row == m_g.errorRow && (col == m_g.errorCol || m_g.errorCol == -1);
            if (marked) {
                back = QColor(0xFF, 0x55, 0x55);
                fore = QColor(0xFF, 0xFF, 0x00);
            } else if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
                // The selection shows green while the grid has unsaved changes and blue otherwise.
                back = m_g.modified ? QColor(0xCC, 0xFF, 0xCC) : QColor(0xCC, 0xDD, 0xFF);
            }
            // Rows are raised lazily to what their text needs, never lowered here.
            const int lines = 1 + int(text.count(QLatin1String("\r\n")));
            // Each line takes 1.4 times the font: two lines need 2*11*14/10 = 30 px against the
            // default 18.
            const int needed = lines * kFontPx * 14 / 10;
            if (m_view->rowHeight(row) < needed)
                QMetaObject::invokeMethod(m_view, [v = m_view, row, needed] {
                    if (row < v->model()->rowCount() && v->rowHeight(row) < needed) v->setRowHeight(row, needed);
                }, Qt::QueuedConnection);
        }
        p->save();
        p->fillRect(r, back);
        p->setPen(fore);
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        p->drawText(r.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, shown);
        p->setPen(Qt::black);
        const int right = r.right(), bottom = r.bottom();
        if (header) {
            const std::uint32_t mask = m_g.headerMask[size_t(col)];
            // headerMask holds two bits per header row in each column: bit 2r hides row r's right
            // border, bit 2r+1 its bottom border.
            const bool noRight = mask & (1u << (2 * row));
            const bool noBottom = mask & (1u << (2 * row + 1));
            if (!noRight) p->drawLine(right, r.top(), right, bottom);
            if (!noBottom) p->drawLine(r.left(), bottom, right, bottom);
            // The last header row gets a second line one pixel above its bottom border.
            if (row == m_g.fixedRows() - 1) p->drawLine(r.left(), bottom - 1, right, bottom - 1); // the double line
        } else {
            // Data cells always get a right border; they get a bottom border only where
            // dataBottomLine allows it.
            p->drawLine(right, r.top(), right, bottom);
            if (m_g.dataBottomLine(col, row)) p->drawLine(r.left(), bottom, right, bottom);
        }
        p->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The view selects the whole text of a new editor after filling it: a second click or F2
        // opens it with the caret at the start instead. A key that opened it has replaced the
        // text by then, and its caret stays where the typing left it.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            QMetaObject::invokeMethod(line, [line] {
                // Text typed into the editor is already modified, so its caret is left where the
                // typing put it.
                if (line->isModified()) return;
                line->deselect();
                line->setCursorPosition(0);
            }, Qt::QueuedConnection);
        return editor;
    }

private:
    TableGrid& m_g;
    QTableView* m_view;
};

// The grid with a band at its top where the header rows stay while the data scroll. The band
// takes the place of the view's own column header (so the view keeps room for it) and shows the
// header rows in a second view of the same cells laid over that header.
class StringGridView : public QTableView {
public:
    explicit StringGridView(QWidget* parent) : QTableView(parent) {}
    // The band view laid over the column header; it is set by the form's constructor right after
    // the band is made.
    QTableView* head = nullptr;
    void setHeadHeight(int h)
    {
        // A table with no header rows hides the column header, so no empty strip is left above the
        // data.
        horizontalHeader()->setFixedHeight(std::max(h, 1));
        horizontalHeader()->setVisible(h > 0);
        placeHead();
    }

protected:
    void updateGeometries() override
    {
        // Qt recomputes the header's geometry here on resizes and scrolls, so the band is moved
        // over the header after each recalculation.
        QTableView::updateGeometries();
        placeHead();
    }

private:
    void placeHead()
    {
        // The band is the header's child, so the header's own rect is already in the band's parent
        // coordinates.
        if (head) head->setGeometry(horizontalHeader()->rect());
    }
};

} // namespace

// Builds the heading labels, the tool strip and the grid with its header band; the connections at
// the end keep the band's columns and horizontal scroll in step with the data.
TFormTable::TFormTable(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* heads = new QHBoxLayout;
    LabelHead = new QLabel(this);
    QFont hf(QStringLiteral("Arial"));
    hf.setPixelSize(16);
    hf.setBold(true);
    hf.setItalic(true);
    LabelHead->setFont(hf);
    LabelTitle = new QLabel(this);
    QFont tf(QStringLiteral("Arial"));
    tf.setPixelSize(13);
    tf.setBold(true);
    LabelTitle->setFont(tf);
    LabelTitle->setAlignment(Qt::AlignCenter);
    LabelTitle->setWordWrap(true);
    LabelRight = new QLabel(this);
    LabelRight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 = new QLabel(QStringLiteral("(перспектива)"), this);
    QFont lf(QStringLiteral("Arial"));
    lf.setPixelSize(16);
    lf.setBold(true);
    Label1->setFont(lf);
    Label1->setStyleSheet(QStringLiteral("color: #00FF00"));
    // Label1 shows only for codes 2001–2999 when selectedState is above 0; ShowTable decides that.
    Label1->hide();
    heads->addWidget(LabelHead);
    heads->addWidget(Label1);
    heads->addWidget(LabelTitle, 1);
    heads->addWidget(LabelRight);
    layout->addLayout(heads);

    auto* strip = new QHBoxLayout;
    auto button = [&](const char* name, const char* hint, QStyle::StandardPixmap icon, void (TFormTable::*slot)()) {
        QToolButton* b = makeToolButton(this, name, hint, icon);
        b->setFixedSize(23, 22);
        // Every strip command runs through guarded, as the option combo and the double-click pick
        // do.
        connect(b, &QToolButton::clicked, this, [this, slot] { guarded([&] { (this->*slot)(); }); });
        strip->addWidget(b);
        return b;
    };
    SpeedButtonSave = button("SpeedButtonSave", "Зберегти", QStyle::SP_DialogSaveButton, &TFormTable::SaveTable);
    SpeedButtonRefresh = button("SpeedButtonRefresh", "Перезавантажити", QStyle::SP_BrowserReload, &TFormTable::refreshClick);
    SpeedButtonPrint = button("SpeedButtonPrint", "Друкована версія", QStyle::SP_FileDialogDetailedView, &TFormTable::printClick);
    SpeedButtonCopy = button("SpeedButtonCopy", "Копіювати", QStyle::SP_FileLinkIcon, &TFormTable::copyClick);
    SpeedButtonCut = button("SpeedButtonCut", "Вирізати", QStyle::SP_DialogDiscardButton, &TFormTable::cutClick);
    SpeedButtonPaste = button("SpeedButtonPaste", "Вставити", QStyle::SP_DialogApplyButton, &TFormTable::pasteClick);
    SpeedButtonInsert = button("SpeedButtonInsert", "Додати перед", QStyle::SP_ArrowUp, &TFormTable::insertClick);
    SpeedButtonAppend = button("SpeedButtonAppend", "Додати після", QStyle::SP_ArrowDown, &TFormTable::appendClick);
    SpeedButtonDel = button("SpeedButtonDel", "Видалити", QStyle::SP_TrashIcon, &TFormTable::deleteClick);
    SpeedButtonFind = button("SpeedButtonFind", "Знайти", QStyle::SP_FileDialogContentsView, &TFormTable::findClick);
    EditFind = new QLineEdit(this);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setMaximumWidth(200);
    connect(EditFind, &QLineEdit::returnPressed, this, [this] { findClick(); });
    strip->addWidget(EditFind);
    ComboBoxOptions = new QComboBox(this);
    ComboBoxOptions->setObjectName(QStringLiteral("ComboBoxOptions"));
    ComboBoxOptions->setMaximumWidth(200);
    ComboBoxOptions->hide();
    // activated fires only on the user's choice, so clearing and refilling the items in ShowTable
    // never calls optionSelected.
    connect(ComboBoxOptions, &QComboBox::activated, this, [this](int i) { guarded([&] { optionSelected(i); }); });
    strip->addWidget(ComboBoxOptions);
    strip->addStretch(1);
    layout->addLayout(strip);

    auto* grid = new StringGridView(this);
    StringGrid = grid;
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    // The form owns both models; the destructor detaches this one from the view before the members
    // are destroyed.
    m_model = std::make_unique<TableGridModel>(m_grid);
    StringGrid->setModel(m_model.get());
    StringGrid->setItemDelegate(new CellDelegate(m_grid, StringGrid));
    StringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid->verticalHeader()->hide();
    StringGrid->setShowGrid(false);
    StringGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Editing starts on a click into an already selected cell, on any typed key or on F2; a double
    // click is left to the picker connected below.
    StringGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    StringGrid->setTabKeyNavigation(true);
    StringGrid->verticalHeader()->setMinimumSectionSize(1); // a row measured again returns to the default height
    StringGrid->verticalHeader()->setDefaultSectionSize(18);
    QFont gf(QStringLiteral("Arial"));
    gf.setPixelSize(kFontPx);
    StringGrid->setFont(gf);
    StringGrid->setStyleSheet(QStringLiteral("QTableView { background: #EEEEEE; }"));
    // The view is filtered for the Delete key and its viewport for the wheel, which eventFilter
    // tells apart by the object's parent.
    StringGrid->installEventFilter(this);
    StringGrid->viewport()->installEventFilter(this);
    installEditCommitter();

    // The header rows: the same cells in a band above the data, moved sideways with them.
    m_headModel = std::make_unique<TableGridModel>(m_grid, true);
    // A child of the column header, so the band sits in the header's place; it moves sideways only
    // through the linked scroll bar.
    auto* head = new QTableView(StringGrid->horizontalHeader());
    head->setObjectName(QStringLiteral("StringGridHead"));
    head->setModel(m_headModel.get());
    head->setItemDelegate(new CellDelegate(m_grid, head));
    head->horizontalHeader()->hide();
    head->verticalHeader()->hide();
    head->setShowGrid(false);
    head->setFrameShape(QFrame::NoFrame);
    head->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    head->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    head->setFocusPolicy(Qt::NoFocus);
    head->setSelectionMode(QAbstractItemView::NoSelection);
    head->setEditTriggers(QAbstractItemView::NoEditTriggers);
    head->verticalHeader()->setMinimumSectionSize(1);
    head->setFont(gf);
    head->setStyleSheet(QStringLiteral("QTableView { background: #EEEEEE; }"));
    // Only its viewport is filtered, so the wheel over the band is swallowed as it is over the
    // grid.
    head->viewport()->installEventFilter(this);
    grid->head = head;
    // The band's own scroll bars are off, and its horizontal offset follows the grid's.
    connect(StringGrid->horizontalScrollBar(), &QScrollBar::valueChanged, head->horizontalScrollBar(), &QScrollBar::setValue);
    connect(StringGrid->horizontalHeader(), &QHeaderView::sectionResized, head,
            [head](int c, int, int width) { head->setColumnWidth(c, width); });
    // A row that grew while it was edited is measured again once the user leaves it.
    connect(m_model.get(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& i) { m_editedRow = i.row(); });
    connect(StringGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
        if (m_editedRow < 0 || now.row() == m_editedRow) return;
        // The row goes back to the default height; the delegate raises it again when its text
        // needs more, so a row that got shorter fits its text too.
        if (m_editedRow < m_grid.rowCount()) StringGrid->setRowHeight(m_editedRow, StringGrid->verticalHeader()->defaultSectionSize());
        m_editedRow = -1;
    });
    connect(StringGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Only data rows open a picker.
        if (i.row() >= m_grid.fixedRows()) guarded([this] { pickForCell(); });
    });
    layout->addWidget(StringGrid, 1);
}

// The view is a child widget that outlives the members, so it is detached from m_model before the
// unique_ptr frees that model.
TFormTable::~TFormTable() { StringGrid->setModel(nullptr); }

void TFormTable::registerModule(int firstCode, int lastCode, int offset, int kind, ReportModule* module)
{
    // Routes are searched in registration order, so where ranges overlap the first registered
    // module wins.
    m_routes.push_back({firstCode, lastCode, offset, kind, module});
}

const TFormTable::Route* TFormTable::routeOf(int code) const
{
    for (const Route& r : m_routes)
        if (code >= r.first && code <= r.last) return &r;
    return nullptr;
}

bool TFormTable::hasModuleFor(int code) const { return routeOf(code) != nullptr; }

void TFormTable::applyShape()
{
    // Both models are reset because they share the grid and neither hears of its reshaping.
    m_model->resetAll();
    m_headModel->resetAll();
    m_editedRow = -1;
    auto* head = static_cast<StringGridView*>(StringGrid)->head;
    for (int c = 0; c < m_grid.colCount(); ++c) {
        // A column without a width from the module gets 64 px, and a header row without a height
        // gets 20 px below.
        const int width = c < int(m_grid.columnWidths.size()) ? m_grid.columnWidths[size_t(c)] : 64;
        StringGrid->setColumnWidth(c, width);
        head->setColumnWidth(c, width);
    }
    int band = 0;
    for (int r = 0; r < m_grid.fixedRows() && r < m_grid.rowCount(); ++r) {
        const int height = r < int(m_grid.headerHeights.size()) ? m_grid.headerHeights[size_t(r)] : 20;
        head->setRowHeight(r, height);
        // Header rows stay in the data model but are hidden in the grid, so model row numbers and
        // grid row numbers stay the same.
        StringGrid->setRowHidden(r, true); // shown in the band above
        band += height;
    }
    // The header takes the sum of the header heights: three rows of 20 px give a 60-px band.
    static_cast<StringGridView*>(StringGrid)->setHeadHeight(band);
    // Synced once here, since the scroll-bar link forwards only later changes.
    head->horizontalScrollBar()->setValue(StringGrid->horizontalScrollBar()->value());
}

bool TFormTable::CanLeave()
{
    // Nothing to ask when no table is shown or nothing has changed.
    if (CurrentCode == 0 || !m_grid.modified) return true;
    const Answer a = seams().messages->show(QStringLiteral("Зміни в таблиці не збережено. Зберегти їх?"), QStringLiteral("Увага"),
                                            MsgIcon::Question, BtnYes | BtnNo | BtnCancel);
    if (a == Answer::No) return true;
    // Cancel, or a dialog closed without an answer, keeps the table.
    if (a != Answer::Yes) return false;
    SaveTable();
    // A save that leaves the grid still modified keeps the user on this table.
    return !m_grid.modified;
}

void TFormTable::ShowTable(int code)
{
    // Another table replaces the grid: what was typed into this one is not dropped unasked.
    if (code != CurrentCode && !CanLeave()) return;
    // While the grid is being replaced, CurrentCode stays 0, so CanLeave sees no table until the
    // new one is in.
    CurrentCode = 0;
    Label1->hide();
    if (m_grid.dataset && m_grid.dataset->active()) m_grid.dataset->close();
    m_grid.reset();
    const Route* route = routeOf(code);
    // An unregistered code shows an empty grid with blank headings but still becomes CurrentCode.
    if (!route) {
        LabelHead->clear();
        LabelTitle->clear();
        LabelRight->clear();
        m_grid.setShape(0, 0, 0);
        applyShape();
        CurrentCode = code;
        return;
    }
    // The module's database is opened by the route's kind before the module defines the table.
    openModuleDatabase(route->kind);
    // Modules get table numbers relative to their route: with an offset of 2000, code 2021 arrives
    // as 21.
    route->module->DefineTable(code - route->offset, m_grid);
    LabelHead->setText(m_grid.labelHead);
    LabelTitle->setText(m_grid.labelTitle);
    LabelRight->setText(m_grid.labelRight);
    SpeedButtonInsert->setEnabled(m_grid.insertEnabled);
    SpeedButtonAppend->setEnabled(m_grid.appendEnabled);
    SpeedButtonDel->setEnabled(m_grid.deleteEnabled);
    ComboBoxOptions->clear();
    ComboBoxOptions->addItems(m_grid.optionItems);
    ComboBoxOptions->setVisible(m_grid.optionsVisible);
    if (code >= 2001 && code <= 2999) Label1->setVisible(selectedState() > 0);
    // FillGrid runs after the labels, buttons and options are set from what DefineTable left in
    // the grid.
    FillGrid();
    StringGrid->setFocus();
    CurrentCode = code;
}

void TFormTable::FillGrid()
{
    m_grid.FillGrid();
    applyShape();
    // The first data row's first cell becomes current when the table has data rows.
    if (m_grid.rowCount() > m_grid.fixedRows()) selectCell(0, m_grid.fixedRows());
}

void TFormTable::afterGridChange()
{
    // The rows are laid out anew; the current cell and the selection stay where they were (as
    // far as the grid still reaches), so the next command works on what the user sees.
    const QModelIndex cur = StringGrid->currentIndex();
    // Read before applyShape, whose model reset clears the current index and the selection.
    const Selection sel = selection();
    const bool hadCell = cur.isValid();
    applyShape();
    for (int r : m_grid.takeRowsToRemeasure())
        if (r < m_grid.rowCount()) StringGrid->setRowHeight(r, StringGrid->verticalHeader()->defaultSectionSize());
    if (!hadCell || m_grid.rowCount() <= m_grid.fixedRows() || m_grid.colCount() == 0) return;
    const int lastRow = m_grid.rowCount() - 1, lastCol = m_grid.colCount() - 1;
    // Clamped into the data rows: with 2 header rows and 10 rows in all, a current row 12 left by
    // a deletion becomes 9, and a header row never becomes current.
    auto clampRow = [&](int r) { return std::clamp(r, m_grid.fixedRows(), lastRow); };
    auto clampCol = [&](int c) { return std::clamp(c, 0, lastCol); };
    const QModelIndex now = m_model->index(clampRow(cur.row()), clampCol(cur.column()));
    // NoUpdate moves the cursor without touching the selection, which the next call replaces as a
    // whole.
    StringGrid->selectionModel()->setCurrentIndex(now, QItemSelectionModel::NoUpdate);
    StringGrid->selectionModel()->select(QItemSelection(m_model->index(clampRow(sel.top), clampCol(sel.left)),
                                                        m_model->index(clampRow(sel.bottom), clampCol(sel.right))),
                                         QItemSelectionModel::ClearAndSelect);
    StringGrid->scrollTo(now);
}

bool TFormTable::hasCurrentCell() const
{
    const QModelIndex cur = StringGrid->currentIndex();
    // Header rows never count as a current cell, so every command checked by this does nothing
    // from a header row or an empty grid.
    return cur.isValid() && cur.row() >= m_grid.fixedRows() && m_grid.colCount() > 0;
}

Selection TFormTable::selection() const
{
    const QModelIndexList sel = StringGrid->selectionModel()->selectedIndexes();
    Selection s;
    const QModelIndex cur = StringGrid->currentIndex();
    if (sel.isEmpty()) {
        // With nothing selected the current cell stands in, pushed below the header rows; an
        // invalid index (-1) gives column 0 and the first data row.
        s.left = s.right = std::max(0, cur.column());
        s.top = s.bottom = std::max(m_grid.fixedRows(), cur.row());
        return s;
    }
    s.left = s.top = INT_MAX;
    s.right = s.bottom = -1;
    for (const QModelIndex& i : sel) {
        s.left = std::min(s.left, i.column());
        s.right = std::max(s.right, i.column());
        s.top = std::min(s.top, i.row());
        s.bottom = std::max(s.bottom, i.row());
    }
    // Header rows are cut off; a selection lying wholly in them becomes the first data row alone.
    s.top = std::max(s.top, m_grid.fixedRows());
    s.bottom = std::max(s.bottom, s.top);
    return s;
}

void TFormTable::selectCell(int col, int row)
{
    // A cell outside the grid is ignored and the cursor stays where it was.
    if (row < 0 || row >= m_grid.rowCount() || col < 0 || col >= m_grid.colCount()) return;
    const QModelIndex i = m_model->index(row, col);
    StringGrid->setCurrentIndex(i);
    StringGrid->scrollTo(i);
}

void TFormTable::SaveTable()
{
    const Route* route = routeOf(CurrentCode);
    // Nothing to save without a route or a bound dataset, as on the empty grid of an unregistered
    // code.
    if (!route || !m_grid.dataset) return;
    int col = -1, row = -1;
    // The grid writes through the module and may report a cell, left at -1 otherwise, which
    // becomes current after the reshaping.
    m_grid.SaveTable(*route->module, CurrentCode - route->offset, &col, &row);
    afterGridChange();
    if (col >= 0 && row >= 0) selectCell(col, row);
}

void TFormTable::ReloadTable()
{
    const Route* route = routeOf(CurrentCode);
    if (!route) return;
    // The module reloads its data first, then the grid is filled anew from it, dropping any
    // unsaved edits.
    route->module->Reload(CurrentCode - route->offset);
    FillGrid();
}

void TFormTable::refreshClick()
{
    const Answer a = seams().messages->show(QStringLiteral("Перезавантажити дані з БД? Усі незбережені зміни будуть втрачені!"),
                                            QStringLiteral("Відкрити таблицю заново?"), MsgIcon::Question, BtnYes | BtnNo | BtnCancel);
    // Only Yes reloads; No and Cancel both keep the edits.
    if (a == Answer::Yes) ReloadTable();
}

void TFormTable::insertClick()
{
    if (!hasCurrentCell()) return;
    m_grid.InsertRowsBefore(selection());
    afterGridChange();
}

void TFormTable::appendClick()
{
    if (!hasCurrentCell()) return;
    m_grid.InsertRowsAfter(selection());
    afterGridChange();
}

void TFormTable::deleteClick()
{
    if (!hasCurrentCell()) return;
    m_grid.DeleteRows(selection());
    afterGridChange();
}

void TFormTable::copyClick()
{
    if (!hasCurrentCell()) return;
    const TableGrid::Clip clip = m_grid.CopySelection(selection());
    // Plain text goes out when the grid produced no RTF; otherwise both RTF forms are placed.
    if (clip.rtf.isEmpty()) seams().clipboard->setText(clip.text);
    else seams().clipboard->setRtf(clip.rtf, clip.desktopRtf);
}

void TFormTable::cutClick()
{
    if (!hasCurrentCell()) return;
    const TableGrid::Clip clip = m_grid.Cut(selection());
    if (clip.rtf.isEmpty()) seams().clipboard->setText(clip.text);
    else seams().clipboard->setRtf(clip.rtf, clip.desktopRtf);
    // The grid is reshaped after the clipboard is written, so the copied clip holds the cells as
    // they were.
    afterGridChange();
}

void TFormTable::pasteClick()
{
    if (!hasCurrentCell()) return;
    // Both the text and the RTF of the clipboard are passed, and the grid chooses which one to
    // paste.
    m_grid.PasteClipboard(seams().clipboard->text(), seams().clipboard->rtf(), selection());
    afterGridChange();
}

void TFormTable::findClick()
{
    const QModelIndex cur = StringGrid->currentIndex();
    // The search starts at the current cell, or at column 0 of the first data row when there is
    // none; Find moves col and row to the hit.
    int col = std::max(0, cur.column()), row = std::max(m_grid.fixedRows(), cur.row());
    if (m_grid.Find(EditFind->text(), col, row)) selectCell(col, row);
}

void TFormTable::printClick()
{
    if (const Route* route = routeOf(CurrentCode)) route->module->PrintTable(CurrentCode - route->offset);
}

void TFormTable::pickForCell()
{
    if (!hasCurrentCell()) return;
    if (const Route* route = routeOf(CurrentCode)) {
        const Selection s = selection();
        // The pick is made for the top-left cell of the selection.
        route->module->PickForCell(CurrentCode - route->offset, s.left, s.top, m_grid);
        afterGridChange();
    }
}

void TFormTable::optionSelected(int index)
{
    // The option list acts only for codes 2021–2023, and here the module gets the full code
    // instead of the code less the route's offset.
    if (CurrentCode >= 2021 && CurrentCode <= 2023)
        if (const Route* route = routeOf(CurrentCode)) {
            route->module->SelectResultOption(CurrentCode, index);
            ReloadTable();
        }
}

void TFormTable::hideEvent(QHideEvent* e)
{
    // A hide by the program, not by the window system, forgets the table without asking CanLeave,
    // so the next ShowTable with the same code rebuilds it.
    if (!e->spontaneous()) CurrentCode = 0; // the next button press shows the table again
    QWidget::hideEvent(e);
}

bool TFormTable::eventFilter(QObject* o, QEvent* e)
{
    // The wheel is swallowed over any table view's viewport, both the grid and the band, so the
    // grid scrolls only by its scroll bars and keys.
    if (e->type() == QEvent::Wheel && o->parent() && o->parent()->inherits("QTableView")) return true; // the wheel is swallowed
    // While a cell is being edited its editor has the keys; the grid sees them only otherwise.
    if (o == StringGrid && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Delete clears the selected cells instead of opening an editor; other keys go on to the
        // view.
        if (k->key() == Qt::Key_Delete) {
            // Delete is consumed even without a current cell, so it never reaches the view.
            if (!hasCurrentCell()) return true;
            m_grid.ClearCells(selection());
            afterGridChange();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace aeris::reports
