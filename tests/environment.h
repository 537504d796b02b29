// A test's size, set through the environment for a longer run.
#pragma once

#include <cstdint>
#include <cstdlib>

// The number in the environment variable `name` (decimal, or hex with 0x),
// or `fallback` where it is not set.
inline std::uint64_t from_environment(const char* name, std::uint64_t fallback) {
    const char* s = std::getenv(name);
    return s != nullptr ? std::strtoull(s, nullptr, 0) : fallback;
}
