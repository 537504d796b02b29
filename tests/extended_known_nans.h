// NaN operands of both kinds and both signs in the four operations and the
// store to single, with the answers of the x87 hardware, read from it once
// and written out here: a known answer for every target, the hardware's own
// included, and on a target without x87 the only check of which NaN a
// result is.
//
// The NaNs: 7FFF:A123456789ABCDEF and FFFF:8000000000000001 are signalling,
// 7FFF:C000000000000000 and FFFF:E00000000000F00D quiet; each meets 1, -0
// and infinity on either side, and every other NaN. The hardware gives the
// same NaN and failure for + - * and /.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "extended_bits.h"
#include "extended_operands.h"

struct nan_operation_row {
    bits80 a;
    bits80 b;
    bits80 result;  // of a + b, a - b, a * b and a / b
    ext_fault fault;
};

struct nan_store_row {
    bits80 e;
    std::uint32_t result;
    ext_fault fault;
};

namespace known_nans {

using enum ext_fault;

// clang-format off
inline constexpr nan_operation_row operations[] = {
    {{0x7FFF, 0xA123456789ABCDEF}, {0x3FFF, 0x8000000000000000}, {0x7FFF, 0xE123456789ABCDEF}, invalid},
    {{0x3FFF, 0x8000000000000000}, {0x7FFF, 0xA123456789ABCDEF}, {0x7FFF, 0xE123456789ABCDEF}, invalid},
    {{0x7FFF, 0xA123456789ABCDEF}, {0x8000, 0x0000000000000000}, {0x7FFF, 0xE123456789ABCDEF}, invalid},
    {{0x8000, 0x0000000000000000}, {0x7FFF, 0xA123456789ABCDEF}, {0x7FFF, 0xE123456789ABCDEF}, invalid},
    {{0x7FFF, 0xA123456789ABCDEF}, {0x7FFF, 0x8000000000000000}, {0x7FFF, 0xE123456789ABCDEF}, invalid},
    {{0x7FFF, 0x8000000000000000}, {0x7FFF, 0xA123456789ABCDEF}, {0x7FFF, 0xE123456789ABCDEF}, invalid},
    {{0xFFFF, 0x8000000000000001}, {0x3FFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000001}, invalid},
    {{0x3FFF, 0x8000000000000000}, {0xFFFF, 0x8000000000000001}, {0xFFFF, 0xC000000000000001}, invalid},
    {{0xFFFF, 0x8000000000000001}, {0x8000, 0x0000000000000000}, {0xFFFF, 0xC000000000000001}, invalid},
    {{0x8000, 0x0000000000000000}, {0xFFFF, 0x8000000000000001}, {0xFFFF, 0xC000000000000001}, invalid},
    {{0xFFFF, 0x8000000000000001}, {0x7FFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000001}, invalid},
    {{0x7FFF, 0x8000000000000000}, {0xFFFF, 0x8000000000000001}, {0xFFFF, 0xC000000000000001}, invalid},
    {{0x7FFF, 0xC000000000000000}, {0x3FFF, 0x8000000000000000}, {0x7FFF, 0xC000000000000000}, none},
    {{0x3FFF, 0x8000000000000000}, {0x7FFF, 0xC000000000000000}, {0x7FFF, 0xC000000000000000}, none},
    {{0x7FFF, 0xC000000000000000}, {0x8000, 0x0000000000000000}, {0x7FFF, 0xC000000000000000}, none},
    {{0x8000, 0x0000000000000000}, {0x7FFF, 0xC000000000000000}, {0x7FFF, 0xC000000000000000}, none},
    {{0x7FFF, 0xC000000000000000}, {0x7FFF, 0x8000000000000000}, {0x7FFF, 0xC000000000000000}, none},
    {{0x7FFF, 0x8000000000000000}, {0x7FFF, 0xC000000000000000}, {0x7FFF, 0xC000000000000000}, none},
    {{0xFFFF, 0xE00000000000F00D}, {0x3FFF, 0x8000000000000000}, {0xFFFF, 0xE00000000000F00D}, none},
    {{0x3FFF, 0x8000000000000000}, {0xFFFF, 0xE00000000000F00D}, {0xFFFF, 0xE00000000000F00D}, none},
    {{0xFFFF, 0xE00000000000F00D}, {0x8000, 0x0000000000000000}, {0xFFFF, 0xE00000000000F00D}, none},
    {{0x8000, 0x0000000000000000}, {0xFFFF, 0xE00000000000F00D}, {0xFFFF, 0xE00000000000F00D}, none},
    {{0xFFFF, 0xE00000000000F00D}, {0x7FFF, 0x8000000000000000}, {0xFFFF, 0xE00000000000F00D}, none},
    {{0x7FFF, 0x8000000000000000}, {0xFFFF, 0xE00000000000F00D}, {0xFFFF, 0xE00000000000F00D}, none},
    {{0x7FFF, 0xA123456789ABCDEF}, {0xFFFF, 0x8000000000000001}, {0x7FFF, 0xE123456789ABCDEF}, invalid},
    {{0x7FFF, 0xA123456789ABCDEF}, {0x7FFF, 0xC000000000000000}, {0x7FFF, 0xC000000000000000}, invalid},
    {{0x7FFF, 0xA123456789ABCDEF}, {0xFFFF, 0xE00000000000F00D}, {0xFFFF, 0xE00000000000F00D}, invalid},
    {{0xFFFF, 0x8000000000000001}, {0x7FFF, 0xA123456789ABCDEF}, {0x7FFF, 0xE123456789ABCDEF}, invalid},
    {{0xFFFF, 0x8000000000000001}, {0x7FFF, 0xC000000000000000}, {0x7FFF, 0xC000000000000000}, invalid},
    {{0xFFFF, 0x8000000000000001}, {0xFFFF, 0xE00000000000F00D}, {0xFFFF, 0xE00000000000F00D}, invalid},
    {{0x7FFF, 0xC000000000000000}, {0x7FFF, 0xA123456789ABCDEF}, {0x7FFF, 0xC000000000000000}, invalid},
    {{0x7FFF, 0xC000000000000000}, {0xFFFF, 0x8000000000000001}, {0x7FFF, 0xC000000000000000}, invalid},
    {{0x7FFF, 0xC000000000000000}, {0xFFFF, 0xE00000000000F00D}, {0xFFFF, 0xE00000000000F00D}, none},
    {{0xFFFF, 0xE00000000000F00D}, {0x7FFF, 0xA123456789ABCDEF}, {0xFFFF, 0xE00000000000F00D}, invalid},
    {{0xFFFF, 0xE00000000000F00D}, {0xFFFF, 0x8000000000000001}, {0xFFFF, 0xE00000000000F00D}, invalid},
    {{0xFFFF, 0xE00000000000F00D}, {0x7FFF, 0xC000000000000000}, {0xFFFF, 0xE00000000000F00D}, none},
    {{0x7FFF, 0xC000000000000000}, {0xFFFF, 0xC000000000000000}, {0x7FFF, 0xC000000000000000}, none},
    {{0xFFFF, 0xC000000000000000}, {0x7FFF, 0xC000000000000000}, {0x7FFF, 0xC000000000000000}, none},
};

inline constexpr nan_store_row stores[] = {
    {{0x7FFF, 0xA123456789ABCDEF}, 0x7FE12345, invalid},
    {{0xFFFF, 0x8000000000000001}, 0xFFC00000, invalid},
    {{0x7FFF, 0xC000000000000000}, 0x7FC00000, none},
    {{0xFFFF, 0xE00000000000F00D}, 0xFFE00000, none},
};
// clang-format on

}  // namespace known_nans

inline bool has_signalling(const nan_operation_row& r) {
    return is_signalling_nan(r.a) || is_signalling_nan(r.b);
}
inline bool has_signalling(const nan_store_row& r) { return is_signalling_nan(r.e); }

// Expects `result(op, a, b)` and `store(e)` of the type named `checked` to
// give the hardware's answers: on the rows with a signalling NaN, or on
// those without.
template <class Result, class Store>
void expect_known_nans(const char* checked, Result result, Store store, bool signalling) {
    for (const nan_operation_row& r : known_nans::operations)
        if (has_signalling(r) == signalling)
            for (std::size_t op = 0; op < std::size(software_operations); ++op)
                expect_no_difference(difference(operation_text(op, r.a, r.b), "x87",
                                                wanted<bits80>{r.result, r.fault}, checked,
                                                result(op, r.a, r.b)));
    for (const nan_store_row& r : known_nans::stores)
        if (has_signalling(r) == signalling)
            expect_no_difference(difference("store " + to_hex(r.e), "x87",
                                            wanted<std::uint32_t>{r.result, r.fault}, checked, store(r.e)));
}
