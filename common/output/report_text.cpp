/*
 * Formats error reports into the caller's buffer; a write failure first picks its code and
 * message, then shares the same layout.
 */
#include "report_text.h"

#include <cstdio>

std::size_t compose_report(char* out, std::size_t size, const char* message, int code) {
    // The location carries no address, so every run writes the same bytes
    // and nothing about the memory layout is revealed.
    const int n = std::snprintf(out, size,
                                "\r\n? Error: %s\r\n  Error Code%5d\r\n"
                                "PC = 0000: 0000; SS = 0000, FP = 0000, SP = 0000\r\n",
                                message, code);
    if (n < 0)
        return 0;
    // snprintf returns the uncut length: 600 characters for a 512-byte buffer yield 511, the
    // terminator left out; size must not be 0.
    return static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : size - 1;
}

std::size_t compose_write_failure(char* out, std::size_t size, bool device_full, int error) {
    constexpr int io_error_code = 1026;
    constexpr int device_full_code = 1028;
    if (device_full)
        return compose_report(out, size, "Device full: write to standard output failed", device_full_code);
    // Holds the fixed text with the longest 32-bit errno, 62 characters.
    char message[96];
    std::snprintf(message, sizeof message, "I/O error: write to standard output failed (errno %d)", error);
    return compose_report(out, size, message, io_error_code);
}
