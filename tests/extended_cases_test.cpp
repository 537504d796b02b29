// Known answers of the extended operations and the store to single, on the
// cases where a rounding rule shows: ties, signed zeros, subnormal results,
// the ends of the range, every failure, NaN propagation. The software type
// is checked on every target, the x87 one where there is one, so that the
// answers themselves are the hardware's. And the 128-bit arithmetic that the
// software type works in: its product and quotient, and the compiler's
// 128-bit type against the portable arithmetic where it has one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "extended_bits.h"
#include "float_bits.h"
#include "uint128.h"

namespace {

struct operation_case {
    char op;
    bits80 a;
    bits80 b;
    bits80 result;
    ext_fault fault;
};

constexpr std::uint64_t one = std::uint64_t{1} << 63;
constexpr std::uint64_t all_ones = ~std::uint64_t{0};
constexpr std::uint64_t indefinite = 0xC000000000000000;
constexpr ext_fault none = ext_fault::none;

const operation_case operation_cases[] = {
    {'+', {0x3FFF, one}, {0x3FBF, one}, {0x3FFF, one}, none},          // 1 + half an ulp: a tie, to even
    {'+', {0x3FFF, one + 1}, {0x3FBF, one}, {0x3FFF, one + 2}, none},  // the tie from odd goes up
    {'+', {0x3FFF, one}, {0x3FBF, one + 1}, {0x3FFF, one + 1}, none},  // above the tie
    {'-', {0x3FFF, one}, {0x3FBF, one}, {0x3FFE, all_ones}, none},     // 1 - 2^-64: the binade below
    {'-', {0x3FFF, one}, {0x3FBE, one}, {0x3FFF, one}, none},          // 1 - 2^-65: a tie there, to even
    {'-', {0x3FFF, 0xC000000000000000}, {0x3FFF, 0xC000000000000000}, {0x0000, 0}, none},  // x - x = +0
    {'+', {0xBFFF, one}, {0x3FFF, one}, {0x0000, 0}, none},                                // -x + x = +0
    {'+', {0x8000, 0}, {0x8000, 0}, {0x8000, 0}, none},                                    // -0 + -0 = -0
    {'-', {0x8000, 0}, {0x0000, 0}, {0x8000, 0}, none},                                    // -0 - +0 = -0
    {'+', {0x0000, 0}, {0x8000, 0}, {0x0000, 0}, none},                                    // +0 + -0 = +0
    {'*', {0x8000, 0}, {0x3FFF, one}, {0x8000, 0}, none},                                  // -0 * 1 = -0
    {'*', {0x0000, 1}, {0x3FFE, one}, {0x0000, 0}, none},                 // half the smallest subnormal: to 0
    {'*', {0x0000, 1}, {0xBFFE, one}, {0x8000, 0}, none},                 // ... keeping its sign
    {'*', {0x0000, 3}, {0x3FFE, one}, {0x0000, 2}, none},                 // 1.5 subnormal ulps: to even
    {'*', {0x0000, 1}, {0x3FFE, 0xC000000000000000}, {0x0000, 1}, none},  // 0.75 of it: up
    {'/', {0x0001, one}, {0x4000, one}, {0x0000, one >> 1}, none},        // smallest normal / 2
    {'+', {0x0000, all_ones >> 1}, {0x0000, 1}, {0x0001, one}, none},     // subnormals summing to a normal
    {'*', {0x0000, all_ones >> 1}, {0x3FFF, 0xC000000000000000}, {0x0001, 0xBFFFFFFFFFFFFFFE}, none},
    {'*', {0x7FFE, all_ones}, {0x4000, one}, {0x7FFF, one}, ext_fault::overflow},
    {'+',
     {0x7FFE, all_ones},
     {0x7FBE, one},
     {0x7FFF, one},
     ext_fault::overflow},  // a tie that rounds up past the top
    {'+', {0x7FFE, all_ones}, {0x7FBD, all_ones}, {0x7FFE, all_ones}, none},
    {'/', {0x3FFF, one}, {0x0000, 0}, {0x7FFF, one}, ext_fault::divide_by_zero},
    {'/', {0xBFFF, one}, {0x0000, 0}, {0xFFFF, one}, ext_fault::divide_by_zero},
    {'/', {0x0000, 0}, {0x8000, 0}, {0xFFFF, indefinite}, ext_fault::invalid},
    {'-', {0x7FFF, one}, {0x7FFF, one}, {0xFFFF, indefinite}, ext_fault::invalid},
    {'*', {0x0000, 0}, {0xFFFF, one}, {0xFFFF, indefinite}, ext_fault::invalid},
    {'/', {0x7FFF, one}, {0xFFFF, one}, {0xFFFF, indefinite}, ext_fault::invalid},
    {'/', {0x7FFF, one}, {0x0000, 0}, {0x7FFF, one}, none},  // an infinite operand: no failure
    {'+', {0x7FFF, one}, {0x7FFE, all_ones}, {0x7FFF, one}, none},
    {'/', {0x3FFF, one}, {0xFFFF, one}, {0x8000, 0}, none},
    {'+',
     {0x7FFF, 0xC000000000000001},
     {0x3FFF, one},
     {0x7FFF, 0xC000000000000001},
     none},  // a quiet NaN passes
    {'-', {0x3FFF, one}, {0xFFFF, 0xC000000000000001}, {0xFFFF, 0xC000000000000001}, none},  // its sign kept
    {'*', {0x7FFF, 0xC000000000000001}, {0xFFFF, 0xC000000000000002}, {0xFFFF, 0xC000000000000002}, none},
    {'/', {0xFFFF, 0xC000000000000001}, {0x7FFF, 0xC000000000000001}, {0x7FFF, 0xC000000000000001}, none},
};

struct store_case {
    bits80 e;
    std::uint32_t result;
    ext_fault fault;
};

const store_case store_cases[] = {
    {{0x3FFF, one | one >> 24}, 0x3F800000, none},              // 1 + half an ulp: to even
    {{0x3FFF, one | one >> 23 | one >> 24}, 0x3F800002, none},  // from odd: up
    {{0x3FFF, one | one >> 24 | 1}, 0x3F800001, none},          // the last bit decides
    {{0x3FFE, all_ones}, 0x3F800000, none},                     // up into the next binade
    {{0x407E, 0xFFFFFF0000000000}, 0x7F7FFFFF, none},           // the largest single
    {{0x407E, 0xFFFFFF7FFFFFFFFF}, 0x7F7FFFFF, none},
    {{0xC07E, 0xFFFFFF8000000000}, 0xFF800000, ext_fault::overflow},  // its tie rounds past it
    {{0x407F, one}, 0x7F800000, ext_fault::overflow},
    {{0x3F6A, one}, 0x00000001, none},                 // 2^-149
    {{0x3F69, one}, 0x00000000, none},                 // 2^-150: a tie, to zero
    {{0xBF69, one + 1}, 0x80000001, none},             // just above it, negative
    {{0x3F6A, 0xC000000000000000}, 0x00000002, none},  // 1.5 * 2^-149: to even
    {{0x3F80, all_ones}, 0x00800000, none},            // up to the smallest normal
    {{0x0000, 1}, 0x00000000, none},                   // far below: zero
    {{0x8000, 0}, 0x80000000, none},
    {{0xFFFF, one}, 0xFF800000, none},                                               // infinities pass
    {{0x7FFF, 0xC000000000000000 | std::uint64_t{0x1234} << 40}, 0x7FC01234, none},  // the leading NaN bits
};

// An operand of either type by its 80 bits.
soft::ext make(bits80 v, soft::ext*) { return soft_of(v); }
#if defined(X87_EXTENDED)
x87::ext make(bits80 v, x87::ext*) { return x87_of(v); }
#endif

template <class Ext>
Ext make(bits80 v) {
    return make(v, static_cast<Ext*>(nullptr));
}

template <class Ext>
with_fault<Ext> apply(char op, Ext a, Ext b) {
    switch (op) {
    case '+':
        return Ext::add(a, b);
    case '-':
        return Ext::sub(a, b);
    case '*':
        return Ext::mul(a, b);
    default:
        return Ext::div(a, b);
    }
}

template <class Ext>
void check_cases(const char* type) {
    for (const auto& c : operation_cases) {
        const auto r = apply(c.op, make<Ext>(c.a), make<Ext>(c.b));
        const std::string what = std::string(type) + ": " + to_hex(c.a) + " " + c.op + " " + to_hex(c.b);
        EXPECT_EQ(bits_of(r.value), c.result) << what;
        EXPECT_EQ(r.fault, c.fault) << what;
    }
    for (const auto& c : store_cases) {
        const auto r = store_real(make<Ext>(c.e));
        const std::string what = std::string(type) + ": store " + to_hex(c.e);
        EXPECT_EQ(bits_of(r.value), c.result) << what << std::hex << " gave " << bits_of(r.value);
        EXPECT_EQ(r.fault, c.fault) << what;
    }
}

TEST(ExtendedCases, Software) { check_cases<soft::ext>("software"); }

#if defined(X87_EXTENDED)
TEST(ExtendedCases, Hardware) {
    arith_init();
    check_cases<x87::ext>("x87");
}
#endif

using soft::u128;

struct product_case {
    std::uint64_t a;
    std::uint64_t b;
    u128 product;
};

const product_case product_cases[] = {
    {0, all_ones, {0, 0}},
    {1, all_ones, {0, all_ones}},
    {all_ones, all_ones, {all_ones - 1, 1}},            // (2^64 - 1)^2
    {0xFFFFFFFF, 0xFFFFFFFF, {0, 0xFFFFFFFE00000001}},  // the halves' own carries
    {0x100000000, 0x100000000, {1, 0}},                 // 2^32 * 2^32
    {one, one, {one >> 1, 0}},                          // 2^63 * 2^63
    {0xFFFFFFFF00000001,
     0xFFFFFFFF00000001,
     {0xFFFFFFFE00000002, 0xFFFFFFFE00000001}},  // a carry out of the middle
};

struct quotient_case {
    u128 n;
    std::uint64_t d;
    std::uint64_t q;
    std::uint64_t r;
};

const quotient_case quotient_cases[] = {
    {{0, 0}, one, 0, 0},
    {{0, all_ones}, one, 1, one - 1},
    {{one - 1, all_ones}, one, all_ones, one - 1},              // the largest quotient, no correction
    {{all_ones - 1, 1}, all_ones, all_ones, 0},                 // (2^64 - 1)^2 / (2^64 - 1)
    {{all_ones - 1, 0}, all_ones, all_ones - 1, all_ones - 1},  // both digits corrected
    {{one, 0}, one + 1, all_ones - 1, 2},                       // a first digit of 2^32, corrected
    {{one, all_ones}, one + 1, all_ones, one},                  // both digits 2^32 at first
    {{one, all_ones}, 0x80000000FFFFFFFF, 0xFFFFFFFE00000007, 0x7FFFFFF700000006},  // 2^32, then two more
    {{0x62397BC701762741, 0xDB610487C89DA11B},
     0x80000127D4B89F63,
     0xC472F5C7FB801AAA,
     0x67A32EEF0353BB5D},           // two corrections of each digit
    {{1, 0}, one + 1, 1, one - 1},  // the second digit corrected
};

TEST(WideArithmetic, KnownAnswers) {
    for (const auto& c : product_cases) {
        EXPECT_EQ(soft::portable::multiply(c.a, c.b), c.product) << std::hex << c.a << " * " << c.b;
        EXPECT_EQ(soft::portable::multiply(c.b, c.a), c.product) << std::hex << c.b << " * " << c.a;
    }
    for (const auto& c : quotient_cases) {
        const soft::quotient got = soft::portable::divide(c.n, c.d);
        EXPECT_EQ(got.q, c.q) << std::hex << c.n.high << ":" << c.n.low << " / " << c.d;
        EXPECT_EQ(got.r, c.r) << std::hex << c.n.high << ":" << c.n.low << " % " << c.d;
    }
}

// Random operands, often with few bits, runs of ones, or a quotient near its
// largest, so that every carry and every correction of a digit is met.
class wide_operands {
public:
    std::uint64_t any() {
        switch (rng_() % 4) {
        case 0:
            return rng_() >> (rng_() % 64);
        case 1:
            return ~std::uint64_t{0} << (rng_() % 64) >> (rng_() % 64);
        default:
            return rng_();
        }
    }
    std::uint64_t divisor() { return any() | one; }
    // A dividend whose quotient by d has 64 bits.
    u128 dividend(std::uint64_t d) {
        const std::uint64_t high = rng_() % 4 == 0 ? d - 1 - (rng_() % 4 == 0 ? 0 : any() % d) : any() % d;
        return {high, any()};
    }

private:
    std::mt19937_64 rng_{1};
};

constexpr int wide_cases = 1 << 20;

// n = q * d + r with r < d, by the portable product.
TEST(WideArithmetic, QuotientTimesDivisorPlusRemainder) {
    wide_operands gen;
    for (int i = 0; i < wide_cases; ++i) {
        const std::uint64_t d = gen.divisor();
        const u128 n = gen.dividend(d);
        const soft::quotient got = soft::portable::divide(n, d);
        const u128 back = soft::portable::multiply(got.q, d) + u128{0, got.r};
        ASSERT_TRUE(back == n && got.r < d) << std::hex << n.high << ":" << n.low << " / " << d;
    }
}

#if defined(__SIZEOF_INT128__)
// The helpers by the compiler's 128-bit type against the portable ones.
TEST(WideArithmetic, NativeAgainstPortable) {
    wide_operands gen;
    for (int i = 0; i < wide_cases; ++i) {
        const std::uint64_t a = gen.any();
        const std::uint64_t b = gen.any();
        ASSERT_EQ(soft::native::multiply(a, b), soft::portable::multiply(a, b))
            << std::hex << a << " * " << b;
        const std::uint64_t d = gen.divisor();
        const u128 n = gen.dividend(d);
        const soft::quotient native = soft::native::divide(n, d);
        const soft::quotient portable = soft::portable::divide(n, d);
        ASSERT_TRUE(native.q == portable.q && native.r == portable.r)
            << std::hex << n.high << ":" << n.low << " / " << d;
    }
}
#endif

}  // namespace
