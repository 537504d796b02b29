#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "decimal.h"
#include "float_bits.h"

namespace {

struct rounding_case {
    std::uint32_t bits;
    int keep;
    const char* digits;  // after round_digits
    int exponent;
};

// Each value is rounded once from its exact decimal digits. The comments
// give the exact value; the interesting rows continue 4999... or 5000...
// right after the last kept digit, where rounding twice (to a few more
// digits first) or a rule other than "5 to 9 up" goes wrong.
TEST(DecimalDigits, RoundOnceFromTheExactValue) {
    const rounding_case cases[] = {
        {0x3DCD72B6, 7, "1003164", 0},  // 0.1003164 4999980926513671875
        {0x3F80101B, 7, "1000491", 1},  // 1.000491 49990081787109375
        {0x3DCD1A94, 7, "1001484", 0},  // 0.1001483 5000003814697265625
        {0x3F8009C8, 7, "1000299", 1},  // 1.000298 50006103515625
        {0x4996B434, 7, "1234567", 7},  // 1234566.5 exactly: a half goes up, not to even
        {0x3DCD844D, 4, "1003", 0},     // 0.1003 49999964237213134765625
        {0x3E0DFA44, 4, "1387", 0},     // 0.1386 50000095367431640625
        {0x3851B6FE, 0, "", -4},        // 0.0000 499999077874235808849334716796875
        {0x3851B718, 0, "1", -3},       // 0.0000 500000237487256526947021484375
        {0x38D1B717, 7, "1", -3},       // 0.00009999999 74737875163555145263671875: all nines carry
        {0x3F7FFF58, 4, "1", 1},        // 0.9999 89986419677734375
        {0xBF000000, 7, "5", 0},        // -0.5: the digits of |x|, nothing to round
        // The largest single of the smallest binade keeps all 112 digits.
        {0x00FFFFFF, 112,
         "235098856151472858345576598207153302664571798551798085536592623685000612993034607711706485133618116"
         "3"
         "787841796875",
         -37},
    };
    for (const auto& c : cases) {
        decimal_digits d = exact_decimal(real_from_bits(c.bits));
        round_digits(d, c.keep);
        EXPECT_EQ(std::string(d.digit, static_cast<std::size_t>(d.count)), c.digits)
            << std::hex << c.bits << " keep " << std::dec << c.keep;
        EXPECT_EQ(d.exponent, c.exponent) << std::hex << c.bits << " keep " << std::dec << c.keep;
    }
}

}  // namespace
