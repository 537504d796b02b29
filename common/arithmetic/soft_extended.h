// The extended format in software: a 64-bit significand with an explicit
// leading bit and a 15-bit exponent, held as the 80 bits of the x87 format,
// with every operation done in 64-bit integer arithmetic (uint128.h), in
// standard C++ alone. It gives the same bits and the same failures as the x87
// hardware (round to nearest, ties to even, 64-bit precision, subnormals,
// every exception masked), so that the programs write the same bytes on
// targets whose long double is some other format.
#pragma once

#include <bit>
#include <cstdint>

#include "ext_fault.h"
#include "float_bits.h"

namespace soft {

// The failures raised since the last store, as the hardware's sticky flags
// hold them: each operation notes its own, and the store reports them.
// Each thread has its own, as each has its own hardware flags.
inline constinit thread_local unsigned raised = 0;

template <class T>
T noted(with_fault<T> r) {
    raised |= raised_bit(r.fault);
    return r.value;
}

class ext {
public:
    static constexpr std::uint16_t sign_bit = 0x8000;
    static constexpr std::uint16_t max_exponent = 0x7FFF;  // infinities and NaNs
    static constexpr int bias = 16383;
    static constexpr std::uint64_t leading_bit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

    // Exact widenings, as for the hardware type.
    ext(float x) : ext(noted(widen(x))) {}
    constexpr ext(int n) : ext(of_int(n)) {}
    ext(double) = delete;
    ext(long double) = delete;
    ext(unsigned) = delete;

    // The 80 bits: sign and biased exponent, and the significand.
    static constexpr ext from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
        return ext(sign_exponent, significand);
    }
    constexpr std::uint16_t sign_exponent() const { return se_; }
    constexpr std::uint64_t significand() const { return sig_; }

    // The raw layer: each result with the failure it stands for, if any.
    static with_fault<ext> widen(float x);
    static with_fault<ext> add(ext a, ext b);
    static with_fault<ext> sub(ext a, ext b);
    static with_fault<ext> mul(ext a, ext b);
    static with_fault<ext> div(ext a, ext b);

    friend ext operator+(ext a, ext b) { return noted(add(a, b)); }
    friend ext operator-(ext a, ext b) { return noted(sub(a, b)); }
    friend ext operator*(ext a, ext b) { return noted(mul(a, b)); }
    friend ext operator/(ext a, ext b) { return noted(div(a, b)); }

private:
    constexpr ext(std::uint16_t sign_exponent, std::uint64_t significand)
        : sig_(significand), se_(sign_exponent) {}

    static constexpr ext of_int(int n) {
        if (n == 0)
            return ext(std::uint16_t{0}, std::uint64_t{0});
        const std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
        const int lz = std::countl_zero(m);
        const auto exponent = static_cast<std::uint16_t>(bias + 31 - lz);
        return ext(static_cast<std::uint16_t>(exponent | (n < 0 ? sign_bit : 0)),
                   std::uint64_t{m} << (32 + lz));
    }

    std::uint64_t sig_;
    std::uint16_t se_;
};

// The store into a real: rounding to single, to nearest, ties to even; a
// rounding that exceeds the largest finite single is an overflow.
with_fault<float> store_real(ext e);

inline float to_real(ext e) {
    const float r = noted(store_real(e));
    if (raised != 0) [[unlikely]]
        ext_fail_raised(raised);
    return r;
}

}  // namespace soft
