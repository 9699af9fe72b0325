#include "u_transfer.h"

#include "u_dataset.h"
#include "u_fbclient.h"
#include "u_keyindex.h"

#include <QSignalBlocker>
#include <climits>
#include <vector>

namespace aeris::obj {
namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool na = isNull(a), nb = isNull(b);
    return na || nb ? na == nb : a == b;
}

// A mapping entry resolved against the opened query and target.
struct Column {
    const ColumnMap* map;
    db::Field* field;
    int sourceIndex; // -1 for constants and rules
    QVariant constant;
};

QVariant columnValue(const Column& c, const SourceRow& row)
{
    switch (c.map->kind) {
    case MapKind::Copy: return row.query.value(c.sourceIndex);
    case MapKind::Int: {
        const QVariant v = row.query.value(c.sourceIndex);
        if (isNull(v)) return 0;
        // A number that does not fit is refused, never cut to another number.
        const qlonglong n = v.toLongLong();
        if (n < INT_MIN || n > INT_MAX)
            throw db::DatasetError(QStringLiteral("%1: %2 is not a 32-bit integer").arg(QString::fromLatin1(c.map->source)).arg(n));
        return int(n);
    }
    case MapKind::BigInt: {
        const QVariant v = row.query.value(c.sourceIndex);
        return isNull(v) ? qlonglong(0) : v.toLongLong();
    }
    case MapKind::Constant:
    case MapKind::NewRowConstant: return c.constant;
    case MapKind::Rule: return c.map->rule(row);
    }
    return {};
}

std::vector<Column> resolveColumns(const TableTransfer& t, db::Dataset& out, const db::Statement& in)
{
    std::vector<Column> cols;
    for (const ColumnMap& m : t.columns) {
        Column c{&m, &out.field(QString::fromLatin1(m.target)), -1, {}};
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
        cols.push_back(c);
    }
    return cols;
}

// Positions in `cols` of the key list's columns: a key value is the mapped value of its column.
std::vector<size_t> keyPositions(const TableTransfer& t, const std::vector<Column>& cols)
{
    std::vector<size_t> keys;
    for (const QString& name : QString::fromLatin1(t.keyList).split(u';', Qt::SkipEmptyParts)) {
        size_t i = 0;
        while (i < cols.size() && (cols[i].map->kind == MapKind::NewRowConstant ||
                                   cols[i].field->name().compare(name.trimmed(), Qt::CaseInsensitive) != 0))
            ++i;
        if (i == cols.size()) throw db::DatasetError(QStringLiteral("Key column '%1' is not mapped").arg(name.trimmed()));
        keys.push_back(i);
    }
    return keys;
}

// Writes the mapped values into the current row being edited or inserted. The key index follows
// the row when it is posted; the signals of each single assignment would only make it recompute
// the row's key once per column.
void assign(db::Dataset& out, const std::vector<Column>& cols, const std::vector<QVariant>& values, bool newRow)
{
    const QSignalBlocker quiet(out);
    for (size_t i = 0; i < cols.size(); ++i)
        if (newRow || cols[i].map->kind != MapKind::NewRowConstant) cols[i].field->setValue(values[i]);
}

// Whether a field holding `stored` would hold the same after being given `wanted`: compared in
// the field's type, an empty text being a null as the field stores it. A text the field would
// cut counts as different (the row is then edited, and the edit finds nothing changed).
bool holds(const db::Field& f, const QVariant& stored, const QVariant& wanted)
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

// Edits one found row; false when it already held every mapped value (nothing to write).
bool updateRow(db::Dataset& out, int row, const std::vector<Column>& cols, const std::vector<QVariant>& values)
{
    // Most rows of a repeated transfer are unchanged: they are recognised without an edit.
    std::vector<QVariant> before(cols.size());
    bool unchanged = true;
    for (size_t i = 0; i < cols.size(); ++i) {
        before[i] = out.valueAt(row, cols[i].field->index());
        if (cols[i].map->kind != MapKind::NewRowConstant && unchanged) unchanged = holds(*cols[i].field, before[i], values[i]);
    }
    if (unchanged) return false;
    out.setRecNo(row + 1);
    out.edit();
    assign(out, cols, values, false);
    // Compared as stored: the field has converted each value to its own type.
    bool same = true;
    for (size_t i = 0; i < cols.size() && same; ++i) same = sameValue(before[i], cols[i].field->value());
    if (same) {
        out.cancel();
        return false;
    }
    out.post();
    return true;
}

} // namespace

QVariant SourceRow::value(const char* column) const { return query.value(QString::fromLatin1(column)); }

TransferCounts TransferTable(db::Transaction& source, db::Transaction& target, const TableTransfer& t)
{
    const QString table = QString::fromLatin1(t.table);
    db::Statement in(source, QString::fromUtf8(t.sourceSql));
    in.open();

    db::Dataset out;
    out.setName(table);
    out.setTransaction(&target);
    out.setSql(QStringLiteral("select * from ") + table);
    out.setUpdateTable(table, QString::fromLatin1(t.rowKey ? t.rowKey : t.keyList));
    out.open();

    const std::vector<Column> cols = resolveColumns(t, out, in);
    const std::vector<size_t> keys = keyPositions(t, cols);
    db::KeyIndex index(out, QString::fromLatin1(t.keyList));
    // Rows keep their places while the source is walked: appended rows go to the end.
    std::vector<char> reached(size_t(out.recordCount()), 0);

    TransferCounts counts;
    std::vector<QVariant> values(cols.size());
    QVariantList key;
    int number = 0;
    while (in.fetch()) {
        const SourceRow row{in, ++number};
        for (size_t i = 0; i < cols.size(); ++i) values[i] = columnValue(cols[i], row);
        key.clear();
        for (size_t k : keys) key << values[k];
        const std::vector<int> found = index.findAll(key);
        if (found.empty()) {
            out.append();
            assign(out, cols, values, true);
            out.post();
            reached.push_back(1);
            ++counts.appended;
            continue;
        }
        for (int r : found) {
            reached[size_t(r)] = 1;
            if (updateRow(out, r, cols, values)) ++counts.updated;
            else ++counts.kept;
        }
    }
    in.closeCursor();

    // From the last row up, so that each removal moves as few rows as possible.
    for (int r = out.recordCount() - 1; r >= 0; --r) {
        if (reached[size_t(r)]) continue;
        out.setRecNo(r + 1);
        out.remove();
        ++counts.deleted;
    }
    out.applyUpdates();
    out.close();
    return counts;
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

} // namespace

std::span<const TableTransfer> transferTables(int kind)
{
    switch (kind) {
    case 1: return kInventory;
    }
    return {};
}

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
