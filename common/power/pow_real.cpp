// pow_real(x, y): x raised to a real y, the single nearest to the exact
// power. Two paths, in order:
//   - at y = pow_third_y_bits, the programs' one exponent, a path of its own
//     (pow_third.h);
//   - for every other y, and for the few bases that the first leaves, the
//     general path (pow_general.h), which leaves what its fast evaluation
//     cannot decide to pow_general.cpp and from there to the exact path
//     (pow_exact.cpp).
// Each path comes in two forms: pow_real's, for every x and y, which stops
// the program with a report where the power is not defined or out of range;
// and x^y for a positive base, with the out-of-range case returned
// (power_result), which the tests call (power_paths.h). Both are built in
// two versions, with fused multiply-add and without (mul_add,
// pow_evaluation.h).
#include "pow_real.h"

#include "float_bits.h"
#include "pow_general.h"
#include "pow_tables.h"
#include "pow_third.h"
#include "power_paths.h"

namespace {

// What the path at y = pow_third_y_bits leaves, the general path decides
// (either version of it gives the nearest single).
[[gnu::noinline]] power_result general_positive_power_at_third(float x) {
    return general_positive_power<false>(x, real_from_bits(pow_third_y_bits));
}
[[gnu::noinline]] float general_pow_real_at_third(float x) {
    return general_pow_real<false>(x, real_from_bits(pow_third_y_bits));
}

// What becomes of the result of the path at y = pow_third_y_bits, in each
// form, and for the tests' question whether it decides.
struct third_to_pow_real {
    static float decided(float v) { return v; }
    static float left(float x) { return general_pow_real_at_third(x); }
};
struct third_to_positive_power {
    static power_result decided(float v) { return {v, false}; }
    static power_result left(float x) { return general_positive_power_at_third(x); }
};
struct third_decides {
    static bool decided(float) { return true; }
    static bool left(float) { return false; }
};

// pow_real's general path, out of line in each version (the fused one is
// defined with the choice below). Inlined, its fast evaluation's result,
// whose address goes to the rare path, would be a local of every call of
// pow_real, the programs' own included: under a stack protector (Debian's
// build flags) each call would then set and check a canary.
template <bool Fused>
float general_pow_real_out_of_line(float x, float y);
template <>
[[gnu::noinline]] float general_pow_real_out_of_line<false>(float x, float y) {
    return general_pow_real<false>(x, y);
}

// Both paths in order, in one version and one form.
template <bool Fused>
[[gnu::always_inline]] inline float pow_real_version(float x, float y) {
    if (bits_of(y) == pow_third_y_bits) [[likely]]
        return third_power<Fused, third_to_pow_real>(x);
    return general_pow_real_out_of_line<Fused>(x, y);
}

template <bool Fused>
[[gnu::always_inline]] inline power_result positive_power_version(float x, float y) {
    if (bits_of(y) == pow_third_y_bits)
        return third_power<Fused, third_to_positive_power>(x);
    return general_positive_power<Fused>(x, y);
}

}  // namespace

#if POW_REAL_CHOSEN_AT_LOAD
namespace {

template <>
[[gnu::noinline, gnu::target("fma")]] float general_pow_real_out_of_line<true>(float x, float y) {
    return general_pow_real<true>(x, y);
}

float pow_real_plain(float x, float y) { return pow_real_version<false>(x, y); }
[[gnu::target("fma")]] float pow_real_fused(float x, float y) { return pow_real_version<true>(x, y); }
float pow_real_third_plain(float x) { return third_power<false, third_to_pow_real>(x); }
[[gnu::target("fma")]] float pow_real_third_fused(float x) { return third_power<true, third_to_pow_real>(x); }

// Probes the processor.
__attribute__((no_sanitize("address", "undefined"))) bool processor_has_fma() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma");
}

}  // namespace

// pow_real is one of the two versions, chosen once: with fused multiply-add
// where the processor has it, without elsewhere. The choice is made while
// the program is relocated, before any constructor has run, so the
// processor is probed here; and before the sanitizers' run-time is set up,
// so they must not look into it or into the probe.
extern "C"
    __attribute__((no_sanitize("address", "undefined"))) float (*pow_real_choose_version())(float, float) {
    return processor_has_fma() ? pow_real_fused : pow_real_plain;
}
float pow_real(float x, float y) __attribute__((ifunc("pow_real_choose_version")));
// pow_real_third likewise.
extern "C"
    __attribute__((no_sanitize("address", "undefined"))) float (*pow_real_third_choose_version())(float) {
    return processor_has_fma() ? pow_real_third_fused : pow_real_third_plain;
}
float pow_real_third(float x) __attribute__((ifunc("pow_real_third_choose_version")));

bool fused_power_available() { return processor_has_fma(); }
[[gnu::target("fma")]] power_result positive_power_fused(float x, float y) {
    return positive_power_version<true>(x, y);
}
[[gnu::target("fma")]] bool third_power_decides_fused(float x) { return third_power<true, third_decides>(x); }
#else
float pow_real(float x, float y) { return pow_real_version<false>(x, y); }
float pow_real_third(float x) { return third_power<false, third_to_pow_real>(x); }
bool fused_power_available() { return false; }
power_result positive_power_fused(float x, float y) { return positive_power_version<false>(x, y); }
bool third_power_decides_fused(float x) { return third_power<false, third_decides>(x); }
#endif

power_result positive_power_plain(float x, float y) { return positive_power_version<false>(x, y); }
bool third_power_decides_plain(float x) { return third_power<false, third_decides>(x); }
