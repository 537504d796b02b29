// Extended values of both types by their 80 bits, for tests that compare the
// two types or check known answers.
#pragma once

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "extended.h"
#include "soft_extended.h"

struct bits80 {
    std::uint16_t se;  // sign and biased exponent
    std::uint64_t sig;
    friend bool operator==(bits80, bits80) = default;
};

// The 80 bits in hexadecimal: sign and exponent, a colon, the significand.
inline std::string to_hex(bits80 b) {
    char s[32];
    std::snprintf(s, sizeof s, "%04X:%016" PRIX64, b.se, b.sig);
    return s;
}

inline const char* fault_name(ext_fault f) {
    switch (f) {
    case ext_fault::none:
        return "none";
    case ext_fault::invalid:
        return "invalid";
    case ext_fault::divide_by_zero:
        return "divide_by_zero";
    case ext_fault::overflow:
        return "overflow";
    }
    return "?";
}

// How a failed expectation shows both.
inline void PrintTo(const bits80& b, std::ostream* os) { *os << to_hex(b); }
inline void PrintTo(ext_fault f, std::ostream* os) { *os << fault_name(f); }

inline soft::ext soft_of(bits80 b) { return soft::ext::from_bits(b.se, b.sig); }
inline bits80 bits_of(soft::ext e) { return {e.sign_exponent(), e.significand()}; }

#if defined(X87_EXTENDED)
// The layout of long double in memory on x86: 80 bits, padded to 12 bytes on
// i386 and to 16 on x86-64.
struct x87_layout {
    std::uint64_t sig;
    std::uint16_t se;
    std::uint16_t pad[(sizeof(long double) - 10) / 2];
};
static_assert(sizeof(x87_layout) == sizeof(x87::ext));

inline x87::ext x87_of(bits80 b) { return std::bit_cast<x87::ext>(x87_layout{b.sig, b.se, {}}); }
inline bits80 bits_of(x87::ext e) {
    const auto l = std::bit_cast<x87_layout>(e);
    return {l.se, l.sig};
}
#endif
