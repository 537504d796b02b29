// Checks pow_real(x, y) for y = the single nearest 1/3 (bits 3EAAAAAB, the
// exponent of the test function) at every positive finite single x against
// the exact reference, sharded over all cores, with both versions of its
// fast path (with and without fused multiply-add). Prints how many bases
// were checked and how many differed; exits 1 if any did.
//   pow_exhaustive [first_bits last_bits]   (default: 00000001 7F7FFFFF)
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "extended.h"
#include "float_bits.h"
#include "parallel.h"
#include "power_paths.h"
#include "power_reference.h"
#include "test_function.h"
#include "third.h"

int main(int argc, char** argv) {
    arith_init();
    std::uint32_t first = 0x00000001u;
    std::uint32_t last = 0x7F7FFFFFu;
    if (argc == 3) {
        first = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 16));
        last = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
    }
    constexpr std::uint64_t chunk = 1u << 16;
    const std::uint64_t chunks = first <= last ? (last - first) / chunk + 1 : 0;
    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::uint64_t> differed{0};
    const auto start = std::chrono::steady_clock::now();
    const auto one_chunk = [&](std::uint64_t c) {
        const std::uint64_t from = first + c * chunk;
        const std::uint64_t to = from + chunk - 1 < last ? from + chunk - 1 : last;
        std::uint64_t n = 0;
        for (std::uint64_t b = from; b <= to; ++b) {
            const auto bits = static_cast<std::uint32_t>(b);
            const float x = real_from_bits(bits);
            const float got = pow_real(x, third);
            const float plain = positive_power_plain(x, third).value;
            const float want = reference_power(x, third).value;
            if ((bits_of(got) != bits_of(want) || bits_of(plain) != bits_of(want)) &&
                differed.fetch_add(1) < 20)
                std::printf("differs: x=%08" PRIX32 " got %a want %a\n", bits, static_cast<double>(got),
                            static_cast<double>(want));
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
    return differed == 0 ? 0 : 1;
}
