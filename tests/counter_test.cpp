// The loop counters of the grid search and the Simpson rule never wrap:
// with the largest n the loops end at n. Slow: a cheap function is called
// about two billion times.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "capture.h"
#include "counting.h"
#include "extended.h"
#include "grid_min.h"
#include "simpson.h"

namespace {

const float zero = 0.0f;
const int largest = INT_MAX;
const int k = 1;

TEST(Counters, GridSearchMakesExactlyNPasses) {
    arith_init();
    std::int64_t calls = 0;
    float xmin;
    capture_console([&] { grid_min(zero, k, counting_calls(calls, constant(1.0f)), largest, xmin); });
    EXPECT_EQ(calls, std::int64_t{INT_MAX} + 1);
}

TEST(Counters, SimpsonMakesFloorOfHalfNPasses) {
    arith_init();
    std::int64_t calls = 0;
    float s;
    const float one = 1.0f;
    simpson(zero, one, k, largest, counting_calls(calls, constant(0.0f)), s);
    EXPECT_EQ(calls, 3 * std::int64_t{1073741823});
}

}  // namespace
