// Tables of the fast path of the power function (tools/gen_pow_tables.py).
#pragma once

#include <cstdint>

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

// 128 log2(1 + r) ~ a1 r + a2 r^2 + ... + an r^n, n = pow_log2_degree,
// a_k = 128 (-1)^(k+1) / (k ln 2).
extern const double pow_log2_coefficients[pow_log2_degree];

// 2^(g/128) ~ 1 + b1 g + b2 g^2 + ... + bn g^n, n = pow_exp2_degree,
// b_k = (ln 2 / 128)^k / k!.
extern const double pow_exp2_coefficients[pow_exp2_degree];

// The power at the test function's exponent y, the single nearest 1/3
// (bits 3EAAAAAB; exactly (1/3)(1 + 2^-25)), for a positive base:
// x = 2^e m, m in [1, 2), by the 8 bits of m below its leading one.
inline constexpr std::uint32_t pow_third_y_bits = 0x3EAAAAABu;
inline constexpr int pow_third_table_bits = 8;
inline constexpr int pow_third_table_size = 1 << pow_third_table_bits;
inline constexpr int pow_third_exponent_bias = 149;  // e = -149 .. 127, subnormal bases included
inline constexpr int pow_third_exponent_count = 277;
inline constexpr int pow_third_degree = 4;  // the coefficients of q, a polynomial of degree 3

// For the 256 subintervals of [1, 2) of width 2^-8: c, near the reciprocal
// of the middle with 20 significant bits, so that m c = 1 + r is exact and
// |r| is small (at most third_r_reach, proved_figures.md); and c^-y.
struct pow_third_entry {
    double c;
    double c_to_minus_y;
};

struct pow_third_exponent {
    double power;    // 2^(e y)
    double inverse;  // 2^-e
};

// The tables of the power at this y, together, so that one address reaches
// them all.
struct pow_third_tables {
    pow_third_entry entries[pow_third_table_size];
    // 2^(e y) and 2^-e for e = -149 .. 127, at e + pow_third_exponent_bias.
    pow_third_exponent exponents[pow_third_exponent_count];
    // (1 + r)^y ~ 1 + r q(r), q(r) = q0 + q1 r + q2 r^2 + q3 r^3: the series
    // with its r^4 term economised over the reach of r (the error in
    // (1 + r)^y: third_polynomial_error in proved_figures.md).
    double coefficients[pow_third_degree];
};
extern const pow_third_tables pow_third;
