// The vector loop for AVX-512 (16 lanes); this file alone is compiled for that set and only
// called on processors that have it.

#include "kernel_simd.h"

#include <immintrin.h>

namespace dispex::simd {
namespace {

// The same operations as Avx2 over 16 floats, except that comparisons return bit masks rather than
// lane vectors.
struct Avx512 {
    using F = __m512;
    using M = __mmask16;
    // Equal to kPad, so each padded block of 16 parts is exactly one vector.
    static constexpr size_t kWidth = 16;
    static F set(float v) { return _mm512_set1_ps(v); }
    static F load(const float* p) { return _mm512_loadu_ps(p); }
    static F add(F a, F b) { return _mm512_add_ps(a, b); }
    static F sub(F a, F b) { return _mm512_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
    static F fmadd(F a, F b, F c) { return _mm512_fmadd_ps(a, b, c); }
    static F fmsub(F a, F b, F c) { return _mm512_fmsub_ps(a, b, c); }
    static F abs(F a) { return _mm512_abs_ps(a); }
    static F sqrt(F a) { return _mm512_sqrt_ps(a); }
    static F min(F a, F b) { return _mm512_min_ps(a, b); }
    static F max(F a, F b) { return _mm512_max_ps(a, b); }
    // The estimate has a relative error below 2^-14; recip in kernel_simd.h refines it with one
    // Newton step.
    static F rcp(F a) { return _mm512_rcp14_ps(a); }
    static M gt(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
    static M le(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ); }
    static M eq(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ); }
    static M band(M a, M b) { return M(a & b); }
    // Takes b where the mask bit is set and a elsewhere, the same argument order as Avx2::blend.
    static F blend(F a, F b, M m) { return _mm512_mask_blend_ps(m, a, b); }
    // The reduction adds in single precision; only the final float is widened to double.
    static double hsum(F a) { return _mm512_reduce_add_ps(a); }
};

} // namespace

// Reached from sumAt only when the path in use is Avx512, which setKernelPath accepts only if the
// processor reports avx512f.
double sumAvx512(const PartsView& p, float uc, float dx, float dy) { return sum<Avx512>(p, uc, dx, dy); }

double boundAvx512(const PartsView& p, float uc, float dx, float dy, float cosH, float sinH)
{
    return bound<Avx512>(p, uc, dx, dy, cosH, sinH);
}

} // namespace dispex::simd
