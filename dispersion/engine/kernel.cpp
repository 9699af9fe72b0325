#include "kernel.h"

#include "kernel_isa.h"
#include "ond86.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace dispex {
namespace {

// Branch-free, so that the compiler can run several parts at once; every formula is the
// method's (the shape along the axis, its correction for low sources, the shape across it).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define AERIS_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define AERIS_VECTOR_CLONES
#endif

template <bool kEach>
inline double kernelBody(size_t n, const double* __restrict px, const double* __restrict py, const double* __restrict H,
                         const unsigned char* __restrict dusty, const double* __restrict Cmu, const double* __restrict invXmu, double u,
                         double rx, double ry, double dx, double dy, double* __restrict each)
{
    const double uc = u <= 5 ? u : 5.0;
    double sum = 0;
    // The sum may be taken in any order (the parts' order is no quantity of the method).
#pragma omp simd reduction(+ : sum)
    for (size_t k = 0; k < n; ++k) {
        const double ex = rx - px[k], ey = ry - py[k];
        const double x = ex * dx + ey * dy;
        const double yy = ex * dy - ey * dx;
        const bool down = x > 0;
        const double xs = down ? x : 1.0;
        const double q = xs * invXmu[k];
        const double q2 = q * q;
        const double h = H[k];
        const bool low = h < 10;
        // Along the axis: a polynomial up to q = 1 (corrected for low sources), a ratio beyond.
        double poly = 3 * q2 * q2 - 8 * q2 * q + 6 * q2;
        poly = low ? 0.125 * (10 - h) + 0.125 * (h - 2) * poly : poly;
        const bool far = q > 8;
        const bool dust = dusty[k] != 0;
        const double num = q <= 1 ? poly : (far ? (dust ? 1.0 : q) : 1.13);
        const double den = q <= 1 ? 1.0 : (far ? (dust ? 0.1 * q2 + 2.47 * q - 17.8 : 3.58 * q2 - 35.2 * q + 120) : 0.13 * q2 + 1);
        // Across it: s2 = 1/b², b a polynomial in t = u·y²/x²; multiplied through by x⁸ so that
        // the whole concentration takes a single division.
        const double x2 = xs * xs, x4 = x2 * x2, x8 = x4 * x4;
        const double w = uc * yy * yy; // t·x²
        const double B = x8 + x2 * w * (5 * x4 + w * (12.8 * x2 + w * 17)) + 45.1 * w * w * w * w;
        const double c0 = Cmu[k] * num * (x8 * x8) / (den * B * B);
        // Exactly at a low source the limit on the axis: s1 at q → 0.
        const double at = ((ex == 0) & (ey == 0) & low) ? Cmu[k] * 0.125 * (10 - h) : 0.0;
        const double c = down ? c0 : at;
        if constexpr (kEach) each[k] = c;
        sum += c;
    }
    return sum;
}

AERIS_VECTOR_CLONES
double kernelSum(size_t n, const double* px, const double* py, const double* H, const unsigned char* dusty, const double* Cmu,
                 const double* invXmu, double u, double rx, double ry, double dx, double dy)
{
    return kernelBody<false>(n, px, py, H, dusty, Cmu, invXmu, u, rx, ry, dx, dy, nullptr);
}

double kernelEach(size_t n, const double* px, const double* py, const double* H, const unsigned char* dusty, const double* Cmu,
                  const double* invXmu, double u, double rx, double ry, double dx, double dy, double* each)
{
    return kernelBody<true>(n, px, py, H, dusty, Cmu, invXmu, u, rx, ry, dx, dy, each);
}

KernelPath bestPath()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx512f")) return KernelPath::Avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return KernelPath::Avx2;
    return KernelPath::Sse2;
#else
    return KernelPath::Double;
#endif
}

std::atomic<KernelPath>& pathInUse()
{
    static std::atomic<KernelPath> path{bestPath()};
    return path;
}

std::atomic<std::uint64_t> g_preparations{0};

// The receptor's offsets from every part, in single precision but taken in double: the vector
// loop then works with small numbers whatever the coordinates. They serve every direction and
// speed at the receptor; a thread keeps those of its last few (receptor, parts) pairs.
struct Offsets {
    std::uint64_t id = 0;
    double rx = 0, ry = 0;
    std::vector<float> ex, ey;
    std::vector<size_t> atLow; // low parts exactly at the receptor: the limit on their axis
};

const Offsets& offsetsFor(const PartArrays& p, double rx, double ry)
{
    thread_local std::array<Offsets, 8> cache;
    thread_local size_t next = 0;
    for (const Offsets& o : cache)
        if (o.id == p.packedId && o.rx == rx && o.ry == ry) return o;
    Offsets& o = cache[next];
    next = (next + 1) % cache.size();
    o.id = p.packedId;
    o.rx = rx;
    o.ry = ry;
    const size_t n = p.size(), padded = p.packed.padded;
    o.ex.assign(padded, 0.0f);
    o.ey.assign(padded, 0.0f);
    o.atLow.clear();
    for (size_t k = 0; k < n; ++k) {
        o.ex[k] = float(rx - p.x[k]);
        o.ey[k] = float(ry - p.y[k]);
        if (rx == p.x[k] && ry == p.y[k] && p.H[k] < 10) o.atLow.push_back(k);
    }
    // The padding parts have no emission: they add nothing wherever they are.
    for (size_t k = n; k < padded; ++k) o.ex[k] = o.ey[k] = 1.0f;
    return o;
}

// An upper bound of the sum of the parts at (rx, ry) over every wind whose downwind direction
// is within the angle `half` (cosH, sinH; below 90°) of (dx, dy): each part at the offset from
// its axis closest to it (the cross-wind factor falls with the offset) and at the best distance
// along the axis the offsets allow (the along-axis factor rises to its peak at xmu and falls).
double boundDouble(const PartArrays& p, size_t si, double u, double rx, double ry, double dx, double dy, double cosH, double sinH)
{
    const double uc = u <= 5 ? u : 5.0;
    const std::vector<double>& Cmu = p.Cmu[si];
    const std::vector<double>& invXmu = p.invXmu[si];
    double sum = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        const double ex = rx - p.x[k], ey = ry - p.y[k], h = p.H[k];
        if (ex == 0 && ey == 0) {
            if (h < 10) sum += Cmu[k] * 0.125 * (10 - h);
            continue;
        }
        const double along = ex * dx + ey * dy, across = std::fabs(ex * dy - ey * dx);
        double xNear, yNear;
        if (along > 0 && across * cosH <= along * sinH) {
            xNear = std::hypot(ex, ey);
            yNear = 0;
        } else {
            xNear = along * cosH + across * sinH;
            yNear = across * cosH - along * sinH;
        }
        if (xNear <= 0) continue;
        const double xFar = std::max(0.0, along * cosH - across * sinH);
        const double qHi = xNear * invXmu[k], q = std::clamp(1.0, std::min(xFar * invXmu[k], qHi), qHi);
        const double t = uc * yNear * yNear / (xNear * xNear);
        const double b = 1 + t * (5 + t * (12.8 + t * (17 + t * 45.1)));
        sum += Cmu[k] * ond86::s1(q, p.dusty[k] ? 2.0 : 1.0, h) / (b * b);
    }
    return sum;
}

} // namespace

std::vector<KernelPath> availableKernelPaths()
{
    std::vector<KernelPath> paths{KernelPath::Double};
#if defined(__x86_64__) && defined(__GNUC__)
    paths.push_back(KernelPath::Sse2);
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) paths.push_back(KernelPath::Avx2);
    if (__builtin_cpu_supports("avx512f")) paths.push_back(KernelPath::Avx512);
#endif
    return paths;
}

KernelPath kernelPath() { return pathInUse().load(); }

void setKernelPath(KernelPath path)
{
    const std::vector<KernelPath> can = availableKernelPaths();
    if (std::find(can.begin(), can.end(), path) != can.end()) pathInUse().store(path);
}

void PartArrays::prepare()
{
    const size_t n = size();
    PackedParts& p = packed;
    p.padded = (n + PackedParts::kPad - 1) / PackedParts::kPad * PackedParts::kPad;
    p.lowA.assign(p.padded, 0.0f);
    p.lowB.assign(p.padded, 1.0f);
    // The padding's far shape is 0/1 (it is never used: its q is 0).
    for (auto* v : {&p.a0, &p.a1, &p.b1, &p.b2}) v->assign(p.padded, 0.0f);
    p.b0.assign(p.padded, 1.0f);
    for (size_t k = 0; k < n; ++k) {
        if (H[k] < 10) {
            p.lowA[k] = float(0.125 * (10 - H[k]));
            p.lowB[k] = float(0.125 * (H[k] - 2));
        }
        if (dusty[k]) {
            p.a0[k] = 1.0f;
            p.b2[k] = 0.1f, p.b1[k] = 2.47f, p.b0[k] = -17.8f;
        } else {
            p.a1[k] = 1.0f;
            p.b2[k] = 3.58f, p.b1[k] = -35.2f, p.b0[k] = 120.0f;
        }
    }
    p.Cmu.assign(Cmu.size(), std::vector<float>(p.padded, 0.0f));
    p.invXmu.assign(invXmu.size(), std::vector<float>(p.padded, 0.0f));
    for (size_t si = 0; si < Cmu.size(); ++si)
        for (size_t k = 0; k < n; ++k) {
            p.Cmu[si][k] = float(Cmu[si][k]);
            p.invXmu[si][k] = float(invXmu[si][k]);
        }
    packedId = ++g_preparations;
}

double sumAt(const PartArrays& p, size_t si, double u, double rx, double ry, double dx, double dy, double* each)
{
    if (each)
        return kernelEach(p.size(), p.x.data(), p.y.data(), p.H.data(), p.dusty.data(), p.Cmu[si].data(), p.invXmu[si].data(), u, rx,
                          ry, dx, dy, each);
    const KernelPath path = kernelPath();
    if (path == KernelPath::Double || p.packedId == 0)
        return kernelSum(p.size(), p.x.data(), p.y.data(), p.H.data(), p.dusty.data(), p.Cmu[si].data(), p.invXmu[si].data(), u, rx,
                         ry, dx, dy);
    const Offsets& o = offsetsFor(p, rx, ry);
    const PackedParts& pk = p.packed;
    const simd::PartsView view{pk.padded, pk.lowA.data(), pk.lowB.data(), pk.a0.data(), pk.a1.data(), pk.b0.data(), pk.b1.data(),
                               pk.b2.data(), pk.Cmu[si].data(), pk.invXmu[si].data(), o.ex.data(), o.ey.data()};
    const float uc = float(u <= 5 ? u : 5.0);
    double sum = 0;
    switch (path) {
    case KernelPath::Avx512: sum = simd::sumAvx512(view, uc, float(dx), float(dy)); break;
    case KernelPath::Avx2: sum = simd::sumAvx2(view, uc, float(dx), float(dy)); break;
    default: sum = simd::sumSse2(view, uc, float(dx), float(dy)); break;
    }
    for (size_t k : o.atLow) sum += p.Cmu[si][k] * 0.125 * (10 - p.H[k]);
    return sum;
}

double boundAt(const PartArrays& p, size_t si, double u, double rx, double ry, double dx, double dy, double cosH, double sinH)
{
    const KernelPath path = kernelPath();
    if (path == KernelPath::Double || p.packedId == 0) return boundDouble(p, si, u, rx, ry, dx, dy, cosH, sinH);
    const Offsets& o = offsetsFor(p, rx, ry);
    const PackedParts& pk = p.packed;
    const simd::PartsView view{pk.padded, pk.lowA.data(), pk.lowB.data(), pk.a0.data(), pk.a1.data(), pk.b0.data(), pk.b1.data(),
                               pk.b2.data(), pk.Cmu[si].data(), pk.invXmu[si].data(), o.ex.data(), o.ey.data()};
    const float uc = float(u <= 5 ? u : 5.0);
    double sum = 0;
    switch (path) {
    case KernelPath::Avx512: sum = simd::boundAvx512(view, uc, float(dx), float(dy), float(cosH), float(sinH)); break;
    case KernelPath::Avx2: sum = simd::boundAvx2(view, uc, float(dx), float(dy), float(cosH), float(sinH)); break;
    default: sum = simd::boundSse2(view, uc, float(dx), float(dy), float(cosH), float(sinH)); break;
    }
    for (size_t k : o.atLow) sum += p.Cmu[si][k] * 0.125 * (10 - p.H[k]);
    return sum;
}

} // namespace dispex
