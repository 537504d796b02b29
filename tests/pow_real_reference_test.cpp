// pow_real against an independent exact reference at every abscissa that
// the two programs hand to func.
#include <gtest/gtest.h>

#include <vector>

#include "float_bits.h"
#include "pow_int.h"
#include "power_reference.h"
#include "program_calls.h"
#include "studied_function.h"
#include "third.h"

namespace {

// Checks the power that func forms at every abscissa in `xs`: t1 = x^2 to
// the exponent third, by pow_real and by the entry of that exponent, which
// func calls.
void expect_nearest_powers(const std::vector<float>& xs) {
    int differences = 0;
    for (const float x : xs) {
        const float t1 = pow_int(x, 2);
        const float got = pow_real(t1, third);
        const float entry = pow_real_third(t1);
        const float want = t1 == 0 ? 0.0f : reference_power(t1, third).value;
        if ((bits_of(got) != bits_of(want) || bits_of(entry) != bits_of(want)) && ++differences <= 10)
            ADD_FAILURE() << std::hexfloat << "x=" << x << " t1=" << t1 << " got " << got << " and " << entry
                          << " want " << want;
    }
    EXPECT_EQ(differences, 0);
}

TEST(PowRealReference, EkstSearches) {
    const std::vector<float> xs = record_ekst().abscissas;
    EXPECT_EQ(xs.size(), 128u);
    expect_nearest_powers(xs);
}

TEST(PowRealReference, KvadGridsAndPanels) {
    const std::vector<float> xs = record_kvad().abscissas;
    EXPECT_EQ(xs.size(), 2364u);  // every evaluation of the test function in kvad
    expect_nearest_powers(xs);
}

}  // namespace
