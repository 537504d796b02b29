#include "soft_extended.h"

#include <utility>

#include "uint128.h"

namespace soft {
namespace {

// The product and the quotient by the compiler's 128-bit type where there is
// one, unless the build asks for the portable arithmetic alone.
#if defined(__SIZEOF_INT128__) && !defined(SOFTWARE_EXTENDED_PORTABLE)
using native::divide;
using native::multiply;
#else
using portable::divide;
using portable::multiply;
#endif

enum class kind { zero, finite, infinite, nan };

// An operand taken apart. A finite value is sig * 2^(exp - 63) with the
// leading bit of sig set, subnormals included.
struct parts {
    bool negative;
    kind k;
    int exp;
    std::uint64_t sig;
};

parts unpack(ext x) {
    const std::uint16_t se = x.sign_exponent();
    const std::uint64_t m = x.significand();
    const bool negative = (se & ext::sign_bit) != 0;
    const int field = se & ext::max_exponent;
    if (field == ext::max_exponent)
        return {negative, (m << 1) == 0 ? kind::infinite : kind::nan, 0, m};
    if (m == 0)
        return {negative, kind::zero, 0, 0};
    const int lz = std::countl_zero(m);
    return {negative, kind::finite, (field == 0 ? 1 : field) - ext::bias - lz, m << lz};
}

constexpr ext zero(bool negative) { return ext::from_bits(negative ? ext::sign_bit : 0, 0); }

constexpr ext infinity(bool negative) {
    return ext::from_bits(static_cast<std::uint16_t>(ext::max_exponent | (negative ? ext::sign_bit : 0)),
                          ext::leading_bit);
}

// The NaN that an invalid operation delivers.
constexpr ext indefinite = ext::from_bits(0xFFFF, ext::leading_bit | ext::quiet_bit);

ext quiet(ext x) { return ext::from_bits(x.sign_exponent(), x.significand() | ext::quiet_bit); }

bool is_nan(ext x) {
    return (x.sign_exponent() & ext::max_exponent) == ext::max_exponent && (x.significand() << 1) != 0;
}

bool is_signalling(ext x) { return is_nan(x) && (x.significand() & ext::quiet_bit) == 0; }

// At least one operand is a NaN: the NaN operand, quieted; of a quiet and a
// signalling one, the quiet one; of two of a kind, the one with the larger
// significand, and the positive one of equal significands. A signalling
// operand is an invalid operation.
with_fault<ext> propagate(ext a, ext b) {
    const ext_fault fault = is_signalling(a) || is_signalling(b) ? ext_fault::invalid : ext_fault::none;
    if (!is_nan(b))
        return {quiet(a), fault};
    if (!is_nan(a))
        return {quiet(b), fault};
    if (is_signalling(a) != is_signalling(b))
        return {quiet(is_signalling(a) ? b : a), fault};
    const ext qa = quiet(a);
    const ext qb = quiet(b);
    if (qa.significand() != qb.significand())
        return {qa.significand() > qb.significand() ? qa : qb, fault};
    return {(qa.sign_exponent() & ext::sign_bit) == 0 ? qa : qb, fault};
}

struct format {
    int precision;  // significant bits, the leading one included
    int bias;
    int max_field;  // the exponent field of infinities
};

constexpr format extended_format{64, ext::bias, ext::max_exponent};
constexpr format single_format{24, 127, 0xFF};

struct rounded {
    std::uint64_t sig;  // the leading bit included
    int field;          // the biased exponent; 0 for subnormals and zero
    bool overflow;
};

// Rounds p * 2^(e - 127), the leading bit of p set, to nearest with ties to
// even into `f`, subnormal or zero below its normal range. No format has more
// than 64 bits, so that what is kept lies in the high half of p.
rounded round_to(u128 p, int e, format f) {
    const int biased = e + f.bias;
    const int shift = 128 - f.precision + (biased < 1 ? 1 - biased : 0);  // 64 or more
    std::uint64_t keep = 0;
    bool up = false;
    if (shift == 128) {
        up = p > u128{ext::leading_bit, 0};  // above half the smallest subnormal; a tie goes to zero
    } else if (shift < 128) {
        const int n = shift - 64;  // the bits of the high half below the last place
        keep = p.high >> n;
        const bool half = n == 0 ? (p.low >> 63) != 0 : ((p.high >> (n - 1)) & 1) != 0;
        const bool beyond =
            n == 0 ? (p.low << 1) != 0 : (p.high & ((std::uint64_t{1} << (n - 1)) - 1)) != 0 || p.low != 0;
        up = half && (beyond || (keep & 1) != 0);
    }
    keep += up;
    if (biased < 1)  // a carry into the leading bit makes the smallest normal
        return {keep, (keep >> (f.precision - 1)) != 0 ? 1 : 0, false};
    // A carry out of the top makes the next power of two: at 64 bits it
    // wraps the significand to zero.
    int field = biased;
    if (f.precision == 64 ? keep == 0 : (keep >> f.precision) != 0) {
        keep = std::uint64_t{1} << (f.precision - 1);
        ++field;
    }
    if (field >= f.max_field)
        return {0, f.max_field, true};
    return {keep, field, false};
}

with_fault<ext> finish(bool negative, u128 p, int e) {
    const rounded r = round_to(p, e, extended_format);
    if (r.overflow)
        return {infinity(negative), ext_fault::overflow};
    const auto se = static_cast<std::uint16_t>(r.field | (negative ? ext::sign_bit : 0));
    return {ext::from_bits(se, r.sig), ext_fault::none};
}

ext negated(ext x) { return ext::from_bits(x.sign_exponent() ^ ext::sign_bit, x.significand()); }

// a + b, or a - b with `subtract`.
with_fault<ext> add_signed(ext a, ext b, bool subtract) {
    if (is_nan(a) || is_nan(b))
        return propagate(a, b);
    if (subtract)
        b = negated(b);
    parts pa = unpack(a);
    parts pb = unpack(b);
    if (pa.k == kind::infinite || pb.k == kind::infinite) {
        if (pa.k == pb.k && pa.negative != pb.negative)
            return {indefinite, ext_fault::invalid};
        return {pa.k == kind::infinite ? a : b, ext_fault::none};
    }
    if (pb.k == kind::zero) {
        if (pa.k == kind::zero)  // -0 + -0 is -0; every other sum of zeros is +0
            return {zero(pa.negative && pb.negative), ext_fault::none};
        return {a, ext_fault::none};
    }
    if (pa.k == kind::zero)
        return {b, ext_fault::none};
    if (pa.exp < pb.exp || (pa.exp == pb.exp && pa.sig < pb.sig))
        std::swap(pa, pb);
    // 63 bits below each significand: an exact difference when the exponents
    // are close, a sticky bit beyond.
    const u128 big = u128{0, pa.sig} << 63;
    const u128 small = shift_right_sticky(u128{0, pb.sig} << 63, pa.exp - pb.exp);
    const u128 sum = pa.negative == pb.negative ? big + small : big - small;
    if (sum == u128{0, 0})  // x - x is +0 when rounding to nearest
        return {zero(false), ext_fault::none};
    const int lz = countl_zero(sum);
    return finish(pa.negative, sum << lz, pa.exp + 1 - lz);
}

// The operands of a product or a quotient, and the sign of the result.
struct factors {
    parts a;
    parts b;
    bool negative;
};

factors factors_of(ext a, ext b) {
    const parts pa = unpack(a);
    const parts pb = unpack(b);
    return {pa, pb, pa.negative != pb.negative};
}

}  // namespace

with_fault<ext> ext::widen(float x) {
    const auto u = std::bit_cast<std::uint32_t>(x);
    const std::uint16_t sign = (u >> 31) != 0 ? sign_bit : 0;
    const std::uint32_t field = (u >> 23) & 0xFF;
    const std::uint64_t fraction = u & 0x7FFFFF;
    if (field == 0xFF) {
        const auto se = static_cast<std::uint16_t>(sign | max_exponent);
        if (fraction == 0)
            return {ext(se, leading_bit), ext_fault::none};
        const bool signalling = (fraction & 0x400000) == 0;
        return {ext(se, leading_bit | quiet_bit | fraction << 40),
                signalling ? ext_fault::invalid : ext_fault::none};
    }
    if (field == 0) {
        if (fraction == 0)
            return {ext(sign, 0), ext_fault::none};
        // fraction * 2^-149, normal in extended
        const int lz = std::countl_zero(fraction);
        return {ext(static_cast<std::uint16_t>(sign | (bias - 86 - lz)), fraction << lz), ext_fault::none};
    }
    return {ext(static_cast<std::uint16_t>(sign | (field - 127 + bias)), leading_bit | fraction << 40),
            ext_fault::none};
}

with_fault<ext> ext::add(ext a, ext b) { return add_signed(a, b, false); }

with_fault<ext> ext::sub(ext a, ext b) { return add_signed(a, b, true); }

with_fault<ext> ext::mul(ext a, ext b) {
    if (is_nan(a) || is_nan(b))
        return propagate(a, b);
    const auto [pa, pb, negative] = factors_of(a, b);
    if (pa.k == kind::infinite || pb.k == kind::infinite) {
        if (pa.k == kind::zero || pb.k == kind::zero)
            return {indefinite, ext_fault::invalid};
        return {infinity(negative), ext_fault::none};
    }
    if (pa.k == kind::zero || pb.k == kind::zero)
        return {zero(negative), ext_fault::none};
    const u128 product = multiply(pa.sig, pb.sig);  // in [2^126, 2^128)
    if ((product.high >> 63) != 0)
        return finish(negative, product, pa.exp + pb.exp + 1);
    return finish(negative, product << 1, pa.exp + pb.exp);
}

with_fault<ext> ext::div(ext a, ext b) {
    if (is_nan(a) || is_nan(b))
        return propagate(a, b);
    const auto [pa, pb, negative] = factors_of(a, b);
    if (pa.k == kind::infinite)
        return pb.k == kind::infinite ? with_fault<ext>{indefinite, ext_fault::invalid}
                                      : with_fault<ext>{infinity(negative), ext_fault::none};
    if (pb.k == kind::infinite)
        return {zero(negative), ext_fault::none};
    if (pb.k == kind::zero)
        return pa.k == kind::zero ? with_fault<ext>{indefinite, ext_fault::invalid}
                                  : with_fault<ext>{infinity(negative), ext_fault::divide_by_zero};
    if (pa.k == kind::zero)
        return {zero(negative), ext_fault::none};
    // A 64-bit quotient with its leading bit set; of the bits below it the
    // rounding needs only the first (the remainder is at least half the
    // divisor) and whether any other is set, as the top and the lowest bit of
    // the low half.
    const bool not_below = pa.sig >= pb.sig;
    const quotient q = divide(u128{0, pa.sig} << (not_below ? 63 : 64), pb.sig);
    const bool half = q.r >= pb.sig - q.r;
    const bool beyond = half ? q.r != pb.sig - q.r : q.r != 0;
    return finish(negative, u128{q.q, (half ? ext::leading_bit : 0) | std::uint64_t{beyond}},
                  pa.exp - pb.exp - (not_below ? 0 : 1));
}

with_fault<float> store_real(ext e) {
    const parts p = unpack(e);
    const std::uint32_t sign = p.negative ? 0x80000000u : 0;
    switch (p.k) {
    case kind::nan:  // the leading fraction bits, quieted; a signalling NaN is an invalid operation
        return {std::bit_cast<float>(sign | 0x7FC00000u | static_cast<std::uint32_t>(p.sig >> 40 & 0x7FFFFF)),
                is_signalling(e) ? ext_fault::invalid : ext_fault::none};
    case kind::infinite:
        return {std::bit_cast<float>(sign | 0x7F800000u), ext_fault::none};
    case kind::zero:
        return {std::bit_cast<float>(sign), ext_fault::none};
    case kind::finite:
        break;
    }
    const rounded r = round_to(u128{p.sig, 0}, p.exp, single_format);
    if (r.overflow)
        return {std::bit_cast<float>(sign | 0x7F800000u), ext_fault::overflow};
    const auto bits =
        sign | static_cast<std::uint32_t>(r.field) << 23 | static_cast<std::uint32_t>(r.sig & 0x7FFFFF);
    return {std::bit_cast<float>(bits), ext_fault::none};
}

}  // namespace soft
