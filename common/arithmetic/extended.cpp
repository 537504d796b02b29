#include "extended.h"

#include <cfenv>

#if defined(__x86_64__) || defined(__i386__)
void load_x87_sse_controls(unsigned short x87_control, unsigned int mxcsr) {
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87_control));
#if defined(__SSE__)
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#else
    (void)mxcsr;
#endif
}
#endif

#if defined(DOUBLE_BY_PRECISION_CONTROL)
void load_m68k_fpcr(unsigned int fpcr) { __asm__ volatile("fmove.l %0, %%fpcr" : : "dm"(fpcr) : "memory"); }
#endif

void arith_init() {
#if defined(__x86_64__) || defined(__i386__)
    // x87: all exceptions masked, 64-bit precision control, round to
    // nearest; SSE: all exceptions masked, round to nearest, no flush to
    // zero; no exception flag left from before.
    load_x87_sse_controls(0x037F, 0x1F80);
#elif defined(__powerpc__) && !defined(_SOFT_FLOAT)
    // The extended type is the software one; the power function's double
    // arithmetic: FPSCR all zero, that is round to nearest, every exception
    // disabled and every flag cleared, IEEE mode. Written directly, as the
    // C library's environment calls use an instruction (mffsl) that older
    // processors and their emulators lack.
    const double zero = 0.0;
    __asm__ volatile("mtfsf 0xff, %0" : : "f"(zero) : "memory");
#else
    // Elsewhere the extended type is the software one, which needs nothing;
    // the power function's double arithmetic rounds to nearest, without
    // traps or flushing to zero.
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(FE_TONEAREST);
#if defined(DOUBLE_BY_PRECISION_CONTROL)
    // 68881 control register: rounding precision double (bits 7-6 = 10),
    // to nearest (bits 5-4 = 00), every exception disabled.
    load_m68k_fpcr(0x80);
#endif
#endif
}
