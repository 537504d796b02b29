// The grid search, the Simpson rule and the Runge refinement of kvad.
#include <gtest/gtest.h>

#include <vector>

#include "capture.h"
#include "counting.h"
#include "extended.h"
#include "float_bits.h"
#include "grid_min.h"
#include "program_calls.h"
#include "runge.h"
#include "simpson.h"
#include "studied_function.h"
#include "third.h"

namespace {

const float zero = 0.0f;
const int grid_steps = 100;

class KvadRoutines : public ::testing::Test {
protected:
    void SetUp() override { arith_init(); }
};

TEST_F(KvadRoutines, GridSearchesOfTheProgram) {
    struct search {
        int k;
        std::uint32_t step;
        std::uint32_t xmin;
        const char* record;
        std::uint32_t last;  // the last grid point: the running sum falls short of k
    };
    const search searches[] = {
        {2, 0x3CA3D70A, 0x3F4CCCC9, "  7.999998E-001\r\n", 0x3FFFFFF5},  // 1.99999869
        {4, 0x3D23D70A, 0x3FCCCCC9, "         1.6000000\r\n", 0x407FFFF5},
        {6, 0x3D75C28F, 0x40199994, "         2.3999990\r\n", 0x40BFFFF6},
        {8, 0x3DA3D70A, 0x404CCCC9, "         3.1999990\r\n", 0x40FFFFF5},
    };
    for (const auto& s : searches) {
        std::vector<float> calls;
        float xmin = -1.0f;
        const std::string out =
            capture_console([&] { grid_min(zero, s.k, recording_func{&calls}, grid_steps, xmin); });
        EXPECT_EQ(bits_of(xmin), s.xmin) << s.k;
        EXPECT_EQ(out, s.record) << s.k;
        // f(0) first, then every grid point up to the 40th improves and is
        // evaluated twice: 1 + 100 + 40 calls.
        ASSERT_EQ(calls.size(), 141u) << s.k;
        EXPECT_EQ(bits_of(calls[0]), 0u) << s.k;
        EXPECT_EQ(bits_of(calls[1]), s.step) << s.k;  // x1 = 0 + h
        EXPECT_EQ(calls[1], calls[2]) << s.k;
        EXPECT_EQ(bits_of(calls.back()), s.last) << s.k;
    }
}

TEST_F(KvadRoutines, GridTieBreakAndShortGrids) {
    const float a = 1.0f;
    const int k = 5;
    int calls = 0;
    float xmin;
    // Constant: nothing is strictly smaller, so a wins.
    capture_console([&] { grid_min(a, k, counting_calls(calls, constant(3.0f)), 4, xmin); });
    EXPECT_EQ(xmin, a);
    EXPECT_EQ(calls, 5);
    // Two grid points share the smallest value: the first one wins; +0 and
    // -0 are equal.
    const auto two_minima = [](const float& x, const int&) {
        return x == 2.0f ? -0.0f : x == 4.0f ? 0.0f : 1.0f;
    };
    capture_console([&] { grid_min(a, k, two_minima, 4, xmin); });
    EXPECT_EQ(xmin, 2.0f);
    // n = 1 examines a + (k - a) alone; a negative n makes no pass.
    std::vector<float> seen;
    capture_console([&] { grid_min(third, k, recording_func{&seen}, 1, xmin); });
    EXPECT_EQ(seen, (std::vector<float>{third, 5.0f}));
    seen.clear();
    const std::string out = capture_console([&] { grid_min(a, k, recording_func{&seen}, -3, xmin); });
    EXPECT_EQ(seen, (std::vector<float>{a}));
    EXPECT_EQ(xmin, a);
    EXPECT_EQ(out, "         1.0000000\r\n");  // the record is written on every call
}

float cube(const float& x, const int&) { return to_real(ext(x) * ext(x) * ext(x)); }

TEST_F(KvadRoutines, SimpsonRule) {
    const float one = 1.0f;
    const int k = 0;
    float s = -1.0f;
    simpson(zero, one, k, 2, cube, s);
    EXPECT_EQ(s, 0.25f);  // (4 * 0.125 + 0 + 1) * 0.5 / 3
    // Odd n leaves the last subinterval out; the evaluation order of a pass
    // is right end, midpoint, left end.
    std::vector<float> calls;
    simpson(
        zero, one, k, 3,
        [&](const float& x, const int&) {
            calls.push_back(x);
            return 1.0f;
        },
        s);
    EXPECT_EQ(calls, (std::vector<float>{0.666666687f, third, 0.0f}));
    // Where it rounds: a panel sums 4 f(mid) + f(left) first, then f(right),
    // and S * h is divided by 3 after the product. The programs' values
    // give the same bytes either way; these do not.
    struct rounding_case {
        const char* what;
        float b;
        float f0, f1, f2;  // at 0, b / 2 and b
        std::uint32_t s;
    };
    const rounding_case roundings[] = {
        // 2^40 + 3 * 2^-24 is a tie in 64 bits, to 2^40 + 2^-22; the other
        // order gives 3 * 2^-24 and 2^-24 (33800000).
        {"the order of a panel's values", 2.0f, 0x3p-24f, 0x1p38f, -0x1p40f, 0x33AAAAAB},
        // (S h) / 3 is exact in 64 bits, a tie of singles, to even; h / 3
        // first rounds once more, and S (h / 3) lies above the tie (3F401C01).
        {"S * h before the division by 3", 0x1.8008p-11f, 1024.5f, 1024.5f, 1024.5f, 0x3F401C00},
    };
    for (const auto& c : roundings) {
        const auto by_abscissa = [&](const float& x, const int&) {
            return x == 0.0f ? c.f0 : x == c.b ? c.f2 : c.f1;
        };
        simpson(zero, c.b, k, 2, by_abscissa, s);
        EXPECT_EQ(bits_of(s), c.s) << c.what;
    }
    for (const int n : {1, -1, -100}) {
        int count = 0;
        s = -1.0f;
        simpson(zero, one, k, n, counting_calls(count, constant(1.0f)), s);
        EXPECT_EQ(count, 0) << n;
        EXPECT_EQ(s, 0.0f) << n;  // -0 for a negative n: S * h with h < 0
    }
}

TEST_F(KvadRoutines, PassesOfTheProgram) {
    struct pass {
        int k;
        std::uint32_t r;
        // The last right ends of the two sums, laid by running sums, miss
        // xmin: for k = 2, 4 and 8 the one with 100 falls short of it and
        // the one with 200 goes beyond it; for k = 6 both fall short.
        std::uint32_t right_end_100;
        std::uint32_t right_end_200;
    };
    const pass passes[] = {
        {2, 0xBF1ED719, 0x3F4CCCC5, 0x3F4CCCD0},  // 0.799999535, 0.800000191; xmin 0.799999774
        {4, 0xC07C24A5, 0x3FCCCCC5, 0x3FCCCCD0},
        {6, 0xC139D9B5, 0x40199990, 0x40199986},
        {8, 0xC1C8204E, 0x404CCCC5, 0x404CCCD0},
    };
    for (const auto& p : passes) {
        float xmin;
        capture_console([&] { grid_min(zero, p.k, func, grid_steps, xmin); });
        std::vector<float> calls100, calls200;
        float s1, s2;
        simpson(zero, xmin, p.k, 100, recording_func{&calls100}, s1);
        simpson(zero, xmin, p.k, 200, recording_func{&calls200}, s2);
        ASSERT_EQ(calls100.size(), 150u) << p.k;
        ASSERT_EQ(calls200.size(), 300u) << p.k;
        const float r = runge(s1, s2);
        EXPECT_EQ(bits_of(r), p.r) << p.k;
        EXPECT_TRUE(s1 > s2 && s2 > r) << p.k;  // |S1| < |S2| < |R|, all negative
        EXPECT_EQ(bits_of(calls100[calls100.size() - 3]), p.right_end_100) << p.k;
        EXPECT_EQ(bits_of(calls200[calls200.size() - 3]), p.right_end_200) << p.k;
    }
}

}  // namespace
