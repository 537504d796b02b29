// The whole output of the programs, byte for byte against golden files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "parallel.h"
#include "programs.h"
#include "run_program.h"

namespace {

TEST(Programs, WriteTheirGoldenBytes) {
    for (const program& p : programs) {
        const std::string expected = golden(p.golden);
        ASSERT_EQ(expected.size(), p.size) << p.golden;
        const program_result first = run_program(p.path);
        EXPECT_EQ(first.out, expected) << p.path;
        EXPECT_EQ(first.err, "") << p.path;
        EXPECT_EQ(first.status, 0) << p.path;
        EXPECT_EQ(run_program(p.path).out, first.out) << p.path;  // every run writes the same bytes
    }
}

TEST(Programs, IgnoreArgumentsEnvironmentAndInput) {
    for (const program& p : programs) {
        const program_result r = run_program(
            p.path, {.args = {"--help", "x"}, .env = {"LANG=ru_RU.CP866", "LC_ALL=C"}, .close_stdin = true});
        EXPECT_EQ(r.out, golden(p.golden)) << p.path;
        EXPECT_EQ(r.status, 0) << p.path;
    }
}

// 200 runs, as many at a time as there are cores: every run writes the
// golden bytes, whatever else the machine is doing.
TEST(Programs, WriteTheSameBytesWhenManyRunAtOnce) {
    constexpr int runs = 200;
    std::vector<program_result> results(runs);
    for_each_index_in_parallel(runs, std::max(2u, hardware_threads()),
                               [&](std::uint64_t i) { results[i] = run_program(programs[i % 2].path); });
    for (int i = 0; i < runs; ++i) {
        const program& p = programs[i % 2];
        const program_result& r = results[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.out, golden(p.golden)) << p.path << " run " << i;
        EXPECT_EQ(r.status, 0) << p.path << " run " << i;
    }
}

// Under valgrind's memory checker: no error (it would make the exit status
// 1), nothing said on standard error, and still the golden bytes.
TEST(Programs, RunCleanUnderValgrind) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "built with AddressSanitizer, which valgrind cannot run";
#endif
    if (std::string(VALGRIND).empty())
        GTEST_SKIP() << "valgrind is not installed, or cannot run the programs of this build";
    for (const program& p : programs) {
        const program_result r =
            run_program(VALGRIND, {.args = {"-q", "--error-exitcode=1", "--leak-check=full", p.path}});
        EXPECT_EQ(r.out, golden(p.golden)) << p.path;
        EXPECT_EQ(r.err, "") << p.path;
        EXPECT_EQ(r.status, 0) << p.path;
    }
}

}  // namespace
