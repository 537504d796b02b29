// The error bounds of the power's exact path, each block on its own at
// every precision, against GNU MPFR: the true error of each step stays
// within the bound derived from its operations (pow_exact_fixed.h,
// pow_exact_approximation.h), and the bound that the code uses covers that
// derivation applied to the bounds that the code uses for the step's inputs.
// The inputs are where the errors are largest: the ratio of atanh next to
// 1/3, e^r with r next to ln 2 and to 1, bases with the largest exponents,
// exponents with the most bits, powers at the ends of the range. Each test
// prints how close the true errors come to the derived bounds, and these to
// the bounds used.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "float_bits.h"
#include "pow_exact_approximation.h"

namespace {

using namespace exact_fixed;

// An MPFR number that frees itself.
class real {
public:
    explicit real(mpfr_prec_t bits) { mpfr_init2(v, bits); }
    ~real() { mpfr_clear(v); }
    real(const real&) = delete;
    real& operator=(const real&) = delete;
    mpfr_ptr operator*() { return v; }

private:
    mpfr_t v;
};

// Enough bits that the exact values below are far more precise than an ulp.
template <int F>
constexpr mpfr_prec_t bits = 32 * F + 192;

// The fixed-point value, with a sign, exactly.
template <int F>
void set_fixed(mpfr_ptr out, const fixed<F>& a, bool negative = false) {
    mpz_t z;
    mpz_init(z);
    mpz_import(z, fixed<F>::size, -1, sizeof(std::uint32_t), 0, 0, a.d);
    if (negative)
        mpz_neg(z, z);
    mpfr_set_z_2exp(out, z, -32 * F, MPFR_RNDN);
    mpz_clear(z);
}

// (exact - computed) in ulps: positive where the computed value is low.
template <int F>
double low_by(mpfr_ptr exact, const fixed<F>& computed, bool negative = false) {
    real c(bits<F>);
    set_fixed<F>(*c, computed, negative);
    mpfr_sub(*c, exact, *c, MPFR_RNDN);
    mpfr_mul_2si(*c, *c, 32 * F, MPFR_RNDN);
    return mpfr_get_d(*c, MPFR_RNDN);
}

// How close the true errors come to the derived bounds, and these to the
// bounds used, and the least margin of a bound used over the derivation
// from the bounds used for its inputs: printed at the end of a block.
class closeness {
public:
    explicit closeness(std::string what) : what_(std::move(what)) {}
    // Expects |error| <= derived <= used and from_used <= used.
    void check(double error, double derived, double from_used, double used, const std::string& where) {
        EXPECT_LE(std::fabs(error), derived)
            << what_ << ": the true error exceeds the derived bound at " << where;
        EXPECT_LE(derived, used) << what_ << ": the bound used is below the derived one at " << where;
        EXPECT_LE(from_used, used) << what_ << ": the bound used is below its derivation at " << where;
        if (derived > 0 && std::fabs(error) / derived > true_to_derived_) {
            true_to_derived_ = std::fabs(error) / derived;
            closest_ = where;
        }
        if (used > 0)
            derived_to_used_ = std::max(derived_to_used_, derived / used);
        margin_ = std::min(margin_, used - from_used);
    }
    ~closeness() {
        std::printf("%-28s true / derived %.3f (%s), derived / used %.3f, margin %.3g ulps\n", what_.c_str(),
                    true_to_derived_, closest_.c_str(), derived_to_used_, margin_);
    }

private:
    std::string what_;
    std::string closest_;
    double true_to_derived_ = 0;
    double derived_to_used_ = 0;
    double margin_ = INFINITY;
};

std::string ratio_name(std::uint32_t num, std::uint32_t den) {
    return std::to_string(num) + "/" + std::to_string(den);
}

// The ratios (m - 2^23)/(m + 2^23) of the mantissas m that give the most
// terms (next to 1/3), the fewest, and random ones, and 1/3 itself (ln 2).
std::vector<std::uint32_t> mantissas() {
    std::vector<std::uint32_t> m = {(1u << 24) - 1, (1u << 24) - 2, (1u << 24) - 3, (1u << 23) + 1,
                                    (1u << 23) + 2, 0xC00000u,      0xB504F3u};
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::uint32_t> any(1u << 23, (1u << 24) - 1);
    for (int i = 0; i < 24; ++i)
        m.push_back(any(rng));
    return m;
}

template <int F>
void check_atanh() {
    closeness c("atanh, " + std::to_string(32 * F) + " bits");
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ratios = {{1, 3}};
    for (const std::uint32_t m : mantissas())
        ratios.push_back({m - (1u << 23), m + (1u << 23)});
    for (const auto& [num, den] : ratios) {
        const series_sum<F> s = atanh_series<F>(num, den);
        real exact(bits<F>);
        mpfr_set_ui(*exact, num, MPFR_RNDN);
        mpfr_div_ui(*exact, *exact, den, MPFR_RNDN);
        mpfr_atanh(*exact, *exact, MPFR_RNDN);
        const double error = low_by<F>(*exact, s.value);
        EXPECT_GE(error, 0) << "atanh comes out high at " << ratio_name(num, den);
        const double derived = atanh_bound_derived.of(s.terms);
        c.check(error, derived, derived, atanh_of_ratio<F>(num, den).error, ratio_name(num, den));
    }
}

template <int F>
void check_exp() {
    closeness c("exp, " + std::to_string(32 * F) + " bits");
    // The largest r that the path hands over (just below the computed
    // ln 2), r next to 1 (the bound's limit) and random r.
    std::vector<fixed<F>> rs = {subtract(shift(atanh_of_ratio<F>(1, 3).value, 1), fixed<F>::ulps(1)),
                                subtract(fixed<F>::integer(1), fixed<F>::ulps(1)), fixed<F>::ulps(1)};
    std::mt19937 rng(6);
    for (int i = 0; i < 24; ++i) {
        fixed<F> r;
        for (int k = 0; k < F; ++k)
            r.d[k] = static_cast<std::uint32_t>(rng());
        rs.push_back(r);
    }
    for (const fixed<F>& r : rs) {
        const series_sum<F> s = exp_series(r);
        real exact(bits<F>);
        set_fixed<F>(*exact, r);
        mpfr_exp(*exact, *exact, MPFR_RNDN);
        const double error = low_by<F>(*exact, s.value);
        EXPECT_GE(error, 0) << "e^r comes out high";
        const double derived = exp_bound_derived.of(s.terms);
        c.check(error, derived, derived, exp_of(r).error, "r with top limb " + std::to_string(r.d[F - 1]));
    }
}

struct pair {
    float x;
    float y;
};

// Bases with the largest exponents and the most terms, exponents with 24
// bits and a negative exponent (the shift of step 3 truncates) or a large
// one, powers at both ends of the range, and `count` in all with random
// pairs over it.
std::vector<pair> pairs(std::size_t count) {
    std::vector<pair> p = {
        {0x1.fffffep127f, 1.0f},          // e = 127, the most terms; n = 127
        {0x1.fffffep127f, -1.1702127f},   // n about -150, y of 24 bits
        {0x1.fffffcp-127f, 1.1702127f},   // the largest subnormal base, e = -127
        {0x1p-149f, 1.0067114f},          // e = -149, ln m = 0; n about -150
        {0x1.5555p-130f, -1.0721f},       // a subnormal base to a negative y
        {0x1.000002p0f, 7.5e8f},          // e = 0, a huge integral y
        {0x1.fffffep-1f, 1.74e9f},        // e = -1 next to 1, a huge y: n about -150
        {0x1.fffffep-1f, -1.5e9f},        // the same, out of range: n about 130
        {0x1.000002p0f, 0x1.fffffep22f},  // e = 0, y of 24 bits with s = -1
        {3.0f, -94.3f},                   // n about -150
        {0x1.7ffffep1f, 80.75f},          // n about 127
        {1.9999999f, 0x1.fffffep-3f},     // n = 0, R next to 2^(1/4)
        {0x1.000002p-126f, 0x1.fffffep-24f},
    };
    std::mt19937_64 rng(8);
    std::uniform_int_distribution<std::uint32_t> base_bits(1, 0x7F7FFFFF);
    std::uniform_real_distribution<double> target(-155.0, 130.0);
    while (p.size() < count) {
        const float x = real_from_bits(base_bits(rng));
        const float y = static_cast<float>(target(rng) / std::log2(static_cast<double>(x)));
        if (x != 1.0f && y != 0 && std::isfinite(y))
            p.push_back({x, y});
    }
    return p;
}

std::string pair_name(pair p) {
    char s[64];
    std::snprintf(s, sizeof s, "x=%a y=%a", static_cast<double>(p.x), static_cast<double>(p.y));
    return s;
}

// Steps 2 to 5 for every pair: ln 2, ln x, w = y ln x, r = w - n ln 2 and
// R = e^r against their exact values, each error against the derivation
// of its step from the derived bounds of its inputs (the truth) and from
// the bounds used (the code).
template <int F>
void check_steps() {
    const std::string at = ", " + std::to_string(32 * F) + " bits";
    // Declared from the last step to the first, so that they print in order.
    closeness c_big_r("5: R = e^r" + at), c_r("4: r = w - n ln 2" + at), c_w("3: w = y ln x" + at),
        c_ln_x("2: ln x" + at), c_ln2("2: ln 2" + at);
    const double u = std::ldexp(1.0, -32 * F);
    const double ln2_derived = 2 * atanh_bound_derived.of(atanh_series<F>(1, 3).terms);
    const double ln2_from_used = 2 * atanh_of_ratio<F>(1, 3).error;
    // Fewer random pairs at 4096 bits, where each takes a tenth of a second.
    for (const pair p : pairs(F < 128 ? 60 : 24)) {
        const std::string where = pair_name(p);
        const reduced_base b = reduce_base(p.x);
        const std::uint32_t num = b.m - (1u << 23);
        const std::uint32_t den = b.m + (1u << 23);
        const double abs_e = std::fabs(static_cast<double>(b.e));
        // 2. ln 2 and ln x: doublings, a product by the integer |e| and a
        // sum, all exact.
        const logarithms<F> logs = logarithms_of<F>(b);
        real ln2(bits<F>), ln_x(bits<F>);
        mpfr_const_log2(*ln2, MPFR_RNDN);
        c_ln2.check(low_by<F>(*ln2, logs.ln2.value), ln2_derived, ln2_from_used, logs.ln2.error, where);
        mpfr_set_flt(*ln_x, p.x, MPFR_RNDN);
        mpfr_log(*ln_x, *ln_x, MPFR_RNDN);
        const double ln_x_derived =
            abs_e * ln2_derived + 2 * atanh_bound_derived.of(atanh_series<F>(num, den).terms);
        const double ln_x_from_used = abs_e * logs.ln2.error + 2 * atanh_of_ratio<F>(num, den).error;
        c_ln_x.check(low_by<F>(*ln_x, logs.ln_x.value.magnitude, logs.ln_x.value.negative), ln_x_derived,
                     ln_x_from_used, logs.ln_x.error, where);
        // 3. w: a product by the odd part of y, exact, and a shift by its
        // exponent, which truncates when negative.
        const signed_approximation<F> w = times_exponent(logs.ln_x, p.y);
        const odd_form fy = odd_form_of(p.y);
        const double truncation = fy.exponent < 0 ? 1 : 0;
        const double abs_y = std::fabs(static_cast<double>(p.y));
        real exact_w(bits<F>);
        mpfr_mul_d(*exact_w, *ln_x, static_cast<double>(p.y), MPFR_RNDN);
        const double w_derived = ln_x_derived * abs_y + truncation;
        c_w.check(low_by<F>(*exact_w, w.value.magnitude, w.value.negative), w_derived,
                  logs.ln_x.error * abs_y + truncation, w.error, where);
        // 4. r: a product of ln 2 by the integer |n| and sums, exact.
        const double z = static_cast<double>(p.y) * std::log2(static_cast<double>(p.x));
        const reduced_exponent<F> reduced = reduce_exponent(w, logs.ln2, z);
        const double abs_n = std::fabs(static_cast<double>(reduced.n));
        real exact_r(bits<F>), n_ln2(bits<F>);
        mpfr_mul_si(*n_ln2, *ln2, static_cast<long>(reduced.n), MPFR_RNDN);
        mpfr_sub(*exact_r, *exact_w, *n_ln2, MPFR_RNDN);
        const double r_derived = w_derived + abs_n * ln2_derived;
        c_r.check(low_by<F>(*exact_r, reduced.r.value), r_derived, w.error + abs_n * logs.ln2.error,
                  reduced.r.error, where);
        // 5. R = e^r against e^(r*), r* exact: the series' error and r's
        // times the largest slope of e^r over [r - d, r + d] (r < ln 2).
        const approximation<F> big_r = exp_of(reduced.r.value);
        const power_approximation<F> whole = approximate_power<F>(p.x, p.y, z);
        const double slope = 2 * std::exp(reduced.r.error * u);
        real exact_big_r(bits<F>);
        mpfr_exp(*exact_big_r, *exact_r, MPFR_RNDN);
        const double big_r_derived =
            exp_bound_derived.of(exp_series(reduced.r.value).terms) + slope * r_derived;
        c_big_r.check(low_by<F>(*exact_big_r, whole.R), big_r_derived, big_r.error + slope * reduced.r.error,
                      static_cast<double>(whole.error), where);
        EXPECT_EQ(whole.n, reduced.n) << where;
        EXPECT_LT(compare(reduced.r.value, logs.ln2.value), 0) << "r is not below ln 2 at " << where;
    }
}

template <int F>
void check_all() {
    check_atanh<F>();
    check_exp<F>();
    check_steps<F>();
}

TEST(ExactPathBounds, At128Bits) { check_all<4>(); }
TEST(ExactPathBounds, At256Bits) { check_all<8>(); }
TEST(ExactPathBounds, At1024Bits) { check_all<32>(); }
TEST(ExactPathBounds, At4096Bits) { check_all<128>(); }

}  // namespace
