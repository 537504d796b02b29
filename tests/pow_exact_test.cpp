// The slow path of the power started at each of its precisions, against the
// exact reference: whatever precision it starts from, it must give the
// nearest single, so every precision is checked on its own, the last one
// (where the approximation itself decides) included. The cases: powers that
// fall exactly on a rounding boundary, the edges of the range of singles,
// and random pairs.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "float_bits.h"
#include "parallel.h"
#include "power_paths.h"
#include "power_reference.h"

namespace {

struct pair {
    float x;
    float y;
};

// Powers exactly on a boundary: a midpoint between two singles, 2^-150 (half
// the smallest subnormal) or the largest single. Each kind of exact power
// (integral, by a square or a fourth root) has ties that go up and ties that
// go down: an approximation below a tie rounds down when the tie is not
// recognised, so only one that goes up shows a failure to recognise it. An
// eighth root gives one midpoint alone, 3^15 * 2^-150, which goes up.
// The programs meet none of these: they raise to t2 alone, where no power
// but 1 is exact; the rows marked "not the programs'" guard the library.
const pair on_a_boundary[] = {
    {4097.0f, 2.0f},                         // 4097^2, a midpoint in [2^24, 2^25): to the even one below
    {4099.0f, 2.0f},                         // 4099^2: to the even one above; not the programs'
    {257.0f, 3.0f},                          // 257^3, a midpoint: to the even one below
    {259.0f, 3.0f},                          // 259^3, a midpoint: to the even one above
    {11.0f, 7.0f},                           // 11^7, a midpoint: to the even one above; not the programs'
    {17.0f, 6.0f},                           // 17^6, a midpoint: to the even one below; not the programs'
    {321.0f * 0x1p34f, 3.0f},                // a midpoint in the binade below the largest
    {257.0f * 0x1p-50f, 3.0f},               // a midpoint in the lowest binade of normals
    {66049.0f, 1.5f},                        // 257^3 again, by a half-integral power
    {67081.0f, 1.5f},                        // 259^3 by y = 3/2: to the even one above; not the programs'
    {29.0f * 29.0f * 29.0f * 29.0f, 1.25f},  // 29^5, a midpoint, by y = 5/4
    {31.0f * 31.0f * 31.0f * 31.0f, 1.25f},  // 31^5 by y = 5/4: to the even one above; not the programs'
    {3.0f * 0x1p-75f, 2.0f},                 // 9 * 2^-150, a subnormal midpoint: to 8 * 2^-150
    {3.0f * 0x1p-50f, 3.0f},                 // 27 * 2^-150: to 28 * 2^-150
    {6561.0f * 0x1p-80f, 1.875f},            // (3^8 2^-80)^(15/8) = 3^15 * 2^-150: up; not the programs'
    {4095.0f * 0x1p-75f, 2.0f},              // 4095^2 * 2^-150, just below 2^-126: down; not the programs'
    {0x1p-75f, 2.0f},                        // 2^-150: the tie between 0 and the smallest subnormal, to 0
    {0x1p75f, -2.0f},                        // 2^-150 from a negative exponent
    {0x1p-100f, 1.5f},                       // 2^-150 from a half-integral exponent
    {0x1p-32f, 4.6875f},                     // 2^-150 from y = 75/16
    {16777215.0f * 0x1p104f, 1.0f},          // the largest single: out of range
    {81.0f, 0.25f},                          // 3, an exact single, from a fourth root
    {6561.0f * 0x1p-96f, 0.125f},            // 3 * 2^-12, from an eighth root
    {25.0f, -0.5f},                          // 1/5: near no boundary, though 25 is a square
    {0x1p-32f, 0.15625f},                    // 2^-5, from y = 5/32
    // Near no boundary, but within 10^-13 below a power of two: an estimate
    // a little off gives the reduction an n one too high, which it must take
    // back. Not the programs'.
    {0x1.2122f6p78f, -0x1.eb33aap0f},   // 2^-150 (1 - 4.8e-15): zero
    {0x1.e9ce58p83f, -0x1.c97db6p0f},   // 2^-150 (1 - 5.1e-15)
    {0x1.87b3d4p-91f, 0x1.a8d7bep0f},   // 2^-150 (1 - 1.4e-14), a base below 1
    {0x1.ff6b68p119f, -0x1.40011ep0f},  // 2^-150 (1 - 6.6e-14)
    {0x1.a4449p-100f, 0x1.44e22ap0f},   // 2^-126 (1 - 1.1e-15): the smallest normal
    {0x1.99213ep73f, 0x1.5b772p0f},     // 2^100 (1 - 7.9e-16)
};

// The edges of the range: the largest single, overflow, the smallest
// subnormal and zero, from either side.
const pair at_the_edges[] = {
    {2.0f, 127.0f},             // 2^127, the largest power of two
    {2.0f, 128.0f},             // 2^128: out of range
    {0x1p64f, 2.0f},            // 2^128 again
    {2.0f, 0x1.fffffep6f},      // 2^(128 - 2^-17): some 88 units below the largest single
    {FLT_MAX, 1.0000001f},      // just above the largest single
    {FLT_MAX, 0.99999994f},     // just below it
    {0x1.fffffep63f, 2.0f},     // (2^64 - 2^40)^2, beside the largest single
    {2.0f, -149.0f},            // the smallest subnormal, exactly
    {2.0f, -149.5f},            // above half of it: the smallest subnormal
    {2.0f, -150.5f},            // below half of it: zero
    {2.0f, -149.99998f},        // 2^-150 a little above: the smallest subnormal
    {2.0f, -150.00002f},        // 2^-150 a little below: zero
    {2.0f, -151.0f},            // 2^-151: zero
    {2.0f, -126.0f},            // the smallest normal
    {2.0f, -126.00002f},        // just below it: a subnormal
    {0x1.000002p0f, 7.5e8f},    // a base next to 1, a huge exponent: 2^128.99, out of range
    {0x1.fffffep-1f, 1.74e9f},  // the same below 1: 2^-149.62, the smallest subnormal
    {FLT_MAX, -1.0f},           // about 2^-128, a subnormal
    {0x1p-149f, -0.85f},        // a subnormal base: about 2^126.65
    {0x1p-149f, 0.9f},          // a subnormal base: about 2^-134.1
};

// `count` random pairs whose powers spread over a part of the range: a
// random base other than 1, and the exponent that puts log2 of the power at
// a uniform draw in [low, high].
std::vector<pair> random_pairs(std::uint64_t seed, int count, double low, double high) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<std::uint32_t> base_bits(1, 0x7F7FFFFF);
    std::uniform_real_distribution<double> target(low, high);
    std::vector<pair> pairs;
    while (static_cast<int>(pairs.size()) < count) {
        const float x = real_from_bits(base_bits(rng));
        const float y = static_cast<float>(target(rng) / std::log2(static_cast<double>(x)));
        if (x != 1.0f && y != 0 && std::isfinite(y))
            pairs.push_back({x, y});
    }
    return pairs;
}

// `count` random cubes t^3 2^(3e) that lie on a midpoint between two normal
// singles: t odd with t^3 of 25 bits, and e from the lowest binade of
// normals to the one below the largest single.
std::vector<pair> random_midpoints(std::uint64_t seed, int count) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> odd(128, 160);  // t = 2 odd + 1, from 257 to 321
    std::uniform_int_distribution<int> exponent(-50, 34);
    std::vector<pair> pairs;
    for (int i = 0; i < count; ++i)
        pairs.push_back({std::ldexp(static_cast<float>(2 * odd(rng) + 1), exponent(rng)), 3.0f});
    return pairs;
}

std::string name_of(exact_precision p) {
    const char* const names[] = {"From128Bits", "From256Bits", "From1024Bits", "From4096Bits"};
    return names[static_cast<int>(p)];
}

}  // namespace

// The precision in a failure's message, by name.
void PrintTo(exact_precision p, std::ostream* os) { *os << name_of(p); }

namespace {

class ExactPath : public testing::TestWithParam<exact_precision> {
protected:
    // Runs the path from the precision under test on every pair, on all
    // cores, with log2 of the power estimated by `estimate` times its value
    // in double (the path corrects an estimate a little off), and compares
    // with the reference.
    void expect_nearest(const std::vector<pair>& pairs, double estimate = 1.0) {
        std::vector<power_result> got(pairs.size());
        std::vector<power_result> want(pairs.size());
        for_each_index_in_parallel(pairs.size(), hardware_threads(),
                                   [&](std::uint64_t i) {
                                       const auto [x, y] = pairs[i];
                                       const double z = static_cast<double>(y) *
                                                        std::log2(static_cast<double>(x)) * estimate;
                                       got[i] = positive_power_exact_from(GetParam(), x, y, z);
                                       want[i] = reference_power(x, y);
                                   },
                                   {.end = reference_thread_done});
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const bool same = got[i].out_of_range == want[i].out_of_range &&
                              (got[i].out_of_range || bits_of(got[i].value) == bits_of(want[i].value));
            EXPECT_TRUE(same) << std::hexfloat << "x=" << pairs[i].x << " y=" << pairs[i].y << " estimate*"
                              << estimate << ": got " << got[i].value
                              << (got[i].out_of_range ? " (out of range)" : "") << ", want " << want[i].value
                              << (want[i].out_of_range ? " (out of range)" : "");
        }
    }
};

// An estimate of log2 of the power exact in double, and a few units of
// 2^-40 off either way.
const double estimates[] = {1.0, 1.0 + 0x1p-38, 1.0 - 0x1p-38};

TEST_P(ExactPath, PowersOnABoundary) {
    for (const double e : estimates)
        expect_nearest({std::begin(on_a_boundary), std::end(on_a_boundary)}, e);
    expect_nearest(random_midpoints(1, 40));
}

TEST_P(ExactPath, EdgesOfTheRange) {
    for (const double e : estimates)
        expect_nearest({std::begin(at_the_edges), std::end(at_the_edges)}, e);
}

TEST_P(ExactPath, RandomPairs) {
    expect_nearest(random_pairs(11, 60, -160.0, 140.0));   // everything, out of range too
    expect_nearest(random_pairs(12, 30, 127.5, 128.5));    // near the largest single
    expect_nearest(random_pairs(13, 30, -152.0, -125.0));  // subnormal results and zero
    expect_nearest(random_pairs(14, 20, -1e-6, 1e-6));     // powers next to 1
}

INSTANTIATE_TEST_SUITE_P(EveryPrecision, ExactPath,
                         testing::Values(exact_precision::bits_128, exact_precision::bits_256,
                                         exact_precision::bits_1024, exact_precision::bits_4096),
                         [](const testing::TestParamInfo<exact_precision>& info) {
                             return name_of(info.param);
                         });

}  // namespace
