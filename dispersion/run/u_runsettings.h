#pragma once
// The run's settings as the run window shows them, kept in the engine's settings file: the
// adaptive search of the dangerous direction, the equivalent mouth, the expediency threshold,
// and the maps' format, marks, detail and zone.

#include <QString>

namespace aeris {
class AppPaths;
}

namespace aeris::calc {

struct RunSettings {
    bool adaptive = false;     // Calculation/DangerousSector
    int mouth = 0;             // Calculation/Mouth: 0 "Ефір", 1 "ОНД-86"
    bool worthy = false;       // Calculation/Worthy
    QString worthyConst = QStringLiteral("10"); // Calculation/WorthyConst, as typed
    int mapFormat = 0;         // Map/Format: 0 raster, 1 vector
    bool mark = false;         // Map/Mark
    bool details = false;      // Map/Details
    bool zone = true;          // Map/Zone

    static RunSettings load(AppPaths& paths);
    // Writes all eight keys. A threshold that is not an integer is written as 10, and false is
    // returned so that the caller warns ("Невірно задано поріг доцільності"); a negative one is
    // written without its sign.
    bool save(AppPaths& paths) const;
    // The threshold as it is written.
    static QString thresholdText(const QString& typed, bool* ok = nullptr);
};

inline const QString kBadThreshold = QStringLiteral("Невірно задано поріг доцільності");

} // namespace aeris::calc
