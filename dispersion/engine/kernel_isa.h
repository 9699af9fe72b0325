// The vector loop, one entry per instruction set (each in a file compiled for that set).

#pragma once

#include <cstddef>

namespace dispex::simd {

// What one sum reads: plain arrays of `padded` floats (these files see no library type, so that
// nothing compiled for a wider set is shared with the rest of the program).
struct PartsView {
    size_t padded;
    const float* lowA;
    const float* lowB;
    const float* a0;
    const float* a1;
    const float* b0;
    const float* b1;
    const float* b2;
    const float* Cmu;    // at the speed
    const float* invXmu; // at the speed
    const float* ex;     // the receptor's offsets from the parts
    const float* ey;
};

// Σ of the parts' concentrations at speed u (uc = min(u, 5)), wind along (dx, dy).
double sumAvx512(const PartsView& p, float uc, float dx, float dy);
double sumAvx2(const PartsView& p, float uc, float dx, float dy);
double sumSse2(const PartsView& p, float uc, float dx, float dy);

// The upper bound of that sum over the winds within the angle `half` (cosH, sinH) of (dx, dy).
double boundAvx512(const PartsView& p, float uc, float dx, float dy, float cosH, float sinH);
double boundAvx2(const PartsView& p, float uc, float dx, float dy, float cosH, float sinH);
double boundSse2(const PartsView& p, float uc, float dx, float dy, float cosH, float sinH);

} // namespace dispex::simd
