// What the general path's fast evaluation (pow_general.h) leaves: special
// operands, negative bases, subnormal bases, powers far out of range, and
// the few whose evaluation lies too close to a rounding boundary.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "arith_failure.h"
#include "float_bits.h"
#include "pow_general.h"

namespace {

// log2(x) for every finite x > 0: a subnormal x is normalised by 2^23 first.
double log2_of(float x) {
    const std::uint32_t bits = bits_of(x);
    if (bits < 0x00800000u)
        return log2_128_of_normal<false>(bits_of(x * 0x1p23f)) * 0x1p-7 - 23.0;
    return log2_128_of_normal<false>(bits) * 0x1p-7;
}

// 2^z from z alone, for |z| within the reach of the general path.
double exp2_from_z(double z) {
    const double shifted = z * 128.0 + pow_general_shifter;
    return exp2_of<false>(z * 128.0, shifted, nearest_integer(shifted));
}

// x^y for finite x > 0 and finite y != 0 from t = 128 y log2(x) and its
// evaluation v = 2^(t/128) within the bound (|t|/128 + 2)
// pow_general_error_unit relative: decided by the bound where it can be,
// else by the exact path.
power_result decided_by_error_bound(float x, float y, double t, double v) {
    const double z = t * 0x1p-7;
    const double error = (std::fabs(z) + 2.0) * pow_general_error_unit;
    const double low = v - v * error;
    const double high = v + v * error;
    if (low >= static_cast<double>(FLT_MAX))
        return {0.0f, true};
    if (high < static_cast<double>(FLT_MAX)) {
        const float a = static_cast<float>(low);
        if (a == static_cast<float>(high))
            return {a, false};  // every value in [low, high] rounds to it
    }
    return positive_power_exact(x, y, z);
}

// x^y for finite x > 0 and finite y != 0 from scratch: subnormal bases and
// powers far beyond the range of singles.
power_result unevaluated_power(float x, float y) {
    const double z = static_cast<double>(y) * log2_of(x);
    if (z >= pow_general_z_out_of_range)
        return {0.0f, true};  // x^y > 2^128
    if (z <= pow_general_z_zero)
        return {0.0f, false};  // below half the smallest subnormal
    return decided_by_error_bound(x, y, z * 128.0, exp2_from_z(z));
}

// |x|^y for x > 0, y != 0 finite: a magnitude not below the largest finite
// single, before rounding, stops the program; a result too small for single
// becomes subnormal or zero.
float in_range(float y, const power_result& p) {
    if (p.out_of_range)
        arith_fail(y < 0 ? arith_failure::zero_to_negative : arith_failure::exp_range);
    return p.value;
}

// Whether the finite y is an integer: every single of magnitude 2^23 or
// more is one.
bool is_integer(float y) {
    return std::fabs(y) >= 0x1p23f || static_cast<float>(static_cast<std::int32_t>(y)) == y;
}

}  // namespace

power_result rare_positive_power(float x, float y, const fast_attempt& a) {
    return a.evaluated ? decided_by_error_bound(x, y, a.t, a.v) : unevaluated_power(x, y);
}

float rare_pow_real(float x, float y, const fast_attempt& a) {
    if (!std::isfinite(x) || !std::isfinite(y))
        arith_fail(arith_failure::negative_to_real);
    if (y == 0)
        return 1.0f;
    if (x > 0)
        return in_range(y, rare_positive_power(x, y, a));
    if (x == 0) {
        if (y < 0)
            arith_fail(arith_failure::zero_to_negative);
        return 0.0f;
    }
    // A negative base takes only an integral exponent below 2^64 in magnitude.
    if (!is_integer(y) || std::fabs(y) >= 0x1p64f)
        arith_fail(arith_failure::negative_to_real);
    const float magnitude = in_range(y, unevaluated_power(-x, y));
    // Every single of magnitude 2^24 or more is even.
    const bool odd = std::fabs(y) < 0x1p24f && (static_cast<long>(y) & 1) != 0;
    return odd ? -magnitude : magnitude;
}
