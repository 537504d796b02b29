// Every path that ends the program, run in the fixture program at the
// optimisation level of the release build: exact bytes and exit status.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "fixtures/failure_cases.h"
#include "programs.h"
#include "run_program.h"

namespace failures {

// A case by its name, in the list of the tests and in their failures.
void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }

}  // namespace failures

namespace {

class FailureCase : public testing::TestWithParam<failures::failure_case> {};

TEST_P(FailureCase, WritesItsReportAloneAndAfterARecord) {
    const failures::failure_case& c = GetParam();
    const std::string report = report_text(c.expected.message, c.expected.code);
    const program_result alone = run_program(FAILURE_FIXTURE, {.args = {c.name}});
    EXPECT_EQ(alone.out, c.handed_over + report);
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.err, "");
    // After a record: the record stays, the report follows it, and the
    // record's pending line end is written when the program ends, unless a
    // piece of the failing record went out, with that line end before it.
    const program_result after = run_program(FAILURE_FIXTURE, {.args = {c.name, "record"}});
    EXPECT_EQ(after.out,
              c.handed_over.empty() ? "before" + report + "\r\n" : "before\r\n" + c.handed_over + report);
    EXPECT_EQ(after.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Every, FailureCase, testing::ValuesIn(failures::cases),
                         [](const testing::TestParamInfo<failures::failure_case>& info) {
                             return std::string(info.param.name);
                         });

// A list that cannot be written fails, saying why, so that a caller cannot
// take it for an empty one.
TEST(FailureReport, AFixtureListThatCannotBeWrittenFails) {
    const program_result r = run_program(FAILURE_FIXTURE, {.args = {"--list"}, .stdout_file = "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("failure_fixture: cannot write the list of cases: ") +
                         std::strerror(ENOSPC) + "\n");
}

}  // namespace
