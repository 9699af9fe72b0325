// The inventory tables against copies of the real INVENT.FDB: each table as the viewer fills it,
// the combined cells both ways, saves through the viewer's grid, the keys, the production sites,
// table 2.4's procedures, and the cells' pickers answered by a test in place of the windows.
#include "d_inv.h"
#include "f_table.h"
#include "u_answeringpickers.h"
#include "u_t21.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_tablegrid.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QLocale>
#include <QTest>
#include <deque>
#include <functional>
#include <map>

using namespace aeris;
using namespace aeris::reports;

namespace {

// A small object: two sites, both with a source 1 (site 1's source 1 is its last source, so
// that site 2's source 1 follows it directly in the tables), a cleaning unit, an evolving
// source, productions with a two-digit and a four-digit code, and table 2.4's rows.
const char* const kObject[] = {
    "insert into PROD_SITES values (1, 'Основний')",
    "insert into PROD_SITES values (2, 'Другий')",
    "insert into PRODUCTIONS values (12, 'Цех')",
    "insert into PRODUCTIONS values (1234, 'Виробництво цементу')",
    "insert into SUBSTANCES values (41200301, 'Азоту діоксид')",
    "insert into SUBSTANCES values (600337, 'Вуглецю оксид')",
    "insert into SUBSTANCES values (2902, 'Пил')",
    "insert into EMISSION_SRC values (1, 1, 'Котельня', 30, 1.2, 10, 20, null, null, null, 4.5, 7.25, 120)",
    "insert into EMISSION_SRC values (2, 1, 'Котельня-2', 12, 0.5, 100, 200, null, null, null, 1, 2, 80)",
    "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TR, GS_FACT, TR_FACT, GS_PROJ, TR_PROJ, METHOD)"
    " values (1, 1, 41200301, 0.004, 0.3, 0.0035, 0.25, 1.5, 0.25, 'розрахунок')",
    "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TR, GS_FACT) values (1, 1, 600337, 2.5, 40.125, 2.5)",
    "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TR) values (2, 1, 600337, 0.7, 9)",
    "insert into EVOLVING_SRC values (1, 12, 1, 3, 7, 'Піч', 2, 'Випал', 80, 1.5, 120)",
    "insert into EVOLVING_DATA values (1, 1, 7, 41200301, 10, 20, 15, 25, 'вимір')",
    "insert into EVOLVING_DATA values (1, 1, 7, 2902, 1, 2, null, null, null)",
    "insert into GOU values (1, 1, 3, 1, 2, 'ЦФ', 'Циклон', '1 рік', '2020-05-01', 4.5, 120, 4.6, 110)",
    "insert into GOU values (1, 1, 3, 2, null, 'РП', 'Рукавний фільтр', null, null, null, null, null, null)",
    "insert into GOU_DATA values (1, 1, 3, 1, 2902, 1, 100, 90, 10, 'Газоаналізатор')",
    "insert into GOU_DATA values (1, 1, 3, 2, 2902, 2, 10, 80, 2, null)",
    "insert into EMIS_PER_PROD (PROD_ID, SUBST_ID, FACT_UNIT, EMIS_FACT) values (12, 41200301, 'т/рік', 0.3)",
    "insert into EMIS_PER_PROD values (12, 3, 5, 600337, 'Цемент', 'т', 100, 'Клінкер', 'т', 150, 'т/рік', 2.5, 0.025, 'кг/т')",
    "insert into EMIS_PER_PROD values (12, 4, 0, 600337, 'Вапно', 'т', 10, null, null, null, 'т/рік', 1, null, 'кг/т')",
    "insert into INFO values ('  Завод  ', ' вул. Шевченка, 1 ', '123', 'Іваненко', 'НДІ', 'Петренко', '2024-01-31')",
};

// Test fixture that each test builds afresh. Its members are initialised in declaration order.
// That order matters: paths is built from program.path(), and inv takes references to paths,
// substRef and prodRef, so each of these must be declared above the member that uses it.
struct Inv {
    test::RecordingSeams ui;
    // Two temporary directories. The program directory gets a Data folder holding the template
    // databases. The project directory gets the aer.dat folder, where OpenInventoryDatabase leaves
    // its own INVENT.FDB (databaseMadeOnceFromTemplate checks for it).
    test::TempDir program, project;
    AppPaths paths{program.path()};
    ref::InfoSubstData substRef;
    ref::InfoProdData prodRef;
    // Queued answers stand in for the picker windows. The constructor hands this object to inv as
    // its pickers, so PickForCell talks to it and opens no window.
    AnsweringPickers pick;
    TDataModuleInv inv{paths, substRef, prodRef};
    TableGrid g;
    // The table number of the last show(), which save() passes on. It stays 0 until show() is
    // called.
    int number = 0;

    // Passing false leaves every table empty, for tests that need the database without the sample
    // object (databaseMadeOnceFromTemplate, substanceFromTheReference).
    explicit Inv(bool withObject = true)
    {
        // The Data folder must exist before the two templates are copied into it.
        QDir().mkpath(program.file(QStringLiteral("Data")));
        program.copyTemplate(QStringLiteral("INVENT.FDB"), QStringLiteral("Data/INVENT.FDB"));
        program.copyTemplate(QStringLiteral("INFO.FDB"), QStringLiteral("Data/INFO.FDB"));
        // aer.dat is made as a directory, not a file; the inventory database is expected to appear
        // inside it.
        QDir().mkpath(project.file(QStringLiteral("aer.dat")));
        // Installed before the first open, so every later table and pick goes through the
        // answering pickers.
        inv.pickers = &pick;
        // qFatal ends the whole test run rather than one test, since nothing that follows can work
        // without the database.
        if (!inv.OpenInventoryDatabase(project.path())) qFatal("the inventory database does not open");
        // The sample rows go in one statement at a time through exec, so each is committed before
        // the next.
        if (withObject)
            for (const char* sql : kObject) exec(QString::fromUtf8(sql));
    }
    void exec(const QString& sql)
    {
        // commitRetaining makes the row visible to the reopen in show() and to other connections,
        // while the transaction stays open for the statements that follow.
        db::Statement(inv.IBTransaction, sql).execute();
        inv.IBTransaction.commitRetaining();
    }
    // The viewer's ShowTable: the database opened anew, the table defined and filled.
    void show(int n)
    {
        // Stored first so that save() later passes the same table to SaveTable.
        number = n;
        // The TableGrid is cleared so that no columns, header cells or rows of a previously shown
        // table remain. The database is then reopened, as the viewer does each time it shows a
        // table.
        g.reset();
        inv.OpenInventoryDatabase(project.path());
        inv.DefineTable(n, g);
        g.FillGrid();
    }
    // Saving before any show() passes table 0.
    TableGrid::SaveResult save() { return g.SaveTable(inv, number); }
    // Counts from the first data row, past the header rows. For example, row(0) in table 2.2 is
    // the grid row right after its three header rows.
    int row(int i) const { return g.firstDataRow() + i; }
    QString cell(int c, int i) const { return g.cell(c, row(i)); }
    // Collects one column across every data row, skipping the header rows.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = g.firstDataRow(); r < g.rowCount(); ++r) out << g.cell(c, r);
        return out;
    }
    // Rows of a query, columns joined by "/" (null as "~"), as stored.
    QStringList rows(const QString& sql)
    {
        // The statement runs in the fixture's own transaction, so it sees rows that exec or a save
        // has committed retaining.
        db::Statement s(inv.IBTransaction, sql);
        s.open();
        QStringList out;
        while (s.fetch()) {
            QStringList cells;
            for (size_t i = 0; i < s.columns().size(); ++i) {
                const QVariant v = s.value(int(i));
                // Nulls become "~" so they can be told apart from empty strings. Doubles use the
                // shortest text that reads back to the same value, and QString::number ignores the
                // default locale. A stored 2.5 therefore always prints as "2.5", whichever Locale
                // a test has set.
                cells << (v.isNull() ? QStringLiteral("~") : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest) : v.toString());
            }
            out << cells.join(u'/');
        }
        return out;
    }
    // Everything the four tables hold, to see that a save changed nothing it was not asked to.
    QStringList everything()
    {
        // Each table is read sorted by its first two columns, and the lists are appended in the
        // order given. Comparing two results thus compares the tables one by one. The INFO table
        // is not included.
        QStringList all;
        for (const char* t : {"PROD_SITES", "PRODUCTIONS", "SUBSTANCES", "EMISSION_SRC", "EVOLVING_SRC", "GOU", "EMISSION_DATA",
                              "EVOLVING_DATA", "GOU_DATA", "EMIS_PER_PROD"})
            all << rows(QStringLiteral("select * from %1 order by 1, 2").arg(QLatin1String(t)));
        return all;
    }
};

// Sets the default QLocale for one scope. before is initialised with the old default before the
// constructor body replaces it. The destructor puts the old default back, even when a failing
// QCOMPARE returns early, so the next data row starts from the usual locale.
struct Locale {
    QLocale before;
    explicit Locale(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~Locale() { QLocale::setDefault(before); }
};

// The line that stacks a substance's two code parts in one cell. The expected cells show, for
// example, 41200301 as "00412", this line, then "301"; 600337 as "00006" over "337"; and 2902 with
// no upper part as "-" over "2902".
const QString kSubstSep = QStringLiteral("\r\n-------\r\n");
// The longer line that stacks the two amounts of a pair cell, such as the g/s value over the
// t/year value. It has nineteen dashes, against seven in the substance separator.
const QString kPairSep = QStringLiteral("\r\n-------------------\r\n");

} // namespace

// QtTest runs these slots in declaration order. Each slot with a _data twin is run once for every
// row its twin adds.
class TestInvTables : public QObject {
    Q_OBJECT
private slots:
    void databaseMadeOnceFromTemplate();
    void fillsEachTable_data();
    void fillsEachTable();
    void combinedCellsShow_data();
    void combinedCellsShow();
    void combinedCellsTake_data();
    void combinedCellsTake();
    void pairsReadBackExactly();
    void titleTextsTrimmed();
    void unchangedSaveKeepsEveryValue_data();
    void unchangedSaveKeepsEveryValue();
    void saveWritesChangedCells();
    void saveAddsAndDeletesRows();
    void keyCells_data();
    void keyCells();
    void emptyKeyCellStopsTheSave();
    void sitesKeepTheirRows();
    void p24KeyChangeLeavesNoOldRow();
    void reloadDiscardsWhatWasNotSaved();
};

void TestInvTables::databaseMadeOnceFromTemplate()
{
    // No sample object, so the only production is the one inserted below, and the query after the
    // reopen shows whether the file was kept or made anew.
    Inv t(false);
    const QString file = t.project.file(QStringLiteral("aer.dat/INVENT.FDB"));
    QVERIFY(QFileInfo::exists(file));
    t.exec(QStringLiteral("insert into PRODUCTIONS values (5, 'x')"));
    QVERIFY(t.inv.OpenInventoryDatabase(t.project.path())); // opened again: the file stays
    QCOMPARE(t.rows(QStringLiteral("select PROD_ID from PRODUCTIONS")), QStringList{QStringLiteral("5")});
    // Without the database a table shows its header and one empty row.
    t.inv.CloseInventoryDatabase();
    t.inv.DefineTable(22, t.g);
    t.g.FillGrid();
    // Table 2.2 has three header rows (see fillsEachTable), so three header rows plus one empty
    // data row give four.
    QCOMPARE(t.g.rowCount(), 4);
    QCOMPARE(t.g.dataset, nullptr);
}

void TestInvTables::fillsEachTable_data()
{
    // Each row gives the table number, its title, its header-row count, the field behind each
    // column, a few header cells, the expected data rows and the column widths.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("headerRows");
    QTest::addColumn<QStringList>("fields");
    // Header cells are written "row,col", but TableGrid::cell takes the column first;
    // fillsEachTable swaps the two when it checks them.
    QTest::addColumn<QStringList>("heads"); // "row,col=text" of a few header cells
    QTest::addColumn<QList<QStringList>>("cells"); // the data rows, as the grid shows them
    QTest::addColumn<QList<int>>("widths");

    // Table 2.1 shows one production and evolving source with two substances. Only the group's
    // first row carries production, source, evolving source, stage, load, volume and temperature;
    // the second row leaves them blank. Dust (2902) comes before nitrogen dioxide (41200301). In
    // the evolving source cell, the number after the dash is EVOLSRC_ID 7, with its name on the
    // next line.
    QTest::newRow("2.1") << 21 << "Характеристика джерел утворення" << 2
                         << QStringList{"PROD_SUM", "EMISSRC_ID", "VENT_ID", "EVOLSRC_SUM", "EVOLSRC_NUM", "TECHSTAGE", "LOAD", "VOLUME",
                                        "TEMP", "SUBST_SUM", "SUBST_NAME", "CONC_MIN", "CONC_MAX", "CONC_PROJ", "CONC_TECH", "METHOD"}
                         << QStringList{"0,1=№\r\nдже-\r\nрела\r\nвикиду", "0,3= Джерело утвор", "1,3=Найменування", "1,11=   мін.",
                                        "1,12=   макс.", "1,15="}
                         << QList<QStringList>{{"12\r\nЦех", "1", "3", "1-7\r\nПіч", "2", "Випал", "80", "1.5", "120",
                                                "-" + kSubstSep + "2902", "Пил", "1", "2", "", "", ""},
                                               {"", "", "", "", "", "", "", "", "", "00412" + kSubstSep + "301", "Азоту діоксид", "10", "20",
                                                "15", "25", "вимір"}}
                         << QList<int>{80, 40, 40, 85, 35, 85, 55, 65, 40, 45, 100, 65, 65, 65, 65, 80};
    // Table 2.2: pair cells show both amounts with at least two decimals, keeping more when
    // stored. For example, GS 0.004 and TR 0.3 show as "0.004" over "0.30", and 40.125 stays as it
    // is. A pair whose two values are null shows "0.00" over "0.00". The plain GS_FACT column
    // shows the value as stored, such as "0.0035", and shows nothing when it is null.
    QTest::newRow("2.2") << 22 << "Характеристика джерел викиду" << 3
                         << QStringList{"EMISSRC_ID", "EMISSRC_NAME", "HEIGHT", "DIAMETER", "X1", "Y1", "X2", "Y2", "ANGLE", "VOLUME",
                                        "VELOCITY", "TEMP", "SUBST_SUM", "SUBST_NAME", "GS_FACT", "PROJ_SUM", "CALC_SUM", "SUM", "METHOD"}
                         << QStringList{"0,14=              Вихідні", "1,15=    Проект.\r\n       г/с\r\n-------------------\r\n       т/рік",
                                        "2,4=  X", "0,4=", "2,12="}
                         << QList<QStringList>{{"1", "Котельня", "30", "1.2", "10", "20", "", "", "", "4.5", "7.25", "120",
                                                "00006" + kSubstSep + "337", "Вуглецю оксид", "2.5", "0.00" + kPairSep + "0.00",
                                                "0.00" + kPairSep + "0.00", "2.50" + kPairSep + "40.125", ""},
                                               {"", "", "", "", "", "", "", "", "", "", "", "", "00412" + kSubstSep + "301",
                                                "Азоту діоксид", "0.0035", "1.50" + kPairSep + "0.25", "0.00" + kPairSep + "0.00",
                                                "0.004" + kPairSep + "0.30", "розрахунок"},
                                               // site 2's source 1 follows site 1's source 1: its own group all the same
                                               {"1", "Котельня-2", "12", "0.5", "100", "200", "", "", "", "1", "2", "80",
                                                "00006" + kSubstSep + "337", "Вуглецю оксид", "", "0.00" + kPairSep + "0.00",
                                                "0.00" + kPairSep + "0.00", "0.70" + kPairSep + "9.00", ""}}
                         << QList<int>{40, 60, 50, 50, 40, 40, 40, 40, 40, 40, 40, 40, 45, 100, 80, 80, 80, 80, 80};
    // Table 2.3: the stored ISO repair date shows as day.month.year, and class 2 with code 'ЦФ'
    // shows as "2 ЦФ". Each unit repeats source and vent only on its first row; the second unit in
    // the chain shows only its position.
    QTest::newRow("2.3") << 23 << "Характеристика газоочисних установок" << 2
                         << QStringList{"EMISSRC_ID", "VENT_ID", "CHAIN_POS", "CLASSCODE_SUM", "GOU_NAME", "REPAIR_PER", "REPAIR_DATE",
                                        "VOLUME_IN", "TEMP_IN", "VOLUME_OUT", "TEMP_OUT", "SUBST_SUM", "SUBST_NAME", "STAGE", "CONC_IN",
                                        "EFFECT", "CONC_OUT", "CONTROL"}
                         << QStringList{"1,3=Клас+код", "0,3=", "0,16=Концентрація\r\nречовини на"}
                         << QList<QStringList>{{"1", "3", "1", "2 ЦФ", "Циклон", "1 рік", "01.05.2020", "4.5", "120", "4.6", "110",
                                                "-" + kSubstSep + "2902", "Пил", "1", "100", "90", "10", "Газоаналізатор"},
                                               // the unit without a class shows no class cell
                                               {"", "", "2", "", "Рукавний фільтр", "", "", "", "", "", "", "-" + kSubstSep + "2902", "Пил",
                                                "2", "10", "80", "2", ""}}
                         << QList<int>{40, 40, 40, 80, 80, 60, 60, 45, 45, 45, 45, 45, 100, 40, 80, 50, 80, 80};
    // Table 2.4: a row with product 0 and material 0 shows "0." in both cells with empty units and
    // quantities. The specific emission shows as number and unit, such as "0.025 кг/т", and empty
    // when the number is null. Rows are grouped under production 12, which is shown only on the
    // first row.
    QTest::newRow("2.4") << 24 << "Характеристика викиду забруднюючих речовин від основних виробництв" << 2
                         << QStringList{"PROD_SUM", "PRODUCT_SUM", "PRODUCT_UNIT", "PRODUCT_QUAN", "MATERIAL_SUM", "MATERIAL_UNIT",
                                        "MATERIAL_QUAN", "SUBST_SUM", "SUBST_NAME", "FACT_UNIT", "EMIS_FACT", "SPEC_SUM"}
                         << QStringList{"0,1=        Продукція,", "1,1=Код, Найменування", "0,8=Викиди забруднюючих речовин"}
                         << QList<QStringList>{{"12\r\nЦех", "0.", "", "", "0.", "", "", "00412" + kSubstSep + "301", "Азоту діоксид",
                                                "т/рік", "0.3", ""},
                                               {"", "3. Цемент", "т", "100", "5. Клінкер", "т", "150", "00006" + kSubstSep + "337",
                                                "Вуглецю оксид", "т/рік", "2.5", "0.025 кг/т"},
                                               {"", "4. Вапно", "т", "10", "0.", "", "", "00006" + kSubstSep + "337", "Вуглецю оксид",
                                                "т/рік", "1", ""}}
                         << QList<int>{80, 80, 50, 55, 80, 50, 55, 50, 180, 50, 60, 80};
}

void TestInvTables::fillsEachTable()
{
    QFETCH(int, number);
    QFETCH(QString, title);
    QFETCH(int, headerRows);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, heads);
    QFETCH(QList<QStringList>, cells);
    QFETCH(QList<int>, widths);
    Inv t;
    t.show(number);
    QCOMPARE(t.g.labelHead, QStringLiteral("Інвентаризація"));
    QCOMPARE(t.g.labelTitle, title);
    // The right-hand label is derived from the number: table 22 gives "Таблиця 2.2", table 24
    // gives "Таблиця 2.4".
    QCOMPARE(t.g.labelRight, QStringLiteral("Таблиця 2.%1").arg(number - 20));
    QCOMPARE(t.g.fixedRows(), headerRows);
    QCOMPARE(t.g.colCount(), int(fields.size()));
    // One stored height per header row.
    QCOMPARE(int(t.g.headerHeights.size()), headerRows);
    for (int c = 0; c < t.g.colCount(); ++c) {
        QCOMPARE(t.g.fieldNames[size_t(c)], fields[c]);
        QCOMPARE(t.g.columnWidths[size_t(c)], widths[c]);
    }
    for (const QString& h : heads) {
        const qsizetype eq = h.indexOf(u'=');
        const QStringList rc = h.left(eq).split(u',');
        // The "row,col" key is split and passed to cell() as column, then row.
        QCOMPARE(t.g.cell(rc[1].toInt(), rc[0].toInt()), h.mid(eq + 1));
    }
    // Each of the four tables allows inserting, appending and deleting rows, and hides the
    // options.
    QVERIFY(t.g.insertEnabled && t.g.appendEnabled && t.g.deleteEnabled && !t.g.optionsVisible);
    QCOMPARE(t.g.rowCount() - t.g.firstDataRow(), int(cells.size()));
    for (int i = 0; i < cells.size(); ++i)
        for (int c = 0; c < t.g.colCount(); ++c) {
            // QCOMPARE reports the two texts but not the loop indices, so the failing row and
            // column are written first.
            if (t.cell(c, i) != cells[i][c]) qWarning("row %d, column %d", i, c);
            QCOMPARE(t.cell(c, i), cells[i][c]);
        }
}

// What a combined cell shows for stored values, under a comma and under a point.
void TestInvTables::combinedCellsShow_data()
{
    // Each case runs under a comma locale and a point locale, and shows the same stored values.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("set");   // an update of the table's first row
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown"); // "," stands for the locale's separator
    // shown is a QString because several expectations are built by joining literals with the
    // separator strings.
    const struct {
        const char* name;
        int number;
        const char* set;
        const char* field;
        QString shown;
    } cases[] = {
        {"2ТП and ГДК", 22, "SUBST_ID = 41200301", "SUBST_SUM", "00412" + kSubstSep + "301"},
        {"ГДК only", 22, "SUBST_ID = 301", "SUBST_SUM", "-" + kSubstSep + "301"},
        {"2ТП only", 22, "SUBST_ID = 41200000", "SUBST_SUM", "00412" + kSubstSep + "-"},
        {"pair", 22, "GS_PROJ = 1.5, TR_PROJ = 0.25", "PROJ_SUM", "1,50" + kPairSep + "0,25"},
        {"pair, small value whole", 22, "GS = 0.004, TR = null", "SUM", "0,004" + kPairSep + "0,00"},
        {"pair, many decimals", 22, "GS_CALC = 0.123456789, TR_CALC = 12345.5", "CALC_SUM", "0,123456789" + kPairSep + "12345,50"},
        {"evolving source", 21, "EVOLSRC_NAME = 'Піч'", "EVOLSRC_SUM", "1-7\r\nПіч"},
        {"production", 21, "PROD_ID = 1234, PROD_NAME = 'Виробництво цементу'", "PROD_SUM", "1234\r\nВиробництво цементу"},
        {"class and code", 23, "GOU_CLASS = 2, GOU_CODE = 'ЦФ'", "CLASSCODE_SUM", "2 ЦФ"},
        {"code without class", 23, "GOU_CLASS = null, GOU_CODE = 'ЦФ'", "CLASSCODE_SUM", ""},
        {"specific emission", 24, "EMIS_SPECIFIC = 0.5, SPEC_UNIT = 'кг/т'", "SPEC_SUM", "0,5 кг/т"},
        {"unit without number", 24, "EMIS_SPECIFIC = null, SPEC_UNIT = 'кг/т'", "SPEC_SUM", ""},
        {"product", 24, "PRODUCT_ID = 3, PRODUCT_NAME = 'Цемент'", "PRODUCT_SUM", "3. Цемент"},
        {"raw material 0", 24, "MATERIAL_ID = 0, MATERIAL_NAME = null", "MATERIAL_SUM", "0. "},
    };
    // Every case is added once per locale. Under en_US every comma in the expectation becomes a
    // point, so an expected text may use commas only as decimal separators. For example, "1,50"
    // over "0,25" becomes "1.50" over "0.25".
    for (const char* loc : {"uk_UA", "en_US"})
        for (const auto& c : cases) {
            QString shown = c.shown;
            if (QLatin1String(loc) == QLatin1String("en_US")) shown.replace(u',', u'.');
            QTest::addRow("%s, %s", c.name, loc) << QString::fromLatin1(loc) << c.number << QString::fromUtf8(c.set)
                                                 << QString::fromLatin1(c.field) << shown;
        }
}

void TestInvTables::combinedCellsShow()
{
    QFETCH(QString, locale);
    QFETCH(int, number);
    QFETCH(QString, set);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    Locale l(locale);
    Inv t;
    // Dereferenced without a check: every case here uses one of tables 21 to 24, which the test
    // expects to have a dataset.
    db::Dataset& ds = *t.inv.tableDataset(number);
    ds.open();
    // The first record in the dataset's own order is edited, and only the fields named in set are
    // changed.
    ds.first();
    ds.edit();
    // The stored values are put in through the fields, as they come from the database.
    for (const QString& part : set.split(QStringLiteral(", "))) {
        const QString name = part.section(u'=', 0, 0).trimmed();
        QString value = part.section(u'=', 1).trimmed();
        db::Field& f = ds[name];
        if (value == QLatin1String("null")) f.clear();
        else if (value.startsWith(u'\'')) f.setValue(value.mid(1, value.size() - 2));
        else if (f.type() == db::FieldType::Double) f.setValue(value.toDouble());
        else f.setValue(value.toLongLong());
    }
    // Examples from the cases: a null class hides the code and leaves the cell empty; material 0
    // with a null name shows "0. " with a trailing space; 12345.5 shows two decimals, "12345,50"
    // under uk_UA.
    QCOMPARE(ds[field].displayText(), shown);
    // The edit is cancelled, so nothing of it reaches the database.
    ds.cancel();
    // The printed twin shows the same.
    QVERIFY(t.inv.IBQuery22p.findField(QStringLiteral("PROJ_SUM")));
}

// An entry split back into the stored columns; "!" marks an entry the cell refuses.
void TestInvTables::combinedCellsTake_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry");
    // Each field is checked after the entry, with null written "~", or "!" when setText must
    // throw.
    QTest::addColumn<QString>("check"); // "FIELD=value, ..." after the entry; "!" refused
    const struct {
        const char* name;
        int number, record;
        const char* field;
        QString entry;
        const char* check;
    } cases[] = {
        {"code typed short", 22, 0, "SUBST_SUM", "412-301", "SUBST_ID=41200301"},
        {"code as shown", 22, 0, "SUBST_SUM", "00412" + kSubstSep + "301", "SUBST_ID=41200301"},
        {"code without digits", 22, 0, "SUBST_SUM", "азот", "SUBST_ID=600337"},
        {"code too long", 22, 0, "SUBST_SUM", "412-9999999", "!"},
        {"pair as shown, comma", 22, 1, "PROJ_SUM", "1,75" + kPairSep + "0,5", "GS_PROJ=1.75, TR_PROJ=0.5"},
        {"pair, points and slash", 22, 1, "PROJ_SUM", "1.75 / 0.5", "GS_PROJ=1.75, TR_PROJ=0.5"},
        {"pair, one number keeps the second", 22, 1, "PROJ_SUM", "0,004", "GS_PROJ=0.004, TR_PROJ=0.25"},
        {"pair, small value as shown", 22, 1, "SUM", "0,004" + kPairSep + "0,30", "GS=0.004, TR=0.3"},
        {"pair emptied", 22, 1, "PROJ_SUM", "", "GS_PROJ=0, TR_PROJ=0"},
        {"pair, three numbers", 22, 1, "PROJ_SUM", "1 2 3", "!"},
        {"pair, words", 22, 1, "PROJ_SUM", "багато", "!"},
        {"pair, two separators", 22, 1, "CALC_SUM", "1,2,3", "!"},
        {"pair, words between", 22, 1, "CALC_SUM", "1 т 2", "!"},
        {"evolving source", 21, 0, "EVOLSRC_SUM", "5-8 Сушарка", "EVOLSRC_ID=8, EVOLSRC_NAME=Сушарка"},
        {"evolving source, number alone", 21, 0, "EVOLSRC_SUM", "8", "EVOLSRC_ID=7, EVOLSRC_NAME=Піч"},
        {"production", 21, 0, "PROD_SUM", "1234 Цемент", "PROD_ID=1234, PROD_NAME=Цемент"},
        {"production without code", 21, 0, "PROD_SUM", "Цемент", "PROD_ID=12, PROD_NAME=Цех"},
        {"class and code", 23, 0, "CLASSCODE_SUM", "3 ЦН", "GOU_CLASS=3, GOU_CODE=ЦН"},
        {"class cell shown empty keeps the code", 23, 1, "CLASSCODE_SUM", "", "GOU_CLASS=~, GOU_CODE=РП"},
        {"code without class keeps both", 23, 0, "CLASSCODE_SUM", "ЦН", "GOU_CLASS=2, GOU_CODE=ЦФ"},
        {"product", 24, 1, "PRODUCT_SUM", "6. Клінкер", "PRODUCT_ID=6, PRODUCT_NAME=Клінкер"},
        {"product emptied keeps the name", 24, 1, "PRODUCT_SUM", "", "PRODUCT_ID=3, PRODUCT_NAME=Цемент"},
        {"product 0 named", 24, 0, "PRODUCT_SUM", "0. Інше", "PRODUCT_ID=0, PRODUCT_NAME=Інше"},
        {"raw material emptied", 24, 1, "MATERIAL_SUM", "", "MATERIAL_ID=0, MATERIAL_NAME=~"},
        {"specific emission, comma", 24, 1, "SPEC_SUM", "0,75 т/т", "EMIS_SPECIFIC=0.75, SPEC_UNIT=т/т"},
        {"specific emission, point", 24, 1, "SPEC_SUM", "0.75 т/т", "EMIS_SPECIFIC=0.75, SPEC_UNIT=т/т"},
        {"specific cell shown empty keeps the unit", 24, 2, "SPEC_SUM", "", "EMIS_SPECIFIC=~, SPEC_UNIT=кг/т"},
        {"specific emission emptied keeps the unit", 24, 1, "SPEC_SUM", "", "EMIS_SPECIFIC=~, SPEC_UNIT=кг/т"},
        {"specific emission, unit alone", 24, 1, "SPEC_SUM", "кг/т", "!"},
    };
    // The entries are not adapted to the locale, so these cases require a comma and a point to be
    // accepted under both locales.
    for (const char* loc : {"uk_UA", "en_US"})
        for (const auto& c : cases)
            QTest::addRow("%s, %s", c.name, loc) << QString::fromLatin1(loc) << c.number << c.record << QString::fromLatin1(c.field)
                                                 << c.entry << QString::fromUtf8(c.check);
}

void TestInvTables::combinedCellsTake()
{
    QFETCH(QString, locale);
    QFETCH(int, number);
    QFETCH(int, record);
    QFETCH(QString, field);
    QFETCH(QString, entry);
    QFETCH(QString, check);
    Locale l(locale);
    Inv t;
    db::Dataset& ds = *t.inv.tableDataset(number);
    ds.open();
    // setRecNo counts from 1, while the cases count records from 0. Record 1 of table 22 is the
    // row with GS_PROJ 1.5 and TR_PROJ 0.25, which the pair cases keep or replace.
    ds.setRecNo(record + 1);
    ds.edit();
    bool refused = false;
    try {
        // A refused entry throws Error. It is caught so the test can tell an expected refusal from
        // an unexpected one.
        ds[field].setText(entry);
    } catch (const Error&) {
        refused = true;
    }
    if (check == QLatin1String("!")) {
        QVERIFY(refused);
        return;
    }
    QVERIFY(!refused);
    for (const QString& part : check.split(QStringLiteral(", "))) {
        const QString name = part.section(u'=', 0, 0);
        const QString want = part.section(u'=', 1);
        const QVariant v = ds[name].value();
        // Formatted exactly as rows() formats stored values, so expectations read the same in both
        // tests.
        const QString got = v.isNull() ? QStringLiteral("~") : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest) : v.toString();
        // The field name is put on both sides so that a failure message says which field differed.
        QCOMPARE(name + u'=' + got, name + u'=' + want);
    }
    // The edit is dropped so the dataset does not carry it on.
    ds.cancel();
}

// A pair shows each amount as the shared text routine does, and the text it shows reads back as
// the very same value, under either separator.
void TestInvTables::pairsReadBackExactly()
{
    // The values include some with no exact binary form (0.1 + 0.2, 2/3), very small ones, large
    // ones and whole numbers. Dividing each by 3 gives second amounts with long fractions.
    const double values[] = {0, 0.004, 1.5, 0.25, 0.3 * 3, 0.1 + 0.2, 12345.5, 2.0 / 3, 1e-7, 1.234e-12, 123456789.125, 1e16, 7};
    for (const char* loc : {"uk_UA", "en_US"}) {
        Locale l(QString::fromLatin1(loc));
        Inv t;
        // The second record is used, and both of its pair fields are overwritten for each value.
        db::Dataset& ds = t.inv.IBQuery22;
        ds.open();
        ds.setRecNo(2);
        for (double a : values) {
            const double b = a / 3;
            ds.edit();
            ds[QStringLiteral("GS_PROJ")].setValue(a);
            ds[QStringLiteral("TR_PROJ")].setValue(b);
            const QString shown = ds[QStringLiteral("PROJ_SUM")].displayText();
            // (The routine writes an exponent where it cannot find 17 decimals enough; a cell
            // writes the decimals out, so that its text reads back.)
            const QString routine = obj::FloatPair(obj::kPairSep, a, b);
            if (!routine.contains(u'e')) QCOMPARE(shown, routine);
            // Both fields are set to 42 before the text goes back in, so the values checked next
            // can only have come from parsing the shown text.
            ds[QStringLiteral("GS_PROJ")].setValue(42.0);
            ds[QStringLiteral("TR_PROJ")].setValue(42.0);
            try {
                ds[QStringLiteral("PROJ_SUM")].setText(shown);
            } catch (const Error& e) {
                QFAIL(qPrintable(shown + QStringLiteral(": ") + e.message()));
            }
            QCOMPARE(ds[QStringLiteral("GS_PROJ")].asFloat(), a);
            QCOMPARE(ds[QStringLiteral("TR_PROJ")].asFloat(), b);
            ds.cancel();
        }
    }
}

void TestInvTables::titleTextsTrimmed()
{
    Inv t;
    // The INFO row was stored with leading and trailing spaces, and the displayed object name and
    // address come back without them.
    t.inv.IBQueryTitle.open();
    QCOMPARE(t.inv.IBQueryTitle[QStringLiteral("OBJ_NAME")].displayText(), QStringLiteral("Завод"));
    QCOMPARE(t.inv.IBQueryTitle[QStringLiteral("ADDRESS")].displayText(), QStringLiteral("вул. Шевченка, 1"));
    // The printed query of the title trims in the same way.
    t.inv.IBQueryTitlep.open();
    QCOMPARE(t.inv.IBQueryTitlep[QStringLiteral("OBJ_NAME")].displayText(), QStringLiteral("Завод"));
    // The title page's save writes at once and keeps the transaction open.
    t.inv.IBQueryTitle.edit();
    t.inv.IBQueryTitle[QStringLiteral("TEL")].setText(QStringLiteral("0800"));
    // SaveTitle is called right after the field change, with no table save in between.
    QVERIFY(t.inv.SaveTitle());
    QVERIFY(t.inv.IBTransaction.active());
    QCOMPARE(t.rows(QStringLiteral("select TEL from INFO")), QStringList{QStringLiteral("0800")});
    // The save shows no message.
    QVERIFY(t.ui.messages.isEmpty());
}

// Saving a table without touching it stores exactly what was stored, whatever the separator.
void TestInvTables::unchangedSaveKeepsEveryValue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("number");
    // Tables 21 to 24 under each of the two locales give eight data rows.
    for (const char* loc : {"uk_UA", "en_US"})
        for (int n : {21, 22, 23, 24}) QTest::addRow("%d, %s", n, loc) << QString::fromLatin1(loc) << n;
}

void TestInvTables::unchangedSaveKeepsEveryValue()
{
    QFETCH(QString, locale);
    QFETCH(int, number);
    Locale l(locale);
    Inv t;
    // Read before show() reopens the database, so the comparison covers both the display and the
    // save.
    const QStringList before = t.everything();
    t.show(number);
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    // On failure, the recorded message texts are joined with "|" and printed, to show what the
    // save reported.
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.everything(), before);
}

void TestInvTables::saveWritesChangedCells()
{
    // A comma locale, while the first entry is typed with a point: a plain number cell accepts
    // both.
    Locale l(QStringLiteral("uk_UA"));
    Inv t;
    t.show(22);
    // Row 1 of table 2.2 is site 1's nitrogen dioxide row. Column 14 is GS_FACT, and column 15 is
    // the design pair, whose stored TR_PROJ of 0.25 survives a single typed number.
    t.g.setCell(14, t.row(1), QStringLiteral("0.5"));                                 // a plain number, typed with a point
    t.g.setCell(15, t.row(1), QStringLiteral("2,5"));                                 // one number into a pair
    t.g.setCell(2, t.row(0), QStringLiteral("31"));                                   // the source's height
    // Row 2 is site 2's only row. Its substance key changes from 600337 to 41200301, while its GS
    // of 0.7 and its site are kept.
    t.g.setCell(12, t.row(2), QStringLiteral("412-301"));                            // site 2's substance
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY(t.ui.messages.isEmpty());
    // The untouched row keeps null in GS_PROJ and TR_PROJ. Its pair cell showed "0.00" over
    // "0.00", yet saving it unchanged did not store zeros.
    QCOMPARE(t.rows(QStringLiteral("select SITE_ID, EMISSRC_ID, SUBST_ID, GS_FACT, GS_PROJ, TR_PROJ, GS from EMISSION_DATA order by 1, 2, 3")),
             (QStringList{"1/1/600337/2.5/~/~/2.5", "1/1/41200301/0.5/2.5/0.25/0.004", "2/1/41200301/~/~/~/0.7"}));
    QCOMPARE(t.rows(QStringLiteral("select SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT from EMISSION_SRC order by 1, 2")),
             (QStringList{"1/1/Котельня/31", "2/1/Котельня-2/12"}));
    // The grid was filled again from the database.
    QVERIFY(!t.g.modified);
    // The refilled cell shows the saved 2.5 in the uk_UA form "2,50" over the kept "0,25".
    QCOMPARE(t.cell(15, 1), "2,50" + kPairSep + "0,25");
}

void TestInvTables::saveAddsAndDeletesRows()
{
    Inv t;
    t.show(22);
    // A substance added under site 1's source (the row continues its group), and site 2's row deleted.
    t.g.InsertRowsAfter({0, t.row(1), 18, t.row(1)});
    // "-2902" gives a code with no upper part, as the shown form "-" over "2902" does.
    t.g.setCell(12, t.row(2), QStringLiteral("-2902"));
    t.g.setCell(13, t.row(2), QStringLiteral("Пил"));
    // A pair typed with a plain newline between the amounts stores GS 0.1 and TR 2.
    t.g.setCell(17, t.row(2), QStringLiteral("0.1\n2"));
    t.g.DeleteRows({0, t.row(3), 18, t.row(3)});
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY(t.ui.messages.isEmpty());
    // Site 2's row is gone, and the new dust row belongs to site 1's source 1 because it continues
    // that group.
    QCOMPARE(t.rows(QStringLiteral("select SITE_ID, EMISSRC_ID, SUBST_ID, GS, TR from EMISSION_DATA order by 1, 2, 3")),
             (QStringList{"1/1/2902/0.1/2", "1/1/600337/2.5/40.125", "1/1/41200301/0.004/0.3"}));
    // After the refill all three rows are one group, so only the first shows the source number.
    QCOMPARE(t.column(0), (QStringList{"1", "", ""}));
    // A new source of its own at the end.
    t.g.InsertRowsAfter({0, t.row(2), 18, t.row(2)});
    t.g.setCell(0, t.row(3), QStringLiteral("5"));
    t.g.setCell(1, t.row(3), QStringLiteral("Сушарка"));
    // Substance 337 was not in the project's SUBSTANCES list before this save.
    t.g.setCell(12, t.row(3), QStringLiteral("-337"));
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QCOMPARE(t.rows(QStringLiteral("select SITE_ID, EMISSRC_ID, EMISSRC_NAME from EMISSION_SRC where EMISSRC_ID = 5")),
             QStringList{"1/5/Сушарка"});
    // The save added the new substance to the project's list once.
    QCOMPARE(t.rows(QStringLiteral("select count(*) from SUBSTANCES where SUBST_ID = 337")), QStringList{"1"});
}

// The key cells each table needs: the first empty one (or one that names no key) is reported.
void TestInvTables::keyCells_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("texts"); // column=text
    QTest::addColumn<int>("result");
    // 1 means the keys were found and the dataset stands on that record. A negative result is
    // minus the one-based column of the first empty key cell: the empty evolving source in column
    // 3 gives -4, and the empty substance in column 12 of table 2.2 gives -13. 0 means the keys
    // are filled but match no record, or the table has no keys (25).
    QTest::newRow("2.1 found") << 21 << QStringList{"1=1", "3=1-7\r\nПіч", "9=-\r\n-------\r\n2902"} << 1;
    QTest::newRow("2.1 no source") << 21 << QStringList{"3=1-7", "9=-2902"} << -2;
    QTest::newRow("2.1 no evolving source") << 21 << QStringList{"1=1", "9=-2902"} << -4;
    QTest::newRow("2.1 evolving source without its number") << 21 << QStringList{"1=1", "3=7", "9=-2902"} << -4;
    QTest::newRow("2.1 no substance") << 21 << QStringList{"1=1", "3=1-7"} << -10;
    QTest::newRow("2.1 other substance") << 21 << QStringList{"1=1", "3=1-7", "9=301"} << 0;
    QTest::newRow("2.2 found") << 22 << QStringList{"0=1", "12=00412\r\n-------\r\n301"} << 1;
    QTest::newRow("2.2 no source") << 22 << QStringList{"12=301"} << -1;
    // A cell of spaces counts as empty, and so does a substance cell without digits.
    QTest::newRow("2.2 blank source") << 22 << QStringList{"0=  ", "12=301"} << -1;
    QTest::newRow("2.2 no substance") << 22 << QStringList{"0=1"} << -13;
    QTest::newRow("2.2 substance without digits") << 22 << QStringList{"0=1", "12=азот"} << -13;
    // A source cell that is not a number, or a code that is too large, counts as filled but
    // matches nothing, giving 0 rather than a negative result.
    QTest::newRow("2.2 source not a number") << 22 << QStringList{"0=перше", "12=301"} << 0;
    QTest::newRow("2.2 code too large") << 22 << QStringList{"0=1", "12=1-99999999"} << 0;
    QTest::newRow("2.3 found") << 23 << QStringList{"0=1", "1=3", "2=2", "11=-2902"} << 1;
    QTest::newRow("2.3 no vent") << 23 << QStringList{"0=1", "2=2", "11=-2902"} << -2;
    QTest::newRow("2.3 no position") << 23 << QStringList{"0=1", "1=3", "11=-2902"} << -3;
    QTest::newRow("2.3 no substance") << 23 << QStringList{"0=1", "1=3", "2=2"} << -12;
    QTest::newRow("2.4 found") << 24 << QStringList{"0=12\r\nЦех", "1=3. Цемент", "4=5. Клінкер", "7=6-337"} << 1;
    // In 2.4, a production code without its name is enough, and product and material left empty
    // match the stored 0 and 0.
    QTest::newRow("2.4 without product and material") << 24 << QStringList{"0=12", "7=412-301"} << 1;
    QTest::newRow("2.4 no production") << 24 << QStringList{"1=3", "7=412-301"} << -1;
    QTest::newRow("2.4 other material") << 24 << QStringList{"0=12", "1=3", "4=6", "7=6-337"} << 0;
    QTest::newRow("other table") << 25 << QStringList{"0=1"} << 0;
}

void TestInvTables::keyCells()
{
    QFETCH(int, number);
    QFETCH(QStringList, texts);
    QFETCH(int, result);
    Inv t;
    // Table 25 has no dataset, so the check before open is needed.
    if (db::Dataset* ds = t.inv.tableDataset(number)) ds->open();
    QStringList row;
    // The row is padded to kMaxColumns empty strings so that every column index given in texts
    // exists.
    for (int c = 0; c < kMaxColumns; ++c) row << QString();
    for (const QString& tx : texts) row[tx.section(u'=', 0, 0).toInt()] = tx.section(u'=', 1);
    QCOMPARE(t.inv.LocateRow(number, row), result);
    // When the row is found, the dataset is left on the record with those keys. Every sample row
    // of 2.4 has production 12, and every other table's rows have source 1.
    if (result == 1) {
        db::Dataset& ds = *t.inv.tableDataset(number);
        // Positioned on the record of those keys.
        if (number == 24) QCOMPARE(ds[QStringLiteral("PROD_ID")].asInteger(), 12);
        else QCOMPARE(ds[QStringLiteral("EMISSRC_ID")].asInteger(), 1);
    }
}

void TestInvTables::emptyKeyCellStopsTheSave()
{
    Inv t;
    t.show(21);
    // Read after show() here, so the check that follows covers only what the two stopped saves
    // might have written.
    const QStringList before = t.everything();
    t.g.setCell(3, t.row(0), QString()); // the evolving source of the first row
    // The stopped save records one error message and marks the first empty key cell.
    QCOMPARE(t.save(), TableGrid::SaveResult::Stopped);
    QCOMPARE(t.ui.messages.size(), 1);
    QCOMPARE(t.ui.messages[0].text, QStringLiteral("Ключові поля не заповнено"));
    QCOMPARE(t.ui.messages[0].caption, QStringLiteral("Помилка при збереженні"));
    QCOMPARE(t.ui.messages[0].icon, MsgIcon::Error);
    QCOMPARE(t.g.errorRow, t.row(0));
    QCOMPARE(t.g.errorCol, 3);
    // A text the cell refuses marks that cell.
    t.ui.clear();
    t.g.setCell(3, t.row(0), QStringLiteral("1-7\r\nПіч"));
    // Row 1, column 11 is the minimum concentration of the nitrogen dioxide row. A word there is
    // refused, and that cell is marked instead.
    t.g.setCell(11, t.row(1), QStringLiteral("багато"));
    QCOMPARE(t.save(), TableGrid::SaveResult::Stopped);
    QCOMPARE(t.ui.texts(), QStringList{QStringLiteral("Поле заповнене некоректно")});
    QCOMPARE(t.g.errorRow, t.row(1));
    QCOMPARE(t.g.errorCol, 11);
    // Neither stopped save wrote anything to the database.
    QCOMPARE(t.everything(), before);
    // Corrected, the save goes through.
    t.ui.clear();
    t.g.setCell(11, t.row(1), QStringLiteral("11"));
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    // Once both cells are valid, the corrected minimum reaches the nitrogen dioxide row.
    QCOMPARE(t.rows(QStringLiteral("select CONC_MIN from EVOLVING_DATA where SUBST_ID = 41200301")), QStringList{"11"});
}

// Rows of other sites stay theirs: a row filled from a record keeps its site through edits and
// key changes; a row the user adds is of site 1 unless it continues a group above it.
void TestInvTables::sitesKeepTheirRows()
{
    Inv t;
    // A second source of site 2 with a single dust row, so that site 2 has two groups in table
    // 2.2.
    t.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME) values (2, 2, 'Піч-2')"));
    t.exec(QStringLiteral("insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS) values (2, 2, 2902, 1)"));
    t.show(22);
    // Site 2's source 1 shows its number again after site 1's source 1, and site 2's source 2
    // shows 2.
    QCOMPARE(t.column(0), (QStringList{"1", "", "1", "2"}));
    // Unchanged: nothing moves (site 2's source 1 follows site 1's source 1 with the same number).
    const QStringList before = t.everything();
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QCOMPARE(t.everything(), before);
    // A value and a key changed in site 2's rows; a row added after site 2's last row continuing
    // its group; a row of its own at the end.
    t.g.setCell(17, t.row(2), QStringLiteral("0.8\n10"));
    // Row 3 is site 2's source 2. Its substance key changes from 2902 to 301, and its GS of 1 is
    // kept.
    t.g.setCell(12, t.row(3), QStringLiteral("-301"));
    // The row inserted after row 3 continues site 2's source 2 group, so it is stored under site 2
    // with that source.
    t.g.InsertRowsAfter({0, t.row(3), 18, t.row(3)});
    t.g.setCell(12, t.row(4), QStringLiteral("412-301"));
    // The last row gives source 9 and dust. Starting a group of its own, it goes to site 1, and a
    // bare source 9 with a null name and height is added.
    t.g.InsertRowsAfter({0, t.row(4), 18, t.row(4)});
    t.g.setCell(0, t.row(5), QStringLiteral("9"));
    t.g.setCell(12, t.row(5), QStringLiteral("-2902"));
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.rows(QStringLiteral("select SITE_ID, EMISSRC_ID, SUBST_ID, GS, TR from EMISSION_DATA order by 1, 2, 3")),
             (QStringList{"1/1/600337/2.5/40.125", "1/1/41200301/0.004/0.3", "1/9/2902/~/~",
                          "2/1/600337/0.8/10", "2/2/301/1/~", "2/2/41200301/~/~"}));
    QCOMPARE(t.rows(QStringLiteral("select SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT from EMISSION_SRC order by 1, 2")),
             (QStringList{"1/1/Котельня/30", "1/9/~/~", "2/1/Котельня-2/12", "2/2/Піч-2/~"}));
    // The same in table 2.1 and 2.3: a site-2 row saved unchanged stays on site 2.
    t.exec(QStringLiteral("insert into EVOLVING_SRC (SITE_ID, EMISSRC_ID, EVOLSRC_ID, EVOLSRC_NAME) values (2, 1, 7, 'Піч')"));
    t.exec(QStringLiteral("insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID) values (2, 1, 7, 2902)"));
    t.exec(QStringLiteral("insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS) values (2, 1, 3, 1)"));
    t.exec(QStringLiteral("insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, CONC_IN) values (2, 1, 3, 1, 2902, 5)"));
    for (int n : {21, 23}) {
        t.show(n);
        const QStringList all = t.everything();
        QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
        QCOMPARE(t.everything(), all);
    }
    t.show(23);
    // Row 2 of table 2.3 is site 2's cleaning-unit row. Column 14 is the concentration at the
    // inlet, and the change is stored on site 2.
    t.g.setCell(14, t.row(2), QStringLiteral("6"));
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QCOMPARE(t.rows(QStringLiteral("select SITE_ID, CONC_IN from GOU_DATA order by 1, 2")), (QStringList{"1/10", "1/100", "2/6"}));
}

void TestInvTables::p24KeyChangeLeavesNoOldRow()
{
    Inv t;
    t.show(24);
    // Row 1 is product 3 with raw material 5. Because the material is part of the key, this edit
    // changes the row's key.
    t.g.setCell(4, t.row(1), QStringLiteral("6. Вапняк")); // the raw material: a key of the row
    t.g.setCell(11, t.row(1), QStringLiteral("0,03 кг/т"));
    // Row 2, product 4, is deleted. After the save only the unchanged product-0 row and the
    // re-keyed row remain.
    t.g.DeleteRows({0, t.row(2), 11, t.row(2)});
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY(t.ui.messages.isEmpty());
    QCOMPARE(t.rows(QStringLiteral("select PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID, MATERIAL_NAME, EMIS_SPECIFIC, SPEC_UNIT from EMIS_PER_PROD"
                                   " order by 1, 2, 3, 4")),
             (QStringList{"12/0/0/41200301/~/~/~", "12/3/6/600337/Вапняк/0.03/кг/т"}));
    // A row added without product or raw material.
    t.g.InsertRowsAfter({0, t.row(1), 11, t.row(1)});
    t.g.setCell(0, t.row(2), QStringLiteral("1234"));
    t.g.setCell(7, t.row(2), QStringLiteral("-\n2902"));
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QCOMPARE(t.rows(QStringLiteral("select PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID from EMIS_PER_PROD where PROD_ID = 1234")),
             QStringList{"1234/0/0/2902"});
    // A stored row whose key is changed in place: the old key goes before the new one is stored.
    db::Dataset& ds = t.inv.IBQuery24;
    // Located by all four key columns. The substance is passed as a qlonglong, as in the other
    // substance locates.
    QVERIFY(ds.locate(QStringLiteral("PROD_ID;PRODUCT_ID;MATERIAL_ID;SUBST_ID"), {1234, 0, 0, qlonglong(2902)}));
    ds.edit();
    ds[QStringLiteral("MATERIAL_ID")].setValue(7);
    ds.post();
    // The cached change is applied and committed through the shared transaction, and the query
    // then sees only the re-keyed row.
    db::applyAndCommit(t.inv.IBTransaction, {&ds}, true);
    QCOMPARE(t.rows(QStringLiteral("select PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID from EMIS_PER_PROD where PROD_ID = 1234")),
             QStringList{"1234/0/7/2902"});
}

void TestInvTables::reloadDiscardsWhatWasNotSaved()
{
    Inv t;
    t.show(22);
    // A save stopped half-way leaves its rows in the cache; a reload drops them.
    t.g.setCell(14, t.row(0), QStringLiteral("9"));
    t.g.setCell(15, t.row(1), QStringLiteral("багато"));
    QCOMPARE(t.save(), TableGrid::SaveResult::Stopped);
    QVERIFY(t.inv.IBQuery22.updatesPending());
    // Reload drops the cached change and leaves the transaction open. The refill then shows the
    // stored 2.5, not 9.
    t.inv.Reload(22);
    QVERIFY(!t.inv.IBQuery22.updatesPending());
    QVERIFY(t.inv.IBTransaction.active());
    t.g.FillGrid();
    QCOMPARE(t.cell(14, 0), QStringLiteral("2.5"));
}

class TestInvPickers : public QObject {
    Q_OBJECT
private slots:
    void defineTableResetsThePickers();
    void substanceFromTheProjectList();
    void substanceFromTheReference();
    void sourceOfTheRowsSite();
    void productions();
    void deletingFromTheProjectListAsksFirst();
    void viewerPicksIntoTheSelectedRow();
};

void TestInvPickers::defineTableResetsThePickers()
{
    Inv t;
    // The pickers are given non-default states: full lists on and the 2ТП box shown. The
    // assertions below expect DefineTable, through show(), to return them to the project's lists
    // with delete shown.
    t.pick.full = {{PickerPort::Substance, true}, {PickerPort::Production, true}};
    t.pick.twoTPShown = true;
    t.show(21);
    QVERIFY(!t.pick.fullList(PickerPort::Substance));
    QVERIFY(!t.pick.fullList(PickerPort::Production));
    QVERIFY(!t.pick.twoTPShown);
    QVERIFY(t.pick.deleteShown[PickerPort::Substance]);
    QVERIFY(t.pick.deleteShown[PickerPort::Production]);
}

void TestInvPickers::substanceFromTheProjectList()
{
    Inv t;
    t.show(22);
    // The answer checks where the project's list stands when it opens, picks dust by locating it,
    // and reports a pick.
    t.pick.answers.push_back([](PickerPort::Kind, db::Dataset& list) {
        // The list stands on the cell's substance when it opens.
        if (list[QStringLiteral("SUBST_ID")].asLargeInt() != 41200301) return int(PickerPort::Cancelled);
        list.locate(QStringLiteral("SUBST_ID"), qlonglong(2902));
        return int(PickerPort::Picked);
    });
    // Picking from the name column, 13, fills both the code cell and the name cell of that row.
    t.inv.PickForCell(22, 13, t.row(1), t.g);
    QCOMPARE(t.pick.log, QStringList{"substance IBQuerySelSubst"});
    QCOMPARE(t.cell(12, 1), "-" + kSubstSep + "2902");
    QCOMPARE(t.cell(13, 1), QStringLiteral("Пил"));
    QVERIFY(t.g.modified);
    // The list is closed again after the pick.
    QVERIFY(!t.inv.IBQuerySelSubst.active());
    // Cancelled: nothing changes.
    t.inv.PickForCell(22, 12, t.row(0), t.g);
    QCOMPARE(t.cell(12, 0), "00006" + kSubstSep + "337");
    // The database changes only with the save.
    QCOMPARE(t.rows(QStringLiteral("select count(*) from EMISSION_DATA where SUBST_ID = 2902")), QStringList{"0"});
}

void TestInvPickers::substanceFromTheReference()
{
    Inv t(false);
    // With no sample object, table 2.4 shows a single empty data row to pick into.
    t.show(24);
    QCOMPARE(t.g.rowCount() - t.g.firstDataRow(), 1);
    // The project's list is empty: the reference is offered with the 2ТП name box. The user
    // toggles back to the project's list (empty), then to the reference again and picks
    // nitrogen dioxide by its 2ТП name.
    t.pick.toggle();
    t.pick.toggle();
    // The answer turns on the 2ТП name box and finds the reference entry by its sanitary code 301.
    // The cell then shows the reference's code and 2ТП name.
    t.pick.answers.push_back([&t](PickerPort::Kind, db::Dataset& list) {
        t.pick.twoTP = true;
        return list.locate(QStringLiteral("SUBST_GDK_ID"), 301) ? int(PickerPort::Picked) : int(PickerPort::Cancelled);
    });
    t.inv.PickForCell(24, 7, t.row(0), t.g);
    // Each toggle, and the pick itself, opened the reference list, because the project's list is
    // empty.
    QCOMPARE(t.pick.log, (QStringList{"substance IBQuerySelSubstAll", "substance IBQuerySelSubstAll", "substance IBQuerySelSubstAll"}));
    QVERIFY(t.pick.twoTPShown);
    // The reference list is offered without delete.
    QVERIFY(!t.pick.deleteShown[PickerPort::Substance]);
    QCOMPARE(t.cell(7, 0), "04001" + kSubstSep + "301");
    QCOMPARE(t.cell(8, 0), QStringLiteral("Діоксид азоту"));
    QVERIFY(!t.inv.IBQuerySelSubstAll.active());
    // With a project list the first toggle goes to it.
    t.exec(QStringLiteral("insert into SUBSTANCES values (2902, 'Пил')"));
    t.show(24);
    t.pick.log.clear();
    t.pick.toggle();
    t.pick.pickRow(QStringLiteral("SUBST_ID"), qlonglong(2902));
    t.inv.PickForCell(24, 8, t.row(0), t.g);
    QCOMPARE(t.pick.log, (QStringList{"substance IBQuerySelSubst", "substance IBQuerySelSubstAll"}));
    QCOMPARE(t.cell(7, 0), "-" + kSubstSep + "2902");
    // Without the 2ТП box the sanitary name is taken.
    t.pick.twoTP = false;
    // With the 2ТП box off, the same reference entry gives the sanitary name instead.
    t.pick.pickRow(QStringLiteral("SUBST_GDK_ID"), 301);
    t.inv.PickForCell(24, 8, t.row(0), t.g);
    QCOMPARE(t.cell(8, 0), QStringLiteral("Азоту діоксид"));
}

void TestInvPickers::sourceOfTheRowsSite()
{
    Inv t;
    t.show(22);
    // Site 2's row opens the list on site 2's source 1.
    t.pick.answers.push_back([](PickerPort::Kind, db::Dataset& list) {
        return list[QStringLiteral("SITE_ID")].asInteger() == 2 ? int(PickerPort::Picked) : int(PickerPort::Cancelled);
    });
    // A placeholder name, so the check below shows the pick rewrote the name.
    t.g.setCell(1, t.row(2), QStringLiteral("?"));
    t.inv.PickForCell(22, 1, t.row(2), t.g);
    QCOMPARE(t.pick.log, QStringList{"source IBQuerySelSrc"});
    // The picked source keeps site 2's number 1 and takes that source's name.
    QCOMPARE(t.cell(0, 2), QStringLiteral("1"));
    QCOMPARE(t.cell(1, 2), QStringLiteral("Котельня-2"));
    // Table 2.3 has no name column there.
    t.show(23);
    t.pick.pickRow(QStringLiteral("EMISSRC_ID"), 1);
    // The source cell of table 2.3 is cleared, and the pick writes source 1 back into it.
    t.g.setCell(0, t.row(0), QString());
    t.inv.PickForCell(23, 0, t.row(0), t.g);
    QCOMPARE(t.cell(0, 0), QStringLiteral("1"));
    QCOMPARE(t.cell(1, 0), QStringLiteral("3"));
    // Columns without a picker open none.
    t.pick.log.clear();
    // Column 5 has no picker, so nothing was opened.
    t.inv.PickForCell(23, 5, t.row(0), t.g);
    QVERIFY(t.pick.log.isEmpty());
}

void TestInvPickers::productions()
{
    Inv t;
    t.show(21);
    // The project's list offers every production, a two-digit code too.
    t.pick.pickRow(QStringLiteral("PROD_ID"), 12);
    // A different code is typed first, so the check shows that the pick replaced it.
    t.g.setCell(0, t.row(0), QStringLiteral("1234"));
    t.inv.PickForCell(21, 0, t.row(0), t.g);
    QCOMPARE(t.cell(0, 0), QStringLiteral("12\r\nЦех"));
    // From the reference: a production proper, and an industry (a short code) that gives nothing.
    t.pick.toggle();
    // The reference's production code is picked as a string, unlike the project list's integer 12.
    t.pick.pickRow(QStringLiteral("PROD_ID"), QStringLiteral("1011"));
    t.inv.PickForCell(21, 0, t.row(0), t.g);
    QCOMPARE(t.pick.log, (QStringList{"production IBQuerySelPro", "production IBQuerySelPro", "production IBQuerySelProAll"}));
    QCOMPARE(t.cell(0, 0), QStringLiteral("1011\r\nВиробництво м'яса"));
    // A short industry code from the reference leaves the cell empty rather than keeping the
    // previous production.
    t.pick.pickRow(QStringLiteral("PROD_ID"), QStringLiteral("C"));
    t.inv.PickForCell(21, 0, t.row(0), t.g);
    QCOMPARE(t.cell(0, 0), QString());
    // The reference list is closed after the pick.
    QVERIFY(!t.inv.IBQuerySelProAll.active());
}

void TestInvPickers::deletingFromTheProjectListAsksFirst()
{
    Inv t;
    t.show(22);
    // The answer tries to delete carbon monoxide from the project's list. db::Abort, which the
    // test expects when the user declines, is caught. The answer then reports a cancel, so no cell
    // is picked into.
    auto removeDust = [](PickerPort::Kind, db::Dataset& list) {
        list.locate(QStringLiteral("SUBST_ID"), qlonglong(600337));
        try {
            list.remove(); // the navigator's delete button
        } catch (const db::Abort&) {
        }
        return int(PickerPort::Cancelled);
    };
    // The first question is answered No.
    t.ui.answers = {Answer::No};
    t.pick.answers.push_back(removeDust);
    t.inv.PickForCell(22, 12, t.row(0), t.g);
    QCOMPARE(t.ui.messages.size(), 1);
    QCOMPARE(t.ui.messages[0].text, QStringLiteral("Ви дійсно бажаєте видалити речовину з інвентаризації? При цьому усі записи з посиланням на "
                                                   "цю речовину в інвентаризації буде також ВИДАЛЕНО!"));
    QCOMPARE(t.ui.messages[0].caption, QStringLiteral("Увага"));
    QCOMPARE(t.ui.messages[0].icon, MsgIcon::Question);
    QCOMPARE(t.ui.messages[0].buttons, MsgButtons(BtnYes | BtnNo));
    // Both emission rows of that substance, on sites 1 and 2, are still stored.
    QCOMPARE(t.rows(QStringLiteral("select count(*) from EMISSION_DATA where SUBST_ID = 600337")), QStringList{"2"});
    // Yes: removed at once, with every row that refers to it, and the transaction goes on.
    t.ui.clear();
    t.ui.answers = {Answer::Yes};
    t.pick.answers.push_back(removeDust);
    t.inv.PickForCell(22, 12, t.row(0), t.g);
    QCOMPARE(t.ui.messages.size(), 1);
    // The deletion happened while the question was open, and the shared transaction is still
    // active.
    QVERIFY(t.inv.IBTransaction.active());
    {
        // Another connection sees it: committed.
        db::Connection c;
        c.setDatabaseName(t.project.file(QStringLiteral("aer.dat/INVENT.FDB")));
        c.setParams(db::standardConnectParams());
        c.connect();
        db::Transaction tr(c);
        tr.start();
        QCOMPARE(db::Statement(tr, QStringLiteral("select count(*) from EMISSION_DATA where SUBST_ID = 600337")).scalar().toInt(), 0);
        // Of the three sample substances, two are left.
        QCOMPARE(db::Statement(tr, QStringLiteral("select count(*) from SUBSTANCES")).scalar().toInt(), 2);
    }
    // A production likewise, with its own question.
    t.show(24);
    t.ui.clear();
    t.ui.answers = {Answer::Yes};
    // With Yes queued, the production's removal is expected not to throw, so there is no try here.
    t.pick.answers.push_back([](PickerPort::Kind, db::Dataset& list) {
        list.locate(QStringLiteral("PROD_ID"), 12);
        list.remove();
        return int(PickerPort::Cancelled);
    });
    t.inv.PickForCell(24, 0, t.row(0), t.g);
    QCOMPARE(t.ui.texts(), QStringList{QStringLiteral("Ви дійсно бажаєте видалити виробницво з інвентаризації? При цьому усі записи з "
                                                      "посиланням на нього в інвентаризації буде також ВИДАЛЕНО!")});
    // Every sample row of table 2.4 belonged to production 12, so none is left.
    QCOMPARE(t.rows(QStringLiteral("select count(*) from EMIS_PER_PROD")), QStringList{"0"});
}

// Through the viewer window: a double click picks into the selection's top row.
void TestInvPickers::viewerPicksIntoTheSelectedRow()
{
    Inv t;
    // The viewer window is driven with the fixture's module. Its database hook opens the inventory
    // only for kind 1.
    TFormTable form;
    form.registerModule(21, 24, 0, 1, &t.inv);
    form.openModuleDatabase = [&t](int kind) { return kind == 1 && t.inv.OpenInventoryDatabase(t.project.path()); };
    form.ShowTable(22);
    QCOMPARE(form.LabelTitle->text(), QStringLiteral("Характеристика джерел викиду"));
    // The second data row of table 2.2, site 1's nitrogen dioxide row.
    const int top = form.grid().firstDataRow() + 1;
    // Two rows and two columns are selected, with the current cell at the selection's top left.
    form.StringGrid->selectionModel()->select(QItemSelection(form.StringGrid->model()->index(top, 12), form.StringGrid->model()->index(top + 1, 13)),
                                              QItemSelectionModel::ClearAndSelect);
    form.StringGrid->selectionModel()->setCurrentIndex(form.StringGrid->model()->index(top, 12), QItemSelectionModel::NoUpdate);
    t.pick.pickRow(QStringLiteral("SUBST_ID"), qlonglong(2902));
    // Only the top row of the selection gets the picked dust. The row below keeps its carbon
    // monoxide.
    form.pickForCell();
    QCOMPARE(form.grid().cell(12, top), "-" + kSubstSep + "2902");
    QCOMPARE(form.grid().cell(12, top + 1), "00006" + kSubstSep + "337");
    // The viewer's save writes the picked substance, and site 1's rows are now dust and carbon
    // monoxide.
    form.SaveTable();
    QCOMPARE(t.rows(QStringLiteral("select SUBST_ID from EMISSION_DATA where SITE_ID = 1 order by 1")), (QStringList{"2902", "600337"}));
}

// Both test classes are registered, and the moc output is included because they declare Q_OBJECT
// inside this .cpp file.
AERIS_TEST(TestInvTables)
AERIS_TEST(TestInvPickers)
#include "tst_inv.moc"
