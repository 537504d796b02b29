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
