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
#include <cstring>
#include <thread>
#include <vector>

#include "extended.h"
#include "power_paths.h"
#include "power_reference.h"
#include "test_function.h"

int main(int argc, char** argv) {
    arith_init();
    std::uint32_t first = 0x00000001u;
    std::uint32_t last = 0x7F7FFFFFu;
    if (argc == 3) {
        first = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 16));
        last = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
    }
    const float third = 0.333333343f;
    constexpr std::uint32_t chunk = 1u << 16;
    std::atomic<std::uint64_t> next{first};
    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::uint64_t> differed{0};
    const auto start = std::chrono::steady_clock::now();
    const auto work = [&] {
        arith_init();
        for (;;) {
            const std::uint64_t from = next.fetch_add(chunk);
            if (from > last) {
                reference_thread_done();
                return;
            }
            const std::uint64_t to = from + chunk - 1 < last ? from + chunk - 1 : last;
            std::uint64_t n = 0;
            for (std::uint64_t b = from; b <= to; ++b) {
                float x;
                const auto bits = static_cast<std::uint32_t>(b);
                std::memcpy(&x, &bits, sizeof x);
                const float got = pow_real(x, third);
                const float plain = positive_power_plain(x, third).value;
                const float want = reference_power(x, third).value;
                if ((std::memcmp(&got, &want, sizeof got) != 0 || std::memcmp(&plain, &want, sizeof got) != 0) &&
                    differed.fetch_add(1) < 20)
                    std::printf("differs: x=%08" PRIX32 " got %a want %a\n", bits, static_cast<double>(got),
                                static_cast<double>(want));
                ++n;
            }
            checked += n;
        }
    };
    std::vector<std::thread> threads;
    const unsigned cores = std::thread::hardware_concurrency();
    for (unsigned i = 0; i < (cores == 0 ? 1 : cores); ++i)
        threads.emplace_back(work);
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("checked %" PRIu64 " bases, %" PRIu64 " differed, %.1f s on %u threads\n", checked.load(),
                differed.load(), seconds, cores);
    return differed == 0 ? 0 : 1;
}
