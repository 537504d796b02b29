// The error bounds, rounding tests' allowances and ranges of the power's fast
// paths. tools/power_proofs.py reads every constant here (through
// tools/pow_layout.py) and proves the evaluations' errors within them; the
// figures that it proves are in proved_figures.md, which it writes.
#pragma once

#include <cstdint>

// The general path (pow_general.h), z = y log2(x).
//
// Its error bound: (|z| + 2) pow_general_error_unit, relative, for every z
// that it evaluates, that is for pow_general_z_zero < z <
// pow_general_z_out_of_range.
inline constexpr double pow_general_error_unit = 0x1p-48;
// The rounding test's allowance, in units in the last place of the double
// evaluation v.
inline constexpr int pow_general_slack = 4160;
// x = 2^e m with m in [0.75, 1.5): these are the bits of 0.75 as a single,
// which the logarithm subtracts from those of x, so that e is the exponent
// field of the difference.
inline constexpr std::uint32_t pow_log_offset_bits = 0x3F400000u;
// Adding it to t = 128 z (|t| < 2^51) rounds t to an integer k, which the
// low bits of the sum then hold.
inline constexpr double pow_general_shifter = 0x1.8p52;
// The rare path, which evaluates z from scratch: from z >= this on, x^y is
// out of range (x^y > 2^128) ...
inline constexpr double pow_general_z_out_of_range = 129;
// ... and from z <= this on, zero (below half the smallest subnormal).
inline constexpr double pow_general_z_zero = -152;
// The fast evaluation takes k from pow_general_k_low to pow_general_k_high.
// From k <= pow_general_k_subnormal on its result may be subnormal, and the
// bound is taken in absolute terms, pow_general_subnormal_error: the bound
// at the largest |z| of the rare path for a v below 0x1.02p-126. The proof
// checks that it covers the evaluations there.
inline constexpr int pow_general_k_low = -151 * 128 + 1;
inline constexpr int pow_general_k_high = 127 * 128 - 1;
inline constexpr int pow_general_k_subnormal = -126 * 128;
inline constexpr double pow_general_subnormal_error =
    (2 - pow_general_z_zero) * pow_general_error_unit * 0x1.02p-126;

// The path at y = pow_third_y_bits (pow_third.h): the rounding test's
// allowance, in units in the last place of the double evaluation.
inline constexpr int pow_third_slack = 8;
