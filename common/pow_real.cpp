// x raised to a real y, the single nearest to the exact power.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "arith_failure.h"
#include "pow_positive.h"
#include "pow_tables.h"
#include "test_function.h"

namespace {

std::uint32_t bits_of(float x) {
    std::uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

std::uint64_t bits_of(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

double double_of(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// log2(x) for a finite normal x > 0, with a relative error below 2^-50.
//   x = 2^e m, m in [0.75, 1.5); m c = 1 + r exactly, |r| <= 2^-8;
//   log2(x) = e - log2(c) + log2(1 + r), the last by a polynomial of
//   degree 6 (truncation below 2^-50.8 relative), evaluated by Estrin's scheme.
inline double log2_of_normal(std::uint32_t bits) {
    const std::uint32_t offset = bits - 0x3F400000u;
    const int e = static_cast<int>(offset) >> 23;  // arithmetic shift
    // The entry of m, by the 8 bits of offset below its exponent.
    const auto* entry = reinterpret_cast<const pow_log_entry*>(
        reinterpret_cast<const char*>(pow_log_table) + ((offset >> 11) & 0xFF0u));
    float m;
    const std::uint32_t m_bits = bits - (static_cast<std::uint32_t>(e) << 23);
    std::memcpy(&m, &m_bits, sizeof m);
    const double r = static_cast<double>(m) * entry->c - 1.0;
    const double* a = pow_log2_coefficients;
    const double r2 = r * r;
    const double q = (a[0] + a[1] * r) + r2 * (a[2] + a[3] * r) + (r2 * r2) * (a[4] + a[5] * r);
    return (static_cast<double>(e) + entry->minus_log2_c) + r * q;
}

// log2(x) for every finite x > 0: a subnormal x is normalised by 2^23 first.
inline double log2_of(float x) {
    const std::uint32_t bits = bits_of(x);
    if (bits < 0x00800000u)
        return log2_of_normal(bits_of(x * 0x1p23f)) - 23.0;
    return log2_of_normal(bits);
}

// 2^z from z * 128 + 1.5 * 2^52 = `shifted`, for |z| <= 160, with a
// relative error below 2^-49.
//   z = k/128 + f, |f| <= 2^-8; 2^z = 2^(k >> 7) 2^((k & 127)/128) 2^f, the
//   last by a polynomial of degree 4 (truncation below 2^-49.4 relative).
constexpr double shifter = 0x1.8p52;  // adding it rounds z * 128 to an integer k

inline double exp2_of(double z, double shifted) {
    const auto k = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_of(shifted)));
    const double f = z - (shifted - shifter) * 0x1p-7;  // exact
    const double* b = pow_exp2_coefficients;
    const double p = (b[0] + b[1] * f) + (f * f) * (b[2] + b[3] * f);
    // 2^((k & 127)/128) with 2^(k >> 7) added to its exponent field.
    const double scaled = double_of(bits_of(pow_exp2_table[k & 127]) +
                                    (static_cast<std::uint64_t>(static_cast<std::int64_t>(k >> 7)) << 52));
    return scaled + scaled * (f * p);
}

inline double exp2_of(double z) { return exp2_of(z, z * 128.0 + shifter); }

// The common case of x^y for finite x > 0 and y != 0: true, with the
// nearest single in `result`, when x is normal, the power is well inside
// the range of normal singles, and its evaluation in double lies far enough
// from every rounding boundary. Otherwise false.
inline bool fast_power(float x, float y, float& result) {
    const std::uint32_t bits = bits_of(x);
    if (bits < 0x00800000u) [[unlikely]]
        return false;
    const double z = static_cast<double>(y) * log2_of_normal(bits);
    // k = 128 z rounded, in the low bits of `shifted` while |z| < 2^44. One
    // test of those bits finds |z| small enough and -126 * 128 < k < 127 * 128,
    // so that 2^-126 < 2^z < 2^127 rounds to a normal single.
    const double shifted = z * 128.0 + shifter;
    const std::uint64_t shifted_bits = bits_of(shifted);
    constexpr std::uint64_t lowest = 0x4338000000000000u - (126 * 128 - 1);
    if (shifted_bits - lowest > std::uint64_t{253 * 128 - 2}) [[unlikely]]
        return false;
    const double v = exp2_of(z, shifted);
    // The error of the two evaluations, relative, is below (|z| + 2) 2^-48,
    // a margin of 4 over their analysis; in units of double precision that is
    // at most 32 (|z| + 2) <= |k| / 4 + 97. The 29 bits of v below the
    // single's last place must lie further than that from the midpoint 2^28:
    // then no rounding boundary lies within the error, and v rounds as x^y does.
    const auto k = static_cast<std::int32_t>(static_cast<std::uint32_t>(shifted_bits));
    const std::uint32_t k_magnitude = k < 0 ? 0u - static_cast<std::uint32_t>(k) : static_cast<std::uint32_t>(k);
    const std::uint64_t slack = (k_magnitude >> 2) + 97;
    const std::uint64_t low = bits_of(v) & ((std::uint64_t{1} << 29) - 1);
    if (((low - ((std::uint64_t{1} << 28) - slack)) & ((std::uint64_t{1} << 29) - 1)) <= 2 * slack) [[unlikely]]
        return false;
    result = static_cast<float>(v);
    return true;
}

// Everything that the common case leaves: subnormal bases, powers beyond
// the range of singles, subnormal results, results next to the largest
// single, and evaluations too close to a rounding boundary.
[[gnu::noinline]] power_result rare_power(float x, float y) {
    const double z = static_cast<double>(y) * log2_of(x);
    if (z >= 129.0)
        return {0.0f, true};  // x^y > 2^128
    if (z <= -152.0)
        return {0.0f, false};  // x^y < 2^-151: below half the smallest subnormal
    const double v = exp2_of(z);
    const double error = (std::fabs(z) + 2.0) * 0x1p-48;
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

// |x|^y for x > 0, y != 0, when the common case does not decide it: a
// magnitude not below the largest finite single, before rounding, stops the
// program; a result too small for single becomes subnormal or zero.
[[gnu::noinline]] float rare_power_in_range(float x, float y) {
    const power_result p = rare_power(x, y);
    if (p.out_of_range)
        arith_fail(y < 0 ? arith_failure::zero_to_negative : arith_failure::exp_range);
    return p.value;
}

inline float in_range_power(float x, float y) {
    float result;
    if (fast_power(x, y, result)) [[likely]]
        return result;
    return rare_power_in_range(x, y);
}

// pow_real for the operands that are not a positive base and a finite,
// non-zero exponent.
[[gnu::noinline]] float special_power(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        arith_fail(arith_failure::negative_to_real);
    if (y == 0)
        return 1.0f;
    if (x == 0) {
        if (y < 0)
            arith_fail(arith_failure::zero_to_negative);
        return 0.0f;
    }
    // A negative base takes only an integral exponent below 2^64 in magnitude.
    if (std::trunc(y) != y || std::fabs(y) >= 0x1p64f)
        arith_fail(arith_failure::negative_to_real);
    const float magnitude = in_range_power(-x, y);
    // Every single of magnitude 2^24 or more is even.
    const bool odd = std::fabs(y) < 0x1p24f && (static_cast<long>(y) & 1) != 0;
    return odd ? -magnitude : magnitude;
}

}  // namespace

power_result positive_power(float x, float y) {
    float result;
    if (fast_power(x, y, result))
        return {result, false};
    return rare_power(x, y);
}

float pow_real(const float& x, const float& y) {
    const std::uint32_t bx = bits_of(x);
    const std::uint32_t by = bits_of(y) & 0x7FFFFFFFu;
    // x positive and finite, y finite and not zero: the common case.
    if (bx - 1u < 0x7F7FFFFFu && by - 1u < 0x7F7FFFFFu) [[likely]]
        return in_range_power(x, y);
    return special_power(x, y);
}
