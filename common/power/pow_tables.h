// Tables of the fast path of the power function (tools/gen_pow_tables.py).
#pragma once

// The sizes, which tools/gen_pow_tables.py uses too. The logarithm's table
// is chosen by the 8 bits of the significand below the leading one, the
// exponential's by the 7 low bits of 128 z rounded to an integer.
inline constexpr int pow_log_table_bits = 8;
inline constexpr int pow_log_table_size = 1 << pow_log_table_bits;
inline constexpr int pow_exp2_table_bits = 7;
inline constexpr int pow_exp2_table_size = 1 << pow_exp2_table_bits;
inline constexpr int pow_log2_degree = 6;  // the polynomial of the logarithm
inline constexpr int pow_exp2_degree = 4;  // the polynomial of the exponential

// For the 256 subintervals of [0.75, 1.5) (width 2^-9 below 1, 2^-8 above):
// c, with few enough significant bits that m * c is exact in double, and
// -128 log2(c). Next to 1, c is 1. Logarithms are kept as 128 log2: the
// exponential takes 128 z apart into an integer and a small rest.
struct pow_log_entry {
    double c;
    double minus_128_log2_c;
};
extern const pow_log_entry pow_log_table[pow_log_table_size];

// 2^(j/128) for j = 0 .. 127.
extern const double pow_exp2_table[pow_exp2_table_size];

// 128 log2(1 + r) ~ a1 r + a2 r^2 + ... + a6 r^6, a_k = 128 (-1)^(k+1) / (k ln 2).
extern const double pow_log2_coefficients[pow_log2_degree];

// 2^(g/128) ~ 1 + b1 g + b2 g^2 + b3 g^3 + b4 g^4, b_k = (ln 2 / 128)^k / k!.
extern const double pow_exp2_coefficients[pow_exp2_degree];
