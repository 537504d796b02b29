// ns per operation of the two extended types, side by side in one run where
// the hardware one exists: + - * /, the widening of a real and the store to
// single, over operands like the programs' (singles between 1/64 and 64);
// and ns per call of func with the type that this build chose (the release
// build: the hardware type; the soft build: the software type).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "extended.h"
#include "program_calls.h"
#include "soft_extended.h"
#include "studied_function.h"

namespace {

struct pair {
    float a;
    float b;
};

const std::vector<pair>& operands() {
    static const std::vector<pair> pairs = [] {
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<float> value(1.0f / 64, 64.0f);
        std::vector<pair> v(1024);
        for (pair& p : v)
            p = {value(rng), value(rng)};
        return v;
    }();
    return pairs;
}

template <class Ext>
struct ops {
    static Ext add(Ext a, Ext b) { return a + b; }
    static Ext sub(Ext a, Ext b) { return a - b; }
    static Ext mul(Ext a, Ext b) { return a * b; }
    static Ext div(Ext a, Ext b) { return a / b; }
};

// One operation on every pair, the operands widened before the timing.
template <class Ext, Ext (*Op)(Ext, Ext)>
void operation(benchmark::State& state) {
    std::vector<Ext> a;
    std::vector<Ext> b;
    for (const pair& p : operands()) {
        a.push_back(Ext(p.a));
        b.push_back(Ext(p.b));
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < a.size(); ++i)
            benchmark::DoNotOptimize(Op(a[i], b[i]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}

template <class Ext>
void widen(benchmark::State& state) {
    for (auto _ : state) {
        for (const pair& p : operands())
            benchmark::DoNotOptimize(Ext(p.a));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(operands().size()));
}

// The store of a product, which has bits to round away.
template <class Ext>
void store(benchmark::State& state) {
    std::vector<Ext> e;
    for (const pair& p : operands())
        e.push_back(Ext(p.a) * Ext(p.b));
    for (auto _ : state) {
        for (const Ext& x : e)
            benchmark::DoNotOptimize(to_real(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(e.size()));
}

// func at every abscissa that kvad evaluates it at, for k = 8.
void studied_function(benchmark::State& state) {
    const std::vector<float> xs = record_kvad().abscissas;
    const int k = 8;
    for (auto _ : state) {
        for (const float& x : xs)
            benchmark::DoNotOptimize(func(x, k));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
#if defined(SOFTWARE_EXTENDED) || !defined(X87_EXTENDED)
    state.SetLabel("software extended");
#else
    state.SetLabel("x87 extended");
#endif
}

#define EXTENDED_BENCHMARKS(Ext, name)                           \
    BENCHMARK(operation<Ext, ops<Ext>::add>)->Name(name "/add"); \
    BENCHMARK(operation<Ext, ops<Ext>::sub>)->Name(name "/sub"); \
    BENCHMARK(operation<Ext, ops<Ext>::mul>)->Name(name "/mul"); \
    BENCHMARK(operation<Ext, ops<Ext>::div>)->Name(name "/div"); \
    BENCHMARK(widen<Ext>)->Name(name "/widen_real");             \
    BENCHMARK(store<Ext>)->Name(name "/store_real")

#if defined(X87_EXTENDED)
EXTENDED_BENCHMARKS(x87::ext, "x87");
#endif
EXTENDED_BENCHMARKS(soft::ext, "soft");
BENCHMARK(studied_function)->Name("func");

}  // namespace

BENCHMARK_MAIN();
