#include <cfloat>
#include <cmath>

#include "extended.h"
#include "test_function.h"

namespace {

// |x|^y for x > 0 and y not zero, finite: evaluated in extended and rounded
// once to single. A magnitude not below the largest finite single is out of
// range; a result too small for single becomes subnormal or zero.
float positive_power(float x, float y) {
    const long double r = powl(static_cast<long double>(x), static_cast<long double>(y));
    if (!(r < static_cast<long double>(FLT_MAX)))
        arith_fail(y < 0 ? arith_failure::zero_to_negative : arith_failure::exp_range);
    return to_real(ext::raw(r));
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
        return positive_power(x, y);
    // A negative base takes only an integral exponent below 2^64 in magnitude.
    if (std::trunc(y) != y || std::fabs(y) >= 0x1p64f)
        arith_fail(arith_failure::negative_to_real);
    const float magnitude = positive_power(-x, y);
    // Every single of magnitude 2^24 or more is even.
    const bool odd = std::fabs(y) < 0x1p24f && (static_cast<long>(y) & 1) != 0;
    return odd ? -magnitude : magnitude;
}
