/*
 * Lists, year by year, how each source changes between consecutive states of a project: closed,
 * opened, or with changed parameters, cleaning units or emission composition. plannedMeasures
 * reads each state once into StateRows and pairs sources by SourceId. It compares source columns
 * by name, then units keyed by chain place and ventilation system, then emissions keyed by
 * substance. A unit change hides an emission change for the same source: only one of the two is
 * reported.
 */
#include "u_measures.h"

#include "u_staterows.h"

#include <QHash>
#include <QSet>
#include <map>

namespace aeris::editor {
namespace {

using obj::SourceId;
using obj::StateRows;
using obj::sameValue;
using Row = std::vector<QVariant>;

// One state's sources, units and emissions (of every type), grouped by source.
StateRows readState(db::Transaction& state)
{
    return obj::readStateRows(state, QStringLiteral("select * from EMISSION_SRC order by site_id, emissrc_id"),
                              QStringLiteral("select * from GOU order by site_id, emissrc_id, chain_pos"),
                              QStringLiteral("select * from EMISSION_DATA order by site_id, emissrc_id, subst_id"));
}

// The values are joined with ';', so chain place 2 and system 5 give "2;5".
QString key(const QVariant& a, const QVariant& b) { return a.toString() + u';' + b.toString(); }

// A column's value in a row of a set (the states' files may order their columns differently).
QVariant at(const obj::RowSet& set, const Row& row, const char* column)
{
    const int c = set.columnIndex(QLatin1String(column));
    // A column absent from the set reads as an invalid QVariant rather than failing.
    return c < 0 ? QVariant() : row[size_t(c)];
}

// Units are paired by their place in the chain and their ventilation system.
bool unitsChanged(const StateRows& o, const StateRows& n, SourceId src)
{
    auto unitKey = [](const obj::RowSet& set, const Row& r) { return key(at(set, r, "CHAIN_POS"), at(set, r, "VENT_ID")); };
    // Inserting replaces an earlier entry with the same key, so among new units with one key only
    // the last is compared.
    QHash<QString, const Row*> newByKey;
    for (int r : n.unitsOf(src)) newByKey.insert(unitKey(n.units, n.units.rows[size_t(r)]), &n.units.rows[size_t(r)]);
    QSet<QString> paired;
    for (int i : o.unitsOf(src)) {
        const Row& r = o.units.rows[size_t(i)];
        const QString k = unitKey(o.units, r);
        const auto it = newByKey.constFind(k);
        // An old unit without a partner, or with other volumes, is a change.
        if (it == newByKey.constEnd()) return true;
        paired.insert(k);
        for (const char* column : {"VOLUME_IN", "VOLUME_OUT"})
            if (!sameValue(at(o.units, r, column), at(n.units, **it, column))) return true;
    }
    // Every old unit found its partner; any new key left unpaired is an added unit: old keys 1;A
    // and 2;A against new 1;A, 2;A and 3;B pair 2 of 3.
    return paired.size() != newByKey.size();
}

bool emissionsChanged(const StateRows& o, const StateRows& n, SourceId src)
{
    QHash<QString, const Row*> newBySubst;
    for (int r : n.emissionsOf(src)) newBySubst.insert(at(n.emissions, n.emissions.rows[size_t(r)], "SUBST_ID").toString(), &n.emissions.rows[size_t(r)]);
    QSet<QString> oldSubst;
    bool changed = false;
    for (int i : o.emissionsOf(src)) {
        const Row& r = o.emissions.rows[size_t(i)];
        const QString k = at(o.emissions, r, "SUBST_ID").toString();
        oldSubst.insert(k);
        const auto it = newBySubst.constFind(k);
        if (it == newBySubst.constEnd()) {
            changed = true;
            continue;
        }
        // Only MGM3, GS and TY are compared; a difference in any other column goes unreported.
        for (const char* column : {"MGM3", "GS", "TY"})
            if (!sameValue(at(o.emissions, r, column), at(n.emissions, **it, column))) changed = true;
    }
    // Substances present only in the new state also count as changed.
    for (auto it = newBySubst.constBegin(); it != newBySubst.constEnd(); ++it)
        if (!oldSubst.contains(it.key())) changed = true;
    return changed;
}

QString line(int year, const Row& src, const QString& tail)
{
    // The row's second column follows the source sign and its first goes in parentheses, both
    // taken by position, while the comparisons match columns by name.
    return QStringLiteral("%1 р.: джерело № %2 (пм.%3): %4").arg(year).arg(src[1].toString(), src[0].toString(), tail);
}

} // namespace

QStringList plannedMeasures(const QString& projectFolder, int baseYear, int stateCount)
{
    QStringList lines;
    obj::StateFiles files(projectFolder);
    // Each state is read once: the later state of one pair is the earlier one of the next.
    std::map<int, StateRows> states;
    // std::map keeps references valid across emplace, so o stays usable while n is read into the
    // map.
    const auto state = [&](int s) -> const StateRows& {
        auto it = states.find(s);
        if (it == states.end()) it = states.emplace(s, readState(files.transaction(s))).first;
        return it->second;
    };
    for (int i = 1; i < stateCount; ++i) {
        const StateRows& o = state(i - 1);
        const StateRows& n = state(i);
        // State 0 is the existing one, so the pair of states 0 and 1 reports as baseYear + 1.
        const int year = baseYear + i;
        for (const Row& src : o.sources.rows) {
            const SourceId id = o.sourceOf(src);
            const int found = n.sourceRow(id);
            if (found < 0) {
                lines << line(year, src, QStringLiteral("закрити"));
                continue;
            }
            const Row& other = n.sources.rows[size_t(found)];
            QStringList change;
            // Every column after site, number and name, matched by name between the two files.
            for (int c = 3; c < o.sources.columns.size(); ++c) {
                const int nc = n.sources.columnIndex(o.sources.columns[c]);
                if (nc < 0 || !sameValue(src[size_t(c)], other[size_t(nc)])) {
                    change << QStringLiteral("змінити параметри");
                    break;
                }
            }
            if (unitsChanged(o, n, id)) change << QStringLiteral("зміни у ГОУ");
            else if (emissionsChanged(o, n, id)) change << QStringLiteral("зміна складу викидів");
            if (!change.isEmpty()) lines << line(year, src, change.join(QStringLiteral(", ")));
        }
        for (const Row& src : n.sources.rows)
            if (o.sourceRow(n.sourceOf(src)) < 0) lines << line(year, src, QStringLiteral("відкрити"));
    }
    return lines;
}

} // namespace aeris::editor
