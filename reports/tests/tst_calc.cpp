// The dispersion tables against copies of the real CALC.FDB: the state's file, every table as
// the viewer fills it and saves it unchanged, the substance codes and the city cell, the keys,
// the result selector and the results written through the database's procedures, the pickers
// (substances and summation groups from the reference) and the printed forms.
#include "d_calc.h"
#include "genrtf.h"
#include "u_answeringpickers.h"
#include "u_calc_layouts.h"
#include "u_error.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_t21.h"
#include "u_tablegrid.h"
#include "u_reporttestdb.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

using namespace aeris;
using namespace aeris::reports;

namespace {

const QString kSep = QStringLiteral("\r\n-------\r\n");

// A small calculation: a city with two sites, three sources, emissions of two substances, a
// summation group, background, and a task of two calculation sites, three substances and a
// group, with results of each kind for the first.
const char* const kCalculation[] = {
    "insert into CITIES (CITY_ID, CITY_NAME, TEMP_MAX, TEMP_MIN, WINDSPEED, KOEF_STRAT) values (1, 'Житомир', 25.1, -7.3, 7, 180)",
    "insert into PROD_SITES values (1, 1, 'Основний', 0, 0, 0)",
    "insert into PROD_SITES values (1, 2, 'Другий', 500.5, 120, 0)",
    "insert into EMISSION_SRC (CITY_ID, SITE_ID, EMISSRC_ID, EMISSRC_NAME, MODEL_ANGLE, KOEF_REL, X1, Y1, HEIGHT, DIAMETER_SPEED, "
    "VOLUME, TEMP) values (1, 1, 1, 'Котельня', 444, 1, 10, 20, 30, 1.2, 4.5, 120)",
    "insert into EMISSION_SRC (CITY_ID, SITE_ID, EMISSRC_ID, EMISSRC_NAME, MODEL_ANGLE, KOEF_REL, X1, Y1, HEIGHT, DIAMETER_SPEED) "
    "values (1, 1, 2, 'Аспірація', 444, 1, 40, 50, 12, 0.5)",
    "insert into EMISSION_SRC (CITY_ID, SITE_ID, EMISSRC_ID, EMISSRC_NAME, MODEL_ANGLE, KOEF_REL, X1, Y1, HEIGHT, DIAMETER_SPEED) "
    "values (1, 2, 1, 'Котельня-2', 555, 1, 100, 200, 12, 6.5)",
    "insert into SUBSTANCES values (30100301, 'Азоту діоксид', 0.2, 1)",
    "insert into SUBSTANCES values (33700337, 'Вуглецю оксид', 5, 1)",
    "insert into SUBSTANCES values (2902, 'Пил', 0.5, 3)",
    "insert into EMISSION_DATA (CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID, TR, KOEF, GS_05, GS_1) values (1, 1, 1, 30100301, 0.3, 1, 0.004, 0.0045)",
    "insert into EMISSION_DATA (CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID, TR, KOEF, GS_05) values (1, 1, 1, 33700337, 40, 1, 2.5)",
    "insert into EMISSION_DATA (CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID, TR, KOEF, GS_05) values (1, 1, 2, 2902, 2, 3, 0.5)",
    "insert into EMISSION_DATA (CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID, TR, KOEF, GS_05) values (1, 2, 1, 33700337, 9, 1, 0.7)",
    "insert into GROUP_SUM (GROUP_ID, SUBST_ID1, SUBST_ID2, KOEF_POTEN) values (6009, 30100301, 33000330, 1.6)",
    "insert into BACKGROUND (CITY_ID, SUBST_ID, BG, X, Y, CONC_GDK, C_GDK_N) values (1, 30100301, 'так', 0, 0, 0.2, 0.25)",
    "insert into SUBSTANCES_C values (30100301, 'Азоту діоксид')",
    "insert into SUBSTANCES_C values (33700337, 'Вуглецю оксид')",
    "insert into SUBSTANCES_C values (2902, 'Пил')",
    "insert into GROUP_SUM_C (GROUP_ID, SUBST_ID1, SUBST_ID2, KOEF_POTEN) values (6009, 30100301, 33000330, 1.6)",
    "insert into CALC_SITES values (1, 0, 0, 1000, 1000, 500, 500, 0, null)",
    "insert into CALC_SITES values (2, 2000, 0, 400, 400, 200, 200, 0, null)",
    "insert into TASK_C (CITY_ID, CITY_NAME, MS_1, DIR_STEP, MAX_CONTRIB, MAX_CONC, BG) values (1, 'Житомир', 0.5, 10, 5, 3, 1)",
    "insert into POINTS values (250, 250, 1, null)",
    "execute procedure PROC_RES_BI (1, 30100301, 0, 0, 0.012, 0.06, 90, 1.5, 1, 2, null, null, null, 80, 20, null, null, null)",
    "execute procedure PROC_RES_BI (1, 30100301, 500, 0, 0.02, 0.1, 180, 2, 1, null, null, null, null, 100, null, null, null, null)",
    "execute procedure PROC_RES_BI (1, 30100301, 250, 250, 0.03, 0.15, 200, 1, 1, null, null, null, null, 100, null, null, null, null)",
    "execute procedure PROC_RES_BI (1, 30100301, 120.5, 340.25, 0.05, 0.25, 45, 0.5, 1, null, null, null, null, 100, null, null, null, null)",
};

struct Calc : test::ReportFolders {
    test::RecordingSeams ui;
    ref::InfoSubstData substRef;
    AnsweringPickers pick;
    TDataModuleCalc calc{paths, substRef};
    TableGrid g;
    int number = 0;

    explicit Calc(bool withData = true) : ReportFolders("CALC.FDB", "calc_*.rtf")
    {
        calc.pickers = &pick;
        if (!calc.OpenCalcDatabase(project.path())) qFatal("the calculation database does not open");
        if (withData)
            for (const char* sql : kCalculation) exec(QString::fromUtf8(sql));
    }
    void exec(const QString& sql)
    {
        try {
            db::Statement(calc.IBTransaction, sql).execute();
            calc.IBTransaction.commitRetaining();
        } catch (const Error& e) {
            qFatal("%s: %s", qPrintable(sql), qPrintable(e.message()));
        }
    }
    void show(int n)
    {
        number = n;
        g.reset();
        calc.OpenCalcDatabase(project.path());
        calc.DefineTable(n, g);
        try {
            g.FillGrid();
        } catch (const Error& e) {
            qFatal("table %d: %s", n, qPrintable(e.message()));
        }
    }
    TableGrid::SaveResult save() { return g.SaveTable(calc, number); }
    int row(int i) const { return g.firstDataRow() + i; }
    QString cell(int c, int i) const { return g.cell(c, row(i)); }
    int dataRows() const { return g.rowCount() - g.firstDataRow(); }
    QStringList rows(const QString& sql) { return test::storedRows(calc.IBTransaction, sql); }
    QStringList everything()
    {
        QStringList all;
        for (const char* t : {"CITIES", "PROD_SITES", "EMISSION_SRC", "EMISSION_DATA", "SUBSTANCES", "GROUP_SUM", "BACKGROUND",
                              "PROD_SITES_C", "SUBSTANCES_C", "GROUP_SUM_C", "CALC_SITES", "TASK_C", "POINTS", "RESULTS"})
        {
            QStringList table = rows(QStringLiteral("select * from %1").arg(QLatin1String(t)));
            table.sort(); // rows in no particular order compare as sets
            all << QString::fromLatin1(t) << table;
        }
        return all;
    }
};

} // namespace

class TestCalcTables : public QObject {
    Q_OBJECT
private slots:
    void eachStateHasItsFile();
    void everyTableFillsAndSavesUnchanged_data();
    void everyTableFillsAndSavesUnchanged();
    void codesAndTheCityCell();
    void emptySourceIsAKeyError();
    void resultSelectorListsSitesWithSubstancesThenGroups();
    void resultsAreWrittenThroughTheProcedures();
    void substancesAndGroupsFromTheReference();
    void everyFormPrints_data();
    void everyFormPrints();
};

// State 0 opens CALC.FDB, perspective 2 CALC2.FDB, each made from the template once.
void TestCalcTables::eachStateHasItsFile()
{
    Calc t;
    const QString dir = t.project.file(QStringLiteral("aer.dat/"));
    QVERIFY(QFileInfo::exists(dir + QStringLiteral("CALC.FDB")));
    t.calc.selectedState = [] { return 2; };
    QVERIFY(t.calc.OpenCalcDatabase(t.project.path()));
    QVERIFY(QFileInfo::exists(dir + QStringLiteral("CALC2.FDB")));
    QCOMPARE(t.rows(QStringLiteral("select count(*) from EMISSION_SRC")), QStringList{"0"});
    t.exec(QStringLiteral("insert into CITIES (CITY_ID) values (4)"));
    QVERIFY(t.calc.OpenCalcDatabase(t.project.path()));
    QCOMPARE(t.rows(QStringLiteral("select CITY_ID from CITIES")), QStringList{"4"});
    t.calc.selectedState = [] { return 0; };
    QVERIFY(t.calc.OpenCalcDatabase(t.project.path()));
    QCOMPARE(t.rows(QStringLiteral("select count(*) from EMISSION_SRC")), QStringList{"3"});
    QVERIFY(t.calc.CloseCalcDatabase());
    QVERIFY(!t.calc.CalcOpen);
}

void TestCalcTables::everyTableFillsAndSavesUnchanged_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("locale");
    const std::pair<int, int> tables[] = {{1, 1},  {2, 2},  {3, 3},  {4, 4},  {5, 3},  {6, 1},  {7, 1},  {11, 1},
                                          {12, 3}, {13, 1}, {14, 2}, {15, 1}, {16, 1}, {21, 2}, {22, 1}, {23, 1}};
    for (const char* loc : {"uk_UA", "en_US"})
        for (const auto& [n, rows] : tables) QTest::addRow("%d %s", n, loc) << n << rows << QString::fromLatin1(loc);
}

// Every table shows its rows and saves back, unchanged, to the same stored values.
void TestCalcTables::everyTableFillsAndSavesUnchanged()
{
    QFETCH(int, number);
    QFETCH(int, rows);
    QFETCH(QString, locale);
    test::ScopedLocale loc(locale);
    Calc t;
    // The sites of the task are the object's: the transfer's list makes them.
    if (number == 11) QCOMPARE(t.rows(QStringLiteral("select count(*) from PROD_SITES_C")), QStringList{"0"});
    if (number == 11) t.exec(QStringLiteral("insert into PROD_SITES_C values (1, 1, 'Основний')"));
    const QStringList before = t.everything();
    t.show(number);
    if (number >= 21) { // nitrogen dioxide on site 1, the choice with results of every kind
        t.calc.SelectResultOption(2000 + number, 1);
        t.calc.Reload(number);
        t.g.FillGrid();
    }
    const TableLayout* layout = calcTable(number);
    QVERIFY(layout);
    QCOMPARE(t.g.colCount(), int(layout->columns.size()));
    QCOMPARE(t.g.labelHead, QString::fromUtf8(layout->head));
    QCOMPARE(t.dataRows(), rows);
    QVERIFY(!t.cell(1, 0).isEmpty());
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    t.g.modified = true;
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.everything(), before);
    // The city keeps its one row.
    QCOMPARE(t.g.insertEnabled, number != 1);
}

// Substance codes in two parts, a member of a group too; the city cell takes its number and
// name apart.
void TestCalcTables::codesAndTheCityCell()
{
    Calc t;
    t.exec(QStringLiteral("insert into SUBSTANCES values (301, 'Без коду 2-ТП', 0.2, 1)"));
    t.show(5);
    QCOMPARE(t.cell(0, 0), QStringLiteral("-") + kSep + QStringLiteral("301"));
    QCOMPARE(t.cell(0, 2), QStringLiteral("00301") + kSep + QStringLiteral("301"));
    t.show(6);
    QCOMPARE(t.cell(2, 0), QStringLiteral("00330") + kSep + QStringLiteral("330"));
    t.show(15);
    QCOMPARE(t.cell(0, 0), QStringLiteral("1. Житомир"));
    t.g.setCell(0, t.row(0), QStringLiteral("12. Бердичів"));
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.rows(QStringLiteral("select CITY_ID, CITY_NAME, DIR_STEP from TASK_C")), QStringList{"12/Бердичів/10"});
}

// A row of table 4 without its source is not saved: the cell is named.
void TestCalcTables::emptySourceIsAKeyError()
{
    Calc t;
    const QStringList before = t.everything();
    t.show(4);
    t.g.setCell(2, t.row(0), QString());
    int col = -1, row = -1;
    QCOMPARE(t.g.SaveTable(t.calc, 4, &col, &row), TableGrid::SaveResult::Stopped);
    QCOMPARE(t.ui.texts(), QStringList{QStringLiteral("Ключові поля не заповнено")});
    QCOMPARE(col, 2);
    QCOMPARE(row, t.row(0));
    t.calc.Reload(4);
    QCOMPARE(t.everything(), before);
}

// Two calculation sites, three substances and a group: eight choices, site by site, the
// substances before the group; a choice shows its rows. Without a site there is nothing to
// choose, and the user is told.
void TestCalcTables::resultSelectorListsSitesWithSubstancesThenGroups()
{
    Calc t;
    t.show(21);
    QVERIFY(t.g.optionsVisible);
    QCOMPARE(t.g.optionItems, (QStringList{"Майд.№1, речовина 0 / 2902", "Майд.№1, речовина 301 / 301", "Майд.№1, речовина 337 / 337",
                                           "Майд.№1, гр.сум. 6009", "Майд.№2, речовина 0 / 2902", "Майд.№2, речовина 301 / 301",
                                           "Майд.№2, речовина 337 / 337", "Майд.№2, гр.сум. 6009"}));
    // The first choice is dust, which has no results.
    QCOMPARE(t.dataRows(), 1);
    QCOMPARE(t.cell(0, 0), QString());
    t.calc.SelectResultOption(2021, 1);
    t.calc.Reload(21);
    t.g.FillGrid();
    QCOMPARE(t.dataRows(), 2);
    QCOMPARE(t.calc.resultSite(), 1);
    QCOMPARE(t.calc.resultSubst(), 30100301);
    t.calc.SelectResultOption(2023, 7);
    QCOMPARE(t.calc.resultSite(), 2);
    QCOMPARE(t.calc.resultSubst(), 6009);

    t.exec(QStringLiteral("delete from CALC_SITES"));
    t.ui.messages.clear();
    t.show(22);
    QCOMPARE(t.ui.texts(), QStringList{QStringLiteral("Не задано жодної речовини/майданчика для розрахунку")});
    QCOMPARE(t.ui.messages.front().caption, QStringLiteral("Увага"));
    QVERIFY(t.g.optionItems.isEmpty());
    QCOMPARE(t.dataRows(), 1);
}

// An edited result, a new one and a removed one reach the stored results through the procedures.
void TestCalcTables::resultsAreWrittenThroughTheProcedures()
{
    test::ScopedLocale loc(QStringLiteral("uk_UA"));
    Calc t;
    t.show(21);
    t.calc.SelectResultOption(2021, 1);
    t.calc.Reload(21);
    t.g.FillGrid();
    QCOMPARE(t.dataRows(), 2);
    const int second = t.cell(0, 0) == QStringLiteral("0") ? 1 : 0;
    t.g.setCell(2, t.row(1 - second), QStringLiteral("0,5"));
    t.g.DeleteRows({0, t.row(second), 15, t.row(second)});
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.rows(QStringLiteral("select X, Y, MG_M3 from RESULTS where TAB_ID = 0 order by X")), QStringList{"0/0/0.5"});
    // Saved again after the database was closed and opened: the writing starts afresh.
    QVERIFY(t.calc.CloseCalcDatabase());
    t.show(21);
    t.calc.SelectResultOption(2021, 1);
    t.calc.Reload(21);
    t.g.FillGrid();
    t.g.setCell(2, t.row(0), QStringLiteral("0,75"));
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.rows(QStringLiteral("select MG_M3 from RESULTS where TAB_ID = 0")), QStringList{"0.75"});
    // The point of largest concentration is untouched.
    QCOMPARE(t.rows(QStringLiteral("select count(*) from RESULTS where TAB_ID = 1")), QStringList{"1"});
}

// Table 5 takes a substance from the reference with its limit and a coefficient of 1; table 6
// a summation group with its members as full codes.
void TestCalcTables::substancesAndGroupsFromTheReference()
{
    test::ScopedLocale loc(QStringLiteral("uk_UA"));
    Calc t;
    t.show(5);
    QVERIFY(t.pick.full[PickerPort::Substance]);
    t.pick.pickRow(QStringLiteral("SUBST_GDK_ID"), 301);
    const int last = t.g.rowCount() - 1;
    t.g.InsertRowsAfter({0, last, 3, last});
    const int r = t.g.rowCount() - 1;
    t.calc.PickForCell(5, 1, r, t.g);
    QCOMPARE(t.pick.log.last(), QStringLiteral("substance IBQuerySelSubstAll"));
    QVERIFY(obj::ParseSubstCode(t.g.cell(0, r)) % 100000 == 301);
    QVERIFY(!t.g.cell(1, r).isEmpty());
    QVERIFY(!t.g.cell(2, r).isEmpty());
    QCOMPARE(t.g.cell(3, r), QStringLiteral("1"));

    t.show(6);
    QVERIFY(t.pick.full[PickerPort::Group]);
    db::Statement probe(t.substRef.transaction(), QStringLiteral("select first 1 GROUP_ID, SUBST_ID1, KOEF_POTEN from GROUPS_SUM where SUBST_ID1 is not null"));
    t.substRef.ensureConnected(t.paths.programFile(QStringLiteral("Data\\INFO.FDB")));
    probe.open();
    if (!probe.fetch()) QSKIP("the reference has no summation groups");
    const int group = probe.value(0).toInt();
    const int member = probe.value(1).toInt();
    probe.closeCursor();
    t.pick.pickRow(QStringLiteral("GROUP_ID"), group);
    t.calc.PickForCell(6, 0, t.row(0), t.g);
    QCOMPARE(t.pick.log.last(), QStringLiteral("group IBQuerySelGrAll"));
    QCOMPARE(t.cell(0, 0), QString::number(group));
    QCOMPARE(obj::ParseSubstCode(t.cell(1, 0)) % 100000, member);
    QVERIFY(!t.cell(11, 0).isEmpty());
}

void TestCalcTables::everyFormPrints_data()
{
    QTest::addColumn<int>("number");
    for (int n : calcNumbers())
        if (calcPrintForm(n)) QTest::addRow("%d", n) << n;
}

// Every table but the points prints its form; the results under the caption of their site and
// substance.
void TestCalcTables::everyFormPrints()
{
    QFETCH(int, number);
    Calc t;
    if (number >= 21) {
        t.show(number);
        t.calc.SelectResultOption(2000 + number, 1);
    }
    t.calc.PrintTable(number);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QVERIFY(!t.calc.lastDocument.isEmpty());
    const QByteArray doc = t.document(QFileInfo(t.calc.lastDocument).completeBaseName());
    QVERIFY(!doc.isEmpty());
    QVERIFY(!doc.contains("*TABLE*"));
    QVERIFY(!doc.contains("*\\'"));
    QCOMPARE(doc.count('{'), doc.count('}'));
    if (number >= 21) {
        QVERIFY(doc.contains(rtf::rtfEscape(QStringLiteral("Азоту діоксид"))));
        QVERIFY(doc.contains(rtf::rtfEscape(QStringLiteral("Розрахунковий майданчик 1"))));
    }
}

AERIS_TEST(TestCalcTables)
#include "tst_calc.moc"
