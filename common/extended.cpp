#include "extended.h"

#include "float_bits.h"

void ext::not_finite(long double r, long double a, long double b, bool division) {
    if (std::isnan(r)) {
        if (std::isnan(a) || std::isnan(b))
            return;  // a quiet NaN operand propagates without a new failure
        arith_fail(arith_failure::indefinite);
    }
    if (std::isinf(a) || std::isinf(b))
        return;  // an infinite operand gives an infinite result exactly
    if (division && b == 0)
        arith_fail(arith_failure::divide_by_zero);
    arith_fail(arith_failure::overflow);
}

void ext::widen_nan(float x) {
    if ((bits_of(x) & 0x00400000u) == 0)
        arith_fail(arith_failure::indefinite);
}

void arith_init() {
#if defined(__x86_64__) || defined(__i386__)
    // x87: all exceptions masked, 64-bit precision control, round to nearest.
    const unsigned short x87_control = 0x037F;
    __asm__ volatile("fldcw %0" : : "m"(x87_control));
#if defined(__SSE__)
    // SSE: all exceptions masked, round to nearest, no flush to zero.
    const unsigned int mxcsr = 0x1F80;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
#else
#error "arith_init: no way to fix the arithmetic environment on this target"
#endif
}
