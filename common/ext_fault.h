// The failure that one extended operation or store meets, beside its result:
// the raw layer of both extended types, on which their checked operations
// are built.
#pragma once

#include "arith_failure.h"

enum class ext_fault : unsigned char {
    none,
    invalid,         // 0/0, inf - inf, 0 * inf, inf / inf, a signalling NaN
    divide_by_zero,  // a finite value other than zero divided by zero
    overflow,        // too large for extended, or for single at a store
};

template <class T>
struct with_fault {
    T value;
    ext_fault fault;
};

// Ends the program with the arithmetic error report of `f` (not `none`).
[[noreturn]] void ext_fail(ext_fault f);

// The value, or the end of the program if the operation failed.
template <class T>
T checked_value(with_fault<T> r) {
    if (r.fault != ext_fault::none) [[unlikely]]
        ext_fail(r.fault);
    return r.value;
}
