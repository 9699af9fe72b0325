/*
 * Maps table names to their key field lists and state numbers to database file names, and fixes
 * the children-first order of the nine tables.
 */
#include "u_objschema.h"

namespace aeris::obj {

QString keyFieldsOf(const QString& table)
{
    // Upper-casing makes the lookup case-insensitive, so "gou" matches kGou and yields its
    // four-field key.
    const QString t = table.toUpper();
    if (t == kProdSites) return kKeyProdSites;
    if (t == kProductions) return kKeyProductions;
    if (t == kSubstances) return kKeySubstances;
    if (t == kEmissionSrc) return kKeyEmissionSrc;
    if (t == kEvolvingSrc) return kKeyEvolvingSrc;
    if (t == kGou) return kKeyGou;
    if (t == kEmissionData) return kKeyEmissionData;
    if (t == kEvolvingData) return kKeyEvolvingData;
    if (t == kGouData) return kKeyGouData;
    return {};
}

QString stateFileName(int state)
{
    // Negative states also get the unnumbered file, and state 3 gives "OBJ3.FDB".
    return state <= 0 ? QStringLiteral("OBJ.FDB") : QStringLiteral("OBJ%1.FDB").arg(state);
}

QString calcFileName(int state)
{
    return state <= 0 ? QStringLiteral("CALC.FDB") : QStringLiteral("CALC%1.FDB").arg(state);
}

const QStringList& objectTablesChildrenFirst()
{
    // Each data table comes before the source table whose key it extends.
    static const QStringList tables = {kGouData, kEvolvingData, kEmissionData, kEvolvingSrc, kGou, kEmissionSrc, kSubstances, kProductions,
                                       kProdSites};
    return tables;
}

} // namespace aeris::obj
