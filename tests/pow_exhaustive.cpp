// Checks pow_real(x, y) for y = the single nearest 1/3 (bits 3EAAAAAB, the
// exponent of the test function), and pow_real_third(x), the entry of that
// exponent that the test function calls, at every positive finite single x against
// the exact reference, sharded over all cores, with both versions of its
// fast path (with and without fused multiply-add). Prints how many bases
// were checked and how many differed, and each base that the path at this
// exponent leaves to the general one; exits 1 if any differed.
//   pow_exhaustive [first_bits last_bits [step]]
// (default: 00000001 7F7FFFFF 1): the bases whose bits run from first_bits
// to last_bits (hex) by step (decimal).
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "extended.h"
#include "float_bits.h"
#include "parallel.h"
#include "power_paths.h"
#include "power_reference.h"
#include "studied_function.h"
#include "third.h"

int main(int argc, char** argv) {
    arith_init();
    std::uint32_t first = 0x00000001u;
    std::uint32_t last = 0x7F7FFFFFu;
    std::uint64_t step = 1;
    if (argc == 3 || argc == 4) {
        first = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 16));
        last = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
    }
    if (argc == 4)
        step = std::strtoull(argv[3], nullptr, 10);
    if (step == 0)
        return 2;
    const std::uint64_t bases = first <= last ? (last - first) / step + 1 : 0;
    constexpr std::uint64_t chunk = 1u << 16;
    const std::uint64_t chunks = (bases + chunk - 1) / chunk;
    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::uint64_t> differed{0};
    // The bases that the path at this exponent leaves to the general one.
    std::atomic<std::uint64_t> undecided_plain{0};
    std::atomic<std::uint64_t> undecided_fused{0};
    const bool fused = fused_power_available();
    const auto start = std::chrono::steady_clock::now();
    const auto one_chunk = [&](std::uint64_t c) {
        const std::uint64_t from = c * chunk;
        const std::uint64_t to = from + chunk < bases ? from + chunk : bases;
        std::uint64_t n = 0;
        for (std::uint64_t i = from; i < to; ++i) {
            const auto bits = static_cast<std::uint32_t>(first + i * step);
            const float x = real_from_bits(bits);
            const float got = pow_real(x, third);
            const float entry = pow_real_third(x);
            const float plain = positive_power_plain(x, third).value;
            const float want = reference_power(x, third).value;
            if ((bits_of(got) != bits_of(want) || bits_of(entry) != bits_of(want) ||
                 bits_of(plain) != bits_of(want)) &&
                differed.fetch_add(1) < 20)
                std::printf("differs: x=%08" PRIX32 " got %a, %a by pow_real_third, want %a\n", bits,
                            static_cast<double>(got), static_cast<double>(entry), static_cast<double>(want));
            if (!third_power_decides_plain(x))
                std::printf("left to the general path, plain: x=%08" PRIX32 " (%u)\n", bits,
                            static_cast<unsigned>(++undecided_plain));
            if (fused && !third_power_decides_fused(x))
                std::printf("left to the general path, fused: x=%08" PRIX32 " (%u)\n", bits,
                            static_cast<unsigned>(++undecided_fused));
            ++n;
        }
        checked += n;
    };
    const unsigned threads = hardware_threads();
    for_each_index_in_parallel(chunks, threads, one_chunk,
                               {.start = arith_init, .end = reference_thread_done});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("checked %" PRIu64 " bases, %" PRIu64 " differed, %.1f s on %u threads\n", checked.load(),
                differed.load(), seconds, threads);
    std::printf(
        "left to the general path: %" PRIu64 " without fused multiply-add, %s\n", undecided_plain.load(),
        fused ? (std::to_string(undecided_fused.load()) + " with it").c_str() : "no fused version here");
    return differed == 0 ? 0 : 1;
}
