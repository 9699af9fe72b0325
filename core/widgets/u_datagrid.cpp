/*
 * Shows a db::Dataset as a table through a DatasetModel the grid owns, and keeps the view's
 * current cell and the dataset's current row in step both ways. Model signals move the cursor
 * (followDataset), and the user's moves post the row through guardedNotify. m_syncing marks the
 * moves the grid makes itself, so they are not sent back to the dataset. The chosen fields, titles
 * and widths are applied again after every reset, and keys insert, delete, cancel and append
 * records unless the grid is read-only.
 */
#include "u_datagrid.h"

#include "u_appexception.h"
#include "u_editcommit.h"
#include "u_seams.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace aeris {

// Editing opens on a double click, the edit key or any typed key; rows are one text line plus 6
// pixels tall, and that height is fixed.
DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(16);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setWordWrap(false);
    installEditCommitter();
}

DataGrid::~DataGrid()
{
    setModel(nullptr);
}

void DataGrid::setDataset(db::Dataset* ds)
{
    setModel(nullptr);
    m_model.reset();
    m_ds = ds;
    if (!ds) return;
    m_model = std::make_unique<db::DatasetModel>(*ds);
    setModel(m_model.get());
    connect(m_model.get(), &db::DatasetModel::currentRowChanged, this, &DataGrid::followDataset);
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] { followDataset(m_model->currentRow()); });
    // A refused edit only beeps; its message is not shown.
    connect(m_model.get(), &db::DatasetModel::editFailed, this, [](const QString&) { QApplication::beep(); });
    // While rows come and go the view moves its cursor by itself; the dataset is not moved then.
    for (auto about : {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsAboutToBeInserted})
        connect(m_model.get(), about, this, [this] { m_syncing = true; });
    for (auto done : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(m_model.get(), done, this, [this] {
            m_syncing = false;
            followDataset(m_model->currentRow());
        });
    connect(m_model.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_syncing = true; });
    // Runs after the modelReset handler connected above, so the cursor moves while m_syncing is
    // still set; then the saved columns are laid out again.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] {
        m_syncing = false;
        if (!m_shown.isEmpty()) setColumns(m_shown, m_titles);
    });
    followDataset(m_model->currentRow());
}

// Also turns off the Insert, Ctrl+Delete and Down-append keys, and makes a double click on any
// cell a pick instead of an edit.
void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

int DataGrid::columnOf(const QString& field) const { return m_model ? m_model->columnOf(field) : -1; }

void DataGrid::showOnly(const QStringList& fields, const QStringList& titles) { setColumns(fields, titles); }

// In a read-only grid, or on a column named in m_pickFields, a double click only makes the cell
// current and emits rowDoubleClicked; elsewhere the base class may open an editor first.
void DataGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    if (at.isValid() && (m_readOnly || (m_model && m_pickFields.contains(m_model->fieldAt(at.column()).name())))) {
        setCurrentIndex(at);
        emit rowDoubleClicked();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
    if (at.isValid()) emit rowDoubleClicked();
}

// Unlisted fields are hidden and listed ones take list order: for {"B","A"}, B goes to visual
// position 0 and A to 1. Titles match by position, and unknown fields are skipped. A saved width
// is applied once per field, so widths the user sets later survive resets.
void DataGrid::setColumns(const QStringList& fields, const QStringList& titles)
{
    m_shown = fields;
    m_titles = titles;
    // Fields are bound to their columns when the dataset first opens; until then only the
    // fields declared in advance exist, and they too show their titles (a list whose data
    // could not be opened shows no raw field names).
    if (!m_model || !m_ds) return;
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) setColumnHidden(c, !fields.contains(m_model->fieldAt(c).name()));
    for (int pos = 0; pos < fields.size(); ++pos) {
        const int logical = m_model->columnOf(fields[pos]);
        if (logical < 0) continue;
        if (pos < titles.size()) m_model->fieldAt(logical).setDisplayLabel(titles[pos]);
        h->moveSection(h->visualIndex(logical), pos);
        if (auto d = m_delegates.constFind(fields[pos]); d != m_delegates.constEnd()) setItemDelegateForColumn(logical, *d);
        if (!m_widthsApplied.contains(fields[pos]) && m_widths.contains(fields[pos])) {
            setColumnWidth(logical, m_widths.value(fields[pos]));
            m_widthsApplied.insert(fields[pos]);
        }
    }
    fitStretchField();
}

// Example: a viewport 600 wide with other visible columns of 350 gives 600 − 350 − 2 = 248, never
// below 80; nothing happens when the stretch column is unknown or hidden.
void DataGrid::fitStretchField()
{
    // The name column takes the width the other columns leave free.
    if (!m_model || m_stretch.isEmpty()) return;
    const int logical = m_model->columnOf(m_stretch);
    if (logical < 0 || isColumnHidden(logical)) return;
    int others = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (c != logical && !isColumnHidden(c)) others += columnWidth(c);
    setColumnWidth(logical, std::max(80, viewport()->width() - others - 2));
}

void DataGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    fitStretchField();
}

void DataGrid::selectField(const QString& field)
{
    if (!m_model) return;
    const int c = m_model->columnOf(field);
    if (c < 0 || isColumnHidden(c)) return;
    const int row = std::max(0, currentIndex().row());
    m_syncing = true;
    setCurrentIndex(m_model->index(row, c));
    m_syncing = false;
}

QString DataGrid::currentField() const
{
    const QModelIndex i = currentIndex();
    return (m_model && i.isValid()) ? m_model->fieldAt(i.column()).name() : QString();
}

void DataGrid::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    const QModelIndex at = indexAt(e->position().toPoint());
    if (at.isValid() && m_model) emit cellClicked(m_model->fieldAt(at.column()).name());
}

// Rows outside the model, such as -1, are ignored, and the current column is kept within range.
// m_syncing is restored, not cleared, so a call made during a row change keeps the flag.
void DataGrid::followDataset(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount()) return;
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = m_model->index(row, std::max(0, std::min(column, m_model->columnCount() - 1)));
    setCurrentIndex(target);
    scrollTo(target);
    m_syncing = wasSyncing;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Only a move by the user onto another row reaches the dataset.
    if (m_syncing || !m_model || !current.isValid() || current.row() == m_model->currentRow()) return;
    // Leaving a row posts it (or drops it when untouched); a refusal keeps the cursor there.
    const bool moved = guardedNotify([&] {
        m_model->setCurrentRow(current.row());
        return true;
    });
    if (!moved) {
        // Queued, so the cursor goes back after the view has finished this change; m_model is
        // checked again at that point.
        QMetaObject::invokeMethod(this, [this] { followDataset(m_model ? m_model->currentRow() : -1); }, Qt::QueuedConnection);
    }
}

void DataGrid::keyPressEvent(QKeyEvent* e)
{
    // With no open dataset, or while a cell editor is open, keys go to the view unchanged.
    if (!m_ds || !m_ds->active() || state() == QAbstractItemView::EditingState) {
        QTableView::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Escape && m_ds->editing()) {
        m_ds->cancel();
        return;
    }
    if (!m_readOnly) {
        if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
            m_ds->insert();
            return;
        }
        if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
            if (!m_ds->isEmpty() && askYesNo(QStringLiteral("Видалити запис?"), QStringLiteral("Увага"))) m_ds->remove();
            return;
        }
        // Down on the last record or in an empty dataset appends, except on an inserted record
        // still untouched, so pressing Down again adds no second empty record.
        if (e->key() == Qt::Key_Down && m_appendOnDown && e->modifiers() == Qt::NoModifier &&
            (m_ds->isEmpty() || m_ds->recNo() == m_ds->recordCount()) && !(m_ds->state() == db::DatasetState::Insert && !m_ds->modified())) {
            m_ds->append();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

} // namespace aeris
