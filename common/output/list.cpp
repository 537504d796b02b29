/*
 * Lays out reals and texts in records of limited width, starting a new record when the current one
 * has no room. `list_begin` must come first, as it empties the buffer and sets `columns_left`,
 * which `list_real` and `list_text` count down; `list_end` sends the last record.
 */
#include "list.h"

#include <cmath>

#include "bytes.h"
#include "console.h"
#include "decimal.h"

namespace {

// Includes the leading blank that the console takes as carriage control, so 79 columns are left
// for output.
constexpr int record_width = 80;

// Characters that still fit into the current record.
constinit int columns_left = 0;

void start_record() {
    rec_blanks(1);
    columns_left = record_width - 1;
}

}  // namespace

real_field list_field(float x) {
    real_field field{};
    decimal_digits digits = exact_decimal(x);
    // Zero has exponent 0 and would otherwise take the exponent form below; either sign prints
    // without a minus.
    if (digits.count == 1 && digits.digit[0] == '0') {
        copy_bytes(field.text, "         .0000000", 17);
        field.size = 17;
        return field;
    }
    round_digits(digits, significant_digits);
    const auto digit = [&](int i) { return i < digits.count ? digits.digit[i] : '0'; };
    const bool negative = std::signbit(x);
    const int e = digits.exponent;
    char* out = field.text;
    if (e >= 1 && e <= 8) {
        // Blanks, sign and e whole digits fill 9 columns, then come the point and 7 decimals: 12.5
        // has e = 2, so 7 blanks and "12.5000000" make 17.
        const int blanks = (negative ? 8 : 9) - e;
        fill_bytes(out, ' ', static_cast<std::size_t>(blanks));
        out += blanks;
        if (negative)
            *out++ = '-';
        for (int i = 0; i < e + significant_digits; ++i) {
            if (i == e)
                *out++ = '.';
            *out++ = digit(i);
        }
        field.size = 17;
        return field;
    }
    *out++ = negative ? '-' : ' ';
    *out++ = digit(0);
    *out++ = '.';
    for (int i = 1; i < significant_digits; ++i)
        *out++ = digit(i);
    // One digit stands before the point instead of none, so the power is one less: 0.5 has e = 0
    // and ends in E-001.
    const int power = e - 1;
    const int magnitude = power < 0 ? -power : power;
    *out++ = 'E';
    *out++ = power < 0 ? '-' : '+';
    *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    field.size = 14;
    return field;
}

void list_begin() {
    rec_clear();
    start_record();
}

void list_real(float x) {
    const real_field field = list_field(x);
    // A field is never split and needs one more column for its separating blank. With 17-character
    // fields, 79 columns hold four and leave 7.
    if (columns_left <= field.size) {
        rec_end();
        start_record();
    }
    rec_blanks(1);
    rec_put(field.text, static_cast<std::size_t>(field.size));
    columns_left -= field.size + 1;
}

void list_text(const char* text, std::size_t length) {
    while (length != 0) {
        // Unlike a real, text is split wherever the record fills: 100 characters in a new record
        // go as 79 and 21.
        if (columns_left == 0) {
            rec_end();
            start_record();
        }
        const std::size_t room = static_cast<std::size_t>(columns_left);
        const std::size_t n = length < room ? length : room;
        rec_put(text, n);
        text += n;
        length -= n;
        columns_left -= static_cast<int>(n);
    }
}

void list_end() { rec_end(); }
