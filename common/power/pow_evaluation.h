// What both fast paths of the power evaluate with: a * b + c in the two
// versions, and the rounding test of the double evaluation against the
// singles' rounding boundaries.
#pragma once

#include <cmath>
#include <cstdint>

#include "float_bits.h"

// a * b + c: rounded twice, or once where the processor fuses the two. The
// fast paths are written once for both (and always inlined, so that the
// fused version is compiled where fused multiply-add is enabled); their
// error bounds hold for either, and they only decide a result that is then
// exactly the nearest single, so the choice changes how fast pow_real is,
// never what it returns.
template <bool Fused>
[[gnu::always_inline]] inline double mul_add(double a, double b, double c) {
    if constexpr (Fused)
        return std::fma(a, b, c);
    else
        return a * b + c;
}

// Whether a rounding boundary of single (a midpoint between two singles)
// may lie within `slack` units of the last place of the double v: the 29
// bits of v below the single's last place lie within `slack` of 2^28. Else
// every value within that error of v rounds to the single that v rounds to.
inline bool near_single_midpoint(double v, std::uint64_t slack) {
    constexpr std::uint64_t below_last_place = (std::uint64_t{1} << 29) - 1;
    const std::uint64_t low = bits_of(v) & below_last_place;
    return ((low - ((std::uint64_t{1} << 28) - slack)) & below_last_place) <= 2 * slack;
}
