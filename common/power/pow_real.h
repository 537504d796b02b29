// x raised to a real y.
#pragma once

// x raised to the real y, the single nearest to the exact power for x > 0.
// On x86-64 it is one of two versions, chosen when the program is loaded;
// a call reaches the chosen one through its address in the global offset
// table, without a jump through the procedure linkage table.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__) && !defined(__clang__)
[[gnu::noplt]]
#endif
float pow_real(float x, float y);
