/*
 * Ends the program with a fixed-form report. Arithmetic and format failures pass through
 * error_report, which writes to the console and then calls program_end; a failed write to standard
 * output instead goes straight to standard error, since the usual output path is what broke.
 */
#include "error_report.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "arith_failure.h"
#include "console.h"

namespace {

constexpr int data_format_code = 1200;
constexpr int io_error_code = 1026;
constexpr int device_full_code = 1028;

// The whole report: a leading line end, the message, the code and a
// location line. The location carries no address, so every run writes the
// same bytes and nothing about the memory layout is revealed.
int compose(char* out, std::size_t size, const char* message, int code) {
    // The width of 5 supplies the space before a four-digit code: 1200 prints as "Error Code
    // 1200".
    return std::snprintf(out, size,
                         "\r\n? Error: %s\r\n  Error Code%5d\r\n"
                         "PC = 0000: 0000; SS = 0000, FP = 0000, SP = 0000\r\n",
                         message, code);
}

}  // namespace

[[noreturn]] void error_report(const char* message, int code) {
    char report[512];
    // snprintf returns the length the whole text needs, even if cut, so the message must keep the
    // report under 512 bytes; the fixed text takes 82.
    const int n = compose(report, sizeof report, message, code);
    console_write(report, static_cast<std::size_t>(n));
    program_end(1);
}

[[noreturn]] void arith_fail(arith_failure f) {
    // No case needs a break, because error_report does not return.
    switch (f) {
    case arith_failure::indefinite:
        error_report("REAL Indefinite (uninitialized or previous error)", 2136);
    case arith_failure::divide_by_zero:
        error_report("REAL divide by zero ", 2100);
    case arith_failure::overflow:
        error_report("REAL math overflow ", 2101);
    case arith_failure::negative_to_real:
        error_report("negative REAL to REAL power ", 2133);
    case arith_failure::zero_to_negative:
        error_report("REAL zero to negative power ", 2134);
    case arith_failure::exp_range:
        error_report("EXP argument range ", 2103);
    }
    std::abort();
}

[[noreturn]] void data_format_error(const char* what, unsigned long column) {
    char message[256];
    // A long `what` is cut at 255 characters, losing the column first, which bounds the report at
    // 337 bytes.
    std::snprintf(message, sizeof message, "Data format: %s, at column %lu of the format text",
                  what, column);
    error_report(message, data_format_code);
}

[[noreturn]] void output_failure(int error) {
    // An exhausted quota or a file size limit counts as a full device too.
    const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
    char message[96];
    if (full)
        std::snprintf(message, sizeof message, "Device full: write to standard output failed");
    else
        std::snprintf(message, sizeof message,
                      "I/O error: write to standard output failed (errno %d)", error);
    char report[512];
    const int n = compose(report, sizeof report, message, full ? device_full_code : io_error_code);
    const char* p = report;
    std::size_t left = static_cast<std::size_t>(n);
    while (left != 0) {
        const ssize_t w = ::write(STDERR_FILENO, p, left);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;  // standard error is gone as well: nothing more can be said
        // A write may take only part of the report; the loop resumes after it.
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    // _Exit runs no exit handlers and flushes no stdio buffers, so nothing registered there
    // retries the failed output.
    std::_Exit(1);
}
