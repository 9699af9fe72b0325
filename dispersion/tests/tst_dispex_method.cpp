// The engine's method where several sources, the background and split sources meet: the
// maximum over the wind directions against a plain search every 0.01°, the background's sector
// edges, a group's background, lines and areas as their split is refined, the number of
// directions searched, and the method's expediency criterion in the log. Every case runs the
// built engine on real DBF files made from its templates.

#include "DBF.h"
#include "ond86.h"
#include "u_dbfmake.h"
#include "u_testdirs.h"
#include "u_enginetask.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <map>
#include <numbers>

using namespace aeris;

namespace {

using Record = std::map<int, QString>; // field number → value

// The method's reference stack: H 35 m, D 1.4 m, w0 7 m/s, 125 °C in a city at 25 °C, A 200.
ond86::Maximum referenceStack()
{
    ond86::Source s;
    s.M = 1;
    s.H = 35;
    s.D = 1.4;
    s.w0 = 7;
    s.dT = 100;
    return ond86::maximum(s);
}

struct Stack {
    double x, y, gs;
};

// Where a stack stands so that the wind from `bearing` (degrees from north, north along Y)
// carries its plume `distance` metres to (rx, ry).
Stack upwind(double rx, double ry, double bearing, double distance, double gs)
{
    const double a = bearing * std::numbers::pi / 180;
    return {rx + distance * std::sin(a), ry + distance * std::cos(a), gs};
}

// The field of reference stacks at (rx, ry) for the wind from θ at speed u, in ГДК fractions.
double plantAt(const std::vector<Stack>& stacks, double gdk, double theta, double u, double rx, double ry)
{
    const ond86::Maximum m = referenceStack();
    const double k = u / m.um, Cmu = ond86::r(k) * m.Cm, xmu = ond86::p(k) * m.xm;
    const double a = theta * std::numbers::pi / 180, dx = -std::sin(a), dy = -std::cos(a); // downwind
    double sum = 0;
    for (const Stack& s : stacks) {
        const double ex = rx - s.x, ey = ry - s.y, x = ex * dx + ey * dy, y = ex * dy - ey * dx;
        if (x > 0) sum += s.gs * Cmu * ond86::s1(x / xmu, 1, m.H) * ond86::s2(u, x, y);
    }
    return sum / gdk;
}

// The background by the wind's sector: N, NE … NW; an edge belongs to the clockwise sector.
int sectorOf(double theta)
{
    return int(std::floor((std::fmod(theta, 360) + 22.5) / 45)) % 8;
}

// A task written into the engine's input files: one substance (ГДК 0.5 mg/m³), one speed.
struct Task {
    test::TempDir dir;
    std::map<QString, std::vector<Record>> files;
    QByteArray ini = "[Calculation]\nDangerousSector=1\n";
    QString out;

    Task()
    {
        files[QStringLiteral("city.dbf")] = {{{1, "1"}, {3, "25"}, {5, "7"}, {6, "200"}, {7, "90"}}};
        files[QStringLiteral("prom_pl.dbf")] = {{{1, "1"}, {2, "1"}, {4, "0"}, {5, "0"}, {6, "0"}}};
        files[QStringLiteral("substan.dbf")] = {{{1, "330"}, {3, "0.5"}, {4, "1"}}};
        files[QStringLiteral("f_r1.dbf")] = {{{1, "1"}, {3, "0"}, {4, "5"}, {16, "10"}}};
    }
    Record& settings() { return files[QStringLiteral("f_r1.dbf")][0]; }
    void source(int id, const QString& model, double x1, double y1, double x2, double y2, double H, double d, double volume, double temp,
                double gs, int code = 330)
    {
        files[QStringLiteral("istochn.dbf")].push_back({{1, "1"}, {2, "1"}, {3, QString::number(id)}, {5, model}, {6, "1"},
                                                         {7, QString::number(x1, 'f', 3)}, {8, QString::number(y1, 'f', 3)},
                                                         {9, QString::number(x2, 'f', 3)}, {10, QString::number(y2, 'f', 3)},
                                                         {11, QString::number(H)}, {12, QString::number(d, 'g', 8)},
                                                         {13, QString::number(volume, 'g', 8)}, {14, QString::number(temp)}});
        emission(id, code, gs);
    }
    void emission(int id, int code, double gs)
    {
        files[QStringLiteral("sostav.dbf")].push_back({{1, "1"}, {2, "1"}, {3, QString::number(id)}, {4, QString::number(code)},
                                                        {6, QString::number(gs, 'g', 8)}});
    }
    void stack(int id, const Stack& s) { source(id, QStringLiteral("444"), s.x, s.y, 0, 0, 35, 1.4, M_PI * 1.4 * 1.4 * 7 / 4, 125, s.gs); }
    void point(int n, double x, double y)
    {
        files[QStringLiteral("f_r51.dbf")].push_back({{1, QString::number(n)}, {2, QString::number(x, 'f', 3)}, {3, QString::number(y, 'f', 3)}});
    }
    QString folder() const { return dir.file(QStringLiteral("FILES")); }

    // Runs the engine; its results as records of fields, in receptor order.
    std::vector<Record> run()
    {
        if (!test::writeEngineTask(dir.path(), files)) return {};
        QFile f(dir.file(QStringLiteral("dispex.ini")));
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(ini);
        f.close();
        QProcess p;
        p.start(test::builtProgramDir() + QStringLiteral("/utils/dispex"),
                {QStringLiteral("--batch"), QStringLiteral("--folder"), folder(), QStringLiteral("--ini"), dir.file(QStringLiteral("dispex.ini")),
                 QStringLiteral("--template"), dir.file(QStringLiteral("ras_dsx.dbf"))});
        p.waitForFinished(300000);
        out = QString::fromUtf8(p.readAllStandardOutput());
        std::vector<Record> results;
        if (p.exitCode() != 0) return results;
        dbf::TDBF t;
        t.setTableName(QDir(folder()).filePath(QStringLiteral("ras_dsx.dbf")));
        t.Open();
        if (t.RecordCount() > 0) t.First();
        for (int r = 0; r < t.RecordCount(); ++r) {
            Record rec;
            for (int k = 1; k <= t.FieldCount(); ++k) rec[k] = t.GetFieldData(k);
            results.push_back(rec);
            t.Next();
        }
        t.Close();
        return results;
    }
};

double number(const QString& s) { return QString(s).replace(u',', u'.').toDouble(); }

} // namespace

class TestEngineMethod : public QObject {
    Q_OBJECT
private slots:
    void maximumOverDirections_data();
    void maximumOverDirections();
    void maximumAtBackgroundSectorEdge_data();
    void maximumAtBackgroundSectorEdge();
    void groupBackgroundReducedByEachMember();
    void splitSourcesConverge_data();
    void splitSourcesConverge();
    void fastLineIsItsPointsSuperposed();
    void directionsGrowWithSourcesNotParts_data();
    void directionsGrowWithSourcesNotParts();
    void expediencyCriterionInLog();
};

void TestEngineMethod::maximumOverDirections_data()
{
    QTest::addColumn<std::vector<Stack>>("stacks");
    QTest::addColumn<double>("speed");
    const ond86::Maximum m = referenceStack();
    // Two plumes overlapping between their bearings, a stronger stack alone on its own bearing.
    QTest::newRow("overlap beside a stronger stack") << std::vector<Stack>{upwind(0, 0, 0, m.xm, 1), upwind(0, 0, 7, m.xm, 1), upwind(0, 0, 90, m.xm, 1.75)}
                                                     << std::round(m.um * 100) / 100; // MS_1 holds two decimals
    QTest::newRow("a fan of five") << std::vector<Stack>{upwind(0, 0, 0, 600, 2), upwind(0, 0, 5, 500, 1.5), upwind(0, 0, 11, 900, 2.5),
                                                         upwind(0, 0, 18, 400, 1), upwind(0, 0, 200, 450, 4.2)}
                                   << 3.0;
    std::vector<Stack> scattered;
    for (int i = 0; i < 12; ++i) // a fixed scatter within 1.5 km
        scattered.push_back({std::fmod(i * 733.1, 3000) - 1500, std::fmod(i * 1297.7 + 311, 3000) - 1500, 1 + std::fmod(i * 2.3, 4)});
    QTest::newRow("twelve scattered stacks") << scattered << 1.5;
}

void TestEngineMethod::maximumOverDirections()
{
    // Against a plain search of every 0.01° at the task's single speed: within 0.1 %.
    QFETCH(std::vector<Stack>, stacks);
    QFETCH(double, speed);
    Task t;
    for (size_t i = 0; i < stacks.size(); ++i) t.stack(int(i + 1), stacks[i]);
    t.settings()[6] = QString::number(speed, 'f', 2);
    const std::vector<std::pair<double, double>> receptors = {{0, 0}, {250, -400}, {-700, 300}};
    for (size_t i = 0; i < receptors.size(); ++i) t.point(int(i + 1), receptors[i].first, receptors[i].second);
    const auto res = t.run();
    QCOMPARE(res.size(), receptors.size());
    for (size_t i = 0; i < receptors.size(); ++i) {
        double plain = 0;
        for (int k = 0; k < 36000; ++k) plain = std::max(plain, plantAt(stacks, 0.5, k / 100.0, speed, receptors[i].first, receptors[i].second));
        const double found = number(res[i].at(10));
        QVERIFY2(std::fabs(found - plain) <= 1e-3 * plain,
                 qPrintable(QStringLiteral("receptor %1: %2 against %3 searched every 0.01°").arg(i + 1).arg(found, 0, 'g', 8).arg(plain, 0, 'g', 8)));
    }
}

void TestEngineMethod::maximumAtBackgroundSectorEdge_data()
{
    QTest::addColumn<double>("bearing");    // of the stack from the receptor
    QTest::addColumn<double>("beside");     // a direction of the step on the far side of the edge
    QTest::addColumn<int>("highSector");
    // The background is higher on the other side of the 22.5° edge than on the stack's bearing, so
    // the maximum lies at the edge: just before it, or at it.
    QTest::newRow("higher counter-clockwise: just before the edge") << 33.0 << 20.0 << 0;
    QTest::newRow("higher clockwise: at the edge") << 12.0 << 30.0 << 1;
}

void TestEngineMethod::maximumAtBackgroundSectorEdge()
{
    QFETCH(double, bearing);
    QFETCH(double, beside);
    QFETCH(int, highSector);
    const double u = 3, distance = 1000;
    const std::vector<Stack> stacks = {upwind(0, 0, bearing, distance, 4)};
    auto plant = [&](double theta) { return plantAt(stacks, 0.5, theta, u, 0, 0); };
    // The difference of the background: the edge beats the bearing, the step's direction does not.
    const double peak = plant(bearing), atEdge = plant(22.5), step = plant(beside);
    const double low = 0.1, high = std::round((low + ((peak - atEdge) + (peak - step)) / 2) * 1e5) / 1e5; // C_GDK_* hold five decimals
    Task t;
    t.stack(1, stacks[0]);
    t.settings()[3] = QStringLiteral("1");
    t.settings()[6] = QString::number(u);
    Record fon{{1, "1"}, {2, "330"}, {3, "0"}, {6, "0.05"}};
    for (int k = 0; k < 8; ++k) fon[7 + k] = QString::number(k == highSector ? high : low, 'f', 5);
    t.files[QStringLiteral("fon.dbf")] = {fon};
    t.point(1, 0, 0);
    const auto res = t.run();
    QCOMPARE(res.size(), size_t(1));
    double plain = 0;
    for (int k = 0; k < 36000; ++k) {
        const double theta = k / 100.0;
        plain = std::max(plain, plant(theta) + (sectorOf(theta) == highSector ? high : low));
    }
    const double found = number(res[0].at(10));
    QVERIFY2(std::fabs(found - plain) <= 1e-3 * plain, qPrintable(QStringLiteral("%1 against %2").arg(found, 0, 'g', 8).arg(plain, 0, 'g', 8)));
    QVERIFY2(std::fabs(number(res[0].at(11)) - 22.5) < 0.01, qPrintable(res[0].at(11)));
    QVERIFY(std::fabs(number(res[0].at(13)) - high) < 1e-6);
}

void TestEngineMethod::groupBackgroundReducedByEachMember()
{
    // Each member's background already holds the plant: it is reduced by that member's own
    // concentration, so the group is the sum of its members at the same wind.
    Task t;
    t.stack(1, {0, 0, 6});
    t.emission(1, 301, 1.5);
    t.files[QStringLiteral("substan.dbf")].push_back({{1, "301"}, {3, "0.2"}, {4, "1"}});
    t.files[QStringLiteral("gr_summ.dbf")] = {{{1, "6204"}, {2, "301"}, {3, "330"}, {12, "1"}}};
    t.files[QStringLiteral("f_r3.dbf")] = {{{1, "330"}}, {{1, "301"}}};
    t.files[QStringLiteral("f_r4.dbf")] = {{{1, "6204"}}};
    t.files[QStringLiteral("fon.dbf")] = {{{1, "1"}, {2, "330"}, {3, "1"}, {6, "0.3"}}, {{1, "2"}, {2, "301"}, {3, "1"}, {6, "0.4"}}};
    t.settings()[3] = QStringLiteral("1");
    t.settings()[6] = QStringLiteral("1.5"); // calm: the background of u ≤ 2 m/s
    t.settings()[17] = QStringLiteral("270");
    t.point(1, 700, 0);
    const auto res = t.run();
    QCOMPARE(res.size(), size_t(3));
    const double so2 = number(res[0].at(10)), no2 = number(res[1].at(10)), group = number(res[2].at(10));
    QVERIFY(number(res[0].at(13)) < 0.3 && number(res[1].at(13)) < 0.4); // both reduced
    QVERIFY2(std::fabs(group - (so2 + no2)) < 1e-6, qPrintable(QStringLiteral("%1 + %2 against %3").arg(so2).arg(no2).arg(group)));
    QVERIFY(std::fabs(number(res[2].at(13)) - (number(res[0].at(13)) + number(res[1].at(13)))) < 1e-6);
}

void TestEngineMethod::splitSourcesConverge_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("diameterOrSpeed");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("temp");
    QTest::addColumn<int>("parts");
    // A line from (-200, -100) to (200, 100); areas of 400 × 200 m centred on the origin, turned by 30°.
    QTest::newRow("line, fast exit") << QStringLiteral("555") << 10.0 << 20.0 << 2.0 << 25.0 << 20;
    QTest::newRow("low cold area") << QStringLiteral("30") << 5.0 << 0.0 << 0.0 << 25.0 << 400;
    QTest::newRow("hot area with a diameter") << QStringLiteral("30") << 15.0 << 1.0 << 20.0 << 180.0 << 400;
}

void TestEngineMethod::splitSourcesConverge()
{
    // Eight times the part limit changes no node, inside the source, near it or away from it, by
    // more than 0.5 %.
    QFETCH(QString, model);
    QFETCH(double, height);
    QFETCH(double, diameterOrSpeed);
    QFETCH(double, volume);
    QFETCH(double, temp);
    QFETCH(int, parts);
    auto field = [&](int maxParts) {
        Task t;
        const bool line = model == QLatin1String("555");
        t.source(1, model, line ? -200 : 0, line ? -100 : 0, line ? 200 : 400, line ? 100 : 200, height, diameterOrSpeed, volume, temp, 1);
        t.files[QStringLiteral("f_r5.dbf")] = {{{1, "1"}, {2, "0"}, {3, "0"}, {4, "1000"}, {5, "1000"}, {6, "0"}, {7, "125"}, {8, "125"}}};
        t.ini += "MaxParts=" + QByteArray::number(maxParts) + "\n";
        std::vector<double> v;
        for (const Record& rec : t.run()) v.push_back(number(rec.at(9)));
        return v;
    };
    const std::vector<double> coarse = field(parts), fine = field(8 * parts);
    QCOMPARE(coarse.size(), size_t(81));
    QCOMPARE(fine.size(), coarse.size());
    const double peak = *std::max_element(fine.begin(), fine.end());
    QVERIFY(peak > 0);
    for (size_t i = 0; i < fine.size(); ++i)
        QVERIFY2(std::fabs(coarse[i] - fine[i]) <= 0.005 * fine[i] + 1e-9 * peak,
                 qPrintable(QStringLiteral("node %1: %2 with %3 parts, %4 with %5").arg(i).arg(coarse[i], 0, 'g', 8).arg(parts).arg(fine[i], 0, 'g', 8).arg(8 * parts)));
}

void TestEngineMethod::fastLineIsItsPointsSuperposed()
{
    // A line with a fast exit is its whole mouth spread along it: 400 point sources with that
    // mouth, each with 1/400 of the emission, give the same field 150 m downwind.
    const double w0 = 20, V = 2, D = std::sqrt(4 * V / (std::numbers::pi * w0));
    auto field = [&](bool line) {
        Task t;
        if (line) t.source(1, QStringLiteral("555"), 0, 0, 400, 0, 10, w0, V, 25, 1);
        else
            for (int i = 0; i < 400; ++i) t.source(i + 1, QStringLiteral("444"), 0.5 + i, 0, 0, 0, 10, D, V, 25, 1.0 / 400);
        t.settings()[17] = QStringLiteral("0"); // from the north
        for (int i = 0; i <= 5; ++i) t.point(i + 1, -50 + 100 * i, -150);
        std::vector<double> v;
        for (const Record& rec : t.run()) v.push_back(number(rec.at(9)));
        return v;
    };
    const std::vector<double> line = field(true), points = field(false);
    QCOMPARE(line.size(), size_t(6));
    QCOMPARE(points.size(), line.size());
    for (size_t i = 0; i < line.size(); ++i)
        QVERIFY2(points[i] > 0 && std::fabs(line[i] - points[i]) <= 0.01 * points[i],
                 qPrintable(QStringLiteral("point %1: the line %2, its points %3").arg(i + 1).arg(line[i]).arg(points[i])));
}

void TestEngineMethod::directionsGrowWithSourcesNotParts_data()
{
    QTest::addColumn<int>("areas");
    QTest::addColumn<int>("parts");
    QTest::newRow("one area in 100 parts") << 1 << 100;
    QTest::newRow("one area in 1600 parts") << 1 << 1600;
    QTest::newRow("three areas in 1600 parts each") << 3 << 1600;
}

void TestEngineMethod::directionsGrowWithSourcesNotParts()
{
    QFETCH(int, areas);
    QFETCH(int, parts);
    Task t;
    for (int i = 0; i < areas; ++i) t.source(i + 1, QStringLiteral("0"), 600.0 * i, 0, 400, 400, 5, 0, 0, 25, 1);
    t.point(1, 300, -900);
    t.ini += "MaxParts=" + QByteArray::number(parts) + "\n";
    QCOMPARE(t.run().size(), size_t(1));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("log substance 330: (\\d+) sources in (\\d+) parts; candidate directions: 36 by the step \\+ (\\d+) toward the sources"))
            .match(t.out);
    QVERIFY2(m.hasMatch(), qPrintable(t.out));
    QCOMPARE(m.captured(1).toInt(), areas);
    QCOMPARE(m.captured(2).toInt(), areas * parts);
    QCOMPARE(m.captured(3).toInt(), areas);
}

void TestEngineMethod::expediencyCriterionInLog()
{
    // M/ГДК against Φ: 0.01·H̄ for a mean height above 10 m, else 0.1.
    Task t;
    t.stack(1, {0, 0, 8});
    t.source(2, QStringLiteral("444"), 100, 0, 0, 0, 15, 1.4, 10.77566, 125, 4);
    t.source(3, QStringLiteral("444"), 200, 0, 0, 0, 5, 0.2, 0.1, 25, 0.01, 301);
    t.files[QStringLiteral("substan.dbf")].push_back({{1, "301"}, {3, "0.2"}, {4, "1"}});
    t.point(1, 500, 0);
    QCOMPARE(t.run().size(), size_t(2));
    // 330: M = 12 g/s at H̄ = (8·35 + 4·15)/12 m; 301: 0.01 g/s from 5 m.
    QVERIFY2(t.out.contains(QStringLiteral("log substance 330: M/ГДК = 24 (M = 12 g/s), Φ = 0.283333 (H̄ = 28.3333 m): "
                                           "M/ГДК > Φ, the calculation is expedient\n")),
             qPrintable(t.out));
    QVERIFY2(t.out.contains(QStringLiteral("log substance 301: M/ГДК = 0.05 (M = 0.01 g/s), Φ = 0.1 (H̄ = 5 m): "
                                           "M/ГДК ≤ Φ, the calculation is not expedient\n")),
             qPrintable(t.out));
}

AERIS_TEST(TestEngineMethod)
#include "tst_dispex_method.moc"
