// What the fuzz targets share: the console written into memory, and the
// end of the program turned into an exception, so that one process can run
// millions of statements, including those that end with a report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Runs `statement` with the console attached to a fresh memory file, then
// checks how it ended: normally, or with the data-format report and status
// 1 when `format_errors_allowed`. Any other end aborts, which the fuzzer
// reports as a finding.
void run_statement(void (*statement)(const std::uint8_t*, std::size_t), const std::uint8_t* data,
                   std::size_t size, bool format_errors_allowed);

// Whether every width and count in the format text, read as the scanner
// reads numbers (blanks between digits skipped), is at most `limit`; a
// number after a point (the decimals of F) may be any. Wider fields and
// counts are valid, but write as many bytes as they are wide: more than a
// fuzz run can afford for each input.
bool widths_at_most(std::string_view text, std::int64_t limit);
