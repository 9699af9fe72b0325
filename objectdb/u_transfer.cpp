#include "u_transfer.h"

#include "u_dataset.h"
#include "u_fbclient.h"
#include "u_keyindex.h"

#include <QSignalBlocker>
#include <climits>
#include <memory>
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

QVariant columnValue(const Column& c, const RowSet& rows, int row)
{
    const auto source = [&] { return rows.rows[size_t(row)][size_t(c.sourceIndex)]; };
    switch (c.map->kind) {
    case MapKind::Copy: return source();
    case MapKind::Int: {
        const QVariant v = source();
        if (isNull(v)) return 0;
        // A number that does not fit is refused, never cut to another number.
        const qlonglong n = v.toLongLong();
        if (n < INT_MIN || n > INT_MAX)
            throw db::DatasetError(QStringLiteral("%1: %2 is not a 32-bit integer").arg(QString::fromLatin1(c.map->source)).arg(n));
        return int(n);
    }
    case MapKind::BigInt: {
        const QVariant v = source();
        return isNull(v) ? qlonglong(0) : v.toLongLong();
    }
    case MapKind::Constant:
    case MapKind::NewRowConstant: return c.constant;
    case MapKind::Rule: return c.map->rule(SourceRow{rows, row + 1});
    }
    return {};
}

bool numeric(db::FieldType t)
{
    return t == db::FieldType::Integer || t == db::FieldType::BigInt || t == db::FieldType::Double;
}

// The target of one merge: the whole table open, its rows found by the key list, every row the
// merge reached remembered; what no source row reached is deleted at the end.
class TargetMerge {
public:
    TargetMerge(db::Transaction& target, const char* table, const char* keyList, const char* rowKey)
        : m_keyList(QString::fromLatin1(keyList))
    {
        const QString name = QString::fromLatin1(table);
        m_out.setName(name);
        m_out.setTransaction(&target);
        m_out.setSql(QStringLiteral("select * from ") + name);
        m_out.setUpdateTable(name, QString::fromLatin1(rowKey ? rowKey : keyList));
        m_out.open();
        m_index = std::make_unique<db::KeyIndex>(m_out, m_keyList);
        // Rows keep their places while the source is walked: appended rows go to the end.
        m_reached.assign(size_t(m_out.recordCount()), 0);
    }

    // The place of a target column among the merge's columns (one place however many states map it).
    int slot(const char* target, bool newRowOnly)
    {
        db::Field* f = &m_out.field(QString::fromLatin1(target));
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i] == f) return int(i);
        m_fields.push_back(f);
        m_newRowOnly.push_back(newRowOnly);
        return int(m_fields.size()) - 1;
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
            if (m.absent) {
                const QString text = QString::fromUtf8(m.absent);
                c.absent = numeric(m_fields[size_t(c.slot)]->type()) ? QVariant(text.toDouble()) : QVariant(text);
            }
            cols.push_back(c);
        }
        return cols;
    }

    int slotCount() const { return int(m_fields.size()); }

    // Writes one target row: every row its key finds is updated, or one is appended.
    void write(const std::vector<QVariant>& values)
    {
        if (m_keys.empty()) findKeys();
        m_key.clear();
        for (size_t k : m_keys) m_key << values[k];
        const std::vector<int> found = m_index->findAll(m_key);
        if (found.empty()) {
            m_out.append();
            assign(values, true);
            m_out.post();
            m_reached.push_back(1);
            ++m_counts.appended;
            return;
        }
        for (int r : found) {
            m_reached[size_t(r)] = 1;
            if (updateRow(r, values)) ++m_counts.updated;
            else ++m_counts.kept;
        }
    }

    TransferCounts finish()
    {
        // From the last row up, so that each removal moves as few rows as possible.
        for (int r = m_out.recordCount() - 1; r >= 0; --r) {
            if (m_reached[size_t(r)]) continue;
            m_out.setRecNo(r + 1);
            m_out.remove();
            ++m_counts.deleted;
        }
        m_out.applyUpdates();
        m_out.close();
        return m_counts;
    }

private:
    // A key value is the mapped value of its column.
    void findKeys()
    {
        for (const QString& name : m_keyList.split(u';', Qt::SkipEmptyParts)) {
            size_t i = 0;
            while (i < m_fields.size() &&
                   (m_newRowOnly[i] || m_fields[i]->name().compare(name.trimmed(), Qt::CaseInsensitive) != 0))
                ++i;
            if (i == m_fields.size()) throw db::DatasetError(QStringLiteral("Key column '%1' is not mapped").arg(name.trimmed()));
            m_keys.push_back(i);
        }
    }

    // Writes the values into the current row being edited or inserted. The key index follows
    // the row when it is posted; the signals of each single assignment would only make it
    // recompute the row's key once per column.
    void assign(const std::vector<QVariant>& values, bool newRow)
    {
        const QSignalBlocker quiet(m_out);
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (newRow || !m_newRowOnly[i]) m_fields[i]->setValue(values[i]);
    }

    // Whether a field holding `stored` would hold the same after being given `wanted`: compared
    // in the field's type, an empty text being a null as the field stores it. A text the field
    // would cut counts as different (the row is then edited, and the edit finds nothing changed).
    static bool holds(const db::Field& f, const QVariant& stored, const QVariant& wanted)
    {
        const bool emptyText = wanted.typeId() == QMetaType::QString && wanted.toString().isEmpty();
        const bool ns = isNull(stored), nw = isNull(wanted) || (emptyText && f.type() != db::FieldType::TextBlob);
        if (ns || nw) return ns == nw;
        bool ok = false;
        switch (f.type()) {
        case db::FieldType::Integer:
        case db::FieldType::BigInt: return stored.toLongLong() == wanted.toLongLong(&ok) && ok;
        case db::FieldType::Double: return stored.toDouble() == wanted.toDouble(&ok) && ok;
        case db::FieldType::Text:
        case db::FieldType::TextBlob: return stored.toString() == wanted.toString();
        case db::FieldType::Date: return stored.toDate() == wanted.toDate();
        default: return stored == wanted;
        }
    }

    // Edits one found row; false when it already held every value (nothing to write).
    bool updateRow(int row, const std::vector<QVariant>& values)
    {
        // Most rows of a repeated transfer are unchanged: they are recognised without an edit.
        std::vector<QVariant> before(m_fields.size());
        bool unchanged = true;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            before[i] = m_out.valueAt(row, m_fields[i]->index());
            if (!m_newRowOnly[i] && unchanged) unchanged = holds(*m_fields[i], before[i], values[i]);
        }
        if (unchanged) return false;
        m_out.setRecNo(row + 1);
        m_out.edit();
        assign(values, false);
        // Compared as stored: the field has converted each value to its own type.
        bool same = true;
        for (size_t i = 0; i < m_fields.size() && same; ++i) same = sameValue(before[i], m_fields[i]->value());
        if (same) {
            m_out.cancel();
            return false;
        }
        m_out.post();
        return true;
    }

    db::Dataset m_out;
    QString m_keyList;
    std::unique_ptr<db::KeyIndex> m_index;
    std::vector<db::Field*> m_fields;
    std::vector<char> m_newRowOnly;
    std::vector<size_t> m_keys;
    std::vector<char> m_reached;
    QVariantList m_key;
    TransferCounts m_counts;
};

QString pairingText(const std::vector<Column>& pairing, const RowSet& rows, int row)
{
    QString key;
    for (const Column& c : pairing) {
        const QVariant v = columnValue(c, rows, row);
        key += isNull(v) ? QStringLiteral("\x01") : v.toString();
        key += u'\x1f';
    }
    return key;
}

} // namespace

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
    // A state that serves several places (a perspective repeated for the later years) is read once.
    std::vector<std::shared_ptr<const RowSet>> states{std::make_shared<const RowSet>(readRows(open, sql))};
    for (size_t k = 0; k < others.size(); ++k) {
        size_t same = 0;
        while (same < k && others[same] != others[k]) ++same;
        states.push_back(same < k ? states[same + 1] : std::make_shared<const RowSet>(readRows(*others[k], sql)));
    }
    const size_t n = states.size();
    if (n > 1 && t.byState.size() != 1 && t.byState.size() != n)
        throw db::DatasetError(QStringLiteral("%1: %2 states for %3 mappings").arg(QString::fromLatin1(t.table)).arg(n).arg(t.byState.size()));

    TargetMerge merge(target, t.table, t.keyList, nullptr);
    std::vector<std::vector<Column>> maps, pairing;
    for (size_t k = 0; k < n; ++k) {
        const std::span<const ColumnMap> m = n == 1 ? t.single : t.byState[t.byState.size() == 1 ? 0 : k];
        maps.push_back(merge.resolve(m, *states[k]));
    }
    // The pairing's own columns are only looked at, never written.
    for (size_t k = 0; k < n; ++k) {
        std::vector<Column> p;
        for (const ColumnMap& m : t.pairing) {
            Column c{&m, -1, m.kind == MapKind::Rule ? -1 : states[k]->columnIndex(QString::fromLatin1(m.source)), {}, {}};
            if (m.kind != MapKind::Rule && c.sourceIndex < 0)
                throw db::DatasetError(QStringLiteral("Source column '%1' not found").arg(QString::fromLatin1(m.source)));
            p.push_back(c);
        }
        pairing.push_back(std::move(p));
    }

    // Each state's rows by pairing key (its first row of a key is the partner).
    std::vector<QHash<QString, int>> byKey(n);
    std::vector<std::vector<QString>> keys(n);
    for (size_t k = 0; k < n; ++k) {
        keys[k].reserve(size_t(states[k]->size()));
        for (int r = 0; r < states[k]->size(); ++r) {
            keys[k].push_back(pairingText(pairing[k], *states[k], r));
        }
        // Walked from the end, so that the first row of a key is the one kept.
        for (int r = states[k]->size() - 1; r >= 0; --r) byKey[k].insert(keys[k][size_t(r)], r);
    }

    std::vector<QVariant> values(size_t(merge.slotCount()));
    std::vector<int> partner(n);
    auto writePair = [&] {
        // The halves a row lacks are cleared first; every present half then writes its own.
        for (size_t k = 0; k < n; ++k)
            if (partner[k] < 0)
                for (const Column& c : maps[k]) values[size_t(c.slot)] = c.absent;
        for (size_t k = 0; k < n; ++k)
            if (partner[k] >= 0)
                for (const Column& c : maps[k]) values[size_t(c.slot)] = columnValue(c, *states[k], partner[k]);
        merge.write(values);
    };
    for (size_t first = 0; first < n; ++first) {
        for (int r = 0; r < states[first]->size(); ++r) {
            const QString& key = keys[first][size_t(r)];
            bool seenBefore = false;
            for (size_t k = 0; k < first && !seenBefore; ++k) seenBefore = byKey[k].contains(key);
            if (seenBefore) continue;
            for (size_t k = 0; k < n; ++k) partner[k] = k < first ? -1 : k == first ? r : byKey[k].value(key, -1);
            writePair();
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
constexpr const char* kOvnsEmissionSql = "select * from emission_data where emis_type = 0 order by site_id, emissrc_id, subst_id";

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
    {"EMISSION_SRC", "select * from emission_src order by site_id, emissrc_id", "SITE_ID;EMISSRC_ID", kOvnsSourceKey,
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

} // namespace

std::span<const TableTransfer> transferTables(int kind)
{
    switch (kind) {
    case 1: return kInventory;
    case 2: return kOvnsSingle;
    }
    return {};
}

std::span<const TableTransfer> ovnsSingleTables() { return kOvnsSingle; }
std::span<const StatesTransfer> ovnsComparedTables() { return kOvnsCompared; }
std::span<const StatesTransfer> ovnsPermittedTables() { return kOvnsPermitted; }
std::span<const StatesTransfer> ovnsListTables() { return kOvnsLists; }

TransferGuard::TransferGuard(db::Transaction& transaction) : m_tra(transaction) { m_tra.ensureActive(); }

TransferGuard::~TransferGuard()
{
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
}

} // namespace aeris::obj
