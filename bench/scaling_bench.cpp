// The grid search and the Simpson sums over n = 10^2 to 10^7 steps, for
// k = 2: the time must grow linearly in n. `time_per_eval` is the time per
// evaluation of the test function (grid: n + 1 points and a second
// evaluation at every new minimum; Simpson: three per panel of two steps).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

#include "console.h"
#include "extended.h"
#include "grid_min.h"
#include "simpson.h"
#include "studied_function.h"

namespace {

const float zero = 0.0f;
const int k = 2;

// The test function, counting its evaluations.
struct counting_func {
    std::int64_t* count;
    float operator()(const float& x, const int& kk) const {
        ++*count;
        return func(x, kk);
    }
};

void per_evaluation(benchmark::State& state, std::int64_t evaluations) {
    state.counters["evals"] = static_cast<double>(evaluations);
    state.counters["time_per_eval"] =
        benchmark::Counter(static_cast<double>(evaluations),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void grid_min_scaling(benchmark::State& state) {
    static const int null_fd = ::open("/dev/null", O_WRONLY);
    arith_init();
    console_attach(null_fd);
    const int n = static_cast<int>(state.range(0));
    std::int64_t evaluations = 0;
    float xmin;
    grid_min(zero, k, counting_func{&evaluations}, n, xmin);
    for (auto _ : state) {
        grid_min(zero, k, func, n, xmin);
        benchmark::DoNotOptimize(xmin);
    }
    per_evaluation(state, evaluations);
}

void simpson_scaling(benchmark::State& state) {
    arith_init();
    const float b = 0.8f;
    const int n = static_cast<int>(state.range(0));
    std::int64_t evaluations = 0;
    float s;
    simpson(zero, b, k, n, counting_func{&evaluations}, s);
    for (auto _ : state) {
        simpson(zero, b, k, n, func, s);
        benchmark::DoNotOptimize(s);
    }
    per_evaluation(state, evaluations);
}

}  // namespace

BENCHMARK(grid_min_scaling)
    ->Name("grid_min")
    ->RangeMultiplier(10)
    ->Range(100, 10'000'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(simpson_scaling)
    ->Name("simpson")
    ->RangeMultiplier(10)
    ->Range(100, 10'000'000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
