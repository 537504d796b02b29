// x raised to an integer power. Inline, so that the test function that the
// routines evaluate at every grid point has it without a call.
#pragma once

#include <cstdint>

#include "extended.h"

// x raised to the integer n by square-and-multiply from the lowest bit of n,
// in extended; for negative n the reciprocal is taken after the whole power.
inline float pow_int(const float& x, const int& n) {
    std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    ext r = 1;
    bool r_is_one = true;  // r * b is then b itself, exactly
    ext b = x;
    for (;;) {
        const bool bit = (m & 1u) != 0;
        m >>= 1;
        if (bit) {
            r = r_is_one ? b : r * b;
            r_is_one = false;
        }
        if (m == 0)
            break;
        b = b * b;
    }
    if (n < 0)
        r = ext(1) / r;
    return to_real(r);
}
