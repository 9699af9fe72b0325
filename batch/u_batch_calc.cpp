// The dispersion calculation on the command line: its steps as the run window takes them.

#include "u_batchcommands.h"
#include "u_batchmessages.h"

#include "d_calc.h"
#include "u_engineinput.h"
#include "u_error.h"
#include "u_files.h"
#include "u_history.h"
#include "u_objschema.h"
#include "u_paths.h"
#include "u_refdata.h"

#include <QDir>
#include <QFileInfo>

namespace aeris::batch {
namespace {

// Step 1 of a run: the engine's input set written from the state's calculation database.
int cmdCalcInput(Context& ctx, const QStringList& a)
{
    const QString folder = QDir::cleanPath(QFileInfo(a[0]).absoluteFilePath());
    int state = 0;
    for (int i = 1; i < a.size(); ++i) {
        bool ok = false;
        if (a[i] == QLatin1String("--state") && i + 1 < a.size()) state = a[++i].toInt(&ok);
        if (!ok || state < 0 || state > obj::kMaxPerspectives) {
            ctx.err << QStringLiteral("Помилка: номер стану (--state n) має бути від 0 до %1").arg(obj::kMaxPerspectives) << Qt::endl;
            return 2;
        }
    }
    if (!isProjectFolder(folder)) {
        ctx.err << QStringLiteral("Відкрити БД...: Вказана база не знайдена") << Qt::endl;
        return 1;
    }
    const MessagesTo messages(ctx.err);
    ctx.paths.setProjectDir(folder);
    ref::InfoSubstData subst;
    reports::TDataModuleCalc calc(ctx.paths, subst);
    calc.selectedState = [state] { return state; };
    if (!calc.OpenCalcDatabase(folder)) {
        ctx.err << QStringLiteral("Помилка: база розсіювання не відкривається: ") << calc.openError() << Qt::endl;
        return 1;
    }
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

} // namespace

std::vector<Command> calcCommands()
{
    return {
        {QStringLiteral("calc-input"), QStringLiteral("<каталог> [--state n]"),
         QStringLiteral("перший крок розрахунку розсіювання: файли завдання для розрахункового модуля з бази розсіювання стану n "
                        "(типово 0) у каталог utils/FILES програми; виводить шлях до нього"),
         1, cmdCalcInput},
    };
}

} // namespace aeris::batch
