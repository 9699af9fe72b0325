#include "u_transfer.h"

#include "u_fbclient.h"
#include "u_field.h"

#include <QFileInfo>
#include <QHash>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace aeris::obj {
namespace {

bool isNull(const QVariant& v) { return isNullValue(v); }

// A mapping entry resolved against one state's rows and the target's columns.
struct Column {
    const ColumnMap* map;
    int slot;        // the target column's place in the merge
    int sourceIndex; // -1 for constants and rules
    QVariant constant;
    QVariant absent; // written when the state has no row
};

// A state's integer as a 64-bit number; an integer column already holds an int or a qlonglong,
// read without the general conversion of a variant.
qlonglong integer(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: return *static_cast<const int*>(v.constData());
    case QMetaType::LongLong: return *static_cast<const qlonglong*>(v.constData());
    default: return v.toLongLong();
    }
}

struct KeepStored {};

bool isKeep(const QVariant& v) { return v.userType() == qMetaTypeId<KeepStored>(); }

QVariant columnValue(const Column& c, const RowSet& rows, int row)
{
    const QVariant& v = c.sourceIndex < 0 ? c.constant : rows.rows[size_t(row)][size_t(c.sourceIndex)];
    switch (c.map->kind) {
    case MapKind::Copy: return v;
    case MapKind::Int: {
        if (isNull(v)) return 0;
        if (v.typeId() == QMetaType::Int) return v;
        // A number that does not fit is refused, never cut to another number.
        const qlonglong n = integer(v);
        if (n < INT_MIN || n > INT_MAX)
            throw db::DatasetError(QStringLiteral("%1: %2 is not a 32-bit integer").arg(QString::fromLatin1(c.map->source)).arg(n));
        return int(n);
    }
    case MapKind::BigInt:
        if (isNull(v)) return qlonglong(0);
        return v.typeId() == QMetaType::LongLong ? v : QVariant(integer(v));
    case MapKind::Constant:
    case MapKind::NewRowConstant: return c.constant;
    case MapKind::Rule: return c.map->rule(SourceRow{rows, row + 1});
    }
    return {};
}

// A digest of a key's values for a hash: an integer by its 64-bit value whatever type holds it,
// a float by its value, anything else by its text; a null apart from every value.
quint64 keyDigest(const QVariant* values, std::span<const int> columns)
{
    quint64 h = 0x9e3779b97f4a7c15ULL;
    for (int c : columns) {
        const QVariant& v = values[c];
        quint64 part = 0;
        if (!isNull(v)) switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort: part = quint64(integer(v)) * 0xff51afd7ed558ccdULL + 1; break;
            case QMetaType::Double: part = ::qHash(v.toDouble()) + 2; break;
            default: part = ::qHash(v.toString()) + 3;
            }
        h = (h ^ part) * 0x100000001b3ULL;
        h ^= h >> 29;
    }
    return h;
}

bool sameKey(const QVariant* a, const QVariant* b, std::span<const int> columns)
{
    for (int c : columns)
        if (!sameValue(a[c], b[c])) return false;
    return true;
}

// Rows by the digest of their key: each digest leads to a chain of the rows bearing it, in the
// order they were added. A lookup compares the values of each row of the chain, so two keys
// sharing a digest stay apart.
class KeyChains {
public:
    void reserve(int rows)
    {
        m_ends.reserve(qsizetype(rows));
        m_next.reserve(size_t(rows));
    }
    // Rows are added in their order, each once, numbered from 0.
    void add(quint64 digest, int row)
    {
        m_next.resize(std::max(m_next.size(), size_t(row) + 1), -1);
        const auto it = m_ends.find(digest);
        if (it == m_ends.end()) {
            m_ends.insert(digest, {row, row});
            return;
        }
        m_next[size_t(it->second)] = row;
        it->second = row;
    }
    int head(quint64 digest) const
    {
        const auto it = m_ends.constFind(digest);
        return it == m_ends.constEnd() ? -1 : it->first;
    }
    int next(int row) const { return m_next[size_t(row)]; }

private:
    QHash<quint64, std::pair<int, int>> m_ends; // first and last row of a digest
    std::vector<int> m_next;                    // the next row of the same digest, -1 after the last
};

// The value a column stores for `v`, in the column's own type, so that what is stored and what
// is wanted compare as one kind: an empty text is a null (except in a text blob), a text longer
// than its column is cut as the column keeps it, a number that is not one is refused.
QVariant asStored(const db::Column& c, const QVariant& v)
{
    const int type = v.typeId();
    // Most values already come in the column's type.
    switch (c.type) {
    case db::FieldType::Integer:
        if (type == QMetaType::Int) return v;
        break;
    case db::FieldType::BigInt:
        if (type == QMetaType::LongLong) return v;
        break;
    case db::FieldType::Double:
        if (type == QMetaType::Double && std::isfinite(v.toDouble())) return v;
        break;
    default: break;
    }
    if (isNull(v) || (type == QMetaType::QString && c.type != db::FieldType::TextBlob && v.toString().isEmpty())) return {};
    bool ok = true;
    QVariant out;
    switch (c.type) {
    case db::FieldType::Integer: {
        const qlonglong n = v.toLongLong(&ok);
        ok = ok && n >= INT_MIN && n <= INT_MAX;
        out = int(n);
        break;
    }
    case db::FieldType::BigInt: out = v.toLongLong(&ok); break;
    case db::FieldType::Double: {
        const double d = v.toDouble(&ok);
        ok = ok && std::isfinite(d);
        out = d;
        break;
    }
    case db::FieldType::Text: {
        const QString s = v.toString();
        out = c.size > 0 && s.size() > c.size ? s.left(c.size) : s;
        break;
    }
    case db::FieldType::TextBlob: out = v.toString(); break;
    case db::FieldType::Date: out = v.toDate(); break;
    default: out = v;
    }
    if (!ok) throw db::DatasetError(QStringLiteral("%1: '%2' is not a value of this column").arg(c.name, v.toString()));
    return out;
}

QStringList columnList(const char* list)
{
    QStringList names;
    for (const QString& n : QString::fromLatin1(list).split(u';', Qt::SkipEmptyParts)) names << n.trimmed().toUpper();
    return names;
}

// The target of one merge. The columns the mappings name (and the row key) are read once, the
// rows found by their key values through a hash; what the merge changed is written at the end
// by three prepared statements: deletions, then changes, then new rows, each row only when it
// has to be. No dataset holds these rows: nothing shows them, and a dataset's bookkeeping of
// every row and field (signals, edit buffers, its key index's texts) cost more than reading them.
class TargetMerge {
public:
    TargetMerge(db::Transaction& target, const char* table, const char* keyList, const char* rowKey)
        : m_tra(target), m_table(QString::fromLatin1(table)), m_keyList(columnList(keyList)),
          m_rowKey(columnList(rowKey ? rowKey : keyList))
    {
    }

    // The place of a target column among the merge's columns (one place however many states map it).
    int slot(const char* target, bool newRowOnly)
    {
        const QString name = QString::fromLatin1(target).toUpper();
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name) return int(i);
        m_names.push_back(name);
        m_newRowOnly.push_back(newRowOnly);
        return int(m_names.size()) - 1;
    }

    std::vector<Column> resolve(std::span<const ColumnMap> maps, const RowSet& in)
    {
        std::vector<Column> cols;
        for (const ColumnMap& m : maps) {
            Column c{&m, slot(m.target, m.kind == MapKind::NewRowConstant), -1, {}, {}};
            switch (m.kind) {
            case MapKind::Copy:
            case MapKind::Int:
            case MapKind::BigInt:
                c.sourceIndex = in.columnIndex(QString::fromLatin1(m.source));
                if (c.sourceIndex < 0)
                    throw db::DatasetError(QStringLiteral("Source column '%1' not found").arg(QString::fromLatin1(m.source)));
                break;
            case MapKind::Constant:
            case MapKind::NewRowConstant: c.constant = QString::fromUtf8(m.source); break;
            case MapKind::Rule:
                if (!m.rule) throw db::DatasetError(QStringLiteral("Column '%1' has no rule").arg(QString::fromLatin1(m.target)));
                break;
            }
            // A text: the write gives it the column's type.
            if (m.absent) c.absent = QString::fromUtf8(m.absent);
            cols.push_back(c);
        }
        return cols;
    }

    int slotCount() const { return int(m_names.size()); }

    // Writes one target row: every row its key finds is updated, or one is appended.
    void write(const std::vector<QVariant>& values)
    {
        if (!m_open) open();
        for (size_t i = 0; i < m_names.size(); ++i) {
            m_keep[i] = isKeep(values[i]);
            m_wanted[i] = m_keep[i] ? QVariant() : asStored(m_columns[i], values[i]);
        }
        const quint64 digest = keyDigest(m_wanted.data(), m_keySlots);
        bool found = false;
        for (int r = m_index.head(digest); r >= 0; r = m_index.next(r)) {
            Row& row = m_rows[size_t(r)];
            if (!sameKey(row.values.data(), m_wanted.data(), m_keySlots)) continue;
            found = true;
            if (row.state == Row::Untouched) row.state = Row::Reached;
            if (update(row)) ++m_counts.updated;
            else ++m_counts.kept;
        }
        if (found) return;
        m_rows.push_back({m_wanted, {}, Row::New});
        m_index.add(digest, int(m_rows.size()) - 1);
        ++m_counts.appended;
    }

    TransferCounts finish()
    {
        if (!m_open) open();
        Writer del(m_tra, QStringLiteral("delete from %1 where %2").arg(m_table, where()));
        for (const Row& r : m_rows)
            if (r.state == Row::Untouched) {
                del.bind(whereValues(r));
                ++m_counts.deleted;
            }
        QStringList sets;
        for (int s : m_setSlots) sets << m_names[size_t(s)] + QStringLiteral(" = ?");
        Writer upd(m_tra, QStringLiteral("update %1 set %2 where %3").arg(m_table, sets.join(u','), where()));
        for (const Row& r : m_rows)
            if (r.state == Row::Changed) {
                for (int s : m_setSlots) upd.add(r.values[size_t(s)]);
                upd.bind(r.where);
            }
        Writer ins(m_tra, QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(m_table, QStringList(m_names.begin(), m_names.end()).join(u','),
                                   QStringList(qsizetype(m_names.size()), QStringLiteral("?")).join(u',')));
        for (const Row& r : m_rows)
            if (r.state == Row::New) ins.bind(r.values);
        return m_counts;
    }

private:
    struct Row {
        std::vector<QVariant> values; // the slots, then the row key's columns no mapping writes
        std::vector<QVariant> where;  // a changed stored row's row key as stored
        enum State : char { Untouched, Reached, Changed, New } state;
    };

    // One statement, prepared when its first row comes, run once per row.
    class Writer {
    public:
        Writer(db::Transaction& tra, QString sql) : m_tra(tra), m_sql(std::move(sql)) {}
        void add(const QVariant& v) { m_params.push_back(v); }
        void bind(const std::vector<QVariant>& tail)
        {
            if (!m_st) m_st = std::make_unique<db::Statement>(m_tra, m_sql);
            m_params.insert(m_params.end(), tail.begin(), tail.end());
            for (size_t i = 0; i < m_params.size(); ++i) m_st->setParam(int(i), m_params[i]);
            m_st->execute();
            m_params.clear();
        }

    private:
        db::Transaction& m_tra;
        QString m_sql;
        std::unique_ptr<db::Statement> m_st;
        std::vector<QVariant> m_params;
    };

    void open()
    {
        m_open = true;
        QStringList read(m_names.begin(), m_names.end());
        for (const QString& k : m_rowKey) {
            if (!read.contains(k)) read << k;
            m_whereColumns.push_back(int(read.indexOf(k)));
        }
        for (const QString& k : m_keyList) {
            size_t i = 0;
            while (i < m_names.size() && (m_newRowOnly[i] || m_names[i] != k)) ++i;
            if (i == m_names.size()) throw db::DatasetError(QStringLiteral("Key column '%1' is not mapped").arg(k));
            m_keySlots.push_back(int(i));
        }
        for (size_t i = 0; i < m_names.size(); ++i)
            if (!m_newRowOnly[i] && !m_keyList.contains(m_names[i])) m_setSlots.push_back(int(i));

        db::Statement st(m_tra, QStringLiteral("select %1 from %2").arg(read.join(u','), m_table));
        m_columns.assign(st.columns().begin(), st.columns().begin() + qsizetype(m_names.size()));
        m_wanted.resize(m_names.size());
        m_keep.assign(m_names.size(), false);
        st.open();
        while (st.fetch()) {
            m_rows.push_back({st.row(), {}, Row::Untouched});
            m_index.add(keyDigest(m_rows.back().values.data(), m_keySlots), int(m_rows.size()) - 1);
        }
        st.closeCursor();
    }

    // Takes the wanted values into a found row; false when it already held them.
    bool update(Row& row)
    {
        for (int s : m_setSlots)
            if (m_keep[size_t(s)]) m_wanted[size_t(s)] = row.values[size_t(s)];
        bool same = true;
        for (size_t i = 0; i < m_setSlots.size() && same; ++i)
            same = sameValue(row.values[size_t(m_setSlots[i])], m_wanted[size_t(m_setSlots[i])]);
        if (same) return false;
        if (row.state != Row::New && row.state != Row::Changed) {
            row.where = whereValues(row);
            row.state = Row::Changed;
        }
        for (int s : m_setSlots) row.values[size_t(s)] = m_wanted[size_t(s)];
        return true;
    }

    std::vector<QVariant> whereValues(const Row& row) const
    {
        std::vector<QVariant> v;
        for (int c : m_whereColumns) v.push_back(row.values[size_t(c)]);
        return v;
    }

    QString where() const
    {
        QStringList parts;
        for (const QString& k : m_rowKey) parts << k + QStringLiteral(" = ?");
        return parts.join(QStringLiteral(" and "));
    }

    db::Transaction& m_tra;
    QString m_table;
    QStringList m_keyList, m_rowKey;
    std::vector<QString> m_names;   // the target columns of the slots
    std::vector<char> m_newRowOnly;
    bool m_open = false;
    std::vector<db::Column> m_columns; // the slots' columns as the table has them
    std::vector<int> m_keySlots, m_setSlots, m_whereColumns;
    std::vector<Row> m_rows;
    KeyChains m_index; // m_rows by their key list's values
    std::vector<QVariant> m_wanted;
    std::vector<bool> m_keep; // the slots whose stored value the row being written keeps
    TransferCounts m_counts;
};

} // namespace

QVariant keepStored() { return QVariant::fromValue(KeepStored{}); }

QVariant SourceRow::value(const char* column) const
{
    const int i = rows.columnIndex(QString::fromLatin1(column));
    if (i < 0) throw db::DatasetError(QStringLiteral("Source column '%1' not found").arg(QString::fromLatin1(column)));
    return rows.rows[size_t(number - 1)][size_t(i)];
}

TransferCounts TransferRows(const RowSet& in, db::Transaction& target, const TableTransfer& t)
{
    TargetMerge merge(target, t.table, t.keyList, t.rowKey);
    const std::vector<Column> cols = merge.resolve(t.columns, in);
    std::vector<QVariant> values(size_t(merge.slotCount()));
    for (int r = 0; r < in.size(); ++r) {
        for (const Column& c : cols) values[size_t(c.slot)] = columnValue(c, in, r);
        merge.write(values);
    }
    return merge.finish();
}

TransferCounts TransferTable(db::Transaction& source, db::Transaction& target, const TableTransfer& t)
{
    return TransferRows(readRows(source, QString::fromUtf8(t.sourceSql)), target, t);
}

TransferCounts TransferTableWithStates(db::Transaction& open, std::span<db::Transaction* const> others,
                                       db::Transaction& target, const StatesTransfer& t)
{
    const QString sql = QString::fromUtf8(t.sourceSql);
    // A state read once: within a transfer for all its tables of the same query, within one
    // table however many places it serves (a perspective repeated for the later years).
    TransferGuard* const guard = TransferGuard::of(target);
    std::map<const db::Transaction*, std::shared_ptr<const RowSet>> read;
    const auto rowsOf = [&](db::Transaction& state) {
        auto& rows = read[&state];
        if (!rows) rows = guard ? guard->stateRows(state, sql) : std::make_shared<const RowSet>(readRows(state, sql));
        return rows;
    };
    std::vector<std::shared_ptr<const RowSet>> states{rowsOf(open)};
    for (db::Transaction* other : others) states.push_back(rowsOf(*other));
    const size_t n = states.size();
    if (n > 1 && t.byState.size() != 1 && t.byState.size() != n)
        throw db::DatasetError(QStringLiteral("%1: %2 states for %3 mappings").arg(QString::fromLatin1(t.table)).arg(n).arg(t.byState.size()));

    TargetMerge merge(target, t.table, t.keyList, nullptr);
    std::vector<std::vector<Column>> maps;
    for (size_t k = 0; k < n; ++k) {
        const std::span<const ColumnMap> m = n == 1 ? t.single : t.byState[t.byState.size() == 1 ? 0 : k];
        maps.push_back(merge.resolve(m, *states[k]));
    }

    // Each state's pairing values per row and its rows by them; a state serving several places
    // is keyed once. The partner in a state is its first row of the key.
    struct Keys {
        int width = 0;
        std::vector<QVariant> values; // width per row
        std::vector<quint64> digests;
        KeyChains rows;
        const QVariant* of(int row) const { return values.data() + size_t(row) * size_t(width); }
    };
    std::map<const RowSet*, Keys> keyed;
    std::vector<const Keys*> keys;
    std::vector<int> all(t.pairing.size());
    std::iota(all.begin(), all.end(), 0);
    for (const auto& state : states) {
        const auto [it, fresh] = keyed.try_emplace(state.get());
        Keys& k = it->second;
        if (fresh) {
            std::vector<Column> pairing;
            for (const ColumnMap& m : t.pairing) {
                Column c{&m, -1, m.kind == MapKind::Rule ? -1 : state->columnIndex(QString::fromLatin1(m.source)), {}, {}};
                if (m.kind != MapKind::Rule && c.sourceIndex < 0)
                    throw db::DatasetError(QStringLiteral("Source column '%1' not found").arg(QString::fromLatin1(m.source)));
                pairing.push_back(c);
            }
            k.width = int(pairing.size());
            k.values.reserve(size_t(state->size()) * pairing.size());
            k.rows.reserve(state->size());
            for (int r = 0; r < state->size(); ++r) {
                for (const Column& c : pairing) k.values.push_back(columnValue(c, *state, r));
                k.digests.push_back(keyDigest(k.of(r), all));
                k.rows.add(k.digests.back(), r);
            }
        }
        keys.push_back(&k);
    }
    const auto partnerIn = [&](const Keys& k, const QVariant* key, quint64 digest) {
        for (int r = k.rows.head(digest); r >= 0; r = k.rows.next(r))
            if (sameKey(k.of(r), key, all)) return r;
        return -1;
    };

    std::vector<QVariant> values(size_t(merge.slotCount()));
    std::vector<int> partner(n);
    for (size_t first = 0; first < n; ++first) {
        for (int r = 0; r < states[first]->size(); ++r) {
            const QVariant* key = keys[first]->of(r);
            const quint64 digest = keys[first]->digests[size_t(r)];
            bool seenBefore = false;
            for (size_t k = 0; k < first && !seenBefore; ++k) seenBefore = partnerIn(*keys[k], key, digest) >= 0;
            if (seenBefore) continue;
            for (size_t k = 0; k < n; ++k) {
                // A state serving the place before it has the same partner there.
                partner[k] = k < first                          ? -1
                             : k == first                       ? r
                             : k > first + 1 && keys[k] == keys[k - 1] ? partner[k - 1]
                                                                       : partnerIn(*keys[k], key, digest);
            }
            // The halves a row lacks are cleared first; every present half then writes its own.
            for (size_t k = 0; k < n; ++k)
                if (partner[k] < 0)
                    for (const Column& c : maps[k]) values[size_t(c.slot)] = c.absent;
            for (size_t k = 0; k < n; ++k)
                if (partner[k] >= 0)
                    for (const Column& c : maps[k]) values[size_t(c.slot)] = columnValue(c, *states[k], partner[k]);
            merge.write(values);
        }
    }
    return merge.finish();
}

namespace {

using K = MapKind;

// ---- kind 1, the inventory ---------------------------------------------------------------------

constexpr ColumnMap kInvSubstances[] = {
    {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"SUBST_NAME", "SUBST_NAME"},
};
constexpr ColumnMap kInvSites[] = {
    {"SITE_ID", "SITE_ID", K::Int},
    {"SITE_NAME", "SITE_NAME"},
};
constexpr ColumnMap kInvProductions[] = {
    {"PROD_ID", "PROD_ID", K::Int},
    {"PROD_NAME", "PROD_NAME"},
};
constexpr ColumnMap kInvEmissionSrc[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int},
    {"EMISSRC_NAME", "EMISSRC_NAME"}, {"HEIGHT", "HEIGHT"}, {"DIAMETER", "DIAMETER"},
    {"X1", "X1"}, {"Y1", "Y1"}, {"X2", "X2"}, {"Y2", "Y2"}, {"ANGLE", "ANGLE"},
    {"VOLUME", "VOLUME"}, {"VELOCITY", "SPEED"}, {"TEMP", "TEMP"},
};
constexpr ColumnMap kInvEvolvingSrc[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"PROD_ID", "PROD_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int},
    {"VENT_ID", "VENT_ID", K::Int}, {"EVOLSRC_ID", "EVOLSRC_ID", K::Int},
    {"EVOLSRC_NAME", "EVOLSRC_NAME"}, {"EVOLSRC_NUM", "EVOLSRC_NUM"}, {"LOAD", "LOAD"},
    {"VOLUME", "VOLUME"}, {"TEMP", "TEMP"},
};
constexpr ColumnMap kInvGou[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"VENT_ID", "VENT_ID", K::Int},
    {"CHAIN_POS", "CHAIN_POS", K::Int},
    {"GOU_CLASS", "GOU_CLASS"}, {"GOU_CODE", "GOU_CODE"}, {"GOU_NAME", "GOU_NAME"},
    {"VOLUME_IN", "VOLUME_IN"}, {"TEMP_IN", "TEMP_IN"}, {"VOLUME_OUT", "VOLUME_OUT"}, {"TEMP_OUT", "TEMP_OUT"},
};
constexpr ColumnMap kInvEmissionData[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"GS", "GS"}, {"GS_FACT", "GS"}, {"GS_PROJ", "GS"}, {"GS_CALC", "GS"},
    {"TR", "TY"}, {"TR_FACT", "TY"}, {"TR_PROJ", "TY"}, {"TR_CALC", "TY"},
    {"METHOD", "METHOD"},
};
constexpr ColumnMap kInvEvolvingData[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"EVOLSRC_ID", "EVOLSRC_ID", K::Int},
    {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"CONC_MIN", "MGM3"}, {"CONC_MAX", "MGM3"}, {"CONC_PROJ", "MGM3"}, {"CONC_TECH", "MGM3"},
    {"METHOD", "METHOD"},
};
constexpr ColumnMap kInvGouData[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"VENT_ID", "VENT_ID", K::Int},
    {"CHAIN_POS", "CHAIN_POS", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"CONC_IN", "MGM3_IN"}, {"CONC_OUT", "MGM3_OUT"}, {"EFFECT", "EFFECT"},
};
// The user's products and raw materials share a production's and substance's emission: a new
// row is the production's own (product and raw material 0).
constexpr ColumnMap kInvEmisPerProd[] = {
    {"PROD_ID", "PROD_ID", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"FACT_UNIT", "т/рік", K::Constant}, {"EMIS_FACT", "EMIS_FACT"},
    {"PRODUCT_ID", "0", K::NewRowConstant}, {"MATERIAL_ID", "0", K::NewRowConstant},
};

// The annual emission of each production and substance through the sources its evolving
// sources emit through; a source (of its own site) counts once however many evolving sources
// of the production it has.
constexpr const char* kEmisPerProdSql =
    "select prod_id, subst_id, sum(ty) as emis_fact from ( select distinct v.prod_id, v.site_id, v.emissrc_id, "
    "e.subst_id, e.ty from evolving_src v left join emission_data e on e.site_id = v.site_id and    "
    "e.emissrc_id = v.emissrc_id where e.emis_type = 0 ) group by prod_id, subst_id order by prod_id, subst_id";

constexpr TableTransfer kInventory[] = {
    {"SUBSTANCES", "select * from substances", "SUBST_ID", kInvSubstances},
    {"PROD_SITES", "select * from prod_sites", "SITE_ID", kInvSites},
    {"PRODUCTIONS", "select * from productions", "PROD_ID", kInvProductions},
    {"EMISSION_SRC", "select * from emission_src", "SITE_ID;EMISSRC_ID", kInvEmissionSrc},
    {"EVOLVING_SRC", "select * from evolving_src", "SITE_ID;EMISSRC_ID;EVOLSRC_ID", kInvEvolvingSrc},
    {"GOU", "select * from gou", "SITE_ID;EMISSRC_ID;VENT_ID;CHAIN_POS", kInvGou},
    {"EMISSION_DATA", "select * from emission_data where emis_type = 0", "SITE_ID;EMISSRC_ID;SUBST_ID", kInvEmissionData},
    {"EVOLVING_DATA", "select * from evolving_data where emis_type = 0", "SITE_ID;EMISSRC_ID;EVOLSRC_ID;SUBST_ID",
     kInvEvolvingData},
    {"GOU_DATA", "select * from gou_data where emis_type = 0", "SITE_ID;EMISSRC_ID;VENT_ID;CHAIN_POS;SUBST_ID", kInvGouData},
    {"EMIS_PER_PROD", kEmisPerProdSql, "PROD_ID;SUBST_ID", kInvEmisPerProd, "PROD_ID;PRODUCT_ID;MATERIAL_ID;SUBST_ID"},
};


// ---- kind 2, the impact assessment -------------------------------------------------------------

// A cleaning unit's name as the assessment pairs and shows it: one name per unit, the same in
// the units and in their efficiency rows. A unit without a name is "ГОУ №" and its place among
// the state's units in key order; the second and later units of one source sharing a name are
// numbered after it, so that they stay rows of their own.
QVariant unitName(const SourceRow& row)
{
    const QString name = row.value("GOU_NAME").toString().trimmed();
    if (name.isEmpty()) return QStringLiteral("ГОУ №%1").arg(row.value("UNIT_NO").toLongLong());
    const qlonglong same = row.value("NAME_NO").toLongLong();
    return same > 1 ? QStringLiteral("%1 №%2").arg(name).arg(same) : name;
}

// The units of a state with their place in key order and among the units of their source
// bearing the same name.
#define AERIS_OVNS_UNITS                                                                                              \
    "select g.*, row_number() over (order by g.site_id, g.emissrc_id, g.vent_id, g.chain_pos) as unit_no, "          \
    "row_number() over (partition by g.site_id, g.emissrc_id, trim(coalesce(g.gou_name, '')) "                       \
    "order by g.vent_id, g.chain_pos) as name_no from gou g"

constexpr const char* kOvnsUnitsSql = AERIS_OVNS_UNITS " order by site_id, emissrc_id, vent_id, chain_pos";
// The efficiency rows with the name of their unit.
constexpr const char* kOvnsUnitDataSql =
    "select d.*, g.gou_name, g.unit_no, g.name_no from gou_data d left join (" AERIS_OVNS_UNITS ") g "
    "on g.site_id = d.site_id and g.emissrc_id = d.emissrc_id and g.chain_pos = d.chain_pos and g.vent_id = d.vent_id "
    "where d.emis_type = 0 order by d.site_id, d.emissrc_id, d.vent_id, d.chain_pos, d.subst_id";
#undef AERIS_OVNS_UNITS

constexpr ColumnMap kOvnsSubstances[] = {{"SUBST_ID", "SUBST_ID", K::BigInt}, {"SUBST_NAME", "SUBST_NAME"}};
constexpr ColumnMap kOvnsSites[] = {{"SITE_ID", "SITE_ID", K::Int}, {"SITE_NAME", "SITE_NAME"}};
constexpr ColumnMap kOvnsSubstKey[] = {{"SUBST_ID", "SUBST_ID", K::BigInt}};
constexpr ColumnMap kOvnsSiteKey[] = {{"SITE_ID", "SITE_ID", K::Int}};
constexpr std::span<const ColumnMap> kOvnsSubstancesAll[] = {kOvnsSubstances};
constexpr std::span<const ColumnMap> kOvnsSitesAll[] = {kOvnsSites};

// The substances the open state emits; the limit and the class come from the reference (the
// rows are completed before the merge).
constexpr ColumnMap kOvnsEmissionSubst[] = {
    {"SUBST_ID", "SUBST_ID", K::BigInt}, {"GDK_OBRV", "GDK_OBRV"}, {"DANGER_CLASS", "DANGER_CLASS"}, {"TR", "TR"},
};

constexpr ColumnMap kOvnsSourceKey[] = {{"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}};
constexpr ColumnMap kOvnsSrcSingle[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"EMISSRC_NAME", "EMISSRC_NAME"},
    {"HEIGHT", "HEIGHT"}, {"HEIGHT_P", "HEIGHT"}, {"DIAMETER", "DIAMETER"}, {"DIAMETER_P", "DIAMETER"},
    {"X1", "X1"}, {"Y1", "Y1"}, {"X2", "X2"}, {"Y2", "Y2"}, {"VOLUME", "VOLUME"}, {"VOLUME_P", "VOLUME"},
    {"VELOCITY", "SPEED"}, {"VELOCITY_P", "SPEED"}, {"TEMP", "TEMP"}, {"TEMP_C", "TEMP"},
};
constexpr ColumnMap kOvnsSrcOpen[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"EMISSRC_NAME", "EMISSRC_NAME"},
    {"HEIGHT", "HEIGHT"}, {"DIAMETER", "DIAMETER"}, {"X1", "X1"}, {"Y1", "Y1"}, {"X2", "X2"}, {"Y2", "Y2"},
    {"VOLUME", "VOLUME"}, {"VELOCITY", "SPEED"}, {"TEMP", "TEMP"},
};
constexpr ColumnMap kOvnsSrcSecond[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"EMISSRC_NAME", "EMISSRC_NAME"},
    {"HEIGHT_P", "HEIGHT"}, {"DIAMETER_P", "DIAMETER"}, {"X1", "X1"}, {"Y1", "Y1"}, {"X2", "X2"}, {"Y2", "Y2"},
    {"VOLUME_P", "VOLUME"}, {"VELOCITY_P", "SPEED"}, {"TEMP_C", "TEMP"},
};
constexpr std::span<const ColumnMap> kOvnsSrcStates[] = {kOvnsSrcOpen, kOvnsSrcSecond};

constexpr ColumnMap kOvnsUnitKey[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"GOU_NAME", nullptr, K::Rule, unitName},
};
constexpr ColumnMap kOvnsGouSingle[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"GOU_CLASS", "GOU_CLASS"},
    {"GOU_CODE", "GOU_CODE"}, {"GOU_NAME", nullptr, K::Rule, unitName}, {"GOU_CLASS_P", "GOU_CLASS"},
    {"GOU_CODE_P", "GOU_CODE"}, {"GOU_NAME_P", nullptr, K::Rule, unitName},
};
constexpr ColumnMap kOvnsGouOpen[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"GOU_CLASS", "GOU_CLASS"},
    {"GOU_CODE", "GOU_CODE"}, {"GOU_NAME", nullptr, K::Rule, unitName, "-"},
};
constexpr ColumnMap kOvnsGouSecond[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"GOU_CLASS_P", "GOU_CLASS"},
    {"GOU_CODE_P", "GOU_CODE"}, {"GOU_NAME_P", nullptr, K::Rule, unitName, "-"},
};
constexpr std::span<const ColumnMap> kOvnsGouStates[] = {kOvnsGouOpen, kOvnsGouSecond};

constexpr ColumnMap kOvnsEmissionKey[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt},
};
constexpr ColumnMap kOvnsEmisSingle[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"CONC_MAX", "MGM3"}, {"CONC_MAX_P", "MGM3"}, {"CONC_AVE", "MGM3"}, {"CONC_AVE_P", "MGM3"},
    {"GS", "GS"}, {"GS_P", "GS"}, {"TR", "TY"}, {"TR_P", "TY"},
};
constexpr ColumnMap kOvnsEmisOpen[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"CONC_MAX", "MGM3"}, {"CONC_AVE", "MGM3"}, {"GS", "GS"}, {"TR", "TY"},
};
constexpr ColumnMap kOvnsEmisSecond[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"CONC_MAX_P", "MGM3"}, {"CONC_AVE_P", "MGM3"}, {"GS_P", "GS"}, {"TR_P", "TY"},
};
constexpr std::span<const ColumnMap> kOvnsEmisStates[] = {kOvnsEmisOpen, kOvnsEmisSecond};

constexpr ColumnMap kOvnsUnitDataKey[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"GOU_NAME", nullptr, K::Rule, unitName},
    {"SUBST_ID", "SUBST_ID", K::BigInt},
};
constexpr ColumnMap kOvnsGouDataSingle[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"GOU_NAME", nullptr, K::Rule, unitName}, {"GOU_NAME_P", nullptr, K::Rule, unitName},
    {"CONC_IN", "MGM3_IN"}, {"CONC_OUT", "MGM3_OUT"}, {"EFFECT", "EFFECT"},
    {"CONC_IN_P", "MGM3_IN"}, {"CONC_OUT_P", "MGM3_OUT"}, {"EFFECT_P", "EFFECT"},
};
constexpr ColumnMap kOvnsGouDataOpen[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"GOU_NAME", nullptr, K::Rule, unitName, "-"}, {"CONC_IN", "MGM3_IN"}, {"CONC_OUT", "MGM3_OUT"}, {"EFFECT", "EFFECT"},
};
constexpr ColumnMap kOvnsGouDataSecond[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"GOU_NAME_P", nullptr, K::Rule, unitName, "-"}, {"CONC_IN_P", "MGM3_IN"}, {"CONC_OUT_P", "MGM3_OUT"},
    {"EFFECT_P", "EFFECT"},
};
constexpr std::span<const ColumnMap> kOvnsGouDataStates[] = {kOvnsGouDataOpen, kOvnsGouDataSecond};

// Permitted emissions: column 1 the open state, columns 2-5 perspective years 1-4 (the last
// existing one repeated), the permitted values those of the last year. A year without the row
// emits nothing: 0.
constexpr ColumnMap kOvnsNormSingle[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt},
    {"GS_1", "GS"}, {"GS_2", "GS"}, {"GS_3", "GS"}, {"GS_4", "GS"}, {"GS_5", "GS"},
    {"TR_1", "TY"}, {"TR_2", "TY"}, {"TR_3", "TY"}, {"TR_4", "TY"}, {"TR_5", "TY"}, {"GS_GDV", "GS"}, {"TR_GDV", "TY"},
};
#define AERIS_KEY3 {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"SUBST_ID", "SUBST_ID", K::BigInt}
constexpr ColumnMap kOvnsNorm1[] = {AERIS_KEY3, {"GS_1", "GS", K::Copy, nullptr, "0"}, {"TR_1", "TY", K::Copy, nullptr, "0"}};
constexpr ColumnMap kOvnsNorm2[] = {AERIS_KEY3, {"GS_2", "GS", K::Copy, nullptr, "0"}, {"TR_2", "TY", K::Copy, nullptr, "0"}};
constexpr ColumnMap kOvnsNorm3[] = {AERIS_KEY3, {"GS_3", "GS", K::Copy, nullptr, "0"}, {"TR_3", "TY", K::Copy, nullptr, "0"}};
constexpr ColumnMap kOvnsNorm4[] = {AERIS_KEY3, {"GS_4", "GS", K::Copy, nullptr, "0"}, {"TR_4", "TY", K::Copy, nullptr, "0"}};
constexpr ColumnMap kOvnsNorm5[] = {AERIS_KEY3,
                                    {"GS_5", "GS", K::Copy, nullptr, "0"},
                                    {"TR_5", "TY", K::Copy, nullptr, "0"},
                                    {"GS_GDV", "GS", K::Copy, nullptr, "0"},
                                    {"TR_GDV", "TY", K::Copy, nullptr, "0"}};
constexpr std::span<const ColumnMap> kOvnsNormStates[] = {kOvnsNorm1, kOvnsNorm2, kOvnsNorm3, kOvnsNorm4, kOvnsNorm5};

constexpr ColumnMap kOvnsPropSingle[] = {
    AERIS_KEY3, {"GS_1", "GS"}, {"GS_2", "GS"}, {"GS_3", "GS"}, {"GS_4", "GS"}, {"GS_5", "GS"}, {"GS_GDV", "GS"},
};
constexpr ColumnMap kOvnsProp1[] = {AERIS_KEY3, {"GS_1", "GS", K::Copy, nullptr, "0"}};
constexpr ColumnMap kOvnsProp2[] = {AERIS_KEY3, {"GS_2", "GS", K::Copy, nullptr, "0"}};
constexpr ColumnMap kOvnsProp3[] = {AERIS_KEY3, {"GS_3", "GS", K::Copy, nullptr, "0"}};
constexpr ColumnMap kOvnsProp4[] = {AERIS_KEY3, {"GS_4", "GS", K::Copy, nullptr, "0"}};
constexpr ColumnMap kOvnsProp5[] = {AERIS_KEY3, {"GS_5", "GS", K::Copy, nullptr, "0"}, {"GS_GDV", "GS", K::Copy, nullptr, "0"}};
#undef AERIS_KEY3
constexpr std::span<const ColumnMap> kOvnsPropStates[] = {kOvnsProp1, kOvnsProp2, kOvnsProp3, kOvnsProp4, kOvnsProp5};

constexpr TableTransfer kOvnsSingle[] = {
    {"EMISSION_SUBST", "select subst_id, sum(ty) as tr from emission_data where emis_type = 0 group by subst_id order by subst_id",
     "SUBST_ID", kOvnsEmissionSubst},
};
constexpr StatesTransfer kOvnsLists[] = {
    {"SUBSTANCES", "select * from substances order by subst_id", "SUBST_ID", kOvnsSubstKey, kOvnsSubstances, kOvnsSubstancesAll},
    {"PROD_SITES", "select * from prod_sites order by site_id", "SITE_ID", kOvnsSiteKey, kOvnsSites, kOvnsSitesAll},
};
constexpr StatesTransfer kOvnsCompared[] = {
    {"EMISSION_SRC",
     "select site_id, emissrc_id, emissrc_name, height, diameter, x1, y1, x2, y2, volume, speed, temp from emission_src "
     "order by site_id, emissrc_id",
     "SITE_ID;EMISSRC_ID", kOvnsSourceKey,
     kOvnsSrcSingle, kOvnsSrcStates},
    {"GOU", kOvnsUnitsSql, "SITE_ID;EMISSRC_ID;GOU_NAME;GOU_NAME_P", kOvnsUnitKey, kOvnsGouSingle, kOvnsGouStates},
    {"EMISSION_DATA", kOvnsEmissionSql, "SITE_ID;EMISSRC_ID;SUBST_ID", kOvnsEmissionKey, kOvnsEmisSingle, kOvnsEmisStates},
    {"GOU_DATA", kOvnsUnitDataSql, "SITE_ID;EMISSRC_ID;GOU_NAME;GOU_NAME_P;SUBST_ID", kOvnsUnitDataKey, kOvnsGouDataSingle,
     kOvnsGouDataStates},
};
constexpr StatesTransfer kOvnsPermitted[] = {
    {"NORMATIVES", kOvnsEmissionSql, "SITE_ID;EMISSRC_ID;SUBST_ID", kOvnsEmissionKey, kOvnsNormSingle, kOvnsNormStates},
    {"PROPOSALS", kOvnsEmissionSql, "SITE_ID;EMISSRC_ID;SUBST_ID", kOvnsEmissionKey, kOvnsPropSingle, kOvnsPropStates},
};

// ---- kind 3, the dispersion calculation ---------------------------------------------------------

// A substance the reference knows gets its limit and a settling coefficient of 1 anew each
// time; one it does not know keeps what the user gave.
QVariant calcGdk(const SourceRow& row)
{
    return row.value(kRefFoundColumn).toInt() == 1 ? row.value(kRefGdkColumn) : keepStored();
}
QVariant calcKoef(const SourceRow& row) { return row.value(kRefFoundColumn).toInt() == 1 ? QVariant(1.0) : keepStored(); }

// How the engine models a source: a point source (444) by its mouth's diameter, a linear one
// (555) by its exit speed, an area source (666) by what the user gave; any other type by its
// turning angle and diameter.
int sourceType(const SourceRow& row)
{
    const QVariant t = row.value("EMISSRC_TYPE");
    return isNull(t) ? 0 : int(integer(t));
}
QVariant modelAngle(const SourceRow& row)
{
    switch (sourceType(row)) {
    case 0: return 444.0;
    case 1: return 666.0;
    case 2: return 555.0;
    }
    return row.value("ANGLE");
}
QVariant diameterSpeed(const SourceRow& row)
{
    switch (sourceType(row)) {
    case 1: return keepStored();
    case 2: return row.value("SPEED");
    }
    return row.value("DIAMETER");
}

constexpr ColumnMap kCalcSubstances[] = {
    {"SUBST_ID", "SUBST_ID", K::BigInt}, {"SUBST_NAME", "SUBST_NAME"},
    {"GDK", nullptr, K::Rule, calcGdk},  {"KOEF", nullptr, K::Rule, calcKoef},
};
constexpr ColumnMap kCalcSubstanceList[] = {{"SUBST_ID", "SUBST_ID", K::BigInt}};
constexpr ColumnMap kCalcSites[] = {
    {"CITY_ID", kCalcCityColumn, K::Int}, {"SITE_ID", "SITE_ID", K::Int}, {"SITE_NAME", "SITE_NAME"}};
constexpr ColumnMap kCalcSiteList[] = {{"CITY_ID", kCalcCityColumn, K::Int}, {"SITE_ID", "SITE_ID", K::Int}};
constexpr ColumnMap kCalcSources[] = {
    {"CITY_ID", kCalcCityColumn, K::Int},
    {"SITE_ID", "SITE_ID", K::Int},
    {"EMISSRC_ID", "EMISSRC_ID", K::Int},
    {"EMISSRC_NAME", "EMISSRC_NAME"},
    {"HEIGHT", "HEIGHT"},
    {"X1", "X1"},
    {"Y1", "Y1"},
    {"X2", "X2"},
    {"Y2", "Y2"},
    {"VOLUME", "VOLUME"},
    {"TEMP", "TEMP"},
    {"DANGER_CLASS", "DANGER_CLASS"},
    {"KOEF_REL", "1", K::Constant},
    {"MODEL_ANGLE", nullptr, K::Rule, modelAngle},
    {"DIAMETER_SPEED", nullptr, K::Rule, diameterSpeed},
};
constexpr ColumnMap kCalcEmissions[] = {
    {"CITY_ID", kCalcCityColumn, K::Int}, {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int},
    {"SUBST_ID", "SUBST_ID", K::BigInt},  {"TR", "TY"},                   {"GS_05", "GS"},
};

constexpr TableTransfer kDispersion[] = {
    {"SUBSTANCES", "select * from substances", "SUBST_ID", kCalcSubstances},
    {"SUBSTANCES_CALC", "select * from substances", "SUBST_ID", kCalcSubstanceList},
    {"PROD_SITES", "select * from prod_sites", "CITY_ID;SITE_ID", kCalcSites},
    {"PROD_SITES_CALC", "select * from prod_sites", "CITY_ID;SITE_ID", kCalcSiteList},
    {"EMISSION_SRC", "select * from emission_src", "CITY_ID;SITE_ID;EMISSRC_ID", kCalcSources},
    {"EMISSION_DATA", "select * from emission_data where emis_type = 0", "CITY_ID;SITE_ID;EMISSRC_ID;SUBST_ID", kCalcEmissions},
};

} // namespace

std::span<const TableTransfer> transferTables(int kind)
{
    switch (kind) {
    case 1: return kInventory;
    case 2: return kOvnsSingle;
    case 3: return kDispersion;
    }
    return {};
}

std::span<const TableTransfer> ovnsSingleTables() { return kOvnsSingle; }
std::span<const StatesTransfer> ovnsComparedTables() { return kOvnsCompared; }
std::span<const StatesTransfer> ovnsPermittedTables() { return kOvnsPermitted; }
std::span<const StatesTransfer> ovnsListTables() { return kOvnsLists; }

namespace {
std::vector<TransferGuard*>& activeGuards()
{
    static std::vector<TransferGuard*> guards;
    return guards;
}
} // namespace

TransferGuard::TransferGuard(db::Transaction& transaction) : m_tra(transaction)
{
    m_tra.ensureActive();
    activeGuards().push_back(this);
}

TransferGuard::~TransferGuard()
{
    std::erase(activeGuards(), this);
    if (m_committed || !m_tra.active()) return;
    try {
        m_tra.rollback();
    } catch (const Error&) {
        // The failure that brought us here is the one to report; a transaction that cannot even
        // roll back ends with its connection.
    }
}

void TransferGuard::commit()
{
    m_tra.commit();
    m_committed = true;
    m_rows.clear();
}

TransferGuard* TransferGuard::of(const db::Transaction& target)
{
    for (TransferGuard* g : activeGuards())
        if (&g->m_tra == &target && !g->m_committed) return g;
    return nullptr;
}

TransferGuard* TransferGuard::running()
{
    for (auto it = activeGuards().rbegin(); it != activeGuards().rend(); ++it)
        if (!(*it)->m_committed) return *it;
    return nullptr;
}

std::shared_ptr<const RowSet> TransferGuard::stateRows(db::Transaction& state, const QString& sql)
{
    // By the file: the open state and a state attached for a comparison are one file.
    const QString name = state.connection().databaseName();
    const QString file = QFileInfo(name).canonicalFilePath();
    auto& rows = m_rows[{file.isEmpty() ? name : file, sql}];
    if (!rows) rows = std::make_shared<const RowSet>(readRows(state, sql));
    return rows;
}

} // namespace aeris::obj
