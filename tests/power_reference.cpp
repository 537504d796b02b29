#include "power_reference.h"

#include <mpfr.h>

#include <cfloat>

power_result reference_power(float x, float y) {
    mpfr_t mx, my, r, high;
    mpfr_inits2(24, mx, my, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(high, 24);
    mpfr_set_flt(mx, x, MPFR_RNDN);
    mpfr_set_flt(my, y, MPFR_RNDN);
    // x^y >= FLT_MAX exactly when x^y rounded down to 24 bits is: FLT_MAX
    // has 24 bits. Computed in MPFR's wide default exponent range.
    mpfr_pow(high, mx, my, MPFR_RNDD);
    const bool out_of_range = mpfr_cmp_d(high, static_cast<double>(FLT_MAX)) >= 0;
    // The nearest single, subnormals included: 2^-149 = 0.1 x 2^-148.
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    const int inexact = mpfr_pow(r, mx, my, MPFR_RNDN);
    mpfr_subnormalize(r, inexact, MPFR_RNDN);
    const float value = mpfr_get_flt(r, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_clears(mx, my, r, high, static_cast<mpfr_ptr>(nullptr));
    return {out_of_range ? 0.0f : value, out_of_range};
}
