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

TEST(Ekst, WritesItsGoldenBytes) {
    const std::string expected = golden("ekst.out");
    ASSERT_EQ(expected.size(), 324u);
    const program_result first = run_program(EKST_PROGRAM);
    EXPECT_EQ(first.out, expected);
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(run_program(EKST_PROGRAM).out, first.out);  // every run writes the same bytes
}

TEST(Ekst, IgnoresArgumentsEnvironmentAndInput) {
    const program_result r = run_program(
        EKST_PROGRAM, {.args = {"--help", "x"}, .env = {"LANG=ru_RU.CP866", "LC_ALL=C"}, .close_stdin = true});
    EXPECT_EQ(r.out, golden("ekst.out"));
    EXPECT_EQ(r.status, 0);
}

TEST(Kvad, WritesItsGoldenBytes) {
    const std::string expected = golden("kvad.out");
    ASSERT_EQ(expected.size(), 287u);
    const program_result first = run_program(KVAD_PROGRAM);
    EXPECT_EQ(first.out, expected);
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(run_program(KVAD_PROGRAM).out, first.out);
}

TEST(Kvad, IgnoresArgumentsEnvironmentAndInput) {
    const program_result r = run_program(
        KVAD_PROGRAM, {.args = {"-v"}, .env = {"LANG=C.UTF-8"}, .close_stdin = true});
    EXPECT_EQ(r.out, golden("kvad.out"));
    EXPECT_EQ(r.status, 0);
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
