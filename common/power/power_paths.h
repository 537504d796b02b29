// x^y for a positive base, correctly rounded to single precision.
#pragma once

#include <cfloat>

#include "extended.h"

// The error bounds of both paths hold for double arithmetic that rounds each
// operation to double, as the processor does, or as arith_init makes it do
// (m68k); where it keeps 64 bits (x87 on 32-bit x86 without SSE2), they do
// not.
#if !defined(DOUBLE_BY_PRECISION_CONTROL)
static_assert(FLT_EVAL_METHOD == 0, "double operations must round to double: on 32-bit x86 build with SSE2");
#endif

struct power_result {
    float value;        // the single nearest to x^y (subnormal or zero when small)
    bool out_of_range;  // x^y is not below the largest finite single
};

// For finite x > 0 and finite y != 0: the evaluation that pow_real makes, in
// its two versions: without fused multiply-add, and with it (only where
// fused_power_available()). A fast evaluation in double decides almost
// every case; the few that lie too close to a rounding boundary go to
// `positive_power_exact`.
power_result positive_power_plain(float x, float y);
power_result positive_power_fused(float x, float y);
bool fused_power_available();

// The path at y = pow_third_y_bits (pow_tables.h) alone, in the same two
// versions: whether it decides x^y itself. It leaves x <= 0, infinities,
// NaN and the few bases whose power lies too close to a rounding boundary
// to the general path.
bool third_power_decides_plain(float x);
bool third_power_decides_fused(float x);

// The slow path: x^y with multi-precision arithmetic, at growing precision
// until the rounding is decided, and an exact test for a power that falls on
// a boundary (a midpoint between two singles, the largest single, or half
// the smallest subnormal). `log2_estimate` is y * log2(x) to a few units of
// 2^-40 relative.
power_result positive_power_exact(float x, float y, double log2_estimate);

// The precisions that the slow path climbs through, in fraction bits. At the
// last one the approximation decides what its error bound leaves open.
enum class exact_precision { bits_128, bits_256, bits_1024, bits_4096 };

// The slow path from the precision `first` on: positive_power_exact starts
// at the lowest. Starting higher gives the same result; the tests use it to
// reach every precision.
power_result positive_power_exact_from(exact_precision first, float x, float y, double log2_estimate);
