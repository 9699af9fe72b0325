// The vector loop for AVX2 with FMA (8 lanes); this file alone is compiled for that set and
// only called on processors that have it.

#include "kernel_simd.h"

#include <immintrin.h>

namespace dispex::simd {
namespace {

// The vector type that sum and bound in kernel_simd.h are instantiated over: each operation is one
// AVX2 or FMA intrinsic on 8 floats, one lane per part.
struct Avx2 {
    using F = __m256;
    using M = __m256;
    // padded is a multiple of kPad (16), so stepping by 8 always ends on a whole vector: 32 parts
    // take four steps.
    static constexpr size_t kWidth = 8;
    static F set(float v) { return _mm256_set1_ps(v); }
    static F load(const float* p) { return _mm256_loadu_ps(p); }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F fmadd(F a, F b, F c) { return _mm256_fmadd_ps(a, b, c); }
    static F fmsub(F a, F b, F c) { return _mm256_fmsub_ps(a, b, c); }
    // andnot with -0.0f clears only the sign bit, which gives the absolute value.
    static F abs(F a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
    static F sqrt(F a) { return _mm256_sqrt_ps(a); }
    static F min(F a, F b) { return _mm256_min_ps(a, b); }
    static F max(F a, F b) { return _mm256_max_ps(a, b); }
    // Only an estimate of about 12 bits; recip in kernel_simd.h adds the Newton step.
    static F rcp(F a) { return _mm256_rcp_ps(a); }
    // Ordered comparisons: a NaN lane compares false, so it counts as neither downwind nor near.
    static M gt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
    static M le(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
    static M eq(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
    static M band(M a, M b) { return _mm256_and_ps(a, b); }
    static F blend(F a, F b, M m) { return _mm256_blendv_ps(a, b, m); }
    // Folds the high 128 bits onto the low, then the upper pair onto the lower, then lane 1 onto
    // lane 0; the float result is widened to double.
    static double hsum(F a)
    {
        __m128 v = _mm_add_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1));
        v = _mm_add_ps(v, _mm_movehl_ps(v, v));
        v = _mm_add_ss(v, _mm_shuffle_ps(v, v, 1));
        return _mm_cvtss_f32(v);
    }
};

} // namespace

// Reached from sumAt only when the path in use is Avx2, which setKernelPath accepts only if the
// processor reports both AVX2 and FMA.
double sumAvx2(const PartsView& p, float uc, float dx, float dy) { return sum<Avx2>(p, uc, dx, dy); }

double boundAvx2(const PartsView& p, float uc, float dx, float dy, float cosH, float sinH)
{
    return bound<Avx2>(p, uc, dx, dy, cosH, sinH);
}

} // namespace dispex::simd
