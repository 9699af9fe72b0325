#pragma once
// The merge of the open state's object data into a report database. What a report table takes
// from the object is data: the source query, the target table, the key list that finds a
// source row's target rows, and the column mapping {target, source, kind}. One routine,
// TransferTable, walks that data for every table of every report kind; what only one kind needs
// is a named rule function in its mapping, never a branch in the routine.
//
// Invariants: target rows are found through a hash of their key values (no scan per row), and
// only the target columns a mapping names, and the row key, are read. A source row updates
// every target row its key values find (a report may hold several rows per key: table 2.4 holds
// one per product and raw material the user added) or appends one; target rows that no source
// row reached are deleted; columns the mapping does not name (the report's own) keep their
// values; a row that already holds the mapped values is not written.
// The impact assessment puts states side by side: TransferTableWithStates pairs the rows of the
// open state with those of other states by a pairing key and writes one target row per pair,
// each state's half by its own mapping; the same merge writes it. The side a row lacks is
// cleared (its mapping's `absent` values), so no value of an earlier transfer survives there.
// Inside a TransferGuard a state's query is read once for the whole transfer, however many
// tables and places it serves.
//
// Failure rule: TransferTable raises the first error (the server's text, or a missing column)
// and leaves what it wrote in the target transaction; the whole transfer runs inside one
// TransferGuard, which rolls the report database back unless every table went through.

#include "u_staterows.h"

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <span>

namespace aeris::db {
class Statement;
class Transaction;
} // namespace aeris::db

namespace aeris::obj {

// What a rule function sees: the source query's current row and the row's ordinal number.
struct SourceRow {
    const RowSet& rows;
    int number; // 1 for the query's first row
    QVariant value(const char* column) const;
};
using ColumnRule = QVariant (*)(const SourceRow& row);
// What a rule answers to leave the target column as it stands (a new row's stays null): a value
// the user keeps in the report unless the object has one to give.
QVariant keepStored();

enum class MapKind {
    Copy,           // the source column's value as it is, nulls included
    Int,            // a 32-bit integer; a null becomes 0
    BigInt,         // a 64-bit integer (substance codes); a null becomes 0
    Constant,       // `source` is the value's text, written into every row
    NewRowConstant, // `source` is the value's text, written only into an appended row: a column of
                    // the report's own row key that the object does not have
    Rule,           // `rule` computes the value from the source row
};

struct ColumnMap {
    const char* target;
    const char* source; // a source column, or the text of a constant; unused by a rule
    MapKind kind = MapKind::Copy;
    ColumnRule rule = nullptr;
    // When the state this mapping reads has no row for a target row: the text written instead
    // (a number for a numeric column); null when not given.
    const char* absent = nullptr;
};

struct TableTransfer {
    const char* table;     // the target table
    const char* sourceSql; // run on the open state
    const char* keyList;   // target columns joined by ";", each of them mapped
    std::span<const ColumnMap> columns;
    // The key the table's rows are written by, when it is longer than keyList (the rows a key
    // list finds together must still be written one by one).
    const char* rowKey = nullptr;
};

struct TransferCounts {
    int appended = 0;
    int updated = 0; // rows found whose mapped values changed
    int kept = 0;    // rows found that already held the mapped values
    int deleted = 0;
};

// Merges the rows of one source query of the open state into one target table.
TransferCounts TransferTable(db::Transaction& source, db::Transaction& target, const TableTransfer& table);
// The same merge from rows already read (or made) elsewhere; `table.sourceSql` is not run.
TransferCounts TransferRows(const RowSet& rows, db::Transaction& target, const TableTransfer& table);

// A target that puts the rows of several states side by side.
struct StatesTransfer {
    const char* table;
    const char* sourceSql; // run on every state
    const char* keyList;   // target columns joined by ";", each of them mapped
    std::span<const ColumnMap> pairing; // evaluated on a row of any state: the rows it pairs
    std::span<const ColumnMap> single;  // the mapping when the open state is alone
    // The mapping of each state's half, [0] the open state's; one mapping serves every state.
    std::span<const std::span<const ColumnMap>> byState;
};

// Merges the open state's rows, paired with the rows of `others` (in byState's order after the
// open one), into the target: one row per pairing key, in the open state's order, then the keys
// first met in each other state. With no others, the single mapping of the open state alone.
TransferCounts TransferTableWithStates(db::Transaction& open, std::span<db::Transaction* const> others,
                                       db::Transaction& target, const StatesTransfer& table);

// The column the dispersion transfer adds to every source row it reads: the calculation's city.
inline constexpr const char* kCalcCityColumn = "CALC_CITY";
// ...and to the substances: whether the reference knows the substance (1) and its limit.
inline constexpr const char* kRefFoundColumn = "REF_FOUND";
inline constexpr const char* kRefGdkColumn = "REF_GDK";

// The impact assessment's tables: those of the open state alone, those comparing it with the
// last perspective, the permitted emissions by perspective year, and the project's lists
// gathered from every state.
std::span<const TableTransfer> ovnsSingleTables();
std::span<const StatesTransfer> ovnsComparedTables();
std::span<const StatesTransfer> ovnsPermittedTables();
std::span<const StatesTransfer> ovnsListTables();

// The tables of a report kind in the order they are transferred (parents before the rows that
// refer to them); empty for a kind whose transfer is not there yet.
std::span<const TableTransfer> transferTables(int kind);

// The emissions of type 0 of a state as the impact assessment reads them: one query for the
// compared emissions, both permitted-emission tables and the measures, so that a transfer reads
// each state's emissions once.
inline constexpr const char* kOvnsEmissionSql =
    "select site_id, emissrc_id, subst_id, mgm3, gs, ty from emission_data where emis_type = 0 order by site_id, emissrc_id, subst_id";

// One transfer, one transaction of the report database: started when it is not active, rolled
// back by the destructor unless commit() was called, so a failure at any table leaves the
// report database as it was before the transfer began. It also holds the rows the transfer read
// from the states, by file: they do not change while it runs (the perspectives are attached
// read-only, the open state's edits are saved before), so each query of a state file is read
// once per transfer, whichever connection asks.
class TransferGuard {
public:
    explicit TransferGuard(db::Transaction& transaction);
    ~TransferGuard();
    TransferGuard(const TransferGuard&) = delete;
    TransferGuard& operator=(const TransferGuard&) = delete;

    db::Transaction& transaction() const { return m_tra; }
    void commit();

    // The guard of the transfer writing through `target`, null outside one.
    static TransferGuard* of(const db::Transaction& target);
    // The guard of the transfer running now (the last one begun and not committed), or null.
    static TransferGuard* running();
    // The rows of a query of a state, read at the first asking.
    std::shared_ptr<const RowSet> stateRows(db::Transaction& state, const QString& sql);

private:
    db::Transaction& m_tra;
    bool m_committed = false;
    std::map<std::pair<QString, QString>, std::shared_ptr<const RowSet>> m_rows; // by file and query
};

} // namespace aeris::obj
