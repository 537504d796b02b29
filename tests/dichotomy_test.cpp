#include <gtest/gtest.h>

#include <vector>

#include "capture.h"
#include "counting.h"
#include "dichotomy.h"
#include "extended.h"
#include "float_bits.h"
#include "program_calls.h"
#include "studied_function.h"

namespace {

const float zero = 0.0f;
const float tolerance = 1.0E-4f;
const int minimum = -1;

TEST(Dichotomy, SearchesOfTheProgram) {
    arith_init();
    struct search {
        // Serves both as the right end of the interval and as the last argument.
        int p;
        // Halvings until the width is within the tolerance: for p = 2, 2 / 2^14 is about 1.22E-4,
        // still too wide, and 2 / 2^15 is about 6.1E-5, so 15.
        int passes;
        std::uint32_t result;
    };
    const search searches[] = {
        {2, 15, 0x3F4CC400}, {4, 16, 0x3FCCC200}, {6, 16, 0x40199480}, {8, 17, 0x404CC100}};
    for (const auto& s : searches) {
        std::vector<float> calls;
        float t = 0;
        const std::string out = capture_console(
            [&] { t = dichotomy(recording_func{&calls}, zero, s.p, tolerance, minimum, s.p); });
        EXPECT_EQ(bits_of(t), s.result) << s.p;
        // Fatal on a mismatch, since the lines below index into calls.
        ASSERT_EQ(calls.size(), 2u * s.passes) << s.p;
        // The first pass probes the ends p and 0, where f gives +0 and -0: a
        // tie, which keeps the left half.
        EXPECT_EQ(calls[0], static_cast<float>(s.p));
        // Compared by bits because -0 == +0 as floats.
        EXPECT_EQ(bits_of(calls[1]), 0u);
        EXPECT_EQ(calls[2], static_cast<float>(s.p) / 2);
        EXPECT_EQ(out, std::string(27, '+') + "\r\n");  // the rule record
    }
}

TEST(Dichotomy, FirstPassesFollowTheBinaryDigitsOfTwoFifths) {
    arith_init();
    std::vector<float> calls;
    const int p = 8;
    capture_console([&] { dichotomy(recording_func{&calls}, zero, p, tolerance, minimum, p); });
    // Interval ends after passes 1 to 8, as multiples of p / 256; each next
    // pass probes the right end first.
    const int right_ends[] = {128, 128, 128, 112, 104, 104, 104, 103};
    const int left_ends[] = {0, 64, 96, 96, 96, 100, 102, 102};
    for (int pass = 0; pass < 8; ++pass) {
        // Pass 0 starts at calls[2], as calls[0] and calls[1] probe the initial interval. At pass
        // = 3 the ends are 8 * 112 / 256 = 3.5 and 8 * 96 / 256 = 3, both exact in binary.
        EXPECT_EQ(calls[2 * (pass + 1)], p * right_ends[pass] / 256.0f) << pass;
        EXPECT_EQ(calls[2 * (pass + 1) + 1], p * left_ends[pass] / 256.0f) << pass;
    }
}

TEST(Dichotomy, OnePassAtLeast) {
    arith_init();
    int calls = 0;
    const float a = 1.0f;
    const int b = 1;
    const float wide = 5.0f;
    float t = 0;
    // The interval from 1 to 1 has width 0, already within 5, yet both ends are still probed once.
    const std::string out = capture_console(
        [&] { t = dichotomy(counting_calls(calls, constant(1.0f)), a, b, wide, minimum, b); });
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(out, std::string(27, '+') + "\r\n");
}

TEST(Dichotomy, StopsOnceNoWiderThanEps) {
    arith_init();
    // f(x) = x on [0, 1], its smaller value sought: each pass keeps the left
    // half, and a width equal to eps ends the search. The programs' widths
    // never equal their eps, 1.0E-4.
    struct stop {
        float eps;
        int passes;
        float result;
    };
    const stop stops[] = {{0.5f, 1, 0.5f}, {0.25f, 2, 0.25f}, {0x1.fffffep-3f, 3, 0.125f}};
    const int b = 1;
    for (const auto& s : stops) {
        int calls = 0;
        float t = 0;
        capture_console([&] {
            t = dichotomy(counting_calls(calls, [](const float& x, const int&) { return x; }), zero, b, s.eps,
                          minimum, b);
        });
        EXPECT_EQ(t, s.result) << s.eps;
        EXPECT_EQ(calls, 2 * s.passes) << s.eps;
    }
}

TEST(Dichotomy, DirectionZeroAlwaysKeepsTheLeftHalf) {
    arith_init();
    const int b = 1;
    const int none = 0;
    float t = 0;
    capture_console([&] { t = dichotomy(func, zero, b, tolerance, none, b); });
    // The left end stays 0, so the result is the right end of the last interval.
    EXPECT_EQ(t, 0x1p-14f);  // 14 passes bring the width to 2^-14 <= 1.0E-4
}

}  // namespace
