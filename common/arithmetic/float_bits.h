// Reals and doubles by their bit patterns.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

// The one place that states what the arithmetic takes for granted of the
// types it works in.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559 &&
                  sizeof(float) == 4 && sizeof(double) == 8 && sizeof(int) == 4,
              "reals and doubles are IEEE single and double, integers 32-bit");

inline std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }
inline std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// The real, or the double, whose bit pattern is u.
inline float real_from_bits(std::uint32_t u) { return std::bit_cast<float>(u); }
inline double double_from_bits(std::uint64_t u) { return std::bit_cast<double>(u); }

// A finite non-zero single exactly as odd * 2^exponent, the odd part signed
// as the single is.
struct odd_form {
    std::int64_t odd;
    int exponent;
};

inline odd_form odd_form_of(float x) {
    const std::uint32_t bits = bits_of(x);
    const int biased = static_cast<int>((bits >> 23) & 0xFFu);
    std::int64_t m = bits & 0x7FFFFFu;
    int e = -149;
    if (biased != 0) {
        m |= 0x800000;
        e = biased - 150;
    }
    while ((m & 1) == 0) {
        m >>= 1;
        ++e;
    }
    return {(bits >> 31) != 0 ? -m : m, e};
}
