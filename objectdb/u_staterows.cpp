/*
 * Reads query results into memory, groups rows by source for hash lookups, and attaches state
 * files for reading. sameValue is the equality the comparisons share. StateFiles finds each
 * state's file as it is spelled on disk. It attaches the file on the first transaction() call with
 * a read-only, no-wait transaction, which is rolled back and disconnected when StateFiles is
 * destroyed.
 */
#include "u_staterows.h"

#include "u_error.h"
#include "u_fbclient.h"
#include "u_files.h"
#include "u_objschema.h"

#include <QDir>
#include <QFileInfo>

namespace aeris::obj {

bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool na = isNullValue(a), nb = isNullValue(b);
    // Two nulls are equal; a null and a value are not.
    if (na || nb) return na == nb;
    // The numbers a state holds, compared without the general comparison of two variants (a
    // comparison of states makes millions of these).
    if (const int type = a.typeId(); type == b.typeId()) {
        switch (type) {
        case QMetaType::Double: return *static_cast<const double*>(a.constData()) == *static_cast<const double*>(b.constData());
        case QMetaType::Int: return *static_cast<const int*>(a.constData()) == *static_cast<const int*>(b.constData());
        case QMetaType::LongLong: return *static_cast<const qlonglong*>(a.constData()) == *static_cast<const qlonglong*>(b.constData());
        default: break;
        }
    }
    return a == b;
}

// Upper-cased to match the stored column names.
int RowSet::columnIndex(const QString& name) const { return int(columns.indexOf(name.toUpper())); }

RowSet readRows(db::Transaction& transaction, const QString& sql)
{
    RowSet set;
    db::Statement st(transaction, sql);
    // Column names are taken before the statement opens; every row is then fetched into memory.
    for (const db::Column& c : st.columns()) set.columns << c.name.toUpper();
    st.open();
    while (st.fetch()) set.rows.push_back(st.row());
    st.closeCursor();
    return set;
}

namespace {

SourceId sourceIn(const std::vector<QVariant>& row, int site, int src)
{
    // A null reads as 0.
    return {row[size_t(site)].toInt(), row[size_t(src)].toInt()};
}

// The columns of a source in a set; a set without them cannot be grouped by source.
std::pair<int, int> sourceColumns(const RowSet& rows)
{
    const int site = rows.columnIndex(QStringLiteral("SITE_ID")), src = rows.columnIndex(QStringLiteral("EMISSRC_ID"));
    if (site < 0 || src < 0) throw Error(QStringLiteral("SITE_ID, EMISSRC_ID: no such columns among %1").arg(rows.columns.join(u',')));
    return {site, src};
}

QHash<SourceId, std::vector<int>> groupBySource(const RowSet& rows)
{
    const auto [site, src] = sourceColumns(rows);
    QHash<SourceId, std::vector<int>> groups;
    // Each group lists its row indices in ascending order.
    for (int r = 0; r < rows.size(); ++r) groups[sourceIn(rows.rows[size_t(r)], site, src)].push_back(r);
    return groups;
}

// Lets unitsOf and emissionsOf return a reference for a source without rows.
const std::vector<int> kNoRows;

} // namespace

SourceId StateRows::sourceOf(const std::vector<QVariant>& row) const { return sourceIn(row, m_site, m_src); }

const std::vector<int>& StateRows::unitsOf(SourceId id) const
{
    const auto it = m_units.constFind(id);
    return it == m_units.constEnd() ? kNoRows : *it;
}

const std::vector<int>& StateRows::emissionsOf(SourceId id) const
{
    const auto it = m_emissions.constFind(id);
    return it == m_emissions.constEnd() ? kNoRows : *it;
}

StateRows::StateRows(RowSet sourceRows, RowSet unitRows, RowSet emissionRows)
    : sources(std::move(sourceRows)), units(std::move(unitRows)), emissions(std::move(emissionRows))
{
    // Throws without SITE_ID or EMISSRC_ID; a source found in two rows keeps the later row.
    std::tie(m_site, m_src) = sourceColumns(sources);
    m_source.reserve(sources.size());
    for (int r = 0; r < sources.size(); ++r) m_source.insert(sourceOf(sources.rows[size_t(r)]), r);
    m_units = groupBySource(units);
    m_emissions = groupBySource(emissions);
}

StateRows readStateRows(db::Transaction& state, const QString& sourcesSql, const QString& unitsSql, const QString& emissionsSql)
{
    return StateRows(readRows(state, sourcesSql), readRows(state, unitsSql), readRows(state, emissionsSql));
}

struct StateFiles::Attached {
    // Declared before tra, so it is built first and destroyed last.
    db::Connection conn;
    db::Transaction tra{conn, db::TxReadCommitted | db::TxRecVersion | db::TxNoWait | db::TxReadOnly};
    ~Attached()
    {
        try {
            // Rollback comes before disconnect, and an Error from either is dropped.
            if (tra.active()) tra.rollback();
            conn.disconnect();
        } catch (const Error&) {
            // Nothing was written through it: a connection that will not close ends with us.
        }
    }
};

StateFiles::StateFiles(const QString& projectFolder) : m_dataDir(files::resolve(projectFolder, kProjectDataDir)) {}

StateFiles::~StateFiles() = default;

QString StateFiles::file(int state) const { return files::findNoCase(m_dataDir, stateFileName(state)); }

bool StateFiles::exists(int state) const { return QFileInfo(file(state)).isFile(); }

int StateFiles::lastPerspective() const
{
    // Highest first; state 0 is not considered.
    for (int n = kMaxPerspectives; n >= 1; --n)
        if (exists(n)) return n;
    return 0;
}

// Ascending, with state 0 first when its file exists.
std::vector<int> StateFiles::existingStates() const
{
    std::vector<int> states;
    for (int n = 0; n <= kMaxPerspectives; ++n)
        if (exists(n)) states.push_back(n);
    return states;
}

db::Transaction& StateFiles::transaction(int state)
{
    // operator[] leaves an empty slot when attaching throws, so the next call tries again.
    auto& slot = m_attached[state];
    if (!slot) {
        const QString f = file(state);
        if (!QFileInfo(f).isFile()) throw IoError(QStringLiteral("файл %1 не знайдено").arg(QDir::toNativeSeparators(f)));
        auto a = std::make_unique<Attached>();
        a->conn.setDatabaseName(f);
        a->conn.setParams(db::standardConnectParams());
        a->conn.connect();
        a->tra.start();
        slot = std::move(a);
    }
    // The reference stays valid while StateFiles lives, because map nodes do not move.
    return slot->tra;
}

} // namespace aeris::obj
