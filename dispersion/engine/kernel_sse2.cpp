// The vector loop for SSE2 (4 lanes), which every x86-64 processor has: no fused multiply-add
// and no blend instruction, so both are made of plain operations.

#include "kernel_simd.h"

#include <emmintrin.h>

namespace dispex::simd {
namespace {

struct Sse2 {
    using F = __m128;
    using M = __m128;
    static constexpr size_t kWidth = 4;
    static F set(float v) { return _mm_set1_ps(v); }
    static F load(const float* p) { return _mm_loadu_ps(p); }
    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm_mul_ps(a, b); }
    // Multiply then add rounds twice, so the last bits can differ from a fused multiply-add.
    static F fmadd(F a, F b, F c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
    static F fmsub(F a, F b, F c) { return _mm_sub_ps(_mm_mul_ps(a, b), c); }
    // Clears only the sign bit, since -0.0f is exactly the sign-bit mask.
    static F abs(F a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
    static F sqrt(F a) { return _mm_sqrt_ps(a); }
    static F min(F a, F b) { return _mm_min_ps(a, b); }
    static F max(F a, F b) { return _mm_max_ps(a, b); }
    static F rcp(F a) { return _mm_rcp_ps(a); }
    static M gt(F a, F b) { return _mm_cmpgt_ps(a, b); }
    static M le(F a, F b) { return _mm_cmple_ps(a, b); }
    static M eq(F a, F b) { return _mm_cmpeq_ps(a, b); }
    static M band(M a, M b) { return _mm_and_ps(a, b); }
    // Lanes where m is all ones take b and zero lanes take a, so m must come from the comparisons
    // above.
    static F blend(F a, F b, M m) { return _mm_or_ps(_mm_and_ps(m, b), _mm_andnot_ps(m, a)); }
    static double hsum(F a)
    {
        // Adds the upper lane pair onto the lower, then lane 1 onto lane 0; the sum is formed in
        // float.
        __m128 v = _mm_add_ps(a, _mm_movehl_ps(a, a));
        v = _mm_add_ss(v, _mm_shuffle_ps(v, v, 1));
        return _mm_cvtss_f32(v);
    }
};

} // namespace

double sumSse2(const PartsView& p, float uc, float dx, float dy) { return sum<Sse2>(p, uc, dx, dy); }

double boundSse2(const PartsView& p, float uc, float dx, float dy, float cosH, float sinH)
{
    return bound<Sse2>(p, uc, dx, dy, cosH, sinH);
}

} // namespace dispex::simd
