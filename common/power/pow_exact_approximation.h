// The approximation that the power's exact path (pow_exact.cpp) rounds:
// x^y = 2^n R with R in [1, 2), in fixed point of F fraction limbs
// (pow_exact_fixed.h), with a bound on the error of R in ulps (u), in
// numbered steps, each with the derivation of its bound.
//
// The bounds are kept in doubles: sums of integers, products by |e|, |n|
// and the odd part of y, and scalings by powers of two. For the powers that
// reach this path they stay below 2^48 (step 5), so a rounding of one of
// these few operations, where it is not exact, is below half a unit of a
// double there, 2^-6 ulps; the 1s and 2s that steps 2, 4 and 5 add and no
// operation needs cover them many times.
#pragma once

#include <cmath>
#include <cstdint>

#include "float_bits.h"
#include "pow_exact_fixed.h"

namespace exact_fixed {

// v * 2^e, exact while the result is a normal double.
inline double times_power_of_two(double v, int e) {
    for (; e > 1000; e -= 1000)
        v *= 0x1p1000;
    for (; e < -1000; e += 1000)
        v *= 0x1p-1000;
    return v * double_from_bits(static_cast<std::uint64_t>(e + 1023) << 52);
}

// The largest integer not above v, for |v| < 2^62.
inline std::int64_t floor_of(double v) {
    auto n = static_cast<std::int64_t>(v);  // toward zero
    if (static_cast<double>(n) > v)
        --n;
    return n;
}

// The smallest integer not below v, for 0 <= v < 2^63.
inline std::uint64_t ceil_of(double v) {
    auto n = static_cast<std::uint64_t>(v);  // toward zero
    if (static_cast<double>(n) < v)
        ++n;
    return n;
}

// 1. The reduction of x > 0: x = (m / 2^23) 2^e with m in [2^23, 2^24),
// exactly, for a normal or subnormal x (e from -149 to 127).
struct reduced_base {
    std::uint32_t m;
    int e;
};

inline reduced_base reduce_base(float x) {
    const odd_form fx = odd_form_of(x);
    std::int64_t mx = fx.odd;
    int e = fx.exponent;
    while (mx < (std::int64_t{1} << 23)) {
        mx <<= 1;
        --e;
    }
    return {static_cast<std::uint32_t>(mx), e + 23};
}

// 2. ln 2 = 2 atanh(1/3) and ln x = e ln 2 + 2 atanh((m - 2^23)/(m + 2^23)),
// the ratio in [0, 1/3).
//   - Doubling (a left shift) is exact: ln 2 has twice the error of its
//     atanh, ln m twice that of its own. Both come out low (the series do).
//   - e ln 2 is a product by the integer |e| <= 149: exact, |e| times the
//     error of ln 2.
//   - The signed sum of e ln 2 and ln m is exact.
// So |ln x - computed| <= |e| ln2_error + 2 atanh_error(m). The code adds
// 1 that no operation needs (the margin for the doubles' rounding, above).
template <int F>
struct logarithms {
    approximation<F> ln2;
    signed_approximation<F> ln_x;
};

template <int F>
logarithms<F> logarithms_of(reduced_base b) {
    const approximation<F> ln2_half = atanh_of_ratio<F>(1, 3);
    const fixed<F> ln2 = shift(ln2_half.value, 1);
    const double ln2_error = 2 * ln2_half.error;
    const approximation<F> lnm_half = atanh_of_ratio<F>(b.m - (1u << 23), b.m + (1u << 23));
    const signed_fixed<F> ln_m{false, shift(lnm_half.value, 1)};
    const signed_fixed<F> e_ln2{b.e < 0, multiply(ln2, static_cast<std::uint32_t>(b.e < 0 ? -b.e : b.e))};
    const double ln_x_error = std::fabs(static_cast<double>(b.e)) * ln2_error + 2 * lnm_half.error + 1;
    return {{ln2, ln2_error}, {add(e_ln2, ln_m), ln_x_error}};
}

// 3. w = y ln x, with y = my 2^s (my odd, |my| < 2^24): |ln x| my is a
// product by an integer, exact (|ln x| < 104, so it stays below 2^31), and
// then the shift by s is exact for s >= 0 (|w| stays below 2^7 for every
// power that reaches this path) and truncates for s < 0. So
// |w - computed| <= ln_x_error |my| 2^s + (1 if s < 0). The code adds the 1
// for every s: for s >= 0 it is a margin.
template <int F>
signed_approximation<F> times_exponent(const signed_approximation<F>& ln_x, float y) {
    const odd_form fy = odd_form_of(y);
    const auto y_odd = static_cast<std::uint32_t>(fy.odd < 0 ? -fy.odd : fy.odd);
    const signed_fixed<F> w{ln_x.value.negative != (fy.odd < 0),
                            shift(multiply(ln_x.value.magnitude, y_odd), fy.exponent)};
    return {w, times_power_of_two(ln_x.error * y_odd, fy.exponent) + 1};
}

// 4. r = w - n ln 2 in [0, ln 2) (the computed ln 2), n first the floor of
// the estimate of log2 x^y, then moved by one until r is in range. Every
// step is exact (the product by the integer |n|, below 2^8, the sums), so
// the r computed is exactly w - n ln2 with the computed w and ln 2, and
// |r - (y ln x - n ln 2)| <= w_error + |n| ln2_error. The code adds 1 that
// no operation needs.
template <int F>
struct reduced_exponent {
    std::int64_t n;
    approximation<F> r;
};

template <int F>
reduced_exponent<F> reduce_exponent(const signed_approximation<F>& w, const approximation<F>& ln2,
                                    double log2_estimate) {
    auto n = floor_of(log2_estimate);
    const auto n_ln2 = [&](std::int64_t k) {
        return signed_fixed<F>{k < 0, multiply(ln2.value, static_cast<std::uint32_t>(k < 0 ? -k : k))};
    };
    signed_fixed<F> r = add(w.value, negated(n_ln2(n)));
    const signed_fixed<F> ln2_signed{false, ln2.value};
    while (r.negative && !r.magnitude.is_zero()) {
        --n;
        r = add(r, ln2_signed);
    }
    while (compare(r.magnitude, ln2.value) >= 0) {
        ++n;
        r = add(r, negated(ln2_signed));
    }
    return {n, {r.magnitude, w.error + static_cast<double>(n < 0 ? -n : n) * ln2.error + 1}};
}

// 5. R = e^r, so that x^y = 2^n e^(r*) with r* = y ln x - n ln 2 exactly.
//   |R - e^(r*)| <= |R - e^r| + |e^r - e^(r*)|
//                <= exp_error + e^max(r, r*) |r - r*|,
// and r < ln 2, |r - r*| <= r_error u =: d, so e^max(r, r*) <= 2 e^d:
//   |R - e^(r*)| <= exp_error + 2 r_error + 2 r_error (e^d - 1).
// The factor 2 is needed (e^r reaches 2). The last term is below
// 4 r_error^2 u, below 2^-30 ulps for r_error < 2^48, and the code adds 2
// for it: a margin of nearly 2 ulps. Then the bound is rounded up to an
// integer.
//
// Where the total stays: for |y log2 x| <= 160 (the path is asked for less),
// |e| >= 2 gives |log2 x| >= 1, |y| <= 160 and ln_x_error < 2^21 (step 2,
// atanh_error < 2^12 at 4096 bits); |e| <= 1 gives ln_x_error < 2^14 and
// |log2 x| >= 2^-24, |y| < 2^31. So w_error < 2^45, r_error < 2^46 and the
// total is below 2^48, far from the guard of 2^60 (never reached, but for
// inputs far off the range of singles).
template <int F>
struct power_approximation {
    std::int64_t n;
    fixed<F> R;
    std::uint64_t error;  // ulps
};

template <int F>
power_approximation<F> approximate_power(float x, float y, double log2_estimate) {
    const logarithms<F> logs = logarithms_of<F>(reduce_base(x));                      // 1, 2
    const signed_approximation<F> w = times_exponent(logs.ln_x, y);                   // 3
    const reduced_exponent<F> reduced = reduce_exponent(w, logs.ln2, log2_estimate);  // 4
    const approximation<F> big_r = exp_of(reduced.r.value);                           // 5
    const double total = big_r.error + 2 * reduced.r.error + 2;
    const auto error = total < 0x1p60 ? ceil_of(total) : ~std::uint64_t{0} >> 4;
    return {reduced.n, big_r.value, error};
}

}  // namespace exact_fixed
