// The dispersion database and its printed forms, against copies of the real CALC.FDB: the
// tables with the columns and keys the module reads and the transfer writes; the results stored,
// replaced, read back table by table and deleted through PROC_RES_BI, PROC_RES and PROC_RES_BD;
// the table a stored point lands in (grid node, largest concentration, separate point); the task
// lists that follow the transfer's lists; what a deleted substance takes with it; a grid of
// 50 000 nodes read back complete. Then every form of the dispersion tables filled by the
// document engine from its print datasets: one cell per printed field, the rows inside the
// table, nothing of the template's markers left, and LibreOffice reading one table.
#include "genrtf.h"
#include "u_dataset.h"
#include "u_fbclient.h"
#include "u_documenttext.h"
#include "u_error.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_t21.h"
#include "u_tablegrid.h"
#include "u_reporttestdb.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <numbers>

using namespace aeris;
using namespace aeris::reports;

namespace {

const QString kSep = QStringLiteral("\r\n-------\r\n");
const qint64 kNitrogen = 41200301; // a substance with both codes
const qint64 kCarbon = 600337;
const int kGroup = 31;             // a summation group: its results carry its number

// A copy of the template, connected, with a transaction kept open (committed after each write,
// as the module does).
struct CalcDb {
    test::TempDir dir;
    db::Connection conn;
    db::Transaction tra{conn};

    CalcDb()
    {
        conn.setDatabaseName(dir.copyTemplate(QStringLiteral("CALC.FDB")));
        conn.connect();
        tra.start();
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        try {
            db::Statement s(tra, sql);
            for (int i = 0; i < params.size(); ++i) s.setParam(i, params[i]);
            s.execute();
            tra.commitRetaining();
        } catch (const Error& e) {
            qFatal("%s: %s", qPrintable(sql), qPrintable(e.message()));
        }
    }
    void exec(std::initializer_list<const char*> sqls)
    {
        for (const char* sql : sqls) exec(QString::fromUtf8(sql));
    }
    QStringList rows(const QString& sql, const QVariantList& params = {}) { return test::storedRows(tra, sql, params); }
    // A result row as the importer passes it: the concentration decides the rest, so that a row
    // read back tells which store it came from.
    void store(QVariant site, QVariant subst, double x, double y, double mg)
    {
        exec(QStringLiteral("execute procedure PROC_RES_BI (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {site, subst, x, y, mg, mg * 10, 180.0, 2.5, 1, 2, 3, 4, 5, 50.0, 20.0, 10.0, 5.0, 1.0});
    }
    void remove(QVariant site, QVariant subst, double x, double y)
    {
        exec(QStringLiteral("execute procedure PROC_RES_BD (?, ?, ?, ?)"), {site, subst, x, y});
    }
    // "X/Y/MG_M3" of one table of results, in the order PROC_RES gives.
    QStringList read(QVariant city, int site, qint64 subst, int tab)
    {
        return rows(QStringLiteral("select X, Y, MG_M3 from PROC_RES (?, ?, ?, ?)"), {city, site, subst, tab});
    }
    // The tables (0, 1, 2) that hold the point, as digits.
    QString kinds(int site, qint64 subst, double x, double y)
    {
        QString out;
        for (int tab = 0; tab <= 2; ++tab)
            if (!rows(QStringLiteral("select 1 from PROC_RES (null, ?, ?, ?) where X = ? and Y = ?"), {site, subst, tab, x, y}).isEmpty())
                out += QString::number(tab);
        return out;
    }
    QStringList keyOf(const QString& table)
    {
        return rows(QStringLiteral("select trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS c"
                                   " join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME"
                                   " where c.RDB$RELATION_NAME = ? and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"
                                   " order by s.RDB$FIELD_POSITION"),
                    {table});
    }
};

// "NAME:type" of every column a statement returns, in order (int, bigint, float, textN).
QStringList columnsOf(CalcDb& db, const QString& sql)
{
    db::Statement s(db.tra, sql);
    s.open();
    QStringList out;
    for (const db::Column& c : s.columns()) {
        QString type;
        switch (c.type) {
        case db::FieldType::Integer: type = QStringLiteral("int"); break;
        case db::FieldType::BigInt: type = QStringLiteral("bigint"); break;
        case db::FieldType::Double: type = QStringLiteral("float"); break;
        case db::FieldType::Text: type = QStringLiteral("text%1").arg(c.size); break;
        default: type = QStringLiteral("?");
        }
        out << c.name + u':' + type;
    }
    return out;
}

// The grids of the kind cases: site 1 plain (nodes x = 800 … 1200 by 50, y = 1900 … 2100 by 40),
// site 3 turned by 30° about the origin (nodes ±50 by 10 in its frame), site 4 with a length that
// is no whole number of steps (x = −12.5, −2.5, 7.5 on one line), site 5 a single node without
// steps. Site 2 has no grid.
const char* const kGrids[] = {
    "insert into CALC_SITES (SITE_ID, X, Y, L, W, DX, DY, ANGLE) values (1, 1000, 2000, 400, 200, 50, 40, 0)",
    "insert into CALC_SITES (SITE_ID, X, Y, L, W, DX, DY, ANGLE) values (3, 0, 0, 100, 100, 10, 10, 30)",
    "insert into CALC_SITES (SITE_ID, X, Y, L, W, DX, DY, ANGLE) values (4, 0, 0, 25, 0, 10, null, null)",
    "insert into CALC_SITES (SITE_ID, X, Y, L, W) values (5, 10, 10, 0, 0)",
};

} // namespace

class TestCalcDatabase : public QObject {
    Q_OBJECT
private slots:
    void tablesHaveTheirColumnsAndKeys_data();
    void tablesHaveTheirColumnsAndKeys();
    void textsAreCodePage1251();
    void proceduresTakeTheirParameters_data();
    void proceduresTakeTheirParameters();
    void resultsStoreReplaceReadAndDelete();
    void storedPointLandsInItsTable_data();
    void storedPointLandsInItsTable();
    void pointMovesWhenItsGridChanged();
    void resultsGoUnderTheTasksFirstCity();
    void taskListsFollowTheTransfersLists();
    void deletedSubstanceTakesItsRows();
    void fiftyThousandNodesReadBackComplete();
};

void TestCalcDatabase::tablesHaveTheirColumnsAndKeys_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("key");
    const QString gs = QStringLiteral("GS_05:float GS_1:float GS_2:float GS_4:float GS_6:float GS_8:float GS_10:float GS_12:float "
                                      "GS_14:float GS_16:float");
    const QString members = QStringLiteral("GROUP_ID:int SUBST_ID1:bigint SUBST_ID2:bigint SUBST_ID3:bigint SUBST_ID4:bigint "
                                           "SUBST_ID5:bigint SUBST_ID6:bigint SUBST_ID7:bigint SUBST_ID8:bigint SUBST_ID9:bigint "
                                           "SUBST_ID10:bigint KOEF_POTEN:float");
    QTest::newRow("CITIES") << "CITY_ID:int CITY_NAME:text255 TEMP_MAX:float TEMP_MIN:float WINDSPEED:float KOEF_STRAT:int "
                               "ANGLE:float AREA:float GDK_NEED:float"
                            << "CITY_ID";
    QTest::newRow("PROD_SITES") << "CITY_ID:int SITE_ID:int SITE_NAME:text255 X:float Y:float ANGLE:float"
                                << "CITY_ID SITE_ID";
    QTest::newRow("EMISSION_SRC") << "CITY_ID:int SITE_ID:int EMISSRC_ID:int EMISSRC_NAME:text255 MODEL_ANGLE:float KOEF_REL:float "
                                     "X1:float Y1:float X2:float Y2:float HEIGHT:float DIAMETER_SPEED:float VOLUME:float TEMP:float "
                                     "DANGER_CLASS:int"
                                  << "CITY_ID SITE_ID EMISSRC_ID";
    QTest::newRow("EMISSION_DATA") << "CITY_ID:int SITE_ID:int EMISSRC_ID:int SUBST_ID:bigint TR:float KOEF:float " + gs
                                   << "CITY_ID SITE_ID EMISSRC_ID SUBST_ID";
    QTest::newRow("SUBSTANCES") << "SUBST_ID:bigint SUBST_NAME:text255 GDK:float KOEF:float"
                                << "SUBST_ID";
    QTest::newRow("GROUP_SUM") << members << "GROUP_ID";
    QTest::newRow("BACKGROUND") << "CITY_ID:int SUBST_ID:bigint BG:text10 X:float Y:float CONC_GDK:float C_GDK_N:float "
                                   "C_GDK_NE:float C_GDK_E:float C_GDK_SE:float C_GDK_S:float C_GDK_SW:float C_GDK_W:float "
                                   "C_GDK_NW:float"
                                << "CITY_ID SUBST_ID";
    QTest::newRow("PROD_SITES_C") << "CITY_ID:int SITE_ID:int SITE_NAME:text255" << "CITY_ID SITE_ID";
    QTest::newRow("SUBSTANCES_C") << "SUBST_ID:bigint SUBST_NAME:text255" << "SUBST_ID";
    QTest::newRow("GROUP_SUM_C") << members << "GROUP_ID";
    QTest::newRow("CALC_SITES") << "SITE_ID:int X:float Y:float L:float W:float DX:float DY:float ANGLE:float ZONE_ID:int"
                                << "SITE_ID";
    QTest::newRow("TASK_C") << "CITY_ID:int CITY_NAME:text255 MS_1:float MS_2:float MS_3:float MS_4:float MS_5:float UMC_1:float "
                               "UMC_2:float UMC_3:float UMC_4:float UMC_5:float DIR_STEP:float FIX_DIR:float MAX_CONTRIB:int "
                               "MAX_CONC:int BG:int"
                            << "CITY_ID";
    QTest::newRow("POINTS") << "X:float Y:float SITE_ID:int ZONE_ID:int" << "X Y";
    QTest::newRow("PROD_SITES_CALC") << "CITY_ID:int SITE_ID:int" << "CITY_ID SITE_ID";
    QTest::newRow("SUBSTANCES_CALC") << "SUBST_ID:bigint" << "SUBST_ID";
}

// Every table reads with "select *" in the order of its columns (the printed forms' cells and
// their grouping follow it) and is keyed as the module locates and writes its rows.
void TestCalcDatabase::tablesHaveTheirColumnsAndKeys()
{
    QFETCH(QString, columns);
    QFETCH(QString, key);
    const QString table = QString::fromLatin1(QTest::currentDataTag());
    CalcDb db;
    QCOMPARE(columnsOf(db, QStringLiteral("select * from ") + table).join(u' '), columns);
    QCOMPARE(db.keyOf(table).join(u' '), key);
}

// Names are stored in the program's code page: a name of every Ukrainian letter comes back as it
// went in, and no text column of the database has another character set.
void TestCalcDatabase::textsAreCodePage1251()
{
    CalcDb db;
    const QString name = QStringLiteral("Ґудзь і Їжак: є’ ЙЩЬЮЯ ґіїє");
    db.exec(QStringLiteral("insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (1, ?)"), {name});
    QCOMPARE(db.rows(QStringLiteral("select SUBST_NAME from SUBSTANCES")), QStringList{name});
    QCOMPARE(db.rows(QStringLiteral("select count(*) from RDB$RELATION_FIELDS r join RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE"
                                    " join RDB$CHARACTER_SETS c on c.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
                                    " where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and f.RDB$FIELD_TYPE in (14, 37)"
                                    " and c.RDB$CHARACTER_SET_NAME <> 'WIN1251'")),
             QStringList{"0"});
}

void TestCalcDatabase::proceduresTakeTheirParameters_data()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("outputs");
    const QString values = QStringLiteral("MG_M3 GDK DIR MS EMISSRC_ID1 EMISSRC_ID2 EMISSRC_ID3 EMISSRC_ID4 EMISSRC_ID5 "
                                          "CONTRIB1 CONTRIB2 CONTRIB3 CONTRIB4 CONTRIB5");
    QTest::newRow("PROC_RES") << "city_id site_id subst_id tab_id" << "CITY_ID SITE_ID SUBST_ID X Y " + values;
    QTest::newRow("PROC_RES_BI") << "SITE_ID SUBST_ID X Y " + values << QString();
    QTest::newRow("PROC_RES_BD") << "SITE_ID SUBST_ID X Y" << QString();
}

// The module sets a procedure's parameters by name from the row's fields, and reads PROC_RES's
// columns by name and position.
void TestCalcDatabase::proceduresTakeTheirParameters()
{
    QFETCH(QString, inputs);
    QFETCH(QString, outputs);
    CalcDb db;
    auto params = [&](int kind) {
        return db.rows(QStringLiteral("select trim(RDB$PARAMETER_NAME) from RDB$PROCEDURE_PARAMETERS"
                                      " where RDB$PROCEDURE_NAME = ? and RDB$PARAMETER_TYPE = ? order by RDB$PARAMETER_NUMBER"),
                       {QString::fromLatin1(QTest::currentDataTag()), kind})
            .join(u' ');
    };
    QCOMPARE(params(0), inputs);
    QCOMPARE(params(1), outputs);
}

// One substance's results of site 1 under city 3: grid nodes column by column (X ascending, Y
// descending), the largest concentrations from the largest down, the separate points; a point
// stored again replaces its row; a deletion removes one row of one substance; another substance,
// a group and another site at the same place keep theirs.
void TestCalcDatabase::resultsStoreReplaceReadAndDelete()
{
    CalcDb db;
    db.exec({"insert into TASK_C (CITY_ID, CITY_NAME) values (3, 'Запоріжжя')",
             "insert into CALC_SITES (SITE_ID, X, Y, L, W, DX, DY, ANGLE) values (1, 0, 0, 20, 10, 10, 10, 0)",
             "insert into POINTS (X, Y) values (100, 50)", "insert into POINTS (X, Y) values (-300, 40)"});
    struct Store {
        double x, y, mg;
    };
    const Store stores[] = {{0, 5, 0.5}, {-10, -5, 0.1}, {10, 5, 0.3}, {-10, 5, 0.2}, {3, 2, 0.9}, {4, 1, 0.95}, {100, 50, 0.01},
                            {-300, 40, 0.02}};
    for (const Store& s : stores) db.store(1, kNitrogen, s.x, s.y, s.mg);
    db.store(1, kGroup, 0, 5, 0.6);
    db.store(2, kNitrogen, 0, 5, 0.4);
    db.store(1, kCarbon, 0, 5, 0.05);

    QCOMPARE(db.read(3, 1, kNitrogen, 0), (QStringList{"-10/5/0.2", "-10/-5/0.1", "0/5/0.5", "10/5/0.3"}));
    QCOMPARE(db.read(3, 1, kNitrogen, 1), (QStringList{"4/1/0.95", "3/2/0.9"}));
    QCOMPARE(db.read(3, 1, kNitrogen, 2), (QStringList{"-300/40/0.02", "100/50/0.01"}));
    QCOMPARE(db.read(3, 1, kGroup, 0), QStringList{"0/5/0.6"});
    // Every column of a row, in PROC_RES's order.
    QCOMPARE(db.rows(QStringLiteral("select * from PROC_RES (3, 1, ?, 0) where X = 0"), {kNitrogen}),
             QStringList{"3/1/41200301/0/5/0.5/5/180/2.5/1/2/3/4/5/50/20/10/5/1"});
    // No city: the one results are stored under; another city has none.
    QCOMPARE(db.read(QVariant(), 1, kNitrogen, 0).size(), 4);
    QVERIFY(db.read(1, 1, kNitrogen, 0).isEmpty());

    db.store(1, kNitrogen, 0, 5, 0.7);
    QCOMPARE(db.read(3, 1, kNitrogen, 0), (QStringList{"-10/5/0.2", "-10/-5/0.1", "0/5/0.7", "10/5/0.3"}));

    db.remove(1, kNitrogen, 0, 5);
    db.remove(1, kNitrogen, 55, 55); // nothing there: nothing happens
    QCOMPARE(db.read(3, 1, kNitrogen, 0), (QStringList{"-10/5/0.2", "-10/-5/0.1", "10/5/0.3"}));
    QCOMPARE(db.read(3, 1, kGroup, 0), QStringList{"0/5/0.6"});
    QCOMPARE(db.read(3, 2, kNitrogen, 1), QStringList{"0/5/0.4"});
    QCOMPARE(db.read(3, 1, kCarbon, 0), QStringList{"0/5/0.05"});
    db.remove(1, kNitrogen, 100, 50);
    QCOMPARE(db.read(3, 1, kNitrogen, 2), QStringList{"-300/40/0.02"});
    QCOMPARE(db.read(3, 1, kNitrogen, 1).size(), 2);
}

void TestCalcDatabase::storedPointLandsInItsTable_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("kinds");
    QTest::newRow("first node") << 1 << 800.0 << 1900.0 << QString() << "0";
    QTest::newRow("last node") << 1 << 1200.0 << 2100.0 << QString() << "0";
    QTest::newRow("inner node") << 1 << 950.0 << 1980.0 << QString() << "0";
    QTest::newRow("node back from the exchange file") << 1 << 950.004 << 1979.996 << QString() << "0";
    QTest::newRow("two centimetres off a node") << 1 << 950.02 << 1980.0 << QString() << "1";
    QTest::newRow("between two nodes") << 1 << 975.0 << 1980.0 << QString() << "1";
    QTest::newRow("the centre, between two rows") << 1 << 1000.0 << 2000.0 << QString() << "1";
    QTest::newRow("a step beyond the grid") << 1 << 1250.0 << 1980.0 << QString() << "1";
    QTest::newRow("a step below the grid") << 1 << 950.0 << 1860.0 << QString() << "1";
    QTest::newRow("a site without a grid") << 2 << 950.0 << 1980.0 << QString() << "1";
    QTest::newRow("turned grid's node") << 3 << 32.32 << -15.98 << QString() << "0";
    QTest::newRow("that node unturned") << 3 << 20.0 << -30.0 << QString() << "1";
    QTest::newRow("turned grid's corner") << 3 << -18.3 << -68.3 << QString() << "0";
    QTest::newRow("last node short of the length") << 4 << 7.5 << 0.0 << QString() << "0";
    QTest::newRow("a step past it") << 4 << 17.5 << 0.0 << QString() << "1";
    QTest::newRow("off a grid of one line") << 4 << -2.5 << 1.0 << QString() << "1";
    QTest::newRow("grid of one node") << 5 << 10.0 << 10.0 << QString() << "0";
    QTest::newRow("beside it") << 5 << 10.0 << 11.0 << QString() << "1";
    QTest::newRow("separate point") << 1 << 5000.0 << 5000.0 << "5000 5000, 7 7" << "2";
    QTest::newRow("separate point back from the file") << 1 << 5000.004 << 4999.996 << "5000 5000" << "2";
    QTest::newRow("two centimetres off a point") << 1 << 5000.0 << 5000.02 << "5000 5000" << "1";
    QTest::newRow("separate point on a node") << 1 << 950.0 << 1980.0 << "950 1980" << "02";
    QTest::newRow("separate point of a site without a grid") << 2 << 7.0 << 7.0 << "7 7" << "2";
}

// The tables of results a point is stored in, by where it lies: on its site's grid (0), at one of
// the separate points (2), both, or neither (1, a point of largest concentration).
void TestCalcDatabase::storedPointLandsInItsTable()
{
    QFETCH(int, site);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, points);
    QFETCH(QString, kinds);
    CalcDb db;
    for (const char* sql : kGrids) db.exec(QString::fromLatin1(sql));
    for (const QString& p : points.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QStringList xy = p.split(u' ');
        db.exec(QStringLiteral("insert into POINTS (X, Y) values (?, ?)"), {xy[0].toDouble(), xy[1].toDouble()});
    }
    db.store(site, kNitrogen, x, y, 1);
    QCOMPARE(db.kinds(site, kNitrogen, x, y), kinds);
}

// A point is stored where it lies when it is stored: outside the grid a largest concentration,
// after the grid grew over it a node, and no longer the former.
void TestCalcDatabase::pointMovesWhenItsGridChanged()
{
    CalcDb db;
    db.exec({"insert into CALC_SITES (SITE_ID, X, Y, L, W, DX, DY, ANGLE) values (1, 0, 0, 20, 10, 10, 10, 0)"});
    db.store(1, kNitrogen, 20, 5, 1);
    QCOMPARE(db.kinds(1, kNitrogen, 20, 5), QStringLiteral("1"));
    db.exec({"update CALC_SITES set L = 40"});
    db.store(1, kNitrogen, 20, 5, 2);
    QCOMPARE(db.kinds(1, kNitrogen, 20, 5), QStringLiteral("0"));
    QCOMPARE(db.read(QVariant(), 1, kNitrogen, 0), QStringList{"20/5/2"});
    db.exec({"insert into POINTS (X, Y) values (20, 5)"});
    db.store(1, kNitrogen, 20, 5, 3);
    QCOMPARE(db.kinds(1, kNitrogen, 20, 5), QStringLiteral("02"));
    db.remove(1, kNitrogen, 20, 5);
    QCOMPARE(db.kinds(1, kNitrogen, 20, 5), QString());
}

// The module reads the results of the task's first city: stored without a task they are city
// 1's, with one its first city's (in the order the task's rows are read).
void TestCalcDatabase::resultsGoUnderTheTasksFirstCity()
{
    CalcDb db;
    db.store(1, kNitrogen, 1, 1, 0.1);
    QCOMPARE(db.rows(QStringLiteral("select CITY_ID, X from PROC_RES (1, 1, ?, 1)"), {kNitrogen}), QStringList{"1/1"});
    db.exec({"insert into TASK_C (CITY_ID) values (7)", "insert into TASK_C (CITY_ID) values (2)"});
    const QStringList first = db.rows(QStringLiteral("select CITY_ID from TASK_C"));
    QCOMPARE(first.value(0), QStringLiteral("7"));
    db.store(1, kNitrogen, 2, 2, 0.2);
    QCOMPARE(db.rows(QStringLiteral("select CITY_ID, X from PROC_RES (7, 1, ?, 1)"), {kNitrogen}), QStringList{"7/2"});
    QCOMPARE(db.rows(QStringLiteral("select CITY_ID, X from PROC_RES (null, 1, ?, 1)"), {kNitrogen}), QStringList{"7/2"});
    QVERIFY(db.rows(QStringLiteral("select X from PROC_RES (2, 1, ?, 1)"), {kNitrogen}).isEmpty());
    db.remove(1, kNitrogen, 2, 2);
    QVERIFY(db.rows(QStringLiteral("select X from PROC_RES (7, 1, ?, 1)"), {kNitrogen}).isEmpty());
    QCOMPARE(db.rows(QStringLiteral("select X from PROC_RES (1, 1, ?, 1)"), {kNitrogen}), QStringList{"1"});
}

// A site or substance the transfer lists for the first time enters the task with its name; one
// the user took out of the task stays out when the transfer finds it again; one the object lost
// leaves the task.
void TestCalcDatabase::taskListsFollowTheTransfersLists()
{
    CalcDb db;
    db.exec({"insert into PROD_SITES (CITY_ID, SITE_ID, SITE_NAME) values (1, 1, 'Основний')",
             "insert into PROD_SITES (CITY_ID, SITE_ID, SITE_NAME) values (1, 2, 'Другий')",
             "insert into PROD_SITES_CALC (CITY_ID, SITE_ID) values (1, 1)", "insert into PROD_SITES_CALC (CITY_ID, SITE_ID) values (1, 2)",
             "insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (41200301, 'Азоту діоксид')",
             "insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (600337, 'Вуглецю оксид')",
             "insert into SUBSTANCES_CALC (SUBST_ID) values (41200301)", "insert into SUBSTANCES_CALC (SUBST_ID) values (600337)"});
    QCOMPARE(db.rows(QStringLiteral("select * from PROD_SITES_C order by SITE_ID")), (QStringList{"1/1/Основний", "1/2/Другий"}));
    QCOMPARE(db.rows(QStringLiteral("select * from SUBSTANCES_C order by SUBST_ID")),
             (QStringList{"600337/Вуглецю оксид", "41200301/Азоту діоксид"}));

    db.exec({"delete from PROD_SITES_C where SITE_ID = 2", "delete from SUBSTANCES_C where SUBST_ID = 600337",
             "update PROD_SITES_CALC set SITE_ID = SITE_ID", "update SUBSTANCES_CALC set SUBST_ID = SUBST_ID"});
    QCOMPARE(db.rows(QStringLiteral("select SITE_ID from PROD_SITES_C")), QStringList{"1"});
    QCOMPARE(db.rows(QStringLiteral("select SUBST_ID from SUBSTANCES_C")), QStringList{"41200301"});

    db.exec({"delete from PROD_SITES_CALC where SITE_ID = 1", "delete from SUBSTANCES_CALC where SUBST_ID = 41200301"});
    QVERIFY(db.rows(QStringLiteral("select * from PROD_SITES_C")).isEmpty());
    QVERIFY(db.rows(QStringLiteral("select * from SUBSTANCES_C")).isEmpty());
    // The input tables are the transfer's to change.
    QCOMPARE(db.rows(QStringLiteral("select count(*) from PROD_SITES")), QStringList{"2"});
    QCOMPARE(db.rows(QStringLiteral("select count(*) from SUBSTANCES")), QStringList{"2"});
}

// Deleting a substance from the calculation's list deletes its emissions, background, place in
// the task and the transfer's list and all its results; the other substance keeps all of its,
// and the summation groups and sources are not touched.
void TestCalcDatabase::deletedSubstanceTakesItsRows()
{
    CalcDb db;
    db.exec({"insert into TASK_C (CITY_ID) values (1)",
             "insert into EMISSION_SRC (CITY_ID, SITE_ID, EMISSRC_ID, EMISSRC_NAME) values (1, 1, 1, 'Котельня')",
             "insert into GROUP_SUM (GROUP_ID, SUBST_ID1, SUBST_ID2, KOEF_POTEN) values (31, 41200301, 33000330, 1)",
             "insert into GROUP_SUM_C (GROUP_ID, SUBST_ID1, SUBST_ID2, KOEF_POTEN) values (31, 41200301, 33000330, 1)"});
    for (qint64 s : {kNitrogen, kCarbon}) {
        db.exec(QStringLiteral("insert into SUBSTANCES (SUBST_ID, SUBST_NAME, GDK, KOEF) values (?, 'р', 1, 1)"), {s});
        db.exec(QStringLiteral("insert into SUBSTANCES_CALC (SUBST_ID) values (?)"), {s});
        db.exec(QStringLiteral("insert into EMISSION_DATA (CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID, GS_05) values (1, 1, 1, ?, 0.5)"), {s});
        db.exec(QStringLiteral("insert into EMISSION_DATA (CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID, GS_05) values (1, 2, 4, ?, 0.5)"), {s});
        db.exec(QStringLiteral("insert into BACKGROUND (CITY_ID, SUBST_ID, CONC_GDK) values (1, ?, 0.1)"), {s});
        for (int site : {1, 2}) {
            db.store(site, s, 1, 1, 0.1);
            db.store(site, s, 2, 2, 0.2);
        }
    }
    db.store(1, kGroup, 1, 1, 0.3);
    auto count = [&](const char* table, qint64 s) {
        return db.rows(QStringLiteral("select count(*) from %1 where SUBST_ID = ?").arg(QLatin1String(table)), {s}).value(0).toInt();
    };
    auto results = [&](qint64 s) { return db.read(1, 1, s, 1).size() + db.read(1, 2, s, 1).size(); };
    QCOMPARE(count("SUBSTANCES_C", kNitrogen), 1);
    QCOMPARE(results(kNitrogen), 4);

    db.exec(QStringLiteral("delete from SUBSTANCES where SUBST_ID = ?"), {kNitrogen});
    for (const char* table : {"EMISSION_DATA", "BACKGROUND", "SUBSTANCES_C", "SUBSTANCES_CALC"}) {
        QVERIFY2(count(table, kNitrogen) == 0, table);
        QVERIFY2(count(table, kCarbon) > 0, table);
    }
    QCOMPARE(results(kNitrogen), 0);
    QCOMPARE(results(kCarbon), 4);
    QCOMPARE(db.read(1, 1, kGroup, 1).size(), 1);
    QCOMPARE(db.rows(QStringLiteral("select SUBST_ID1 from GROUP_SUM union all select SUBST_ID1 from GROUP_SUM_C")),
             (QStringList{"41200301", "41200301"}));
    QCOMPARE(db.rows(QStringLiteral("select count(*) from EMISSION_SRC")), QStringList{"1"});
}

// A grid of 250 × 200 nodes, turned by 30°, stored one row at a time as the importer stores
// them (coordinates to the centimetre, as the exchange file carries them), reads back every
// node once, each with its own value, column by column; nothing lands among the maxima.
void TestCalcDatabase::fiftyThousandNodesReadBackComplete()
{
    CalcDb db;
    db.exec({"insert into TASK_C (CITY_ID) values (1)",
             "insert into CALC_SITES (SITE_ID, X, Y, L, W, DX, DY, ANGLE) values (1, 5000, 3000, 2490, 1990, 10, 10, 30)"});
    const double a = std::numbers::pi / 6;
    QHash<QString, double> expected;
    {
        db::Statement st(db.tra, QStringLiteral("execute procedure PROC_RES_BI (?, ?, ?, ?, ?, null, null, null, null, null, null, null,"
                                                " null, null, null, null, null, null)"));
        for (int i = 0; i < 250; ++i)
            for (int j = 0; j < 200; ++j) {
                const double u = -1245 + 10.0 * i, v = -995 + 10.0 * j;
                const double x = std::round((5000 + u * std::cos(a) - v * std::sin(a)) * 100) / 100;
                const double y = std::round((3000 + u * std::sin(a) + v * std::cos(a)) * 100) / 100;
                const double mg = i + j / 1000.0;
                st.setParam(0, 1);
                st.setParam(1, kNitrogen);
                st.setParam(2, x);
                st.setParam(3, y);
                st.setParam(4, mg);
                st.execute();
                expected.insert(QString::number(x, 'f', 2) + u';' + QString::number(y, 'f', 2), mg);
            }
    }
    db.tra.commitRetaining();
    QCOMPARE(expected.size(), 50000);

    db::Statement read(db.tra, QStringLiteral("select X, Y, MG_M3 from PROC_RES (1, 1, ?, 0)"));
    read.setParam(0, kNitrogen);
    read.open();
    int count = 0;
    double lastX = -1e300, lastY = 1e300;
    while (read.fetch()) {
        const double x = read.value(0).toDouble(), y = read.value(1).toDouble();
        const QString key = QString::number(x, 'f', 2) + u';' + QString::number(y, 'f', 2);
        QVERIFY2(expected.contains(key), qPrintable(key));
        QCOMPARE(read.value(2).toDouble(), expected.take(key));
        QVERIFY2(x > lastX || (x == lastX && y < lastY), qPrintable(key));
        lastX = x;
        lastY = y;
        ++count;
    }
    QCOMPARE(count, 50000);
    QVERIFY(expected.isEmpty());
    QVERIFY(db.read(1, 1, kNitrogen, 1).isEmpty());
    QVERIFY(db.read(1, 1, kNitrogen, 2).isEmpty());
}

// ---- the printed forms ------------------------------------------------------------------------

namespace {

struct Locale {
    QLocale before;
    explicit Locale(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~Locale() { QLocale::setDefault(before); }
};

// A calculation with a row or two in every table, two where a form groups rows.
const char* const kCalculation[] = {
    "insert into CITIES values (1, 'Запоріжжя', 27.5, -5.8, 7, 200, 90, 331, 0.8)",
    "insert into PROD_SITES values (1, 1, 'Основний', 0, 0, 0)",
    "insert into PROD_SITES values (1, 2, 'Другий', 1500, -200, 15)",
    "insert into EMISSION_SRC values (1, 1, 1, 'Котельня', 444, 1, 10, 20, null, null, 30, 1.2, 4.5, 120, 2)",
    "insert into EMISSION_SRC values (1, 1, 2, 'Склад {вугілля}', 30, 1, 40, 50, 20, 10, 2, null, null, 20, 3)",
    "insert into EMISSION_DATA values (1, 1, 1, 41200301, 0.3, 1, 0.004, 0.005, 0.006, 0.007, 0.008, 0.009, 0.01, 0.011, 0.012, 0.013)",
    "insert into EMISSION_DATA values (1, 1, 1, 600337, 40, 1, 2.5, null, null, null, null, null, null, null, null, 2.6)",
    "insert into SUBSTANCES values (600337, 'Вуглецю оксид', 5, 1)",
    "insert into SUBSTANCES values (41200301, 'Азоту діоксид', 0.2, 1)",
    "insert into GROUP_SUM values (31, 41200301, 33000330, null, null, null, null, null, null, null, null, 1.6)",
    "insert into BACKGROUND values (1, 41200301, 'так', 100, 200, 0.1, 0.11, 0.12, 0.13, 0.14, 0.15, 0.16, 0.17, 0.18)",
    "insert into BACKGROUND values (1, 600337, 'ні', null, null, 0.2, null, null, null, null, null, null, null, null)",
    "insert into PROD_SITES_C values (1, 1, 'Основний')",
    "insert into PROD_SITES_C values (1, 2, 'Другий')",
    "insert into SUBSTANCES_C values (41200301, 'Азоту діоксид')",
    "insert into GROUP_SUM_C values (31, 41200301, 33000330, null, null, null, null, null, null, null, null, 1.6)",
    "insert into CALC_SITES values (1, 0, 0, 20, 10, 10, 10, 0, 1)",
    "insert into TASK_C values (1, 'Запоріжжя', 1, 2, 3, 4, 5, 0.5, 1, 1.5, 2, 3, 10, null, 5, 3, 1)",
    "insert into POINTS values (100, 50, null, 1)",
    "execute procedure PROC_RES_BI (1, 41200301, 0, 5, 0.0123456, 0.123456, 185, 1.5, 1, 2, null, null, null, 80.556, 19.444, null, null, null)",
    "execute procedure PROC_RES_BI (1, 41200301, 0, -5, 0.02, 0.2, 190, 1.5, 2, null, null, null, null, 100, null, null, null, null)",
    "execute procedure PROC_RES_BI (1, 41200301, 10, 5, 0.03, 0.3, 200, 2, 1, 2, 3, 4, 5, 50, 20, 15, 10, 5)",
    "execute procedure PROC_RES_BI (1, 41200301, 3, 2, 0.05, 0.5, 180, 1, 1, null, null, null, null, 100, null, null, null, null)",
    "execute procedure PROC_RES_BI (1, 41200301, 100, 50, 0.001, 0.01, 270, 3, 2, null, null, null, null, 100, null, null, null, null)",
};

QString code(qint64 id) { return obj::FormatSubstCode(id, kSep); }

// A printed form: its template, the statement of its print dataset, the printed fields in the
// order of the cells (groups separated by commas, each group's first field its key) and the rows
// the form shows, cells separated by "|".
struct Form {
    const char* templ;
    const char* sql;
    const char* fields;
    QStringList rows;
};

const QString kNitrogenCode = code(kNitrogen), kCarbonCode = code(kCarbon), kGroupMember = code(33000330);

std::vector<Form> forms()
{
    const QString results = QStringLiteral("X, Y MG_M3 GDK DIR MS EMISSRC_ID1 EMISSRC_ID2 EMISSRC_ID3 EMISSRC_ID4 EMISSRC_ID5 CONTRIB1 "
                                           "CONTRIB2 CONTRIB3 CONTRIB4 CONTRIB5");
    const QString sum = QStringLiteral("GROUP_ID SUBST_ID1 SUBST_ID2 SUBST_ID3 SUBST_ID4 SUBST_ID5 SUBST_ID6 SUBST_ID7 SUBST_ID8 "
                                       "SUBST_ID9 SUBST_ID10 KOEF_POTEN");
    const QString sumRow = QStringLiteral("31|%1|%2|||||||||1.6").arg(kNitrogenCode, kGroupMember);
    static const QByteArray resultsBytes = results.toLatin1(), sumBytes = sum.toLatin1();
    return {
        {"calc_meteo", "select * from CITIES", "CITY_ID CITY_NAME TEMP_MAX TEMP_MIN WINDSPEED KOEF_STRAT ANGLE AREA GDK_NEED",
         {"1|Запоріжжя|27.5|-5.8|7|200|90|331|0.8"}},
        {"calc_prom", "select * from PROD_SITES order by SITE_ID", "CITY_ID, SITE_ID SITE_NAME X Y ANGLE",
         {"1|1|Основний|0|0|0", "|2|Другий|1500|-200|15"}},
        {"calc_dzherel", "select * from EMISSION_SRC order by EMISSRC_ID",
         "CITY_ID, SITE_ID, EMISSRC_ID EMISSRC_NAME MODEL_ANGLE KOEF_REL X1 Y1 X2 Y2 HEIGHT DIAMETER_SPEED VOLUME TEMP DANGER_CLASS",
         {"1|1|1|Котельня|444|1|10|20|||30|1.2|4.5|120|2", "||2|Склад {вугілля}|30|1|40|50|20|10|2|||20|3"}},
        {"calc_vykyd", "select * from EMISSION_DATA order by SUBST_ID desc",
         "CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID TR KOEF GS_05 GS_1 GS_2 GS_4 GS_6 GS_8 GS_10 GS_12 GS_14 GS_16",
         {QStringLiteral("1|1|1|%1|0.3|1|0.004|0.005|0.006|0.007|0.008|0.009|0.01|0.011|0.012|0.013").arg(kNitrogenCode),
          QStringLiteral("|||%1|40|1|2.5|||||||||2.6").arg(kCarbonCode)}},
        {"calc_rech", "select * from SUBSTANCES order by SUBST_ID", "SUBST_ID SUBST_NAME GDK KOEF",
         {QStringLiteral("%1|Вуглецю оксид|5|1").arg(kCarbonCode), QStringLiteral("%1|Азоту діоксид|0.2|1").arg(kNitrogenCode)}},
        {"calc_sum", "select * from GROUP_SUM", sumBytes.constData(), {sumRow}},
        {"calc_fon", "select * from BACKGROUND order by SUBST_ID desc",
         "CITY_ID, SUBST_ID BG, X, Y CONC_GDK C_GDK_N C_GDK_NE C_GDK_E C_GDK_SE C_GDK_S C_GDK_SW C_GDK_W C_GDK_NW",
         {QStringLiteral("1|%1|так|100|200|0.1|0.11|0.12|0.13|0.14|0.15|0.16|0.17|0.18").arg(kNitrogenCode),
          QStringLiteral("|%1|ні|||0.2||||||||").arg(kCarbonCode)}},
        {"calc_prom(z)", "select * from PROD_SITES_C order by SITE_ID", "CITY_ID, SITE_ID SITE_NAME", {"1|1|Основний", "|2|Другий"}},
        {"calc_rech(z)", "select * from SUBSTANCES_C", "SUBST_ID SUBST_NAME", {QStringLiteral("%1|Азоту діоксид").arg(kNitrogenCode)}},
        {"calc_sum(z)", "select * from GROUP_SUM_C", sumBytes.constData(), {sumRow}},
        {"calc_majd(z)", "select * from CALC_SITES", "SITE_ID X Y L W DX DY ANGLE ZONE_ID", {"1|0|0|20|10|10|10|0|1"}},
        {"calc_zavdan", "select CITY_ID || '. ' || CITY_NAME as CITY_SUM, t.* from TASK_C t",
         "CITY_SUM MS_1 MS_2 MS_3 MS_4 MS_5 UMC_1 UMC_2 UMC_3 UMC_4 UMC_5 DIR_STEP FIX_DIR MAX_CONTRIB MAX_CONC BG",
         {"1. Запоріжжя|1|2|3|4|5|0.5|1|1.5|2|3|10||5|3|1"}},
        {"calc_rezult", "select * from PROC_RES (1, 1, 41200301, 0)", resultsBytes.constData(),
         {"0|5|0.01235|0.12346|185.00|1.50|1|2||||80.56|19.44|||", "|-5|0.02000|0.20000|190.00|1.50|2|||||100.00||||",
          "10|5|0.03000|0.30000|200.00|2.00|1|2|3|4|5|50.00|20.00|15.00|10.00|5.00"}},
        {"calc_rezult(max)", "select * from PROC_RES (1, 1, 41200301, 1)", resultsBytes.constData(),
         {"3|2|0.05000|0.50000|180.00|1.00|1|||||100.00||||"}},
        {"calc_rezult(toch)", "select * from PROC_RES (1, 1, 41200301, 2)", resultsBytes.constData(),
         {"100|50|0.00100|0.01000|270.00|3.00|2|||||100.00||||"}},
    };
}

// The comment over a table of results.
const QString kComment = QStringLiteral("412 / 301  Азоту діоксид\r\n\r\nРозрахунковий майданчик 1");

// The print datasets of a form as the dispersion module hands them to the engine: the printed
// fields first, tagged with the position of their group's key; the results after the comment
// dataset, whose comment fills its placeholder and whose "-" field places the table.
struct Printed {
    db::Dataset comment, print;

    Printed(db::Transaction& tra, const Form& f)
    {
        print.setTransaction(&tra);
        print.setSql(QString::fromUtf8(f.sql));
        QStringList order;
        QList<QPair<QString, QString>> keyed;
        for (const QString& group : QString::fromLatin1(f.fields).split(QStringLiteral(", "))) {
            const QStringList names = group.split(u' ');
            for (const QString& n : names) {
                order << n;
                keyed.append({n, names.front()});
            }
        }
        // Substance codes print in their two parts.
        for (const QString& name : order)
            if (name.startsWith(QLatin1String("SUBST_ID")))
                print.declareField(name).onGetText = [](const db::Field& fd, bool) { return fd.isNull() ? QString() : code(fd.asLargeInt()); };
        if (isResults(f)) {
            for (const char* name : {"MG_M3", "GDK"}) print.declareField(QString::fromLatin1(name)).setDisplayFormat(QStringLiteral("#0.00000"));
            for (const char* name : {"DIR", "MS", "CONTRIB1", "CONTRIB2", "CONTRIB3", "CONTRIB4", "CONTRIB5"})
                print.declareField(QString::fromLatin1(name)).setDisplayFormat(QStringLiteral("#0.00"));
        }
        print.setFieldOrder(order);
        print.open();
        print.setTag(1);
        for (int i = 0; i < print.fieldCount(); ++i) print.field(i).setTag(0);
        for (const auto& [field, key] : keyed) print.field(field).setTag(print.field(key).index() + 1);
        if (db::Field* site = print.findField(QStringLiteral("SITE_ID")); site && site->tag() == 0) site->setTag(-1);

        comment.setTransaction(&tra);
        comment.setSql(QStringLiteral("select CITY_ID from TASK_C"));
        comment.addCalculatedField(QStringLiteral("_COMMENTS"), db::FieldType::Text, 255).setDisplayLabel(QStringLiteral("КОМЕНТАР"));
        comment.addCalculatedField(QStringLiteral("_TAB"), db::FieldType::Integer).setDisplayLabel(QStringLiteral("-"));
        comment.onCalcFields = [](db::Dataset& d) { d[QStringLiteral("_COMMENTS")].setValue(kComment); };
        comment.open();
        for (int i = 0; i < comment.fieldCount(); ++i) comment.field(i).setTag(0);
        comment[QStringLiteral("_COMMENTS")].setTag(1);
        comment[QStringLiteral("_TAB")].setTag(-1);
    }
    static bool isResults(const Form& f) { return QByteArray(f.templ).startsWith("calc_rezult"); }
};

struct FormFixture {
    test::RecordingSeams ui;
    CalcDb db;
    test::TempDir project;
    AppPaths paths{QStringLiteral(AERIS_PROGRAM_DIR)};

    FormFixture()
    {
        for (const char* sql : kCalculation) db.exec(QString::fromUtf8(sql));
        paths.setProjectDir(project.path());
    }
    // The document of a form, or empty when none was produced.
    QByteArray fill(const Form& f)
    {
        Printed p(db.tra, f);
        rtf::DocumentEngine engine(paths);
        if (Printed::isResults(f)) {
            engine.datasets().set(0, &p.comment);
            engine.datasets().set(1, &p.print);
        } else {
            engine.datasets().set(0, &p.print);
        }
        if (!engine.GenerateDocument(QString::fromLatin1(f.templ))) return {};
        QFile out(engine.outputPath(QString::fromLatin1(f.templ)));
        return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
    }
};

int fieldCount(const Form& f) { return int(QString::fromLatin1(f.fields).split(QRegularExpression(QStringLiteral(",? "))).size()); }

} // namespace

class TestCalcForms : public QObject {
    Q_OBJECT
private slots:
    void everyFormFillsOneCellPerField_data();
    void everyFormFillsOneCellPerField();
    void readerSeesOneTable_data();
    void readerSeesOneTable();
};

void TestCalcForms::everyFormFillsOneCellPerField_data()
{
    QTest::addColumn<int>("form");
    int i = 0;
    for (const Form& f : forms()) QTest::newRow(f.templ) << i++;
}

// Each form filled by the document engine: under its numbered header (one number per printed
// field) one row per record with one cell per printed field, each holding that field's text;
// repeated group keys left blank; of the template's markers and placeholders nothing left. The
// results' forms carry the comment above their table.
void TestCalcForms::everyFormFillsOneCellPerField()
{
    QFETCH(int, form);
    Locale loc(QStringLiteral("en_US"));
    const Form f = forms()[size_t(form)];
    FormFixture t;
    const QByteArray doc = t.fill(f);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QVERIFY(!doc.isEmpty());
    QVERIFY(!doc.contains("*TABLE*"));
    QVERIFY(!doc.contains('*'));
    QCOMPARE(doc.count('{'), doc.count('}'));

    const std::vector<QStringList> rows = TableGrid::decodeRtfTable(doc);
    const int n = fieldCount(f);
    QStringList numbers;
    for (int k = 1; k <= n; ++k) numbers << QString::number(k);
    const int data = int(f.rows.size());
    QVERIFY(int(rows.size()) > data);
    QStringList header;
    for (const QString& c : rows[rows.size() - size_t(data) - 1]) header << c.trimmed();
    QCOMPARE(header, numbers);
    QStringList printed;
    for (size_t r = rows.size() - size_t(data); r < rows.size(); ++r) {
        QStringList cells;
        for (const QString& c : rows[r]) cells << c.trimmed();
        printed << cells.join(u'|');
    }
    QCOMPARE(printed, f.rows);

    if (Printed::isResults(f)) {
        const qsizetype comment = doc.indexOf(rtf::rtfEscape(kComment));
        QVERIFY(comment > 0);
        QVERIFY(comment < doc.indexOf("\\trowd"));
    }
}

void TestCalcForms::readerSeesOneTable_data() { everyFormFillsOneCellPerField_data(); }

// LibreOffice reads each filled form as a single table: its header rows, the numbers and the
// records, with the form's heading above it and the values in it.
void TestCalcForms::readerSeesOneTable()
{
    QFETCH(int, form);
    Locale loc(QStringLiteral("en_US"));
    const Form f = forms()[size_t(form)];
    FormFixture t;
    const QByteArray doc = t.fill(f);
    QVERIFY(!doc.isEmpty());
    const QString document = t.project.file(QStringLiteral("out/") + QString::fromLatin1(f.templ) + QStringLiteral(".rtf"));
    const QString text = test::asHtml(document, t.project);
    if (text.isEmpty()) QSKIP("LibreOffice is not installed: the document is not opened in it");
    QFile html(t.project.file(QString::fromLatin1(f.templ) + QStringLiteral(".html")));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    QCOMPARE(page.count(QStringLiteral("<table")), 1);
    const int headerRows = int(TableGrid::decodeRtfTable(doc).size()) - int(f.rows.size());
    QCOMPARE(int(text.count(QStringLiteral("@row@"))), headerRows + int(f.rows.size()));
    QVERIFY(text.contains(QStringLiteral("Таблиця")));
    QVERIFY(!text.contains(QStringLiteral("TABLE")));
    for (const QString& row : f.rows)
        for (const QString& cell : row.split(u'|'))
            QVERIFY2(text.contains(cell.simplified()), qPrintable(cell));
    if (Printed::isResults(f)) QVERIFY(text.contains(QStringLiteral("Розрахунковий майданчик 1")));
}

AERIS_TEST(TestCalcDatabase)
AERIS_TEST(TestCalcForms)
#include "tst_calcdb.moc"
