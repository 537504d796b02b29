// The software extended type against the x87 hardware, bit for bit and
// failure for failure, through the raw layer of both: the four operations,
// the store to single and the widenings, on random operands of every kind
// (normal, subnormal, huge, near either end of the range, zeros and
// infinities of both signs, quiet NaNs), on pairs built to meet ties,
// cancellations and the edges of the range, and on every pair of the values
// at the ends of the range; and the hardware against its known NaN answers,
// which the other targets check the software type against.
//
// DIFFERENTIAL_PAIRS sets the operands per operation (default 1000000, about a second
// in all); DIFFERENTIAL_ALL_REALS=1 widens every one of the 2^32
// single bit patterns instead of a sample.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "extended_bits.h"
#include "extended_known_nans.h"
#include "extended_operands.h"
#include "float_bits.h"

namespace {

const std::uint64_t pairs_per_operation = from_environment("DIFFERENTIAL_PAIRS", 1000000);

using x87_operation = with_fault<x87::ext> (*)(x87::ext, x87::ext);

// In the order of software_operations.
const x87_operation x87_operations[] = {x87::ext::add, x87::ext::sub, x87::ext::mul, x87::ext::div};

with_fault<bits80> hardware_result(std::size_t op, bits80 a, bits80 b) {
    const auto r = x87_operations[op](x87_of(a), x87_of(b));
    return {bits_of(r.value), r.fault};
}

with_fault<std::uint32_t> hardware_store(bits80 e) {
    const auto r = x87::store_real(x87_of(e));
    return {bits_of(r.value), r.fault};
}

struct hardware {
    const char* name = "x87";
    chunking threads{.hooks = {.start = arith_init}};  // the x87 control word is the thread's own

    wanted<bits80> operation(std::size_t op, bits80 a, bits80 b) const {
        const auto r = hardware_result(op, a, b);
        return {r.value, r.fault};
    }
    wanted<std::uint32_t> store(bits80 e) const {
        const auto r = hardware_store(e);
        return {r.value, r.fault};
    }
    wanted<bits80> widen(std::uint32_t u) const {
        const auto r = x87::ext::widen(real_from_bits(u));
        return {bits_of(r.value), r.fault};
    }
    wanted<bits80> widen(int n) const { return {bits_of(x87::ext(n)), ext_fault::none}; }
};

const hardware x87_reference;

TEST(Differential, Operations) { compare_operations(x87_reference, pairs_per_operation, 1); }

TEST(Differential, EveryPairOfTheEnds) { compare_every_pair_of_the_edges(x87_reference); }

TEST(Differential, StoreToSingle) { compare_stores(x87_reference, pairs_per_operation, 5); }

TEST(Differential, WidenReal) {
    compare_real_widenings(x87_reference, pairs_per_operation, 6,
                           from_environment("DIFFERENTIAL_ALL_REALS", 0) != 0);
}

TEST(Differential, WidenInteger) { compare_integer_widenings(x87_reference, pairs_per_operation, 7); }

// The rows were read from this hardware: it must still give them.
TEST(Differential, HardwareGivesTheKnownNaNs) {
    on_this_thread(x87_reference.threads, [] {
        for (const bool signalling : {false, true})
            expect_known_nans("x87 now", hardware_result, hardware_store, signalling);
    });
}

}  // namespace
