// The end of every run, normal or after an error report.
//
// A seam: program_end is defined alone in program_end.cpp, so that the fuzz
// harness can link in its own (one that throws instead of exiting) and run
// many statements in one process. Nothing else may be defined there.
#pragma once

// Writes the console's pending line end, then ends the process with `status`.
[[noreturn]] void program_end(int status);
