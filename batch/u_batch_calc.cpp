// The dispersion calculation on the command line: its steps as the run window takes them.

#include "u_batchcommands.h"
#include "u_batchmessages.h"

#include "d_calc.h"
#include "u_engineinput.h"
#include "u_enginerun.h"
#include "u_runsettings.h"
#include "u_seams.h"
#include "u_results.h"
#include "u_error.h"
#include "u_files.h"
#include "u_history.h"
#include "u_objschema.h"
#include "u_paths.h"
#include "u_refdata.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <QFileInfo>

namespace aeris::batch {
namespace {

// A step of a run on the command line: the state's calculation database of the project named,
// and the program's messages on the error stream.
struct Calculation {
    Context& ctx;
    const MessagesTo messages;
    ref::InfoSubstData subst;
    reports::TDataModuleCalc calc;
    int state = 0;

    explicit Calculation(Context& c) : ctx(c), messages(c.err), calc(c.paths, subst) {}

    // Reads the project and --state and opens the database; the exit status of a refusal, 0 when
    // it is open.
    int open(const QStringList& a)
    {
        const QString folder = QDir::cleanPath(QFileInfo(a[0]).absoluteFilePath());
        state = stateOption(ctx, a, 1);
        if (state < 0) return 2;
        if (!isProjectFolder(folder)) {
            ctx.err << QStringLiteral("Відкрити БД...: Вказана база не знайдена") << Qt::endl;
            return 1;
        }
        ctx.paths.setProjectDir(folder);
        const int s = state;
        calc.selectedState = [s] { return s; };
        if (!calc.OpenCalcDatabase(folder)) {
            ctx.err << QStringLiteral("Помилка: база розсіювання не відкривається: ") << calc.openError() << Qt::endl;
            return 1;
        }
        return 0;
    }
};

// Step 1 of a run: the engine's input set written from the state's calculation database.
int cmdCalcInput(Context& ctx, const QStringList& a)
{
    Calculation c(ctx);
    if (const int refused = c.open(a)) return refused;
    reports::TDataModuleCalc& calc = c.calc;
    const QStringList unnamed = calc::substancesWithoutGdkPart(calc);
    if (!unnamed.isEmpty()) {
        ctx.err << QStringLiteral("Увага: речовини без коду ГДК не розрізняються у файлах розрахунку:\n") << unnamed.join(u'\n') << Qt::endl;
        return 1;
    }
    try {
        calc::WriteEngineInput(ctx.paths, calc);
    } catch (const Error& e) {
        ctx.err << QStringLiteral("Помилка: ") << e.message() << Qt::endl;
        return 1;
    }
    ctx.out << QDir::toNativeSeparators(calc::exchangeFolder(ctx.paths)) << Qt::endl;
    return 0;
}

// The last step of a run: the engine's results into the state's database, its maps captioned
// into the project's out folder.
int cmdCalcResults(Context& ctx, const QStringList& a)
{
    Calculation c(ctx);
    if (const int refused = c.open(a)) return refused;
    reports::TDataModuleCalc& calc = c.calc;
    const int state = c.state;
    try {
        const int rows = calc::ImportResults(ctx.paths, calc);
        ctx.out << QStringLiteral("Результатів: %1").arg(rows) << Qt::endl;
        for (const QString& map : calc::PublishMaps(ctx.paths, calc, state)) ctx.out << map << Qt::endl;
    } catch (const Error& e) {
        ctx.err << QStringLiteral("Помилка: ") << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

// A whole run, as the run window's "Почати розрахунок..." takes it: the steps as they are done,
// the engine's progress and notes, then the run's final message.
int cmdCalc(Context& ctx, const QStringList& a)
{
    Calculation c(ctx);
    if (const int refused = c.open(a)) return refused;
    reports::TDataModuleCalc& calc = c.calc;
    const int state = c.state;
    calc::EngineRun run(ctx.paths, calc, state);
    run.stepDone = [&ctx](int step) { ctx.out << QStringLiteral("+ ") << calc::runSteps().at(step) << Qt::endl; };
    int shown = -1;
    run.progress = [&ctx, &shown](int percent) {
        if (percent / 10 == shown / 10) return; // every tenth is enough for a terminal
        shown = percent;
        ctx.out << QStringLiteral("  %1 %").arg(percent) << Qt::endl;
    };
    run.note = [&ctx](const QString& text) { ctx.out << QStringLiteral("  ") << text << Qt::endl; };
    if (!run.run()) {
        showMessage(run.error, run.errorCaption, MsgIcon::Information);
        return 1;
    }
    showMessage(QStringLiteral("Розрахунок завершено"), QStringLiteral("Результати"), MsgIcon::Information);
    return 0;
}

// The run window's settings: the values given (KEY=value) set as its controls set them, then
// every setting as the settings file holds it.
int cmdCalcSettings(Context& ctx, const QStringList& a)
{
    const MessagesTo messages(ctx.err);
    calc::RunSettings s = calc::RunSettings::load(ctx.paths);
    const std::pair<const char*, std::function<void(const QString&)>> keys[] = {
        {"DangerousSector", [&](const QString& v) { s.adaptive = v.toInt() == 1; }},
        {"Mouth", [&](const QString& v) { s.mouth = v.toInt() == 1 ? 1 : 0; }},
        {"Worthy", [&](const QString& v) { s.worthy = v.toInt() == 1; }},
        {"WorthyConst", [&](const QString& v) { s.worthyConst = v; }},
        {"Format", [&](const QString& v) { s.mapFormat = v.toInt() == 1 ? 1 : 0; }},
        {"Mark", [&](const QString& v) { s.mark = v.toInt() == 1; }},
        {"Details", [&](const QString& v) { s.details = v.toInt() == 1; }},
        {"Zone", [&](const QString& v) { s.zone = v.toInt() == 1; }},
    };
    for (const QString& arg : a) {
        const qsizetype eq = arg.indexOf(u'=');
        const QString key = arg.left(eq).trimmed();
        const auto it = std::find_if(std::begin(keys), std::end(keys), [&](const auto& k) { return key.compare(QLatin1String(k.first), Qt::CaseInsensitive) == 0; });
        if (eq < 0 || it == std::end(keys)) {
            ctx.err << QStringLiteral("Помилка: очікується КЛЮЧ=значення, де КЛЮЧ один з DangerousSector, Mouth, Worthy, WorthyConst, "
                                      "Format, Mark, Details, Zone: ")
                    << arg << Qt::endl;
            return 2;
        }
        it->second(arg.mid(eq + 1).trimmed());
    }
    try {
        if (!a.isEmpty() && !s.save(ctx.paths)) showMessage(calc::kBadThreshold, QStringLiteral("Увага"), MsgIcon::Warning);
    } catch (const Error& e) {
        ctx.err << QStringLiteral("Помилка: ") << e.message() << Qt::endl;
        return 1;
    }
    const calc::RunSettings now = calc::RunSettings::load(ctx.paths);
    ctx.out << "DangerousSector\t" << int(now.adaptive) << "\nMouth\t" << now.mouth << "\nWorthy\t" << int(now.worthy) << "\nWorthyConst\t"
            << now.worthyConst << "\nFormat\t" << now.mapFormat << "\nMark\t" << int(now.mark) << "\nDetails\t" << int(now.details)
            << "\nZone\t" << int(now.zone) << Qt::endl;
    return 0;
}

} // namespace

std::vector<Command> calcCommands()
{
    return {
        {QStringLiteral("calc"), QStringLiteral("<каталог> [--state n]"),
         QStringLiteral("розрахунок розсіювання стану n (типово 0), як кнопка \"Почати розрахунок...\": п'ять кроків від файлів завдання "
                        "до результатів і карт у каталозі out, з налаштуваннями з utils/dispex.ini; виводить виконані кроки і хід "
                        "розрахунку; код виходу 0 лише після успішного розрахунку"),
         1, cmdCalc},
        {QStringLiteral("calc-settings"), QStringLiteral("[КЛЮЧ=значення ...]"),
         QStringLiteral("налаштування вікна розрахунку в utils/dispex.ini: задані (DangerousSector, Mouth, Worthy, WorthyConst, Format, "
                        "Mark, Details, Zone) записуються, як їх записують елементи вікна, потім виводяться всі; коли папка програми лише "
                        "для читання, файл лежить у папці даних користувача (~/.local/share/aeris/utils)"),
         0, cmdCalcSettings},
        {QStringLiteral("calc-input"), QStringLiteral("<каталог> [--state n]"),
         QStringLiteral("перший крок розрахунку розсіювання: файли завдання для розрахункового модуля з бази розсіювання стану n "
                        "(типово 0) у каталог utils/FILES програми (або папки даних користувача); виводить шлях до нього"),
         1, cmdCalcInput},
        {QStringLiteral("calc-results"), QStringLiteral("<каталог> [--state n]"),
         QStringLiteral("останній крок розрахунку розсіювання: результати з utils/FILES/ras_dsx.dbf замість попередніх результатів стану n, "
                        "карти з підписами у каталог out проекту; виводить кількість результатів і назви карт"),
         1, cmdCalcResults},
    };
}

} // namespace aeris::batch
