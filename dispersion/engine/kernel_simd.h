// The inner loop in single precision on the processor's vector units, written once over a
// vector type V (included by one file per instruction set, each compiled for its own set).
// Every lane is one part; all formulas are the method's, branch-free:
//   x = along the wind, y = across it; q = x/xmu;
//   s1 = 3q⁴ − 8q³ + 6q² (q ≤ 1, for a low source 0.125(10 − H) + 0.125(H − 2)·s1),
//        1.13/(0.13q² + 1) (q ≤ 8), q/(3.58q² − 35.2q + 120) or 1/(0.1q² + 2.47q − 17.8) beyond;
//   s2 = 1/b², b = 1 + 5t + 12.8t² + 17t³ + 45.1t⁴, t = min(u, 5)·y²/x²;
//   c = Cmu·s1·s2 downwind, 0 upwind (a part exactly at the receptor is added by the caller).
// The two divisions are a reciprocal estimate with one Newton step (relative error ~1e-7).
// t is capped at 100 (s2 < 1e-19 there) so that nothing overflows; x at 1 mm.

#pragma once

#include "kernel_isa.h"

namespace dispex::simd {

template <class V>
inline typename V::F recip(typename V::F d)
{
    const typename V::F r = V::rcp(d);
    return V::mul(r, V::sub(V::set(2.0f), V::mul(d, r)));
}

template <class V>
double sum(const PartsView& p, float uc, float dx, float dy)
{
    using F = typename V::F;
    const float* ex = p.ex;
    const float* ey = p.ey;
    const float* Cmu = p.Cmu;
    const float* invXmu = p.invXmu;
    const F vdx = V::set(dx), vdy = V::set(dy), vuc = V::set(uc), zero = V::set(0.0f), one = V::set(1.0f);
    F acc = zero;
    for (size_t k = 0; k < p.padded; k += V::kWidth) {
        const F X = V::load(ex + k), Y = V::load(ey + k);
        const F x = V::fmadd(X, vdx, V::mul(Y, vdy));
        const F yy = V::fmsub(X, vdy, V::mul(Y, vdx));
        const auto down = V::gt(x, zero);
        const F xs = V::max(x, V::set(1e-3f));
        const F q = V::mul(xs, V::load(invXmu + k));
        const F q2 = V::mul(q, q);
        // s1: the polynomial part (with the low-source correction), then the ratio parts.
        F poly = V::mul(q2, V::fmadd(V::set(3.0f), q2, V::fmadd(V::set(-8.0f), q, V::set(6.0f))));
        poly = V::fmadd(V::load(p.lowB + k), poly, V::load(p.lowA + k));
        const F farNum = V::fmadd(V::load(p.a1 + k), q, V::load(p.a0 + k));
        const F farDen = V::fmadd(V::fmadd(V::load(p.b2 + k), q, V::load(p.b1 + k)), q, V::load(p.b0 + k));
        const auto near = V::le(q, one), far = V::gt(q, V::set(8.0f));
        const F num = V::blend(V::blend(V::set(1.13f), farNum, far), poly, near);
        const F den = V::blend(V::blend(V::fmadd(V::set(0.13f), q2, one), farDen, far), one, near);
        // s2.
        const F t = V::min(V::mul(V::mul(vuc, V::mul(yy, yy)), recip<V>(V::mul(xs, xs))), V::set(100.0f));
        const F b = V::fmadd(t, V::fmadd(t, V::fmadd(t, V::fmadd(V::set(45.1f), t, V::set(17.0f)), V::set(12.8f)), V::set(5.0f)), one);
        const F cmu = V::load(Cmu + k);
        const F c = V::mul(V::mul(cmu, num), recip<V>(V::mul(den, V::mul(b, b))));
        // Upwind nothing (a part exactly at the receptor is the caller's).
        acc = V::add(acc, V::blend(zero, c, down));
    }
    return V::hsum(acc);
}

// (The shapes along and across are written out again below rather than shared through a
// helper: with one, GCC 12 made the AVX-512 sum clearly slower in the benchmark.)
//
// The upper bound of a part's concentration over every wind whose downwind direction is within
// the angle `half` (cosH, sinH) of (dx, dy): the part at the offset from the axis closest to it
// (the shape across falls with the offset) and at the best distance along the axis the offsets
// allow (the shape along rises to its peak at q = 1 and falls beyond).
template <class V>
double bound(const PartsView& p, float uc, float dx, float dy, float cosH, float sinH)
{
    using F = typename V::F;
    const F vdx = V::set(dx), vdy = V::set(dy), vuc = V::set(uc), zero = V::set(0.0f), one = V::set(1.0f);
    const F vc = V::set(cosH), vs = V::set(sinH);
    F acc = zero;
    for (size_t k = 0; k < p.padded; k += V::kWidth) {
        const F X = V::load(p.ex + k), Y = V::load(p.ey + k);
        const F along = V::fmadd(X, vdx, V::mul(Y, vdy));
        const F across = V::abs(V::fmsub(X, vdy, V::mul(Y, vdx)));
        // Inside the cone the part can be on the axis at its whole distance.
        const auto inside = V::band(V::gt(along, zero), V::le(V::mul(across, vc), V::mul(along, vs)));
        const F dist = V::sqrt(V::fmadd(X, X, V::mul(Y, Y)));
        const F xNear = V::blend(V::fmadd(along, vc, V::mul(across, vs)), dist, inside);
        const F yNear = V::blend(V::fmsub(across, vc, V::mul(along, vs)), zero, inside);
        const auto down = V::gt(xNear, zero);
        const F xs = V::max(xNear, V::set(1e-3f));
        const F inv = V::load(p.invXmu + k);
        const F qHi = V::mul(xs, inv);
        const F qLo = V::min(V::mul(V::max(V::fmsub(along, vc, V::mul(across, vs)), zero), inv), qHi);
        const F q = V::max(qLo, V::min(one, qHi));
        const F q2 = V::mul(q, q);
        F poly = V::mul(q2, V::fmadd(V::set(3.0f), q2, V::fmadd(V::set(-8.0f), q, V::set(6.0f))));
        poly = V::fmadd(V::load(p.lowB + k), poly, V::load(p.lowA + k));
        const F farNum = V::fmadd(V::load(p.a1 + k), q, V::load(p.a0 + k));
        const F farDen = V::fmadd(V::fmadd(V::load(p.b2 + k), q, V::load(p.b1 + k)), q, V::load(p.b0 + k));
        const auto near = V::le(q, one), far = V::gt(q, V::set(8.0f));
        const F num = V::blend(V::blend(V::set(1.13f), farNum, far), poly, near);
        const F den = V::blend(V::blend(V::fmadd(V::set(0.13f), q2, one), farDen, far), one, near);
        const F t = V::min(V::mul(V::mul(vuc, V::mul(yNear, yNear)), recip<V>(V::mul(xs, xs))), V::set(100.0f));
        const F b = V::fmadd(t, V::fmadd(t, V::fmadd(t, V::fmadd(V::set(45.1f), t, V::set(17.0f)), V::set(12.8f)), V::set(5.0f)), one);
        const F c = V::mul(V::mul(V::load(p.Cmu + k), num), recip<V>(V::mul(den, V::mul(b, b))));
        acc = V::add(acc, V::blend(zero, c, down));
    }
    return V::hsum(acc);
}

} // namespace dispex::simd
