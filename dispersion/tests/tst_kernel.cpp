// The engine's inner loop on each instruction set this processor has, against the loop in
// double precision: parts of every kind (gases and dusts, high and low, near and far), the
// receptor upwind, across the wind, exactly at a low part, at every speed.

#include "kernel.h"
#include "ond86.h"
#include "u_testregistry.h"

#include <QTest>
#include <cmath>
#include <numbers>
#include <random>

using namespace dispex;

namespace {

PartArrays randomParts(int n, unsigned seed, std::vector<double>& speeds)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(-800, 800), h(2, 60), d(0.3, 2), w(0.5, 12), t(-5, 150), e(0.1, 10);
    speeds = {0.5, 1.3, 3, 6.5, 11};
    PartArrays pa;
    pa.Cmu.resize(speeds.size());
    pa.invXmu.resize(speeds.size());
    for (int i = 0; i < n; ++i) {
        ond86::Source s;
        s.M = 1;
        s.H = h(rng);
        s.D = d(rng);
        s.w0 = w(rng);
        s.dT = t(rng);
        const ond86::Maximum m = ond86::maximum(s);
        const double M = e(rng);
        pa.x.push_back(pos(rng));
        pa.y.push_back(pos(rng));
        pa.H.push_back(m.H);
        pa.dusty.push_back(i % 3 == 0 ? 1 : 0);
        pa.source.push_back(i + 1);
        for (size_t si = 0; si < speeds.size(); ++si) {
            const double k = speeds[si] / m.um;
            pa.Cmu[si].push_back(ond86::r(k) * m.Cm * M);
            pa.invXmu[si].push_back(1 / (ond86::p(k) * m.xm));
        }
    }
    pa.prepare();
    return pa;
}

} // namespace

class TestKernel : public QObject {
    Q_OBJECT
private slots:
    void pathsAgreeWithDoublePrecision_data()
    {
        QTest::addColumn<int>("parts");
        QTest::newRow("one part") << 1;
        QTest::newRow("fewer than a vector") << 7;
        QTest::newRow("a vector and a bit") << 17;
        QTest::newRow("many") << 203;
    }
    void pathsAgreeWithDoublePrecision()
    {
        QFETCH(int, parts);
        std::vector<double> speeds;
        const PartArrays pa = randomParts(parts, 11 + unsigned(parts), speeds);
        const KernelPath before = kernelPath();
        // Receptors on a grid, at a low part and at a high one, far away.
        std::vector<std::pair<double, double>> receptors;
        for (int i = -4; i <= 4; ++i)
            for (int j = -4; j <= 4; ++j) receptors.push_back({i * 230.0 + 3, j * 190.0 - 7});
        for (size_t k = 0; k < pa.size(); k += 5) receptors.push_back({pa.x[k], pa.y[k]});
        receptors.push_back({20000, -15000});
        const std::vector<KernelPath> paths = availableKernelPaths();
        QVERIFY(paths.size() >= 2); // every x86-64 processor runs the SSE2 loop
        double worst = 0;
        for (const auto& [rx, ry] : receptors)
            for (int d = 0; d < 72; ++d) {
                const double phi = d * 5 * std::numbers::pi / 180;
                for (size_t si = 0; si < speeds.size(); ++si) {
                    setKernelPath(KernelPath::Double);
                    const double exact = sumAt(pa, si, speeds[si], rx, ry, std::cos(phi), std::sin(phi));
                    // The sum's scale: no part contributes more than its Cmu.
                    double scale = 0;
                    for (size_t k = 0; k < pa.size(); ++k) scale = std::max(scale, pa.Cmu[si][k]);
                    for (KernelPath path : paths) {
                        setKernelPath(path);
                        const double got = sumAt(pa, si, speeds[si], rx, ry, std::cos(phi), std::sin(phi));
                        QVERIFY(std::isfinite(got));
                        // Relative where the sum is of some size, against the scale where it is tiny.
                        worst = std::max(worst, std::fabs(got - exact) / std::max(exact, 1e-3 * scale));
                    }
                }
            }
        setKernelPath(before);
        QVERIFY2(worst < 1e-5, qPrintable(QStringLiteral("worst relative difference %1").arg(worst)));
    }

    // The bound over a cone of winds: every path gives the double loop's, and no wind inside the
    // cone gives more.
    void boundsHoldOnEveryPath()
    {
        std::vector<double> speeds;
        const PartArrays pa = randomParts(53, 3, speeds);
        const KernelPath before = kernelPath();
        double worst = 0;
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j) {
                const double rx = i * 310.0 + 1, ry = j * 270.0 - 2;
                for (int d = 0; d < 24; ++d)
                    for (double halfDeg : {0.5, 5.0, 40.0}) {
                        const double mid = d * 15 * std::numbers::pi / 180, half = halfDeg * std::numbers::pi / 180;
                        for (size_t si = 0; si < speeds.size(); ++si) {
                            setKernelPath(KernelPath::Double);
                            const double exact = boundAt(pa, si, speeds[si], rx, ry, std::cos(mid), std::sin(mid), std::cos(half), std::sin(half));
                            for (double f : {-1.0, -0.5, 0.0, 0.7, 1.0}) {
                                const double phi = mid + f * half;
                                QVERIFY(sumAt(pa, si, speeds[si], rx, ry, std::cos(phi), std::sin(phi)) <= exact * (1 + 1e-9) + 1e-300);
                            }
                            for (KernelPath path : availableKernelPaths()) {
                                setKernelPath(path);
                                const double got = boundAt(pa, si, speeds[si], rx, ry, std::cos(mid), std::sin(mid), std::cos(half), std::sin(half));
                                worst = std::max(worst, std::fabs(got - exact) / std::max(exact, 1e-12));
                            }
                        }
                    }
            }
        setKernelPath(before);
        QVERIFY2(worst < 1e-5, qPrintable(QStringLiteral("worst relative difference %1").arg(worst)));
    }

    // Without preparation, and with the double path chosen, the sums are the double loop's.
    void unpreparedPartsAreSummedInDouble()
    {
        std::vector<double> speeds;
        PartArrays pa = randomParts(9, 5, speeds);
        setKernelPath(KernelPath::Double);
        const double exact = sumAt(pa, 2, speeds[2], 100, 50, 0.6, 0.8);
        pa.packedId = 0;
        setKernelPath(availableKernelPaths().back());
        QCOMPARE(sumAt(pa, 2, speeds[2], 100, 50, 0.6, 0.8), exact);
    }
};

AERIS_TEST(TestKernel)
#include "tst_kernel.moc"
