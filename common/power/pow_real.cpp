// x raised to a real y, the single nearest to the exact power.
//
// Error budget, proved by tools/power_proofs.py (Sollya and Gappa) for both
// versions, with and without fused multiply-add; the figures are its own.
// For a positive normal x and a finite y the power is evaluated in double,
// z = y log2(x):
//   - 128 log2(x) by a table of pow_log_table_size reciprocals c and their
//     logarithms and a polynomial of degree pow_log2_degree in r = m c - 1,
//     |r| <= 2^-8: relative error below 2^-48.9 (the polynomial's below
//     2^-50.7); t = y * 128 log2(x) is one rounding more;
//   - 2^z by a table of 2^(j/128) (pow_exp2_table_size entries) and a
//     polynomial of degree pow_exp2_degree in g = t - k, |g| <= 1/2: relative
//     error below 2^-49.3 (the polynomial's below 2^-49.5). An absolute
//     error e in t becomes a relative error of e ln(2)/128 in 2^z, so the
//     error of the logarithm, relative to t, grows with |z|.
// The bound used everywhere is (|z| + 2) 2^-48 relative
// (pow_general_error_unit); the proved total lies below it by a factor of 5
// at z = 0 and of 2.6 at |z| = 152.
//
// Rounding test: with |z| < 127.004 the bound is below 4128 units in the
// last place of the double v, and the test allows 4160 (pow_general_slack). v rounds to single as x^y does unless a
// rounding boundary of single (a midpoint between two singles) lies within
// the bound: so the 29 bits of v below the single's last place must lie
// more than that from the midpoint 2^28 (`slack` in fast_power). Where
// the result may be subnormal (z < -126 + 1/256) the same bound, in
// absolute terms, is applied to both ends: v - error and v + error must
// round to the same single.
//
// When the exact path runs: the rounding test fails (about one call in 10^5
// to 10^6 with random operands, none with the programs' arguments), x is
// subnormal, or z lies outside (-151, 127). Then decided_by_error_bound
// tries the bound once more on the whole interval [v - error, v + error],
// which decides powers far out of range and most others, and what is left
// goes to positive_power_exact (pow_exact.cpp): multi-precision evaluation
// with its own error bound, and an exact test where a power falls on a
// boundary.
//
// At y = 3EAAAAAB, the single nearest 1/3 and the programs' one exponent, a
// path of its own comes first, with tables and a budget of its own
// (third_power, below): no logarithm, no division, and a rounding test that
// leaves about one base in 31 million to the general path.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "arith_failure.h"
#include "float_bits.h"
#include "pow_real.h"
#include "pow_tables.h"
#include "power_paths.h"

namespace {

// a * b + c: rounded twice, or once where the processor fuses the two. The
// fast path is written once for both (and always inlined, so that the fused
// version is compiled where fused multiply-add is enabled); its error bounds hold for either, and
// it only decides a result that is then exactly the nearest single, so the
// choice changes how fast pow_real is, never what it returns.
template <bool Fused>
[[gnu::always_inline]] inline double mul_add(double a, double b, double c) {
    if constexpr (Fused)
        return std::fma(a, b, c);
    else
        return a * b + c;
}

// 128 log2(x) for a finite normal x > 0, with a relative error below 2^-50.
//   x = 2^e m, m in [0.75, 1.5); m c = 1 + r exactly, |r| <= 2^-8;
//   log2(x) = e - log2(c) + log2(1 + r), the last by a polynomial of
//   degree 6 (truncation below 2^-50.8 relative), evaluated in three
//   independent parts so that few operations depend on each other:
//   (128 e - 128 log2 c + a1 r) + r^2 (a2 + a3 r) + r^4 (a4 + a5 r + a6 r^2).
//   The factor 128 is exact and changes no rounding.
template <bool Fused>
[[gnu::always_inline]] inline double log2_128_of_normal(std::uint32_t bits) {
    const std::uint32_t offset = bits - 0x3F400000u;
    const int e = static_cast<int>(offset) >> 23;  // arithmetic shift
    // The entry of m, by the 8 bits of offset below its exponent (bits 15 to
    // 22 of offset).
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

// log2(x) for every finite x > 0: a subnormal x is normalised by 2^23 first.
inline double log2_of(float x) {
    const std::uint32_t bits = bits_of(x);
    if (bits < 0x00800000u)
        return log2_128_of_normal<false>(bits_of(x * 0x1p23f)) * 0x1p-7 - 23.0;
    return log2_128_of_normal<false>(bits) * 0x1p-7;
}

// 2^z from t = 128 z, t + 1.5 * 2^52 = `shifted`, and k, the nearest
// integer to t (the low bits of `shifted`), for |z| <= 160, with a relative
// error below 2^-49.
//   t = k + g, k an integer, |g| <= 1/2;
//   2^z = 2^(k >> 7) 2^((k & 127)/128) 2^(g/128), the last by a polynomial of
//   degree 4 (truncation below 2^-49.4 relative).
constexpr double shifter = 0x1.8p52;  // adding it rounds t to an integer k

inline std::int32_t nearest_integer(double shifted) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_of(shifted)));
}

template <bool Fused>
[[gnu::always_inline]] inline double exp2_of(double t, double shifted, std::int32_t k) {
    // k as a double: where fused multiply-add is, so is an instruction that
    // rounds to an integer (in the mode fixed at program start, to nearest),
    // which gives it sooner than `shifted` does.
    double nearest;
    if constexpr (Fused)
        nearest = std::nearbyint(t);
    else
        nearest = shifted - shifter;
    const double g = t - nearest;  // exact
    const double* b = pow_exp2_coefficients;
    const double p = mul_add<Fused>(g * g, mul_add<Fused>(b[3], g, b[2]), mul_add<Fused>(b[1], g, b[0]));
    // 2^((k & 127)/128) with 2^(k >> 7) added to its exponent field.
    const double scaled = double_from_bits(
        bits_of(pow_exp2_table[k & (pow_exp2_table_size - 1)]) +
        (static_cast<std::uint64_t>(static_cast<std::int64_t>(k >> pow_exp2_table_bits)) << 52));
    return mul_add<Fused>(scaled * g, p, scaled);
}

inline double exp2_of(double z) {
    const double shifted = z * 128.0 + shifter;
    return exp2_of<false>(z * 128.0, shifted, nearest_integer(shifted));
}

// The common case of x^y: decided, with the nearest single, when x is a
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

// Whether a rounding boundary of single (a midpoint between two singles)
// may lie within `slack` units of the last place of the double v: the 29
// bits of v below the single's last place lie within `slack` of 2^28. Else
// every value within that error of v rounds to the single that v rounds to.
inline bool near_single_midpoint(double v, std::uint64_t slack) {
    constexpr std::uint64_t below_last_place = (std::uint64_t{1} << 29) - 1;
    const std::uint64_t low = bits_of(v) & below_last_place;
    return ((low - ((std::uint64_t{1} << 28) - slack)) & below_last_place) <= 2 * slack;
}

template <bool Fused>
[[gnu::always_inline]] inline fast_attempt fast_power(float x, float y) {
    const std::uint32_t bits = bits_of(x);
    if (bits - 0x00800000u >= 0x7F000000u) [[unlikely]]
        return {false, false, 0.0f, 0.0, 0.0};  // not a positive normal finite single
    const double t = static_cast<double>(y) * log2_128_of_normal<Fused>(bits);  // 128 z, z = y log2 x
    // k = t rounded, in the low bits of `shifted` while |t| < 2^51. One test
    // of those bits finds t finite and pow_general_k_low <= k <=
    // pow_general_k_high (-151 * 128 < k < 127 * 128).
    const double shifted = t + shifter;
    constexpr std::uint64_t lowest = 0x4338000000000000u - std::uint64_t{-pow_general_k_low};
    if (bits_of(shifted) - lowest > std::uint64_t{pow_general_k_high - pow_general_k_low}) [[unlikely]]
        return {false, false, 0.0f, 0.0, 0.0};
    const std::int32_t k = nearest_integer(shifted);
    const double v = exp2_of<Fused>(t, shifted, k);
    if (k <= -126 * 128) [[unlikely]] {
        // z < -126 + 1/256: the result may be subnormal. Every value within
        // the error bound (below, the same in absolute terms) must round alike.
        constexpr double error = pow_general_subnormal_error;  // here v < 1.008 2^-126
        const float a = static_cast<float>(v - error);
        if (a == static_cast<float>(v + error))
            return {true, true, a, t, v};
        return {false, true, 0.0f, t, v};
    }
    // The error of the two evaluations, relative, is below (|z| + 2) 2^-48,
    // a margin of 4 over their analysis; with |z| < 127.004 that is below
    // 4160 units of double precision. The 29 bits of v below the single's
    // last place must lie further than that from the midpoint 2^28: then no
    // rounding boundary lies within the error, and v rounds as x^y does.
    constexpr std::uint64_t slack = pow_general_slack;
    if (near_single_midpoint(v, slack)) [[unlikely]]
        return {false, true, 0.0f, t, v};
    return {true, true, static_cast<float>(v), t, v};
}

// The tables of the path at y = pow_third_y_bits, by their bytes: both
// entries of a call are found from the one address.
inline const char* third_tables() { return reinterpret_cast<const char*>(&pow_third); }

// From the bits of x = 2^e m, m in [1, 2) as a double, and the entry of e.
template <bool Fused, class Outcome>
[[gnu::always_inline]] inline auto third_power_of(float x, std::uint32_t bits, double m,
                                                  const pow_third_exponent& exponent) {
    // The entry of the 8 bits of m below its leading one (bits 15 to 22 of
    // x), as a byte offset into the table of 16-byte entries: with both
    // entries of a call found from one address by byte offsets, the
    // compiler spends no instruction on scaling an index (on the programs'
    // path every instruction counts, 2,364 times a run).
    static_assert(pow_third_table_bits == 8 && sizeof(pow_third_entry) == 16);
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

// x^y at y = pow_third_y_bits (the single nearest 1/3) for every positive
// finite x, with no logarithm and no division: decided, with the nearest
// single, unless the evaluation lies too close to a rounding boundary, and
// not for x <= 0, infinities and NaN.
//   x = 2^e m, m in [1, 2) (a subnormal x normalised by 2^23 first);
//   m c = 1 + r exactly, c with 20 significant bits from the entry of the
//   top 8 bits of m - 1, |r| <= 2^-9 (1 + 2^-18);
//   x^y = 2^(e y) c^-y (1 + r)^y, (1 + r)^y ~ 1 + r q(r), q of degree 3.
// Error budget, proved by tools/power_proofs.py for both versions, relative,
// in units u = 2^-53: the entries 2^(e y) and c^-y within 0.99 u and 0.98 u
// of their values; the polynomial within 0.97 u of (1 + r)^y; the roundings
// of the evaluation, the product s of the entries included, at most 3.97 u.
// In all below 4.94 u, that is below 4.94 units in the last place of v
// (whose unit is at least u v). The rounding test allows 8 units
// (pow_third_slack), a margin of 1.6, and so fails for about
// one base in 2^29 / 17, some 31 million. Every power lies between 2^-50
// and 2^43, well inside the normal singles.
//
// `Outcome` says what becomes of the result: Outcome::decided(v) for the
// single v, Outcome::left(x) for a base that the path leaves.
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

// x^y for finite x > 0 and finite y != 0 from t = 128 y log2(x) and its
// evaluation v = 2^(t/128) within (|t|/128 + 2) 2^-48 relative: decided by
// the error bound where it can be, else by the slow path.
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
    if (z >= 129.0)
        return {0.0f, true};  // x^y > 2^128
    if (z <= -152.0)
        return {0.0f, false};  // x^y < 2^-151: below half the smallest subnormal
    return decided_by_error_bound(x, y, z * 128.0, exp2_of(z));
}

// What the common case leaves of x^y, finite x > 0 and finite y != 0.
[[gnu::noinline]] power_result rare_power(float x, float y, const fast_attempt& a) {
    return a.evaluated ? decided_by_error_bound(x, y, a.t, a.v) : unevaluated_power(x, y);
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

// pow_real where the common case does not decide it.
[[gnu::noinline]] float rare_pow_real(float x, float y, const fast_attempt& a) {
    if (!std::isfinite(x) || !std::isfinite(y))
        arith_fail(arith_failure::negative_to_real);
    if (y == 0)
        return 1.0f;
    if (x > 0)
        return in_range(y, rare_power(x, y, a));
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

template <bool Fused>
[[gnu::always_inline]] inline power_result general_positive_power(float x, float y) {
    const fast_attempt a = fast_power<Fused>(x, y);
    if (a.decided)
        return {a.result, false};
    return rare_power(x, y, a);
}

template <bool Fused>
[[gnu::always_inline]] inline float general_pow_real(float x, float y) {
    const fast_attempt a = fast_power<Fused>(x, y);
    if (a.decided) [[likely]]
        return a.result;
    return rare_pow_real(x, y, a);
}

// What the path at y = pow_third_y_bits leaves, the general path decides
// (either version of it gives the nearest single).
[[gnu::noinline]] power_result third_positive_power_left(float x) {
    return general_positive_power<false>(x, real_from_bits(pow_third_y_bits));
}
[[gnu::noinline]] float third_pow_real_left(float x) {
    return general_pow_real<false>(x, real_from_bits(pow_third_y_bits));
}

struct third_to_pow_real {
    static float decided(float v) { return v; }
    static float left(float x) { return third_pow_real_left(x); }
};
struct third_to_positive_power {
    static power_result decided(float v) { return {v, false}; }
    static power_result left(float x) { return third_positive_power_left(x); }
};
struct third_decides {
    static bool decided(float) { return true; }
    static bool left(float) { return false; }
};

template <bool Fused>
[[gnu::always_inline]] inline power_result positive_power_by(float x, float y) {
    if (bits_of(y) == pow_third_y_bits)
        return third_power<Fused, third_to_positive_power>(x);
    return general_positive_power<Fused>(x, y);
}

template <bool Fused>
[[gnu::always_inline]] inline float pow_real_by(float x, float y) {
    if (bits_of(y) == pow_third_y_bits) [[likely]]
        return third_power<Fused, third_to_pow_real>(x);
    return general_pow_real<Fused>(x, y);
}

}  // namespace

#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
namespace {

float pow_real_plain(float x, float y) { return pow_real_by<false>(x, y); }
[[gnu::target("fma")]] float pow_real_fused(float x, float y) { return pow_real_by<true>(x, y); }

// Probes the processor; the version choice calls it before the sanitizers'
// run-time is set up, so they must not look into it.
__attribute__((no_sanitize("address", "undefined"))) bool processor_has_fma() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma");
}

}  // namespace

// pow_real is one of two versions, chosen once when the program is loaded:
// with fused multiply-add where the processor has it, without elsewhere.
// The choice is made while the program is relocated, before any
// constructor has run, so the processor is probed here; and before the
// sanitizers' run-time is set up, so they must not look into it.
extern "C"
    __attribute__((no_sanitize("address", "undefined"))) float (*pow_real_choose_version())(float, float) {
    return processor_has_fma() ? pow_real_fused : pow_real_plain;
}
float pow_real(float x, float y) __attribute__((ifunc("pow_real_choose_version")));

bool fused_power_available() { return processor_has_fma(); }
[[gnu::target("fma")]] power_result positive_power_fused(float x, float y) {
    return positive_power_by<true>(x, y);
}
[[gnu::target("fma")]] bool third_power_decides_fused(float x) { return third_power<true, third_decides>(x); }
#else
float pow_real(float x, float y) { return pow_real_by<false>(x, y); }
bool fused_power_available() { return false; }
power_result positive_power_fused(float x, float y) { return positive_power_by<false>(x, y); }
bool third_power_decides_fused(float x) { return third_power<false, third_decides>(x); }
#endif

power_result positive_power_plain(float x, float y) { return positive_power_by<false>(x, y); }
bool third_power_decides_plain(float x) { return third_power<false, third_decides>(x); }
