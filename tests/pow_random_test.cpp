// The power for positive bases against the exact reference: a sample of the
// exponent that the test function uses over every binade, random pairs over
// the whole range, the slow path on its own, and powers that fall exactly on
// a rounding boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>

#include "environment.h"
#include "float_bits.h"
#include "parallel.h"
#include "power_paths.h"
#include "power_reference.h"
#include "third.h"

namespace {

struct tally {
    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::uint64_t> differed{0};
};

bool same(const power_result& a, const power_result& b) {
    return a.out_of_range == b.out_of_range && (a.out_of_range || bits_of(a.value) == bits_of(b.value));
}

void expect_same(tally& t, float x, float y, const power_result& got, const power_result& want) {
    if (!same(got, want) && ++t.differed <= 20)
        ADD_FAILURE() << std::hexfloat << "x=" << x << " y=" << y << " got " << got.value
                      << (got.out_of_range ? " (out of range)" : "") << " want " << want.value
                      << (want.out_of_range ? " (out of range)" : "");
}

void check(tally& t, float x, float y, const power_result& got) {
    ++t.checked;
    expect_same(t, x, y, got, reference_power(x, y));
}

// Both versions of the fast path, with and without fused multiply-add.
void check_power(tally& t, float x, float y) {
    ++t.checked;
    const power_result want = reference_power(x, y);
    expect_same(t, x, y, positive_power_plain(x, y), want);
    if (fused_power_available())
        expect_same(t, x, y, positive_power_fused(x, y), want);
}

// Runs shard(i) for i in [0, shards) on all cores; each thread frees what
// the reference kept for it when it is done.
template <class Shard>
void in_parallel(int shards, Shard shard) {
    for_each_index_in_parallel(static_cast<std::uint64_t>(shards), hardware_threads(),
                               [&](std::uint64_t i) { shard(static_cast<int>(i)); },
                               {.end = reference_thread_done});
}

TEST(PowerSample, ExponentOfTheTestFunctionOverEveryBinade) {
    // 2048 bases from each binade, spread evenly, and the subnormals likewise.
    tally t;
    in_parallel(256, [&](int binade) {
        const std::uint32_t first = binade == 0 ? 1u : static_cast<std::uint32_t>(binade) << 23;
        for (std::uint32_t i = 0; i < 2048; ++i) {
            const std::uint32_t b = first + i * 4093u % 0x800000u;
            if (b >= 0x7F800000u)
                continue;
            const float x = real_from_bits(b);
            check_power(t, x, third);
        }
    });
    EXPECT_EQ(t.differed, 0u);
    EXPECT_GT(t.checked, 500000u);
}

// Bases whose power at the test function's exponent lies so close to a
// rounding boundary that its own path leaves them to the general one: they
// still get the nearest single.
TEST(PowerSample, ExponentOfTheTestFunctionNearABoundary) {
    // Five of the 68 such bases among all positive singles, from the
    // smallest to the largest.
    const std::uint32_t bases[] = {0x06B6FA84u, 0x3F7BCC54u, 0x3FF5F560u, 0x3FFD702Cu, 0x7DEE3F43u};
    tally t;
    for (const std::uint32_t b : bases) {
        const float x = real_from_bits(b);
        EXPECT_FALSE(third_power_decides_plain(x)) << std::hex << b;
        if (fused_power_available()) {
            EXPECT_FALSE(third_power_decides_fused(x)) << std::hex << b;
        }
        check_power(t, x, third);
    }
    // It leaves the bases that are not positive and finite as well, whose
    // powers are special cases of pow_real: +infinity (its exponent lies one
    // past the table's last), NaN, the zeros, -infinity, a negative base.
    // Of these the programs meet only +0: they raise x^2 <= 64.
    for (const std::uint32_t b :
         {0x7F800000u, 0x7FC00000u, 0x00000000u, 0x80000000u, 0xFF800000u, 0xBF800000u}) {
        EXPECT_FALSE(third_power_decides_plain(real_from_bits(b))) << std::hex << b;
        if (fused_power_available()) {
            EXPECT_FALSE(third_power_decides_fused(real_from_bits(b))) << std::hex << b;
        }
    }
    EXPECT_EQ(t.differed, 0u);
}

// Calls `use` with `count` random pairs whose powers spread over a part of
// the range of singles: a random base other than 1, and an exponent chosen
// so that log2 of the power is uniform over [low, high]. Returns nothing for
// the draws whose exponent would be zero or not finite.
template <class Use>
void random_pairs(std::uint64_t seed, int count, double low, double high, Use use) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<std::uint32_t> base_bits(1, 0x7F7FFFFF);
    std::uniform_real_distribution<double> target(low, high);
    for (int i = 0; i < count; ++i) {
        const float x = real_from_bits(base_bits(rng));
        const double z = target(rng);
        if (x == 1.0f)
            continue;
        const float y = static_cast<float>(z / std::log2(static_cast<double>(x)));
        if (y != 0 && std::isfinite(y))
            use(x, y);
    }
}

void random_pairs(tally& t, std::uint64_t seed, int count, double low, double high) {
    random_pairs(seed, count, low, high, [&](float x, float y) { check_power(t, x, y); });
}

// The sample below in 64 shards of about 100,000 pairs each; a build whose
// tests run under qemu takes the first RANDOM_PAIR_SHARDS of them
// (tests/CMakeLists.txt), since the emulated reference costs dozens of
// times more. POWER_SAMPLE_SHARDS=64 in the environment runs them all.
constexpr std::uint64_t all_random_pair_shards = 64;
static_assert(RANDOM_PAIR_SHARDS > 0 && RANDOM_PAIR_SHARDS <= all_random_pair_shards);

TEST(PowerSample, RandomPairsOverTheWholeRange) {
    const int shards = static_cast<int>(
        std::min(from_environment("POWER_SAMPLE_SHARDS", RANDOM_PAIR_SHARDS), all_random_pair_shards));
    tally t;
    in_parallel(shards, [&](int shard) {
        const auto seed = static_cast<std::uint64_t>(shard);
        random_pairs(t, seed * 7 + 1, 40000, -160.0, 140.0);  // everything, out of range too
        random_pairs(t, seed * 7 + 2, 8000, 127.5, 128.5);    // near the largest single
        random_pairs(t, seed * 7 + 3, 8000, -152.0, -125.0);  // subnormal results and zero
        random_pairs(t, seed * 7 + 4, 4000, -1e-6, 1e-6);     // powers next to 1
        std::mt19937_64 rng(seed * 7 + 5);
        std::uniform_int_distribution<std::uint32_t> any(1, 0x7F7FFFFF);
        for (int i = 0; i < 20000; ++i) {  // raw bit patterns, y of either sign
            const float x = real_from_bits(any(rng));
            const float y = real_from_bits(any(rng) | (i & 1u) << 31);
            if (x != 1.0f)
                check_power(t, x, y);
        }
        for (int i = 0; i < 20000; ++i) {  // bases next to 1, large exponents
            const float x = real_from_bits(0x3F800000u + (static_cast<std::uint32_t>(rng()) % 2001u) - 1000u);
            const float y = static_cast<float>(
                std::ldexp(static_cast<double>(rng() % 1000000) - 500000, static_cast<int>(rng() % 12)));
            if (x != 1.0f && y != 0)
                check_power(t, x, y);
        }
    });
    EXPECT_EQ(t.differed, 0u);
    EXPECT_GT(t.checked, 78000u * static_cast<unsigned>(shards));
}

TEST(PowerSample, SlowPathOnItsOwn) {
    // The slow path decides every case by itself; the fast path hands it
    // only the few that it cannot.
    tally t;
    in_parallel(32, [&](int shard) {
        random_pairs(1000 + static_cast<std::uint64_t>(shard), 1500, -155.0, 130.0, [&](float x, float y) {
            const double z = static_cast<double>(y) * std::log2(static_cast<double>(x));
            check(t, x, y, positive_power_exact(x, y, z));
        });
    });
    EXPECT_EQ(t.differed, 0u);
}

TEST(PowerSample, PowersOnARoundingBoundary) {
    struct exact_case {
        float x;
        float y;
    };
    const exact_case cases[] = {
        {4097.0f, 2.0f},      // 16785409: a midpoint, to even (down)
        {4099.0f, 2.0f},      // 16801801: a midpoint, to even (up)
        {16785409.0f, 0.5f},  // the square root of a single: exact
        {0x1p-75f, 2.0f},     // 2^-150: the tie between 0 and the smallest subnormal
        {0x1p75f, -2.0f},
        {0x1p-100f, 1.5f},  // 2^-150 again, by a half-integral power
        {0x1p-50f, 3.0f},
        {0x1.8p-50f, 3.0f},  // 27 * 2^-153
        {0x1p-149f, 1.0f},
        {0x1.7p-126f, 1.0f},
        {16777215.0f * 0x1p104f, 1.0f},  // the largest single itself is out of range
        {81.0f, 0.25f},
        {6561.0f, 0.125f},
        {6561.0f * 0x1p-96f, 0.125f},
        {9.0f, 1.5f},
        {25.0f, -0.5f},
        {0x1p-32f, 0.15625f},  // 2^-5
        // Ties that go up (an approximation below them would go down) and a
        // subnormal midpoint at the fast path's edge; none is a call of the
        // programs, which raise to t2 alone.
        {67081.0f, 1.5f},              // 259^3 by y = 3/2
        {11.0f, 7.0f},                 // 11^7, an integral power beyond 3
        {923521.0f, 1.25f},            // 31^5 by y = 5/4
        {6561.0f * 0x1p-80f, 1.875f},  // 3^15 * 2^-150 by y = 15/8, a subnormal midpoint
        {4095.0f * 0x1p-75f, 2.0f},    // 4095^2 * 2^-150, down: 128 log2 of it rounds to -126 * 128
    };
    tally t;
    for (const auto& c : cases) {
        const double z = static_cast<double>(c.y) * std::log2(static_cast<double>(c.x));
        check_power(t, c.x, c.y);
        check(t, c.x, c.y, positive_power_exact(c.x, c.y, z));
    }
    EXPECT_EQ(t.differed, 0u);
}

}  // namespace
