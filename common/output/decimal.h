// The decimal digit string of a single-precision value, shared by the
// formatted (F) and the list-directed editing of reals.
#pragma once

struct decimal_digits {
    char digit[17];  // D1 D2 ... as the characters '0'..'9'
    int count;       // number of digits; 0 is the empty string
    int exponent;    // |x| = 0.D1D2... x 10^exponent
};

// The first 16 significant digits of |x| (finite), raised by one unit when
// the exact remainder beyond the 16th is at least 0.50018279848418245... of a
// unit, trailing zeros removed. Zero of either sign gives "0" and exponent 0.
decimal_digits decimal16(float x);

// Keeps `keep` (>= 0) digits: the digit right after them, 5 to 9, adds one
// unit (a carry through all nines gives "1" and raises the exponent); then
// trailing zeros are removed.
void round_digits(decimal_digits& d, int keep);
