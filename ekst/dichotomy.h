// The halving search for an extremum of f(x, k) on [a, b].
#pragma once

#include "compare_real.h"
#include "cp866.h"
#include "extended.h"
#include "format.h"

inline constexpr auto rule_format = cp866("(1x,'+++++++++++++++++++++++++++')");

// Halves [a, b] until it is no wider than eps. Each pass compares f at the
// two ends of the current interval (the midpoint plus and minus half the
// width) and keeps the half on the side that m * (f2 - f1) chooses: with
// m = -1 the smaller value; a tie keeps the left half. At least one pass is
// made. Writes the rule record, then returns the midpoint of the last pass.
template <class F>
float dichotomy(F&& f, const float& a, const int& b, const float& eps, const int& m, const int& k) {
    const float zero = 0.0f;
    float low = a;
    float high = to_real(ext(b));
    float mid;
    float width;
    do {
        const float half = to_real((ext(high) - ext(low)) / ext(2.0f));
        mid = to_real((ext(low) + ext(high)) / ext(2));
        const float x1 = to_real(ext(mid) + ext(half));
        const float f1 = f(x1, k);
        const float x2 = to_real(ext(mid) - ext(half));
        const float f2 = f(x2, k);
        const float s = to_real(ext(m) * (ext(f2) - ext(f1)));
        if (compare_real(zero, s) <= 0)
            high = mid;
        else
            low = mid;
        width = to_real(ext(high) - ext(low));
    } while (compare_real(width, eps) > 0);
    fmt_begin(rule_format.view());
    fmt_end();
    return mid;
}
