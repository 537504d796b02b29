// The whole output of the programs, byte for byte against golden files.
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
    const std::string expected = golden("ekst.out");
    const program_result r = run_program(EKST_PROGRAM, {"--help", "x"}, true, {"LANG=ru_RU.CP866", "LC_ALL=C"});
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 0);
}

}  // namespace
