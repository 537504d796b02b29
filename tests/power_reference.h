// The exact reference for powers: GNU MPFR, with the exponent range and
// subnormals of single precision.
#pragma once

#include "power_paths.h"

// x^y for finite x > 0 and finite y: the nearest single, and whether the
// exact power is not below the largest finite single.
power_result reference_power(float x, float y);

// Frees what the reference keeps for the calling thread; a thread that used
// it calls this before it ends.
void reference_thread_done();
