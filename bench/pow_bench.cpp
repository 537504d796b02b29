// ns per call of the power functions, side by side in one run: pow_real,
// the C library's powf, powl rounded to single and pow (double) rounded to
// single, over the arguments that the test function sees in both programs
// and over random arguments.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "extended.h"
#include "pow_int.h"
#include "program_calls.h"
#include "studied_function.h"

namespace {

struct pair {
    float x;
    float y;
};

// (t1, t2) of every evaluation of the test function in kvad and ekst.
std::vector<pair> program_arguments() {
    std::vector<float> xs = record_kvad().abscissas;
    const std::vector<float> more = record_ekst().abscissas;
    xs.insert(xs.end(), more.begin(), more.end());
    const float t2 = to_real(ext(1) / ext(3.0f));
    std::vector<pair> args;
    for (const float x : xs)
        args.push_back({pow_int(x, 2), t2});
    return args;
}

// Random positive bases and exponents whose powers lie in the range of
// singles, normal and subnormal.
std::vector<pair> random_arguments() {
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<std::uint32_t> bits(1, 0x7F7FFFFF);
    std::uniform_real_distribution<double> target(-140.0, 120.0);
    std::vector<pair> args;
    while (args.size() < 4096) {
        float x;
        const std::uint32_t b = bits(rng);
        std::memcpy(&x, &b, sizeof x);
        const float y = static_cast<float>(target(rng) / std::log2(static_cast<double>(x)));
        if (x != 1.0f && std::isfinite(y) && y != 0)
            args.push_back({x, y});
    }
    return args;
}

const std::vector<pair>& arguments(int set) {
    static const std::vector<pair> program = program_arguments();
    static const std::vector<pair> random = random_arguments();
    return set == 0 ? program : random;
}

template <float (*Power)(float, float)>
void run(benchmark::State& state) {
    const std::vector<pair>& args = arguments(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const pair& p : args)
            benchmark::DoNotOptimize(Power(p.x, p.y));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(args.size()));
    state.SetLabel(state.range(0) == 0 ? "program arguments" : "random arguments");
}

float with_pow_real(float x, float y) { return pow_real(x, y); }
float with_powf(float x, float y) { return powf(x, y); }
float with_powl(float x, float y) {
    return static_cast<float>(powl(static_cast<long double>(x), static_cast<long double>(y)));
}
float with_pow(float x, float y) {
    return static_cast<float>(pow(static_cast<double>(x), static_cast<double>(y)));
}

// pow_real and powf over the same arguments, timed in alternation pass by
// pass, so that both see the same state of the machine: ns per call of
// each, and their ratio.
void side_by_side(benchmark::State& state) {
    const std::vector<pair>& args = arguments(static_cast<int>(state.range(0)));
    using clock = std::chrono::steady_clock;
    clock::duration ours{};
    clock::duration library{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (const pair& p : args)
            benchmark::DoNotOptimize(with_pow_real(p.x, p.y));
        const auto t1 = clock::now();
        for (const pair& p : args)
            benchmark::DoNotOptimize(with_powf(p.x, p.y));
        const auto t2 = clock::now();
        ours += t1 - t0;
        library += t2 - t1;
    }
    const double calls = static_cast<double>(state.iterations()) * static_cast<double>(args.size());
    state.counters["pow_real_ns"] = std::chrono::duration<double, std::nano>(ours).count() / calls;
    state.counters["powf_ns"] = std::chrono::duration<double, std::nano>(library).count() / calls;
    state.counters["ratio"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(library);
    state.SetLabel(state.range(0) == 0 ? "program arguments" : "random arguments");
}

}  // namespace

BENCHMARK(side_by_side)->Name("pow_real_vs_powf")->Arg(0)->Arg(1);
BENCHMARK(run<with_pow_real>)->Name("pow_real")->Arg(0)->Arg(1);
BENCHMARK(run<with_powf>)->Name("powf")->Arg(0)->Arg(1);
BENCHMARK(run<with_powl>)->Name("powl_to_single")->Arg(0)->Arg(1);
BENCHMARK(run<with_pow>)->Name("pow_to_single")->Arg(0)->Arg(1);

BENCHMARK_MAIN();
