// Fuzzes the formatted write with arbitrary format texts and items.
// Input: one byte n (items: n mod 8), then per item a tag byte (even: an
// integer, odd: a real) and its 4 bytes, then the format text to the end
// of the input, which is not terminated, so that a read past it is caught.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "float_bits.h"
#include "format.h"
#include "fuzz_harness.h"

namespace {

void write_statement(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return;
    std::size_t items = data[0] % 8u;
    std::size_t at = 1;
    if (items * 5 > size - at)
        items = (size - at) / 5;
    const std::uint8_t* item = data + at;
    at += items * 5;
    const std::string_view format(reinterpret_cast<const char*>(data + at), size - at);
    // Wide fields are valid, and write as many bytes as they are wide.
    if (!widths_at_most(format, 9999))
        return;
    fmt_begin(format);
    for (std::size_t i = 0; i < items; ++i, item += 5) {
        std::uint32_t bits;
        std::memcpy(&bits, item + 1, sizeof bits);
        if (item[0] % 2 == 0)
            fmt_int(static_cast<std::int32_t>(bits));
        else
            fmt_real(real_from_bits(bits));
    }
    fmt_end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_statement(write_statement, data, size, true);
    return 0;
}
