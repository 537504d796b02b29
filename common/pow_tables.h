// Tables of the fast path of the power function (tools/gen_pow_tables.py).
#pragma once

// For the 128 subintervals of [0.75, 1.5): c, with few enough significant
// bits that m * c is exact in double, and -log2(c).
struct pow_log_entry {
    double c;
    double minus_log2_c;
};
extern const pow_log_entry pow_log_table[128];

// 2^(j/128) for j = 0 .. 127.
extern const double pow_exp2_table[128];

// log2(1 + r) = r * (a1 + r * (a2 + ... + r * a7)), a_k = (-1)^(k+1) / (k ln 2).
extern const double pow_log2_coefficients[7];

// 2^f = 1 + f * (b1 + f * (b2 + ... + f * b5)), b_k = (ln 2)^k / k!.
extern const double pow_exp2_coefficients[5];
