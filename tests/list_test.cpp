#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "capture.h"
#include "float_bits.h"
#include "list.h"

namespace {

std::string field_of(float x) {
    const real_field f = list_field(x);
    return {f.text, static_cast<std::size_t>(f.size)};
}

struct field_case {
    float x;
    const char* field;
};

TEST(ListField, FixedForm) {
    const field_case cases[] = {
        {0.0f, "         .0000000"},
        {-0.0f, "         .0000000"},  // no sign for a zero
        {1.0f, "        1.0000000"},
        {-1.6f, "       -1.6000000"},
        {10.0f, "       10.0000000"},
        {123.456787f, "      123.4568000"},
        {12345678.0f, " 12345680.0000000"},
        {99999992.0f, " 99999990.0000000"},
        {1234567.5f, "  1234568.0000000"},  // halves go away from zero
        {1234566.5f, "  1234567.0000000"},
        {real_from_bits(0x3FCCCCC9), "        1.6000000"},  // the abscissas of kvad
        {real_from_bits(0x40199994), "        2.3999990"},
        {real_from_bits(0x404CCCC9), "        3.1999990"},
        {-99999992.0f, "-99999990.0000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field_of(c.x), c.field) << c.x;
}

TEST(ListField, ExponentForm) {
    const field_case cases[] = {
        {real_from_bits(0x3F4CCCC9), " 7.999998E-001"},
        {0.5f, " 5.000000E-001"},
        {0.99999994f, " 9.999999E-001"},
        {1.0E8f, " 1.000000E+008"},
        {real_from_bits(0xBF1ED719), "-6.204696E-001"},
        {real_from_bits(0x00000001), " 1.401298E-045"},
        {FLT_MAX, " 3.402823E+038"},
        {-FLT_MAX, "-3.402823E+038"},
        {real_from_bits(0x38D1B717), " 1.000000E-004"},  // a carry across a power of ten
        {real_from_bits(0x3C23D70A), " 1.000000E-002"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field_of(c.x), c.field) << c.x;
}

TEST(ListWrite, RecordsOfEightyColumns) {
    const std::string text100(100, 'a');
    EXPECT_EQ(capture_console([&] {
                  list_begin();
                  list_text(text100.data(), text100.size());
                  list_end();
              }),
              std::string(79, 'a') + "\r\n" + std::string(21, 'a') + "\r\n");
    // A text of distinct bytes: the next record goes on where the last
    // stopped. The programs' list-directed texts are shorter than a record.
    std::string distinct;
    for (int i = 0; i < 80; ++i)
        distinct += static_cast<char>('!' + i);
    EXPECT_EQ(capture_console([&] {
                  list_begin();
                  list_text(distinct.data(), distinct.size());
                  list_end();
              }),
              distinct.substr(0, 79) + "\r\n" + distinct.substr(79) + "\r\n");

    // Four fixed-form reals fill a record; the fifth starts the next.
    const std::string one = "        1.0000000";
    EXPECT_EQ(capture_console([] {
                  list_begin();
                  for (int i = 0; i < 5; ++i)
                      list_real(1.0f);
                  list_end();
              }),
              " " + one + " " + one + " " + one + " " + one + "\r\n " + one + "\r\n");

    // A real that exactly fills the rest of a record, its blank included,
    // stays in it; one that would take a column more starts the next. The
    // programs' list-directed records hold one item each.
    const std::string x61(61, 'x');
    const std::string y62(62, 'y');
    EXPECT_EQ(capture_console([&] {
                  list_begin();
                  list_text(x61.data(), x61.size());
                  list_real(1.0f);
                  list_text(y62.data(), y62.size());
                  list_real(1.0f);
                  list_end();
              }),
              x61 + " " + one + "\r\n" + y62 + "\r\n " + one + "\r\n");

    // Five exponent-form reals fit; the sixth starts the next record.
    std::string five;
    for (int i = 0; i < 5; ++i)
        five += "  5.000000E-001";
    EXPECT_EQ(capture_console([] {
                  list_begin();
                  for (int i = 0; i < 6; ++i)
                      list_real(0.5f);
                  list_end();
              }),
              five + "\r\n  5.000000E-001\r\n");
}

TEST(ListWrite, TextsAndRealsJoin) {
    // A text follows a real without a blank; a real after a text has its
    // separator blank. A text that meets column 80 goes on after the next
    // record's first blank.
    EXPECT_EQ(capture_console([] {
                  list_begin();
                  list_real(0.5f);
                  list_text("ab", 2);
                  list_real(0.5f);
                  list_end();
              }),
              "  5.000000E-001ab  5.000000E-001\r\n");
    const std::string text(70, 'x');
    EXPECT_EQ(capture_console([&] {
                  list_begin();
                  list_real(0.5f);
                  list_text(text.data(), text.size());
                  list_end();
              }),
              "  5.000000E-001" + std::string(64, 'x') + "\r\n" + std::string(6, 'x') + "\r\n");
    EXPECT_EQ(capture_console([] {
                  list_begin();
                  list_text("", 0);
                  list_end();
              }),
              "\r\n");  // a write without items gives an empty line
}

}  // namespace
