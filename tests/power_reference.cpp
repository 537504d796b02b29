#include "power_reference.h"

#include <mpfr.h>

#include <cfloat>

power_result reference_power(float x, float y) {
    mpfr_t mx, my, r;
    mpfr_inits2(24, mx, my, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_flt(mx, x, MPFR_RNDN);
    mpfr_set_flt(my, y, MPFR_RNDN);
    // First to 24 bits in MPFR's wide default exponent range.
    mpfr_pow(r, mx, my, MPFR_RNDN);
    power_result result{0.0f, false};
    if (mpfr_cmp_d(r, static_cast<double>(FLT_MAX)) >= 0) {
        // Rounded to nearest it reaches the largest single; whether the exact
        // power does is what it gives rounded down: FLT_MAX has 24 bits.
        mpfr_pow(r, mx, my, MPFR_RNDD);
        result.out_of_range = mpfr_cmp_d(r, static_cast<double>(FLT_MAX)) >= 0;
        result.value = result.out_of_range ? 0.0f : FLT_MAX;
    } else if (mpfr_cmp_d(r, static_cast<double>(FLT_MIN)) >= 0) {
        result.value = mpfr_get_flt(r, MPFR_RNDN);
    } else {
        // Below the normal range: again with the exponent range of single
        // precision, so that the result is rounded once, to a subnormal
        // (2^-149 is 0.1 x 2^-148).
        const mpfr_exp_t emin = mpfr_get_emin();
        const mpfr_exp_t emax = mpfr_get_emax();
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
        const int inexact = mpfr_pow(r, mx, my, MPFR_RNDN);
        mpfr_subnormalize(r, inexact, MPFR_RNDN);
        result.value = mpfr_get_flt(r, MPFR_RNDN);
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }
    mpfr_clears(mx, my, r, static_cast<mpfr_ptr>(nullptr));
    return result;
}

void reference_thread_done() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
