// The working format of expression evaluation and the rounding to single
// precision at every store.
//
// Every numerical statement of the programs is written with `ext` operands:
// `ext(x)` widens a real or an integer exactly, + - * / round to a 64-bit
// significand (to nearest, ties to even), and `to_real` is the one place
// where a value is rounded to single precision. An operation that is
// invalid, divides a non-zero value by zero, or overflows ends the program
// with its arithmetic error report; underflow and inexact results are silent.
// Each failure is noted where it happens and reported at the store of its
// statement, before anything later runs.
//
// Two types give these rules: `x87::ext`, the hardware's long double, where
// it is that format on an x86 processor, and `soft::ext` (soft_extended.h),
// the same format in integer arithmetic, everywhere else or when the build
// asks for it (SOFTWARE_EXTENDED). Both give the same bits and failures.
#pragma once

#include <cfloat>

#include "ext_fault.h"

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && (defined(__x86_64__) || defined(__i386__))
#define X87_EXTENDED 1
#endif

#if defined(X87_EXTENDED)
namespace x87 {

// The failures are found by the processor: each widening and each operation
// is one x87 instruction, which raises its sticky exception flag (all
// exceptions are masked), and `to_real` reads the flags after its rounding.
// The instructions are volatile, so that they run in the order of the
// statements and none is moved, dropped or folded away. Operations on
// constants that cannot fail are folded.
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

    // The raw layer, for tests: one widening or operation on its own, with
    // the failure that its flags show.
    static with_fault<ext> widen(float x) {
        return raw([x] { return ext(x); });
    }
    static with_fault<ext> add(ext a, ext b) {
        return raw([a, b] { return a + b; });
    }
    static with_fault<ext> sub(ext a, ext b) {
        return raw([a, b] { return a - b; });
    }
    static with_fault<ext> mul(ext a, ext b) {
        return raw([a, b] { return a * b; });
    }
    static with_fault<ext> div(ext a, ext b) {
        return raw([a, b] { return a / b; });
    }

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

    template <class F>
    static with_fault<ext> raw(F operation);

    long double v_;
};

// The x87 status word flags of the failures.
inline constexpr unsigned short invalid_flag = 0x0001;
inline constexpr unsigned short divide_by_zero_flag = 0x0004;
inline constexpr unsigned short overflow_flag = 0x0008;
inline constexpr unsigned short failure_flags = invalid_flag | divide_by_zero_flag | overflow_flag;

inline void clear_flags() { __asm__ volatile("fnclex"); }

inline unsigned short status_word() {
    unsigned short status;
    __asm__ volatile("fnstsw %0" : "=a"(status));
    return status;
}

// The failures that the status word holds, as bits by ext_fault.
inline unsigned raised_by(unsigned short status) {
    return ((status & invalid_flag) != 0 ? raised_bit(ext_fault::invalid) : 0u) |
           ((status & divide_by_zero_flag) != 0 ? raised_bit(ext_fault::divide_by_zero) : 0u) |
           ((status & overflow_flag) != 0 ? raised_bit(ext_fault::overflow) : 0u);
}

template <class F>
with_fault<ext> ext::raw(F operation) {
    clear_flags();
    const ext r = operation();
    return {r, operation_fault(raised_by(status_word()))};
}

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
    if ((status & failure_flags) != 0) [[unlikely]]
        ext_fail_raised(raised_by(status));
    return r;
}

// The store on its own, for tests, with the failure that its flags show.
inline with_fault<float> store_real(ext e) {
    clear_flags();
    float r;
    __asm__ volatile("fstps %0" : "=m"(r) : "t"(e.value()) : "st");
    return {r, operation_fault(raised_by(status_word()))};
}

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
// and every exception flag cleared.
void arith_init();

// Where the floating-point unit evaluates double operations in its own wider
// format (FLT_EVAL_METHOD 2: the 68881 of m68k), arith_init sets its
// rounding precision to double, so that each double operation rounds its
// significand to 53 bits as everywhere else. Only its exponent range stays
// wider, which no double computation of these programs reaches. The extended
// type is the software one there, and the unit serves only float and double.
#if defined(__m68k__) && defined(__HAVE_68881__) && FLT_EVAL_METHOD == 2
#define DOUBLE_BY_PRECISION_CONTROL 1
// Loads the 68881's control register: arith_init loads the run's, the tests
// others.
void load_m68k_fpcr(unsigned int fpcr);
#endif

#if defined(__x86_64__) || defined(__i386__)
// Clears the x87's exception flags and loads its control word, and the
// MXCSR where the build uses SSE: arith_init loads the run's, the tests
// others.
void load_x87_sse_controls(unsigned short x87_control, unsigned int mxcsr);
#endif
