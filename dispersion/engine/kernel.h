#pragma once
// The engine's inner loop: the sum of the concentrations of many point parts at one receptor
// for one wind direction and speed. The parts are laid out as arrays so that the loop runs on
// the processor's vector units (the widest this processor has, chosen at run time).

#include "kernel_packed.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dispex {

// How the sums are taken: in double precision by the compiler's loop, or in single precision
// on the vector units of an instruction set (the results agree to about 1e-6 relative).
enum class KernelPath { Double, Sse2, Avx2, Avx512 };
// The paths this processor can run, the fastest last.
std::vector<KernelPath> availableKernelPaths();
// The path in use: the fastest one, unless a test or the benchmark chose another.
KernelPath kernelPath();
void setKernelPath(KernelPath path);

// Parts of one substance, with everything that depends only on the wind speed precomputed.
struct PartArrays {
    std::vector<double> x, y;       // positions
    std::vector<double> H;          // heights used
    std::vector<unsigned char> dusty; // F > 1.5
    std::vector<int> source;        // source number of each part
    // Per speed index: the maximum at that speed and the inverse of its distance.
    std::vector<std::vector<double>> Cmu, invXmu;
    size_t size() const { return x.size(); }

    // Once the arrays above are filled: their copy for the vector loop. Without it the sums are
    // taken in double precision.
    void prepare();
    PackedParts packed;
    std::uint64_t packedId = 0; // 0 until prepared; new at every preparation
};

// Σ over parts of c at the receptor (rx, ry), wind blowing along (dx, dy), speed u, speed index
// si. When `each` is given it receives every part's concentration.
double sumAt(const PartArrays& p, size_t si, double u, double rx, double ry, double dx, double dy, double* each = nullptr);

// An upper bound of that sum over every wind whose downwind direction is within the angle `half`
// (cosH, sinH; below 90°) of (dx, dy): each part at the offset from its axis closest to it and
// at the best distance along the axis the offsets allow.
double boundAt(const PartArrays& p, size_t si, double u, double rx, double ry, double dx, double dy, double cosH, double sinH);

} // namespace dispex
