// The one test between two reals. Inline, so that the search loops have it
// without a call.
#pragma once

#include <cstdint>

#include "arith_failure.h"
#include "float_bits.h"

// Negative, zero or positive as a is less than, equal to or greater than b;
// +0 equals -0. A NaN or an infinity ends the program.
inline int compare_real(const float& a, const float& b) {
    if ((bits_of(a) & 0x7FFFFFFFu) >= 0x7F800000u || (bits_of(b) & 0x7FFFFFFFu) >= 0x7F800000u) [[unlikely]]
        arith_fail(arith_failure::indefinite);
    // Both finite: the processor's comparison is exact, and takes +0 and -0
    // as equal.
    return (a > b) - (a < b);
}
