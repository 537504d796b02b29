// The working format of expression evaluation and the rounding to single
// precision at every store.
//
// Every numerical statement of the programs is written with `ext` operands:
// `ext(x)` widens a real or an integer exactly, + - * / round to a 64-bit
// significand (to nearest, ties to even), and `to_real` is the one place
// where a value is rounded to single precision. An operation that is
// invalid, divides a non-zero value by zero, or overflows ends the program
// with its arithmetic error report; underflow and inexact results are silent.
#pragma once

#include <cfloat>
#include <cmath>

#include "arith_failure.h"

#if LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#error "long double is not the extended format with a 64-bit significand and a 15-bit exponent on this target; the programs would print wrong digits, so the build stops here"
#endif

class ext {
public:
    // Exact widenings. Every other source type is refused, so that no
    // double or implicit conversion slips into a computation.
    ext(float x) : v_(x) {
        if (std::isnan(x)) [[unlikely]]
            widen_nan(x);
    }
    constexpr ext(int n) : v_(n) {}
    ext(double) = delete;
    ext(long double) = delete;
    ext(unsigned) = delete;

    long double value() const { return v_; }

    friend ext operator+(ext a, ext b) { return checked(a.v_ + b.v_, a.v_, b.v_, false); }
    friend ext operator-(ext a, ext b) { return checked(a.v_ - b.v_, a.v_, b.v_, false); }
    friend ext operator*(ext a, ext b) { return checked(a.v_ * b.v_, a.v_, b.v_, false); }
    friend ext operator/(ext a, ext b) { return checked(a.v_ / b.v_, a.v_, b.v_, true); }

private:
    ext(long double v, int) : v_(v) {}

    static ext checked(long double r, long double a, long double b, bool division) {
        if (!std::isfinite(r)) [[unlikely]]
            not_finite(r, a, b, division);
        return ext(r, 0);
    }
    // Decides which failure, if any, a result that is not finite stands for.
    static void not_finite(long double r, long double a, long double b, bool division);
    // A signalling NaN operand is an invalid operation; a quiet one passes.
    static void widen_nan(float x);

    long double v_;
};

// Rounds an extended value to single precision: the store into a real.
// A rounding that would exceed the largest finite single is an overflow.
inline float to_real(ext e) {
    const float r = static_cast<float>(e.value());
    if (std::isinf(r) && !std::isinf(e.value())) [[unlikely]]
        arith_fail(arith_failure::overflow);
    return r;
}

// Fixes the arithmetic environment for the whole run: 64-bit significand,
// rounding to nearest with ties to even, every hardware exception masked
// (failures are detected by `ext` and `to_real` themselves).
void arith_init();
