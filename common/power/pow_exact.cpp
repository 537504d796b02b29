// The slow path of the power function: multi-precision evaluation with a
// bound on its error, at growing precision until the rounding to single is
// decided, and an exact test for powers that fall on a rounding boundary.
//
// Precisions: 128, 256, 1024 and 4096 fraction bits, each with a bound on
// its error derived from the error of every operation: the arithmetic and
// the series in pow_exact_fixed.h, the steps to x^y = 2^n R in
// pow_exact_approximation.h, the ends of the range and the rounding below. A power exactly on a boundary is recognised at any of them; a
// case that is still open at 4096 bits is decided by the approximation
// itself, since a power that is no boundary is not known to come that close
// to one.
//
// The exact cases: a power can fall exactly on a boundary only if x^y is a
// dyadic rational b 2^eb with b odd and small. With x = mx 2^ex and
// y = my 2^ey (mx, my odd), power_is_exactly recognises:
//   - x a power of two (mx = 1) and ex y an integer: x^y = 2^(ex y);
//   - y an integer from 1 to 25 and mx >= 3: x^y = mx^y 2^(ex y);
//   - y = my / 2^k with k <= 3 and mx a perfect 2^k-th power t^(2^k):
//     x^y = t^my 2^(ex my / 2^k), my from 1 to 25.
// Any other x^y is no such dyadic rational (an irrational or a fraction with
// an odd denominator, or an odd part above 2^25), so it lies off every
// boundary of single precision. The boundaries that are tested: the midpoint
// between two singles (b = 2q + 1, a tie that goes to the even neighbour),
// the largest single (2^24 - 1) 2^104, above which the power is out of
// range, and 2^-150, half the smallest subnormal, a tie that goes to zero.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>

#include "float_bits.h"
#include "pow_exact_approximation.h"
#include "power_paths.h"

namespace {

using exact_fixed::add, exact_fixed::approximate_power, exact_fixed::compare, exact_fixed::fixed,
    exact_fixed::power_approximation, exact_fixed::shift, exact_fixed::subtract,
    exact_fixed::times_power_of_two;

// base^n for a small n, or 0 when it exceeds `limit`.
std::int64_t integer_power_up_to(std::int64_t base, std::int64_t n, std::int64_t limit) {
    std::int64_t p = 1;
    for (std::int64_t i = 0; i < n; ++i) {
        p *= base;
        if (p > limit)
            return 0;
    }
    return p;
}

// The largest s with s * s <= v, bit by bit from the top, for 0 <= v < 2^62.
std::int64_t integer_sqrt(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    std::uint64_t s = 0;
    for (std::uint64_t bit = std::uint64_t{1} << 31; bit != 0; bit >>= 1)
        if ((s + bit) * (s + bit) <= u)
            s += bit;
    return static_cast<std::int64_t>(s);
}

// Whether x^y (x > 0, x != 1) is exactly b * 2^eb, b odd and positive.
// x = mx 2^ex and y = my 2^ey with mx, my odd.
bool power_is_exactly(float x, float y, std::int64_t b, int eb) {
    const odd_form fx = odd_form_of(x);
    const odd_form fy = odd_form_of(y);
    const std::int64_t mx = fx.odd;
    const std::int64_t ex = fx.exponent;
    const std::int64_t my = fy.odd;
    if (fy.exponent >= 0) {  // y is the integer my * 2^ey
        if (mx == 1) {       // 2^(ex y): |ex y| >= 2^31 > |eb| once ey > 30
            return b == 1 && fy.exponent <= 30 && ex * my * (std::int64_t{1} << fy.exponent) == eb;
        }
        // An odd mx >= 3 needs 1 <= y <= 25 for mx^y to be an odd b < 2^26.
        if (my < 0 || fy.exponent > 4)
            return false;
        const std::int64_t n = my << fy.exponent;
        return n <= 25 && integer_power_up_to(mx, n, b) == b && ex * n == eb;
    }
    const int k = -fy.exponent;  // y = my / 2^k
    if (mx == 1) {               // 2^(ex my / 2^k) = 2^eb: ex my = eb 2^k, |ex my| < 2^32
        return b == 1 && k <= 30 && ex * my == eb * (std::int64_t{1} << k);
    }
    // mx >= 3: mx^my = b^(2^k) needs my > 0, mx = t^(2^k) with t >= 3, so
    // 2^k <= 15, and b = t^my.
    if (my < 0 || k > 3 || ex % (std::int64_t{1} << k) != 0)
        return false;
    std::int64_t t = mx;
    for (int i = 0; i < k; ++i) {
        const std::int64_t s = integer_sqrt(t);
        if (s * s != t)
            return false;
        t = s;
    }
    return my <= 25 && integer_power_up_to(t, my, b) == b && (ex >> k) * my == eb;
}

enum class decision { decided, undecided };

struct attempt {
    decision outcome;
    power_result result;
};

constexpr attempt undecided{decision::undecided, {}};
constexpr attempt out_of_range{decision::decided, {0.0f, true}};
constexpr attempt decided(float value) { return {decision::decided, {value, false}}; }

// Steps 6 and 7 take x^y = 2^n R with R in [1, 2) within p.error ulps
// (steps 1 to 5, pow_exact_approximation.h); their comparisons and shifts
// are exact, so each asks only whether a boundary lies within that error.

// 6a. The top end, n >= 127. From 2^128 on (n >= 128, R >= 1; the true R is
// at least 1 - 2^-80) x^y is out of range. At n = 127 it is from the
// largest single on, (2 - 2^-23) 2^127, exactly on it too; below, the
// rounding (step 7) decides, and a result rounded up to 2^128 is out of
// range there.
template <int F>
std::optional<attempt> at_the_top(const power_approximation<F>& p, float x, float y, bool last) {
    if (p.n >= 128)
        return out_of_range;
    const fixed<F> limit = subtract(fixed<F>::integer(2), shift(fixed<F>::integer(1), -23));
    const fixed<F> error = fixed<F>::ulps(p.error);
    if (compare(p.R, add(limit, error)) >= 0)
        return out_of_range;
    if (compare(add(p.R, error), limit) >= 0) {
        if (power_is_exactly(x, y, (std::int64_t{1} << 24) - 1, 104))
            return out_of_range;
        if (!last)
            return undecided;
        if (compare(p.R, limit) >= 0)
            return out_of_range;
    }
    return std::nullopt;
}

// 6b. The bottom end, n <= -150. For n <= -152, x^y = 2^n R is below
// 2^-151 (1 + 2^-80) (R < 2, and the true R is within 2^48 ulps of it), so
// below 2^-150, half the smallest subnormal: zero. So it is for n = -151, unless R lies within its
// error of 2: then x^y lies within it of 2^-150, a tie that goes to zero
// when exact, and else the next precision decides, the last by R < 2 (to
// zero). At n = -150 it is one smallest subnormal when R > 1; 2^-150 itself
// is a tie that goes to zero.
template <int F>
attempt at_the_bottom(const power_approximation<F>& p, float x, float y, bool last) {
    const fixed<F> error = fixed<F>::ulps(p.error);
    if (p.n <= -151) {
        const bool near_the_tie = p.n == -151 && compare(add(p.R, error), fixed<F>::integer(2)) >= 0;
        if (near_the_tie && !last && !power_is_exactly(x, y, 1, -150))
            return undecided;
        return decided(0.0f);
    }
    const fixed<F> one = fixed<F>::integer(1);
    if (compare(p.R, add(one, error)) > 0)
        return decided(0x1p-149f);
    if (power_is_exactly(x, y, 1, -150))
        return decided(0.0f);
    if (!last)
        return undecided;
    return decided(compare(p.R, one) > 0 ? 0x1p-149f : 0.0f);
}

// 7. The rounding: Q = R 2^sh (exact, sh <= 23) to the nearest integer, the
// result that integer times 2^(n - sh); the error of Q is p.error 2^sh ulps.
template <int F>
attempt rounded(const power_approximation<F>& p, float x, float y, bool last) {
    const int sh = p.n >= -126 ? 23 : static_cast<int>(p.n) + 149;
    fixed<F> q_fixed = shift(p.R, sh);
    const std::uint64_t q = q_fixed.integer_part();
    q_fixed.d[F] = 0;
    q_fixed.d[F + 1] = 0;
    fixed<F> half;
    half.d[F - 1] = 0x80000000u;
    const int above = compare(q_fixed, half);
    const fixed<F> distance = above >= 0 ? subtract(q_fixed, half) : subtract(half, q_fixed);
    bool tie = false;
    if (compare(distance, shift(fixed<F>::ulps(p.error), sh)) <= 0) {
        tie = power_is_exactly(x, y, static_cast<std::int64_t>(2 * q + 1), static_cast<int>(p.n) - sh - 1);
        if (!tie && !last)
            return undecided;
        // At the last level an approximation that falls on the midpoint
        // itself is taken for a tie.
        tie = tie || above == 0;
    }
    // A tie goes to the even neighbour.
    const std::uint64_t rounded = tie ? q + (q & 1) : above > 0 ? q + 1 : q;
    const float value =
        static_cast<float>(times_power_of_two(static_cast<double>(rounded), static_cast<int>(p.n) - sh));
    if (std::isinf(value))
        return out_of_range;
    return decided(value);
}

// One evaluation at 32 F fraction bits. When `last`, a case that the error
// bound leaves open and that is on no boundary is decided by the side of the
// boundary where the approximation lies.
template <int F>
attempt evaluate(float x, float y, double log2_estimate, bool last) {
    // 1 to 5. x^y = 2^n R (pow_exact_approximation.h).
    const power_approximation<F> p = approximate_power<F>(x, y, log2_estimate);
    // 6. The ends of the range.
    if (p.n >= 127)
        if (const std::optional<attempt> a = at_the_top(p, x, y, last))
            return *a;
    if (p.n <= -150)
        return at_the_bottom(p, x, y, last);
    // 7. The rounding to single.
    return rounded(p, x, y, last);
}

}  // namespace

power_result positive_power_exact_from(exact_precision first, float x, float y, double log2_estimate) {
    using level = attempt (*)(float, float, double, bool);
    constexpr level levels[] = {evaluate<4>, evaluate<8>, evaluate<32>, evaluate<128>};
    constexpr int last = static_cast<int>(exact_precision::bits_4096);
    static_assert(std::size(levels) == last + 1, "one evaluation for each precision");
    for (int i = static_cast<int>(first); i < last; ++i) {
        const attempt a = levels[i](x, y, log2_estimate, false);
        if (a.outcome == decision::decided)
            return a.result;
    }
    return levels[last](x, y, log2_estimate, true).result;
}

power_result positive_power_exact(float x, float y, double log2_estimate) {
    return positive_power_exact_from(exact_precision::bits_128, x, y, log2_estimate);
}
