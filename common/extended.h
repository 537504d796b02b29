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
// The failures are found by the processor: each widening and each operation
// is one x87 instruction, which raises its sticky exception flag (all
// exceptions are masked), and `to_real` reads the flags after its rounding.
// The instructions are volatile, so that they run in the order of the
// statements and none is moved, dropped or folded away; a failure is
// therefore reported at the store of the statement that caused it, before
// anything later runs. Operations on constants that cannot fail are folded.
#pragma once

#include <cfloat>

#include "arith_failure.h"

#if LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#error "long double is not the extended format with a 64-bit significand and a 15-bit exponent on this target; the programs would print wrong digits, so the build stops here"
#endif
#if !defined(__x86_64__) && !defined(__i386__)
#error "ext: the failures of real arithmetic are read from the x87 status word, which this target lacks"
#endif

class ext {
public:
    // Exact widenings. Every other source type is refused, so that no
    // double or implicit conversion slips into a computation. Widening a
    // signalling NaN is an invalid operation.
    ext(float x) {
        if (__builtin_constant_p(x) && !__builtin_isnan(x))
            v_ = x;
        else
            __asm__ volatile("flds %1" : "=t"(v_) : "m"(x));
    }
    constexpr ext(int n) : v_(n) {}
    ext(double) = delete;
    ext(long double) = delete;
    ext(unsigned) = delete;

    long double value() const { return v_; }

    friend ext operator+(ext a, ext b) { return apply<op::add>(a.v_, b.v_); }
    friend ext operator-(ext a, ext b) { return apply<op::subtract>(a.v_, b.v_); }
    friend ext operator*(ext a, ext b) { return apply<op::multiply>(a.v_, b.v_); }
    friend ext operator/(ext a, ext b) { return apply<op::divide>(a.v_, b.v_); }

private:
    enum class op { add, subtract, multiply, divide };

    ext(long double v, int) : v_(v) {}

    template <op O>
    static ext apply(long double a, long double b) {
        long double r;
        if constexpr (O == op::add)
            r = a + b;
        else if constexpr (O == op::subtract)
            r = a - b;
        else if constexpr (O == op::multiply)
            r = a * b;
        else
            r = a / b;
        if (__builtin_constant_p(r) && __builtin_isfinite(r))
            return ext(r, 0);  // constants whose operation cannot fail
        // a in st(0), b in st(1); the instruction leaves a op b in st(1) and
        // pops st(0), so that the result is on top (the assembler's bare
        // fsubp and fdivp take st(0) as the left operand).
        if constexpr (O == op::add)
            __asm__ volatile("faddp" : "=t"(r) : "0"(a), "u"(b) : "st(1)");
        else if constexpr (O == op::subtract)
            __asm__ volatile("fsubp" : "=t"(r) : "0"(a), "u"(b) : "st(1)");
        else if constexpr (O == op::multiply)
            __asm__ volatile("fmulp" : "=t"(r) : "0"(a), "u"(b) : "st(1)");
        else
            __asm__ volatile("fdivp" : "=t"(r) : "0"(a), "u"(b) : "st(1)");
        return ext(r, 0);
    }

    long double v_;
};

// The x87 status word flags of the failures: invalid operation, division
// by zero, overflow.
inline constexpr unsigned short x87_failure_flags = 0x0001 | 0x0004 | 0x0008;

// Reports the failure that the status word holds.
[[noreturn]] void arith_fail_by_status(unsigned short status);

// Rounds an extended value to single precision: the store into a real.
// A rounding that would exceed the largest finite single is an overflow;
// a failure of the operations before it is reported here too.
inline float to_real(ext e) {
    const long double v = e.value();
    if (__builtin_constant_p(v) && __builtin_isfinite(static_cast<float>(v)))
        return static_cast<float>(v);
    float r;
    unsigned short status;
    __asm__ volatile("fstps %0\n\tfnstsw %1" : "=m"(r), "=a"(status) : "t"(v) : "st");
    if ((status & x87_failure_flags) != 0) [[unlikely]]
        arith_fail_by_status(status);
    return r;
}

// Fixes the arithmetic environment for the whole run: 64-bit significand,
// rounding to nearest with ties to even, every hardware exception masked
// and every exception flag cleared.
void arith_init();
