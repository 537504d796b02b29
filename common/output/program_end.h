// The end of every run, normal or after an error report.
//
// A seam that the fuzz harness replaces (docs/layers.md): nothing else may be
// defined in program_end.cpp.
#pragma once

// Writes the console's pending line end, then ends the process with `status`.
[[noreturn]] void program_end(int status);
