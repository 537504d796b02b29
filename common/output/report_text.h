// The text of a run-time error report, shared by the reports on standard
// output and the I/O error report on standard error.
#pragma once

#include <cstddef>

// Writes into `out` (of `size` bytes) the whole report of `message` and
// `code`: a leading line end, the message, the code in five columns and a
// location line. Returns the length of the report.
std::size_t compose_report(char* out, std::size_t size, const char* message, int code);
