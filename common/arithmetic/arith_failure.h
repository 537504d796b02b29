// The failures of real arithmetic and the report that ends the program.
#pragma once

enum class arith_failure {
    indefinite,        // invalid operation, or a comparison with a NaN or an infinity
    divide_by_zero,    // a value other than zero divided by zero
    overflow,          // too large for extended, or for single at a store
    negative_to_real,  // negative base to a non-integral power; NaN or infinite operand
    zero_to_negative,  // power out of range with a negative exponent
    exp_range,         // power out of range with an exponent that is not negative
};

// Writes the arithmetic error report of `f` and ends the program.
//
// The one call up the layers: the arithmetic finds a failure, and the
// output layer (error_report.cpp), which sits above it, defines what ends the
// program. Only this declaration is shared; every program links the output
// layer, which resolves it.
[[noreturn]] void arith_fail(arith_failure f);
