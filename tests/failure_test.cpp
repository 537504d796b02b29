// Every path that ends the program, run in the fixture program at the
// optimisation level of the release build: exact bytes and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "programs.h"
#include "run_program.h"

namespace {

struct failure_row {
    const char* fixture_case;
    std::string message;
    const char* code;  // as written: five columns
};

const std::string indefinite = "REAL Indefinite (uninitialized or previous error)";

void expect_report(const failure_row& row) {
    const program_result alone = run_program(FAILURE_FIXTURE, {.args = {row.fixture_case}});
    EXPECT_EQ(alone.out, report_text(row.message, row.code)) << row.fixture_case;
    EXPECT_EQ(alone.status, 1) << row.fixture_case;
    EXPECT_EQ(alone.err, "") << row.fixture_case;
    // After a record: the record stays, the report follows it, and the
    // record's pending line end is written when the program ends.
    const program_result after = run_program(FAILURE_FIXTURE, {.args = {row.fixture_case, "record"}});
    EXPECT_EQ(after.out, "before" + report_text(row.message, row.code) + "\r\n") << row.fixture_case;
    EXPECT_EQ(after.status, 1) << row.fixture_case;
}

const failure_row arithmetic_failures[] = {
    {"zero_by_zero", indefinite, " 2136"},
    {"infinity_minus_infinity", indefinite, " 2136"},
    {"signalling_nan", indefinite, " 2136"},
    {"compare_nan", indefinite, " 2136"},
    {"compare_infinity", indefinite, " 2136"},
    {"divide_by_zero", "REAL divide by zero ", " 2100"},
    {"invalid_then_divide_by_zero", "REAL divide by zero ", " 2100"},
    {"pow_int_zero_negative", "REAL divide by zero ", " 2100"},
    {"grid_min_no_steps", "REAL divide by zero ", " 2100"},
    {"simpson_no_steps", "REAL divide by zero ", " 2100"},
    {"overflow_extended", "REAL math overflow ", " 2101"},
    {"overflow_store", "REAL math overflow ", " 2101"},
    {"pow_int_overflow_store", "REAL math overflow ", " 2101"},
    {"pow_real_negative_base", "negative REAL to REAL power ", " 2133"},
    {"pow_real_nan", "negative REAL to REAL power ", " 2133"},
    {"pow_real_infinity", "negative REAL to REAL power ", " 2133"},
    {"pow_real_huge_negative_exponent", "negative REAL to REAL power ", " 2133"},
    {"pow_real_zero_negative", "REAL zero to negative power ", " 2134"},
    {"pow_real_range_negative", "REAL zero to negative power ", " 2134"},
    {"pow_real_range", "EXP argument range ", " 2103"},
    {"pow_real_range_below_rounding", "EXP argument range ", " 2103"},
    {"pow_real_range_negative_base", "EXP argument range ", " 2103"},
};

std::string data_format(const std::string& what, int column) {
    return "Data format: " + what + ", at column " + std::to_string(column) + " of the format text";
}

const failure_row data_format_errors[] = {
    {"format_no_parenthesis", data_format("the format text does not start with a left parenthesis", 1),
     " 1200"},
    {"format_missing_width", data_format("I needs a field width", 12), " 1200"},
    {"format_missing_decimals", data_format("F needs .d after its width", 2), " 1200"},
    {"format_missing_d", data_format("F needs a number of decimals after the point", 2), " 1200"},
    {"format_width_zero", data_format("a field width of 0", 2), " 1200"},
    {"format_bad_character", data_format("a character that is no token of the format language", 5), " 1200"},
    {"format_past_end", data_format("the format text ends before its closing parenthesis", 10), " 1200"},
    {"format_open_literal", data_format("a literal is not closed", 5), " 1200"},
    {"format_real_under_i", data_format("a real item meets a descriptor other than F", 2), " 1200"},
    {"format_int_under_f", data_format("an integer item meets a descriptor other than I", 2), " 1200"},
    {"format_int_min", data_format("the integer -2147483648 has no form under I", 2), " 1200"},
    {"format_unsupported", data_format("this edit descriptor is not supported", 2), " 1200"},
    {"format_repeat_count", data_format("repeat counts are not supported", 2), " 1200"},
    {"format_group", data_format("groups are not supported", 2), " 1200"},
    {"format_items_left", data_format("no data descriptor is left for an item", 4), " 1200"},
    {"format_number_too_large", data_format("a number in the format text is too large", 2), " 1200"},
    {"format_count_before_literal", data_format("a number stands before a token that takes none", 2),
     " 1200"},
};

TEST(FailureReport, ArithmeticFailures) {
    for (const auto& row : arithmetic_failures)
        expect_report(row);
}

TEST(FailureReport, DataFormatErrors) {
    for (const auto& row : data_format_errors)
        expect_report(row);
}

// Every case of the fixture has its row above, and every row its case: the
// names that the fixture lists against those of the rows, sorted, so that a
// name twice on either side shows too.
TEST(FailureReport, EveryFixtureCaseHasARow) {
    const program_result listed = run_program(FAILURE_FIXTURE, {.args = {"--list"}});
    ASSERT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, "");
    std::vector<std::string> cases;
    std::istringstream names(listed.out);
    for (std::string name; std::getline(names, name);)
        cases.push_back(name);
    std::vector<std::string> rows;
    for (const auto& row : arithmetic_failures)
        rows.push_back(row.fixture_case);
    for (const auto& row : data_format_errors)
        rows.push_back(row.fixture_case);
    std::sort(cases.begin(), cases.end());
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> one_side;
    std::set_symmetric_difference(cases.begin(), cases.end(), rows.begin(), rows.end(),
                                  std::back_inserter(one_side));
    EXPECT_EQ(cases, rows) << "on one side only: " << testing::PrintToString(one_side);
}

// A list that cannot be written fails, so that a caller cannot take it for
// an empty one.
TEST(FailureReport, AFixtureListThatCannotBeWrittenFails) {
    EXPECT_EQ(run_program(FAILURE_FIXTURE, {.args = {"--list"}, .stdout_file = "/dev/full"}).status, 1);
}

}  // namespace
