// The export menu's transfers on the command line: the state is opened as the emission editor
// opens it, the report modules are handed to the object module as the shell hands them, and
// the object module's own transfer runs. The program's message boxes become lines
// "caption: text" on the error stream.

#include "u_batchcommands.h"
#include "u_batchmessages.h"

#include "d_calc.h"
#include "d_inv.h"
#include "d_ovns.h"
#include "d_obj.h"
#include "u_files.h"
#include "u_history.h"
#include "u_objschema.h"
#include "u_paths.h"
#include "u_refdata.h"
#include "u_seams.h"
#include "u_transfer.h"

#include <QDir>
#include <QFileInfo>

namespace aeris::batch {
namespace {

struct Target {
    const char* word;
    const char* name; // for the messages
    std::vector<int> kinds;
};
const Target kTargets[] = {
    {"inv", "інвентаризації", {1}},
    {"ovns", "ОВНС", {2}},
    {"calc", "розсіювання", {3}},
    {"all", "усіх звітних баз", {1, 2, 3}},
};

int cmdTransfer(Context& ctx, const QStringList& a)
{
    const QString folder = QDir::cleanPath(QFileInfo(a[0]).absoluteFilePath());
    const Target* target = nullptr;
    for (const Target& t : kTargets)
        if (a[1] == QLatin1String(t.word)) target = &t;
    if (!target) {
        ctx.err << QStringLiteral("Помилка: невідома звітна база \"%1\" (inv, ovns, calc або all)").arg(a[1]) << Qt::endl;
        return 2;
    }
    const int state = stateOption(ctx, a, 2);
    if (state < 0) return 2;
    // Nothing is transferred unless every kind named has its transfer.
    for (int kind : target->kinds) {
        if (obj::transferTables(kind).empty()) {
            ctx.err << QStringLiteral("Помилка: перенесення до %1 ще не передбачено").arg(QString::fromUtf8(target->name)) << Qt::endl;
            return 1;
        }
    }
    if (!isProjectFolder(folder)) {
        ctx.err << QStringLiteral("Відкрити БД...: Вказана база не знайдена") << Qt::endl;
        return 1;
    }
    // The editor offers only the states there are; a perspective is made by its own command.
    if (state > 0 && !QFileInfo::exists(files::findNoCase(files::resolve(folder, obj::kProjectDataDir), obj::stateFileName(state)))) {
        ctx.err << QStringLiteral("Помилка: стану %1 у проекті немає").arg(state) << Qt::endl;
        return 1;
    }

    const MessagesTo messages(ctx.err);
    ctx.paths.setProjectDir(folder);
    ref::InfoSubstData subst;
    ref::InfoProdData prod;
    obj::TDataModuleObj dm(ctx.paths, subst, prod);
    dm.selectedState = [state] { return state; };
    reports::TDataModuleInv inv(ctx.paths, subst, prod);
    reports::TDataModuleOvns ovns(ctx.paths, subst);
    reports::TDataModuleCalc calc(ctx.paths, subst);
    obj::ReportDatabase* const byKind[] = {nullptr, &inv, &ovns, &calc};
    for (int kind = 1; kind <= 3; ++kind) dm.setReportDatabase(kind, byKind[kind]);
    if (!dm.OpenState(folder)) return 1; // it has told why
    bool done = true;
    for (int kind : target->kinds) done = done && dm.ExportToReportDatabase(kind);
    dm.CloseState();
    if (!done) return 1;
    showMessage(QStringLiteral("Експорт завершено"), QStringLiteral("Експорт"), MsgIcon::Information);

    // What the report database holds now, table by table.
    for (int kind : target->kinds) {
        obj::ReportDatabase* report = byKind[kind];
        if (!report->openReportDatabase(folder, state)) continue;
        QStringList tables;
        if (kind == 2) {
            for (const char* t : {"SUBSTANCES", "PROD_SITES", "EMISSION_SUBST", "EMISSION_SRC", "GOU", "EMISSION_DATA", "GOU_DATA",
                                  "NORMATIVES", "PROPOSALS", "MEASURES", "MEASURES_DATA"})
                tables << QString::fromLatin1(t);
        } else {
            for (const obj::TableTransfer& t : obj::transferTables(kind)) tables << QString::fromLatin1(t.table);
        }
        for (const QString& table : tables)
            ctx.out << table << u'\t'
                    << db::Statement(report->reportTransaction(), QStringLiteral("select count(*) from ") + table).scalar().toInt() << Qt::endl;
        report->closeReportDatabase();
    }
    return 0;
}

} // namespace

std::vector<Command> transferCommands()
{
    return {
        {QStringLiteral("transfer"), QStringLiteral("<каталог> inv|ovns|calc|all [--state n]"),
         QStringLiteral("перенести дані стану n (типово 0 - існуючий) до звітної бази, як пункти меню \"Експорт\" редактора "
                        "викидів, і показати кількість рядків її таблиць: inv - інвентаризація, ovns - ОВНС (з перспективами, "
                        "нормативами і заходами), calc - розсіювання (база стану n), all - усі три по черзі"),
         2, cmdTransfer},
    };
}

} // namespace aeris::batch
