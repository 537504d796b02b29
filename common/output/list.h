// The list-directed write: values laid out without a format text, in
// records of 80 columns, each starting with one blank.
#pragma once

#include <cstddef>

// The field of a real: 17 characters in fixed form (1 <= |x| < 10^8 after
// rounding to 7 digits, and zero), else 14 characters in exponent form.
struct real_field {
    char text[17];
    int size;
};
real_field list_field(float x);

// Starts a new record.
void list_begin();
// One blank and the field of x; a field that does not fit starts a new record.
void list_real(float x);
// The text with no separator, split across records at column 80.
void list_text(const char* text, std::size_t length);
// Ends the current record.
void list_end();
