// The composite Simpson rule for f(x, k) over [a, b] with n subintervals.
#pragma once

#include "extended.h"

// Sums floor(n / 2) panels of two subintervals each, their ends laid by
// running sums from a; each panel evaluates its right end, its midpoint and
// its left end, in that order. For n < 2 nothing is evaluated and s is zero.
template <class F>
void simpson(const float& a, const float& b, const int& k, const int& n, F&& f, float& s) {
    float sum = 0.0f;
    float x = a;
    const float h = to_real((ext(b) - ext(a)) / ext(n));
    if (n >= 2) {
        for (int j = 2;; j += 2) {
            const float t1 = to_real(ext(h) * ext(2.0f) + ext(x));
            const float r1 = f(t1, k);
            const float t2 = to_real(ext(x) + ext(h));
            const float r2 = f(t2, k);
            const float r3 = f(x, k);
            sum = to_real(((ext(r2) * ext(4.0f) + ext(r3)) + ext(r1)) + ext(sum));
            x = to_real(ext(2.0f) * ext(h) + ext(x));
            if (j > n - 2)
                break;  // the next counter value would pass n
        }
    }
    s = to_real((ext(sum) * ext(h)) / ext(3.0f));
}
