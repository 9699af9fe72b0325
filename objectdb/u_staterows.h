#pragma once
// The rows of one query of one object state, read once and held in memory, and the read-only
// connections to the state files a comparison of states needs. The transfers that put states
// side by side and the measures between states read their states through here, so that a state
// file is attached only when it exists, never written, and rows are compared by one rule.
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
