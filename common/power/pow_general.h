// The general path of x^y, for every x and y: its fast evaluation in double
// (here, inlined into each version of pow_real) and what that leaves
// (pow_general.cpp).
//
// Error budget, proved by tools/power_proofs.py (Sollya and Gappa) for both
// versions, with and without fused multiply-add; the figures named here are
// in proved_figures.md, which the script writes. For a positive normal x
// and a finite y the power is evaluated in double, z = y log2(x):
//   - 128 log2(x) by a table of pow_log_table_size reciprocals c and their
//     logarithms and a polynomial of degree pow_log2_degree in r = m c - 1,
//     |r| at most log2_r_reach: relative error log2_total_plain and
//     log2_total_fused (the polynomial's log2_polynomial_error, the table's
//     log2_table_error, absolute); t = y * 128 log2(x) is one rounding more;
//   - 2^z by a table of 2^(j/128) (pow_exp2_table_size entries) and a
//     polynomial of degree pow_exp2_degree in g = t - k, |g| <= 1/2: relative
//     error exp2_total_plain and exp2_total_fused (the polynomial's
//     exp2_polynomial_error). An absolute error e in t becomes a relative
//     error of e ln(2)/128 in 2^z, so the error of the logarithm, relative
//     to t, grows with |z|.
// The bound used everywhere is (|z| + 2) pow_general_error_unit relative
// (pow_bounds.h); the proved totals lie below it by the margins of
// general_total_at_zero_* and general_total_at_reach_*, at z = 0 and at the
// largest |z| of the rare path.
//
// Rounding test: where the result may be normal, the bound is
// general_bound_normal units in the last place of the double v, which
// pow_general_slack covers. v rounds to single as x^y does unless a rounding
// boundary of single (a midpoint between two singles) lies within the
// bound: so the 29 bits of v below the single's last place must lie more
// than pow_general_slack from the midpoint 2^28 (near_single_midpoint).
// Where the result may be subnormal (k <= pow_general_k_subnormal) the bound,
// in absolute terms (pow_general_subnormal_error, which covers
// general_bound_subnormal), is applied to both ends: v - error and
// v + error must round to the same single.
//
// When the exact path runs: the rounding test fails (about one call in 10^5
// to 10^6 with random operands, none with the programs' arguments:
// bench/RESULTS.md), x is subnormal, or k lies outside pow_general_k_low to
// pow_general_k_high. Then decided_by_error_bound tries the bound once more
// on the whole interval [v - error, v + error], which decides powers far out
// of range and most others, and what is left goes to positive_power_exact
// (pow_exact.cpp): multi-precision evaluation with its own error bound, and
// an exact test where a power falls on a boundary.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "float_bits.h"
#include "pow_bounds.h"
#include "pow_evaluation.h"
#include "pow_tables.h"
#include "power_paths.h"

// 128 log2(x) for a finite normal x > 0, within log2_total_plain or
// log2_total_fused relative.
//   x = 2^e m, m in [0.75, 1.5) (pow_log_offset_bits); m c = 1 + r exactly;
//   log2(x) = e - log2(c) + log2(1 + r), the last by a polynomial of
//   degree 6, evaluated in three independent parts so that few operations
//   depend on each other:
//   (128 e - 128 log2 c + a1 r) + r^2 (a2 + a3 r) + r^4 (a4 + a5 r + a6 r^2).
//   The factor 128 is exact and changes no rounding.
template <bool Fused>
[[gnu::always_inline]] inline double log2_128_of_normal(std::uint32_t bits) {
    static_assert(pow_log2_degree == 6, "the evaluation below takes six coefficients");
    const std::uint32_t offset = bits - pow_log_offset_bits;
    const int e = static_cast<int>(offset) >> 23;  // arithmetic shift
    // The entry of m, by the pow_log_table_bits bits of offset below its
    // exponent.
    const pow_log_entry* entry =
        &pow_log_table[(offset >> (23 - pow_log_table_bits)) & (pow_log_table_size - 1)];
    // m as a double, straight from its bits as a single.
    const std::uint32_t m_bits = bits - (static_cast<std::uint32_t>(e) << 23);
    const double m = double_from_bits((std::uint64_t{m_bits} << 29) + (std::uint64_t{1023 - 127} << 52));
    const double r = mul_add<Fused>(m, entry->c, -1.0);  // exact
    const double* a = pow_log2_coefficients;
    const double r2 = r * r;
    const double near = mul_add<Fused>(a[0], r, static_cast<double>(e * 128) + entry->minus_128_log2_c);
    const double middle = mul_add<Fused>(a[2], r, a[1]);
    const double far = mul_add<Fused>(a[5], r2, mul_add<Fused>(a[4], r, a[3]));
    return mul_add<Fused>(r2 * r2, far, mul_add<Fused>(r2, middle, near));
}

// k, the nearest integer to t, from shifted = t + pow_general_shifter: its
// low bits.
inline std::int32_t nearest_integer(double shifted) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_of(shifted)));
}

// 2^z from t = 128 z, `shifted` and k (nearest_integer), for every z that
// the general path evaluates (pow_general_z_zero to
// pow_general_z_out_of_range), within exp2_total_plain or exp2_total_fused
// relative.
//   t = k + g, k an integer, |g| <= 1/2;
//   2^z = 2^(k >> 7) 2^((k & 127)/128) 2^(g/128), the last by a polynomial of
//   degree 4.
template <bool Fused>
[[gnu::always_inline]] inline double exp2_of(double t, double shifted, std::int32_t k) {
    static_assert(pow_exp2_degree == 4, "the evaluation below takes four coefficients");
    // k as a double: where fused multiply-add is, so is an instruction that
    // rounds to an integer (in the mode fixed at program start, to nearest),
    // which gives it sooner than `shifted` does.
    double nearest;
    if constexpr (Fused)
        nearest = std::nearbyint(t);
    else
        nearest = shifted - pow_general_shifter;
    const double g = t - nearest;  // exact
    const double* b = pow_exp2_coefficients;
    const double p = mul_add<Fused>(g * g, mul_add<Fused>(b[3], g, b[2]), mul_add<Fused>(b[1], g, b[0]));
    // 2^((k & 127)/128) with 2^(k >> 7) added to its exponent field.
    const double scaled = double_from_bits(
        bits_of(pow_exp2_table[k & (pow_exp2_table_size - 1)]) +
        (static_cast<std::uint64_t>(static_cast<std::int64_t>(k >> pow_exp2_table_bits)) << 52));
    return mul_add<Fused>(scaled * g, p, scaled);
}

// The fast evaluation of x^y: decided, with the nearest single, when x is a
// positive normal single, y is finite, the power lies well inside the range
// of normal singles, and its evaluation in double lies far enough from every
// rounding boundary. Otherwise not decided; `evaluated` then tells whether
// t = 128 y log2(x) and v, the evaluation of 2^(t/128), are at hand.
// (y = 0 gives t = 0 and 1.)
struct fast_attempt {
    bool decided;
    bool evaluated;
    float result;
    double t;
    double v;
};

template <bool Fused>
[[gnu::always_inline]] inline fast_attempt fast_power(float x, float y) {
    const std::uint32_t bits = bits_of(x);
    if (bits - 0x00800000u >= 0x7F000000u) [[unlikely]]
        return {false, false, 0.0f, 0.0, 0.0};  // not a positive normal finite single
    const double t = static_cast<double>(y) * log2_128_of_normal<Fused>(bits);  // 128 z, z = y log2 x
    // k = t rounded, in the low bits of `shifted` while |t| < 2^51. One test
    // of those bits finds t finite and pow_general_k_low <= k <=
    // pow_general_k_high.
    const double shifted = t + pow_general_shifter;
    constexpr std::uint64_t lowest =
        std::bit_cast<std::uint64_t>(pow_general_shifter) - std::uint64_t{-pow_general_k_low};
    if (bits_of(shifted) - lowest > std::uint64_t{pow_general_k_high - pow_general_k_low}) [[unlikely]]
        return {false, false, 0.0f, 0.0, 0.0};
    const std::int32_t k = nearest_integer(shifted);
    const double v = exp2_of<Fused>(t, shifted, k);
    if (k <= pow_general_k_subnormal) [[unlikely]] {
        // The result may be subnormal. Every value within the error bound
        // (here in absolute terms: v lies below the factor 0x1.02p-126 of
        // pow_general_subnormal_error) must round alike.
        constexpr double error = pow_general_subnormal_error;
        const float a = static_cast<float>(v - error);
        if (a == static_cast<float>(v + error))
            return {true, true, a, t, v};
        return {false, true, 0.0f, t, v};
    }
    // The error of the two evaluations lies within the bound, and so within
    // pow_general_slack units in the last place of v (general_bound_normal).
    // The 29 bits of v below the single's last place must lie further than
    // that from the midpoint 2^28: then no rounding boundary lies within the
    // error, and v rounds as x^y does.
    constexpr std::uint64_t slack = pow_general_slack;
    if (near_single_midpoint(v, slack)) [[unlikely]]
        return {false, true, 0.0f, t, v};
    return {true, true, static_cast<float>(v), t, v};
}

// What the fast evaluation leaves (pow_general.cpp): of x^y for finite
// x > 0 and finite y != 0, and of pow_real(x, y) for every x and y (the
// special operands and negative bases too, with their reports).
power_result rare_positive_power(float x, float y, const fast_attempt& a);
float rare_pow_real(float x, float y, const fast_attempt& a);

// The general path whole, in both forms: x^y for finite x > 0 and finite
// y != 0 (positive_power_plain and _fused, power_paths.h), and pow_real.
template <bool Fused>
[[gnu::always_inline]] inline power_result general_positive_power(float x, float y) {
    const fast_attempt a = fast_power<Fused>(x, y);
    if (a.decided)
        return {a.result, false};
    return rare_positive_power(x, y, a);
}

template <bool Fused>
[[gnu::always_inline]] inline float general_pow_real(float x, float y) {
    const fast_attempt a = fast_power<Fused>(x, y);
    if (a.decided) [[likely]]
        return a.result;
    return rare_pow_real(x, y, a);
}
