// The console record layer: records are assembled in one buffer and each
// finished record is handed to standard output with the line-advance prefix
// that its first byte, the carriage-control character, selects.
#pragma once

#include <cstddef>

// Empties the record buffer; a write statement starts with it.
void rec_clear();
// Appends n bytes; a full buffer is handed over first and the record goes on.
void rec_put(const char* bytes, std::size_t n);
// Appends n blanks.
void rec_blanks(std::size_t n);
// Ends the current record and hands it to standard output. Its line end is
// written as the prefix of the next record, or by `console_finish`.
void rec_end();
// Writes the pending line end, if any. Called once when the program ends.
void console_finish();

// Prepares standard output for the run; called once at program start.
void console_start();
// Writes bytes straight to standard output, in order with the records.
// Interrupted and partial writes are resumed; a failed one ends the program
// with the I/O error report (system.h).
void console_write(const char* bytes, std::size_t n);

// Makes the console write to `fd` and resets it to its state at program
// start. Tests use it to capture what a statement writes.
void console_attach(int fd);
