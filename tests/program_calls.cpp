/*
 * Runs the searches and sums with a functor that logs each x through a pointer, so that copies of
 * it append to one vector in call order; console output is captured and the numeric results are
 * dropped.
 */
#include "program_calls.h"

#include "capture.h"
#include "dichotomy.h"
#include "extended.h"
#include "grid_min.h"
#include "simpson.h"
#include "test_function.h"

float recording_func::operator()(const float& x, const int& k) const {
    calls->push_back(x);
    return func(x, k);
}

std::vector<float> ekst_abscissas() {
    arith_init();
    std::vector<float> xs;
    const float zero = 0.0f;
    const float tolerance = 1.0E-4f;
    const int direction = -1;
    capture_console([&] {
        for (int p = 2; p <= 8; p += 2)
            dichotomy(recording_func{&xs}, zero, p, tolerance, direction, p);
    });
    return xs;
}

std::vector<float> kvad_abscissas() {
    arith_init();
    std::vector<float> xs;
    const float zero = 0.0f;
    const int n = 100;
    const int twice_n = 200;
    capture_console([&] {
        for (int k = 2; k <= 8; k += 2) {
            float xmin, s1, s2;
            // The grid search comes first because it sets xmin, the upper limit of both sums.
            grid_min(zero, k, recording_func{&xs}, n, xmin);
            simpson(zero, xmin, k, n, recording_func{&xs}, s1);
            simpson(zero, xmin, k, twice_n, recording_func{&xs}, s2);
        }
    });
    return xs;
}
