#pragma once
// The engine's results brought home: its result file into the state's calculation database,
// where the result tables show them, and its maps captioned with their substance or group and
// copied into the project's output folder under the state's names.
//
// Failure rule: the whole file is read and checked before the database is touched; then the
// state's earlier results are replaced by the new ones in one transaction, so a failure leaves
// the earlier results as they were. Errors are thrown with their cause; copies that fail are
// not errors (the maps stay in the exchange folder).

#include <QString>
#include <QStringList>

namespace aeris {
class AppPaths;
namespace reports {
class TDataModuleCalc;
}
} // namespace aeris

namespace aeris::calc {

// The output file of the map of calculation site `site` and code `code` for `state`:
// "<site>_<code>.bmp", and "<site>_<code>(<state>).bmp" for a perspective.
QString mapFileName(int site, qint64 code, int state, const QString& extension = QStringLiteral("bmp"));

// Reads FILES/ras_dsx.dbf into the results; the number of rows stored. A file without records
// is refused ("no results"), never taken for an empty calculation.
int ImportResults(AppPaths& paths, reports::TDataModuleCalc& calc);

// Captions every raster map of the exchange folder and copies it, and every vector map, into
// <project>/out; the names of the copies.
QStringList PublishMaps(AppPaths& paths, reports::TDataModuleCalc& calc, int state);

} // namespace aeris::calc
