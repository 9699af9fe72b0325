// The engine's result file read into a real CALC.FDB, and its maps captioned and copied into
// the project's output folder.
#include "DBF.h"
#include "d_calc.h"
#include "u_engineinput.h"
#include "u_error.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_results.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace aeris;

namespace {

struct Home {
    test::RecordingSeams ui;
    test::TempDir program, project;
    AppPaths paths{program.path()};
    ref::InfoSubstData substRef;
    reports::TDataModuleCalc calc{paths, substRef};

    Home()
    {
        QDir().mkpath(program.file(QStringLiteral("Data")));
        QDir().mkpath(program.file(QStringLiteral("utils/FILES")));
        program.copyTemplate(QStringLiteral("CALC.FDB"), QStringLiteral("Data/CALC.FDB"));
        QDir().mkpath(project.file(QStringLiteral("aer.dat")));
        paths.setProjectDir(project.path());
        if (!calc.OpenCalcDatabase(project.path())) qFatal("the calculation database does not open");
        for (const char* sql : {"insert into TASK_C (CITY_ID) values (1)", "insert into SUBSTANCES_C values (1234500301, 'Азоту діоксид')",
                                "insert into GROUP_SUM (GROUP_ID, SUBST_ID1, KOEF_POTEN) values (7, 1234500301, 1)",
                                "insert into CALC_SITES values (2, 0, 0, 1000, 1000, 500, 500, 0, null)",
                                "insert into POINTS values (250, 250, 1, null)"})
            exec(QString::fromUtf8(sql));
    }
    void exec(const QString& sql)
    {
        db::Statement(calc.IBTransaction, sql).execute();
        calc.IBTransaction.commitRetaining();
    }
    QStringList rows(const QString& sql)
    {
        db::Statement s(calc.IBTransaction, sql);
        s.open();
        QStringList out;
        while (s.fetch()) {
            QStringList cells;
            for (const QVariant& v : s.row()) cells << (v.isNull() ? QStringLiteral("~") : v.toString());
            out << cells.join(u'/');
        }
        return out;
    }
    // A result file of these records: field number → text.
    void resultFile(const std::vector<std::map<int, QString>>& records)
    {
        const QString file = QDir(calc::exchangeFolder(paths)).filePath(QStringLiteral("ras_dsx.dbf"));
        QFile::remove(file);
        QVERIFY(QFile::copy(QStringLiteral(AERIS_PROGRAM_DIR "/utils/ras_dsx.dbf"), file));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        dbf::TDBF t;
        t.setTableName(file);
        t.Open();
        for (const auto& r : records) {
            t.Append();
            for (const auto& [field, text] : r) t.SetFieldData(field, text);
            t.Post();
        }
        t.Close();
    }
};

} // namespace

class TestResults : public QObject {
    Q_OBJECT
private slots:
    void recordsBecomeResults();
    void aFailedImportKeepsTheEarlierResults_data();
    void aFailedImportKeepsTheEarlierResults();
    void mapsCaptionedAndCopied();
};

// Sites carried over from the record before, substances found by their sanitary part (a code
// the task does not have is a group), the concentration through its divisor, an empty field as
// null, a separate point under its own site.
void TestResults::recordsBecomeResults()
{
    Home h;
    h.resultFile({
        {{1, "0"}, {2, "0"}, {3, "301"}, {4, "-500"}, {5, "0"}, {9, "0.02"}, {10, "0.1"}, {11, "90"}, {12, "1.5"}, {14, "1"}, {15, "100"}},
        {{1, "0"}, {2, "2"}, {3, "301"}, {4, "0"}, {5, "0"}, {9, "0.05"}, {10, "0.25"}, {11, "180"}, {12, "2"}, {14, "1"}, {15, "80"},
         {19, "2"}, {20, "20"}},
        {{1, "0"}, {2, "0"}, {3, "301"}, {4, "500"}, {5, "0"}, {8, "2"}, {9, "0.5"}, {10, "4"}},
        {{1, "0"}, {2, "0"}, {3, "7"}, {4, "0"}, {5, "0"}, {10, "0.6"}},
        {{1, "2"}, {2, "0"}, {3, "301"}, {4, "250"}, {5, "250"}, {9, "0.03"}, {10, "0.15"}},
    });
    QCOMPARE(calc::ImportResults(h.paths, h.calc), 5);
    // (The first record names no site: it has none.)
    QCOMPARE(h.rows(QStringLiteral("select SITE_ID, SUBST_ID, X, Y, MG_M3, GDK, EMISSRC_ID1, CONTRIB1, EMISSRC_ID2, CONTRIB2 from RESULTS "
                                   "where X <> 250 order by SUBST_ID, X")),
             (QStringList{"2/7/0/0/~/0.6/~/~/~/~", "~/1234500301/-500/0/0.02/0.1/1/100/~/~", "2/1234500301/0/0/0.05/0.25/1/80/2/20",
                          "2/1234500301/500/0/1/4/~/~/~/~"}));
    QCOMPARE(h.rows(QStringLiteral("select SITE_ID, X, Y, MG_M3, TAB_ID from RESULTS where X = 250")), QStringList{"1/250/250/0.03/2"});
}

void TestResults::aFailedImportKeepsTheEarlierResults_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("message");
    QTest::newRow("no records") << true << QStringLiteral("не дав результатів");
    QTest::newRow("a value not a number") << false << QStringLiteral("не є числом");
}

// A result file without records, or with a value that is no number, replaces nothing.
void TestResults::aFailedImportKeepsTheEarlierResults()
{
    QFETCH(bool, empty);
    QFETCH(QString, message);
    Home h;
    h.exec(QStringLiteral("execute procedure PROC_RES_BI (2, 1234500301, 0, 0, 0.5, 2.5, 0, 1, null, null, null, null, null, null, null, null, null, null)"));
    if (empty) {
        h.resultFile({});
    } else {
        // The DBF layer writes numbers only: the damage is done to the file's bytes.
        h.resultFile({{{2, "2"}, {3, "301"}, {4, "0"}, {5, "0"}, {9, "0.1"}}, {{2, "2"}, {3, "301"}, {4, "0"}, {5, "500"}, {9, "4321.5"}}});
        QFile f(QDir(calc::exchangeFolder(h.paths)).filePath(QStringLiteral("ras_dsx.dbf")));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains("4321.5000000"));
        bytes.replace("4321.5000000", "4321.5x00000");
        f.seek(0);
        f.write(bytes);
    }
    try {
        calc::ImportResults(h.paths, h.calc);
        QFAIL("the import did not fail");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(h.rows(QStringLiteral("select SITE_ID, MG_M3 from RESULTS")), QStringList{"2/0.5"});
}

// A raster map gets its caption in the white band and goes to the output folder under the
// state's name; a drawing is copied as it is; a map of no known code keeps an empty band.
void TestResults::mapsCaptionedAndCopied()
{
    Home h;
    const QDir exchange(calc::exchangeFolder(h.paths));
    for (const char* name : {"2_301.bmp", "2_7.bmp", "map.bmp"}) {
        QImage map(300, 120, QImage::Format_RGB888);
        map.fill(Qt::blue);
        QVERIFY(map.save(exchange.filePath(QLatin1String(name)), "BMP"));
    }
    QFile dxf(exchange.filePath(QStringLiteral("2_301.dxf")));
    QVERIFY(dxf.open(QIODevice::WriteOnly));
    dxf.write("0\nEOF\n");
    dxf.close();
    QStringList published = calc::PublishMaps(h.paths, h.calc, 2);
    published.sort();
    QCOMPARE(published, (QStringList{"2_301(2).bmp", "2_301.dxf", "2_7(2).bmp", "map(2).bmp"}));
    QCOMPARE(calc::mapFileName(2, 301, 2), QStringLiteral("2_301(2).bmp"));
    auto band = [&](const QString& name) {
        const QImage m(h.project.file(QStringLiteral("out/") + name));
        int dark = 0, white = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < m.width(); ++x) {
                const QColor c = m.pixelColor(x, y);
                if (c == Qt::white) ++white;
                else if (c.lightness() < 128) ++dark;
            }
        return std::make_pair(white, dark);
    };
    for (const char* captioned : {"2_301(2).bmp", "2_7(2).bmp"}) {
        const auto [white, dark] = band(QLatin1String(captioned));
        QVERIFY2(white > 300 * 20 && dark > 0, captioned);
    }
    QCOMPARE(band(QStringLiteral("map(2).bmp")).second, 0);
    QCOMPARE(QImage(h.project.file(QStringLiteral("out/2_301(2).bmp"))).pixelColor(10, 100), QColor(Qt::blue));
}

AERIS_TEST(TestResults)
#include "tst_results.moc"
