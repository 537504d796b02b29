// What the fuzz targets share: the console written into memory, and the
// end of the program turned into an exception, so that one process can run
// millions of statements, including those that end with a report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Runs `statement` with the console attached to a fresh memory file, then
// checks how it ended: normally, or with the data-format report and status
// 1 when `format_errors_allowed`. Any other end aborts, which the fuzzer
// reports as a finding.
void run_statement(void (*statement)(const std::uint8_t*, std::size_t), const std::uint8_t* data,
                   std::size_t size, bool format_errors_allowed);
