// The inventory with a large object: N sources with 20 emissions each and 2 evolving sources
// each, for N = 1000 (20 000 rows of table 2.2) and N = 2000. Times the transfer into an empty
// inventory database, the same transfer repeated with nothing changed, and one after 100
// emissions changed and a source was deleted; prints the figures of both sizes. Then the
// impact-assessment transfer of the same object beside a perspective (100 emissions changed, a
// source deleted): the open state and the perspective side by side, the permitted emissions of
// four years and the measures, into an empty database, repeated, and after 100 emissions of the
// open state changed and a source was deleted; both sizes. Then the impact assessment's largest
// tables in the viewer (shown, saved unchanged) and the printed form of 1210; the dispersion
// transfer, tables 2003 and 2004, and result table 2021 over 51 005 results (101 x 101 nodes,
// 5 substances) written through the database's procedure.
//   build/bench/bench_inventory

#include "d_calc.h"
#include "d_inv.h"
#include "d_ovns.h"
#include "d_obj.h"
#include "u_fbclient.h"
#include "u_files.h"
#include "u_paths.h"
#include "u_refdata.h"
#include "u_seams.h"
#include "u_tablegrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace aeris;

namespace {

// Each source gets this many emission rows, so 1000 sources make 20 000 rows of table 2.2; main
// also multiplies the source count by it for the emission counts it prints.
constexpr int kSubstances = 20;
// Productions are numbered 501 to 505, and the evolving sources are spread over them.
constexpr int kProductions = 5;

// Writes the test object straight into an object database file through a connection of its own and
// one transaction, committed at the end. The statements are prepared once and run again with new
// parameters for each row.
void fill(const QString& file, int sources)
{
    db::Connection c;
    c.setDatabaseName(file);
    c.setParams(db::standardConnectParams());
    c.connect();
    db::Transaction t(c);
    t.start();
    db::Statement(t, QStringLiteral("insert into PROD_SITES values (1, 'Основний майданчик')")).execute();
    db::Statement(t, QStringLiteral("insert into PROD_SITES values (2, 'Другий майданчик')")).execute();
    db::Statement prod(t, QStringLiteral("insert into PRODUCTIONS values (:id, :name)"));
    for (int p = 1; p <= kProductions; ++p) {
        prod.setParam(QStringLiteral("id"), 500 + p);
        prod.setParam(QStringLiteral("name"), QStringLiteral("Виробництво %1").arg(p));
        prod.execute();
    }
    db::Statement subst(t, QStringLiteral("insert into SUBSTANCES values (:id, :name)"));
    for (int s = 1; s <= kSubstances; ++s) {
        // Substance ids run from 400100301 to 400100320; the emission rows below use the same ids,
        // so both loops must agree.
        subst.setParam(QStringLiteral("id"), qlonglong(400100300 + s));
        subst.setParam(QStringLiteral("name"), QStringLiteral("Речовина %1").arg(s));
        subst.execute();
    }
    db::Statement src(t, QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, HEIGHT, "
                                        "DIAMETER, SPEED, VOLUME, TEMP) values (:site, :id, :name, 0, :x, :y, 30, 1, 6.4, 5, 80)"));
    db::Statement evol(t, QStringLiteral("insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, EVOLSRC_ID, EVOLSRC_NAME) "
                                         "values (:site, :prod, :src, :id, :name)"));
    db::Statement emis(t, QStringLiteral("insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, EMIS_TYPE, GS, TY, METHOD) "
                                         "values (:site, :src, :subst, 0, :gs, :ty, 'розрахунок')"));
    for (int i = 1; i <= sources; ++i) {
        // Two sites numbering their sources each from 1.
        const int site = i % 2 + 1, id = (i + 1) / 2;
        // For example, i = 1 gives site 2 with source 1, i = 2 gives site 1 with source 1, and i =
        // 3 gives site 2 with source 2.
        src.setParam(QStringLiteral("site"), site);
        src.setParam(QStringLiteral("id"), id);
        src.setParam(QStringLiteral("name"), QStringLiteral("Джерело %1").arg(i));
        // Sources lie on a 10 m grid of 100 per row; for example, i = 250 is placed at x 500, y
        // 20.
        src.setParam(QStringLiteral("x"), double(i % 100) * 10);
        src.setParam(QStringLiteral("y"), double(i / 100) * 10);
        src.execute();
        for (int e = 1; e <= 2; ++e) {
            evol.setParam(QStringLiteral("site"), site);
            // The production is 500 + (i + e) % 5 + 1, which is always between 501 and 505. For
            // example, i = 1 gives 503 for e = 1 and 504 for e = 2.
            evol.setParam(QStringLiteral("prod"), 500 + (i + e) % kProductions + 1);
            evol.setParam(QStringLiteral("src"), id);
            evol.setParam(QStringLiteral("id"), e);
            evol.setParam(QStringLiteral("name"), QStringLiteral("Агрегат %1-%2").arg(i).arg(e));
            evol.execute();
        }
        for (int s = 1; s <= kSubstances; ++s) {
            emis.setParam(QStringLiteral("site"), site);
            emis.setParam(QStringLiteral("src"), id);
            emis.setParam(QStringLiteral("subst"), qlonglong(400100300 + s));
            // The values grow with the substance number; substance 20 gets GS 0.2 and TY 6.
            emis.setParam(QStringLiteral("gs"), 0.01 * s);
            emis.setParam(QStringLiteral("ty"), 0.3 * s);
            emis.execute();
        }
    }
    // The rows are committed before disconnecting, so the state opened later by OpenState sees
    // them.
    t.commit();
    c.disconnect();
}

// Returns the milliseconds since the timer's last start or restart and restarts it, so successive
// calls time consecutive steps.
double ms(QElapsedTimer& t)
{
    const double v = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    return v;
}

// A figure stays 0 when timeTransfer stops before its step.
struct Figures {
    double first = 0, repeated = 0, changed = 0;
};

// A transfer of one kind into an empty report database, repeated with nothing changed, and once
// more after the open state changed by `change`.
Figures timeTransfer(obj::TDataModuleObj& dm, int kind, std::initializer_list<const char*> change)
{
    Figures f;
    QElapsedTimer timer;
    timer.start();
    // When a transfer returns false, timing ends there and the later figures stay 0.
    if (!dm.ExportToReportDatabase(kind)) return f;
    f.first = ms(timer);
    if (!dm.ExportToReportDatabase(kind)) return f;
    f.repeated = ms(timer);
    // The changes run in the open state's own transaction; commitRetaining keeps that transaction
    // open for the next export.
    for (const char* sql : change) db::Statement(dm.IBTransaction, QString::fromUtf8(sql)).execute();
    dm.IBTransaction.commitRetaining();
    // Restarting here keeps the SQL changes themselves out of the changed figure.
    timer.restart();
    if (!dm.ExportToReportDatabase(kind)) return f;
    f.changed = ms(timer);
    return f;
}

// Builds the object in folder/aer.dat, then times the inventory transfer (kind 1). main runs it
// first for each folder, and the later stages read what it leaves there.
Figures transferFigures(AppPaths& paths, const QString& folder, int sources)
{
    Figures f;
    QDir().mkpath(folder + QStringLiteral("/aer.dat"));
    // copyIfAbsent keeps an existing file, so fill then adds its rows to whatever that file
    // already holds.
    files::copyIfAbsent(paths.programFile(QStringLiteral("Data\\OBJ.FDB")), folder + QStringLiteral("/aer.dat/OBJ.FDB"));
    fill(folder + QStringLiteral("/aer.dat/OBJ.FDB"), sources);
    paths.setProjectDir(folder);
    ref::InfoSubstData substRef;
    ref::InfoProdData prodRef;
    obj::TDataModuleObj dm(paths, substRef, prodRef);
    reports::TDataModuleInv inv(paths, substRef, prodRef);
    // The inventory module is a local, like dm, so CloseState runs before both go out of scope.
    dm.setReportDatabase(1, &inv);
    if (!dm.OpenState(folder)) return f;
    // The update touches sources 1 to 5 of site 1, with 20 substances each, which makes the 100
    // changed emissions.
    f = timeTransfer(dm, 1, {"update EMISSION_DATA set GS = GS * 2 where SITE_ID = 1 and EMISSRC_ID <= 5",
                             "delete from EMISSION_SRC where SITE_ID = 2 and EMISSRC_ID = 1"});
    dm.CloseState();
    return f;
}

// Times the impact-assessment transfer (kind 2) with OBJ1.FDB as a perspective copied from the
// object that transferFigures built in the same folder, so it must run after that.
Figures ovnsFigures(AppPaths& paths, const QString& folder)
{
    Figures f;
    const QString perspective = folder + QStringLiteral("/aer.dat/OBJ1.FDB");
    // QFile::copy does not overwrite an existing file, so any earlier perspective is removed
    // first.
    QFile::remove(perspective);
    if (!QFile::copy(folder + QStringLiteral("/aer.dat/OBJ.FDB"), perspective)) return f;
    {
        db::Connection c;
        c.setDatabaseName(perspective);
        c.setParams(db::standardConnectParams());
        c.connect();
        db::Transaction t(c);
        t.start();
        // The perspective differs from the open state in 5 sources × 20 substances = 100 halved
        // emissions and one deleted source.
        db::Statement(t, QStringLiteral("update EMISSION_DATA set GS = GS / 2, TY = TY / 2 where SITE_ID = 1 and EMISSRC_ID <= 5")).execute();
        db::Statement(t, QStringLiteral("delete from EMISSION_SRC where SITE_ID = 1 and EMISSRC_ID = 7")).execute();
        t.commit();
        c.disconnect();
    }
    paths.setProjectDir(folder);
    ref::InfoSubstData substRef;
    ref::InfoProdData prodRef;
    obj::TDataModuleObj dm(paths, substRef, prodRef);
    reports::TDataModuleOvns ovns(paths, substRef);
    dm.setReportDatabase(2, &ovns);
    if (!dm.OpenState(folder)) return f;
    // This is again 100 rows: 5 sources of site 2 times 20 substances, with TY tripled.
    f = timeTransfer(dm, 2, {"update EMISSION_DATA set TY = TY * 3 where SITE_ID = 2 and EMISSRC_ID <= 5",
                             "delete from EMISSION_SRC where SITE_ID = 2 and EMISSRC_ID = 9"});
    dm.CloseState();
    return f;
}

// Table 2.2 of the transferred inventory in the viewer's grid: shown (defined and filled), saved
// unchanged, saved with 100 cells changed (each save applies, commits, reloads and fills again),
// and printed when the printed form is there.
struct ViewerFigures {
    // rows counts only data rows: the grid's row count less the rows before firstDataRow.
    int rows = 0;
    // print stays -1 when printing produced no document; main then shows "-".
    double open = 0, unchanged = 0, changed = 0, print = -1;
    bool saved = false;
};

// Opens the inventory database the transfer wrote into folder, and copies the inv_*.rtf printed
// forms into the template folder first.
ViewerFigures viewerFigures(AppPaths& paths, const QString& folder)
{
    ViewerFigures v;
    QDir().mkpath(paths.templateDir());
    const QDir built(QStringLiteral(AERIS_PROGRAM_DIR "/Template"));
    for (const QString& t : built.entryList({QStringLiteral("inv_*.rtf")}))
        files::copyIfAbsent(built.filePath(t), QDir(paths.templateDir()).filePath(t));
    paths.setProjectDir(folder);
    ref::InfoSubstData substRef;
    ref::InfoProdData prodRef;
    reports::TDataModuleInv inv(paths, substRef, prodRef);
    reports::TableGrid grid;
    QElapsedTimer timer;
    timer.start();
    if (!inv.OpenInventoryDatabase(folder)) return v;
    inv.DefineTable(22, grid);
    grid.FillGrid();
    v.open = ms(timer);
    // rows is the grid's row count less the rows before the first data row.
    v.rows = grid.rowCount() - grid.firstDataRow();
    bool ok = grid.SaveTable(inv, 22) == reports::TableGrid::SaveResult::Saved;
    v.unchanged = ms(timer);
    // 100 cells over the whole table: the fact column of every 200th row for 20 000 rows.
    const int step = std::max(1, v.rows / 100);
    // The loop stops after 100 cells or at the end of the grid, whichever comes first.
    for (int i = 0, r = grid.firstDataRow(); i < 100 && r < grid.rowCount(); ++i, r += step)
        grid.setCell(14, r, QString::number(i + 0.5));
    // The timer is restarted so that editing the cells is not counted in the save.
    timer.restart();
    ok = ok && grid.SaveTable(inv, 22) == reports::TableGrid::SaveResult::Saved;
    v.changed = ms(timer);
    v.saved = ok;
    // The timer was last restarted by the ms call above, so the print figure covers PrintTable
    // alone.
    inv.PrintTable(22);
    if (!inv.lastDocument.isEmpty()) v.print = ms(timer);
    inv.CloseInventoryDatabase();
    return v;
}

// A report table in the viewer's grid: shown (defined and filled), then saved unchanged.
struct TableFigures {
    int rows = 0;
    double open = 0, unchanged = 0;
    bool saved = false;
};

// number is the module's own table number and code is the one printed; result tables (code 2021
// on) also get SelectResultOption(code, 0) before they are filled.
TableFigures tableFigures(reports::ReportTables& module, int number, int code)
{
    TableFigures t;
    reports::TableGrid grid;
    QElapsedTimer timer;
    timer.start();
    module.DefineTable(number, grid);
    if (code >= 2021) module.SelectResultOption(code, 0);
    grid.FillGrid();
    t.open = ms(timer);
    t.rows = grid.rowCount() - grid.firstDataRow();
    t.saved = grid.SaveTable(module, number) == reports::TableGrid::SaveResult::Saved;
    t.unchanged = ms(timer);
    return t;
}

void printTable(int code, const TableFigures& t)
{
    std::printf("  table %4d, %6d rows%s: %10.1f %16.1f\n", code, t.rows, t.saved ? "" : " (not saved)", t.open, t.unchanged);
}

// Copies the build tree's templates that match pattern into the template folder, keeping any
// already there.
void copyTemplates(AppPaths& paths, const char* pattern)
{
    QDir().mkpath(paths.templateDir());
    const QDir built(QStringLiteral(AERIS_PROGRAM_DIR "/Template"));
    for (const QString& t : built.entryList({QString::fromLatin1(pattern)}))
        files::copyIfAbsent(built.filePath(t), QDir(paths.templateDir()).filePath(t));
}

// The impact assessment's largest tables after the transfer, and the printed form of 1210.
void ovnsTables(AppPaths& paths, const QString& folder)
{
    copyTemplates(paths, "ovns_*.rtf");
    paths.setProjectDir(folder);
    ref::InfoSubstData substRef;
    reports::TDataModuleOvns ovns(paths, substRef);
    if (!ovns.OpenImpactDatabase(folder)) return;
    // The codes map to table numbers 202, 203, 209 and 210.
    for (int code : {1202, 1203, 1209, 1210}) printTable(code, tableFigures(ovns, code - 1000, code));
    QElapsedTimer timer;
    timer.start();
    ovns.PrintTable(210);
    std::printf("  print 1210: %s\n", ovns.lastDocument.isEmpty() ? "-" : qPrintable(QString::number(ms(timer), 'f', 1)));
    ovns.CloseImpactDatabase();
}

// The dispersion transfer, its source and emission tables, and a result table of a calculation
// of 101 x 101 nodes for 5 substances written through the database's procedure.
void calcFigures(AppPaths& paths, const QString& folder)
{
    copyTemplates(paths, "calc_*.rtf");
    paths.setProjectDir(folder);
    ref::InfoSubstData substRef;
    ref::InfoProdData prodRef;
    obj::TDataModuleObj dm(paths, substRef, prodRef);
    reports::TDataModuleCalc calc(paths, substRef);
    // Kind 3 is the dispersion transfer into the calculation module.
    dm.setReportDatabase(3, &calc);
    if (!dm.OpenState(folder)) return;
    // These are 100 doubled emissions of site 1 and the deletion of source 3 of site 2.
    const Figures f = timeTransfer(dm, 3, {"update EMISSION_DATA set GS = GS * 2 where SITE_ID = 1 and EMISSRC_ID <= 5",
                                          "delete from EMISSION_SRC where SITE_ID = 2 and EMISSRC_ID = 3"});
    dm.CloseState();
    std::printf("  transfer: %9.1f %10.1f %12.1f\n", f.first, f.repeated, f.changed);
    // The calculation database is opened again on its own after the state is closed.
    if (!calc.OpenCalcDatabase(folder)) return;
    for (int code : {2003, 2004}) printTable(code, tableFigures(calc, code - 2000, code));
    QElapsedTimer timer;
    timer.start();
    {
        db::Transaction& t = calc.IBTransaction;
        // Earlier calculation sites and task substances are cleared, so the results below belong
        // to one site and five substances.
        db::Statement(t, QStringLiteral("delete from CALC_SITES")).execute();
        db::Statement(t, QStringLiteral("delete from SUBSTANCES_C")).execute();
        db::Statement(t, QStringLiteral("insert into CALC_SITES (SITE_ID, X, Y, L, W, DX, DY, ANGLE) values (1, 0, 0, 5000, 5000, 50, 50, 0)"))
            .execute();
        db::Statement subst(t, QStringLiteral("insert into SUBSTANCES_C (SUBST_ID, SUBST_NAME) values (?, ?)"));
        // The five ? parameters are the substance, x, y and two values; the rest are fixed in the
        // SQL.
        db::Statement res(t, QStringLiteral("execute procedure PROC_RES_BI(1, ?, ?, ?, ?, ?, 0, 1, 1, null, null, null, null, 100, null, null, null, null)"));
        for (int s = 1; s <= 5; ++s) {
            const qlonglong id = 400100300 + s;
            subst.setParam(0, id);
            subst.setParam(1, QStringLiteral("Речовина %1").arg(s));
            subst.execute();
            // Coordinates run from -2500 to 2500 in 50 m steps, 101 per axis; 101 × 101 × 5
            // substances gives the 51 005 results printed below.
            for (int i = 0; i <= 100; ++i)
                for (int j = 0; j <= 100; ++j) {
                    res.setParam(0, id);
                    res.setParam(1, -2500.0 + 50 * i);
                    res.setParam(2, -2500.0 + 50 * j);
                    // For example, node i = 100, j = 100 gets 0.2 and 2.
                    res.setParam(3, 0.001 * (i + j));
                    res.setParam(4, 0.01 * (i + j));
                    res.execute();
                }
        }
        // The results are committed before table 2021 reads them, and the transaction is kept
        // open.
        t.commitRetaining();
    }
    // The figure includes the deletes and the site row as well as the 51 005 procedure calls.
    std::printf("  51005 results written: %.1f\n", ms(timer));
    printTable(2021, tableFigures(calc, 21, 2021));
    calc.CloseCalcDatabase();
}

} // namespace

// Sets up a temporary program folder holding the five empty databases. Each stage then reuses the
// folders p1000 and p2000 in order: the transfer builds them, the viewer reads the inventory, the
// impact assessment copies OBJ.FDB, and the dispersion stage runs last.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir program, work;
    AppPaths paths(program.path());
    QDir().mkpath(program.filePath(QStringLiteral("Data")));
    const QString built = QStringLiteral(AERIS_PROGRAM_DIR) + QStringLiteral("/Data/");
    for (const char* t : {"OBJ.FDB", "INFO.FDB", "INVENT.FDB", "OVNS.FDB", "CALC.FDB"})
        files::copyIfAbsent(built + QLatin1String(t), program.filePath(QStringLiteral("Data/") + QLatin1String(t)));

    std::printf("transfer to the inventory (ms)      first   repeated   100 changed + 1 deleted\n");
    for (int sources : {1000, 2000}) {
        // Each size has a folder of its own, which every later stage reopens by the same name.
        const Figures f = transferFigures(paths, work.filePath(QStringLiteral("p%1").arg(sources)), sources);
        std::printf("%5d sources, %5d emissions: %9.1f %10.1f %12.1f\n", sources, sources * kSubstances, f.first, f.repeated,
                    f.changed);
    }
    std::printf("\ntable 2.2 in the viewer (ms)          open   save unchanged   save 100 changed      print\n");
    for (int sources : {1000, 2000}) {
        const ViewerFigures v = viewerFigures(paths, work.filePath(QStringLiteral("p%1").arg(sources)));
        std::printf("%5d rows%s:              %10.1f %16.1f %18.1f %10s\n", v.rows, v.saved ? "" : " (not saved)", v.open, v.unchanged,
                    v.changed, v.print < 0 ? "-" : qPrintable(QString::number(v.print, 'f', 1)));
    }
    std::printf("\nimpact assessment with a perspective (ms)   first   repeated   100 changed + 1 deleted\n");
    for (int sources : {1000, 2000}) {
        const Figures f = ovnsFigures(paths, work.filePath(QStringLiteral("p%1").arg(sources)));
        std::printf("%5d sources, %5d emissions, 2 states: %9.1f %10.1f %12.1f\n", sources, sources * kSubstances, f.first, f.repeated,
                    f.changed);
    }
    std::printf("\nimpact-assessment tables (ms)              open   save unchanged\n");
    for (int sources : {1000, 2000}) {
        std::printf("%5d sources:\n", sources);
        ovnsTables(paths, work.filePath(QStringLiteral("p%1").arg(sources)));
    }
    std::printf("\ndispersion (ms)                    first   repeated   100 changed + 1 deleted\n");
    for (int sources : {1000, 2000}) {
        std::printf("%5d sources:\n", sources);
        calcFigures(paths, work.filePath(QStringLiteral("p%1").arg(sources)));
    }
    // The client library is shut down only after every stage has closed its databases.
    db::shutdownClient();
    return 0;
}
