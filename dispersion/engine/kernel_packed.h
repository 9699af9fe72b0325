// The parts of one quantity as the vector loop reads them: single precision, padded to a whole
// number of the widest vectors with parts that contribute nothing.

#pragma once

#include <cstddef>
#include <vector>

namespace dispex {

struct PackedParts {
    static constexpr size_t kPad = 16;
    size_t padded = 0;
    // s1 of a low source near it is lowA + lowB·s1 (0 and 1 for the others); lowA·Cmu is also
    // the limit exactly at a low source.
    std::vector<float> lowA, lowB;
    // s1 far away (q > 8) is (a1·q + a0)/((b2·q + b1)·q + b0): q/(3.58q² − 35.2q + 120) for a
    // gas, 1/(0.1q² + 2.47q − 17.8) for a dust.
    std::vector<float> a0, a1, b0, b1, b2;
    std::vector<std::vector<float>> Cmu, invXmu; // per speed index
};

} // namespace dispex
