#include "pow_positive.h"

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "pow_tables.h"

namespace {

std::uint32_t bits_of(float x) {
    std::uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

double double_of_bits(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// log2(x) for finite x > 0, with a relative error below 2^-50.
//   x = 2^e * m, m in [0.75, 1.5); m * c = 1 + r exactly, |r| <= 2^-7;
//   log2(x) = e - log2(c) + log2(1 + r).
double log2_of(float x) {
    std::uint32_t bits = bits_of(x);
    int scale = 0;
    if (bits < 0x00800000u) {  // subnormal: normalise by 2^23
        bits = bits_of(x * 0x1p23f);
        scale = -23;
    }
    const std::uint32_t offset = bits - 0x3F400000u;
    const int e = static_cast<int>(offset) >> 23;  // arithmetic shift
    const pow_log_entry& entry = pow_log_table[(offset >> 16) & 0x7Fu];
    float m;
    const std::uint32_t m_bits = bits - (static_cast<std::uint32_t>(e) << 23);
    std::memcpy(&m, &m_bits, sizeof m);
    const double r = static_cast<double>(m) * entry.c - 1.0;
    const double* a = pow_log2_coefficients;
    const double p =
        r * (a[0] + r * (a[1] + r * (a[2] + r * (a[3] + r * (a[4] + r * (a[5] + r * a[6]))))));
    return (static_cast<double>(e + scale) + entry.minus_log2_c) + p;
}

// 2^z for |z| <= 160, with a relative error below 2^-50.
//   z = k/128 + f, |f| <= 2^-8; 2^z = 2^(k >> 7) * 2^((k & 127)/128) * 2^f.
double exp2_of(double z) {
    // Adding and taking away 1.5 * 2^52 rounds to the nearest integer.
    const double k_real = (z * 128.0 + 0x1.8p52) - 0x1.8p52;
    const int k = static_cast<int>(k_real);
    const double f = z - k_real / 128.0;  // exact
    const double* b = pow_exp2_coefficients;
    const double q = 1.0 + f * (b[0] + f * (b[1] + f * (b[2] + f * (b[3] + f * b[4]))));
    const int whole = k >> 7;  // floor(k / 128)
    const double scale = double_of_bits(static_cast<std::uint64_t>(whole + 1023) << 52);
    return pow_exp2_table[k & 127] * q * scale;
}

}  // namespace

power_result positive_power(float x, float y) {
    if (x == 1.0f)
        return {1.0f, false};
    const double z = static_cast<double>(y) * log2_of(x);
    if (z >= 129.0)
        return {0.0f, true};  // x^y > 2^128
    if (z <= -152.0)
        return {0.0f, false};  // x^y < 2^-151: below half the smallest subnormal
    const double v = exp2_of(z);
    // Error bound of the two evaluations, relative, with a margin of 4.
    const double magnitude = z < 0 ? -z : z;
    const double error = (magnitude + 2.0) * 0x1p-48;
    const double low = v - v * error;
    const double high = v + v * error;
    if (low >= static_cast<double>(FLT_MAX))
        return {0.0f, true};
    if (high < static_cast<double>(FLT_MAX)) {
        const float a = static_cast<float>(low);
        const float b = static_cast<float>(high);
        if (a == b)
            return {a, false};  // every value in [low, high] rounds to it
    }
    return positive_power_exact(x, y, z);
}
