// Extended values of both types by their 80 bits, for tests that compare the
// two types or check known answers.
#pragma once

#include <bit>
#include <cstdint>

#include "extended.h"
#include "soft_extended.h"

struct bits80 {
    std::uint16_t se;  // sign and biased exponent
    std::uint64_t sig;
    friend bool operator==(bits80, bits80) = default;
};

inline soft::ext soft_of(bits80 b) { return soft::ext::from_bits(b.se, b.sig); }
inline bits80 bits_of(soft::ext e) { return {e.sign_exponent(), e.significand()}; }

#if defined(X87_EXTENDED)
// The layout of long double in memory on x86.
struct x87_layout {
    std::uint64_t sig;
    std::uint16_t se;
    std::uint16_t pad[3];
};
static_assert(sizeof(x87_layout) == sizeof(x87::ext));

inline x87::ext x87_of(bits80 b) { return std::bit_cast<x87::ext>(x87_layout{b.sig, b.se, {}}); }
inline bits80 bits_of(x87::ext e) {
    const auto l = std::bit_cast<x87_layout>(e);
    return {l.se, l.sig};
}
#endif
