#include "u_enginerun.h"

#include "d_calc.h"
#include "u_engineinput.h"
#include "u_error.h"
#include "u_paths.h"
#include "u_results.h"
#include "u_seams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <memory>

namespace aeris::calc {
namespace {

const QString kMain = QStringLiteral("Диспекс");
const QString kOpen = QStringLiteral("Открытие файла");
const QString kCalc = QStringLiteral("Основной расчет");

// The engine as the run speaks with it.
class Engine {
public:
    Engine(std::unique_ptr<ChildProcess> child, EngineRun& run) : m_child(std::move(child)), m_run(run) {}
    ~Engine() { end(); }

    void send(const QString& line) { m_child->writeLine(line); }
    // Reads until a line equal to `wanted` comes; false on silence, an error line (kept in
    // `engineError`), the engine's end or a cancel.
    bool waitFor(const QString& wanted)
    {
        QElapsedTimer quiet;
        quiet.start();
        while (!m_run.cancelled()) {
            const int left = m_run.silenceMs - int(quiet.elapsed());
            if (left <= 0) return false;
            const std::optional<QString> line = m_child->readLine(std::min(left, 250));
            if (!line) {
                if (!m_child->running()) return false;
                continue;
            }
            quiet.restart();
            if (*line == wanted) return true;
            if (line->startsWith(QLatin1String("progress "))) {
                if (m_run.progress) m_run.progress(line->mid(9).toInt());
            } else if (line->startsWith(QLatin1String("log "))) {
                if (m_run.note) m_run.note(line->mid(4));
            } else if (line->startsWith(QLatin1String("error "))) {
                engineError = line->mid(6);
                return false;
            }
        }
        send(QStringLiteral("cancel"));
        return false;
    }
    // Asks the engine to close, then ends this child if it has not gone.
    void end()
    {
        if (!m_child || !m_child->running()) return;
        send(QStringLiteral("close ") + kMain);
        m_child->end(2000);
    }
    QString engineError;

private:
    std::unique_ptr<ChildProcess> m_child;
    EngineRun& m_run;
};

} // namespace

const QStringList& runSteps()
{
    static const QStringList steps = {QStringLiteral("Підготовка вхідних даних для розрахунку"), QStringLiteral("Обробка вхідних даних для розрахунку"),
                                      QStringLiteral("Розрахунок розсіювання"), QStringLiteral("Побудова карт розсіювання"),
                                      QStringLiteral("Обробка вихідних даних розрахунку")};
    return steps;
}

bool EngineRun::fail(const QString& message)
{
    error = message;
    return false;
}

bool EngineRun::run()
{
    error = QStringLiteral("Невідома помилка");
    errorCaption = QStringLiteral("Помилка");
    auto done = [this](int step) {
        if (stepDone) stepDone(step);
    };

    // 1. The input set; a substance the engine's files cannot name is refused first.
    const QStringList unnamed = substancesWithoutGdkPart(m_calc);
    if (!unnamed.isEmpty()) {
        errorCaption = QStringLiteral("Увага");
        return fail(QStringLiteral("Речовини без коду ГДК не розрізняються у файлах розрахунку, їх треба вилучити із завдання:\n") +
                    unnamed.join(u'\n'));
    }
    try {
        WriteEngineInput(m_paths, m_calc);
    } catch (const Error& e) {
        return fail(e.message());
    }
    done(0);

    // 2. The engine started and its data opened. It is told where its task and settings are:
    // beside it only while the program folder can be written.
    const QString engineDir = engineFolder(m_paths);
    const QStringList where{QStringLiteral("--folder"), exchangeFolder(m_paths), QStringLiteral("--ini"), settingsFile(m_paths)};
    std::unique_ptr<ChildProcess> child = seams().processes->startChild(QDir(engineDir).filePath(QStringLiteral("dispex")), where, engineDir);
    if (!child) return fail(QStringLiteral("Неможливо запустити модуль розрахунку"));
    Engine engine(std::move(child), *this);
    auto engineFailed = [&](const QString& message) {
        engine.end();
        return fail(engine.engineError.isEmpty() ? message : message + QStringLiteral(": ") + engine.engineError);
    };
    if (!engine.waitFor(QStringLiteral("window ") + kMain)) return engineFailed(QStringLiteral("Помилка при зверненні до модулю розрахунку"));
    engine.send(QStringLiteral("open"));
    if (!engine.waitFor(QStringLiteral("window ") + kOpen)) return engineFailed(QStringLiteral("Помилка на кроці відкриття даних"));
    if (!engine.waitFor(QStringLiteral("control ") + kOpen + QStringLiteral(" ОК enabled")))
        return engineFailed(QStringLiteral("Помилка на етапі відкриття даних"));
    engine.send(QStringLiteral("press ") + kOpen + QStringLiteral(" ОК"));
    if (!engine.waitFor(QStringLiteral("closed ") + kOpen)) return engineFailed(QStringLiteral("Помилка на етапі відкриття даних"));
    done(1);

    // 3. The main calculation, complete when its result file is there.
    const QString result = QDir(exchangeFolder(m_paths)).filePath(QStringLiteral("ras_dsx.dbf"));
    engine.send(QStringLiteral("calc"));
    if (!engine.waitFor(QStringLiteral("window ") + kCalc)) return engineFailed(QStringLiteral("Помилка на етапі основного розрахунку"));
    if (!engine.waitFor(QStringLiteral("control ") + kCalc + QStringLiteral(" OK enabled")))
        return engineFailed(QStringLiteral("Помилка на етапі основного розрахунку"));
    engine.send(QStringLiteral("press ") + kCalc + QStringLiteral(" OK"));
    if (!engine.waitFor(QStringLiteral("closed ") + kCalc) || !QFileInfo::exists(result))
        return engineFailed(cancelled() ? QStringLiteral("Розрахунок перервано") : QStringLiteral("Помилка на етапі основного розрахунку"));
    done(2);

    // 4. The maps, in either format, all written when the engine says so.
    engine.send(QStringLiteral("maps"));
    if (!engine.waitFor(QStringLiteral("done"))) return engineFailed(QStringLiteral("Помилка при побудові карт розсіювання"));
    done(3);

    // 5. The engine ended, the results and maps brought home.
    engine.end();
    try {
        resultRows = ImportResults(m_paths, m_calc);
        maps = PublishMaps(m_paths, m_calc, m_state);
    } catch (const Error& e) {
        return fail(e.message());
    }
    done(4);
    return true;
}

} // namespace aeris::calc
