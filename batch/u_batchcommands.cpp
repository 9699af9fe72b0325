/*
 * Holds the batch tool's command table, its dispatcher and the project-level commands: create,
 * describe and list projects, search the substance reference, open a state, list planned measures,
 * dump a DBF file and probe a database file. `run` finds the first command whose name matches the
 * first argument, checks that enough arguments follow, calls the command with the rest, and turns
 * a thrown `Error` into exit status 1. `commands` builds the table once, appending the transfer,
 * table, calculation and exchange groups after this file's own commands. Exit statuses follow one
 * scheme: 0 for success, 1 for a failed action, 2 for a malformed command line.
 */
#include "u_batchcommands.h"

#include "DBF.h"
#include "d_obj.h"
#include "u_measures.h"
#include "u_seams.h"
#include "u_baseyear.h"
#include "u_codepage.h"
#include "u_refdata.h"
#include "u_substcode.h"
#include "u_error.h"
#include "u_fbclient.h"
#include "u_files.h"
#include "u_history.h"
#include "u_objschema.h"
#include "u_openprobe.h"
#include "u_paths.h"
#include "u_project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace aeris::batch {
namespace {

// Resolves a relative path against the current directory and removes "." and ".." parts, so
// messages and the project calls all see one form of the folder.
QString absolute(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

int cmdNew(Context& ctx, const QStringList& a)
{
    const QString folder = absolute(a[0]);
    ProjectSession session(ctx.paths);
    if (!session.createProject(folder, a[1])) {
        // The message names the two causes `createProject` refuses for: the folder already exists,
        // or its parent folder is missing.
        ctx.err << QStringLiteral("Помилка: проект не створено: каталог %1 уже існує або немає батьківського каталогу").arg(folder)
                << Qt::endl;
        return 1;
    }
    // As the project page does: a new project is opened, which puts it into the history.
    session.history().load();
    // If this opening fails the exit status is 1, but the folder created above stays on disk.
    if (!session.openProject(folder)) return 1;
    ctx.out << QStringLiteral("Створено проект \"%1\": %2").arg(a[1], folder) << Qt::endl;
    return 0;
}

int cmdInfo(Context& ctx, const QStringList& a)
{
    const QString folder = absolute(a[0]);
    if (!isProjectFolder(folder)) {
        ctx.err << QStringLiteral("Відкрити БД...: Вказана база не знайдена") << Qt::endl;
        return 1;
    }
    // The base year is read before the history row so that the state list below can be built from
    // it.
    const int base = obj::peekBaseYear(folder);
    const HistoryRow row = ProjectHistory::rowFor(folder, ProjectSession::readProjectName(folder),
                                                  ProjectSession::readProjectComment(folder));
    // An empty date means the project has no such report database; otherwise the date is printed
    // after "є, змінено".
    auto report = [](const QString& date) { return date.isEmpty() ? QStringLiteral("немає") : QStringLiteral("є, змінено ") + date; };
    ctx.out << QStringLiteral("Назва: ") << row.name << Qt::endl
            << QStringLiteral("Коментар: ") << row.comment << Qt::endl
            << QStringLiteral("Базовий рік: ") << base << Qt::endl
            << QStringLiteral("Стани: ") << ProjectSession::stateList(folder, base).join(QStringLiteral("; ")) << Qt::endl
            << QStringLiteral("Інвентаризація: ") << report(row.inventDate) << Qt::endl
            << QStringLiteral("ОВНС: ") << report(row.ovnsDate) << Qt::endl
            << QStringLiteral("Розсіювання: ") << report(row.calcDate) << Qt::endl;
    return 0;
}

int cmdHistory(Context& ctx, const QStringList&)
{
    ProjectHistory history(ctx.paths.historyFile());
    // Prints one tab-separated line per history row. An empty history prints nothing and still
    // exits with 0.
    for (const HistoryRow& r : history.load()) ctx.out << r.name << u'\t' << r.folder << u'\t' << r.comment << Qt::endl;
    return 0;
}

QString infoFile(Context& ctx) { return ctx.paths.referenceFile(); }

int cmdReference(Context& ctx, const QStringList& a)
{
    if (a[0] != QLatin1String("search")) {
        ctx.err << QStringLiteral("Невідома дія довідника: ") << a[0] << Qt::endl;
        return 2;
    }
    // `minArgs` is 2, so at least one word follows "search". All of the words are joined with
    // single spaces, so `search a b` looks up "a b".
    const QString text = a.mid(1).join(u' ');
    ref::InfoSubstData data;
    if (!data.show(infoFile(ctx))) {
        ctx.err << QStringLiteral("Помилка: довідник %1 не відкривається").arg(infoFile(ctx)) << Qt::endl;
        return 1;
    }
    if (!data.search(text)) {
        ctx.err << QStringLiteral("Речовину не знайдено: ") << text << Qt::endl;
        // `hide` is called on both the found and the not-found path, once `show` has succeeded.
        data.hide();
        return 1;
    }
    db::Dataset& s = data.summary();
    auto f = [&](const char* name) { return s[QLatin1String(name)].displayText(); };
    // The substance id is formatted by `substIdText` from the raw value; every other column uses
    // the dataset's display text.
    ctx.out << obj::substIdText(s[QStringLiteral("SUBST_ID")].value()) << u'\t' << f("SUBST_NAME") << u'\t'
            << QStringLiteral("ГДК макс. ") << f("GDK_MAX") << u'\t' << QStringLiteral("ГДК ден. ") << f("GDK_DAY") << u'\t'
            << QStringLiteral("ОБРВ ") << f("OBRV") << u'\t' << QStringLiteral("клас ") << f("DANGER_CLASS") << Qt::endl;
    data.hide();
    return 0;
}

} // namespace

// Every argument from `first` onward must belong to a "--state n" pair. Any other argument, or a
// trailing "--state" with no value, leaves `ok` false and gives -1. With no such arguments the
// result is 0, and a later pair overrides an earlier one. For example, ["p", "all", "--state",
// "2"] with `first` = 2 gives 2.
int stateOption(Context& ctx, const QStringList& a, int first)
{
    int state = 0;
    for (int i = first; i < a.size(); ++i) {
        bool ok = false;
        if (a[i] == QLatin1String("--state") && i + 1 < a.size()) state = a[++i].toInt(&ok);
        if (!ok || state < 0 || state > obj::kMaxPerspectives) {
            ctx.err << QStringLiteral("Помилка: номер стану (--state n) має бути від 0 до %1").arg(obj::kMaxPerspectives) << Qt::endl;
            return -1;
        }
    }
    return state;
}

void printObjectCounts(Context& ctx, obj::TDataModuleObj& dm)
{
    // Counts rows with `count(*)` in the module's own transaction, so `OpenState` must already
    // have succeeded. Each table prints as "name<TAB>count".
    for (const QString& t : {obj::kProdSites, obj::kProductions, obj::kSubstances, obj::kEmissionSrc, obj::kEvolvingSrc,
                             obj::kGou, obj::kEmissionData, obj::kEvolvingData, obj::kGouData})
        ctx.out << t << u'\t' << db::Statement(dm.IBTransaction, QStringLiteral("select count(*) from ") + t).scalar().toInt() << Qt::endl;
}

namespace {

int cmdState(Context& ctx, const QStringList& a)
{
    const QString folder = absolute(a[0]);
    bool ok = false;
    const int state = a[1].toInt(&ok);
    // The state number is checked before the folder, so a bad number gives exit status 2 even when
    // the folder is also wrong.
    if (!ok || state < 0 || state > obj::kMaxPerspectives) {
        ctx.err << QStringLiteral("Помилка: номер стану має бути від 0 до %1").arg(obj::kMaxPerspectives) << Qt::endl;
        return 2;
    }
    if (!isProjectFolder(folder)) {
        ctx.err << QStringLiteral("Відкрити БД...: Вказана база не знайдена") << Qt::endl;
        return 1;
    }
    ctx.paths.setProjectDir(folder);
    ref::InfoSubstData subst;
    ref::InfoProdData prod;
    obj::TDataModuleObj dm(ctx.paths, subst, prod);
    // `OpenState` asks the module which state to open through this callback, so the requested
    // number is captured here.
    dm.selectedState = [state] { return state; };
    if (!dm.OpenState(folder)) {
        QFile log(ctx.paths.logFile());
        // On failure the log file is read from CP1251 and trimmed, and its text is appended to the
        // message. If the log cannot be read, the message ends after the colon.
        const QString line = log.open(QIODevice::ReadOnly) ? codepage::fromCp1251(log.readAll()).trimmed() : QString();
        ctx.err << QStringLiteral("Помилка: стан %1 не відкрито: ").arg(state) << line << Qt::endl;
        return 1;
    }
    printObjectCounts(ctx, dm);
    dm.CloseState();
    return 0;
}

int cmdMeasures(Context& ctx, const QStringList& a)
{
    const QString folder = absolute(a[0]);
    if (!isProjectFolder(folder)) {
        ctx.err << QStringLiteral("Відкрити БД...: Вказана база не знайдена") << Qt::endl;
        return 1;
    }
    const int base = obj::peekBaseYear(folder);
    const int count = int(ProjectSession::stateList(folder, base).size());
    // A state list shorter than 2 holds no perspective. The notice is shown and the exit status is
    // 0, because having nothing to compare is not a failure.
    if (count < 2) {
        showMessage(QStringLiteral("Заходи можна переглядати лише за умови наявності перспективи"), QStringLiteral("Увага"),
                    MsgIcon::Information);
        return 0;
    }
    for (const QString& line : editor::plannedMeasures(folder, base, count)) ctx.out << line << Qt::endl;
    return 0;
}

int cmdDbf(Context& ctx, const QStringList& a)
{
    dbf::TDBF t;
    try {
        t.setTableName(absolute(a[0]));
        t.setReadOnly(true); // a listing changes nothing
        t.Open();
    } catch (const Error& e) {
        // Carriage returns in the message become spaces, so each error stays on one line of the
        // error stream.
        ctx.err << QStringLiteral("Помилка: ") << QString(e.message()).replace(u'\r', u' ') << Qt::endl;
        return 1;
    }
    // The code page byte is printed in lowercase hexadecimal, padded to two digits.
    ctx.out << QStringLiteral("кодова сторінка: 0x%1").arg(t.codePageByte(), 2, 16, QLatin1Char('0')) << Qt::endl;
    // Fields are numbered from 1, both here and in `GetFieldData` below.
    for (int f = 1; f <= t.FieldCount(); ++f) {
        const dbf::FieldInfo i = t.fieldInfo(f);
        ctx.out << QStringLiteral("поле %1: %2 %3 %4 %5").arg(f).arg(QString::fromLatin1(i.name)).arg(QLatin1Char(i.type)).arg(i.length).arg(i.decimals)
                << Qt::endl;
    }
    ctx.out << QStringLiteral("записів: %1").arg(t.RecordCount()) << Qt::endl;
    // The cursor is positioned only when there are records. The loop then prints the current
    // record and steps with `Next`, once per record.
    if (t.RecordCount() > 0) t.First();
    for (int r = 0; r < t.RecordCount(); ++r) {
        QStringList cells;
        for (int f = 1; f <= t.FieldCount(); ++f) cells << t.GetFieldData(f);
        ctx.out << cells.join(u'\t') << Qt::endl;
        t.Next();
    }
    t.Close();
    return 0;
}

int cmdProbeDb(Context& ctx, const QStringList& a)
{
    // The child a first opening runs before the program attaches a file itself: everything an
    // ordinary opening touches (the attach, the description of every table, reading a row of
    // each) happens here, where a damaged file can take down nothing but this process.
    db::setOpenProbe(std::nullopt);
    db::Connection connection;
    connection.setDatabaseName(a[0]);
    connection.connect();
    db::Transaction transaction(connection, db::TxReadOnly | db::TxReadCommitted | db::TxRecVersion);
    transaction.start();
    QStringList tables;
    {
        // Only user tables are read: `rdb$system_flag` is 0 or null. The names are trimmed because
        // they are stored blank-padded.
        db::Statement list(transaction, QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                                       "where coalesce(rdb$system_flag, 0) = 0 order by 1"));
        list.open();
        while (list.fetch()) tables << list.value(0).toString();
    }
    for (const QString& table : tables) {
        QString quoted = table;
        // Doubling the quote characters keeps the name valid inside a double-quoted identifier,
        // which also preserves its case and any spaces.
        quoted.replace(u'"', QStringLiteral("\"\""));
        db::Statement first(transaction, QStringLiteral("select first 1 * from \"%1\"").arg(quoted));
        first.open();
        // At most one row is fetched per table, so an empty table is read without error.
        first.fetch();
    }
    transaction.commit();
    connection.disconnect();
    ctx.out << QStringLiteral("Базу даних перевірено: таблиць %1").arg(tables.size()) << Qt::endl;
    return 0;
}

} // namespace

const std::vector<Command>& commands()
{
    // The static local is built on the first call only. Later calls return the same table, which
    // both `usage` and `run` walk.
    static const std::vector<Command> table = [] {
        std::vector<Command> all = {
        {QStringLiteral("new"), QStringLiteral("<каталог> <назва>"),
         QStringLiteral("створити проект у новому каталозі й додати його до історії"), 2, cmdNew},
        {QStringLiteral("info"), QStringLiteral("<каталог>"),
         QStringLiteral("назва, коментар, базовий рік, стани і звітні бази проекту"), 1, cmdInfo},
        {QStringLiteral("history"), QString(), QStringLiteral("перелік проектів з історії програми (назва, каталог, коментар)"), 0,
         cmdHistory},
        {QStringLiteral("reference"), QStringLiteral("search <текст>"),
         QStringLiteral("знайти речовину в довіднику за санітарним кодом або початком назви"), 2, cmdReference},
        {QStringLiteral("state"), QStringLiteral("<каталог> <n>"),
         QStringLiteral("відкрити стан n (0 - існуючий, 1..4 - перспективи), створивши його з попереднього, і показати кількість рядків таблиць"),
         2, cmdState},
        {QStringLiteral("measures"), QStringLiteral("<каталог>"),
         QStringLiteral("заплановані зміни між станами, як їх показує \"Показати заходи\""), 1, cmdMeasures},
        {QStringLiteral("probe-db"), QStringLiteral("<файл.fdb>"),
         QStringLiteral("перевірити файл бази даних у цьому процесі: приєднатися, прочитати опис і перший рядок кожної таблиці "
                        "(так програма перевіряє кожен файл перед першим відкриттям); код виходу 0 лише коли все прочитано"),
         1, cmdProbeDb},
        {QStringLiteral("dbf"), QStringLiteral("<файл.dbf>"),
         QStringLiteral("поля файлу DBF (назва, тип, довжина, десяткові знаки), кодова сторінка і всі записи"), 1, cmdDbf},
        };
        // Each group function is called once and its commands are moved in after this file's own.
        // Because `run` takes the first matching name, the order here decides which command wins a
        // duplicated name.
        for (auto group : {transferCommands, tableCommands, calcCommands, exchangeCommands})
            for (Command& c : group()) all.push_back(std::move(c));
        return all;
    }();
    return table;
}

QString usage()
{
    QString text = QStringLiteral("Використання: aeris-batch <команда> [аргументи]\n\nКоманди:\n");
    for (const Command& c : commands())
        text += QStringLiteral("  %1 %2\n      %3\n").arg(c.name, c.arguments, c.description);
    return text;
}

int run(Context& ctx, const QStringList& args)
{
    if (args.isEmpty()) {
        // With no arguments the usage goes to the error stream with status 2; an explicit help
        // request below sends it to the output stream with status 0.
        ctx.err << usage();
        return 2;
    }
    if (args[0] == QLatin1String("help") || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        ctx.out << usage();
        return 0;
    }
    for (const Command& c : commands()) {
        if (c.name != args[0]) continue;
        const QStringList rest = args.mid(1);
        // Only a minimum count is checked. Extra arguments pass through to the command, which
        // decides whether to accept them.
        if (rest.size() < c.minArgs) {
            ctx.err << QStringLiteral("Замало аргументів: aeris-batch %1 %2").arg(c.name, c.arguments) << Qt::endl;
            return 2;
        }
        try {
            return c.run(ctx, rest);
        } catch (const Error& e) {
            // Any `Error` that a command does not catch itself ends here as one message line and
            // exit status 1.
            ctx.err << QStringLiteral("Помилка: ") << e.message() << Qt::endl;
            return 1;
        }
    }
    // An unknown name is reported and followed by the full usage text, with the same status 2 as a
    // short argument list.
    ctx.err << QStringLiteral("Невідома команда: ") << args[0] << Qt::endl << usage();
    return 2;
}

} // namespace aeris::batch
