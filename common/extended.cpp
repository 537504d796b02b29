#include "extended.h"

#include <cfenv>

#include "float_bits.h"

void ext_fail(ext_fault f) {
    arith_fail(f == ext_fault::invalid          ? arith_failure::indefinite
               : f == ext_fault::divide_by_zero ? arith_failure::divide_by_zero
                                                : arith_failure::overflow);
}

#if defined(X87_EXTENDED)
namespace x87 {

ext_fault ext::not_finite(long double r, long double a, long double b, bool division) {
    if (std::isnan(r)) {
        if (std::isnan(a) || std::isnan(b))
            return ext_fault::none;  // a quiet NaN operand propagates without a new failure
        return ext_fault::invalid;
    }
    if (std::isinf(a) || std::isinf(b))
        return ext_fault::none;  // an infinite operand gives an infinite result exactly
    if (division && b == 0)
        return ext_fault::divide_by_zero;
    return ext_fault::overflow;
}

ext_fault ext::widen_nan(float x) {
    return (bits_of(x) & 0x00400000u) == 0 ? ext_fault::invalid : ext_fault::none;
}

}  // namespace x87
#endif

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
    // Elsewhere the extended type is the software one, which needs nothing;
    // the power function's double arithmetic rounds to nearest, without
    // traps or flushing to zero.
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(FE_TONEAREST);
#endif
}
