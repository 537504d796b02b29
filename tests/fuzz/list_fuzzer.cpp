// Fuzzes the list-directed write with arbitrary items. Input: a sequence of
// operations, each a byte and its operand: 0 mod 3, a real (4 bytes);
// 1 mod 3, a text (a length byte, then up to that many bytes); 2 mod 3, the
// end of the statement and the start of the next. Every input must be
// written without a report.
#include <cstdint>
#include <cstring>

#include "float_bits.h"
#include "fuzz_harness.h"
#include "list.h"

namespace {

void write_statements(const std::uint8_t* data, std::size_t size) {
    list_begin();
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t op = data[at++];
        if (op % 3 == 0) {
            if (size - at < 4)
                break;
            std::uint32_t bits;
            std::memcpy(&bits, data + at, sizeof bits);
            at += 4;
            list_real(real_from_bits(bits));
        } else if (op % 3 == 1) {
            if (at == size)
                break;
            std::size_t length = data[at++];
            if (length > size - at)
                length = size - at;
            list_text(reinterpret_cast<const char*>(data + at), length);
            at += length;
        } else {
            list_end();
            list_begin();
        }
    }
    list_end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_statement(write_statements, data, size, false);
    return 0;
}
