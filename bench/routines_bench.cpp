// ns per call of the programs' routines, on the programs' own arguments:
// the test function, the power, the grid search, the Simpson sums, the
// halving search, and the editing of a real by a formatted and by a
// list-directed write. Records go to /dev/null.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "console.h"
#include "cp866.h"
#include "dichotomy.h"
#include "extended.h"
#include "format.h"
#include "grid_min.h"
#include "list.h"
#include "pow_int.h"
#include "program_calls.h"
#include "simpson.h"
#include "studied_function.h"

namespace {

// Console and arithmetic as at program start, the records going nowhere.
void quiet_console() {
    static const int null_fd = ::open("/dev/null", O_WRONLY);
    arith_init();
    console_attach(null_fd);
}

const std::vector<float>& kvad_points() {
    static const std::vector<float> xs = record_kvad().abscissas;
    return xs;
}

// func at kvad's 2364 abscissas, a quarter of them for each k in turn.
void bench_func(benchmark::State& state) {
    arith_init();
    const std::vector<float>& xs = kvad_points();
    const std::size_t quarter = xs.size() / 4;
    for (auto _ : state) {
        const float* x = xs.data();
        for (int k = 2; k <= 8; k += 2) {
            for (const float* end = x + quarter; x != end; ++x)
                benchmark::DoNotOptimize(func(*x, k));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(4 * quarter));
}

// pow_real(x^2, 1/3) at kvad's abscissas, as func calls it.
void bench_pow_real(benchmark::State& state) {
    arith_init();
    const float t2 = to_real(ext(1) / ext(3.0f));
    std::vector<float> squares;
    for (const float x : kvad_points())
        squares.push_back(pow_int(x, 2));
    for (auto _ : state) {
        for (const float t1 : squares)
            benchmark::DoNotOptimize(pow_real(t1, t2));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(squares.size()));
}

void bench_grid_min(benchmark::State& state) {
    quiet_console();
    const float zero = 0.0f;
    const int k = 2;
    const int n = 100;
    for (auto _ : state) {
        float xmin;
        grid_min(zero, k, func, n, xmin);
        benchmark::DoNotOptimize(xmin);
    }
}

// Simpson over [0, 0.8] for k = 2, n subintervals.
void bench_simpson(benchmark::State& state) {
    arith_init();
    const float zero = 0.0f;
    const float b = 0.8f;
    const int k = 2;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        float s;
        simpson(zero, b, k, n, func, s);
        benchmark::DoNotOptimize(s);
    }
}

void bench_dichotomy(benchmark::State& state) {
    quiet_console();
    const float zero = 0.0f;
    const float tolerance = 1.0E-4f;
    const int direction = -1;
    const int p = 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(dichotomy(func, zero, p, tolerance, direction, p));
}

// One statement with kvad's report format: k under I1, R under F20.5, and
// the record handed to /dev/null.
void bench_fmt_real(benchmark::State& state) {
    quiet_console();
    static constexpr auto format = cp866("(2x,'интервал от 0 до',i1,'интеграл',f20.5)");
    const float r = -1.2345600128173828f;
    for (auto _ : state) {
        fmt_begin(format.view());
        fmt_int(2);
        fmt_real(r);
        fmt_end();
    }
}

// The list-directed field of the abscissa that kvad's grid search writes.
void bench_list_field(benchmark::State& state) {
    const float x = 0.8000001f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(list_field(x));
    }
}

// The bare write(2) of a record's size to /dev/null, to set against the
// statements that hand a record over.
void bench_write_null(benchmark::State& state) {
    quiet_console();
    const char text[] = "                                           -1.23456";
    for (auto _ : state)
        console_write(text, sizeof text - 1);
}

}  // namespace

BENCHMARK(bench_func)->Name("func");
BENCHMARK(bench_pow_real)->Name("pow_real");
BENCHMARK(bench_grid_min)->Name("grid_min");
BENCHMARK(bench_simpson)->Name("simpson")->Arg(100)->Arg(200);
BENCHMARK(bench_dichotomy)->Name("dichotomy");
BENCHMARK(bench_fmt_real)->Name("fmt_real");
BENCHMARK(bench_list_field)->Name("list_field");
BENCHMARK(bench_write_null)->Name("write_null");

BENCHMARK_MAIN();
