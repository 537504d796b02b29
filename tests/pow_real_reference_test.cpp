// pow_real against an independent exact reference at every abscissa that
// the two programs hand to func.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <vector>

#include "bits.h"
#include "capture.h"
#include "dichotomy.h"
#include "extended.h"
#include "grid_min.h"
#include "simpson.h"
#include "test_function.h"

namespace {

// x^y correctly rounded to single precision.
float reference_pow(float x, float y) {
    mpfr_t mx, my, r;
    mpfr_inits2(24, mx, my, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_flt(mx, x, MPFR_RNDN);
    mpfr_set_flt(my, y, MPFR_RNDN);
    mpfr_pow(r, mx, my, MPFR_RNDN);
    const float result = mpfr_get_flt(r, MPFR_RNDN);
    mpfr_clears(mx, my, r, static_cast<mpfr_ptr>(nullptr));
    return result;
}

// Checks the power that func forms at every abscissa in `xs`.
void expect_nearest_powers(const std::vector<float>& xs) {
    const float t2 = to_real(ext(1) / ext(3.0f));
    int differences = 0;
    for (const float x : xs) {
        const float t1 = pow_int(x, 2);
        const float got = pow_real(t1, t2);
        const float want = reference_pow(t1, t2);
        if (bits_of(got) != bits_of(want) && ++differences <= 10)
            ADD_FAILURE() << std::hexfloat << "x=" << x << " t1=" << t1 << " got " << got << " want " << want;
    }
    EXPECT_EQ(differences, 0);
}

TEST(PowRealReference, EkstSearches) {
    arith_init();
    std::vector<float> xs;
    const auto recording = [&](const float& x, const int& k) {
        xs.push_back(x);
        return func(x, k);
    };
    const float zero = 0.0f;
    const float tolerance = 1.0E-4f;
    const int direction = -1;
    capture_console([&] {
        for (int p = 2; p <= 8; p += 2)
            dichotomy(recording, zero, p, tolerance, direction, p);
    });
    EXPECT_EQ(xs.size(), 128u);
    expect_nearest_powers(xs);
}

TEST(PowRealReference, KvadGridsAndPanels) {
    arith_init();
    std::vector<float> xs;
    const auto recording = [&](const float& x, const int& k) {
        xs.push_back(x);
        return func(x, k);
    };
    const float zero = 0.0f;
    const int n = 100;
    capture_console([&] {
        for (int k = 2; k <= 8; k += 2) {
            float xmin, s1, s2;
            grid_min(zero, k, recording, n, xmin);
            simpson(zero, xmin, k, n, recording, s1);
            simpson(zero, xmin, k, 2 * n, recording, s2);
        }
    });
    EXPECT_EQ(xs.size(), 2364u);  // every evaluation of the test function in kvad
    expect_nearest_powers(xs);
}

}  // namespace
