#include "report_text.h"

#include <cstdint>

#include "decimal.h"

namespace {

// Text into a buffer of `size` bytes (at least one), cut where it is full;
// the buffer always ends in a zero byte. The reports are composed here, without the C
// library's formatting, which the programs would otherwise load and bind
// at every start for the sake of a failure.
class text_into {
public:
    text_into(char* out, std::size_t size) : out_(out), room_(size - 1) { out_[0] = '\0'; }
    text_into& put(const char* text) {
        for (; *text != '\0' && length_ < room_; ++text)
            out_[length_++] = *text;
        out_[length_] = '\0';
        return *this;
    }
    // The decimal digits of `value`, a minus sign before a negative one,
    // right-aligned in `width` columns at least.
    text_into& put_integer(std::int64_t value, int width = 0) {
        char digits[24];
        digits[sizeof digits - 1] = '\0';
        char* first = integer_digits_before(
            digits + sizeof digits - 1,
            value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
        if (value < 0)
            *--first = '-';
        for (int pad = width - static_cast<int>(digits + sizeof digits - 1 - first); pad > 0; --pad)
            put(" ");
        return put(first);
    }
    std::size_t length() const { return length_; }

private:
    char* out_;
    std::size_t room_;
    std::size_t length_ = 0;
};

}  // namespace

std::size_t compose_report(char* out, std::size_t size, const char* message, int code) {
    // The location carries no address, so every run writes the same bytes
    // and nothing about the memory layout is revealed.
    return text_into(out, size)
        .put("\r\n? Error: ")
        .put(message)
        .put("\r\n  Error Code")
        .put_integer(code, 5)
        .put("\r\nPC = 0000: 0000; SS = 0000, FP = 0000, SP = 0000\r\n")
        .length();
}

std::size_t compose_data_format_message(char* out, std::size_t size, const char* what, unsigned long column) {
    return text_into(out, size)
        .put("Data format: ")
        .put(what)
        .put(", at column ")
        .put_integer(static_cast<std::int64_t>(column))
        .put(" of the format text")
        .length();
}

std::size_t compose_write_failure(char* out, std::size_t size, bool device_full, int error) {
    constexpr int io_error_code = 1026;
    constexpr int device_full_code = 1028;
    if (device_full)
        return compose_report(out, size, "Device full: write to standard output failed", device_full_code);
    char message[96];
    text_into(message, sizeof message)
        .put("I/O error: write to standard output failed (errno ")
        .put_integer(error)
        .put(")");
    return compose_report(out, size, message, io_error_code);
}
