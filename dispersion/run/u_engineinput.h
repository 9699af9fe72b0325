#pragma once
// The engine's task, written before each run: the exchange folder emptied, the settings file
// told where the exchange and engine folders are, and the thirteen input files filled from the
// calculation database of the state, each from its empty template in the engine folder. Which
// field of which file receives which column is data (the files differ in their field orders).
//
// Failure rule: errors are thrown (the database's, the DBF layer's, a value that does not fit
// its field, a stale result file that cannot be removed); the caller tells the user. The files
// written before an error are of no use to anyone and are removed by the next run.

#include <QString>
#include <QStringList>

namespace aeris {
class AppPaths;
namespace reports {
class TDataModuleCalc;
}
} // namespace aeris

namespace aeris::calc {

// The engine's folder <program>/utils (only read); its exchange folder utils/FILES and settings
// utils/dispex.ini beside it, or in the user's data folder when the program folder is read-only
// (AppPaths decides; the settings file is copied there first).
QString engineFolder(AppPaths& paths);
QString exchangeFolder(AppPaths& paths);
QString settingsFile(AppPaths& paths);

// The substances of the calculation without a sanitary (ГДК) part in their code: the engine's
// files name a substance by that part alone, so these cannot be told apart there ("2-ТП / name"
// lines, in code order).
QStringList substancesWithoutGdkPart(reports::TDataModuleCalc& calc);

// Writes the settings file's folders and every input file from the open calculation database.
void WriteEngineInput(AppPaths& paths, reports::TDataModuleCalc& calc);

} // namespace aeris::calc
