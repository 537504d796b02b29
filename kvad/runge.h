// The Runge refinement of two Simpson results with n and 2n subintervals.
#pragma once

#include "extended.h"

// (s2 - s1) / 15 + s2, formed in extended and rounded once.
inline float runge(const float& s1, const float& s2) {
    return to_real((ext(s2) - ext(s1)) / ext(15.0f) + ext(s2));
}
