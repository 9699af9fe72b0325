// The impact-assessment tables against copies of the real OVNS.FDB: every table as the viewer
// fills it and saves it unchanged, the units and measures stored as "-" and shown blank, the
// sites of stored rows, the keys, the pickers (table 201 from the reference with its limit value
// and danger class), the printed forms (210's totals after their sources, 209's nested sections)
// and the meteorology page.
#include "d_ovns.h"
#include "f_o_meteo.h"
#include "genrtf.h"
#include "u_answeringpickers.h"
#include "u_documenttext.h"
#include "u_error.h"
#include "u_ovns_layouts.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_t21.h"
#include "u_tablegrid.h"
#include "u_reporttestdb.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

using namespace aeris;
using namespace aeris::reports;

namespace {

const QString kSep = QStringLiteral("\r\n-------\r\n");

// A small assessment: two sites with a source 1 each; on site 1 a unit of both states, one the
// perspective adds ("-" in the existing state) and one it removes ("-" in the perspective),
// each cleaning two substances or one; measures with and without a name; a row in every table
// the user fills.
const char* const kAssessment[] = {
    "insert into PROD_SITES values (1, 'Основний')",
    "insert into PROD_SITES values (2, 'Другий')",
    "insert into SUBSTANCES values (41200301, 'Азоту діоксид')",
    "insert into SUBSTANCES values (600337, 'Вуглецю оксид')",
    "insert into SUBSTANCES values (2902, 'Пил')",
    "insert into EMISSION_SUBST values (41200301, 0.2, 2, 1.5)",
    "insert into EMISSION_SUBST values (600337, 5, 4, 40)",
    "insert into EMISSION_SUBST values (2902, 0.5, 3, 2)",
    "insert into EMISSION_SRC values (1, 1, 'Котельня', 8760, 8760, 30, 30, 1.2, 1.2, 10, 20, null, null, 4.5, 4.5, 7.25, 7.25, 120, 110)",
    "insert into EMISSION_SRC values (1, 2, 'Аспірація', 2000, 1500, 12, 12, 0.5, 0.5, 40, 50, null, null, 1, 1, 2, 2, 25, 25)",
    "insert into EMISSION_SRC values (2, 1, 'Котельня-2', 4000, null, 12, null, 0.5, null, 100, 200, null, null, 1, null, 2, null, 80, null)",
    "insert into EMISSION_DATA values (1, 1, 41200301, 50, 40, 30, 25, 0.004, 0.003, 0.3, 0.2)",
    "insert into EMISSION_DATA values (1, 1, 600337, 200, 200, 150, 150, 2.5, 2.5, 40, 40)",
    "insert into EMISSION_DATA values (1, 2, 2902, 20, 10, 15, 8, 0.5, 0.25, 2, 1)",
    "insert into EMISSION_DATA values (2, 1, 600337, 100, null, 80, null, 0.7, null, 9, null)",
    "insert into GOU values (1, 1, '-', 'Фільтр', null, null, 3, 'РП')",
    "insert into GOU values (1, 1, 'Скрубер', '-', 2, 'МС', null, null)",
    "insert into GOU values (1, 1, 'Циклон', 'Циклон', 1, 'ЦН', 1, 'ЦН')",
    "insert into GOU values (2, 1, 'Циклон', 'Циклон', 1, 'ЦН', 1, 'ЦН')",
    "insert into GOU_DATA values (1, 1, '-', 'Фільтр', 2902, null, 100, null, 95, null, 5)",
    "insert into GOU_DATA values (1, 1, '-', 'Фільтр', 41200301, null, 10, null, 20, null, 8)",
    "insert into GOU_DATA values (1, 1, 'Скрубер', '-', 2902, 100, null, 80, null, 20, null)",
    "insert into GOU_DATA values (1, 1, 'Циклон', 'Циклон', 2902, 100, 100, 85, 90, 15, 10)",
    "insert into GOU_DATA values (1, 1, 'Циклон', 'Циклон', 600337, 300, 300, 10, 10, 270, 270)",
    "insert into GOU_DATA values (2, 1, 'Циклон', 'Циклон', 2902, 50, 50, 80, 80, 10, 10)",
    "insert into NORMATIVES values (1, 1, 41200301, 0.004, 0.003, 0.003, null, null, 0.3, 0.2, 0.2, null, null, 0.003, 0.2, 2027)",
    "insert into NORMATIVES values (1, 2, 41200301, 0.001, 0.001, 0.001, null, null, 0.1, 0.1, 0.1, null, null, 0.001, 0.1, 2026)",
    "insert into NORMATIVES values (1, 2, 2902, 0.5, 0.25, 0.25, null, null, 2, 1, 1, null, null, 0.25, 1, 2026)",
    "insert into NORMATIVES values (2, 1, 600337, 0.7, 0.7, 0.7, null, null, 9, 9, 9, null, null, 0.7, 9, 2025)",
    "insert into PROPOSALS values (1, 1, 41200301, 0.004, 0.003, 0.003, 0, 0, 0.003)",
    "insert into PROPOSALS values (1, 2, 41200301, 0.001, 0.001, 0.001, 0, 0, 0.001)",
    "insert into PROPOSALS values (1, 2, 2902, 0.5, 0.25, 0.25, 0, 0, 0.25)",
    "insert into PROPOSALS values (2, 1, 600337, 0.7, 0.7, 0.7, 0, 0, 0.7)",
    "insert into MEASURES values (1, 1, '-', '2026')",
    "insert into MEASURES values (1, 1, 'Встановлення фільтра', '2025')",
    "insert into MEASURES values (1, 2, 'Зменшення годин роботи', '2026')",
    "insert into MEASURES_DATA values (1, 1, '-', 41200301, 0.004, 0.003, null, 0.1)",
    "insert into MEASURES_DATA values (1, 1, 'Встановлення фільтра', 2902, 0.5, 0.25, 0.3, 1)",
    "insert into MEASURES_DATA values (1, 1, 'Встановлення фільтра', 41200301, 0.004, 0.003, null, 0.1)",
    "insert into MEASURES_DATA values (1, 2, 'Зменшення годин роботи', 2902, 0.5, 0.25, null, 1)",
    "insert into SALVO_DAT values (1, 1, 600337, 2.5, 10, '12', 0.5, 0.02, 'Котельня', 'Вуглецю оксид')",
    "insert into SALVO_DAT values (2, 1, 600337, 0.7, 3, '4', 1, 0.01, 'Котельня-2', 'Вуглецю оксид')",
    "insert into GDK_01 values (1, 1, 41200301, 0.15, 0.03, 'Азоту діоксид')",
    "insert into GDK_01 values (1, 1, 2902, 0.2, 0.1, 'Пил')",
    "insert into CTRL values (1, 1, 1, 41200301, 'Котельня', 50, 0.004, '1 раз на квартал', 'МВВ-1', 'Лабораторія', 'Азоту діоксид')",
    "insert into CTRL values (1, 1, 1, 600337, 'Котельня', 200, 2.5, null, null, null, 'Вуглецю оксид')",
    "insert into CTRL values (2, 1, 1, 600337, 'Котельня-2', 100, 0.7, null, null, null, 'Вуглецю оксид')",
    "insert into EARTH_C values (1, 1, 100, 200, 41200301, 'МВВ-2', 'щомісяця', 270, 1.5, 0.05, 'Азоту діоксид')",
    "insert into EARTH_C values (1, 1, 100, 200, 2902, null, null, null, null, 0.1, 'Пил')",
    "insert into N_CALC values (1, 41200301, 'так', 'Азоту діоксид')",
    "insert into N_CALC values (1, 2902, 'ні', 'Пил')",
    "insert into N_CTRL values (1, 41200301, 25, 0.005, 0.4, 0.2, 0.001, 'контроль', 'Азоту діоксид')",
    "insert into N_CTRL values (2, 600337, 12, 0.7, 9, 5, 0.01, null, 'Вуглецю оксид')",
};

// Reference substances of our own: limit values in each combination.
const char* const kReference[] = {
    "insert into GDK_OBRV (SUBST_ID, SUBST_NAME, GDK_MAX, GDK_DAY, OBRV, DANGER_CLASS) values (99901, 'Речовина з ОБРВ', 0.5, 0.1, 0.05, 2)",
    "insert into GDK_OBRV (SUBST_ID, SUBST_NAME, GDK_MAX, GDK_DAY, OBRV, DANGER_CLASS) values (99902, 'Речовина з ГДК', 0.3, 0.1, null, 3)",
    "insert into GDK_OBRV (SUBST_ID, SUBST_NAME, GDK_MAX, GDK_DAY, OBRV, DANGER_CLASS) values (99903, 'Речовина з добовою', null, 0.04, 0, 4)",
};

struct Ovns : test::ReportFolders {
    test::RecordingSeams ui;
    ref::InfoSubstData substRef;
    AnsweringPickers pick;
    TDataModuleOvns ovns{paths, substRef};
    TableGrid g;
    int number = 0;

    explicit Ovns(bool withData = true) : ReportFolders("OVNS.FDB", "ovns_*.rtf")
    {
        ovns.pickers = &pick;
        if (!ovns.OpenImpactDatabase(project.path())) qFatal("the impact-assessment database does not open");
        if (withData)
            for (const char* sql : kAssessment) exec(QString::fromUtf8(sql));
    }
    void exec(const QString& sql)
    {
        try {
            db::Statement(ovns.IBTransaction, sql).execute();
            ovns.IBTransaction.commitRetaining();
        } catch (const Error& e) {
            qFatal("%s: %s", qPrintable(sql), qPrintable(e.message()));
        }
    }
    void show(int n)
    {
        number = n;
        g.reset();
        ovns.OpenImpactDatabase(project.path());
        ovns.DefineTable(n, g);
        g.FillGrid();
    }
    TableGrid::SaveResult save() { return g.SaveTable(ovns, number); }
    int row(int i) const { return g.firstDataRow() + i; }
    QString cell(int c, int i) const { return g.cell(c, row(i)); }
    int dataRows() const { return g.rowCount() - g.firstDataRow(); }
    QStringList rows(const QString& sql) { return test::storedRows(ovns.IBTransaction, sql); }
    QStringList everything()
    {
        QStringList all;
        for (const char* t : {"PROD_SITES", "SUBSTANCES", "EMISSION_SUBST", "EMISSION_SRC", "GOU", "EMISSION_DATA", "GOU_DATA",
                              "NORMATIVES", "PROPOSALS", "MEASURES", "MEASURES_DATA", "SALVO_DAT", "GDK_01", "CTRL", "EARTH_C",
                              "N_CALC", "N_CTRL", "METEO"})
            all << QString::fromLatin1(t) << rows(QStringLiteral("select * from %1 order by 1, 2").arg(QLatin1String(t)));
        return all;
    }
    // A template of our own in place of the shipped one.
    void probeTemplate(const QString& name, const QByteArray& text) const
    {
        QFile f(program.file(QStringLiteral("Template/") + name + QStringLiteral(".rtf")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) qFatal("probe template not written");
    }
};

// A table-mode probe: one row template of `cells` cells.
QByteArray tableProbe(int cells)
{
    QByteArray row = "\\trowd";
    for (int c = 1; c <= cells; ++c) row += "\\cellx" + QByteArray::number(c * 600);
    row += "\\pard\\intbl ";
    for (int c = 0; c < cells; ++c) row += "\\cell ";
    row += "\\row\r\n";
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0 *TABLE*\\par\r\n" + row + "*TABLE*\\par}";
}

} // namespace

class TestOvnsTables : public QObject {
    Q_OBJECT
private slots:
    void everyTableFillsAndSavesUnchanged_data();
    void everyTableFillsAndSavesUnchanged();
    void blankNamesAreStoredAsDash();
    void savedRowsKeepTheirSite();
    void keyCellsAreRequired_data();
    void keyCellsAreRequired();
    void substanceCodeInTwoParts();
};

void TestOvnsTables::everyTableFillsAndSavesUnchanged_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("locale");
    const std::pair<int, int> tables[] = {{201, 3}, {202, 3}, {203, 4}, {204, 2}, {205, 6}, {207, 2}, {208, 4},
                                          {209, 4}, {210, 4}, {211, 3}, {212, 2}, {301, 2}, {306, 2}};
    for (const char* loc : {"uk_UA", "en_US"})
        for (const auto& [n, rows] : tables) QTest::addRow("%d %s", n, loc) << n << rows << QString::fromLatin1(loc);
}

// Every table shows its rows under its header and saves back, unchanged, to the same stored
// values: no key is lost to a blank cell (a unit or measure stored as "-" shows one), no site
// changes, no number is rounded.
void TestOvnsTables::everyTableFillsAndSavesUnchanged()
{
    QFETCH(int, number);
    QFETCH(int, rows);
    QFETCH(QString, locale);
    test::ScopedLocale loc(locale);
    Ovns t;
    const QStringList before = t.everything();
    t.show(number);
    const TableLayout* layout = ovnsTable(number);
    QVERIFY(layout);
    QCOMPARE(t.g.colCount(), int(layout->columns.size()));
    QCOMPARE(t.g.fixedRows(), layout->headerRows);
    QCOMPARE(t.g.labelHead, QStringLiteral("ОВНС, повітря"));
    QCOMPARE(t.dataRows(), rows);
    QVERIFY(!t.cell(0, 0).isEmpty());
    t.g.modified = true;
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.everything(), before);
}

// A unit missing on one side and a measure without a name show blank cells and are found, and
// stored, by "-".
void TestOvnsTables::blankNamesAreStoredAsDash()
{
    Ovns t;
    t.show(205);
    // Rows: "-"/Фільтр ×2, Скрубер/"-", Циклон ×2, then site 2.
    QCOMPARE(t.cell(3, 0), QString());
    QCOMPARE(t.cell(4, 0), QStringLiteral("Фільтр"));
    QCOMPARE(t.cell(1, 0), QString()); // no class in the existing state
    QCOMPARE(t.cell(2, 0), QStringLiteral("3 РП"));
    QCOMPARE(t.cell(3, 2), QStringLiteral("Скрубер"));
    QCOMPARE(t.cell(4, 2), QString());
    // The perspective efficiency of the unit the perspective removes, and of the second
    // substance of the unit it adds, are entered.
    t.g.setCell(10, t.row(2), QStringLiteral("50"));
    t.g.setCell(10, t.row(1), QStringLiteral("25"));
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.rows(QStringLiteral("select EFFECT_P from GOU_DATA where GOU_NAME = 'Скрубер' and GOU_NAME_P = '-'")), QStringList{"50"});
    QCOMPARE(t.rows(QStringLiteral("select EFFECT_P from GOU_DATA where GOU_NAME = '-' and SUBST_ID = 41200301")), QStringList{"25"});
    QCOMPARE(t.rows(QStringLiteral("select count(*) from GOU_DATA")), QStringList{"6"});

    // A new measure row without a name is stored under "-" and shown blank.
    t.show(208);
    QCOMPARE(t.cell(1, 0), QString());
    QCOMPARE(t.cell(2, 0), QStringLiteral("2026")); // the term of the nameless measure stays its own
    const int last = t.g.rowCount() - 1;
    t.g.InsertRowsAfter({0, last, 8, last});
    const int r = t.g.rowCount() - 1;
    t.g.setCell(0, r, QStringLiteral("2"));
    t.g.setCell(2, r, QStringLiteral("2027"));
    t.g.setCell(3, r, obj::FormatSubstCode(41200301, kSep));
    t.g.setCell(5, r, QStringLiteral("0.001"));
    const auto res = t.save();
    qDebug() << t.ui.texts() << t.g.errorRow << t.g.errorCol;
    QCOMPARE(res, TableGrid::SaveResult::Saved);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.rows(QStringLiteral("select TERMIN from MEASURES where EMISSRC_ID = 2 and MEAS_NAME = '-'")), QStringList{"2027"});
    QCOMPARE(t.rows(QStringLiteral("select SUBST_ID, GS_BEF from MEASURES_DATA where EMISSRC_ID = 2 and MEAS_NAME = '-'")),
             QStringList{"41200301/0.001"});
    t.show(208);
    QCOMPARE(t.dataRows(), 5);
}

// A row of site 2 saved from the grid stays on site 2; a row the user adds goes to site 1.
void TestOvnsTables::savedRowsKeepTheirSite()
{
    Ovns t;
    t.show(211);
    QCOMPARE(t.dataRows(), 3);
    t.g.setCell(7, t.row(2), QStringLiteral("щороку"));
    const int last = t.g.rowCount() - 1;
    t.g.InsertRowsAfter({0, last, 9, last});
    const int r = t.g.rowCount() - 1;
    for (const auto& [c, text] : std::initializer_list<std::pair<int, QString>>{
             {0, QStringLiteral("2")}, {1, QStringLiteral("3")}, {3, obj::FormatSubstCode(2902, kSep)}, {4, QStringLiteral("Пил")}})
        t.g.setCell(c, r, text);
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.rows(QStringLiteral("select SITE_ID, EMISSRC_ID, POINT_ID, SUBST_ID, FREQ from CTRL order by 1, 2, 3, 4")),
             (QStringList{"1/1/1/600337/~", "1/1/1/41200301/1 раз на квартал", "1/2/3/2902/~", "2/1/1/600337/щороку"}));
}

void TestOvnsTables::keyCellsAreRequired_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("column");
    QTest::newRow("203 substance") << 203 << 1;
    QTest::newRow("205 substance") << 205 << 5;
    QTest::newRow("211 point") << 211 << 1;
    QTest::newRow("212 substance") << 212 << 3;
    QTest::newRow("306 substance") << 306 << 0;
}

// A row whose key cell is emptied is not saved: the viewer names it and nothing is written.
void TestOvnsTables::keyCellsAreRequired()
{
    QFETCH(int, number);
    QFETCH(int, column);
    Ovns t;
    const QStringList before = t.everything();
    t.show(number);
    // The first row of a group shows its keys; a later row of it may show them blank.
    t.g.setCell(column, t.row(0), QString());
    int col = -1, row = -1;
    QCOMPARE(t.g.SaveTable(t.ovns, number, &col, &row), TableGrid::SaveResult::Stopped);
    QCOMPARE(t.ui.texts(), QStringList{QStringLiteral("Ключові поля не заповнено")});
    QCOMPARE(col, column);
    QCOMPARE(row, t.row(0));
    t.ovns.Reload(number);
    QCOMPARE(t.everything(), before);
}

// A substance code is shown as its two parts one over the other, and read back from either
// form.
void TestOvnsTables::substanceCodeInTwoParts()
{
    Ovns t;
    t.show(201);
    QCOMPARE(t.cell(0, 0), obj::FormatSubstCode(2902, kSep));
    QCOMPARE(t.cell(0, 2), obj::FormatSubstCode(41200301, kSep));
    t.g.setCell(0, t.row(0), QStringLiteral("-/2908")); // no 2-ТП part: a sanitary code
    t.g.setCell(1, t.row(0), QStringLiteral("Пил неорганічний"));
    QCOMPARE(t.save(), TableGrid::SaveResult::Saved);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.rows(QStringLiteral("select SUBST_ID, SUBST_NAME, GDK_OBRV from EMIS_SUBST order by 1")),
             (QStringList{"2908/Пил неорганічний/0.5", "600337/Вуглецю оксид/5", "41200301/Азоту діоксид/0.2"}));
}

// ---- pickers

class TestOvnsPickers : public QObject {
    Q_OBJECT
private slots:
    void substanceListFromTheReferenceWithItsLimit();
    void salvoTableTakesCodeAndNameInItsOrder();
    void deletingASubstanceAsksFirst();
};

// Table 201 lists the substances from the reference: a pick fills the code, the name, the
// limit value (the safe reference level first, then the maximum single limit, then the daily
// one) and the danger class.
void TestOvnsPickers::substanceListFromTheReferenceWithItsLimit()
{
    test::ScopedLocale loc(QStringLiteral("uk_UA"));
    Ovns t;
    {
        db::Connection c;
        c.setDatabaseName(t.program.file(QStringLiteral("Data/INFO.FDB")));
        c.setParams(db::standardConnectParams());
        c.connect();
        db::Transaction tra(c);
        tra.start();
        for (const char* sql : kReference) db::Statement(tra, QString::fromUtf8(sql)).execute();
        tra.commit();
    }
    t.show(201);
    QVERIFY(t.pick.full[PickerPort::Substance]);
    QVERIFY(t.pick.twoTPShown);
    QVERIFY(!t.pick.deleteShown[PickerPort::Substance]);
    const std::tuple<int, const char*, const char*, const char*> cases[] = {
        {99901, "Речовина з ОБРВ", "0,05", "2"}, {99902, "Речовина з ГДК", "0,3", "3"}, {99903, "Речовина з добовою", "0,04", "4"}};
    for (const auto& [code, name, limit, danger] : cases) {
        t.pick.pickRow(QStringLiteral("SUBST_GDK_ID"), code);
        t.ovns.PickForCell(201, 1, t.row(0), t.g);
        QCOMPARE(t.pick.log.last(), QStringLiteral("substance IBQuerySelSubstAll"));
        QCOMPARE(t.cell(0, 0), obj::FormatSubstCode(code, kSep));
        QCOMPARE(t.cell(1, 0), QString::fromUtf8(name));
        QCOMPARE(t.cell(2, 0), QString::fromUtf8(limit));
        QCOMPARE(t.cell(3, 0), QString::fromUtf8(danger));
    }
    // Another table picks from the project's list and fills no limit.
    t.show(203);
    QVERIFY(!t.pick.full[PickerPort::Substance]);
    t.pick.pickRow(QStringLiteral("SUBST_ID"), qlonglong(2902));
    const QString before = t.cell(3, 0);
    t.ovns.PickForCell(203, 2, t.row(0), t.g);
    QCOMPARE(t.pick.log.last(), QStringLiteral("substance IBQuerySelSubst"));
    QCOMPARE(t.cell(1, 0), obj::FormatSubstCode(2902, kSep));
    QCOMPARE(t.cell(2, 0), QStringLiteral("Пил"));
    QCOMPARE(t.cell(3, 0), before);
}

// Table 204 holds the substance's name before its code.
void TestOvnsPickers::salvoTableTakesCodeAndNameInItsOrder()
{
    Ovns t;
    t.show(204);
    t.pick.pickRow(QStringLiteral("SUBST_ID"), qlonglong(41200301));
    t.ovns.PickForCell(204, 2, t.row(0), t.g);
    QCOMPARE(t.cell(3, 0), obj::FormatSubstCode(41200301, kSep));
    QCOMPARE(t.cell(2, 0), QStringLiteral("Азоту діоксид"));
    t.pick.pickRow(QStringLiteral("EMISSRC_ID"), 2);
    t.ovns.PickForCell(204, 1, t.row(0), t.g);
    QCOMPARE(t.pick.log.last(), QStringLiteral("source IBQuerySelSrc"));
    QCOMPARE(t.cell(0, 0), QStringLiteral("2"));
    QCOMPARE(t.cell(1, 0), QStringLiteral("Аспірація"));
}

// Deleting a substance from the project's list removes its rows from every table: asked first.
void TestOvnsPickers::deletingASubstanceAsksFirst()
{
    Ovns t;
    t.show(203);
    const QString question = QStringLiteral("Ви дійсно бажаєте видалити речовину з розділу ОВНС? При цьому усі записи з посиланням на "
                                            "цю речовину в таблицях ОВНС буде також ВИДАЛЕНО!");
    auto removeDust = [&t] {
        t.pick.answers.push_back([](PickerPort::Kind, db::Dataset& list) {
            try {
                if (list.locate(QStringLiteral("SUBST_ID"), qlonglong(2902))) list.remove();
            } catch (const db::Abort&) {
                // the answer was no
            }
            return int(PickerPort::Cancelled);
        });
        t.ovns.PickForCell(203, 1, t.row(0), t.g);
    };
    t.ui.answers = {Answer::No};
    removeDust();
    QCOMPARE(t.ui.texts(), QStringList{question});
    QCOMPARE(t.rows(QStringLiteral("select count(*) from EMISSION_DATA where SUBST_ID = 2902")), QStringList{"1"});
    t.ui.messages.clear();
    t.ui.answers = {Answer::Yes};
    removeDust();
    QCOMPARE(t.ui.texts(), QStringList{question});
    QCOMPARE(t.rows(QStringLiteral("select count(*) from SUBSTANCES where SUBST_ID = 2902")), QStringList{"0"});
}

// ---- printed forms and the meteorology page

class TestOvnsPrint : public QObject {
    Q_OBJECT
private slots:
    void everyTablePrints_data();
    void everyTablePrints();
    void readerSeesATable();
    void permittedVolumesNumberSubstancesAndFollowSourcesByTotals();
    void normativesNestSourcesInSubstances();
    void meteorologyPageStoresAndPrints();
};

void TestOvnsPrint::everyTablePrints_data()
{
    QTest::addColumn<int>("number");
    for (int n : ovnsNumbers()) QTest::addRow("%d", n) << n;
}

// Every table prints its form: a document in the project's out folder with no placeholder left
// and the table's values in it. (Site 2's source 1 follows site 1's in 204 and is printed, not
// taken for the same source.)
void TestOvnsPrint::everyTablePrints()
{
    QFETCH(int, number);
    Ovns t;
    t.ovns.PrintTable(number);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QVERIFY(!t.ovns.lastDocument.isEmpty());
    QCOMPARE(t.ui.openedDocuments, QStringList{t.ovns.lastDocument});
    const QByteArray doc = t.document(QFileInfo(t.ovns.lastDocument).completeBaseName());
    QVERIFY(!doc.isEmpty());
    QVERIFY(!doc.contains("*TABLE*"));
    QVERIFY(!doc.contains("*\\'"));
    QCOMPARE(doc.count('{'), doc.count('}'));
    const QString any = number == 202 ? QStringLiteral("Аспірація") : number == 204 ? QStringLiteral("Котельня-2")
                        : number == 212 || number == 301                         ? QStringLiteral("Пил")
                                                                                                     : QStringLiteral("Азоту діоксид");
    QVERIFY2(doc.contains(rtf::rtfEscape(any)), qPrintable(QString::number(number)));
}

// The form of the cleaning units as LibreOffice reads it: the heading and the units' rows in one
// table.
void TestOvnsPrint::readerSeesATable()
{
    Ovns t;
    t.ovns.PrintTable(205);
    const QString html = test::asHtml(t.ovns.lastDocument, t.project);
    if (html.isEmpty()) QSKIP("LibreOffice is not installed: the document is not opened in it");
    QVERIFY(html.contains(QStringLiteral("Характеристика газоочисного устаткування")));
    for (const char* text : {"Фільтр", "Скрубер", "Циклон", "РП", "Азоту діоксид"}) QVERIFY2(html.contains(QString::fromUtf8(text)), text);
    QVERIFY(html.count(QStringLiteral("@row@")) >= 6);
}

// Table 210: each substance's sources, then its totals (no source number); the substances
// numbered 1, 2, 3 by their place.
void TestOvnsPrint::permittedVolumesNumberSubstancesAndFollowSourcesByTotals()
{
    test::ScopedLocale loc(QStringLiteral("en_US"));
    Ovns t;
    t.probeTemplate(QStringLiteral("ovns_prop"), tableProbe(10));
    t.ovns.PrintTable(210);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QStringList rows;
    for (const QStringList& r : TableGrid::decodeRtfTable(t.document(QStringLiteral("ovns_prop"))))
        rows << QStringList(r.mid(0, 1) + r.mid(3, 2) + r.mid(9, 1)).join(u'|');
    // Site 1: dust from source 2, nitrogen dioxide from sources 1 and 2; site 2: carbon oxide
    // from 1. (A substance's number is printed once.)
    QCOMPARE(rows, (QStringList{"1|2|0.5|0.25", "||0.5|0.25", "2|1|0.004|0.003", "|2|0.001|0.001", "||0.005|0.004", "3|1|0.7|0.7", "||0.7|0.7"}));
}

// Table 209: per substance its sources and its sums, then the object's sums.
void TestOvnsPrint::normativesNestSourcesInSubstances()
{
    test::ScopedLocale loc(QStringLiteral("en_US"));
    Ovns t;
    const QStringList amounts{"ГС1", "ТР1", "ГС2", "ТР2", "ГС3", "ТР3", "ГС4", "ТР4", "ГС5", "ТР5", "ГС", "ТР", "РІК"};
    auto marks = [&](const QString& first) {
        QString out = first;
        for (const QString& a : amounts) out += u'*' + a + u'*' + u';';
        return out;
    };
    const QString probe = QStringLiteral("*РЕЧОВИНА*[*Н*.*КОД*.*НАЗВА*:*НОРМАТ*(") + marks(QStringLiteral("*НД*=")) + QStringLiteral(")*НОРМАТ*") +
                          marks(QStringLiteral("=")) + QStringLiteral("]*РЕЧОВИНА*") + marks(QStringLiteral("Σ"));
    t.probeTemplate(QStringLiteral("ovns_norm"), "{\\rtf1\\ansi\\ansicpg1251 " + rtf::rtfEscape(probe) + "}");
    t.ovns.PrintTable(209);
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    const QByteArray doc = t.document(QStringLiteral("ovns_norm"));
    // The substances in code order: dust, carbon oxide, nitrogen dioxide; the sources of each.
    const QByteArray dust = rtf::rtfEscape(QStringLiteral("[1.") + obj::FormatSubstCode(2902, kSep) + QStringLiteral(".Пил:(2=0.5;2;"));
    QVERIFY2(doc.contains(dust), doc.constData());
    const QByteArray nitrogen =
        rtf::rtfEscape(QStringLiteral("[3.") + obj::FormatSubstCode(41200301, kSep) + QStringLiteral(".Азоту діоксид:(1=0.004;0.3;"));
    QVERIFY2(doc.contains(nitrogen), doc.constData());
    // Nitrogen dioxide: sources 1 and 2, then its sums (year the latest).
    QVERIFY(doc.contains(rtf::rtfEscape(QStringLiteral(")(2=0.001;0.1;"))));
    QVERIFY(doc.contains(rtf::rtfEscape(QStringLiteral(")=0.005;0.4;"))));
    QVERIFY(doc.contains(rtf::rtfEscape(QStringLiteral(";2027;]"))));
    // The object: every source of every substance.
    QVERIFY(doc.contains(rtf::rtfEscape(QStringLiteral("]Σ1.205;11.4;"))));
    QCOMPARE(doc.count(rtf::rtfEscape(QStringLiteral("[")).constData()), 3);
    QCOMPARE(doc.count(rtf::rtfEscape(QStringLiteral("(")).constData()), 4);
    QVERIFY(!doc.contains("*"));
}

// The page writes what is typed (either decimal separator), says so when the row cannot be
// stored, keeping what was typed, and prints what it stored.
void TestOvnsPrint::meteorologyPageStoresAndPrints()
{
    test::ScopedLocale loc(QStringLiteral("uk_UA"));
    Ovns t(false);
    TFormOvnsMeteo page(t.ovns);
    page.openModuleDatabase = [&](int kind) { return kind == 2 && t.ovns.OpenImpactDatabase(t.project.path()); };
    page.show();
    page.ShowMeteo();
    QVERIFY(page.isShown());
    QVERIFY(t.ovns.IBQueryMeteo.active());
    auto type = [&](const char* field, const QString& text) {
        QLineEdit* box = page.edit(QString::fromLatin1(field));
        QVERIFY(box);
        box->setText(text);
        emit box->editingFinished();
    };
    // Without the stratification coefficient the row is not stored.
    type("TEMP_MAX", QStringLiteral("27,5"));
    page.SpeedButtonSaveClick();
    QCOMPARE(t.ui.texts(), QStringList{QStringLiteral("Помилка при збереженні форми")});
    QCOMPARE(t.ui.messages.front().caption, QStringLiteral("Помилка"));
    QCOMPARE(page.edit(QStringLiteral("TEMP_MAX"))->text(), QStringLiteral("27,5"));
    t.ui.messages.clear();
    type("KOEF_STRAT", QStringLiteral("180"));
    type("KOEF_RELIEF", QStringLiteral("1"));
    type("TEMP_MIN", QStringLiteral("-5.8"));
    type("N", QStringLiteral("12"));
    type("NW", QStringLiteral("9,5"));
    page.SpeedButtonSaveClick();
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(t.rows(QStringLiteral("select KOEF_STRAT, KOEF_RELIEF, TEMP_MAX, TEMP_MIN, N, NE, NW from METEO")),
             QStringList{"180/1/27.5/-5.8/12/~/9.5"});
    page.SpeedButtonPrintClick();
    const QByteArray doc = t.document(QStringLiteral("ovns_meteo"));
    QVERIFY(!doc.isEmpty());
    QVERIFY(doc.contains(rtf::rtfEscape(QStringLiteral("27,5"))));
    QVERIFY(doc.contains(rtf::rtfEscape(QStringLiteral("9,5"))));
    QVERIFY(!doc.contains("*\\'"));
    // Leaving the page saves what was typed.
    type("E", QStringLiteral("14"));
    page.hide();
    QVERIFY(!page.isShown());
    QCOMPARE(t.rows(QStringLiteral("select E from METEO")), QStringList{"14"});
}

AERIS_TEST(TestOvnsTables)
AERIS_TEST(TestOvnsPickers)
AERIS_TEST(TestOvnsPrint)
#include "tst_ovns.moc"
