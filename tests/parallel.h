// Work spread over threads, for the tests that check many cases at once.
// Header only, so that a test that links no test support can use it too.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// The threads that the machine runs at once, at least one.
inline unsigned hardware_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

// What each thread does around its share of the work: start before its
// first index (the x87 control word, for one, is each thread's own), end
// after its last one (what a thread keeps for itself, freed).
struct thread_hooks {
    void (*start)() = nullptr;
    void (*end)() = nullptr;
};

// Calls work(i) once for every i in [0, n) on up to max_threads threads, the
// calling thread among them, and returns when every call has returned. A
// thread takes the next index whenever it is free, so which thread runs an
// index changes from run to run: what work(i) checks must depend on i alone.
template <class Work>
void for_each_index_in_parallel(std::uint64_t n, unsigned max_threads, Work work, thread_hooks hooks = {}) {
    std::atomic<std::uint64_t> next{0};
    const auto share = [&] {
        if (hooks.start != nullptr)
            hooks.start();
        for (std::uint64_t i; (i = next++) < n;)
            work(i);
        if (hooks.end != nullptr)
            hooks.end();
    };
    const auto threads = static_cast<unsigned>(std::clamp<std::uint64_t>(n, 1, std::max(1u, max_threads)));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(share);
    share();
    for (auto& t : pool)
        t.join();
}
