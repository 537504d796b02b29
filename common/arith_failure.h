// The failures of real arithmetic and the report that ends the program.
#pragma once

enum class arith_failure {
    indefinite,          // invalid operation, or a comparison with a NaN or an infinity
    divide_by_zero,      // a value other than zero divided by zero
    overflow,            // too large for extended, or for single at a store
    negative_to_real,    // negative base to a non-integral power; NaN or infinite operand
    zero_to_negative,    // power out of range with a negative exponent
    exp_range,           // power out of range with an exponent that is not negative
};

// Writes the arithmetic error report of `f` and ends the program.
[[noreturn]] void arith_fail(arith_failure f);
