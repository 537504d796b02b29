#include "extended.h"

void arith_fail_by_status(unsigned short status) {
    // An operation that divides by zero or overflows gives an infinity, and
    // only a later operation on it can be invalid: those two come first.
    if ((status & 0x0004) != 0)
        arith_fail(arith_failure::divide_by_zero);
    if ((status & 0x0008) != 0)
        arith_fail(arith_failure::overflow);
    arith_fail(arith_failure::indefinite);
}

void arith_init() {
    // x87: all exceptions masked, 64-bit precision control, round to
    // nearest; no exception flag left from before.
    const unsigned short x87_control = 0x037F;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87_control));
#if defined(__SSE__)
    // SSE: all exceptions masked, round to nearest, no flush to zero.
    const unsigned int mxcsr = 0x1F80;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
}
