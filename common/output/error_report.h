// Run-time error reports. Each one ends the program with exit status 1.
#pragma once

// Writes the report for `message` and `code` to standard output, then ends
// the program (after the pending line end of the console, if any).
[[noreturn]] void error_report(const char* message, int code);

// A bad format text or an item that its descriptor does not suit.
// `what` names the fault; `column` is its 1-based place in the format text.
[[noreturn]] void data_format_error(const char* what, unsigned long column);
