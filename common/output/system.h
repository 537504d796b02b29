// The output layer's calls into the operating system. They are all in one
// file for each system, system_posix.cpp or system_windows.cpp, which the
// build chooses.
#pragma once

#include <cstddef>

// The handle of standard output (a file descriptor of the C runtime).
inline constexpr int standard_output_handle = 1;

// Prepares the process for the run. A write past a file size limit then
// fails and is reported, instead of a signal ending the program without a
// word; on Windows, standard output takes the bytes untranslated, and a
// console shows them in code page 866 until the program ends.
void system_start();

// Writes the n bytes to `handle`: interrupted and partial writes are
// resumed. A write that fails ends the program with status 1 and the I/O
// error report on standard error, since standard output is what failed
// ("Device full", code 1028, for a full device or a file size limit; code
// 1026 otherwise). Every byte that the channel took stays written.
void system_write(int handle, const char* bytes, std::size_t n);

// Ends the process with `status` at once (putting back what system_start
// changed in a console).
[[noreturn]] void system_exit(int status);
