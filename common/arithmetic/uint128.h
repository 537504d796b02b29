// Unsigned 128-bit integers of two 64-bit halves, in standard C++: what the
// software extended type works in (a sum with guard bits, the product of two
// significands, a quotient with its remainder's bits).
//
// The product and the quotient are there twice: `portable`, in 64-bit
// arithmetic alone, and `native`, by the compiler's 128-bit type where it
// has one; the software type chooses one (soft_extended.cpp), the tests
// compare the two.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>

namespace soft {

struct u128 {
    std::uint64_t high;
    std::uint64_t low;

    // By value, the high half first.
    friend constexpr bool operator==(const u128&, const u128&) = default;
    friend constexpr std::strong_ordering operator<=>(const u128&, const u128&) = default;
};

constexpr u128 operator+(u128 a, u128 b) {
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + std::uint64_t{low < a.low}, low};
}

constexpr u128 operator-(u128 a, u128 b) {
    return {a.high - b.high - std::uint64_t{a.low < b.low}, a.low - b.low};
}

// x << n and x >> n, for 0 <= n < 128.
constexpr u128 operator<<(u128 x, int n) {
    if (n == 0)
        return x;
    if (n >= 64)
        return {x.low << (n - 64), 0};
    return {x.high << n | x.low >> (64 - n), x.low << n};
}

constexpr u128 operator>>(u128 x, int n) {
    if (n == 0)
        return x;
    if (n >= 64)
        return {0, x.high >> (n - 64)};
    return {x.high >> n, x.low >> n | x.high << (64 - n)};
}

constexpr int countl_zero(u128 x) {
    return x.high != 0 ? std::countl_zero(x.high) : 64 + std::countl_zero(x.low);
}

// x >> n for any n >= 0, with every bit shifted out folded into the lowest
// bit.
constexpr u128 shift_right_sticky(u128 x, int n) {
    if (n == 0)
        return x;
    if (n >= 128)
        return {0, std::uint64_t{x != u128{0, 0}}};
    const bool lost = (x << (128 - n)) != u128{0, 0};
    const u128 kept = x >> n;
    return {kept.high, kept.low | std::uint64_t{lost}};
}

// n / d with its remainder, for a divisor with its leading bit set and
// n.high < d, so that the quotient has 64 bits.
struct quotient {
    std::uint64_t q;
    std::uint64_t r;
};

namespace portable {

// a * b, from four products of 32-bit halves.
constexpr u128 multiply(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t half = 0xFFFFFFFF;
    const std::uint64_t low_low = (a & half) * (b & half);
    const std::uint64_t low_high = (a & half) * (b >> 32);
    const std::uint64_t high_low = (a >> 32) * (b & half);
    const std::uint64_t high_high = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (low_low >> 32) + (low_high & half) + (high_low & half);  // below 3 * 2^32
    return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
            middle << 32 | (low_low & half)};
}

// Long division in base 2^32: two quotient digits, each estimated from the
// divisor's high digit and corrected at most twice.
constexpr quotient divide(u128 n, std::uint64_t d) {
    constexpr std::uint64_t base = std::uint64_t{1} << 32;
    const std::uint64_t d1 = d >> 32;
    const std::uint64_t d0 = d & (base - 1);
    // One digit of (top * 2^32 + next) / d, top < d; the remainder wraps to
    // its right value in 64 bits, as it is below d.
    const auto digit = [d, d1, d0](std::uint64_t top, std::uint64_t next) {
        std::uint64_t q = top / d1;
        std::uint64_t r = top - q * d1;
        while (q >= base || q * d0 > (r << 32 | next)) {
            --q;
            r += d1;
            if (r >= base)
                break;
        }
        return quotient{q, (top << 32 | next) - q * d};
    };
    const quotient high = digit(n.high, n.low >> 32);
    const quotient low = digit(high.r, n.low & (base - 1));
    return {high.q << 32 | low.q, low.r};
}

}  // namespace portable

#if defined(__SIZEOF_INT128__)
namespace native {

__extension__ typedef unsigned __int128 type;  // a GCC and Clang extension

constexpr u128 multiply(std::uint64_t a, std::uint64_t b) {
    const type p = type{a} * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
}

constexpr quotient divide(u128 n, std::uint64_t d) {
    const type x = type{n.high} << 64 | n.low;
    return {static_cast<std::uint64_t>(x / d), static_cast<std::uint64_t>(x % d)};
}

}  // namespace native
#endif

}  // namespace soft
