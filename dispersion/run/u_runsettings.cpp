/*
 * Loads and stores RunSettings in two sections of the engine's settings file, Calculation and Map.
 * A flag reads as true only when its stored integer is exactly 1. save edits the document loaded
 * from the file rather than starting an empty one, then writes it back once.
 */
#include "u_runsettings.h"

#include "u_engineinput.h"
#include "u_ini.h"

#include <cstdlib>

namespace aeris::calc {
namespace {
const QString kCalc = QStringLiteral("Calculation");
const QString kMap = QStringLiteral("Map");
} // namespace

RunSettings RunSettings::load(AppPaths& paths)
{
    const IniFile ini(settingsFile(paths));
    RunSettings s;
    // A missing key takes the default given here, so a fresh file gives zone on and every other
    // flag off. A stored 2 reads as false.
    s.adaptive = ini.readInteger(kCalc, QStringLiteral("DangerousSector"), 0) == 1;
    s.mouth = ini.readInteger(kCalc, QStringLiteral("Mouth"), 0);
    s.worthy = ini.readInteger(kCalc, QStringLiteral("Worthy"), 0) == 1;
    s.worthyConst = ini.readString(kCalc, QStringLiteral("WorthyConst"), QStringLiteral("10"));
    s.mapFormat = ini.readInteger(kMap, QStringLiteral("Format"), 0);
    s.mark = ini.readInteger(kMap, QStringLiteral("Mark"), 0) == 1;
    s.details = ini.readInteger(kMap, QStringLiteral("Details"), 0) == 1;
    s.zone = ini.readInteger(kMap, QStringLiteral("Zone"), 1) == 1;
    return s;
}

QString RunSettings::thresholdText(const QString& typed, bool* ok)
{
    bool good = false;
    const qlonglong n = typed.trimmed().toLongLong(&good);
    // Sign and range are judged on the parsed integer, and surrounding spaces are ignored. "-25"
    // gives "25" with ok true, while "100001", "12.5" or an empty string give "10" with ok false.
    if (ok) *ok = good && std::llabs(n) <= 100000;
    return good && std::llabs(n) <= 100000 ? QString::number(std::llabs(n)) : QStringLiteral("10");
}

bool RunSettings::save(AppPaths& paths) const
{
    IniFile ini(settingsFile(paths));
    IniDocument doc = ini.load();
    bool ok = false;
    const QString threshold = thresholdText(worthyConst, &ok);
    // Each bool passes through the int in the pair and is written as 0 or 1, which is what load
    // compares against.
    const std::pair<QString, int> calc[] = {{QStringLiteral("DangerousSector"), adaptive}, {QStringLiteral("Mouth"), mouth},
                                            {QStringLiteral("Worthy"), worthy}};
    for (const auto& [key, v] : calc) doc.setValue(kCalc, key, QString::number(v));
    doc.setValue(kCalc, QStringLiteral("WorthyConst"), threshold);
    const std::pair<QString, int> map[] = {{QStringLiteral("Format"), mapFormat}, {QStringLiteral("Mark"), mark},
                                           {QStringLiteral("Details"), details}, {QStringLiteral("Zone"), zone}};
    for (const auto& [key, v] : map) doc.setValue(kMap, key, QString::number(v));
    ini.save(doc); // one rewrite, through a temporary file
    // The file is written even for a bad threshold; false reports only that case.
    return ok;
}

} // namespace aeris::calc
