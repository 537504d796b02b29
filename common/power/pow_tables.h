// Tables of the fast path of the power function (tools/gen_pow_tables.py).
#pragma once

// For the 256 subintervals of [0.75, 1.5) (width 2^-9 below 1, 2^-8 above):
// c, with few enough significant bits that m * c is exact in double, and
// -128 log2(c). Next to 1, c is 1. Logarithms are kept as 128 log2: the
// exponential takes 128 z apart into an integer and a small rest.
struct pow_log_entry {
    double c;
    double minus_128_log2_c;
};
extern const pow_log_entry pow_log_table[256];

// 2^(j/128) for j = 0 .. 127.
extern const double pow_exp2_table[128];

// 128 log2(1 + r) ~ a1 r + a2 r^2 + ... + a6 r^6, a_k = 128 (-1)^(k+1) / (k ln 2).
extern const double pow_log2_coefficients[6];

// 2^(g/128) ~ 1 + b1 g + b2 g^2 + b3 g^3 + b4 g^4, b_k = (ln 2 / 128)^k / k!.
extern const double pow_exp2_coefficients[4];
