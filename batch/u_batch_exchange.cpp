// The editor's exchange on the command line (the permit-norm program's DBF set, the XML import,
// the paste of a table): the project is opened and its state shown in the emission editor's
// logic, whose own operations run, as the editor's menu items run them. Questions are answered
// Yes; the messages are lines "caption: text".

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
#include <QFile>
#include <QFileInfo>

namespace aeris::batch {
namespace {

// Makes a path absolute against the working directory and cleaned, so the project and DBF set
// folders are opened the same way whether given as relative or absolute paths.
QString absolute(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

// The project open in an editor that shows `state`; null after telling why not.
struct OpenEditor {
    // Declaration order fixes construction order: the reference data exist before dm, and session
    // and dm exist before editor, which is built on both; reordering these members would hand the
    // editor unconstructed objects.
    ref::InfoSubstData subst;
    ref::InfoProdData prod;
    ProjectSession session;
    obj::TDataModuleObj dm;
    editor::EmissionEditor editor;

    explicit OpenEditor(AppPaths& paths) : session(paths), dm(paths, subst, prod), editor(session, dm)
    {
        // The data module asks the session for its state at each call, so setSelectedState in open
        // is enough for the next reopen to load that state.
        dm.selectedState = [this] { return session.selectedState(); };
    }
    // Runs on every return from a command, whether open succeeded or not.
    ~OpenEditor() { editor.CloseObjectData(); }

    bool open(Context& ctx, const QString& folder, int state)
    {
        if (!session.openProject(folder)) return false; // it has told why
        // States are numbered from zero, so a project with three states accepts 0, 1 and 2;
        // stateOption has already refused negatives.
        if (state >= session.states().size()) {
            ctx.err << QStringLiteral("Помилка: стану %1 у проекті немає").arg(state) << Qt::endl;
            return false;
        }
        session.setSelectedState(state);
        // The reopen must follow setSelectedState; StateOpen is then checked, because a failed
        // reopen leaves nothing for the editor's operations to work on.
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
    // A negative value means --state after the project argument was refused; exit 2 before
    // anything is opened.
    const int state = stateOption(ctx, a, 1);
    if (state < 0) return 2;
    // Declared before the editor so it outlives it, covering the messages of its operations and of
    // its closing.
    const MessagesTo messages(ctx.err);
    OpenEditor e(ctx.paths);
    if (!e.open(ctx, absolute(a[0]), state)) return 1;
    return e.editor.exportDbfSet() ? 0 : 1;
}

int cmdImportDbf(Context& ctx, const QStringList& a)
{
    const MessagesTo messages(ctx.err);
    OpenEditor e(ctx.paths);
    // Imports always replace the existing state, state 0.
    if (!e.open(ctx, absolute(a[0]), 0)) return 1;
    if (!e.editor.importDbfSetFrom(absolute(a[1]))) return 1;
    printObjectCounts(ctx, e.dm);
    return 0;
}

int cmdImportXml(Context& ctx, const QStringList& a)
{
    const MessagesTo messages(ctx.err);
    OpenEditor e(ctx.paths);
    if (!e.open(ctx, absolute(a[0]), 0)) return 1;
    if (!e.editor.importXmlFrom(QFileInfo(a[1]).absoluteFilePath())) return 1;
    printObjectCounts(ctx, e.dm);
    return 0;
}

// "1=SITE_ID,2=EMISSRC_ID": the database column of each clipboard column named.
bool readMapping(Context& ctx, const QString& text, int columns, QStringList& mapping)
{
    // The list has one entry per clipboard column and unnamed columns keep an empty field; with 4
    // columns, "1=site_id, 3=EMISSRC_ID" gives SITE_ID, empty, EMISSRC_ID, empty, and a column
    // named twice keeps its last field.
    mapping = QStringList(columns);
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int column = item.section(u'=', 0, 0).trimmed().toInt(&ok);
        const QString field = item.section(u'=', 1).trimmed().toUpper();
        // Rejects a number that does not parse, a column 0 or below, an item without "=", and an
        // empty field name.
        if (!ok || column < 1 || field.isEmpty() || !item.contains(u'=')) {
            ctx.err << QStringLiteral("Помилка: відповідність колонок має вигляд 1=SITE_ID,2=EMISSRC_ID,... (\"%1\")").arg(item) << Qt::endl;
            return false;
        }
        if (column > columns) {
            ctx.err << QStringLiteral("Помилка: у таблиці лише %1 колонок, колонки %2 немає").arg(columns).arg(column) << Qt::endl;
            return false;
        }
        mapping[column - 1] = field;
    }
    return true;
}

int cmdPaste(Context& ctx, const QStringList& a)
{
    QFile file(QFileInfo(a[1]).absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.err << QStringLiteral("Помилка: файл %1 не прочитано: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString())
                << Qt::endl;
        return 1;
    }
    const QByteArray rtf = file.readAll();
    bool ok = false;
    // The target indexes pasteTargets, so with four targets 0 to 3 are accepted; a bad target
    // exits 2 before the project is opened.
    const int target = a[2].toInt(&ok);
    if (!ok || target < 0 || target >= int(editor::pasteTargets().size())) {
        ctx.err << QStringLiteral("Помилка: таблиця для вставки - число від 0 до %1").arg(editor::pasteTargets().size() - 1) << Qt::endl;
        return 2;
    }
    bool badMapping = false;
    const MessagesTo messages(ctx.err);
    OpenEditor e(ctx.paths);
    // The editor calls this during pasteRtf, with the column count of the pasted table, so the
    // mapping can be checked only then; badMapping records why a refusal happened.
    e.editor.choosePasteColumns = [&](int columns, editor::PasteChoice& choice) {
        choice.target = target;
        // "--replace" is looked for only after the mapping argument.
        choice.replace = a.mid(4).contains(QStringLiteral("--replace"));
        badMapping = !readMapping(ctx, a[3], columns, choice.mapping);
        return !badMapping;
    };
    if (!e.open(ctx, absolute(a[0]), 0)) return 1;
    // A refused mapping is a usage error (2); any other failure of the paste is 1.
    if (!e.editor.pasteRtf(rtf)) return badMapping ? 2 : 1;
    printObjectCounts(ctx, e.dm);
    return 0;
}

} // namespace

// Each entry gives the name, the usage, the help text, the count of positional arguments the
// handler reads (paste reads a[0] to a[3]) and the handler.
std::vector<Command> exchangeCommands()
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
        {QStringLiteral("import-xml"), QStringLiteral("<каталог> <файл.xml>"),
         QStringLiteral("замінити дані існуючого стану даними файлу XML (\"XML ...\" меню \"Імпорт\") і показати кількість рядків "
                        "таблиць об'єкта; при будь-якій помилці дані не змінюються"),
         2, cmdImportXml},
        {QStringLiteral("paste"), QStringLiteral("<каталог> <файл.rtf> <таблиця> <відповідність> [--replace]"),
         QStringLiteral("вставити таблицю з файлу RTF, як \"буфер обміну...\" меню \"Імпорт\", до таблиці існуючого стану: 0 - "
                        "джерела викиду, 1 - склад викидів від джерел викиду, 2 - джерела виділення, 3 - склад викидів від джерел "
                        "виділення; відповідність - 1=SITE_ID,2=EMISSRC_ID,... (номер колонки таблиці = поле); --replace - "
                        "\"Видалити попереднє\"; потім кількість рядків таблиць об'єкта"),
         4, cmdPaste},
    };
}

} // namespace aeris::batch
