// The decimal digit string of a single-precision value, shared by the
// formatted (F) and the list-directed editing of reals; and the digits of
// an integer, shared by the I editing and the reports.
#pragma once

#include <cstdint>

// The decimal digits of `magnitude`, most significant first, written just
// before `end` (at most 20 of them); returns where the first stands.
inline char* integer_digits_before(char* end, std::uint64_t magnitude) {
    do {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

struct decimal_digits {
    // D1 D2 ... as the characters '0'..'9'. A single has at most 112
    // significant decimal digits: a 24-bit significand times 5^149.
    char digit[112];
    int count;     // number of digits; 0 is the empty string
    int exponent;  // |x| = 0.D1D2... x 10^exponent
};

// The significant digits that a single shows: at most 7 under F, always 7
// in a list-directed write.
inline constexpr int significant_digits = 7;

// All the significant digits of the exact decimal value of |x| (finite),
// unrounded, trailing zeros removed. Zero of either sign gives "0" and
// exponent 0.
decimal_digits exact_decimal(float x);

// Rounds once to `keep` (>= 0) digits: the digit right after them, 5 to 9,
// adds one unit (a carry through all nines gives "1" and raises the
// exponent), 0 to 4 drops the rest; then trailing zeros are removed.
void round_digits(decimal_digits& d, int keep);
