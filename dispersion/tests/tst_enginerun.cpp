// Whole runs: the real engine on a one-source task, whose grid node at xm gets the method's Cm,
// and stand-ins for an engine that is missing, silent, failing or never writing its result.
#include "d_calc.h"
#include "f_c_map.h"
#include "f_c_run.h"
#include "u_runsettings.h"
#include "u_enginerun.h"
#include "u_engineinput.h"
#include "u_ini.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

using namespace aeris;

namespace {

// The stack of the method's reference example: H 35 m, D 1.4 m, w0 7 m/s, 125 °C in air of
// 25 °C, A = 200, 12 g/s: Cm = 0.1864 mg/m³ at xm = 430.5 m, um = 2.22 m/s. One node at xm.
const char* const kTask[] = {
    "insert into CITIES (CITY_ID, TEMP_MAX, TEMP_MIN, WINDSPEED, KOEF_STRAT, ANGLE) values (1, 25, -7, 7, 200, 0)",
    "insert into PROD_SITES values (1, 1, 'Основний', 0, 0, 0)",
    "insert into EMISSION_SRC (CITY_ID, SITE_ID, EMISSRC_ID, MODEL_ANGLE, KOEF_REL, X1, Y1, HEIGHT, DIAMETER_SPEED, VOLUME, TEMP) "
    "values (1, 1, 1, 444, 1, 0, 0, 35, 1.4, 10.7757, 125)",
    "insert into SUBSTANCES values (33000330, 'Сірки діоксид', 0.5, 1)",
    "insert into EMISSION_DATA (CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID, KOEF, GS_05, TR) values (1, 1, 1, 33000330, 1, 12, 100)",
    "insert into SUBSTANCES_C values (33000330, 'Сірки діоксид')",
    "insert into CALC_SITES values (1, 430.5, 0, 0, 0, 100, 100, 0, null)",
    "insert into TASK_C (CITY_ID, UMC_1, DIR_STEP, MAX_CONTRIB, MAX_CONC, BG) values (1, 1, 10, 1, 1, 0)",
};

// Sets up one whole calculation for each test: temporary program and project folders, paths and
// the calculation database filled with the one-stack task. `steps` collects the name of each step
// the run reports, in order, so tests can compare it with a prefix of calc::runSteps().
struct Calculation {
    test::RecordingSeams ui;
    test::TempDir program, project;
    AppPaths paths{program.path()};
    ref::InfoSubstData substRef;
    reports::TDataModuleCalc calc{paths, substRef};
    QStringList steps;

    Calculation()
    {
        QDir().mkpath(program.file(QStringLiteral("Data")));
        QDir().mkpath(program.file(QStringLiteral("utils")));
        program.copyTemplate(QStringLiteral("CALC.FDB"), QStringLiteral("Data/CALC.FDB"));
        const QDir built(QStringLiteral(AERIS_PROGRAM_DIR "/utils"));
        for (const QString& t : built.entryList(QDir::Files)) QFile::copy(built.filePath(t), program.file(QStringLiteral("utils/") + t));
        QDir().mkpath(project.file(QStringLiteral("aer.dat")));
        paths.setProjectDir(project.path());
        // qFatal aborts the whole test binary, not only the current test function, since no test
        // can run without the database.
        if (!calc.OpenCalcDatabase(project.path())) qFatal("the calculation database does not open");
        for (const char* sql : kTask) {
            db::Statement(calc.IBTransaction, QString::fromUtf8(sql)).execute();
            // commitRetaining keeps the transaction open, so later statements and the test's own
            // queries can still use calc.IBTransaction.
            calc.IBTransaction.commitRetaining();
        }
        // The DangerousSector value is written before any run; the read-only case expects it again
        // in the user's copy of the settings.
        IniFile(calc::settingsFile(paths)).writeInteger(QStringLiteral("Calculation"), QStringLiteral("DangerousSector"), 1);
    }
    // An engine of a few shell lines in place of the real one.
    void standIn(const QByteArray& script)
    {
        const QString file = program.file(QStringLiteral("utils/dispex"));
        QFile::remove(file);
        QFile f(file);
        // QVERIFY returns only from standIn, so a failed open is recorded while the test goes on
        // with the old engine file.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + script);
        f.close();
        // Without the owner's execute bit the shebang script cannot be started as a process.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    bool run(calc::EngineRun& r)
    {
        // Any stepDone set earlier on r is replaced; each reported step index is turned into its
        // name.
        r.stepDone = [this](int step) { steps << calc::runSteps().at(step); };
        return r.run();
    }
};

} // namespace

class TestEngineRun : public QObject {
    Q_OBJECT
private slots:
    void oneSourceGivesTheMethodsMaximum_data();
    void oneSourceGivesTheMethodsMaximum();
    void engineFailuresEndTheRun_data();
    void engineFailuresEndTheRun();
    void cancelStopsTheCalculation();
    void runWindowSettingsAndRun();
};

void TestEngineRun::oneSourceGivesTheMethodsMaximum_data()
{
    // Read-only, the engine works in the user's folder, from the program folder's settings as
    // the user changed them (drawings instead of pictures), and the program folder is not written.
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("map");
    QTest::newRow("beside the program") << false << QStringLiteral("1_330.bmp");
    // In the read-only row, Map/Format is set to 1, and the expected map becomes a .dxf instead of
    // the .bmp.
    QTest::newRow("in the user's folder") << true << QStringLiteral("1_330.dxf");
}

void TestEngineRun::oneSourceGivesTheMethodsMaximum()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, map);
    Calculation c;
    test::TempDir user;
    // The snapshot is taken before the run, so the read-only row can show that the program folder
    // was left unchanged.
    const QMap<QString, QByteArray> program = test::folderSnapshot(c.program.path());
    if (readOnly) {
        c.paths.setUserDataDir(user.path());
        c.paths.setProgramDirReadOnly(true);
        // This write comes after the switch to the user folder and read-only mode, so it reaches
        // the settings file that settingsFile resolves to in that mode.
        IniFile(calc::settingsFile(c.paths)).writeInteger(QStringLiteral("Map"), QStringLiteral("Format"), 1);
    }
    calc::EngineRun run(c.paths, c.calc, 0);
    int lastProgress = -1;
    run.progress = [&](int p) { lastProgress = p; };
    QVERIFY2(c.run(run), qPrintable(run.error));
    QCOMPARE(c.steps, calc::runSteps());
    // The last progress value must be 100, not merely any progress.
    QCOMPARE(lastProgress, 100);
    db::Statement st(c.calc.IBTransaction, QStringLiteral("select MG_M3, MS from RESULTS where TAB_ID = 0"));
    st.open();
    QVERIFY(st.fetch());
    const double cm = st.value(0).toDouble();
    // A 1% relative tolerance accepts Cm from about 0.1845 to 0.1883 mg/m³ around the reference
    // 0.1864.
    QVERIFY2(std::abs(cm - 0.1864) / 0.1864 < 0.01, qPrintable(QString::number(cm)));
    // MS is checked against um = 2.22 m/s within 0.05, so 2.17 to 2.27 passes.
    QVERIFY2(std::abs(st.value(1).toDouble() - 2.22) < 0.05, qPrintable(st.value(1).toString()));
    QVERIFY(run.maps.contains(map));
    // The map must appear in the run's list and also as a file under the project's out folder.
    QVERIFY(QFile::exists(c.project.file(QStringLiteral("out/") + map)));
    if (readOnly) {
        QCOMPARE(test::folderSnapshot(c.program.path()), program);
        // In read-only mode the engine's result file is written under the user folder's
        // utils/FILES.
        QVERIFY(QFile::exists(user.file(QStringLiteral("utils/FILES/ras_dsx.dbf"))));
        QCOMPARE(IniFile(user.file(QStringLiteral("utils/dispex.ini"))).readInteger(QStringLiteral("Calculation"), QStringLiteral("DangerousSector")), 1);
    }
}

void TestEngineRun::engineFailuresEndTheRun_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("steps");
    // An empty script means the engine file is removed, so the process never starts.
    QTest::newRow("missing") << QByteArray() << QStringLiteral("Неможливо запустити модуль розрахунку") << 1;
    QTest::newRow("silent") << QByteArray("sleep 30\n") << QStringLiteral("Помилка при зверненні до модулю розрахунку") << 1;
    QTest::newRow("failing") << QByteArray("echo 'window Диспекс'\nread a\necho 'error Не знайдено файл city.dbf'\nexit 1\n")
                             << QStringLiteral("Помилка на кроці відкриття даних: Не знайдено файл city.dbf") << 1;
    QTest::newRow("no result")
        << QByteArray("echo 'window Диспекс'\nwhile read a; do case \"$a\" in\n"
                      "open) echo 'window Открытие файла'; echo 'control Открытие файла ОК enabled';;\n"
                      "'press Открытие файла ОК') echo 'closed Открытие файла';;\n"
                      "calc) echo 'window Основной расчет'; echo 'control Основной расчет OK enabled';;\n"
                      "'press Основной расчет OK') echo 'progress 50'; echo 'closed Основной расчет';;\n"
                      "esac; done\n")
        << QStringLiteral("Помилка на етапі основного розрахунку") << 2;
}

// Each failure ends the run with its message, the steps before it ticked, and the engine ended.
void TestEngineRun::engineFailuresEndTheRun()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, message);
    QFETCH(int, steps);
    Calculation c;
    if (script.isEmpty()) QVERIFY(QFile::remove(c.program.file(QStringLiteral("utils/dispex"))));
    else c.standIn(script);
    calc::EngineRun run(c.paths, c.calc, 0);
    // Short silence limit, so the "silent" row ends in about 1.5 s, well inside the 15 s bound.
    run.silenceMs = 1500;
    QElapsedTimer t;
    t.start();
    QVERIFY(!c.run(run));
    QCOMPARE(run.error, message);
    QCOMPARE(run.errorCaption, QStringLiteral("Помилка"));
    // Only the steps before the failure are ticked: the first `steps` names of calc::runSteps().
    QCOMPARE(c.steps, calc::runSteps().mid(0, steps));
    QVERIFY2(t.elapsed() < 15000, "the run waited on");
    // Exactly one process start is recorded, so a failure is not retried.
    QCOMPARE(c.ui.startedProcesses.size(), 1);
}

// "Перервати" during the calculation: the run ends at once, told so, the engine ended, and no
// result imported.
void TestEngineRun::cancelStopsTheCalculation()
{
    Calculation c;
    c.standIn("echo 'window Диспекс'\nwhile read a; do case \"$a\" in\n"
              "open) echo 'window Открытие файла'; echo 'control Открытие файла ОК enabled';;\n"
              "'press Открытие файла ОК') echo 'closed Открытие файла';;\n"
              "calc) echo 'window Основной расчет'; echo 'control Основной расчет OK enabled';;\n"
              "'press Основной расчет OK') i=0; while [ $i -lt 100 ]; do echo \"progress $i\"; i=$((i+1)); sleep 0.2; done;;\n"
              "esac; done\n");
    calc::EngineRun run(c.paths, c.calc, 0);
    bool heard = false;
    run.progress = [&](int) { heard = true; };
    // The run polls this and sees a cancel as soon as the first progress line has arrived.
    run.cancelled = [&] { return heard; };
    QElapsedTimer t;
    t.start();
    QVERIFY(!c.run(run));
    QCOMPARE(run.error, QStringLiteral("Розрахунок перервано"));
    QCOMPARE(c.steps, calc::runSteps().mid(0, 2));
    QVERIFY2(t.elapsed() < 10000, "the run waited for the calculation");
    // A cancelled run imports nothing, so RESULTS stays empty.
    QCOMPARE(db::Statement(c.calc.IBTransaction, QStringLiteral("select count(*) from RESULTS")).scalar().toInt(), 0);
}

// The window: its controls write the settings (a bad threshold warned of and written as 10, a
// negative one without its sign, a missing zone key shown drawn), a run ticks every step and
// tells of its end, a failed one tells why; both return to the start page.
void TestEngineRun::runWindowSettingsAndRun()
{
    Calculation c;
    calc::TFormCalc w(c.paths, c.calc);
    // Only kind 3 is served, by reopening the calculation database; any other kind reports
    // failure.
    w.openModuleDatabase = [&](int kind) { return kind == 3 && c.calc.OpenCalcDatabase(c.project.path()); };
    w.ShowRunWindow();
    QVERIFY(w.isShown());
    QVERIFY(w.CheckBoxAdapt->isChecked());
    QVERIFY(w.CheckBoxSZZ->isChecked());
    w.EditReason->setText(QStringLiteral("abc"));
    // The window reacts to editingFinished, not to setText, so the signal is emitted by hand.
    emit w.EditReason->editingFinished();
    QCOMPARE(c.ui.texts(), QStringList{calc::kBadThreshold});
    QCOMPARE(c.ui.messages.front().caption, QStringLiteral("Увага"));
    QCOMPARE(w.EditReason->text(), QStringLiteral("10"));
    w.EditReason->setText(QStringLiteral("-15"));
    emit w.EditReason->editingFinished();
    // "-15" is stored without its sign, as "15".
    QCOMPARE(calc::RunSettings::load(c.paths).worthyConst, QStringLiteral("15"));
    w.CheckBoxMark->click();
    // The click alone saves the setting; no run is needed.
    QVERIFY(calc::RunSettings::load(c.paths).mark);

    c.ui.messages.clear();
    // This runs the real engine copied into the program folder, from settings the window just
    // wrote.
    QVERIFY(w.Button1Click());
    QCOMPARE(c.ui.texts(), QStringList{QStringLiteral("Розрахунок завершено")});
    QCOMPARE(c.ui.messages.front().caption, QStringLiteral("Результати"));
    for (int i = 0; i < w.CheckListBox->count(); ++i) QCOMPARE(w.CheckListBox->item(i)->checkState(), Qt::Checked);
    QCOMPARE(w.ProgressBar->value(), 100);
    QVERIFY(!w.PanelStub->isHidden());

    // The map window shows the run's map, and a double click opens it; a perspective has none yet.
    calc::TFormCalcMap maps(c.paths, c.calc);
    // The map window shares the run window's database opener, so it sees the results just
    // imported.
    maps.openModuleDatabase = w.openModuleDatabase;
    maps.ShowMapWindow();
    QCOMPARE(maps.ComboBox->count(), 1);
    QCOMPARE(maps.ComboBox->itemText(0), QStringLiteral("Майд.№1, речовина 330 / 330"));
    QVERIFY(maps.mapFile().endsWith(QStringLiteral("/out/1_330.bmp")));
    QVERIFY(!maps.ImageMap->isHidden());
    QVERIFY(maps.LabelNoFile->isHidden());
    maps.ImageMapDoubleClick();
    QCOMPARE(c.ui.openedDocuments, QStringList{maps.mapFile()});
    // With state 2 the map's name gains "(2)"; no such file exists, so the picture is hidden and
    // the no-file label is shown.
    maps.selectedState = [] { return 2; };
    maps.ShowMapWindow();
    QVERIFY(maps.mapFile().endsWith(QStringLiteral("/out/1_330(2).bmp")));
    QVERIFY(maps.ImageMap->isHidden());
    QVERIFY(!maps.LabelNoFile->isHidden());
    QVERIFY(!maps.Label1->isHidden());

    c.ui.messages.clear();
    // With the engine removed, the second run fails at start.
    QVERIFY(QFile::remove(c.program.file(QStringLiteral("utils/dispex"))));
    QVERIFY(!w.Button1Click());
    QCOMPARE(c.ui.texts(), QStringList{QStringLiteral("Неможливо запустити модуль розрахунку")});
    QCOMPARE(c.ui.messages.front().caption, QStringLiteral("Помилка"));
    QCOMPARE(w.CheckListBox->item(0)->checkState(), Qt::Checked);
    // After the failed run the first step stays ticked and the second is cleared.
    QCOMPARE(w.CheckListBox->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(!w.PanelStub->isHidden());
}

// Registers the class with the shared test runner.
AERIS_TEST(TestEngineRun)
#include "tst_enginerun.moc"
