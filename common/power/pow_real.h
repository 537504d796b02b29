// x raised to a real y.
#pragma once

// x raised to the real y, the single nearest to the exact power for x > 0.
float pow_real(float x, float y);
