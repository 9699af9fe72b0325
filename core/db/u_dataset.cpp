/*
 * Holds the rows of one query in memory and keeps every change local until it is applied. open
 * fetches all rows into Row objects that keep both the shown and the stored values, places them by
 * field slot, and computes calculated fields through onCalcFields, which reads and writes through
 * m_context and m_calcTarget. Editing works on the copy m_buf: post writes it into the row and
 * marks the row's status, and remove moves the row into m_deleted along with the row that preceded
 * it. applyUpdates writes deletes, then modifications, then inserts inside a savepoint;
 * commitUpdates then makes the current values the stored ones, and cancelUpdates undoes everything
 * pending. A detail takes its parameters from its master's current row and reopens from
 * notifyDetails whenever those values, or whether the master row is still new, change.
 */
#include "u_dataset.h"

#include <QHash>
#include <QScopeGuard>
#include <algorithm>

namespace aeris::db {

// A row entered and posted but not yet applied has status Inserted with fresh false; a fresh row
// exists only while its insert is in progress.
struct Dataset::Row {
    std::vector<QVariant> cur; // values as the user sees them (data and calculated fields)
    std::vector<QVariant> old; // values as last fetched or applied
    UpdateStatus status = UpdateStatus::Unchanged;
    bool fresh = false;        // inserted and not posted yet
    bool neverSaved = false;   // deleted after an insert that never reached the database
};

namespace {

// An invalid QVariant and a null one both count as null.
bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Nulls are equal to each other whatever their type. A non-null value is never equal to a null
// one.
bool sameValues(const std::vector<QVariant>& a, const std::vector<QVariant>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const bool na = isNullValue(a[i]), nb = isNullValue(b[i]);
        if (na != nb) return false;
        if (!na && a[i] != b[i]) return false;
    }
    return true;
}

// A null matches only a null. Text is compared whole, or by prefix with partialKey, honouring
// case. A value of any other type that cannot be converted matches nothing. Example: with
// partialKey on a numeric field, want "12" matches cell 123 by its digits.
bool matches(const QVariant& cell, const QVariant& want, const Field& f, const LocateOptions& o)
{
    const bool nc = isNullValue(cell), nw = isNullValue(want);
    if (nc || nw) return nc && nw;
    const auto cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (f.type() == FieldType::Text || f.type() == FieldType::TextBlob) {
        const QString a = cell.toString(), b = want.toString();
        return o.partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
    }
    if (o.partialKey && f.isNumeric()) {
        // A leading part of a number is a leading part of its digits.
        return cell.toString().startsWith(want.toString().trimmed(), cs);
    }
    if (f.type() == FieldType::Integer || f.type() == FieldType::BigInt) {
        bool ok = false;
        const qlonglong w = want.toLongLong(&ok);
        return ok && cell.toLongLong() == w;
    }
    if (f.type() == FieldType::Double) {
        bool ok = false;
        const double w = want.toDouble(&ok);
        return ok && cell.toDouble() == w;
    }
    return cell == want;
}

// Restores a pointer member when a scope ends, also when it ends by an exception.
template <typename T> struct Restore {
    T& ref;
    T saved;
    explicit Restore(T& r) : ref(r), saved(r) {}
    ~Restore() { ref = saved; }
};

// Quoting keeps the field and table names exactly as spelled, case included, in the generated SQL.
QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

} // namespace

QVariant RowChange::oldValue(const QString& name) const
{
    const Field* f = dataset->findField(name);
    // Returns an invalid QVariant for an unknown name, a missing vector, or a slot beyond the
    // vector.
    if (!f || !oldValues || size_t(f->index()) >= oldValues->size()) return {};
    return (*oldValues)[size_t(f->index())];
}

QVariant RowChange::newValue(const QString& name) const
{
    const Field* f = dataset->findField(name);
    if (!f || !newValues || size_t(f->index()) >= newValues->size()) return {};
    return (*newValues)[size_t(f->index())];
}

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::~Dataset()
{
    // Unlinks from both sides, so neither a master nor a detail is left holding a pointer to this
    // object.
    if (m_master) std::erase(m_master->m_details, this);
    for (Dataset* d : m_details) d->m_master = nullptr;
}

// ---- definition ------------------------------------------------------------------------------

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // Names match without regard to case; a new name is appended, while an existing one keeps its
    // place and gets the new value.
    for (int i = 0; i < m_paramNames.size(); ++i) {
        if (m_paramNames[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_paramValues[i] = value;
            return;
        }
    }
    m_paramNames << name;
    m_paramValues << value;
}

QVariant Dataset::param(const QString& name) const
{
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (m_paramNames[i].compare(name, Qt::CaseInsensitive) == 0) return m_paramValues[i];
    return {};
}

void Dataset::setMaster(Dataset* master)
{
    // Leaving the old master's list first ensures a dataset is never listed twice or under two
    // masters.
    if (m_master) std::erase(m_master->m_details, this);
    m_master = master;
    if (m_master) m_master->m_details.push_back(this);
}

void Dataset::setUpdateTable(const QString& table, const QString& keyFields)
{
    m_updTable = table;
    // Example: "SITE; ID;" gives SITE and ID.
    m_updKeys = keyFields.split(u';', Qt::SkipEmptyParts);
    for (QString& k : m_updKeys) k = k.trimmed();
}

// A declared field starts as Unknown. bindFields later gives it the type and size of the query
// column with the same name and keeps the same object.
Field& Dataset::declareField(const QString& name)
{
    if (Field* f = findField(name)) return *f;
    m_fields.push_back(std::make_unique<Field>(*this, name, FieldType::Unknown, 0, false));
    m_fields.back()->m_slot = int(m_fields.size()) - 1;
    return *m_fields.back();
}

Field& Dataset::addCalculatedField(const QString& name, FieldType type, int size)
{
    // Fields can only be added while the dataset is closed, because open sizes each row by the
    // field count.
    if (active()) throw DatasetError(QStringLiteral("%1: Cannot add a field to an open dataset").arg(m_name));
    if (findField(name)) throw DatasetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    m_fields.push_back(std::make_unique<Field>(*this, name, type, size, true));
    m_fields.back()->m_slot = int(m_fields.size()) - 1;
    return *m_fields.back();
}

Field* Dataset::findField(const QString& name) const
{
    for (const auto& f : m_fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field& Dataset::field(const QString& name) const
{
    Field* f = findField(name);
    if (!f) throw DatasetError(QStringLiteral("%1: Field '%2' not found").arg(m_name, name));
    return *f;
}

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const auto& f : m_fields) out << f->name();
    return out;
}

// ---- opening ---------------------------------------------------------------------------------

void Dataset::bindFields(const Statement& st)
{
    // Builds the field list in the query's column order, moving in an existing non-calculated
    // Field of the same name instead of making a new one, so references taken by declareField
    // survive opening. Calculated fields go after the columns.
    std::vector<std::unique_ptr<Field>> bound;
    for (const Column& c : st.columns()) {
        auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const std::unique_ptr<Field>& f) {
            return f && !f->isCalculated() && f->name().compare(c.name, Qt::CaseInsensitive) == 0;
        });
        std::unique_ptr<Field> f;
        if (it != m_fields.end()) f = std::move(*it);
        else f = std::make_unique<Field>(*this, c.name, c.type, c.size, false);
        f->m_name = c.name;
        f->m_type = c.type;
        f->m_size = c.size;
        f->m_required = !c.nullable;
        f->m_origin = c.relation;
        bound.push_back(std::move(f));
    }
    // Every entry moved out above is now null. A remaining non-calculated field was declared but
    // is not a column of the query, so it is an error.
    for (auto& f : m_fields) {
        if (!f) continue;
        if (!f->isCalculated())
            throw DatasetError(QStringLiteral("%1: Field '%2' not found").arg(m_name, f->name()));
        bound.push_back(std::move(f));
    }
    // The query's columns, remembered by field, so that an order of our own can be applied.
    std::vector<const Field*> columnFields;
    for (size_t c = 0; c < st.columns().size(); ++c) columnFields.push_back(bound[c].get());
    // Moves the named fields forward in the given order, skipping unknown names. Example: A, B, C
    // with the order C, A gives C, A, B.
    if (!m_fieldOrder.isEmpty()) {
        auto next = bound.begin();
        for (const QString& name : m_fieldOrder) {
            auto it = std::find_if(next, bound.end(), [&](const std::unique_ptr<Field>& f) {
                return f->name().compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it == bound.end()) continue;
            std::rotate(next, it, it + 1);
            ++next;
        }
    }
    m_fields = std::move(bound);
    // Slots are renumbered after the reordering. m_columnSlots maps query column c to the slot its
    // values go to when rows are fetched.
    for (size_t i = 0; i < m_fields.size(); ++i) m_fields[i]->m_slot = int(i);
    m_columnSlots.clear();
    for (const Field* f : columnFields) m_columnSlots.push_back(f->index());
}

QVariant Dataset::masterValue(const QString& name) const
{
    if (m_master) {
        if (const Field* f = m_master->findField(name)) {
            // An inactive master, or an empty one that is not entering a row, gives null
            // parameters.
            if (!m_master->active() || (m_master->isEmpty() && !m_master->editing())) return {};
            // The rows below a stored master row are stored under its saved values: a key typed
            // into the master reaches them only when the master is saved (the database carries
            // them along), so that is when the detail follows it.
            if (m_master->currentRowIsNew()) return f->value();
            return m_master->m_rows[size_t(m_master->m_cur)]->old.at(size_t(f->index()));
        }
    }
    return param(name);
}

// Does nothing when already open. The parameter values used are kept in m_openedWith so that
// masterMoved can tell when they change, and m_generation is bumped so that edit can notice a
// reopen done by its handler.
void Dataset::open()
{
    if (active()) return;
    if (!m_tra) throw DatasetError(QStringLiteral("%1: Database not assigned").arg(m_name));
    if (beforeOpen && !m_forNewMaster) beforeOpen(*this);
    m_closedByMaster = false;
    ++m_generation;
    m_tra->ensureActive();
    Statement st(*m_tra, m_sql);
    std::vector<QVariant> used;
    for (int i = 0; i < st.paramNames().size(); ++i) {
        used.push_back(masterValue(st.paramNames()[i]));
        st.setParam(i, used.back());
    }
    st.open();
    bindFields(st);

    // Rows are fetched aside first: a failure half-way leaves the dataset closed, not half-filled.
    std::vector<RowPtr> fetched;
    const size_t columns = st.columns().size();
    const bool hasCalc = m_fields.size() > columns;
    // Opening under a new master row fetches nothing, so the dataset opens empty.
    while (!m_forNewMaster && st.fetch()) {
        auto row = std::make_shared<Row>();
        row->cur.resize(m_fields.size());
        const std::vector<QVariant>& values = st.row();
        for (size_t c = 0; c < columns; ++c) row->cur[size_t(m_columnSlots[c])] = values[c];
        row->old = row->cur;
        fetched.push_back(std::move(row));
    }
    st.closeCursor();
    // Views are told of the reset only after fetching succeeded.
    emit aboutToReset();
    m_rows = std::move(fetched);
    m_deleted.clear();
    if (hasCalc) {
        for (RowPtr& row : m_rows) {
            computeCalcFields(row->cur);
            // Old values take in the calculated results too, so computing them is not seen as a
            // change.
            row->old = row->cur;
        }
    }
    m_openedWith = std::move(used);
    m_openedForNewMaster = m_forNewMaster;
    m_openedParamNames = st.paramNames();
    m_cur = 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_modified = false;
    m_state = DatasetState::Browse;
    emit reset();
    emit stateChanged();
    emit currentRowChanged(m_rows.empty() ? -1 : 0);
    if (afterOpen) afterOpen(*this);
    if (afterScroll) afterScroll(*this);
    // The details follow the first row.
    notifyDetails();
}

void Dataset::close()
{
    if (!active()) return;
    if (beforeClose) beforeClose(*this);
    m_closedByMaster = false;
    for (Dataset* d : m_details) {
        if (!d->active()) continue;
        // close() clears m_closedByMaster, so the flag is set only after it.
        d->close();
        d->m_closedByMaster = true; // it opens again with its master
    }
    emit aboutToReset();
    m_rows.clear();
    m_deleted.clear();
    m_buf.clear();
    m_cur = 0;
    m_bof = m_eof = true;
    m_modified = false;
    m_state = DatasetState::Inactive;
    emit reset();
    emit stateChanged();
    if (afterClose) afterClose(*this);
}

void Dataset::reopen()
{
    close();
    open();
}

void Dataset::requireActive(const char* op) const
{
    if (!active())
        throw DatasetError(QStringLiteral("%1: Cannot perform this operation on a closed dataset (%2)")
                               .arg(m_name, QLatin1String(op)));
}

// ---- master and details ----------------------------------------------------------------------

void Dataset::masterMoved()
{
    // A closed detail opens again only if its master closed it; one closed by its own caller stays
    // closed.
    if (!active()) {
        if (m_closedByMaster && m_master && m_master->active()) {
            m_closedByMaster = false;
            openBelowMaster();
        }
        return;
    }
    std::vector<QVariant> now;
    for (const QString& n : m_openedParamNames) now.push_back(masterValue(n));
    // A list opened empty under a master row being entered is read once that row is stored.
    const bool forNewMaster = m_master && m_master->belowNewRow();
    // Example: a master moving between rows with the same key value leaves the detail as it is.
    if (sameValues(now, m_openedWith) && forNewMaster == m_openedForNewMaster) return;
    close();
    openBelowMaster();
}

void Dataset::openBelowMaster()
{
    // A master row that is being entered has nothing below it in the database yet: the detail
    // shows no rows, and its opening saves nothing (the master is saved once rows are added).
    m_forNewMaster = m_master && m_master->belowNewRow();
    // The guard clears the flag even when open throws, so a later ordinary open fetches rows.
    const auto reset = qScopeGuard([this] { m_forNewMaster = false; });
    open();
}

bool Dataset::currentRowIsNew() const
{
    if (m_state == DatasetState::Insert) return true;
    // A row posted as an insert still counts as new until an apply and commitUpdates turn its
    // status back to Unchanged.
    return active() && !m_rows.empty() && m_rows[size_t(m_cur)]->status == UpdateStatus::Inserted;
}

bool Dataset::belowNewRow() const
{
    // Walks up the whole master chain, so a detail two levels under a new row is also treated as
    // new.
    return currentRowIsNew() || (m_master && m_master->belowNewRow());
}

void Dataset::notifyDetails()
{
    // A copy: a detail's handlers may change the list of details.
    const std::vector<Dataset*> details = m_details;
    for (Dataset* d : details) d->masterMoved();
}

// ---- navigation ------------------------------------------------------------------------------

void Dataset::moveTo(int index)
{
    // Any pending edit is posted or cancelled first. The index is clamped, for example to 4 when 9
    // is asked for with 5 rows. currentRowChanged fires only on a real move, but afterScroll and
    // the details run every time.
    checkBrowseMode();
    if (m_rows.empty()) return;
    index = std::clamp(index, 0, int(m_rows.size()) - 1);
    if (beforeScroll) beforeScroll(*this);
    const bool moved = index != m_cur;
    m_cur = index;
    if (moved) emit currentRowChanged(m_cur);
    if (afterScroll) afterScroll(*this);
    notifyDetails();
}

void Dataset::setRecNo(int recNo)
{
    requireActive("RecNo");
    if (m_rows.empty()) return;
    // RecNo is 1-based: 1 is row 0.
    moveTo(recNo - 1);
    m_bof = m_eof = false;
}

void Dataset::first()
{
    requireActive("First");
    checkBrowseMode();
    if (!m_rows.empty()) moveTo(0);
    m_bof = true;
    // eof stays false after first() unless the dataset is empty.
    m_eof = m_rows.empty();
}

void Dataset::last()
{
    requireActive("Last");
    checkBrowseMode();
    if (!m_rows.empty()) moveTo(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void Dataset::next()
{
    requireActive("Next");
    checkBrowseMode();
    // At the last row, next() only sets eof. Example: 3 rows with row 2 current stays on row 2
    // with eof true.
    if (m_rows.empty() || m_cur >= int(m_rows.size()) - 1) {
        m_eof = true;
        return;
    }
    moveTo(m_cur + 1);
    m_bof = m_eof = false;
}

void Dataset::prior()
{
    requireActive("Prior");
    checkBrowseMode();
    if (m_rows.empty() || m_cur == 0) {
        m_bof = true;
        return;
    }
    moveTo(m_cur - 1);
    m_bof = m_eof = false;
}

// ---- values ----------------------------------------------------------------------------------

const std::vector<QVariant>& Dataset::currentValues() const
{
    static const std::vector<QVariant> none;
    // The calculation context comes first, then the edit buffer, then the current row. A closed or
    // empty dataset gives an empty vector.
    if (m_context) return *m_context;
    if (editing()) return m_buf;
    if (m_rows.empty() || !active()) return none;
    return m_rows[size_t(m_cur)]->cur;
}

std::vector<QVariant>& Dataset::writableValues(const Field& f)
{
    // While onCalcFields runs, every write, including one to a calculated field, goes to the row
    // being calculated, in any state.
    if (m_calcTarget) return *m_calcTarget;
    if (!editing()) throw DatasetError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(m_name));
    if (f.isCalculated()) throw DatasetError(QStringLiteral("Field '%1' cannot be modified").arg(f.name()));
    return m_buf;
}

void Dataset::fieldChanged(Field& f)
{
    // Writes made by the calculation itself do not mark the row modified and do not start another
    // calculation.
    if (m_calcTarget) return;
    m_modified = true;
    computeCalcFields(m_buf);
    if (f.onChange) f.onChange(f);
    emit rowChanged(m_cur);
}

void Dataset::computeCalcFields(std::vector<QVariant>& values)
{
    if (!onCalcFields) return;
    Restore<const std::vector<QVariant>*> keepContext(m_context);
    Restore<std::vector<QVariant>*> keepTarget(m_calcTarget);
    m_context = &values;
    m_calcTarget = &values;
    // Calculated slots are cleared first, so a value the handler does not set is null, not left
    // over from before.
    for (const auto& f : m_fields)
        if (f->isCalculated()) values[size_t(f->index())] = QVariant();
    onCalcFields(*this);
}

QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    // The current row shows its edit buffer while it is being edited.
    if (row == m_cur && editing()) return m_buf.at(size_t(fieldIndex));
    return m_rows.at(size_t(row))->cur.at(size_t(fieldIndex));
}

QString Dataset::displayTextAt(int row, int fieldIndex) const
{
    const Field& f = field(fieldIndex);
    if (row == m_cur && editing()) return f.displayText();
    auto* self = const_cast<Dataset*>(this);
    Restore<const std::vector<QVariant>*> keep(self->m_context);
    // currentValues returns m_context ahead of everything else, so it yields this row's values for
    // the rest of the call; Restore puts the previous context back.
    self->m_context = &m_rows.at(size_t(row))->cur;
    return f.displayText();
}

UpdateStatus Dataset::updateStatusAt(int row) const { return m_rows.at(size_t(row))->status; }

UpdateStatus Dataset::updateStatus() const
{
    if (!active() || m_rows.empty()) return UpdateStatus::Unchanged;
    return m_rows[size_t(m_cur)]->status;
}

// ---- editing ---------------------------------------------------------------------------------

void Dataset::setState(DatasetState s)
{
    // Emits only on a real change.
    if (m_state == s) return;
    m_state = s;
    emit stateChanged();
}

void Dataset::edit()
{
    requireActive("Edit");
    if (editing()) return;
    // Editing an empty dataset starts an insert instead.
    if (m_rows.empty()) {
        insert();
        return;
    }
    const quint64 generation = m_generation;
    const int place = m_cur;
    if (beforeEdit) beforeEdit(*this);
    // The handler may have saved a master, which reopened this dataset. Its rows are then the
    // same rows read again (a renumbered master carries them along, in the same order): the
    // edit goes to the row the user chose, never to another one, and never becomes an insert.
    requireActive("Edit");
    if (generation != m_generation) {
        // Abort is thrown when the chosen row is no longer there after the reopen.
        if (place >= int(m_rows.size())) throw Abort();
        if (place != m_cur) moveTo(place);
    }
    m_buf = m_rows[size_t(m_cur)]->cur;
    m_modified = false;
    setState(DatasetState::Edit);
    if (afterEdit) afterEdit(*this);
}

// Inserts before the current row, or at 0 when there are no rows.
void Dataset::insert() { startInsert(m_rows.empty() ? 0 : m_cur); }

void Dataset::append()
{
    requireActive("Append");
    checkBrowseMode();
    startInsert(-1);
}

void Dataset::startInsert(int position)
{
    requireActive("Insert");
    checkBrowseMode();
    if (beforeInsert) beforeInsert(*this);
    if (beforeScroll) beforeScroll(*this);
    requireActive("Insert"); // a handler may have reopened the dataset: its rows are new
    // -1 means the end. Example: with 3 rows and row 1 current, insert places the new row at 1 and
    // the old row 1 becomes row 2.
    position = position < 0 ? int(m_rows.size()) : std::clamp(position, 0, int(m_rows.size()));
    auto row = std::make_shared<Row>();
    row->cur.assign(m_fields.size(), QVariant());
    row->status = UpdateStatus::Inserted;
    row->fresh = true;
    emit aboutToInsertRow(position);
    // The new row is in m_rows at once, so views show it; cancel removes it again while it is
    // fresh.
    m_rows.insert(m_rows.begin() + position, row);
    m_cur = position;
    emit rowInserted(position);
    m_buf = row->cur;
    computeCalcFields(m_buf);
    setState(DatasetState::Insert);
    m_bof = m_eof = false;
    emit currentRowChanged(m_cur);
    try {
        if (afterInsert) afterInsert(*this);
    } catch (...) {
        // A failing afterInsert leaves no fresh row behind.
        cancel();
        throw;
    }
    m_modified = false; // defaults do not make the new row "touched"
    if (afterScroll) afterScroll(*this);
    notifyDetails();
}

void Dataset::post()
{
    requireActive("Post");
    if (!editing()) return;
    if (beforePost) beforePost(*this);
    for (const auto& f : m_fields) {
        if (f->isCalculated() || !f->required()) continue;
        // Calculated fields and optional fields are not checked; a required field that is null or
        // invalid stops the post before anything changes.
        if (isNullValue(m_buf[size_t(f->index())]))
            throw DatasetError(QStringLiteral("Field '%1' must have a value").arg(f->name()));
    }
    Row& row = *m_rows[size_t(m_cur)];
    const bool changed = m_modified || row.fresh;
    if (changed) {
        row.cur = m_buf;
        // A first post keeps the status Inserted. An edit of an Inserted or Modified row keeps its
        // status, and only an Unchanged row becomes Modified.
        if (row.fresh) row.fresh = false;
        else if (row.status == UpdateStatus::Unchanged) row.status = UpdateStatus::Modified;
    }
    m_buf.clear();
    m_modified = false;
    setState(DatasetState::Browse);
    emit rowChanged(m_cur);
    if (afterPost) afterPost(*this);
    // The details are notified only when the row really changed.
    if (changed) notifyDetails();
}

void Dataset::cancel()
{
    if (!editing()) return;
    if (beforeCancel) beforeCancel(*this);
    const bool wasInsert = m_state == DatasetState::Insert;
    m_buf.clear();
    m_modified = false;
    // At rest before any signal: a view that reacts to the removal sees a browsing dataset.
    m_state = DatasetState::Browse;
    // Only a fresh insert is removed. Cancelling an edit just drops the buffer, and the row keeps
    // its values.
    if (wasInsert && m_rows[size_t(m_cur)]->fresh) {
        const int pos = m_cur;
        emit aboutToRemoveRow(pos);
        m_rows.erase(m_rows.begin() + pos);
        // Removing the last row moves to the new last row: 4 rows with row 3 removed leave row 2
        // current.
        m_cur = std::clamp(pos, 0, std::max(0, int(m_rows.size()) - 1));
        emit rowRemoved(pos);
        m_eof = m_bof = m_rows.empty();
    }
    emit stateChanged();
    if (!m_rows.empty()) emit rowChanged(m_cur);
    if (afterCancel) afterCancel(*this);
    if (wasInsert) {
        emit currentRowChanged(m_rows.empty() ? -1 : m_cur);
        if (afterScroll) afterScroll(*this);
        notifyDetails();
    }
}

void Dataset::checkBrowseMode()
{
    if (!editing()) return;
    // An edit is always posted, which marks nothing when no value changed; an untouched new row is
    // dropped.
    if (m_modified || m_state == DatasetState::Edit) post();
    else cancel(); // an untouched new row
}

void Dataset::remove()
{
    requireActive("Delete");
    // Deleting a row that is being entered just cancels it.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty()) throw DatasetError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(m_name));
    if (m_state == DatasetState::Edit) cancel();
    if (beforeDelete) beforeDelete(*this);
    const int pos = m_cur;
    RowPtr row = m_rows[size_t(pos)];
    RowPtr prev = pos > 0 ? m_rows[size_t(pos - 1)] : RowPtr();
    // A row still Inserted was never written by an apply, so the apply skips its delete and
    // cancelUpdates does not bring it back.
    row->neverSaved = row->status == UpdateStatus::Inserted;
    row->status = UpdateStatus::Deleted;
    // The predecessor is kept so that cancelUpdates can put the row back in its place.
    m_deleted.push_back({row, prev});
    emit aboutToRemoveRow(pos);
    m_rows.erase(m_rows.begin() + pos);
    m_cur = std::clamp(pos, 0, std::max(0, int(m_rows.size()) - 1));
    emit rowRemoved(pos);
    m_eof = m_bof = m_rows.empty();
    if (afterDelete) afterDelete(*this);
    emit currentRowChanged(m_rows.empty() ? -1 : m_cur);
    if (afterScroll) afterScroll(*this);
    notifyDetails();
}

// ---- cached updates --------------------------------------------------------------------------

bool Dataset::updatesPending() const
{
    // Fresh rows and rows deleted before being saved do not count.
    for (const DeletedRow& d : m_deleted)
        if (!d.row->neverSaved) return true;
    for (const RowPtr& r : m_rows)
        if (!r->fresh && r->status != UpdateStatus::Unchanged) return true;
    return false;
}

void Dataset::applyRow(Transaction& tra, const Row& row, UpdateStatus kind, std::vector<std::unique_ptr<Statement>>& cache)
{
    // A custom apply step receives the stored values and, for a delete, the stored values again
    // instead of the current ones.
    if (m_applyStep) {
        RowChange change{kind, this, &row.old, kind == UpdateStatus::Deleted ? &row.old : &row.cur};
        m_applyStep(tra, change);
        return;
    }
    if (m_updTable.isEmpty())
        throw DatasetError(QStringLiteral("%1: No update definition").arg(m_name));
    std::vector<const Field*> cols;
    // Only stored fields of the update table, or fields with no known origin, are written.
    for (const auto& f : m_fields)
        if (!f->isCalculated() && (f->origin().isEmpty() || f->origin().compare(m_updTable, Qt::CaseInsensitive) == 0))
            cols.push_back(f.get());
    std::vector<int> keys;
    for (const QString& k : m_updKeys) keys.push_back(field(k).index());

    auto where = [&] {
        QStringList parts;
        for (const QString& k : m_updKeys) parts << quoted(field(k).name()) + QStringLiteral(" = ?");
        return parts.join(QStringLiteral(" and "));
    };
    // Slot 0 is insert, 1 is update and 2 is delete. Each statement is prepared once per apply and
    // reused for every row of that kind.
    const int slot = kind == UpdateStatus::Inserted ? 0 : kind == UpdateStatus::Modified ? 1 : 2;
    if (!cache[size_t(slot)]) {
        QString sql;
        QStringList names, marks, sets;
        for (const Field* f : cols) {
            names << quoted(f->name());
            marks << QStringLiteral("?");
            sets << quoted(f->name()) + QStringLiteral(" = ?");
        }
        if (slot == 0)
            sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(quoted(m_updTable), names.join(u','), marks.join(u','));
        else if (slot == 1)
            sql = QStringLiteral("update %1 set %2 where %3").arg(quoted(m_updTable), sets.join(u','), where());
        else
            sql = QStringLiteral("delete from %1 where %2").arg(quoted(m_updTable), where());
        cache[size_t(slot)] = std::make_unique<Statement>(tra, sql);
    }
    Statement& st = *cache[size_t(slot)];
    int p = 0;
    // Values come first, then the keys from the stored values, so a row whose key was edited is
    // still found. Example: update "R" set "A" = ?, "B" = ? where "ID" = ? binds 0 and 1 to
    // current values and 2 to the old ID.
    if (slot != 2)
        for (const Field* f : cols) st.setParam(p++, row.cur[size_t(f->index())]);
    if (slot != 0)
        for (int k : keys) st.setParam(p++, row.old[size_t(k)]);
    st.execute();
}

void Dataset::applyUpdates(bool markApplied)
{
    requireActive("ApplyUpdates");
    checkBrowseMode();
    // Nothing to write means no savepoint and no statements.
    if (!updatesPending()) return;
    if (!m_tra) throw DatasetError(QStringLiteral("%1: Database not assigned").arg(m_name));
    Transaction& tra = *m_tra;
    tra.ensureActive();
    {
        Statement sp(tra, QStringLiteral("savepoint AERIS_APPLY"));
        sp.execute();
    }
    try {
        std::vector<std::unique_ptr<Statement>> cache(3);
        // Deletes run first, then updates, then inserts, so a key freed by a deleted row is gone
        // before a new row uses it.
        for (const DeletedRow& d : m_deleted)
            if (!d.row->neverSaved) applyRow(tra, *d.row, UpdateStatus::Deleted, cache);
        for (const RowPtr& r : m_rows)
            if (!r->fresh && r->status == UpdateStatus::Modified) applyRow(tra, *r, UpdateStatus::Modified, cache);
        for (const RowPtr& r : m_rows)
            if (!r->fresh && r->status == UpdateStatus::Inserted) applyRow(tra, *r, UpdateStatus::Inserted, cache);
    } catch (...) {
        // Undo what this apply wrote, so that no later commit carries half of it.
        try {
            Statement undo(tra, QStringLiteral("rollback to savepoint AERIS_APPLY"));
            undo.execute();
            Statement release(tra, QStringLiteral("release savepoint AERIS_APPLY only"));
            release.execute();
        } catch (const Error&) {
            // The transaction itself failed; the caller rolls it back.
        }
        throw;
    }
    Statement release(tra, QStringLiteral("release savepoint AERIS_APPLY only"));
    release.execute();
    // With markApplied false the rows stay pending, so a failed commit can still be retried.
    if (markApplied) commitUpdates();
}

void Dataset::commitUpdates()
{
    // Rows still fresh are skipped: their insert has not been posted.
    m_deleted.clear();
    bool stored = false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row& r = *m_rows[i];
        if (r.fresh || r.status == UpdateStatus::Unchanged) continue;
        r.old = r.cur;
        r.status = UpdateStatus::Unchanged;
        stored = true;
        emit rowChanged(int(i));
    }
    // The details follow the master's values as stored now.
    if (stored) notifyDetails();
}

// Applies every open dataset in one transaction and marks them applied only after the commit
// succeeds. On any failure the transaction is rolled back, retaining if asked, and every dataset
// keeps its pending changes.
void applyAndCommit(Transaction& tra, const std::vector<Dataset*>& datasets, bool retaining)
{
    try {
        for (Dataset* ds : datasets)
            if (ds->active()) ds->applyUpdates(false);
        if (retaining) tra.commitRetaining();
        else tra.commit();
    } catch (...) {
        try {
            if (tra.active()) {
                if (retaining) tra.rollbackRetaining();
                else tra.rollback();
            }
        } catch (const Error&) {
            // The original failure is the one to report.
        }
        throw;
    }
    for (Dataset* ds : datasets)
        if (ds->active()) ds->commitUpdates();
}

void Dataset::cancelUpdates()
{
    requireActive("CancelUpdates");
    if (editing()) cancel();
    // Deleted rows go back where they stood: each follows the row that preceded it when it
    // was deleted, rows deleted from the same place in the order they were deleted.
    QHash<const Row*, std::vector<RowPtr>> after;
    std::vector<RowPtr> atTop;
    for (const DeletedRow& d : m_deleted) {
        // Example: with rows A, B and C, deleting B and then C records A as the predecessor of
        // both, so they return as A, B, C.
        if (d.prev) after[d.prev.get()].push_back(d.row);
        else atTop.push_back(d.row);
    }
    std::vector<RowPtr> rebuilt;
    rebuilt.reserve(m_rows.size() + m_deleted.size());
    // Depth first, without recursion: a long run of deleted rows makes a long chain.
    std::vector<RowPtr> stack;
    auto place = [&](const RowPtr& top) {
        stack.push_back(top);
        while (!stack.empty()) {
            RowPtr r = std::move(stack.back());
            stack.pop_back();
            // Rows inserted since the last apply are dropped instead of being placed; their
            // followers are still placed.
            if (!r->neverSaved && r->status != UpdateStatus::Inserted) rebuilt.push_back(r);
            auto it = after.find(r.get());
            if (it == after.end()) continue;
            const std::vector<RowPtr> children = std::move(it.value());
            // Each list of followers is placed once, even if its row were reached again.
            after.erase(it);
            for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(*c);
        }
    };
    for (const RowPtr& r : atTop) place(r);
    for (const RowPtr& r : m_rows) place(r);
    for (const RowPtr& r : rebuilt) {
        // Every row kept goes back to its stored values.
        r->cur = r->old;
        r->status = UpdateStatus::Unchanged;
    }
    emit aboutToReset();
    m_rows = std::move(rebuilt);
    m_deleted.clear();
    // The current index is kept where possible and clamped to the new row count.
    m_cur = std::clamp(m_cur, 0, std::max(0, int(m_rows.size()) - 1));
    m_bof = m_eof = m_rows.empty();
    emit reset();
    emit currentRowChanged(m_rows.empty() ? -1 : m_cur);
    if (afterScroll) afterScroll(*this);
    notifyDetails();
}

void Dataset::refreshRow()
{
    requireActive("Refresh");
    // Does nothing without an update table and keys, on an empty dataset, or during an edit.
    if (m_rows.empty() || editing() || m_updTable.isEmpty() || m_updKeys.isEmpty()) return;
    Row& row = *m_rows[size_t(m_cur)];
    QStringList parts;
    for (const QString& k : m_updKeys) parts << quoted(field(k).name()) + QStringLiteral(" = ?");
    Statement st(*m_tra, QStringLiteral("select * from %1 where %2").arg(quoted(m_updTable), parts.join(QStringLiteral(" and "))));
    int p = 0;
    // The key is read from the current values.
    for (const QString& k : m_updKeys) st.setParam(p++, row.cur[size_t(field(k).index())]);
    st.open();
    if (st.fetch()) {
        for (size_t c = 0; c < st.columns().size(); ++c)
            if (Field* f = findField(st.columns()[c].name); f && !f->isCalculated()) row.cur[size_t(f->index())] = st.row()[c];
        computeCalcFields(row.cur);
        // The stored values are replaced only when the row has no pending change.
        if (row.status == UpdateStatus::Unchanged) row.old = row.cur;
        emit rowChanged(m_cur);
    }
    st.closeCursor();
}

// ---- search ----------------------------------------------------------------------------------

std::vector<int> Dataset::keyIndexes(const QString& keyFields) const
{
    std::vector<int> out;
    // An unknown name throws through field().
    for (const QString& name : keyFields.split(u';', Qt::SkipEmptyParts)) out.push_back(field(name.trimmed()).index());
    return out;
}

bool Dataset::locate(const QString& keyFields, const QVariantList& values, LocateOptions opts)
{
    requireActive("Locate");
    const std::vector<int> idx = keyIndexes(keyFields);
    // The counts are checked before any pending edit is posted, so a wrong call changes nothing.
    if (idx.size() != size_t(values.size()))
        throw DatasetError(QStringLiteral("%1: Locate needs one value per key field").arg(m_name));
    checkBrowseMode();
    // Scans from the first row and stops at the first match, comparing current values.
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const std::vector<QVariant>& v = m_rows[r]->cur;
        bool all = true;
        for (size_t k = 0; k < idx.size() && all; ++k)
            all = matches(v[size_t(idx[k])], values[qsizetype(k)], *m_fields[size_t(idx[k])], opts);
        if (all) {
            moveTo(int(r));
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

} // namespace aeris::db
