#pragma once
// The rows of one query of one object state, read once and held in memory, and the read-only
// connections to the state files a comparison of states needs. The transfers that put states
// side by side, the measures between states and the editor's planned measures read their states
// through here, so that a state file is attached only when it exists, never written, and rows
// are compared by one rule. A state's sources, units and emissions are grouped by source once,
// so that a comparison finds a source's rows in the other state through a hash, never a search.
//
// Failure rule: a missing state file is refused before anything attaches it (a missing file
// must never be created by an attachment); the server's errors pass through as db::DbError.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

namespace aeris::db {
class Transaction;
}

namespace aeris::obj {

// Two values are equal when both are null, or both are not null and equal.
bool sameValue(const QVariant& a, const QVariant& b);
inline bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

struct RowSet {
    QStringList columns; // upper case
    std::vector<std::vector<QVariant>> rows;
    int columnIndex(const QString& name) const; // -1 when absent
    int size() const { return int(rows.size()); }
};

RowSet readRows(db::Transaction& transaction, const QString& sql);

// A source of the object: its site and its number on the site (a null reads as 0).
struct SourceId {
    int site = 0;
    int source = 0;
    bool operator==(const SourceId&) const = default;
};
inline size_t qHash(SourceId id, size_t seed = 0) { return qHashMulti(seed, id.site, id.source); }

// One state's sources, cleaning units and emissions, each read by its own query (each with the
// columns SITE_ID and EMISSRC_ID) and the units' and emissions' rows grouped by their source,
// in the order of their query.
struct StateRows {
    RowSet sources, units, emissions;
    // The row of the source in `sources`, -1 when the state does not have it.
    int sourceRow(SourceId id) const { return m_source.value(id, -1); }
    // The source a row of `sources` describes.
    SourceId sourceOf(const std::vector<QVariant>& row) const;
    const std::vector<int>& unitsOf(SourceId id) const;
    const std::vector<int>& emissionsOf(SourceId id) const;

    // Takes rows read elsewhere and groups them.
    StateRows(RowSet sources, RowSet units, RowSet emissions);
    StateRows() = default;

private:
    int m_site = -1, m_src = -1;
    QHash<SourceId, int> m_source;
    QHash<SourceId, std::vector<int>> m_units, m_emissions;
};

StateRows readStateRows(db::Transaction& state, const QString& sourcesSql, const QString& unitsSql,
                        const QString& emissionsSql);

// The state files of one project, each attached once, read-only, for as long as this lives.
class StateFiles {
public:
    explicit StateFiles(const QString& projectFolder);
    ~StateFiles();
    StateFiles(const StateFiles&) = delete;
    StateFiles& operator=(const StateFiles&) = delete;

    QString file(int state) const;       // <project>/aer.dat/OBJ<n>.FDB as it is spelled on disk
    bool exists(int state) const;
    // The highest perspective (1..4) whose file exists, 0 when there is none.
    int lastPerspective() const;
    // The existing states in order: 0 (when its file exists) and each existing perspective.
    std::vector<int> existingStates() const;
    // A read-only transaction on the state; throws IoError when the file does not exist.
    db::Transaction& transaction(int state);

private:
    struct Attached;
    QString m_dataDir;
    std::map<int, std::unique_ptr<Attached>> m_attached;
};

} // namespace aeris::obj
