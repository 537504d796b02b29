// The one test between two reals. Inline, so that the search loops have it
// without a call.
#pragma once

#include <cstdint>

#include "arith_failure.h"
#include "float_bits.h"

// Negative, zero or positive as a is less than, equal to or greater than b;
// +0 equals -0. A NaN or an infinity ends the program.
inline int compare_real(const float& a, const float& b) {
    const std::uint32_t ua = bits_of(a);
    const std::uint32_t ub = bits_of(b);
    const std::uint32_t ma = ua & 0x7FFFFFFFu;
    const std::uint32_t mb = ub & 0x7FFFFFFFu;
    if ((ma | mb) == 0)
        return 0;
    if (ma >= 0x7F800000u || mb >= 0x7F800000u) [[unlikely]]
        arith_fail(arith_failure::indefinite);
    const bool negative_a = (ua >> 31) != 0;
    const bool negative_b = (ub >> 31) != 0;
    if (negative_a != negative_b)
        return negative_a ? -1 : 1;
    const int by_magnitude = (ma > mb) - (ma < mb);
    return negative_a ? -by_magnitude : by_magnitude;
}
