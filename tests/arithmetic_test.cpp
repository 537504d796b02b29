#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>

#include "compare_real.h"
#include "extended.h"
#include "float_bits.h"
#include "pow_int.h"
#include "pow_tables.h"
#include "studied_function.h"
#include "third.h"

namespace {

class Arithmetic : public ::testing::Test {
protected:
    void SetUp() override { arith_init(); }
};

struct func_case {
    std::uint32_t x;
    int k;
    std::uint32_t expected;
};

const func_case func_cases[] = {
    {0x00000000, 2, 0x80000000},                               // (0 - k) * +0 is -0
    {0x00000000, 8, 0x80000000}, {0x3F800000, 2, 0xBF800000},  // f(1, k) = 1 - k
    {0x3F800000, 6, 0xC0A00000}, {0x40000000, 2, 0x00000000},  // f(k, k) = +0
    {0x41000000, 8, 0x00000000}, {0x41000000, 2, 0x41C00000},  // 64^t2 rounds to exactly 4
    {0x41000000, 4, 0x41800000}, {0x41000000, 6, 0x41000000},
    {0x40000000, 4, 0xC04B2FF5}, {0x3F4CCCCD, 2, 0xBF845E54},
};

void expect_func_values() {
    for (const auto& c : func_cases) {
        const float x = real_from_bits(c.x);
        EXPECT_EQ(bits_of(func(x, c.k)), c.expected) << std::hex << "x=" << c.x << " k=" << c.k;
    }
}

TEST_F(Arithmetic, FuncValues) { expect_func_values(); }

TEST_F(Arithmetic, FuncWorkingValues) {
    // t2 of func: the single nearest 1/3, which lies above it, the tests'
    // third, and the exponent of the power's entry that func calls.
    EXPECT_EQ(bits_of(func_exponent()), 0x3EAAAAABu);
    EXPECT_EQ(bits_of(func_exponent()), pow_third_y_bits);
    const float x = real_from_bits(0x3F4CCCCD);
    const float t1 = pow_int(x, 2);
    EXPECT_EQ(bits_of(t1), 0x3F23D70Bu);
    EXPECT_EQ(bits_of(pow_real(t1, third)), 0x3F5C9D37u);
    const float four = 4.0f;
    EXPECT_EQ(bits_of(pow_real(four, third)), 0x3FCB2FF5u);
}

// x to the power y (an integer for pow_int), and the bits of the result.
template <class Exponent>
struct power_case {
    float x;
    Exponent y;
    std::uint32_t expected;
};

TEST_F(Arithmetic, PowInt) {
    const power_case<int> cases[] = {
        {0.0f, 0, 0x3F800000},  // n = 0 gives 1 for every x, zero included
        {-0.0f, 0, 0x3F800000},
        {1e30f, 0, 0x3F800000},
        {real_from_bits(0x3F4CCCCD), 2, 0x3F23D70B},  // x * x rounded once
        {2.0f, 10, 0x44800000},
        {-2.0f, 3, 0xC1000000},
        {3.0f, -1, bits_of(third)},  // reciprocal after the power
        {-3.0f, -2, 0x3DE38E39},
        {1.0f, INT32_MIN, 0x3F800000},  // the magnitude 2^31 has an unsigned form
        {-1.0f, INT32_MIN, 0x3F800000},
        {-1.0f, INT32_MAX, 0xBF800000},
        {0.5f, INT32_MAX, 0x00000000},  // underflow is silent
        {2.0f, -149, 0x00000001},       // subnormal result
        {2.0f, 127, 0x7F000000},
        // 2^16383, the largest power of two in extended, then its reciprocal,
        // which underflows at the store: the base is squared only while bits
        // of n remain, as the next square, 2^16384, would overflow.
        {2.0f, -16383, 0x00000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bits_of(pow_int(c.x, c.y)), c.expected) << c.x << "^" << c.y;
}

const power_case<float> pow_real_cases[] = {
    {0.0f, 2.0f, 0x00000000},                                     // a zero base gives +0 for y > 0
    {-0.0f, 0.5f, 0x00000000},        {0.0f, 0.0f, 0x3F800000},   // y = 0 gives 1 for every finite x
    {-5.0f, 0.0f, 0x3F800000},        {-2.0f, 3.0f, 0xC1000000},  // a negative base to an integral power
    {-2.0f, 2.0f, 0x40800000},        {-2.0f, -1.0f, 0xBF000000},
    {-1.0f, 0x1p30f, 0x3F800000},      // large integral exponents are even
    {-1.0f, 0x1p23f + 1, 0xBF800000},  // odd below 2^24; not the programs': they raise no negative base
    {-1.0f, 0x1p24f, 0x3F800000},     {-1.0f, 0x1p31f, 0x3F800000},
    {4.0f, 0.5f, 0x40000000},         {64.0f, third, 0x40800000},
    {2.0f, -149.0f, 0x00000001},  // subnormal
    {2.0f, -150.0f, 0x00000000},  // half the smallest subnormal: a tie, to even
    {2.0f, -151.0f, 0x00000000},      {2.0f, 127.0f, 0x7F000000},
    {0.5f, 126.0f, 0x00800000},
};

void expect_pow_real_values() {
    for (const auto& c : pow_real_cases)
        EXPECT_EQ(bits_of(pow_real(c.x, c.y)), c.expected) << c.x << "^" << c.y;
}

TEST_F(Arithmetic, PowReal) { expect_pow_real_values(); }

// The floating-point environment least like the one the programs need:
// round toward zero and 53-bit precision on the x87, with the flags of an
// invalid operation and a division by zero left set from before; flush to
// zero, denormals taken as zero, upward rounding, and the invalid,
// division and overflow exceptions unmasked for SSE; extended precision
// and upward rounding on the 68881; upward rounding on other processors,
// where a floating point done in software (soft-float ARM) may keep
// rounding to nearest all the same. WebAssembly always rounds to nearest
// and keeps subnormals: there is nothing to spoil (no FE_UPWARD).
void spoil_environment() {
#if defined(__x86_64__) || defined(__i386__)
    load_x87_sse_controls(0x0E7F, 0xD940);
#if defined(X87_EXTENDED)
    // Sticky flags, which the next store would report as failures.
    (void)(x87::ext(0) / x87::ext(0));
    (void)(x87::ext(1) / x87::ext(0));
#endif
#elif defined(DOUBLE_BY_PRECISION_CONTROL)
    load_m68k_fpcr(0x30);
#elif defined(FE_UPWARD)
    std::fesetround(FE_UPWARD);
#endif
}

#if defined(__x86_64__) || defined(__i386__) || defined(DOUBLE_BY_PRECISION_CONTROL)
constexpr bool spoiling_must_take = true;
#else
constexpr bool spoiling_must_take = false;
#endif

// arith_init makes the run's environment whatever the process started
// with: no failure flag is left, an invalid operation or a division by zero
// in double gives its NaN or infinity without a trap, ties go to even and
// subnormal results stay, in the extended type, in the power's double
// arithmetic and in func.
TEST(ArithInit, FromAHostileEnvironment) {
    spoil_environment();
    volatile double one = 1.0;
    volatile double half_unit = 0x1p-53;
    if (spoiling_must_take) {
        ASSERT_NE(one + half_unit, 1.0) << "the environment was not spoiled";
    }
    arith_init();

#if defined(X87_EXTENDED)
    EXPECT_EQ(x87::status_word() & x87::failure_flags, 0) << "a failure flag left from before";
#endif
    volatile double zero = 0.0;
    EXPECT_TRUE(std::isnan(zero / zero));
    EXPECT_TRUE(std::isinf(one / zero));
    EXPECT_EQ(one + half_unit, 1.0);  // a tie, to even
    volatile double smallest = 0x1p-1074;
    EXPECT_EQ(smallest * 3.0, 0x1.8p-1073);  // a subnormal operand and result
    volatile float x1 = 1.0f;
    volatile float half_ulp = 0x1p-24f;
    volatile float three_halves_ulp = 0x1.8p-23f;
    volatile float tiny = 0x1p-60f;
    volatile float smallest_real = 0x1p-149f;
    const struct {
        const char* what;
        ext value;
        float expected;
    } ext_cases[] = {
        {"1 + 2^-24, a tie, to even: down", ext(x1) + ext(half_ulp), 1.0f},
        {"1 + 3*2^-24, a tie, to even: up", ext(x1) + ext(three_halves_ulp), 0x1.000004p0f},
        {"(1 + 2^-60) - 1, in 64 bits", (ext(x1) + ext(tiny)) - ext(x1), 0x1p-60f},
        {"1.5 * 2^-149, a subnormal tie, to even: up", ext(smallest_real) * ext(1.5f), 0x1p-148f},
        {"2.5 * 2^-149, a subnormal tie, to even: down", ext(smallest_real) * ext(2.5f), 0x1p-148f},
    };
    for (const auto& c : ext_cases)
        EXPECT_EQ(bits_of(to_real(c.value)), bits_of(c.expected)) << c.what;
    expect_pow_real_values();
    expect_func_values();
}

struct compare_case {
    float a;
    float b;
    int expected;
};

TEST_F(Arithmetic, CompareReal) {
    const compare_case cases[] = {
        {-1.0f, -2.0f, 1},
        {-2.0f, -1.0f, -1},
        {1.0f, 2.0f, -1},
        {0.0f, -0.0f, 0},
        {-0.0f, 0.0f, 0},
        {-0.0f, 1e-45f, -1},
        {-1e-45f, 0.0f, -1},
        {real_from_bits(0x00000002), real_from_bits(0x00000001), 1},
        {FLT_MIN, real_from_bits(0x007FFFFF), 1},
        {-FLT_MAX, FLT_MAX, -1},
        {3.5f, 3.5f, 0},
        {-3.5f, -3.5f, 0},
    };
    for (const auto& c : cases) {
        const int r = compare_real(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.expected) << c.a << " vs " << c.b;
    }
}

}  // namespace
