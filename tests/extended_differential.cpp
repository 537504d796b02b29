// The software extended type against the x87 hardware, bit for bit and
// failure for failure, through the raw layer of both: the four operations,
// the store to single and the widenings, on random operands of every kind
// (normal, subnormal, huge, near either end of the range, zeros and
// infinities of both signs, quiet NaNs) and on pairs built to meet ties,
// cancellations and the edges of the range.
//
// DIFFERENTIAL_PAIRS sets the operands per operation (default 1000000, about a second
// in all); DIFFERENTIAL_ALL_REALS=1 widens every one of the 2^32
// single bit patterns instead of a sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "extended_bits.h"
#include "float_bits.h"
#include "parallel.h"

namespace {

constexpr int bias = 16383;
constexpr std::uint64_t leading = std::uint64_t{1} << 63;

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
    __extension__ typedef unsigned __int128 u128;

    // a / b whose 64 quotient bits after the first 64 are exactly a half,
    // with a remainder left: rounding must see beyond them. With b odd that
    // is (a * 2^64) mod b = (b + 1) / 2.
    std::pair<bits80, bits80> sticky_quotient(int fa) {
        for (;;) {
            const std::uint64_t b = next() | leading | 1;
            const auto mulmod = [b](std::uint64_t x, std::uint64_t y) {
                return static_cast<std::uint64_t>(u128{x} * y % b);
            };
            const std::uint64_t half = b / 2 + 1;  // the inverse of 2 modulo b
            std::uint64_t inverse = 1;             // of 2^64 modulo b
            for (int i = 0; i < 64; ++i)
                inverse = mulmod(inverse, half);
            const std::uint64_t a = mulmod(half, inverse);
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

std::uint64_t from_environment(const char* name, std::uint64_t fallback) {
    const char* s = std::getenv(name);
    return s != nullptr ? std::strtoull(s, nullptr, 0) : fallback;
}

const std::uint64_t pairs_per_operation = from_environment("DIFFERENTIAL_PAIRS", 1000000);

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

// Runs `check(operands&, i)` for i = 0 .. n-1, split into chunks of fixed
// seeds over a few threads, so that the cases do not depend on the number
// of threads.
template <class Check>
void in_chunks(std::uint64_t n, std::uint64_t seed, differences& found, Check check) {
    constexpr std::uint64_t chunk = 1 << 20;
    const std::uint64_t chunks = (n + chunk - 1) / chunk;
    const auto one_chunk = [&](std::uint64_t c) {
        operands gen(seed * 1000003 + c);
        const std::uint64_t count = std::min(chunk, n - c * chunk);
        for (std::uint64_t i = 0; i < count; ++i)
            check(gen, c * chunk + i);
        found.compared += count;
    };
    // The x87 control word is the thread's own.
    for_each_index_in_parallel(chunks, std::min(6u, hardware_threads()), one_chunk, {.start = arith_init});
}

void report(const char* what, const differences& found) {
    std::printf("%s: compared %" PRIu64 ", %" PRIu64 " differed\n", what, found.compared.load(),
                found.count.load());
    std::fflush(stdout);
}

struct operation {
    const char* name;
    with_fault<x87::ext> (*hardware)(x87::ext, x87::ext);
    with_fault<soft::ext> (*software)(soft::ext, soft::ext);
};

const operation operations[] = {
    {"+", x87::ext::add, soft::ext::add},
    {"-", x87::ext::sub, soft::ext::sub},
    {"*", x87::ext::mul, soft::ext::mul},
    {"/", x87::ext::div, soft::ext::div},
};

TEST(Differential, Operations) {
    std::uint64_t seed = 1;
    for (const operation& op : operations) {
        differences found;
        in_chunks(pairs_per_operation, seed++, found, [&](operands& gen, std::uint64_t) {
            const auto [a, b] = gen.pair();
            const auto h = op.hardware(x87_of(a), x87_of(b));
            const auto s = op.software(soft_of(a), soft_of(b));
            if (bits_of(h.value) != bits_of(s.value) || h.fault != s.fault)
                found.add(to_hex(a) + " " + op.name + " " + to_hex(b) + ": x87 " + to_hex(bits_of(h.value)) +
                          " " + fault_name(h.fault) + ", software " + to_hex(bits_of(s.value)) + " " +
                          fault_name(s.fault));
        });
        report(op.name, found);
        EXPECT_EQ(found.count, 0u) << op.name << "\n" << found.described();
    }
}

TEST(Differential, StoreToSingle) {
    differences found;
    in_chunks(pairs_per_operation, 5, found, [&](operands& gen, std::uint64_t) {
        const bits80 e = gen.for_store();
        const auto h = x87::store_real(x87_of(e));
        const auto s = soft::store_real(soft_of(e));
        if (bits_of(h.value) != bits_of(s.value) || h.fault != s.fault) {
            char d[96];
            std::snprintf(d, sizeof d, "%s: x87 %08" PRIX32 " %s, software %08" PRIX32 " %s",
                          to_hex(e).c_str(), bits_of(h.value), fault_name(h.fault), bits_of(s.value),
                          fault_name(s.fault));
            found.add(d);
        }
    });
    report("store", found);
    EXPECT_EQ(found.count, 0u) << found.described();
}

TEST(Differential, WidenReal) {
    const bool all = from_environment("DIFFERENTIAL_ALL_REALS", 0) != 0;
    differences found;
    in_chunks(
        all ? std::uint64_t{1} << 32 : pairs_per_operation, 6, found, [&](operands& gen, std::uint64_t i) {
            const auto u = static_cast<std::uint32_t>(all ? i : gen.next());
            const auto h = x87::ext::widen(real_from_bits(u));
            const auto s = soft::ext::widen(real_from_bits(u));
            if (bits_of(h.value) != bits_of(s.value) || h.fault != s.fault) {
                char d[32];
                std::snprintf(d, sizeof d, "%08" PRIX32, u);
                found.add(std::string(d) + ": x87 " + to_hex(bits_of(h.value)) + " " + fault_name(h.fault) +
                          ", software " + to_hex(bits_of(s.value)) + " " + fault_name(s.fault));
            }
        });
    report("widen real", found);
    EXPECT_EQ(found.count, 0u) << found.described();
}

TEST(Differential, WidenInteger) {
    const int edges[] = {0, 1, -1, 2, 3, INT_MAX, INT_MIN, INT_MIN + 1, 1 << 30, -(1 << 30)};
    for (const int n : edges)
        EXPECT_EQ(bits_of(x87::ext(n)), bits_of(soft::ext(n))) << n;
    differences found;
    in_chunks(pairs_per_operation, 7, found, [&](operands& gen, std::uint64_t) {
        const auto n = static_cast<int>(static_cast<std::uint32_t>(gen.next() >> gen.uniform(0, 32)));
        if (bits_of(x87::ext(n)) != bits_of(soft::ext(n)))
            found.add(std::to_string(n) + ": x87 " + to_hex(bits_of(x87::ext(n))) + ", software " +
                      to_hex(bits_of(soft::ext(n))));
    });
    report("widen integer", found);
    EXPECT_EQ(found.count, 0u) << found.described();
}

}  // namespace
