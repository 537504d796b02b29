// The test function f(x, k) = (x - k) * (x^2)^(1/3), the one function that
// both programs study. Inline, so that the routines that call it for every
// point of a grid have it without a call.
#pragma once

#include "extended.h"
#include "pow_int.h"
#include "pow_real.h"

// f(x, k), evaluated in the fixed order of its steps; changes neither argument.
inline float func(const float& x, const int& k) {
    const float t1 = pow_int(x, 2);
    const float t2 = to_real(ext(1) / ext(3.0f));
    const float t3 = pow_real(t1, t2);
    return to_real((ext(x) - ext(k)) * ext(t3));
}
