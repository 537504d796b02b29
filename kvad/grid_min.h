// The grid search for the smallest value of f(x, k) on [a, k].
#pragma once

#include "compare_real.h"
#include "extended.h"
#include "list.h"

// Searches the n + 1 points of a uniform grid from a to k, laid by running
// sums, for the smallest value of f; only a strictly smaller value replaces
// the best so far, so the first of equal values wins. Writes the abscissa
// found as one list-directed record, then stores it into xmin.
template <class F>
void grid_min(const float& a, const int& k, F&& f, const int& n, float& xmin) {
    float fmin = f(a, k);
    const float h = to_real((ext(k) - ext(a)) / ext(n));
    float x = a;
    float xbest = a;
    if (n >= 1) {
        for (int j = 1;; ++j) {
            x = to_real(ext(x) + ext(h));
            const float v = f(x, k);
            if (compare_real(fmin, v) > 0) {
                // f again at the same x, not v: its calls and their order are
                // part of the program's contract.
                fmin = f(x, k);
                xbest = x;
            }
            if (j == n)
                break;  // the counter stops at n, also at the largest integer
        }
    }
    list_begin();
    list_real(xbest);
    list_end();
    xmin = xbest;
}
