/*
 * Composes a run-time error report in a stack buffer, writes it in order with the console's
 * records and ends the program with status 1. Arithmetic failures and format faults both end in
 * that one routine.
 */
#include "error_report.h"

#include "arith_failure.h"
#include "console.h"
#include "program_end.h"
#include "report_text.h"

namespace {

constexpr int data_format_code = 1200;

}  // namespace

[[noreturn]] void error_report(const char* message, int code) {
    char report[512];
    // A report too long for the buffer is cut at 511 bytes; n counts what was kept, without the
    // zero byte.
    const std::size_t n = compose_report(report, sizeof report, message, code);
    console_write(report, n);
    program_end(1);
}

[[noreturn]] void arith_fail(arith_failure f) {
    // No case needs a break, since error_report does not return.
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
    // Not a failure of the enumeration: a corrupted value. Ends the program
    // abnormally at once (as abort would, without binding it at every
    // start).
    __builtin_trap();
}

[[noreturn]] void data_format_error(const char* what, unsigned long column) {
    char message[256];
    // Cut at 255 bytes, so the report's fixed text still fits around it in error_report's 512.
    compose_data_format_message(message, sizeof message, what, column);
    error_report(message, data_format_code);
}
