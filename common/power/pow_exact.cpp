// The slow path of the power function: multi-precision evaluation with a
// bound on its error, at growing precision until the rounding to single is
// decided, and an exact test for powers that fall on a rounding boundary.
//
// Precisions: 128, 256, 1024 and 4096 fraction bits, each with a bound on
// its error. A power exactly on a boundary is recognised at any of them; a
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
// boundary of single precision. The boundaries that are tested: the midpoint between two singles (b = 2q + 1, a tie that goes
// to the even neighbour), the largest single (2^24 - 1) 2^104, above which
// the power is out of range, and 2^-150, half the smallest subnormal, a tie
// that goes to zero.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "float_bits.h"
#include "power_paths.h"

namespace {

// An unsigned fixed-point number: F fraction limbs of 32 bits and two
// integer limbs, least significant first. One unit in the last place (ulp)
// is 2^(-32 F).
template <int F>
struct fixed {
    static constexpr int size = F + 2;
    std::uint32_t d[size] = {};

    static fixed integer(std::uint64_t n) {
        fixed r;
        r.d[F] = static_cast<std::uint32_t>(n);
        r.d[F + 1] = static_cast<std::uint32_t>(n >> 32);
        return r;
    }
    // n ulps.
    static fixed ulps(std::uint64_t n) {
        fixed r;
        r.d[0] = static_cast<std::uint32_t>(n);
        r.d[1] = static_cast<std::uint32_t>(n >> 32);
        return r;
    }
    std::uint64_t integer_part() const { return d[F] | std::uint64_t{d[F + 1]} << 32; }
    bool is_zero() const {
        for (const std::uint32_t limb : d)
            if (limb != 0)
                return false;
        return true;
    }
};

template <int F>
int compare(const fixed<F>& a, const fixed<F>& b) {
    for (int i = fixed<F>::size - 1; i >= 0; --i)
        if (a.d[i] != b.d[i])
            return a.d[i] < b.d[i] ? -1 : 1;
    return 0;
}

template <int F>
fixed<F> add(const fixed<F>& a, const fixed<F>& b) {
    fixed<F> r;
    std::uint64_t carry = 0;
    for (int i = 0; i < fixed<F>::size; ++i) {
        const std::uint64_t t = std::uint64_t{a.d[i]} + b.d[i] + carry;
        r.d[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    return r;
}

// a - b for a >= b.
template <int F>
fixed<F> subtract(const fixed<F>& a, const fixed<F>& b) {
    fixed<F> r;
    std::uint64_t borrow = 0;
    for (int i = 0; i < fixed<F>::size; ++i) {
        const std::uint64_t t = std::uint64_t{a.d[i]} - b.d[i] - borrow;
        r.d[i] = static_cast<std::uint32_t>(t);
        borrow = (t >> 32) & 1u;
    }
    return r;
}

// a * b truncated to the fixed point: an error below one ulp.
template <int F>
fixed<F> multiply(const fixed<F>& a, const fixed<F>& b) {
    constexpr int n = fixed<F>::size;
    std::uint32_t product[2 * n] = {};
    for (int i = 0; i < n; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < n; ++j) {
            const std::uint64_t t = std::uint64_t{a.d[i]} * b.d[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product[i + n] = static_cast<std::uint32_t>(carry);
    }
    fixed<F> r;
    for (int i = 0; i < n; ++i)
        r.d[i] = product[i + F];
    return r;
}

// a * k, exact while the integer part fits.
template <int F>
fixed<F> multiply(const fixed<F>& a, std::uint32_t k) {
    fixed<F> r;
    std::uint64_t carry = 0;
    for (int i = 0; i < fixed<F>::size; ++i) {
        const std::uint64_t t = std::uint64_t{a.d[i]} * k + carry;
        r.d[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    return r;
}

// a / k truncated: an error below one ulp.
template <int F>
fixed<F> divide(const fixed<F>& a, std::uint32_t k) {
    fixed<F> r;
    std::uint64_t rest = 0;
    for (int i = fixed<F>::size - 1; i >= 0; --i) {
        const std::uint64_t t = rest << 32 | a.d[i];
        r.d[i] = static_cast<std::uint32_t>(t / k);
        rest = t % k;
    }
    return r;
}

// a * 2^s; a right shift truncates (an error below one ulp).
template <int F>
fixed<F> shift(const fixed<F>& a, int s) {
    constexpr int n = fixed<F>::size;
    fixed<F> r;
    const int limbs = (s < 0 ? -s : s) / 32;
    const int bits = (s < 0 ? -s : s) % 32;
    for (int i = 0; i < n; ++i) {
        const int from = s < 0 ? i + limbs : i - limbs;
        const auto limb = [&](int k) -> std::uint64_t { return k >= 0 && k < n ? a.d[k] : 0; };
        if (s < 0) {
            const std::uint64_t t = limb(from) | limb(from + 1) << 32;
            r.d[i] = static_cast<std::uint32_t>(t >> bits);
        } else {
            const std::uint64_t t = limb(from) << 32 | limb(from - 1);
            r.d[i] = static_cast<std::uint32_t>(t >> (32 - bits));
        }
    }
    return r;
}

// A signed value: a sign and a magnitude.
template <int F>
struct signed_fixed {
    bool negative = false;
    fixed<F> magnitude;
};

template <int F>
signed_fixed<F> add(const signed_fixed<F>& a, const signed_fixed<F>& b) {
    if (a.negative == b.negative)
        return {a.negative, add(a.magnitude, b.magnitude)};
    if (compare(a.magnitude, b.magnitude) >= 0)
        return {a.negative, subtract(a.magnitude, b.magnitude)};
    return {b.negative, subtract(b.magnitude, a.magnitude)};
}

template <int F>
signed_fixed<F> negated(signed_fixed<F> a) {
    a.negative = !a.negative;
    return a;
}

// A value together with a bound on its error, in ulps.
template <int F>
struct approximation {
    fixed<F> value;
    double error;
};

// atanh(num / den) = t + t^3/3 + t^5/5 + ... for 0 <= num / den <= 1/3.
template <int F>
approximation<F> atanh_of_ratio(std::uint32_t num, std::uint32_t den) {
    const fixed<F> t = divide(fixed<F>::integer(num), den);
    const fixed<F> t2 = multiply(t, t);
    fixed<F> term = t;
    fixed<F> sum = t;
    double terms = 0;
    for (std::uint32_t k = 3;; k += 2) {
        term = multiply(term, t2);
        if (term.is_zero())
            break;
        sum = add(sum, divide(term, k));
        ++terms;
    }
    // Each term carries at most about 2 ulps; the tail after the last is
    // below 4 ulps.
    return {sum, 3 * terms + 8};
}

// e^r for 0 <= r < 1, by its Taylor series.
template <int F>
approximation<F> exp_of(const fixed<F>& r) {
    fixed<F> term = r;
    fixed<F> sum = add(fixed<F>::integer(1), r);
    double terms = 0;
    for (std::uint32_t k = 2;; ++k) {
        term = divide(multiply(term, r), k);
        if (term.is_zero())
            break;
        sum = add(sum, term);
        ++terms;
    }
    return {sum, 5 * terms + 8};
}

// v * 2^e, exact while the result is a normal double.
double times_power_of_two(double v, int e) {
    for (; e > 1000; e -= 1000)
        v *= 0x1p1000;
    for (; e < -1000; e += 1000)
        v *= 0x1p-1000;
    return v * double_from_bits(static_cast<std::uint64_t>(e + 1023) << 52);
}

// The largest integer not above v, for |v| < 2^62.
std::int64_t floor_of(double v) {
    auto n = static_cast<std::int64_t>(v);  // toward zero
    if (static_cast<double>(n) > v)
        --n;
    return n;
}

// The smallest integer not below v, for 0 <= v < 2^63.
std::uint64_t ceil_of(double v) {
    auto n = static_cast<std::uint64_t>(v);  // toward zero
    if (static_cast<double>(n) < v)
        ++n;
    return n;
}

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

// One evaluation at 32 F fraction bits. When `last`, a case that the error
// bound leaves open and that is on no boundary is decided by the side of the
// boundary where the approximation lies.
template <int F>
attempt evaluate(float x, float y, double log2_estimate, bool last) {
    // x = m 2^e with m in [1, 2): ln x = e ln 2 + 2 atanh((m - 1) / (m + 1)).
    const odd_form fx = odd_form_of(x);
    std::int64_t mx = fx.odd;
    int e = fx.exponent;
    while (mx < (std::int64_t{1} << 23)) {
        mx <<= 1;
        --e;
    }
    e += 23;  // x = (mx / 2^23) 2^e
    const std::uint32_t m = static_cast<std::uint32_t>(mx);
    const approximation<F> ln2_half = atanh_of_ratio<F>(1, 3);
    const fixed<F> ln2 = shift(ln2_half.value, 1);
    const double ln2_error = 2 * ln2_half.error;
    const approximation<F> lnm_half = atanh_of_ratio<F>(m - (1u << 23), m + (1u << 23));
    const signed_fixed<F> ln_m{false, shift(lnm_half.value, 1)};
    const signed_fixed<F> e_ln2{e < 0, multiply(ln2, static_cast<std::uint32_t>(e < 0 ? -e : e))};
    const signed_fixed<F> ln_x = add(e_ln2, ln_m);
    const double ln_x_error = std::fabs(static_cast<double>(e)) * ln2_error + 2 * lnm_half.error + 1;

    // w = y ln x, with y = my 2^s.
    const odd_form fy = odd_form_of(y);
    const auto y_odd = static_cast<std::uint32_t>(fy.odd < 0 ? -fy.odd : fy.odd);
    signed_fixed<F> w{ln_x.negative != (fy.odd < 0), shift(multiply(ln_x.magnitude, y_odd), fy.exponent)};
    const double w_error = times_power_of_two(ln_x_error * y_odd, fy.exponent) + 1;

    // r = w - n ln 2 in [0, ln 2).
    auto n = floor_of(log2_estimate);
    const auto n_ln2 = [&](std::int64_t k) {
        return signed_fixed<F>{k < 0, multiply(ln2, static_cast<std::uint32_t>(k < 0 ? -k : k))};
    };
    signed_fixed<F> r = add(w, negated(n_ln2(n)));
    const signed_fixed<F> ln2_signed{false, ln2};
    while (r.negative && !r.magnitude.is_zero()) {
        --n;
        r = add(r, ln2_signed);
    }
    while (compare(r.magnitude, ln2) >= 0) {
        ++n;
        r = add(r, negated(ln2_signed));
    }
    const double r_error = w_error + static_cast<double>(n < 0 ? -n : n) * ln2_error + 1;
    const approximation<F> big_r = exp_of(r.magnitude);  // x^y = 2^n R, R in [1, 2)
    const double total = big_r.error + 2 * r_error + 2;
    const auto error = total < 0x1p60 ? ceil_of(total) : ~std::uint64_t{0} >> 4;
    const fixed<F>& R = big_r.value;
    const attempt undecided{decision::undecided, {}};

    if (n >= 128)
        return {decision::decided, {0.0f, true}};
    if (n == 127) {
        // The largest single is (2 - 2^-23) 2^127.
        const fixed<F> limit = subtract(fixed<F>::integer(2), shift(fixed<F>::integer(1), -23));
        if (compare(R, add(limit, fixed<F>::ulps(error))) >= 0)
            return {decision::decided, {0.0f, true}};
        if (compare(add(R, fixed<F>::ulps(error)), limit) >= 0) {
            if (power_is_exactly(x, y, (std::int64_t{1} << 24) - 1, 104))
                return {decision::decided, {0.0f, true}};
            if (!last)
                return undecided;
            if (compare(R, limit) >= 0)
                return {decision::decided, {0.0f, true}};
        }
    }
    if (n <= -151)
        return {decision::decided, {0.0f, false}};  // below 2^-150 * R / 2 < half the smallest subnormal
    if (n == -150) {
        // 2^-150 R: one smallest subnormal when R > 1; 2^-150 itself is a tie that goes to zero.
        const fixed<F> one = fixed<F>::integer(1);
        if (compare(R, add(one, fixed<F>::ulps(error))) > 0)
            return {decision::decided, {0x1p-149f, false}};
        if (power_is_exactly(x, y, 1, -150))
            return {decision::decided, {0.0f, false}};
        if (!last)
            return undecided;
        return {decision::decided, {compare(R, one) > 0 ? 0x1p-149f : 0.0f, false}};
    }
    // Round Q = R 2^sh to an integer: the result is that integer times 2^(n - sh).
    const int sh = n >= -126 ? 23 : static_cast<int>(n) + 149;
    fixed<F> q_fixed = shift(R, sh);
    const std::uint64_t q = q_fixed.integer_part();
    q_fixed.d[F] = 0;
    q_fixed.d[F + 1] = 0;
    fixed<F> half;
    half.d[F - 1] = 0x80000000u;
    const int above = compare(q_fixed, half);
    const fixed<F> distance = above >= 0 ? subtract(q_fixed, half) : subtract(half, q_fixed);
    bool tie = false;
    if (compare(distance, shift(fixed<F>::ulps(error), sh)) <= 0) {
        tie = power_is_exactly(x, y, static_cast<std::int64_t>(2 * q + 1), static_cast<int>(n) - sh - 1);
        if (!tie && !last)
            return undecided;
        // At the last level an approximation that falls on the midpoint
        // itself is taken for a tie.
        tie = tie || above == 0;
    }
    // A tie goes to the even neighbour.
    const std::uint64_t rounded = tie ? q + (q & 1) : above > 0 ? q + 1 : q;
    const float value =
        static_cast<float>(times_power_of_two(static_cast<double>(rounded), static_cast<int>(n) - sh));
    if (std::isinf(value))
        return {decision::decided, {0.0f, true}};
    return {decision::decided, {value, false}};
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
