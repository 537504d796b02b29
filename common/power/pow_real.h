// x raised to a real y.
#pragma once

// Where pow_real is one of two versions, with fused multiply-add and
// without, chosen when the program is loaded (an IFUNC symbol: x86-64 ELF,
// GCC or Clang); elsewhere it is the version without.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
#define POW_REAL_CHOSEN_AT_LOAD 1
#else
#define POW_REAL_CHOSEN_AT_LOAD 0
#endif

// x raised to the real y, the single nearest to the exact power for x > 0.
// Where it is chosen at load, a call reaches the chosen version through its
// address in the global offset table, without a jump through the procedure
// linkage table (GCC's attribute; Clang has none).
#if POW_REAL_CHOSEN_AT_LOAD && !defined(__clang__)
#define POW_REAL_NOPLT [[gnu::noplt]]
#else
#define POW_REAL_NOPLT
#endif
POW_REAL_NOPLT float pow_real(float x, float y);

// pow_real(x, y) at y = pow_third_y_bits (pow_tables.h), the test
// function's exponent, for every x: the same single, or the same report,
// without the test of y. Chosen at load as pow_real is.
POW_REAL_NOPLT float pow_real_third(float x);
