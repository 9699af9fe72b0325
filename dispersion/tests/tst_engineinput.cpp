// The engine's input set written from a real CALC.FDB and read back with the DBF component:
// the fields each file receives, the substance codes in the engine's terms, the settings file's
// folders, the exchange folder emptied of an earlier run, and the errors of a value that does
// not fit and of a missing template.
#include "DBF.h"
#include "d_calc.h"
#include "u_engineinput.h"
#include "u_error.h"
#include "u_ini.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace aeris;

namespace {

const char* const kTask[] = {
    "insert into CITIES (CITY_ID, TEMP_MAX, TEMP_MIN, WINDSPEED, KOEF_STRAT, ANGLE, AREA, GDK_NEED) values (1, 25.5, -7.25, 7, 180, 0, 120, 1)",
    "insert into PROD_SITES values (1, 1, 'Основний', 100.5, 200, 15)",
    "insert into EMISSION_SRC (CITY_ID, SITE_ID, EMISSRC_ID, MODEL_ANGLE, KOEF_REL, X1, Y1, HEIGHT, DIAMETER_SPEED, VOLUME, TEMP, DANGER_CLASS) "
    "values (1, 1, 1, 444, 1, 10, 20, 30, 1.2, 4.5, 120, 2)",
    "insert into SUBSTANCES values (1234500301, 'Азоту діоксид', 0.2, 1)",
    "insert into EMISSION_DATA (CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID, TR, KOEF, GS_05, GS_1) values (1, 1, 1, 1234500301, 0.3, 1, 0.0045, 0.004)",
    "insert into GROUP_SUM (GROUP_ID, SUBST_ID1, SUBST_ID2, KOEF_POTEN) values (6009, 1234500301, null, 1.6)",
    "insert into TASK_C (CITY_ID, MS_1, DIR_STEP, MAX_CONTRIB, MAX_CONC, BG) values (1, 0.5, 10, 5, 3, 0)",
    "insert into SUBSTANCES_C values (1234500301, 'Азоту діоксид')",
    "insert into CALC_SITES values (1, 0, 0, 1000, 800, 50, 40, 30, null)",
    "insert into POINTS values (250.5, 250, 1, null)",
    "insert into POINTS values (-100, 300, 1, 2)",
};

struct Run {
    test::RecordingSeams ui;
    test::TempDir program, project;
    AppPaths paths{program.path()};
    ref::InfoSubstData substRef;
    reports::TDataModuleCalc calc{paths, substRef};

    Run()
    {
        QDir().mkpath(program.file(QStringLiteral("Data")));
        QDir().mkpath(program.file(QStringLiteral("utils")));
        program.copyTemplate(QStringLiteral("CALC.FDB"), QStringLiteral("Data/CALC.FDB"));
        const QDir built(QStringLiteral(AERIS_PROGRAM_DIR "/utils"));
        for (const QString& t : built.entryList({QStringLiteral("*.dbf")}))
            QFile::copy(built.filePath(t), program.file(QStringLiteral("utils/") + t));
        QDir().mkpath(project.file(QStringLiteral("aer.dat")));
        paths.setProjectDir(project.path());
        if (!calc.OpenCalcDatabase(project.path())) qFatal("the calculation database does not open");
        for (const char* sql : kTask) exec(QString::fromUtf8(sql));
    }
    void exec(const QString& sql)
    {
        db::Statement(calc.IBTransaction, sql).execute();
        calc.IBTransaction.commitRetaining();
    }
    // The records of an input file, the listed fields of each joined by "|".
    QStringList records(const char* file, std::initializer_list<int> fields)
    {
        dbf::TDBF t;
        t.setTableName(QDir(calc::exchangeFolder(paths)).filePath(QLatin1String(file)));
        t.Open();
        QStringList out;
        if (t.RecordCount() > 0) t.First();
        for (int i = 0; i < t.RecordCount(); ++i, t.Next()) {
            QStringList cells;
            for (int f : fields) cells << t.GetFieldData(f).trimmed();
            out << cells.join(u'|');
        }
        t.Close();
        return out;
    }
};

} // namespace

class TestEngineInput : public QObject {
    Q_OBJECT
private slots:
    void filesReceiveTheirFields();
    void anEarlierRunLeavesNothing();
    void settingsNameTheFolders();
    void errorsStopTheWriting();
};

void TestEngineInput::filesReceiveTheirFields()
{
    Run r;
    calc::WriteEngineInput(r.paths, r.calc);
    QCOMPARE(r.records("city.dbf", {1, 2, 3, 4, 6, 17}), QStringList{"1||25.50|-7.25|180.00|1"});
    QCOMPARE(r.records("prom_pl.dbf", {1, 2, 4, 5, 6}), QStringList{"1|1|100.50|200.00|15.000"});
    QCOMPARE(r.records("istochn.dbf", {3, 5, 11, 12, 15}), QStringList{"1|444.00|30.00|1.2000|2"});
    // The substance by its sanitary part; the g/s of the lowest speed with the field's decimals.
    const QStringList sostav = r.records("sostav.dbf", {4, 6, 7, 16});
    QCOMPARE(sostav.size(), 1);
    QCOMPARE(sostav[0], QStringLiteral("301|0.0045000|0.0040000|0.3000"));
    QCOMPARE(r.records("substan.dbf", {1, 3, 4}).value(0).section(u'|', 0, 0), QStringLiteral("301"));
    // A group's missing member is 0.
    QCOMPARE(r.records("gr_summ.dbf", {1, 2, 3}).value(0).section(u'|', 0, 2), QStringLiteral("6009|301|0"));
    QCOMPARE(r.records("f_r3.dbf", {1}), QStringList{"301"});
    // The grid's angle before its steps; the points numbered in their order.
    QCOMPARE(r.records("f_r5.dbf", {1, 4, 5, 6, 7, 8}).value(0).section(u'|', 0, 0), QStringLiteral("1"));
    QCOMPARE(r.records("f_r51.dbf", {1}), (QStringList{"1", "2"}));
    // An empty table: a file without records.
    QCOMPARE(r.records("fon.dbf", {1}), QStringList{});
    QCOMPARE(r.records("f_r4.dbf", {1}), QStringList{});
    QVERIFY(r.ui.messages.isEmpty());
}

// The exchange folder holds only the new input: an earlier run's result above all is gone.
void TestEngineInput::anEarlierRunLeavesNothing()
{
    Run r;
    QDir().mkpath(calc::exchangeFolder(r.paths));
    for (const char* stale : {"ras_dsx.dbf", "1_301.bmp", "notes.txt"}) {
        QFile f(QDir(calc::exchangeFolder(r.paths)).filePath(QLatin1String(stale)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    calc::WriteEngineInput(r.paths, r.calc);
    calc::WriteEngineInput(r.paths, r.calc);
    QStringList files = QDir(calc::exchangeFolder(r.paths)).entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, (QStringList{"city.dbf", "f_r1.dbf", "f_r2.dbf", "f_r3.dbf", "f_r4.dbf", "f_r5.dbf", "f_r51.dbf", "fon.dbf",
                                 "gr_summ.dbf", "istochn.dbf", "prom_pl.dbf", "sostav.dbf", "substan.dbf"}));
}

// The settings name the folders by their full native paths; the run's own settings stay.
void TestEngineInput::settingsNameTheFolders()
{
    Run r;
    IniFile ini(calc::settingsFile(r.paths));
    ini.writeString(QStringLiteral("Calculation"), QStringLiteral("WorthyConst"), QStringLiteral("15"));
    calc::WriteEngineInput(r.paths, r.calc);
    QCOMPARE(ini.readString(QStringLiteral("Directory"), QStringLiteral("Base")), QDir::toNativeSeparators(r.program.file(QStringLiteral("utils/FILES"))));
    QCOMPARE(ini.readString(QStringLiteral("External Tools"), QStringLiteral("NSI")), QDir::toNativeSeparators(r.program.file(QStringLiteral("utils"))));
    QCOMPARE(ini.readString(QStringLiteral("Calculation"), QStringLiteral("WorthyConst")), QStringLiteral("15"));
}

// A value wider than its field, and a missing template, stop the writing with the cause; a
// substance without its sanitary part is found before.
void TestEngineInput::errorsStopTheWriting()
{
    {
        Run r;
        r.exec(QStringLiteral("update PROD_SITES set X = 1e15"));
        try {
            calc::WriteEngineInput(r.paths, r.calc);
            QFAIL("a coordinate wider than its field was written");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("SetFieldData")), qPrintable(e.message()));
        }
    }
    {
        Run r;
        QVERIFY(QFile::remove(r.program.file(QStringLiteral("utils/sostav.dbf"))));
        try {
            calc::WriteEngineInput(r.paths, r.calc);
            QFAIL("a missing template was not told");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("sostav.dbf")), qPrintable(e.message()));
        }
    }
    Run r;
    QCOMPARE(calc::substancesWithoutGdkPart(r.calc), QStringList{});
    r.exec(QStringLiteral("insert into SUBSTANCES values (400100000, 'Речовина лише з кодом 2-ТП', 1, 1)"));
    QCOMPARE(calc::substancesWithoutGdkPart(r.calc), QStringList{QStringLiteral("04001 / - / Речовина лише з кодом 2-ТП")});
}

AERIS_TEST(TestEngineInput)
#include "tst_engineinput.moc"
