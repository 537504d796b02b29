// The fixed-point arithmetic of the power's exact path (pow_exact.cpp), and
// its two series, atanh and exp, each with a bound on its error that is
// derived here from the error of every operation.
//
// An unsigned fixed-point number has F fraction limbs of 32 bits and two
// integer limbs; one unit in the last place (ulp, u below) is 2^(-32 F).
// Every operation is exact or truncates: an addition, a subtraction, a
// product by an integer and a left shift are exact while the result fits in
// the two integer limbs; a product of two numbers, a quotient by an integer
// and a right shift truncate, so each gives a value in (v - u, v] for the
// exact v. No step rounds up, so the series below come out low, never high.
#pragma once

#include <cstdint>

namespace exact_fixed {

template <int F>
struct fixed {
    static constexpr int size = F + 2;
    std::uint32_t d[size] = {};  // least significant first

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

// a * b truncated to the fixed point: in (ab - u, ab].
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

// a / k truncated: in (a/k - u, a/k].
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

// a * 2^s: exact for s >= 0 while it fits; for s < 0 truncated, in
// (a 2^s - u, a 2^s].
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

// A signed value: a sign and a magnitude. The sum of two is exact.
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

template <int F>
struct signed_approximation {
    signed_fixed<F> value;
    double error;
};

// The sum of a series and the number of its terms after the first that
// went into it.
template <int F>
struct series_sum {
    fixed<F> value;
    int terms;
};

// A series' bound on its error: so many ulps for each term after the first,
// and so many besides (the first term, the tail).
struct series_bound {
    double per_term;
    double besides;
    constexpr double of(int terms) const { return per_term * terms + besides; }
};

// atanh(t) = t + t^3/3 + t^5/5 + ... for t = num / den in [0, 1/3]: the
// computed t0 = t / 1 (truncated), t2 = t0 t0, the j-th power
// p_j = p_(j-1) t2 (p_0 = t0), and the sum of t0 and each p_j / (2j + 1),
// until p_j is zero.
template <int F>
series_sum<F> atanh_series(std::uint32_t num, std::uint32_t den) {
    const fixed<F> t = divide(fixed<F>::integer(num), den);
    const fixed<F> t2 = multiply(t, t);
    fixed<F> term = t;
    fixed<F> sum = t;
    int terms = 0;
    for (std::uint32_t k = 3;; k += 2) {
        term = multiply(term, t2);
        if (term.is_zero())
            break;
        sum = add(sum, divide(term, k));
        ++terms;
    }
    return {sum, terms};
}

// The error of atanh_series, with e_j = t^(2j+1) - p_j >= 0:
//   e_0 < u (the quotient);
//   t^2 - t2 = (t + t0)(t - t0) + (t0^2 - t2) < 2t u + u <= 5u/3;
//   e_j = t^2 e_(j-1) + p_(j-1) (t^2 - t2) + (p_(j-1) t2 - p_j)
//       < e_(j-1)/9 + (1/3)(5u/3) + u = e_(j-1)/9 + 14u/9,
//   so e_j < 7u/4 for every j (7/4 is the fixed point, and e_0 < 7u/4).
// A term t^(2j+1)/(2j+1) is taken with an error below
// e_j/(2j+1) + u <= 7u/12 + u = 19u/12 (the quotient truncates). The loop
// stops at the first p_J = 0, where t^(2J+1) = e_J < 7u/4; the terms left
// out sum to at most t^(2J+1)/(2J+1) / (1 - t^2) < (7u/4)(1/3)(9/8) = 21u/32.
// So the error is below 19/12 u a term and 1 + 21/32 = 53/32 u besides.
inline constexpr series_bound atanh_bound_derived{19.0 / 12, 53.0 / 32};
// The bound used: 3 a term (a margin of 1.42 ulps, a factor 1.9) and 8
// besides (a margin of 6.3 ulps).
inline constexpr series_bound atanh_bound{3, 8};
static_assert(atanh_bound.per_term >= atanh_bound_derived.per_term &&
                  atanh_bound.besides >= atanh_bound_derived.besides,
              "the bound used covers the derived one");

template <int F>
approximation<F> atanh_of_ratio(std::uint32_t num, std::uint32_t den) {
    const series_sum<F> s = atanh_series<F>(num, den);
    return {s.value, atanh_bound.of(s.terms)};
}

// e^r = 1 + r + r^2/2! + ... for 0 <= r < 1, r exact: the computed terms
// q_1 = r and q_k = (q_(k-1) r, truncated) / k, truncated, added to 1 + r
// from k = 2 until q_k is zero.
template <int F>
series_sum<F> exp_series(const fixed<F>& r) {
    fixed<F> term = r;
    fixed<F> sum = add(fixed<F>::integer(1), r);
    int terms = 0;
    for (std::uint32_t k = 2;; ++k) {
        term = divide(multiply(term, r), k);
        if (term.is_zero())
            break;
        sum = add(sum, term);
        ++terms;
    }
    return {sum, terms};
}

// The error of exp_series, with f_k = r^k/k! - q_k >= 0: f_1 = 0 and
//   f_k = f_(k-1) r/k + (q_(k-1) r/k - q_k) < f_(k-1)/k + u/k + u,
// so f_2 < 3u/2 and, for k >= 3, f_(k-1) < 2u gives f_k < 2u/3 + u/3 + u = 2u.
// The loop stops at the first q_K = 0 (K >= 2), where r^K/K! = f_K < 2u;
// the terms left out sum to at most r^K/K! / (1 - r/3) < 3u. 1 + r is
// exact. So the error is below 2u a term and 3u besides.
inline constexpr series_bound exp_bound_derived{2, 3};
// The bound used: 5 a term (a margin of 3 ulps, a factor 2.5) and 8 besides
// (a margin of 5 ulps).
inline constexpr series_bound exp_bound{5, 8};
static_assert(exp_bound.per_term >= exp_bound_derived.per_term &&
                  exp_bound.besides >= exp_bound_derived.besides,
              "the bound used covers the derived one");

template <int F>
approximation<F> exp_of(const fixed<F>& r) {
    const series_sum<F> s = exp_series(r);
    return {s.value, exp_bound.of(s.terms)};
}

}  // namespace exact_fixed
