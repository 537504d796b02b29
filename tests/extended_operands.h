// Operands of every kind for the extended type, by their 80 bits (normal,
// subnormal, huge, near either end of the range, zeros and infinities of both
// signs, quiet NaNs), pairs built to meet ties, cancellations and the edges
// of the range, operands for the store to single; the values at the ends of
// the range, of singles and of integers; and the comparisons of the software
// type against a reference run over them, in chunks of fixed seeds over a few
// threads.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "environment.h"

#include "extended_bits.h"
#include "float_bits.h"
#include "parallel.h"

inline constexpr int bias = 16383;
inline constexpr std::uint16_t sign_bit = 0x8000;
inline constexpr std::uint16_t top_field = 0x7FFF;
inline constexpr std::uint64_t leading = std::uint64_t{1} << 63;
inline constexpr std::uint64_t quiet = leading >> 1;

inline bool is_nan(bits80 b) { return (b.se & top_field) == top_field && (b.sig << 1) != 0; }
inline bool is_quiet_nan(bits80 b) { return is_nan(b) && (b.sig & quiet) != 0; }
inline bool is_signalling_nan(bits80 b) { return is_nan(b) && (b.sig & quiet) == 0; }
inline bool is_quiet_nan(std::uint32_t single) { return (single & 0x7FC00000) == 0x7FC00000; }

// A single's 32 bits in hexadecimal.
inline std::string to_hex(std::uint32_t single) {
    char s[16];
    std::snprintf(s, sizeof s, "%08" PRIX32, single);
    return s;
}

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

// Differences found, the first few of them described.
struct differences {
    std::atomic<std::uint64_t> count{0};
    std::atomic<std::uint64_t> compared{0};
    std::vector<std::string> first;
    std::mutex lock;

    // A description of a difference; an empty one is none.
    void add(const std::string& what) {
        if (what.empty())
            return;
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

// Runs `work` on the calling thread, set up as one of the comparison's threads.
template <class Work>
void on_this_thread(const chunking& how, Work work) {
    if (how.hooks.start != nullptr)
        how.hooks.start();
    work();
    if (how.hooks.end != nullptr)
        how.hooks.end();
}

// What a reference gives for an operation: a value and its failure, or, where
// it cannot tell one NaN from another, any quiet NaN and the failure.
template <class Shown>
struct wanted {
    wanted(Shown v, ext_fault f) : value(v), fault(f) {}
    static wanted any_quiet_nan(ext_fault f) {
        wanted e{Shown{}, f};
        e.any_nan = true;
        return e;
    }

    Shown value;
    ext_fault fault;
    bool any_nan = false;
};

// What `checked` gave against what `reference` gives: a description of the
// difference (the operation and both results in hex, with the failures), or
// nothing.
template <class Shown>
std::string difference(const std::string& what, const char* reference, const wanted<Shown>& want,
                       const char* checked, with_fault<Shown> got) {
    const bool same_value = want.any_nan ? is_quiet_nan(got.value) : got.value == want.value;
    if (same_value && got.fault == want.fault)
        return {};
    return what + ": " + reference + " " + (want.any_nan ? std::string("a quiet NaN") : to_hex(want.value)) +
           " " + fault_name(want.fault) + ", " + checked + " " + to_hex(got.value) + " " +
           fault_name(got.fault);
}

// The four operations of the software type, in the order that a reference
// numbers them, and the software type's results by their bits.
struct software_operation {
    const char* name;
    with_fault<soft::ext> (*run)(soft::ext, soft::ext);
};

inline const software_operation software_operations[] = {
    {"+", soft::ext::add},
    {"-", soft::ext::sub},
    {"*", soft::ext::mul},
    {"/", soft::ext::div},
};

inline with_fault<bits80> software_result(std::size_t op, bits80 a, bits80 b) {
    const auto r = software_operations[op].run(soft_of(a), soft_of(b));
    return {bits_of(r.value), r.fault};
}

inline with_fault<std::uint32_t> software_store(bits80 e) {
    const auto r = soft::store_real(soft_of(e));
    return {bits_of(r.value), r.fault};
}

inline std::string operation_text(std::size_t op, bits80 a, bits80 b) {
    return to_hex(a) + " " + software_operations[op].name + " " + to_hex(b);
}

// Values at the ends of the range and of its kinds, of both signs.
inline std::vector<bits80> edge_operands() {
    const bits80 magnitudes[] = {
        {0x0000, 0},  // zero
        {0x0000, 1},  // the smallest subnormal
        {0x0000, 2},
        {0x0000, leading - 1},  // the largest subnormal
        {0x0001, leading},      // the smallest normal
        {0x0001, leading + 1},
        {0x3FBF, leading},            // half an ulp of 1
        {0x3FFE, ~std::uint64_t{0}},  // just below 1
        {0x3FFF, leading},            // 1
        {0x3FFF, leading + 1},
        {0x3FFF, leading | quiet},  // 1.5
        {0x7FBE, leading},          // half an ulp of the largest
        {0x7FFE, leading},
        {0x7FFE, ~std::uint64_t{0}},    // the largest finite value
        {0x7FFF, leading},              // infinity
        {0x7FFF, leading | quiet | 1},  // a quiet NaN
    };
    std::vector<bits80> v;
    for (const bits80& m : magnitudes)
        for (const std::uint16_t sign : {std::uint16_t{0}, sign_bit})
            v.push_back({static_cast<std::uint16_t>(m.se | sign), m.sig});
    return v;
}

// Singles at the ends of their range and of their kinds, NaNs of both kinds
// among them, by their bits; and integers at the ends of theirs.
inline constexpr std::uint32_t edge_singles[] = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF,
                                                 0x00800000, 0x7F7FFFFF, 0xFF800000, 0x7F800001,
                                                 0x7FBFFFFF, 0xFFC00000, 0x7FFFFFFF, 0x3F800000};
inline constexpr int edge_integers[] = {0, 1, -1, 2, 3, INT_MAX, INT_MIN, INT_MIN + 1, 1 << 30, -(1 << 30)};

// The comparisons of the software type against a reference, which gives
//   name                      how a difference names it
//   threads                   how its comparisons are spread over threads
//   operation(op, a, b)       the result of software_operations[op]
//   store(e)                  the store to single, by the single's bits
//   widen(u), widen(n)        the widening of a single by its bits, of an integer
// each as a wanted result.

template <class Reference>
std::string check_operation(const Reference& ref, std::size_t op, bits80 a, bits80 b) {
    return difference(operation_text(op, a, b), ref.name, ref.operation(op, a, b), "software",
                      software_result(op, a, b));
}

template <class Reference>
std::string check_store(const Reference& ref, bits80 e) {
    return difference("store " + to_hex(e), ref.name, ref.store(e), "software", software_store(e));
}

template <class Reference>
std::string check_widen(const Reference& ref, std::uint32_t u) {
    const auto got = soft::ext::widen(real_from_bits(u));
    return difference("widen " + to_hex(u), ref.name, ref.widen(u), "software",
                      with_fault<bits80>{bits_of(got.value), got.fault});
}

template <class Reference>
std::string check_widen(const Reference& ref, int n) {
    return difference("widen " + std::to_string(n), ref.name, ref.widen(n), "software",
                      with_fault<bits80>{bits_of(soft::ext(n)), ext_fault::none});
}

inline void expect_no_difference(const std::string& difference) {
    EXPECT_TRUE(difference.empty()) << difference;
}

// Each operation on `n` random pairs, from the seeds first_seed, first_seed + 1, ...
template <class Reference>
void compare_operations(const Reference& ref, std::uint64_t n, std::uint64_t first_seed) {
    for (std::size_t op = 0; op < std::size(software_operations); ++op) {
        differences found;
        in_chunks(
            n, first_seed + op, found,
            [&](operands& gen, std::uint64_t) {
                const auto pair = gen.pair();
                found.add(check_operation(ref, op, pair.first, pair.second));
            },
            ref.threads);
        expect_no_difference(software_operations[op].name, found);
    }
}

// Each operation on every pair of the edge operands, and the store of each.
template <class Reference>
void compare_every_pair_of_the_edges(const Reference& ref) {
    on_this_thread(ref.threads, [&] {
        const std::vector<bits80> edges = edge_operands();
        for (std::size_t op = 0; op < std::size(software_operations); ++op)
            for (const bits80 a : edges)
                for (const bits80 b : edges)
                    expect_no_difference(check_operation(ref, op, a, b));
        for (const bits80 e : edges)
            expect_no_difference(check_store(ref, e));
    });
}

template <class Reference>
void compare_stores(const Reference& ref, std::uint64_t n, std::uint64_t seed) {
    differences found;
    in_chunks(
        n, seed, found, [&](operands& gen, std::uint64_t) { found.add(check_store(ref, gen.for_store())); },
        ref.threads);
    expect_no_difference("store", found);
}

// The edge singles, then `n` random ones, or all 2^32 of them.
template <class Reference>
void compare_real_widenings(const Reference& ref, std::uint64_t n, std::uint64_t seed, bool every_single) {
    on_this_thread(ref.threads, [&] {
        for (const std::uint32_t u : edge_singles)
            expect_no_difference(check_widen(ref, u));
    });
    differences found;
    in_chunks(
        every_single ? std::uint64_t{1} << 32 : n, seed, found,
        [&](operands& gen, std::uint64_t i) {
            found.add(check_widen(ref, static_cast<std::uint32_t>(every_single ? i : gen.next())));
        },
        ref.threads);
    expect_no_difference("widen real", found);
}

// The edge integers, then `n` random ones of every magnitude.
template <class Reference>
void compare_integer_widenings(const Reference& ref, std::uint64_t n, std::uint64_t seed) {
    on_this_thread(ref.threads, [&] {
        for (const int k : edge_integers)
            expect_no_difference(check_widen(ref, k));
    });
    differences found;
    in_chunks(
        n, seed, found,
        [&](operands& gen, std::uint64_t) {
            found.add(check_widen(
                ref, static_cast<int>(static_cast<std::uint32_t>(gen.next() >> gen.uniform(0, 32)))));
        },
        ref.threads);
    expect_no_difference("widen integer", found);
}
