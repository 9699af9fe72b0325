// The report tables on the command line, through the viewer's own grid and the report module
// that owns the code, as the viewer drives them: the table as it is filled, a grid saved back,
// the printed form. The program's message boxes become lines "caption: text" on the error
// stream.
//
// The text form of a table: each header row a line of its cells joined by tabs; a line "@"
// followed by the field names, tab-separated; then each grid row, its cells as the grid shows
// them (group values it blanks stay empty). Inside a cell a line break is written \n, a tab \t
// and a backslash \\, so that the text reads back as it was.

#include "u_batchcommands.h"
#include "u_batchmessages.h"

#include "d_calc.h"
#include "d_inv.h"
#include "d_ovns.h"
#include "u_files.h"
#include "u_history.h"
#include "u_objschema.h"
#include "u_paths.h"
#include "u_refdata.h"
#include "u_seams.h"
#include "u_tablegrid.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace aeris::batch {
namespace {

QString escapeCell(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') out += QLatin1String("\\\\");
        else if (c == u'\t') out += QLatin1String("\\t");
        else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i; // CR LF is one break
            out += QLatin1String("\\n");
        } else out += c;
    }
    return out;
}

// A line break comes back as the grid writes one, CR LF.
QString unescapeCell(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar n = text[i + 1];
            if (n == u'n') { out += QLatin1String("\r\n"); ++i; continue; }
            if (n == u't') { out += u'\t'; ++i; continue; }
            if (n == u'\\') { out += u'\\'; ++i; continue; }
        }
        out += c;
    }
    return out;
}

QString rowLine(const reports::TableGrid& g, int row)
{
    QStringList cells;
    for (int c = 0; c < g.colCount(); ++c) cells << escapeCell(g.cell(c, row));
    return cells.join(u'\t');
}

// What the command line gives besides its fixed arguments.
struct Options {
    int state = 0;
    int option = -1;
    bool ok = true;
};

Options readOptions(Context& ctx, const QStringList& rest)
{
    Options o;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString& a = rest[i];
        const bool hasValue = i + 1 < rest.size();
        bool num = false;
        if (a == QLatin1String("--state") && hasValue) {
            o.state = rest[++i].toInt(&num);
            if (!num || o.state < 0 || o.state > obj::kMaxPerspectives) {
                ctx.err << QStringLiteral("Помилка: номер стану має бути від 0 до %1").arg(obj::kMaxPerspectives) << Qt::endl;
                o.ok = false;
            }
        } else if (a == QLatin1String("--option") && hasValue) {
            o.option = rest[++i].toInt(&num);
            if (!num || o.option < 0) {
                ctx.err << QStringLiteral("Помилка: номер варіанта має бути цілим числом від 0") << Qt::endl;
                o.ok = false;
            }
        } else {
            ctx.err << QStringLiteral("Невідомий аргумент: ") << a << Qt::endl;
            o.ok = false;
        }
    }
    return o;
}

// The report modules as the main window holds them, for one project: the viewer's dispatch by
// code range, and OpenModuleDatabase for the kind of the code.
class Reports {
public:
    Reports(Context& ctx, const QString& folder, int state = 0) : m_ctx(ctx), m_folder(folder)
    {
        ctx.paths.setProjectDir(folder);
        m_inv = std::make_unique<reports::TDataModuleInv>(ctx.paths, m_subst, m_prod);
        m_ovns = std::make_unique<reports::TDataModuleOvns>(ctx.paths, m_subst);
        m_calc = std::make_unique<reports::TDataModuleCalc>(ctx.paths, m_subst);
        m_calc->selectedState = [state] { return state; };
    }
    ~Reports()
    {
        m_inv->CloseInventoryDatabase();
        m_ovns->CloseImpactDatabase();
        m_calc->CloseCalcDatabase();
    }

    // The module of a code and the number it knows the table by; null when no module owns it.
    reports::ReportTables* module(int code, int& number)
    {
        if (code >= 21 && code <= 24) {
            number = code;
            return m_inv.get();
        }
        if (code > 1000 && m_ovns->tableDataset(code - 1000)) {
            number = code - 1000;
            return m_ovns.get();
        }
        if (code > 2000 && m_calc->tableDataset(code - 2000)) {
            number = code - 2000;
            return m_calc.get();
        }
        return nullptr;
    }
    bool openModuleDatabase(int code)
    {
        if (code >= 21 && code <= 24) return m_inv->OpenInventoryDatabase(m_folder);
        if (code > 1000 && code < 2000) return m_ovns->OpenImpactDatabase(m_folder);
        if (code > 2000) return m_calc->OpenCalcDatabase(m_folder);
        return false;
    }
    // The viewer's ShowTable: the database of the code's kind opened anew, the table defined
    // and filled.
    bool show(int code, reports::TableGrid& grid, int& number, reports::ReportTables*& m)
    {
        m = module(code, number);
        if (!m) {
            m_ctx.err << QStringLiteral("Помилка: таблиці з кодом %1 у програмі немає").arg(code) << Qt::endl;
            return false;
        }
        grid.reset();
        if (!openModuleDatabase(code)) {
            m_ctx.err << QStringLiteral("Помилка: звітна база проекту не відкривається") << Qt::endl;
            return false;
        }
        m->DefineTable(number, grid);
        grid.FillGrid();
        return true;
    }
    reports::TDataModuleInv& inv() { return *m_inv; }
    reports::TDataModuleOvns& ovns() { return *m_ovns; }

private:
    Context& m_ctx;
    QString m_folder;
    ref::InfoSubstData m_subst;
    ref::InfoProdData m_prod;
    std::unique_ptr<reports::TDataModuleInv> m_inv;
    std::unique_ptr<reports::TDataModuleOvns> m_ovns;
    std::unique_ptr<reports::TDataModuleCalc> m_calc;
};

bool readProject(Context& ctx, const QString& arg, QString& folder)
{
    folder = QDir::cleanPath(QFileInfo(arg).absoluteFilePath());
    if (isProjectFolder(folder)) return true;
    ctx.err << QStringLiteral("Відкрити БД...: Вказана база не знайдена") << Qt::endl;
    return false;
}

bool readCode(Context& ctx, const QString& arg, int& code)
{
    bool ok = false;
    code = arg.toInt(&ok);
    if (ok && code > 0) return true;
    ctx.err << QStringLiteral("Помилка: код таблиці має бути додатним цілим числом: ") << arg << Qt::endl;
    return false;
}

// The project folder, the table code and the options that follow the other arguments; the
// exit status of a refusal (1 a bad project or code, 2 bad options), 0 when all were read.
int readTableArgs(Context& ctx, const QStringList& a, int optionsAt, QString& folder, int& code, Options& o)
{
    if (!readProject(ctx, a[0], folder) || !readCode(ctx, a[1], code)) return 1;
    o = readOptions(ctx, a.mid(optionsAt));
    return o.ok ? 0 : 2;
}

// The item of the result selector the options name, chosen as the viewer's box chooses it; the
// exit status of a refusal, 0 otherwise.
int chooseOption(Context& ctx, const Options& o, int code, int number, reports::ReportTables& m, reports::TableGrid& grid)
{
    if (o.option < 0) return 0;
    if (!grid.optionsVisible) {
        ctx.err << QStringLiteral("Помилка: таблиця %1 не має варіантів показу").arg(code) << Qt::endl;
        return 2;
    }
    if (o.option >= grid.optionItems.size()) {
        ctx.err << QStringLiteral("Помилка: таблиця %1 має варіантів показу: %2").arg(code).arg(grid.optionItems.size()) << Qt::endl;
        return 2;
    }
    m.SelectResultOption(code, o.option);
    m.Reload(number);
    grid.FillGrid();
    return 0;
}

int cmdTable(Context& ctx, const QStringList& a)
{
    QString folder;
    int code = 0;
    Options o;
    if (const int refused = readTableArgs(ctx, a, 2, folder, code, o)) return refused;
    MessagesTo messages(ctx.err);
    Reports rep(ctx, folder, o.state);
    reports::TableGrid grid;
    int number = 0;
    reports::ReportTables* m = nullptr;
    if (!rep.show(code, grid, number, m)) return 1;
    if (const int refused = chooseOption(ctx, o, code, number, *m, grid)) return refused;
    for (int r = 0; r < grid.fixedRows(); ++r) ctx.out << rowLine(grid, r) << u'\n';
    QStringList names{QStringLiteral("@")};
    for (int c = 0; c < grid.colCount(); ++c) names << grid.fieldNames[size_t(c)];
    ctx.out << names.join(u'\t') << u'\n';
    for (int r = grid.firstDataRow(); r < grid.rowCount(); ++r) ctx.out << rowLine(grid, r) << u'\n';
    ctx.out.flush();
    return 0;
}

// The rows of a table text: every line after the "@" line.
bool readRows(Context& ctx, const QString& file, std::vector<QStringList>& rows)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        ctx.err << QStringLiteral("Помилка: файл не відкривається: ") << file << Qt::endl;
        return false;
    }
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast(); // the break ending the last line
    bool data = false;
    for (QString line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!data) {
            data = line == QLatin1String("@") || line.startsWith(QLatin1String("@\t"));
            continue;
        }
        QStringList cells;
        for (const QString& c : line.split(u'\t')) cells << unescapeCell(c);
        rows.push_back(cells);
    }
    if (!data) {
        ctx.err << QStringLiteral("Помилка: у файлі немає рядка \"@\" з назвами полів: ") << file << Qt::endl;
        return false;
    }
    return true;
}

int cmdTableSave(Context& ctx, const QStringList& a)
{
    QString folder;
    int code = 0;
    Options o;
    if (const int refused = readTableArgs(ctx, a, 3, folder, code, o)) return refused;
    std::vector<QStringList> rows;
    if (!readRows(ctx, a[2], rows)) return 1;
    MessagesTo messages(ctx.err);
    Reports rep(ctx, folder, o.state);
    reports::TableGrid grid;
    int number = 0;
    reports::ReportTables* m = nullptr;
    if (!rep.show(code, grid, number, m)) return 1;
    // The file's rows take the places of the grid's rows, first to first, as a paste over the
    // whole grid would: a row keeps the record it was filled from, rows beyond are new.
    const int first = grid.firstDataRow(), last = grid.colCount() - 1;
    const int want = std::max<int>(1, int(rows.size()));
    while (grid.rowCount() - first < want) grid.InsertRowsAfter({0, grid.rowCount() - 1, last, grid.rowCount() - 1});
    if (grid.rowCount() - first > want) grid.DeleteRows({0, first + want, last, grid.rowCount() - 1});
    for (int i = 0; i < want; ++i)
        for (int c = 0; c <= last; ++c) {
            const QStringList cells = i < int(rows.size()) ? rows[size_t(i)] : QStringList();
            grid.putCell(c, first + i, c < cells.size() ? cells[c] : QString());
        }
    grid.modified = true;
    const auto result = grid.SaveTable(*m, number);
    if (result == reports::TableGrid::SaveResult::Saved) return 0;
    if (grid.errorRow >= first) {
        const int c = grid.errorCol;
        ctx.err << QStringLiteral("Позначено: рядок %1").arg(grid.errorRow - first + 1);
        if (c >= 0 && c < grid.colCount()) ctx.err << QStringLiteral(", стовпець %1 (%2)").arg(c + 1).arg(grid.fieldNames[size_t(c)]);
        ctx.err << Qt::endl;
    }
    return 1;
}

// A page printed as its window prints it: the inventory's title ("титул"), the assessment's
// meteorology ("метео").
int printPage(Context& ctx, const QString& folder, bool title)
{
    MessagesTo messages(ctx.err);
    Reports rep(ctx, folder);
    reports::ReportTables& module = title ? static_cast<reports::ReportTables&>(rep.inv()) : rep.ovns();
    const bool open = title ? rep.inv().OpenInventoryDatabase(folder) : rep.ovns().OpenImpactDatabase(folder);
    if (!open) {
        ctx.err << QStringLiteral("Помилка: звітна база проекту не відкривається: ") << (title ? rep.inv().openError() : rep.ovns().openError())
                << Qt::endl;
        return 1;
    }
    module.lastDocument.clear();
    if (title) rep.inv().PrintTitle();
    else rep.ovns().PrintMeteo();
    if (module.lastDocument.isEmpty()) {
        ctx.err << (title ? QStringLiteral("Помилка: титульний аркуш не створено") : QStringLiteral("Помилка: сторінку метеорологічних характеристик не створено"))
                << Qt::endl;
        return 1;
    }
    ctx.out << QDir::toNativeSeparators(module.lastDocument) << Qt::endl;
    return 0;
}

int cmdPrint(Context& ctx, const QStringList& a)
{
    QString folder;
    int code = 0;
    if (a[1] == QLatin1String("title") || a[1] == QLatin1String("meteo")) {
        if (!readProject(ctx, a[0], folder)) return 1;
        return printPage(ctx, folder, a[1] == QLatin1String("title"));
    }
    Options o;
    if (const int refused = readTableArgs(ctx, a, 2, folder, code, o)) return refused;
    MessagesTo messages(ctx.err);
    Reports rep(ctx, folder, o.state);
    // Printed from the table as the viewer shows it (a result table prints what it selects).
    reports::TableGrid grid;
    int number = 0;
    reports::ReportTables* m = nullptr;
    if (!rep.show(code, grid, number, m)) return 1;
    if (const int refused = chooseOption(ctx, o, code, number, *m, grid)) return refused;
    // The document is written and named, never opened: the tool's desktop opens nothing.
    m->lastDocument.clear();
    m->PrintTable(number);
    const QString doc = m->lastDocument;
    if (doc.isEmpty()) {
        ctx.err << QStringLiteral("Помилка: документ таблиці %1 не створено").arg(code) << Qt::endl;
        return 1;
    }
    ctx.out << QDir::toNativeSeparators(doc) << Qt::endl;
    return 0;
}

// The impact assessment's meteorology page: the values given (FIELD=value, either decimal
// separator) entered and saved as the page saves them, then every value of the page.
int cmdMeteo(Context& ctx, const QStringList& a)
{
    QString folder;
    if (!readProject(ctx, a[0], folder)) return 1;
    static const char* const kFields[] = {"KOEF_STRAT", "KOEF_RELIEF", "TEMP_MAX", "TEMP_MIN", "N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    std::vector<std::pair<QString, QString>> values;
    for (const QString& arg : a.mid(1)) {
        const qsizetype eq = arg.indexOf(u'=');
        const QString field = arg.left(eq).trimmed().toUpper();
        if (eq < 0 || std::none_of(std::begin(kFields), std::end(kFields), [&](const char* f) { return field == QLatin1String(f); })) {
            ctx.err << QStringLiteral("Помилка: очікується ПОЛЕ=значення, де ПОЛЕ одне з KOEF_STRAT, KOEF_RELIEF, TEMP_MAX, TEMP_MIN, N, NE, E, SE, "
                                      "S, SW, W, NW: ")
                    << arg << Qt::endl;
            return 2;
        }
        values.emplace_back(field, arg.mid(eq + 1).trimmed());
    }
    MessagesTo messages(ctx.err);
    Reports rep(ctx, folder);
    reports::TDataModuleOvns& ovns = rep.ovns();
    if (!ovns.OpenImpactDatabase(folder)) {
        ctx.err << QStringLiteral("Помилка: звітна база проекту не відкривається: ") << ovns.openError() << Qt::endl;
        return 1;
    }
    db::Dataset& ds = ovns.IBQueryMeteo;
    ds.open();
    if (!values.empty()) {
        try {
            ds.edit();
            for (const auto& [field, text] : values) ds.field(field).setText(text);
        } catch (const Error& e) {
            ctx.err << QStringLiteral("Помилка: ") << e.message() << Qt::endl;
            return 1;
        }
        if (!ovns.SaveMeteo()) return 1;
    }
    for (const char* f : kFields) {
        const QString name = QString::fromLatin1(f);
        ctx.out << name << u'\t' << (ds.isEmpty() ? QString() : ds.field(name).displayText()) << u'\n';
    }
    ctx.out.flush();
    return 0;
}

} // namespace

std::vector<Command> tableCommands()
{
    return {
        {QStringLiteral("table"), QStringLiteral("<каталог> <код> [--state n] [--option i]"),
         QStringLiteral("звітна таблиця, як її заповнює переглядач: рядки заголовка, рядок \"@\" з назвами полів, рядки таблиці; "
                        "клітинки через табуляцію, у клітинці \\n - перенесення рядка, \\t - табуляція, \\\\ - зворотна коса риска; "
                        "--state n - стан для таблиць розсіювання (0 - існуючий), --option i - варіант таблиць результатів (від 0)"),
         2, cmdTable},
        {QStringLiteral("table-save"), QStringLiteral("<каталог> <код> <файл> [--state n]"),
         QStringLiteral("записати до таблиці рядки з файлу у тому ж вигляді (рядки до \"@\" пропускаються), як кнопка \"Зберегти\" "
                        "переглядача; код виходу 0 лише коли таблицю збережено"),
         3, cmdTableSave},
        {QStringLiteral("print"), QStringLiteral("<каталог> <код> [--state n] [--option i]"),
         QStringLiteral("друкована версія таблиці (код title - титульний аркуш інвентаризації, meteo - метеорологічні характеристики ОВНС): документ у каталозі out "
                        "проекту (не відкривається); виводить шлях до нього"), 2,
         cmdPrint},
        {QStringLiteral("meteo"), QStringLiteral("<каталог> [ПОЛЕ=значення ...]"),
         QStringLiteral("метеорологічні характеристики ОВНС, як їх зберігає сторінка \"метео\": задані значення (KOEF_STRAT, KOEF_RELIEF, "
                        "TEMP_MAX, TEMP_MIN, N, NE, E, SE, S, SW, W, NW) записуються, потім виводяться всі"),
         1, cmdMeteo},
    };
}

} // namespace aeris::batch
