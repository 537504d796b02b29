#include <cmath>

#include "arith_failure.h"
#include "pow_positive.h"
#include "test_function.h"

namespace {

// |x|^y for x > 0 and y not zero, finite, the nearest single. A magnitude
// not below the largest finite single, before rounding, stops the program; a
// result too small for single becomes subnormal or zero.
float in_range_power(float x, float y) {
    const power_result p = positive_power(x, y);
    if (p.out_of_range)
        arith_fail(y < 0 ? arith_failure::zero_to_negative : arith_failure::exp_range);
    return p.value;
}

}  // namespace

float pow_real(const float& x, const float& y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        arith_fail(arith_failure::negative_to_real);
    if (y == 0)
        return 1.0f;
    if (x == 0) {
        if (y < 0)
            arith_fail(arith_failure::zero_to_negative);
        return 0.0f;
    }
    if (x > 0)
        return in_range_power(x, y);
    // A negative base takes only an integral exponent below 2^64 in magnitude.
    if (std::trunc(y) != y || std::fabs(y) >= 0x1p64f)
        arith_fail(arith_failure::negative_to_real);
    const float magnitude = in_range_power(-x, y);
    // Every single of magnitude 2^24 or more is even.
    const bool odd = std::fabs(y) < 0x1p24f && (static_cast<long>(y) & 1) != 0;
    return odd ? -magnitude : magnitude;
}
