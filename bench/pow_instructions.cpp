// Calls one version of the power over one set of arguments a number of
// times, for an instruction count (bench/pow_instructions.sh runs it under
// callgrind and takes the difference of two pass counts, so that the start
// of the process drops out). Prints the number of arguments in the set.
//   pow_instructions SET VERSION PASSES
//   SET: kvad (the (x², t2) of kvad's evaluations of the test function),
//        bases (random positive finite bases at t2), pairs (random bases and
//        exponents whose powers lie in the range of singles)
//   VERSION: plain or fused (positive_power_plain or positive_power_fused),
//            pow_real (the version of it chosen at load), or pow_real_third
//            (the entry of the test function's exponent, which the programs
//            call; the sets at t2 alone)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

#include "extended.h"
#include "float_bits.h"
#include "pow_int.h"
#include "pow_real.h"
#include "power_paths.h"
#include "program_calls.h"

namespace {

struct pair {
    float x;
    float y;
};

std::vector<pair> arguments(std::string_view set) {
    const float t2 = to_real(ext(1) / ext(3.0f));
    std::vector<pair> args;
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<std::uint32_t> bits(1, 0x7F7FFFFF);
    if (set == "kvad") {
        for (const float x : record_kvad().abscissas)
            args.push_back({pow_int(x, 2), t2});
    } else if (set == "bases") {
        while (args.size() < 4096)
            args.push_back({real_from_bits(bits(rng)), t2});
    } else if (set == "pairs") {
        std::uniform_real_distribution<double> target(-140.0, 120.0);
        while (args.size() < 4096) {
            const float x = real_from_bits(bits(rng));
            const float y = static_cast<float>(target(rng) / std::log2(static_cast<double>(x)));
            if (x != 1.0f && std::isfinite(y) && y != 0)
                args.push_back({x, y});
        }
    }
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    arith_init();
    if (argc != 4)
        return 2;
    const std::vector<pair> args = arguments(argv[1]);
    const std::string_view version = argv[2];
    const bool fused = version == "fused";
    const bool third = version == "pow_real_third";
    if (args.empty() || (fused && !fused_power_available()) ||
        (third && std::string_view(argv[1]) == "pairs"))
        return 2;
    const long passes = std::strtol(argv[3], nullptr, 10);
    std::uint32_t sum = 0;  // of the results' bits, so that no call is left out
    for (long pass = 0; pass < passes; ++pass)
        for (const pair& p : args)
            sum += bits_of(third                   ? pow_real_third(p.x)
                           : version == "pow_real" ? pow_real(p.x, p.y)
                           : fused                 ? positive_power_fused(p.x, p.y).value
                                                   : positive_power_plain(p.x, p.y).value);
    std::printf("%zu\n", args.size());
    std::fprintf(stderr, "%08x\n", static_cast<unsigned>(sum));
    return 0;
}
