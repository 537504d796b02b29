// The software extended type against GNU MPFR set to the extended format: a
// 64-bit significand, the exponent range of the x87 format (normal numbers
// from 2^-16382 to (2 - 2^-63) * 2^16383, subnormals down to 2^-16445), round
// to nearest, ties to even. Through the raw layer: the widenings, + - * / and
// the store to single, bit for bit, with the failure that the hardware
// raises: invalid for 0/0, inf - inf, 0 * inf, inf / inf and a signalling NaN
// widened, division by zero for a finite value other than zero divided by
// zero, overflow past the largest finite value. A NaN result must be the
// hardware's: the indefinite of an invalid operation, or a NaN operand
// quieted. Random operands of every kind, pairs built to meet ties,
// cancellations and the ends of the range, and every pair of the values at
// the ends of the range. It needs no x87, so it checks the type on every
// target.
//
// EXTENDED_MPFR_OPERANDS sets the operands per operation (default 500000,
// about a second in all).
#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define MPFR_USE_INTMAX_T  // the functions of uintmax_t, for 64-bit significands
#include <mpfr.h>

#include "extended_bits.h"
#include "extended_operands.h"
#include "float_bits.h"

namespace {

const std::uint64_t operands_per_operation = from_environment("EXTENDED_MPFR_OPERANDS", 500000);

constexpr std::uint16_t sign_bit = 0x8000;
constexpr std::uint16_t top_field = 0x7FFF;
constexpr std::uint64_t quiet = leading >> 1;
constexpr bits80 indefinite{0xFFFF, leading | quiet};

// In MPFR's terms (x = m * 2^e, 1/2 <= m < 1): the smallest subnormal,
// 2^-16445, has e = -16444, the largest finite value e = 16384.
constexpr mpfr_exp_t extended_emin = -16444;
constexpr mpfr_exp_t extended_emax = 16384;
// And for singles: 2^-149 to (2 - 2^-23) * 2^127.
constexpr mpfr_exp_t single_emin = -148;
constexpr mpfr_exp_t single_emax = 128;

// The exponent range is each thread's own.
void extended_range() {
    mpfr_set_emin(extended_emin);
    mpfr_set_emax(extended_emax);
}

void thread_done() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }

const chunking mpfr_threads{.hooks = {.start = extended_range, .end = thread_done},
                            .chunk = 1 << 14,
                            .max_threads = mpfr_buildopt_tls_p() != 0 ? 6u : 1u};

bool is_nan(bits80 b) { return (b.se & top_field) == top_field && (b.sig << 1) != 0; }
bool is_negative(bits80 b) { return (b.se & sign_bit) != 0; }

// An MPFR number of 64 bits, exactly one extended value.
class number {
public:
    number() { mpfr_init2(x_, 64); }
    ~number() { mpfr_clear(x_); }
    number(const number&) = delete;
    number& operator=(const number&) = delete;

    mpfr_ptr get() { return x_; }

    // A value that is not a NaN.
    void set(bits80 b) {
        const int field = b.se & top_field;
        if (field == top_field)
            mpfr_set_inf(x_, is_negative(b) ? -1 : 1);
        else if (b.sig == 0)
            mpfr_set_zero(x_, is_negative(b) ? -1 : 1);
        else if (mpfr_set_uj_2exp(x_, b.sig, (field == 0 ? 1 : field) - bias - 63, MPFR_RNDN) != 0 ||
                 (is_negative(b) && mpfr_neg(x_, x_, MPFR_RNDN) != 0))
            ADD_FAILURE() << "not exact: " << to_hex(b);
    }

    // The extended value, which the number must be (not a NaN).
    bits80 bits() {
        const std::uint16_t sign = mpfr_signbit(x_) != 0 ? sign_bit : 0;
        if (mpfr_inf_p(x_) != 0)
            return {static_cast<std::uint16_t>(top_field | sign), leading};
        if (mpfr_zero_p(x_) != 0)
            return {sign, 0};
        const mpfr_exp_t e = mpfr_get_exp(x_);
        const bool normal = e - 1 >= 1 - bias;
        number scaled;  // the significand as an integer
        mpfr_mul_2si(scaled.x_, x_, normal ? 64 - e : bias - 1 + 63, MPFR_RNDN);
        mpfr_abs(scaled.x_, scaled.x_, MPFR_RNDN);
        if (mpfr_integer_p(scaled.x_) == 0)
            ADD_FAILURE() << "not an extended value";
        const auto field = static_cast<std::uint16_t>(normal ? e - 1 + bias : 0);
        return {static_cast<std::uint16_t>(field | sign),
                static_cast<std::uint64_t>(mpfr_get_uj(scaled.x_, MPFR_RNDN))};
    }

private:
    mpfr_t x_;
};

// The failure that the hardware raises for what MPFR's flags show.
ext_fault fault_of_flags(bool nan_result) {
    if (nan_result)  // from operands that are not NaNs
        return ext_fault::invalid;
    if (mpfr_divby0_p() != 0)
        return ext_fault::divide_by_zero;
    if (mpfr_overflow_p() != 0)
        return ext_fault::overflow;
    return ext_fault::none;
}

std::string to_hex(std::uint32_t u) {
    char s[16];
    std::snprintf(s, sizeof s, "%08" PRIX32, u);
    return s;
}

// What the software type gave, against what it must give; a description of
// the difference, or nothing.
template <class Shown>
std::string compare(const std::string& what, Shown got, ext_fault got_fault, Shown want,
                    ext_fault want_fault) {
    if (got == want && got_fault == want_fault)
        return {};
    return what + ": software " + to_hex(got) + " " + fault_name(got_fault) + ", MPFR " + to_hex(want) + " " +
           fault_name(want_fault);
}

// A NaN result: the indefinite of an invalid operation, or one of the NaN
// operands with its quiet bit set.
std::string check_nan_result(const std::string& what, const with_fault<soft::ext>& got,
                             const std::vector<bits80>& nan_operands) {
    const bits80 g = bits_of(got.value);
    for (const bits80& n : nan_operands)
        if (g == bits80{n.se, n.sig | quiet} && got.fault == ext_fault::none)
            return {};
    return what + ": software " + to_hex(g) + " " + fault_name(got.fault) + ", not a NaN operand quieted";
}

struct operation {
    const char* name;
    int (*reference)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
    with_fault<soft::ext> (*software)(soft::ext, soft::ext);
};

const operation operations[] = {
    {"+", mpfr_add, soft::ext::add},
    {"-", mpfr_sub, soft::ext::sub},
    {"*", mpfr_mul, soft::ext::mul},
    {"/", mpfr_div, soft::ext::div},
};

// a op b by both, in the extended range; the difference, if any.
std::string check_operation(const operation& op, bits80 a, bits80 b) {
    const with_fault<soft::ext> got = op.software(soft_of(a), soft_of(b));
    const std::string what = to_hex(a) + " " + op.name + " " + to_hex(b);
    if (is_nan(a) || is_nan(b)) {
        std::vector<bits80> nans;
        for (const bits80 x : {a, b})
            if (is_nan(x))
                nans.push_back(x);
        return check_nan_result(what, got, nans);
    }
    number x;
    number y;
    number r;
    x.set(a);
    y.set(b);
    mpfr_clear_flags();
    const int inexact = op.reference(r.get(), x.get(), y.get(), MPFR_RNDN);
    mpfr_subnormalize(r.get(), inexact, MPFR_RNDN);
    const bool nan_result = mpfr_nan_p(r.get()) != 0;
    return compare(what, bits_of(got.value), got.fault, nan_result ? indefinite : r.bits(),
                   fault_of_flags(nan_result));
}

// The store to single by MPFR: rounded to 24 bits in the extended range,
// then brought into the range of singles, where the rounding to a subnormal
// or an overflow is decided with the first rounding's direction.
with_fault<float> reference_store(bits80 e) {
    number x;
    x.set(e);
    mpfr_t r;
    mpfr_init2(r, 24);
    mpfr_clear_flags();
    int inexact = mpfr_set(r, x.get(), MPFR_RNDN);
    mpfr_set_emin(single_emin);
    mpfr_set_emax(single_emax);
    inexact = mpfr_check_range(r, inexact, MPFR_RNDN);
    mpfr_subnormalize(r, inexact, MPFR_RNDN);
    const float f = mpfr_get_flt(r, MPFR_RNDN);
    const ext_fault fault = mpfr_overflow_p() != 0 ? ext_fault::overflow : ext_fault::none;
    extended_range();
    mpfr_clear(r);
    return {f, fault};
}

std::string check_store(bits80 e) {
    const with_fault<float> got = soft::store_real(soft_of(e));
    const std::string what = "store " + to_hex(e);
    if (is_nan(e)) {  // the sign and the leading bits of the payload, quieted
        const auto want = static_cast<std::uint32_t>((is_negative(e) ? 0x80000000u : 0u) | 0x7FC00000u |
                                                     ((e.sig >> 40) & 0x7FFFFF));
        return compare(what, bits_of(got.value), got.fault, want, ext_fault::none);
    }
    const with_fault<float> want = reference_store(e);
    return compare(what, bits_of(got.value), got.fault, bits_of(want.value), want.fault);
}

std::string check_widen(std::uint32_t u) {
    const with_fault<soft::ext> got = soft::ext::widen(real_from_bits(u));
    const std::string what = "widen " + to_hex(u);
    const std::uint32_t fraction = u & 0x7FFFFF;
    if ((u & 0x7F800000) == 0x7F800000 && fraction != 0) {  // a NaN: quieted, its payload on top
        const bits80 want{static_cast<std::uint16_t>(((u >> 31) != 0 ? sign_bit : 0) | top_field),
                          leading | quiet | std::uint64_t{fraction} << 40};
        const ext_fault signalling = (fraction & 0x400000) == 0 ? ext_fault::invalid : ext_fault::none;
        return compare(what, bits_of(got.value), got.fault, want, signalling);
    }
    number x;
    mpfr_set_flt(x.get(), real_from_bits(u), MPFR_RNDN);
    return compare(what, bits_of(got.value), got.fault, x.bits(), ext_fault::none);
}

std::string check_widen(int n) {
    number x;
    mpfr_set_si(x.get(), n, MPFR_RNDN);
    return compare("widen " + std::to_string(n), bits_of(soft::ext(n)), ext_fault::none, x.bits(),
                   ext_fault::none);
}

void add_if_any(differences& found, const std::string& difference) {
    if (!difference.empty())
        found.add(difference);
}

TEST(ExtendedMpfr, Operations) {
    std::uint64_t seed = 11;
    for (const operation& op : operations) {
        differences found;
        in_chunks(
            operands_per_operation, seed++, found,
            [&](operands& gen, std::uint64_t) {
                const auto [a, b] = gen.pair();
                add_if_any(found, check_operation(op, a, b));
            },
            mpfr_threads);
        expect_no_difference(op.name, found);
    }
}

// Values at the ends of the range and of its kinds, of both signs.
std::vector<bits80> ends_of_range() {
    const bits80 magnitudes[] = {
        {0x0000, 0},  // zero
        {0x0000, 1},  // the smallest subnormal
        {0x0000, 2},
        {0x0000, leading - 1},  // the largest subnormal
        {0x0001, leading},      // the smallest normal
        {0x0001, leading + 1},
        {0x3FBF, leading},            // half an ulp of 1
        {0x3FFE, ~std::uint64_t{0}},  // just below 1
        {0x3FFF, leading},            // 1
        {0x3FFF, leading + 1},
        {0x3FFF, leading | quiet},  // 1.5
        {0x7FBE, leading},          // half an ulp of the largest
        {0x7FFE, leading},
        {0x7FFE, ~std::uint64_t{0}},    // the largest finite value
        {0x7FFF, leading},              // infinity
        {0x7FFF, leading | quiet | 1},  // a quiet NaN
    };
    std::vector<bits80> v;
    for (const bits80& m : magnitudes)
        for (const std::uint16_t sign : {std::uint16_t{0}, sign_bit})
            v.push_back({static_cast<std::uint16_t>(m.se | sign), m.sig});
    return v;
}

TEST(ExtendedMpfr, EveryPairOfTheEnds) {
    extended_range();
    const std::vector<bits80> ends = ends_of_range();
    for (const operation& op : operations)
        for (const bits80 a : ends)
            for (const bits80 b : ends) {
                const std::string difference = check_operation(op, a, b);
                EXPECT_TRUE(difference.empty()) << difference;
            }
    for (const bits80 e : ends) {
        const std::string difference = check_store(e);
        EXPECT_TRUE(difference.empty()) << difference;
    }
    thread_done();
}

TEST(ExtendedMpfr, StoreToSingle) {
    differences found;
    in_chunks(
        operands_per_operation, 15, found,
        [&](operands& gen, std::uint64_t) { add_if_any(found, check_store(gen.for_store())); }, mpfr_threads);
    expect_no_difference("store", found);
}

TEST(ExtendedMpfr, WidenReal) {
    const std::uint32_t edges[] = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x00800000, 0x7F7FFFFF,
                                   0xFF800000, 0x7F800001, 0x7FBFFFFF, 0xFFC00000, 0x7FFFFFFF, 0x3F800000};
    extended_range();
    for (const std::uint32_t u : edges) {
        const std::string difference = check_widen(u);
        EXPECT_TRUE(difference.empty()) << difference;
    }
    differences found;
    in_chunks(
        operands_per_operation, 16, found,
        [&](operands& gen, std::uint64_t) {
            add_if_any(found, check_widen(static_cast<std::uint32_t>(gen.next())));
        },
        mpfr_threads);
    expect_no_difference("widen real", found);
}

TEST(ExtendedMpfr, WidenInteger) {
    const int edges[] = {0, 1, -1, 2, 3, INT_MAX, INT_MIN, INT_MIN + 1, 1 << 30, -(1 << 30)};
    extended_range();
    for (const int n : edges) {
        const std::string difference = check_widen(n);
        EXPECT_TRUE(difference.empty()) << difference;
    }
    differences found;
    in_chunks(
        operands_per_operation, 17, found,
        [&](operands& gen, std::uint64_t) {
            add_if_any(
                found,
                check_widen(static_cast<int>(static_cast<std::uint32_t>(gen.next() >> gen.uniform(0, 32)))));
        },
        mpfr_threads);
    expect_no_difference("widen integer", found);
}

}  // namespace
