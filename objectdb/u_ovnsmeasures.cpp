#include "u_ovnsmeasures.h"

#include <QHash>
#include <QSet>

namespace aeris::obj {
namespace {

// One row per source and substance with the source's parameters and the largest outlet volume
// of its units; a source without emissions gives one row with a null substance.
#define AERIS_MEAS_COLUMNS                                                                                            \
    "es.site_id, es.emissrc_id, es.x1, es.x2, es.y1, es.y2, es.height, es.angle, es.diameter, es.speed, es.volume, " \
    "ed.subst_id, ed.GS, ed.TY"
constexpr const char* kComparisonSql =
    "select " AERIS_MEAS_COLUMNS ", max(g.VOLUME_OUT) as volume_out "
    "from EMISSION_SRC es "
    "left join EMISSION_DATA ed "
    "on ed.site_id = es.site_id and ed.emissrc_id = es.emissrc_id and ed.emis_type = 0 "
    "left join GOU g "
    "on g.site_id = es.site_id and g.emissrc_id = es.emissrc_id "
    "group by " AERIS_MEAS_COLUMNS " order by 1, 2, 12";
#undef AERIS_MEAS_COLUMNS

enum Col { Site, Source, X1, X2, Y1, Y2, Height, Angle, Diameter, Speed, Volume, Subst, Gs, Ty, VolumeOut };

QString sourceKey(const std::vector<QVariant>& r) { return r[Site].toString() + u';' + r[Source].toString(); }
qlonglong substOf(const std::vector<QVariant>& r) { return isNullValue(r[Subst]) ? 0 : r[Subst].toLongLong(); }
QString emissionKey(const std::vector<QVariant>& r) { return sourceKey(r) + u';' + QString::number(substOf(r)); }
double number(const QVariant& v) { return isNullValue(v) ? 0.0 : v.toDouble(); }

const QString kLiquidation = QStringLiteral("Ліквідація джерела");
const QString kNewUnits = QStringLiteral("Модифікація/введення нових ГОУ");
const QString kSourceChange = QStringLiteral("Модифікація джерела викиду");
const QString kProcessChange = QStringLiteral("Зміна у технологічному процесі");

// The later state's rows by source (first row) and by source and substance.
struct Later {
    const RowSet& rows;
    QHash<QString, int> bySource;
    QHash<QString, int> byEmission;
    QHash<QString, std::vector<int>> ofSource;
    explicit Later(const RowSet& r) : rows(r)
    {
        for (int i = int(r.rows.size()) - 1; i >= 0; --i) {
            bySource.insert(sourceKey(r.rows[size_t(i)]), i);
            byEmission.insert(emissionKey(r.rows[size_t(i)]), i);
        }
        for (int i = 0; i < int(r.rows.size()); ++i) ofSource[sourceKey(r.rows[size_t(i)])].push_back(i);
    }
};

class Builder {
public:
    DerivedMeasures out;
    Builder()
    {
        out.measures.columns = QStringList{"SITE_ID", "EMISSRC_ID", "MEAS_NAME", "TERMIN"};
        out.data.columns = QStringList{"SITE_ID", "EMISSRC_ID", "MEAS_NAME", "SUBST_ID", "GS_BEF", "GS_AFT", "TR_EFF"};
    }

    void comparePair(const RowSet& earlier, const RowSet& laterRows, int year)
    {
        const Later later(laterRows);
        const auto& rows = earlier.rows;
        for (size_t begin = 0; begin < rows.size();) {
            size_t end = begin;
            while (end < rows.size() && sourceKey(rows[end]) == sourceKey(rows[begin])) ++end;
            source(rows, begin, end, later, year);
            begin = end;
        }
    }

private:
    QHash<QString, int> m_measureOfYear;          // "site;source;year" → row of out.measures
    QHash<QString, QSet<QString>> m_namesOfSource; // "site;source" → its measures' names
    QHash<QString, int> m_dataRow;                 // "site;source;name;subst" → row of out.data

    void source(const std::vector<std::vector<QVariant>>& rows, size_t begin, size_t end, const Later& later, int year)
    {
        bool removed = false, emission = false, parameters = false, cleaning = false;
        for (size_t i = begin; i < end; ++i) {
            const auto& r = rows[i];
            const int a = later.bySource.value(sourceKey(r), -1);
            if (a < 0) {
                removed = true;
                continue;
            }
            const auto& ar = later.rows.rows[size_t(a)];
            for (int c = X1; c <= Volume; ++c)
                if (!sameValue(r[size_t(c)], ar[size_t(c)])) parameters = true;
            if (!sameValue(r[VolumeOut], ar[VolumeOut])) cleaning = true;
            const int e = later.byEmission.value(emissionKey(r), -1);
            if (e < 0 || !sameValue(r[Ty], later.rows.rows[size_t(e)][Ty])) emission = true;
        }
        const auto& first = rows[begin];
        if (first[Site].toInt() <= 0 || first[Source].toInt() <= 0) return;
        QString name = removed ? kLiquidation
                       : !emission ? QString()
                       : cleaning   ? kNewUnits
                       : parameters ? kSourceChange
                                    : kProcessChange;
        if (name.isEmpty()) return;
        name = storeMeasure(first, name, year);

        for (size_t i = begin; i < end; ++i) {
            const auto& b = rows[i];
            const int c = later.byEmission.value(emissionKey(b), -1);
            if (c < 0) {
                storeSubstance(b, name, number(b[Gs]), 0, number(b[Ty]));
                continue;
            }
            const auto& cr = later.rows.rows[size_t(c)];
            if (sameValue(b[Gs], cr[Gs]) && sameValue(b[Ty], cr[Ty])) continue;
            storeSubstance(b, name, number(b[Gs]), number(cr[Gs]), number(b[Ty]) - number(cr[Ty]));
        }
        QSet<QString> earlierSubst;
        for (size_t i = begin; i < end; ++i) earlierSubst.insert(emissionKey(rows[i]));
        for (int c : later.ofSource.value(sourceKey(first))) {
            const auto& cr = later.rows.rows[size_t(c)];
            if (!earlierSubst.contains(emissionKey(cr))) storeSubstance(cr, name, 0, number(cr[Gs]), -number(cr[Ty]));
        }
    }

    QString storeMeasure(const std::vector<QVariant>& src, QString name, int year)
    {
        const QString key = sourceKey(src);
        const QString yearKey = key + u';' + QString::number(year);
        QSet<QString>& names = m_namesOfSource[key];
        if (const auto it = m_measureOfYear.constFind(yearKey); it != m_measureOfYear.constEnd()) {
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
        m_measureOfYear.insert(yearKey, out.measures.size());
        out.measures.rows.push_back({src[Site].toInt(), src[Source].toInt(), name, QString::number(year)});
        return name;
    }

    void storeSubstance(const std::vector<QVariant>& r, const QString& name, double before, double after, double reduction)
    {
        const qlonglong subst = substOf(r);
        const QString key = sourceKey(r) + u';' + name + u';' + QString::number(subst);
        std::vector<QVariant> row{r[Site].toInt(), r[Source].toInt(), name, subst, before, after, reduction};
        if (const auto it = m_dataRow.constFind(key); it != m_dataRow.constEnd()) {
            out.data.rows[size_t(*it)] = std::move(row);
            return;
        }
        m_dataRow.insert(key, out.data.size());
        out.data.rows.push_back(std::move(row));
    }
};

using K = MapKind;
constexpr ColumnMap kMeasures[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"MEAS_NAME", "MEAS_NAME"}, {"TERMIN", "TERMIN"},
};
constexpr ColumnMap kMeasuresData[] = {
    {"SITE_ID", "SITE_ID", K::Int}, {"EMISSRC_ID", "EMISSRC_ID", K::Int}, {"MEAS_NAME", "MEAS_NAME"},
    {"SUBST_ID", "SUBST_ID", K::BigInt}, {"GS_BEF", "GS_BEF"}, {"GS_AFT", "GS_AFT"}, {"TR_EFF", "TR_EFF"},
};
constexpr TableTransfer kMeasuresTransfer{"MEASURES", nullptr, "SITE_ID;EMISSRC_ID;MEAS_NAME", kMeasures};
constexpr TableTransfer kMeasuresDataTransfer{"MEASURES_DATA", nullptr, "SITE_ID;EMISSRC_ID;MEAS_NAME;SUBST_ID", kMeasuresData};

} // namespace

DerivedMeasures deriveMeasures(StateFiles& states, int baseYear)
{
    Builder b;
    const std::vector<int> existing = states.existingStates();
    for (size_t i = 1; i < existing.size(); ++i) {
        const RowSet earlier = readRows(states.transaction(existing[i - 1]), QString::fromLatin1(kComparisonSql));
        const RowSet later = readRows(states.transaction(existing[i]), QString::fromLatin1(kComparisonSql));
        b.comparePair(earlier, later, baseYear + existing[i]);
    }
    return std::move(b.out);
}

const TableTransfer& measuresTransfer() { return kMeasuresTransfer; }
const TableTransfer& measuresDataTransfer() { return kMeasuresDataTransfer; }

} // namespace aeris::obj
