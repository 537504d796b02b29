// The text of a run-time error report, shared by the reports on standard
// output and the I/O error report on standard error. Each text is cut
// where the buffer is full, and ends in a zero byte there.
#pragma once

#include <cstddef>

// Writes into `out` (of `size` bytes) the whole report of `message` and
// `code`: a leading line end, the message, the code in five columns and a
// location line. Returns the length of the report.
std::size_t compose_report(char* out, std::size_t size, const char* message, int code);

// Writes into `out` the message of a data-format error: what is wrong, and
// the column of the format text where it was found. Returns its length.
std::size_t compose_data_format_message(char* out, std::size_t size, const char* what, unsigned long column);

// The report of a write to standard output that failed with `error`, an
// errno value: "Device full" (code 1028) when `device_full`, which each
// operating system's file decides from its own errors, else "I/O error"
// with the errno (code 1026).
std::size_t compose_write_failure(char* out, std::size_t size, bool device_full, int error);
