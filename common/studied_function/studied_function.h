// The test function f(x, k) = (x - k) * (x^2)^(1/3), the one function that
// both programs study. Inline, so that the routines that call it for every
// point of a grid have it without a call.
#pragma once

#include "extended.h"
#include "pow_int.h"
#include "pow_real.h"

// The exponent of the test function: the integer 1 divided by the real 3.0
// in extended, rounded to single. The same single on every call and every
// target, pow_third_y_bits (the tests check it on each).
inline float func_exponent() { return to_real(ext(1) / ext(3.0f)); }

// f(x, k), evaluated in the fixed order of its steps; changes neither argument.
inline float func(const float& x, const int& k) {
    const float t1 = pow_int(x, 2);
    [[maybe_unused]] const float t2 = func_exponent();
    // pow_real(t1, t2): t2 is pow_third_y_bits, so the power comes from the
    // entry of that exponent, without pow_real's test of y.
    const float t3 = pow_real_third(t1);
    return to_real((ext(x) - ext(k)) * ext(t3));
}
