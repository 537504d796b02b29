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

#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "extended_bits.h"
#include "extended_operands.h"
#include "float_bits.h"

namespace {

const std::uint64_t pairs_per_operation = from_environment("DIFFERENTIAL_PAIRS", 1000000);

// The x87 control word is the thread's own.
const chunking x87_thread{.hooks = {.start = arith_init}};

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
        in_chunks(
            pairs_per_operation, seed++, found,
            [&](operands& gen, std::uint64_t) {
                const auto [a, b] = gen.pair();
                const auto h = op.hardware(x87_of(a), x87_of(b));
                const auto s = op.software(soft_of(a), soft_of(b));
                if (bits_of(h.value) != bits_of(s.value) || h.fault != s.fault)
                    found.add(to_hex(a) + " " + op.name + " " + to_hex(b) + ": x87 " +
                              to_hex(bits_of(h.value)) + " " + fault_name(h.fault) + ", software " +
                              to_hex(bits_of(s.value)) + " " + fault_name(s.fault));
            },
            x87_thread);
        expect_no_difference(op.name, found);
    }
}

TEST(Differential, StoreToSingle) {
    differences found;
    in_chunks(
        pairs_per_operation, 5, found,
        [&](operands& gen, std::uint64_t) {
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
        },
        x87_thread);
    expect_no_difference("store", found);
}

TEST(Differential, WidenReal) {
    const bool all = from_environment("DIFFERENTIAL_ALL_REALS", 0) != 0;
    differences found;
    in_chunks(
        all ? std::uint64_t{1} << 32 : pairs_per_operation, 6, found,
        [&](operands& gen, std::uint64_t i) {
            const auto u = static_cast<std::uint32_t>(all ? i : gen.next());
            const auto h = x87::ext::widen(real_from_bits(u));
            const auto s = soft::ext::widen(real_from_bits(u));
            if (bits_of(h.value) != bits_of(s.value) || h.fault != s.fault) {
                char d[32];
                std::snprintf(d, sizeof d, "%08" PRIX32, u);
                found.add(std::string(d) + ": x87 " + to_hex(bits_of(h.value)) + " " + fault_name(h.fault) +
                          ", software " + to_hex(bits_of(s.value)) + " " + fault_name(s.fault));
            }
        },
        x87_thread);
    expect_no_difference("widen real", found);
}

TEST(Differential, WidenInteger) {
    const int edges[] = {0, 1, -1, 2, 3, INT_MAX, INT_MIN, INT_MIN + 1, 1 << 30, -(1 << 30)};
    for (const int n : edges)
        EXPECT_EQ(bits_of(x87::ext(n)), bits_of(soft::ext(n))) << n;
    differences found;
    in_chunks(
        pairs_per_operation, 7, found,
        [&](operands& gen, std::uint64_t) {
            const auto n = static_cast<int>(static_cast<std::uint32_t>(gen.next() >> gen.uniform(0, 32)));
            if (bits_of(x87::ext(n)) != bits_of(soft::ext(n)))
                found.add(std::to_string(n) + ": x87 " + to_hex(bits_of(x87::ext(n))) + ", software " +
                          to_hex(bits_of(soft::ext(n))));
        },
        x87_thread);
    expect_no_difference("widen integer", found);
}

}  // namespace
