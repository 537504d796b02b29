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

// A failure as a bit of the set that a statement has raised; none is no bit.
constexpr unsigned raised_bit(ext_fault f) {
    return f == ext_fault::none ? 0u : 1u << static_cast<unsigned>(f);
}

// The one failure of a single operation (which raises at most one).
constexpr ext_fault operation_fault(unsigned raised) {
    if ((raised & raised_bit(ext_fault::invalid)) != 0)
        return ext_fault::invalid;
    if ((raised & raised_bit(ext_fault::divide_by_zero)) != 0)
        return ext_fault::divide_by_zero;
    if ((raised & raised_bit(ext_fault::overflow)) != 0)
        return ext_fault::overflow;
    return ext_fault::none;
}

// Ends the program with the arithmetic error report of the failures that a
// statement raised (not none). A division by zero or an overflow gives an
// infinity, and only a later operation on it can be invalid, so those two
// come first.
// Inline, so that the arithmetic's own object files call nothing above
// them: the call of the report is made from the statement's code.
[[noreturn, gnu::cold, gnu::noinline]] inline void ext_fail_raised(unsigned raised) {
    if ((raised & raised_bit(ext_fault::divide_by_zero)) != 0)
        arith_fail(arith_failure::divide_by_zero);
    if ((raised & raised_bit(ext_fault::overflow)) != 0)
        arith_fail(arith_failure::overflow);
    arith_fail(arith_failure::indefinite);
}
