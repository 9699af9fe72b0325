// A whole dispersion run of a realistic task through the run's own code: 200 sources on two
// sites (10 of them area sources and 10 linear ones), 20 substances and 3 summation groups, a
// grid of 201 x 201 nodes, the adaptive search of the dangerous direction and 5 wind speeds.
// Prints the time of each of the five steps, the share of the steps around the engine (input,
// import and maps) in the engine's own time, and the engine's peak memory.
//   build/bench/bench_calcrun

#include "d_calc.h"
#include "u_enginerun.h"
#include "u_fbclient.h"
#include "u_files.h"
#include "u_ini.h"
#include "u_engineinput.h"
#include "u_paths.h"
#include "u_refdata.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace aeris;

int main(int argc, char** argv)
{
    QApplication app(argc, argv); // the maps are captioned with text
    QTemporaryDir program, project;
    AppPaths paths(program.path());
    QDir().mkpath(program.filePath(QStringLiteral("Data")));
    QDir().mkpath(program.filePath(QStringLiteral("utils")));
    files::copyIfAbsent(QStringLiteral(AERIS_PROGRAM_DIR "/Data/CALC.FDB"), program.filePath(QStringLiteral("Data/CALC.FDB")));
    const QDir built(QStringLiteral(AERIS_PROGRAM_DIR "/utils"));
    for (const QString& f : built.entryList(QDir::Files)) QFile::copy(built.filePath(f), program.filePath(QStringLiteral("utils/") + f));
    QDir().mkpath(project.filePath(QStringLiteral("aer.dat")));
    paths.setProjectDir(project.path());
    ref::InfoSubstData substRef;
    reports::TDataModuleCalc calc(paths, substRef);
    if (!calc.OpenCalcDatabase(project.path())) return 1;
    {
        db::Transaction& t = calc.IBTransaction;
        auto exec = [&](const QString& sql) { db::Statement(t, sql).execute(); };
        exec(QStringLiteral("insert into CITIES (CITY_ID, TEMP_MAX, TEMP_MIN, WINDSPEED, KOEF_STRAT, ANGLE) values (1, 25, -7, 9, 180, 0)"));
        exec(QStringLiteral("insert into PROD_SITES values (1, 1, 'Основний', 0, 0, 0)"));
        exec(QStringLiteral("insert into PROD_SITES values (1, 2, 'Другий', 800, 300, 10)"));
        db::Statement src(t, QStringLiteral("insert into EMISSION_SRC (CITY_ID, SITE_ID, EMISSRC_ID, MODEL_ANGLE, KOEF_REL, X1, Y1, X2, Y2, "
                                           "HEIGHT, DIAMETER_SPEED, VOLUME, TEMP) values (1, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 3.5, 90)"));
        db::Statement emis(t, QStringLiteral("insert into EMISSION_DATA (CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID, KOEF, GS_05, TR) "
                                            "values (1, ?, ?, ?, 1, ?, 1)"));
        for (int i = 1; i <= 200; ++i) {
            const int site = i % 2 + 1, id = (i + 1) / 2;
            // Every tenth source an area (a yard of 40 x 20 m turned by 30 degrees), every tenth
            // after it a linear one (a road of 120 m with an exit speed of 2 m/s).
            const bool area = i % 20 == 10, line = i % 20 == 0;
            const double x = (i * 37) % 600, y = (i * 53) % 600;
            src.setParam(0, site);
            src.setParam(1, id);
            src.setParam(2, area ? 30 : line ? 555 : 444);
            src.setParam(3, x);
            src.setParam(4, y);
            src.setParam(5, area ? QVariant(40.0) : line ? QVariant(x + 120) : QVariant());
            src.setParam(6, area ? QVariant(20.0) : line ? QVariant(y + 40) : QVariant());
            src.setParam(7, area || line ? 2.0 + i % 5 : 10.0 + i % 40);
            src.setParam(8, line ? 2.0 : 0.8);
            src.execute();
            for (int s = 1; s <= 20; ++s) {
                emis.setParam(0, site);
                emis.setParam(1, id);
                emis.setParam(2, qlonglong(400100000 + s));
                emis.setParam(3, 0.01 * s);
                emis.execute();
            }
        }
        db::Statement subst(t, QStringLiteral("insert into SUBSTANCES values (?, ?, 0.5, 1)"));
        db::Statement task(t, QStringLiteral("insert into SUBSTANCES_C values (?, ?)"));
        for (int s = 1; s <= 20; ++s) {
            for (db::Statement* st : {&subst, &task}) {
                st->setParam(0, qlonglong(400100000 + s));
                st->setParam(1, QStringLiteral("Речовина %1").arg(s));
                st->execute();
            }
        }
        for (int g = 1; g <= 3; ++g) {
            exec(QStringLiteral("insert into GROUP_SUM (GROUP_ID, SUBST_ID1, SUBST_ID2, KOEF_POTEN) values (%1, %2, %3, 1)")
                     .arg(6000 + g).arg(400100000 + g).arg(400100010 + g));
            exec(QStringLiteral("insert into GROUP_SUM_C (GROUP_ID) values (%1)").arg(6000 + g));
        }
        exec(QStringLiteral("insert into CALC_SITES values (1, 300, 300, 3000, 3000, 15, 15, 0, null)"));
        exec(QStringLiteral("insert into TASK_C (CITY_ID, MS_1, MS_2, MS_3, MS_4, MS_5, DIR_STEP, MAX_CONTRIB, MAX_CONC, BG) "
                            "values (1, 0.5, 1, 2, 4, 6, 10, 5, 3, 0)"));
        t.commitRetaining();
    }
    IniFile(calc::settingsFile(paths)).writeInteger(QStringLiteral("Calculation"), QStringLiteral("DangerousSector"), 1);

    calc::EngineRun run(paths, calc, 0);
    QElapsedTimer timer;
    timer.start();
    std::vector<double> steps;
    run.stepDone = [&](int) {
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
    };
    run.silenceMs = 600000;
    if (!run.run()) {
        std::printf("the run failed: %s\n", qPrintable(run.error));
        return 1;
    }
    std::printf("dispersion run, 200 sources (10 area, 10 linear) x 20 substances + 3 groups, 201 x 201 nodes, 5 speeds (ms)\n");
    for (size_t i = 0; i < steps.size(); ++i) std::printf("  %-45s %10.1f\n", qPrintable(calc::runSteps().at(int(i))), steps[i]);
    const double engine = steps[1] + steps[2] + steps[3];
    const double around = steps[0] + steps[4];
    std::printf("  results: %d rows, maps: %lld\n", run.resultRows, qlonglong(run.maps.size()));
    std::printf("  input + import and maps: %.1f ms = %.1f %% of the engine's %.1f ms\n", around, 100.0 * around / engine, engine);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage); // the engine, a child that has ended
    std::printf("  the engine's peak memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    calc.CloseCalcDatabase();
    db::shutdownClient();
    return 0;
}
