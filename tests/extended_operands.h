// Operands of every kind for the extended type, by their 80 bits (normal,
// subnormal, huge, near either end of the range, zeros and infinities of both
// signs, quiet NaNs), pairs built to meet ties, cancellations and the edges
// of the range, operands for the store to single; and the comparisons run
// over them, in chunks of fixed seeds over a few threads.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "extended_bits.h"
#include "parallel.h"

inline constexpr int bias = 16383;
inline constexpr std::uint64_t leading = std::uint64_t{1} << 63;

class operands {
public:
    explicit operands(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t next() { return rng_(); }
    int uniform(int low, int high) {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }

    // A significand, often with few bits or a run of ones, so that results
    // are often exact, fall on a tie or round up to the next binade.
    std::uint64_t significand() {
        switch (next() % 6) {
        case 0:
        case 1:  // few bits, often a power of two
            return (next() | leading) & ~std::uint64_t{0} << (63 - (uniform(0, 63) >> uniform(0, 6)));
        case 2:  // ones, then zeros: just below a power of two
            return ~std::uint64_t{0} << (uniform(0, 63) >> uniform(0, 6));
        default:
            return next() | leading;
        }
    }

    bits80 finite(int field) { return {static_cast<std::uint16_t>(field | sign()), significand()}; }

    // One operand of any kind.
    bits80 any() {
        switch (next() % 16) {
        case 0:
            return {sign(), 0};  // zero
        case 1:
            return {static_cast<std::uint16_t>(0x7FFF | sign()), leading};  // infinity
        case 2:  // a quiet NaN, its payload as a single gives it or at random
            return {static_cast<std::uint16_t>(0x7FFF | sign()),
                    (next() | leading | (leading >> 1)) &
                        (next() % 2 ? ~std::uint64_t{0} : ~std::uint64_t{0} << 40)};
        case 3:  // subnormal
            return {sign(), next() >> uniform(1, 63)};
        case 4:
        case 5:
            return finite(uniform(1, 80));  // near the bottom of the range
        case 6:
        case 7:
            return finite(uniform(0x7FFE - 80, 0x7FFE));  // near the top
        case 8:
        case 9:
            return finite(uniform(bias - 170, bias + 140));  // singles' range
        default:
            return finite(uniform(1, 0x7FFE));
        }
    }

    // A pair: independent, close to each other, or with a product or
    // quotient near an edge of the range.
    std::pair<bits80, bits80> pair() {
        const bits80 a = any();
        const int fa = a.se & 0x7FFF;
        if (fa == 0x7FFF && next() % 2 == 0)  // NaNs or infinities of one significand
            return {a, {static_cast<std::uint16_t>(a.se ^ sign()), a.sig}};
        if (fa == 0 || fa == 0x7FFF || next() % 2 == 0)
            return {a, any()};
        if (next() % 8 == 0)
            return sticky_quotient(fa);
        const int edge = next() % 2 ? 1 - (uniform(0, 72) >> uniform(0, 6)) : uniform(0x7FFE - 2, 0x7FFE + 2);
        int fb = 0;
        switch (next() % 4) {
        case 0:  // near a: cancellation, ties at the last place
            fb = fa + uniform(-70, 70);
            break;
        case 1:  // a * b near the edge
            fb = edge - fa + bias;
            break;
        case 2:  // a / b near the edge
            fb = fa - edge + bias;
            break;
        default:  // a's significand, or one next to it, at another exponent
        {
            fb = fa - uniform(0, 66);
            const std::uint64_t m = a.sig + static_cast<std::uint64_t>(uniform(-2, 2));
            if (fb >= 1 && fb <= 0x7FFE && (m & leading) != 0)
                return {a, {static_cast<std::uint16_t>(fb | sign()), m}};
        }
        }
        if (fb < 1 || fb > 0x7FFE)
            return {a, any()};
        return {a, finite(fb)};
    }

    // An operand for the store: around the range of singles, with the bits
    // below a single's last place often a tie or next to one.
    bits80 for_store() {
        if (next() % 4 == 0)
            return any();
        bits80 e = finite(uniform(bias - 152, bias + 129));
        const int below = 40 + std::max(0, (bias - 126) - (e.se & 0x7FFF));  // bits below the last place
        if (below < 64 && next() % 2 == 0) {
            const std::uint64_t half = std::uint64_t{1} << (below - 1);
            const std::uint64_t low = half + static_cast<std::uint64_t>(uniform(-1, 1));
            e.sig = (e.sig & (~std::uint64_t{0} << below)) | (low & ((half << 1) - 1));
            e.sig |= leading;
        }
        return e;
    }

private:
    // a / b whose 64 quotient bits after the first 64 are exactly a half,
    // with a remainder left: rounding must see beyond them. With b odd that
    // is (a * 2^64) mod b = (b + 1) / 2.
    std::pair<bits80, bits80> sticky_quotient(int fa) {
        for (;;) {
            const std::uint64_t b = next() | leading | 1;
            // 2^-65 modulo b, by halving 1 modulo b 65 times: a * 2^64 is
            // then 2^-1 modulo b.
            std::uint64_t a = 1;
            for (int i = 0; i < 65; ++i)
                a = (a & 1) == 0 ? a >> 1 : (a >> 1) + (b >> 1) + 1;  // (a + b) / 2, both odd
            if ((a & leading) == 0)
                continue;
            const int fb = std::clamp(fa - uniform(-40, 40), 1, 0x7FFE);
            return {{static_cast<std::uint16_t>(fa | sign()), a},
                    {static_cast<std::uint16_t>(fb | sign()), b}};
        }
    }

    std::uint16_t sign() { return next() % 2 ? 0x8000 : 0; }

    std::mt19937_64 rng_;
};

inline std::uint64_t from_environment(const char* name, std::uint64_t fallback) {
    const char* s = std::getenv(name);
    return s != nullptr ? std::strtoull(s, nullptr, 0) : fallback;
}

// Differences found, the first few of them described.
struct differences {
    std::atomic<std::uint64_t> count{0};
    std::atomic<std::uint64_t> compared{0};
    std::vector<std::string> first;
    std::mutex lock;

    void add(const std::string& what) {
        if (count++ < 8) {
            const std::lock_guard<std::mutex> hold(lock);
            first.push_back(what);
        }
    }
    std::string described() const {
        std::string s;
        for (const auto& d : first)
            s += d + "\n";
        return s;
    }
};

// How the comparisons are spread over threads.
struct chunking {
    thread_hooks hooks;             // what each thread sets up first and cleans up at its end
    std::uint64_t chunk = 1 << 20;  // operands from one seed
    unsigned max_threads = 6;
};

// Runs `check(operands&, i)` for i = 0 .. n-1, split into chunks of fixed
// seeds over a few threads, so that the cases do not depend on the number
// of threads.
template <class Check>
void in_chunks(std::uint64_t n, std::uint64_t seed, differences& found, Check check, chunking how) {
    const std::uint64_t chunk = how.chunk;
    const std::uint64_t chunks = (n + chunk - 1) / chunk;
    const auto one_chunk = [&](std::uint64_t c) {
        operands gen(seed * 1000003 + c);
        const std::uint64_t count = std::min(chunk, n - c * chunk);
        for (std::uint64_t i = 0; i < count; ++i)
            check(gen, c * chunk + i);
        found.compared += count;
    };
    for_each_index_in_parallel(chunks, std::min(how.max_threads, hardware_threads()), one_chunk, how.hooks);
}

// Prints how many operands of `what` were compared and how many differed,
// and expects none to have differed, the first few shown if some did.
inline void expect_no_difference(const char* what, const differences& found) {
    std::printf("%s: compared %" PRIu64 ", %" PRIu64 " differed\n", what, found.compared.load(),
                found.count.load());
    std::fflush(stdout);
    EXPECT_EQ(found.count, 0u) << what << "\n" << found.described();
}
