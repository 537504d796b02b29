// The formatted write: a format text of edit descriptors and literals,
// interpreted from left to right, one data descriptor per item.
#pragma once

#include <string_view>

// Starts a write statement: empties the record and reads the opening
// parenthesis. The text must stay alive until `fmt_end`.
void fmt_begin(std::string_view format);
// One integer item, edited by the next I descriptor.
void fmt_int(int value);
// One real item, edited by the next F descriptor.
void fmt_real(float value);
// Writes what follows the last item up to the next data descriptor or the
// closing parenthesis, and ends the record.
void fmt_end();
