/*
 * Compares each consecutive pair of existing states of an object and turns the changes at each
 * source into measure rows and per-substance rows. deriveMeasures reads every state once into a
 * State, which groups that state's sources, units and emissions by source. Builder then walks the
 * earlier state's sources, names a measure by what changed and keeps the rows in out. Builder's
 * hashes last across pairs, so a name a source used in an earlier year gets a number, and a
 * repeated key replaces its row.
 */
#include "u_ovnsmeasures.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <span>

namespace aeris::obj {
namespace {

// What a measure looks at: the source's geometry and flow, the largest outlet volume of its
// units and each substance's emissions of type 0. Each state is read by three plain queries and
// joined here by source, rather than by one query that joins and groups every emission row with
// every unit of its source on the server. The emissions are those the transfer has read already.
const QString kSourcesSql = QStringLiteral("select site_id, emissrc_id, x1, x2, y1, y2, height, angle, diameter, speed, volume "
                                           "from emission_src order by site_id, emissrc_id");
const QString kUnitsSql = QStringLiteral("select site_id, emissrc_id, volume_out from gou");
// Indexes into the select list of kSourcesSql: 2 is x1 and 10 is volume, so nine columns are
// compared.
enum SourceColumn { FirstParameter = 2, LastParameter = 10 }; // x1 … volume
// Index of volume_out in the select list of kUnitsSql.
constexpr int kVolumeOut = 2;

// While a transfer guard runs, takes a copy of the guard's rows for this file and query, which are
// read once per transfer; otherwise reads them here.
RowSet stateEmissions(db::Transaction& state)
{
    const QString sql = QString::fromLatin1(kOvnsEmissionSql);
    TransferGuard* transfer = TransferGuard::running();
    return transfer ? *transfer->stateRows(state, sql) : readRows(state, sql);
}

// A substance as a source emits it. A source without emissions emits one null substance
// (counted as 0), so that its liquidation still has a row.
struct Emission {
    qlonglong subst = 0;
    // Kept as read, so a null stays apart from 0 in sameValue; number() maps a null to 0 only when
    // a row is written.
    QVariant gs, ty;
};

struct EmissionKey {
    SourceId source;
    qlonglong subst;
    bool operator==(const EmissionKey&) const = default;
};
size_t qHash(const EmissionKey& k, size_t seed = 0) { return qHashMulti(seed, k.source, k.subst); }

double number(const QVariant& v) { return isNullValue(v) ? 0.0 : v.toDouble(); }

// One state as the comparison sees it: per source its parameters, the largest outlet volume of
// its units and its emissions in substance order, each found by key.
class State {
public:
    // A source's emissions lie side by side in m_all, with sources in the order of kSourcesSql;
    // m_range holds each source's half-open range.
    explicit State(db::Transaction& tra) : m_rows(readRows(tra, kSourcesSql), readRows(tra, kUnitsSql), stateEmissions(tra))
    {
        const RowSet& emissions = m_rows.emissions;
        const int subst = emissions.columnIndex(QStringLiteral("SUBST_ID")), gs = emissions.columnIndex(QStringLiteral("GS")),
                  ty = emissions.columnIndex(QStringLiteral("TY"));
        const auto& sources = m_rows.sources.rows;
        m_all.reserve(size_t(emissions.size() + m_rows.sources.size()));
        for (const auto& src : sources) {
            const SourceId id = m_rows.sourceOf(src);
            const int begin = int(m_all.size());
            for (int e : m_rows.emissionsOf(id)) {
                const auto& r = emissions.rows[size_t(e)];
                m_all.push_back({isNullValue(r[size_t(subst)]) ? 0 : r[size_t(subst)].toLongLong(), r[size_t(gs)], r[size_t(ty)]});
            }
            // The placeholder: substance 0 with null GS and TY.
            if (int(m_all.size()) == begin) m_all.emplace_back();
            m_range.insert(id, {begin, int(m_all.size())});
            // The first row of a substance is the one compared.
            for (int i = int(m_all.size()) - 1; i >= begin; --i) m_byKey.insert({id, m_all[size_t(i)].subst}, i);
            // Null while no unit has a volume; units with 1.5, null and 2.0 give 2.0.
            QVariant largest;
            for (int u : m_rows.unitsOf(id)) {
                const QVariant& v = m_rows.units.rows[size_t(u)][kVolumeOut];
                if (!isNullValue(v) && (isNullValue(largest) || v.toDouble() > largest.toDouble())) largest = v.toDouble();
            }
            // Stored even when null, so two states without unit volumes compare as the same.
            m_volumeOut.insert(id, largest);
        }
    }

    const RowSet& sources() const { return m_rows.sources; }
    SourceId sourceOf(const std::vector<QVariant>& src) const { return m_rows.sourceOf(src); }
    const std::vector<QVariant>* source(SourceId id) const
    {
        const int r = m_rows.sourceRow(id);
        return r < 0 ? nullptr : &m_rows.sources.rows[size_t(r)];
    }
    // The source's emissions; none when the state does not have the source.
    std::span<const Emission> emissionsOf(SourceId id) const
    {
        const auto it = m_range.constFind(id);
        if (it == m_range.constEnd()) return {};
        return std::span<const Emission>(m_all).subspan(size_t(it->first), size_t(it->second - it->first));
    }
    const Emission* emission(SourceId id, qlonglong subst) const
    {
        const auto it = m_byKey.constFind({id, subst});
        return it == m_byKey.constEnd() ? nullptr : &m_all[size_t(*it)];
    }
    QVariant volumeOut(SourceId id) const { return m_volumeOut.value(id); }

private:
    StateRows m_rows;
    std::vector<Emission> m_all;
    QHash<SourceId, std::pair<int, int>> m_range;
    QHash<EmissionKey, int> m_byKey;
    QHash<SourceId, QVariant> m_volumeOut;
};

// Picked in source(): the first when the later state lacks the source; otherwise the next three,
// for a changed units' outlet volume, then changed parameters, then neither.
const QString kLiquidation = QStringLiteral("Ліквідація джерела");
const QString kNewUnits = QStringLiteral("Модифікація/введення нових ГОУ");
const QString kSourceChange = QStringLiteral("Модифікація джерела викиду");
const QString kProcessChange = QStringLiteral("Зміна у технологічному процесі");

struct DataKey {
    SourceId source;
    QString name;
    qlonglong subst;
    bool operator==(const DataKey&) const = default;
};
size_t qHash(const DataKey& k, size_t seed = 0) { return qHashMulti(seed, k.source, k.name, k.subst); }

class Builder {
public:
    DerivedMeasures out;
    Builder()
    {
        out.measures.columns = QStringList{"SITE_ID", "EMISSRC_ID", "MEAS_NAME", "TERMIN"};
        out.data.columns = QStringList{"SITE_ID", "EMISSRC_ID", "MEAS_NAME", "SUBST_ID", "GS_BEF", "GS_AFT", "TR_EFF"};
    }

    // Only sources of the earlier state are visited, and each measure takes the later state's
    // year.
    void comparePair(const State& earlier, const State& later, int year)
    {
        for (const auto& src : earlier.sources().rows) source(earlier, later, src, year);
    }

private:
    QHash<std::pair<SourceId, int>, int> m_measureOfYear; // source and year → row of out.measures
    QHash<SourceId, QSet<QString>> m_namesOfSource;        // the names of a source's measures
    QHash<DataKey, int> m_dataRow;                         // row of out.data

    // A measure needs an emission change: an earlier substance that is missing later or has
    // another TY. A changed GS alone does not count, and neither does a substance found only in
    // the later state.
    void source(const State& earlier, const State& later, const std::vector<QVariant>& src, int year)
    {
        const SourceId id = earlier.sourceOf(src);
        const std::span<const Emission> before = earlier.emissionsOf(id);
        const std::vector<QVariant>* after = later.source(id);
        bool emission = false, parameters = false, cleaning = false;
        if (after) {
            for (int c = FirstParameter; c <= LastParameter && !parameters; ++c)
                parameters = !sameValue(src[size_t(c)], (*after)[size_t(c)]);
            cleaning = !sameValue(earlier.volumeOut(id), later.volumeOut(id));
            for (const Emission& b : before) {
                const Emission* c = later.emission(id, b.subst);
                if (!c || !sameValue(b.ty, c->ty)) emission = true;
            }
        }
        // A source whose site or number is 0 or below (a null reads as 0) gets nothing.
        if (id.site <= 0 || id.source <= 0) return;
        // The first true case wins. For example, outlet volume 2.0→3.0, a new height and a changed
        // TY give kNewUnits.
        QString name = !after      ? kLiquidation
                       : !emission  ? QString()
                       : cleaning   ? kNewUnits
                       : parameters ? kSourceChange
                                    : kProcessChange;
        if (name.isEmpty()) return;
        // The substance rows must bear the name as stored, number included.
        name = storeMeasure(id, name, year);

        // For a gone source nothing is found later, so each substance, placeholder 0 too, gets
        // GS_AFT 0 and its whole TY as the reduction. A kept substance is written only when it
        // changed: TY 10 → 4 gives TR_EFF 6.
        for (const Emission& b : before) {
            const Emission* c = later.emission(id, b.subst);
            if (!c) storeSubstance(id, name, b.subst, number(b.gs), 0, number(b.ty));
            else if (!sameValue(b.gs, c->gs) || !sameValue(b.ty, c->ty))
                storeSubstance(id, name, b.subst, number(b.gs), number(c->gs), number(b.ty) - number(c->ty));
        }
        // A new substance gets GS_BEF 0 and minus its new TY as the reduction, e.g. -3.
        for (const Emission& c : later.emissionsOf(id))
            if (!earlier.emission(id, c.subst)) storeSubstance(id, name, c.subst, 0, number(c.gs), -number(c.ty));
    }

    // A row of this source and year is renamed in place. Otherwise a name the source bore in
    // another year is numbered from 2: "… №2", then "… №3".
    QString storeMeasure(SourceId id, QString name, int year)
    {
        QSet<QString>& names = m_namesOfSource[id];
        if (const auto it = m_measureOfYear.constFind({id, year}); it != m_measureOfYear.constEnd()) {
            auto& row = out.measures.rows[size_t(*it)];
            names.remove(row[2].toString());
            row[2] = name;
            names.insert(name);
            return name;
        }
        if (names.contains(name)) {
            int k = 2;
            while (names.contains(QStringLiteral("%1 №%2").arg(name).arg(k))) ++k;
            name = QStringLiteral("%1 №%2").arg(name).arg(k);
        }
        names.insert(name);
        m_measureOfYear.insert({id, year}, out.measures.size());
        out.measures.rows.push_back({id.site, id.source, name, QString::number(year)});
        return name;
    }

    // A repeated source, name and substance replaces its row, so the last write wins.
    void storeSubstance(SourceId id, const QString& name, qlonglong subst, double before, double after, double reduction)
    {
        std::vector<QVariant> row{id.site, id.source, name, subst, before, after, reduction};
        const DataKey key{id, name, subst};
        if (const auto it = m_dataRow.constFind(key); it != m_dataRow.constEnd()) {
            out.data.rows[size_t(*it)] = std::move(row);
            return;
        }
        m_dataRow.insert(key, out.data.size());
        out.data.rows.push_back(std::move(row));
    }
};

using K = MapKind;
// Target column, then source column; the ids are written as 32-bit integers and SUBST_ID as a
// 64-bit one.
constexpr ColumnMap kMeasures[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"MEAS_NAME", "MEAS_NAME"}, {"TERMIN", "TERMIN"},
};
constexpr ColumnMap kMeasuresData[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"MEAS_NAME", "MEAS_NAME"},
    {"SUBST_ID", "SUBST_ID", K::BigInt}, {"GS_BEF", "GS_BEF"}, {"GS_AFT", "GS_AFT"}, {"TR_EFF", "TR_EFF"},
};
// No source query: the rows come from deriveMeasures.
constexpr TableTransfer kMeasuresTransfer{"MEASURES", nullptr, "SITE_ID;EMISSRC_ID;MEAS_NAME", kMeasures};
constexpr TableTransfer kMeasuresDataTransfer{"MEASURES_DATA", nullptr, "SITE_ID;EMISSRC_ID;MEAS_NAME;SUBST_ID", kMeasuresData};

} // namespace

// Fewer than two existing states give empty rows with their columns set.
DerivedMeasures deriveMeasures(StateFiles& states, int baseYear)
{
    Builder b;
    const std::vector<int> existing = states.existingStates();
    if (existing.size() < 2) return std::move(b.out);
    // Each state is read once: the later state of one pair is the earlier one of the next.
    std::unique_ptr<State> earlier;
    // States 0, 2 and 3 give the pairs (0, 2) in baseYear + 2 and (2, 3) in baseYear + 3; at most
    // two States are alive at once.
    for (size_t i = 0; i < existing.size(); ++i) {
        auto later = std::make_unique<State>(states.transaction(existing[i]));
        if (earlier) b.comparePair(*earlier, *later, baseYear + existing[i]);
        earlier = std::move(later);
    }
    return std::move(b.out);
}

const TableTransfer& measuresTransfer() { return kMeasuresTransfer; }
const TableTransfer& measuresDataTransfer() { return kMeasuresDataTransfer; }

} // namespace aeris::obj
