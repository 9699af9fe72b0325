#pragma once
// A dispersion calculation run from start to end, as the run window and the batch tool take it:
// the input set written, the engine started and driven through opening the data, the main
// calculation and the maps, the engine ended, the results and maps brought home. The engine's
// "windows" are lines of its protocol: waiting for a window is waiting for its line, a click is
// a "press" line, completion is the engine's "closed" line after the result file.
//
// Every wait ends: when the engine has said nothing for `silenceMs` (its progress lines count as
// speech), when it reports an error, when it ends, or when the run is cancelled. The engine is
// always ended before the run returns, and a run that fails leaves the earlier results as they
// were.

#include <QString>
#include <QStringList>
#include <functional>

namespace aeris {
class AppPaths;
namespace reports {
class TDataModuleCalc;
}
} // namespace aeris

namespace aeris::calc {

// The steps of a run, as the run window lists them.
const QStringList& runSteps();

class EngineRun {
public:
    EngineRun(AppPaths& paths, reports::TDataModuleCalc& calc, int state) : m_paths(paths), m_calc(calc), m_state(state) {}

    std::function<void(int step)> stepDone;        // 0-based, as each step is ticked
    std::function<void(int percent)> progress;     // the engine's calculation progress
    std::function<void(const QString&)> note;      // the engine's notes (expediency, skipped substances)
    std::function<bool()> cancelled = [] { return false; };
    int silenceMs = 60000;

    // Runs all five steps; false with the message to show (`error`, caption `errorCaption`).
    bool run();
    QString error;
    QString errorCaption = QStringLiteral("Помилка");
    int resultRows = 0;
    QStringList maps;

private:
    bool fail(const QString& message);
    AppPaths& m_paths;
    reports::TDataModuleCalc& m_calc;
    int m_state;
};

} // namespace aeris::calc
