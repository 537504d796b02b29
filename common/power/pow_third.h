// The path of x^y at the programs' one exponent, y = pow_third_y_bits (the
// single nearest 1/3), with tables and a budget of its own: no logarithm, no
// division, and a rounding test that leaves few bases to the general path.
//
// For every positive finite x: decided, with the nearest single, unless the
// evaluation lies too close to a rounding boundary; not for x <= 0,
// infinities and NaN.
//   x = 2^e m, m in [1, 2) (a subnormal x normalised by 2^23 first);
//   m c = 1 + r exactly, c with 20 significant bits from the entry of the
//   top 8 bits of m - 1, |r| at most third_r_reach;
//   x^y = 2^(e y) c^-y (1 + r)^y, (1 + r)^y ~ 1 + r q(r), q of degree 3.
// Error budget, proved by tools/power_proofs.py for both versions, relative;
// the figures named here are in proved_figures.md, which the script writes:
// the entries 2^(e y) and c^-y within third_exponent_table_error and
// third_c_table_error of their values; the polynomial within
// third_polynomial_error of (1 + r)^y; the roundings of the evaluation, the
// product s of the entries included, within third_rounding_error_plain and
// _fused. In all third_total_plain and _fused units in the last place of v
// (whose unit is at least 2^-53 v), which pow_third_slack covers: the
// rounding test fails for about one base in 2^29 / (2 pow_third_slack + 1).
// Every power lies within 2^third_power_reach of 1, well inside the normal
// singles: no range test is needed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "float_bits.h"
#include "pow_bounds.h"
#include "pow_evaluation.h"
#include "pow_tables.h"

// The tables of the path, by their bytes: both entries of a call are found
// from the one address.
inline const char* third_tables() { return reinterpret_cast<const char*>(&pow_third); }

// From the bits of x = 2^e m, m in [1, 2) as a double, and the entry of e.
// `Outcome` says what becomes of the result: Outcome::decided(v) for the
// single v, Outcome::left(x) for a base that the path leaves.
template <bool Fused, class Outcome>
[[gnu::always_inline]] inline auto third_power_of(float x, std::uint32_t bits, double m,
                                                  const pow_third_exponent& exponent) {
    // The entry of the 8 bits of m below its leading one (bits 15 to 22 of
    // x), as a byte offset into the table of 16-byte entries: with both
    // entries of a call found from one address by byte offsets, the
    // compiler spends no instruction on scaling an index (on the programs'
    // path every instruction counts, 2,364 times a run).
    static_assert(pow_third_table_bits == 8 && sizeof(pow_third_entry) == 16);
    static_assert(pow_third_degree == 4, "the evaluation below takes four coefficients");
    const auto& entry = *reinterpret_cast<const pow_third_entry*>(
        third_tables() + offsetof(pow_third_tables, entries) + ((bits >> 11) & 0xFF0u));
    const double r = mul_add<Fused>(m, entry.c, -1.0);  // exact
    const double* q = pow_third.coefficients;
    const double poly = mul_add<Fused>(mul_add<Fused>(mul_add<Fused>(q[3], r, q[2]), r, q[1]), r, q[0]);
    const double s = exponent.power * entry.c_to_minus_y;
    const double v = mul_add<Fused>(s * r, poly, s);
    constexpr std::uint64_t slack = pow_third_slack;
    if (near_single_midpoint(v, slack)) [[unlikely]]
        return Outcome::left(x);
    return Outcome::decided(static_cast<float>(v));
}

// A subnormal x, normalised exactly by 2^23 first; m from its bits. (A copy
// of its own, so that the common path keeps its constant offset into the
// table.)
template <bool Fused, class Outcome>
[[gnu::always_inline]] inline auto third_power_of_subnormal(float x) {
    const std::uint32_t bits = bits_of(x * 0x1p23f);
    const double m = static_cast<double>(real_from_bits((bits & 0x007FFFFFu) | 0x3F800000u));
    return third_power_of<Fused, Outcome>(
        x, bits, m, pow_third.exponents[(bits >> 23) + (pow_third_exponent_bias - 127 - 23)]);
}

template <bool Fused, class Outcome>
[[gnu::always_inline]] inline auto third_power(float x) {
    const std::uint32_t bits = bits_of(x);
    if (bits - 0x00800000u >= 0x7F000000u) [[unlikely]] {
        if (bits - 1u < 0x007FFFFFu)
            return third_power_of_subnormal<Fused, Outcome>(x);
        return Outcome::left(x);  // x <= 0, infinite or NaN
    }
    // The entry of e: the biased exponent of x (bits 23 to 30) as a byte
    // offset into the table of 16-byte entries, moved.
    static_assert(sizeof(pow_third_exponent) == 16);
    const auto& exponent = *reinterpret_cast<const pow_third_exponent*>(
        third_tables() + offsetof(pow_third_tables, exponents) +
        (pow_third_exponent_bias - 127) * sizeof(pow_third_exponent) + ((bits >> 19) & 0xFF0u));
    const double m = static_cast<double>(x) * exponent.inverse;  // exact
    return third_power_of<Fused, Outcome>(x, bits, m, exponent);
}
