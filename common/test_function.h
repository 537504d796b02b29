// The test function f(x, k) = (x - k) * (x^2)^(1/3) and the operations it
// is built from.
#pragma once

// f(x, k), evaluated in the fixed order of its steps; changes neither argument.
float func(const float& x, const int& k);

// x raised to the integer n by square-and-multiply from the lowest bit of n,
// in extended; for negative n the reciprocal is taken after the whole power.
float pow_int(const float& x, const int& n);

// x raised to the real y, the single nearest to the exact power for x > 0.
float pow_real(float x, float y);

// Negative, zero or positive as a is less than, equal to or greater than b;
// +0 equals -0. A NaN or an infinity ends the program.
int compare_real(const float& a, const float& b);
