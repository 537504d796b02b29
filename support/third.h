// The exponent of the test function.
#pragma once

#include "float_bits.h"

// The single nearest 1/3, just above it: what func computes as its t2, the
// quotient 1 / 3.0 in extended rounded to single.
inline const float third = real_from_bits(0x3EAAAAABu);
