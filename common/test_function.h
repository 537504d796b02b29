// The test function f(x, k) = (x - k) * (x^2)^(1/3) and the operations it
// is built from. They are inline, so that the routines that call the test
// function for every point of a grid have it without a call.
#pragma once

#include <cstdint>

#include "arith_failure.h"
#include "extended.h"
#include "float_bits.h"
#include "pow_real.h"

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

// f(x, k), evaluated in the fixed order of its steps; changes neither argument.
inline float func(const float& x, const int& k) {
    const float t1 = pow_int(x, 2);
    const float t2 = to_real(ext(1) / ext(3.0f));
    const float t3 = pow_real(t1, t2);
    return to_real((ext(x) - ext(k)) * ext(t3));
}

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
