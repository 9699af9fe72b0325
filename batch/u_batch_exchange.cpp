// The permit-norm program's DBF set on the command line: the project is opened and its state
// shown in the emission editor's logic, whose own export and import run, as the editor's menu
// items run them. Questions are answered Yes; the messages are lines "caption: text".

#include "u_batchcommands.h"
#include "u_batchmessages.h"

#include "d_obj.h"
#include "u_emissedit.h"
#include "u_history.h"
#include "u_objschema.h"
#include "u_paths.h"
#include "u_project.h"
#include "u_refdata.h"

#include <QDir>
#include <QFileInfo>

namespace aeris::batch {
namespace {

QString absolute(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

// The project open in an editor that shows `state`; null after telling why not.
struct OpenEditor {
    ref::InfoSubstData subst;
    ref::InfoProdData prod;
    ProjectSession session;
    obj::TDataModuleObj dm;
    editor::EmissionEditor editor;

    explicit OpenEditor(AppPaths& paths) : session(paths), dm(paths, subst, prod), editor(session, dm)
    {
        dm.selectedState = [this] { return session.selectedState(); };
    }
    ~OpenEditor() { editor.CloseObjectData(); }

    bool open(Context& ctx, const QString& folder, int state)
    {
        if (!session.openProject(folder)) return false; // it has told why
        if (state >= session.states().size()) {
            ctx.err << QStringLiteral("Помилка: стану %1 у проекті немає").arg(state) << Qt::endl;
            return false;
        }
        session.setSelectedState(state);
        editor.ReopenObjectData();
        if (!dm.StateOpen) {
            ctx.err << QStringLiteral("Помилка: стан %1 не відкрито").arg(state) << Qt::endl;
            return false;
        }
        return true;
    }
};

int cmdExportDbf(Context& ctx, const QStringList& a)
{
    const int state = stateOption(ctx, a, 1);
    if (state < 0) return 2;
    const MessagesTo messages(ctx.err);
    OpenEditor e(ctx.paths);
    if (!e.open(ctx, absolute(a[0]), state)) return 1;
    return e.editor.exportDbfSet() ? 0 : 1;
}

int cmdImportDbf(Context& ctx, const QStringList& a)
{
    const MessagesTo messages(ctx.err);
    OpenEditor e(ctx.paths);
    if (!e.open(ctx, absolute(a[0]), 0)) return 1;
    if (!e.editor.importDbfSetFrom(absolute(a[1]))) return 1;
    printObjectCounts(ctx, e.dm);
    return 0;
}

} // namespace

std::vector<Command> dbfSetCommands()
{
    return {
        {QStringLiteral("export-dbf"), QStringLiteral("<каталог> [--state n]"),
         QStringLiteral("записати стан n (типово 0 - існуючий) у набір DBF для програми нормативів (\"до БД \\\"Квота\\\"\" меню "
                        "\"Експорт\" редактора викидів) у каталог kvota.dat проекту; код виходу 1, якщо якийсь файл не записано "
                        "або є речовини без коду ГДК"),
         1, cmdExportDbf},
        {QStringLiteral("import-dbf"), QStringLiteral("<каталог> <каталог набору>"),
         QStringLiteral("замінити дані існуючого стану набором DBF з каталогу, де лежить city.dbf (\"БД АРМ-АЕР...\" меню "
                        "\"Імпорт\"), і показати кількість рядків таблиць об'єкта; при будь-якій помилці дані не змінюються"),
         2, cmdImportDbf},
    };
}

} // namespace aeris::batch
