// The whole output of the programs, byte for byte against golden files, and
// what they do when standard output fails.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "run_program.h"

namespace {

std::string golden(const char* name) {
    std::ifstream in(std::string(GOLDEN_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct program {
    const char* path;
    const char* golden;
    std::size_t size;
};

const program programs[] = {{KVAD_PROGRAM, "kvad.out", 287}, {EKST_PROGRAM, "ekst.out", 324}};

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

std::string io_report(const std::string& message, const char* code) {
    return "\r\n? Error: " + message + "\r\n  Error Code" + code +
           "\r\nPC = 0000: 0000; SS = 0000, FP = 0000, SP = 0000\r\n";
}

TEST(Ekst, AFullDeviceIsReportedOnStandardError) {
    const program_result r = run_program(EKST_PROGRAM, {.stdout_file = "/dev/full"});
    EXPECT_EQ(r.err, io_report("Device full: write to standard output failed", " 1028"));
    EXPECT_EQ(r.status, 1);
}

TEST(Ekst, AClosedStandardOutputIsReportedOnStandardError) {
    const program_result r = run_program(EKST_PROGRAM, {.close_stdout = true});
    EXPECT_EQ(r.err, io_report("I/O error: write to standard output failed (errno 9)", " 1026"));
    EXPECT_EQ(r.status, 1);
}

}  // namespace
