// The software extended type against GNU MPFR set to the extended format: a
// 64-bit significand, the exponent range of the x87 format (normal numbers
// from 2^-16382 to (2 - 2^-63) * 2^16383, subnormals down to 2^-16445), round
// to nearest, ties to even. Through the raw layer: the widenings, + - * / and
// the store to single, bit for bit, with the failure that the hardware
// raises: invalid for 0/0, inf - inf, 0 * inf, inf / inf and a signalling NaN
// widened, division by zero for a finite value other than zero divided by
// zero, overflow past the largest finite value. The result of an invalid
// operation is the indefinite; where an operand is a NaN, MPFR tells only
// that the result is one, and which one it must be comes from the hardware's
// known answers. Random operands of every kind, pairs built to meet ties,
// cancellations and the ends of the range, and every pair of the values at
// the ends of the range. It needs no x87, so it checks the type on every
// target.
//
// EXTENDED_MPFR_OPERANDS sets the operands per operation (default 500000,
// about a second in all).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#define MPFR_USE_INTMAX_T  // the functions of uintmax_t, for 64-bit significands
#include <mpfr.h>

#include "extended_bits.h"
#include "extended_known_nans.h"
#include "extended_operands.h"
#include "float_bits.h"

namespace {

const std::uint64_t operands_per_operation = from_environment("EXTENDED_MPFR_OPERANDS", 500000);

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

// Where an operand is a NaN the result is a quiet NaN, and the operation
// is invalid if the NaN is signalling.
ext_fault fault_of_nans(bits80 a, bits80 b) {
    return is_signalling_nan(a) || is_signalling_nan(b) ? ext_fault::invalid : ext_fault::none;
}

using mpfr_operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// In the order of software_operations.
const mpfr_operation mpfr_operations[] = {mpfr_add, mpfr_sub, mpfr_mul, mpfr_div};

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

struct mpfr_reference {
    const char* name = "MPFR";
    chunking threads = mpfr_threads;

    // a op b in the extended range.
    wanted<bits80> operation(std::size_t op, bits80 a, bits80 b) const {
        if (is_nan(a) || is_nan(b))
            return wanted<bits80>::any_quiet_nan(fault_of_nans(a, b));
        number x;
        number y;
        number r;
        x.set(a);
        y.set(b);
        mpfr_clear_flags();
        const int inexact = mpfr_operations[op](r.get(), x.get(), y.get(), MPFR_RNDN);
        mpfr_subnormalize(r.get(), inexact, MPFR_RNDN);
        const bool nan_result = mpfr_nan_p(r.get()) != 0;
        return {nan_result ? indefinite : r.bits(), fault_of_flags(nan_result)};
    }

    wanted<std::uint32_t> store(bits80 e) const {
        if (is_nan(e))
            return wanted<std::uint32_t>::any_quiet_nan(fault_of_nans(e, e));
        const with_fault<float> r = reference_store(e);
        return {bits_of(r.value), r.fault};
    }

    wanted<bits80> widen(std::uint32_t u) const {
        const std::uint32_t fraction = u & 0x7FFFFF;
        if ((u & 0x7F800000) == 0x7F800000 && fraction != 0) {  // a NaN: quieted, its payload on top
            const bits80 quieted{static_cast<std::uint16_t>(((u >> 31) != 0 ? sign_bit : 0) | top_field),
                                 leading | quiet | std::uint64_t{fraction} << 40};
            return {quieted, (fraction & 0x400000) == 0 ? ext_fault::invalid : ext_fault::none};
        }
        number x;
        mpfr_set_flt(x.get(), real_from_bits(u), MPFR_RNDN);
        return {x.bits(), ext_fault::none};
    }

    wanted<bits80> widen(int n) const {
        number x;
        mpfr_set_si(x.get(), n, MPFR_RNDN);
        return {x.bits(), ext_fault::none};
    }
};

const mpfr_reference reference;

TEST(ExtendedMpfr, Operations) { compare_operations(reference, operands_per_operation, 11); }

TEST(ExtendedMpfr, EveryPairOfTheEnds) { compare_every_pair_of_the_edges(reference); }

TEST(ExtendedMpfr, StoreToSingle) { compare_stores(reference, operands_per_operation, 15); }

TEST(ExtendedMpfr, WidenReal) { compare_real_widenings(reference, operands_per_operation, 16, false); }

TEST(ExtendedMpfr, WidenInteger) { compare_integer_widenings(reference, operands_per_operation, 17); }

// Which NaN a result is, and whether it is an invalid operation, against
// the hardware's answers, for quiet and for signalling NaN operands.
TEST(ExtendedMpfr, KnownNaNs) {
    expect_known_nans("software", software_result, software_store, false);
    expect_known_nans("software", software_result, software_store, true);
}

}  // namespace
