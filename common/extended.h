// The working format of expression evaluation and the rounding to single
// precision at every store.
//
// Every numerical statement of the programs is written with `ext` operands:
// `ext(x)` widens a real or an integer exactly, + - * / round to a 64-bit
// significand (to nearest, ties to even), and `to_real` is the one place
// where a value is rounded to single precision. An operation that is
// invalid, divides a non-zero value by zero, or overflows ends the program
// with its arithmetic error report; underflow and inexact results are silent.
//
// Two types give these rules: `x87::ext`, the hardware's long double, where
// it is that format on an x86 processor, and `soft::ext` (soft_extended.h),
// the same format in integer arithmetic, everywhere else or when the build
// asks for it (SOFTWARE_EXTENDED). Both give the same bits and failures.
#pragma once

#include <cfloat>
#include <cmath>

#include "ext_fault.h"

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && (defined(__x86_64__) || defined(__i386__))
#define X87_EXTENDED 1
#endif

#if defined(X87_EXTENDED)
namespace x87 {

class ext {
public:
    // Exact widenings. Every other source type is refused, so that no
    // double or implicit conversion slips into a computation.
    ext(float x) : ext(checked_value(widen(x))) {}
    constexpr ext(int n) : v_(n) {}
    ext(double) = delete;
    ext(long double) = delete;
    ext(unsigned) = delete;

    long double value() const { return v_; }

    // The raw layer: each result with the failure it stands for, if any.
    static with_fault<ext> widen(float x) {
        if (std::isnan(x)) [[unlikely]]
            return {ext(static_cast<long double>(x), 0), widen_nan(x)};
        return {ext(static_cast<long double>(x), 0), ext_fault::none};
    }
    static with_fault<ext> add(ext a, ext b) { return classified(a.v_ + b.v_, a.v_, b.v_, false); }
    static with_fault<ext> sub(ext a, ext b) { return classified(a.v_ - b.v_, a.v_, b.v_, false); }
    static with_fault<ext> mul(ext a, ext b) { return classified(a.v_ * b.v_, a.v_, b.v_, false); }
    static with_fault<ext> div(ext a, ext b) { return classified(a.v_ / b.v_, a.v_, b.v_, true); }

    friend ext operator+(ext a, ext b) { return checked_value(add(a, b)); }
    friend ext operator-(ext a, ext b) { return checked_value(sub(a, b)); }
    friend ext operator*(ext a, ext b) { return checked_value(mul(a, b)); }
    friend ext operator/(ext a, ext b) { return checked_value(div(a, b)); }

private:
    ext(long double v, int) : v_(v) {}

    // The result with the failure it stands for: none while it is finite.
    static with_fault<ext> classified(long double r, long double a, long double b, bool division) {
        if (!std::isfinite(r)) [[unlikely]]
            return {ext(r, 0), not_finite(r, a, b, division)};
        return {ext(r, 0), ext_fault::none};
    }
    // Decides which failure, if any, a result that is not finite stands for.
    static ext_fault not_finite(long double r, long double a, long double b, bool division);
    // A signalling NaN operand is an invalid operation; a quiet one passes.
    static ext_fault widen_nan(float x);

    long double v_;
};

// Rounds an extended value to single precision: the store into a real.
// A rounding that would exceed the largest finite single is an overflow.
inline with_fault<float> store_real(ext e) {
    const float r = static_cast<float>(e.value());
    if (std::isinf(r) && !std::isinf(e.value())) [[unlikely]]
        return {r, ext_fault::overflow};
    return {r, ext_fault::none};
}

inline float to_real(ext e) { return checked_value(store_real(e)); }

}  // namespace x87
#endif

#if defined(SOFTWARE_EXTENDED) || !defined(X87_EXTENDED)
#include "soft_extended.h"
using ext = soft::ext;
using soft::to_real;
#else
using ext = x87::ext;
using x87::to_real;
#endif

// Fixes the arithmetic environment for the whole run: 64-bit significand,
// rounding to nearest with ties to even, every hardware exception masked
// (failures are detected by `ext` and `to_real` themselves).
void arith_init();
