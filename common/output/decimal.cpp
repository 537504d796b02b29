#include "decimal.h"

#include <cstdint>

#include "bytes.h"
#include "float_bits.h"

namespace {

// A non-negative integer in base 10^9, least significant limb first; large
// enough for a 24-bit significand times 5^149 (about 10^112).
struct big_integer {
    static constexpr std::uint32_t base = 1000000000u;
    std::uint32_t limb[14];
    int size;

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint64_t t = std::uint64_t{limb[i]} * factor + carry;
            limb[i] = static_cast<std::uint32_t>(t % base);
            carry = t / base;
        }
        while (carry != 0) {
            limb[size++] = static_cast<std::uint32_t>(carry % base);
            carry /= base;
        }
    }

    // Writes the decimal digits without leading zeros; returns their number.
    int digits(char* out) const {
        int n = 0;
        char group[10];
        for (int i = size - 1; i >= 0; --i) {
            std::uint32_t v = limb[i];
            for (int j = 8; j >= 0; --j) {
                group[j] = static_cast<char>('0' + v % 10);
                v /= 10;
            }
            int from = 0;
            if (i == size - 1)
                while (from < 8 && group[from] == '0')
                    ++from;
            copy_bytes(out + n, group + from, static_cast<std::size_t>(9 - from));
            n += 9 - from;
        }
        return n;
    }
};

// Adds one unit to the last of `count` digits; true when the carry ran
// through all of them (the digits are then all zeros).
bool add_unit(char* digit, int count) {
    for (int i = count - 1; i >= 0; --i) {
        if (digit[i] != '9') {
            ++digit[i];
            return false;
        }
        digit[i] = '0';
    }
    return true;
}

void drop_trailing_zeros(decimal_digits& d) {
    while (d.count > 0 && d.digit[d.count - 1] == '0')
        --d.count;
}

}  // namespace

decimal_digits exact_decimal(float x) {
    const std::uint32_t bits = bits_of(x);
    // Only digit[0 .. count) is ever read, so the rest is left as it is.
    decimal_digits d;
    if ((bits & 0x7FFFFFFFu) == 0) {
        d.digit[0] = '0';
        d.count = 1;
        d.exponent = 0;
        return d;
    }
    // |x| = m x 2^q exactly, m odd.
    const odd_form f = odd_form_of(x);
    const auto m = static_cast<std::uint32_t>(f.odd < 0 ? -f.odd : f.odd);
    int q = f.exponent;
    big_integer n{{m}, 1};
    int point_shift = 0;  // the exact value is n x 10^point_shift
    if (q >= 0) {
        for (; q > 0; q -= 29)
            n.multiply(1u << (q < 29 ? q : 29));
    } else {
        point_shift = q;  // m x 2^q = m x 5^-q x 10^q
        for (int p = -q; p > 0; p -= 13) {
            std::uint32_t power = 1;
            for (int i = 0; i < (p < 13 ? p : 13); ++i)
                power *= 5;
            n.multiply(power);
        }
    }
    d.count = n.digits(d.digit);
    d.exponent = d.count + point_shift;
    drop_trailing_zeros(d);
    return d;
}

void round_digits(decimal_digits& d, int keep) {
    if (d.count > keep) {
        const bool up = d.digit[keep] >= '5';
        d.count = keep;
        if (up && add_unit(d.digit, keep)) {
            d.digit[0] = '1';
            d.count = 1;
            ++d.exponent;
        }
    }
    drop_trailing_zeros(d);
}
