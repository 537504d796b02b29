#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "float_bits.h"
#include "format.h"
#include "run_ekst.h"
#include "run_kvad.h"

namespace {

void put_item(int v) { fmt_int(v); }
void put_item(float v) { fmt_real(v); }

// The console bytes of one formatted write statement with the given items,
// as the first record of a run.
template <class... Items>
std::string written(std::string_view format, Items... items) {
    return capture_console([&] {
        fmt_begin(format);
        (put_item(items), ...);
        fmt_end();
    });
}

TEST(Format, TokenRules) {
    EXPECT_EQ(written("(1x,'abc')"), "abc\r\n");
    EXPECT_EQ(written("(1X,I3)", 5), "  5\r\n");
    EXPECT_EQ(written("  ( 1 x , i 1 2 )", 5), "           5\r\n");  // blanks skipped, even in numbers
    EXPECT_EQ(written("(1x,F 6 . 4)", 0.5f), " .5000\r\n");
    EXPECT_EQ(written("(1x,'it''s')"), "it's\r\n");  // doubled apostrophe
    EXPECT_EQ(written("(1x,'''')"), "'\r\n");
    EXPECT_EQ(written("(1x,'a, b )  c')"), "a, b )  c\r\n");       // literals keep everything
    EXPECT_EQ(written("(1x,3x,'a',x,'b')"), "   a b\r\n");         // nX, and X alone is 1X
    EXPECT_EQ(written("(1x,i2,'after')", 5), " 5after\r\n");       // output after the last item
    EXPECT_EQ(written("(1x,i2,'one',i2,'two')", 5), " 5one\r\n");  // a descriptor without an item stops
    EXPECT_EQ(written("(1x,'lit',f6.4,'never')"), "lit\r\n");
    EXPECT_EQ(written("('abc')"), "\r\nbc\r\n");  // the first byte is carriage control
    EXPECT_EQ(written("(1x)"), "\r\n");           // an empty line
    EXPECT_EQ(written("()"), "\r\n");
    EXPECT_EQ(written("(1x,'a',0x,'b')"), "ab\r\n");  // 0X appends no blank
    EXPECT_EQ(written("(0x,'ab')"), "\r\nb\r\n");     // nor carriage control
}

// Any width, count or number of decimals that a 32-bit integer holds is
// accepted (a larger one is a data-format error, see the failure tests);
// records longer than the buffer go out in pieces, all on one line.
TEST(Format, WideFieldsAndCounts) {
    EXPECT_EQ(written("(1x,f40000.2)", 1.0f), std::string(39996, ' ') + "1.00\r\n");
    EXPECT_EQ(written("(1x,f12.40000)", 1.0f), std::string(12, '*') + "\r\n");
    // More asterisks than the 64 put at a time (no field of the programs is
    // so wide).
    EXPECT_EQ(written("(1x,f200.300)", 1.0f), std::string(200, '*') + "\r\n");
    EXPECT_EQ(written("(40000x,'a')"), std::string(39999, ' ') + "a\r\n");
    EXPECT_EQ(written("(1x,i40000)", -7), std::string(39998, ' ') + "-7\r\n");
    EXPECT_EQ(written("(1x,i70000)", 2147483647).size(), 70002u);
    // The largest numbers: the field's length does not overflow.
    EXPECT_EQ(written("(1x,f3.2147483647)", 1.0f), "***\r\n");
    EXPECT_EQ(written("(1x,f3.2147483647)", -3.4028235e38f), "***\r\n");
    EXPECT_EQ(written("(1x,f2147483647.2147483647,'never')"), "\r\n");
}

TEST(Format, IntegerEditing) {
    struct int_case {
        const char* format;
        int value;
        const char* field;
    };
    const int_case cases[] = {
        {"(1x,i1)", 2, "2"},
        {"(1x,i1)", 10, "*"},
        {"(1x,i1)", -5, "*"},
        {"(1x,i2)", -5, "-5"},
        {"(1x,i1)", 0, "0"},
        {"(1x,i5)", -123, " -123"},
        {"(1x,i11)", 2147483647, " 2147483647"},
        {"(1x,i11)", -2147483647, "-2147483647"},
        {"(1x,i3)", 1000, "***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.format, c.value), std::string(c.field) + "\r\n") << c.format << " " << c.value;
}

struct fixed_case {
    std::uint32_t bits;
    const char* format;
    const char* field;
};

TEST(Format, RealEditing) {
    const fixed_case cases[] = {
        {0x3F4CCCCD, "(1x,f6.4)", " .8000"},
        {0x3F4CC400, "(1x,f6.4)", " .7999"},
        {0x3FCCC200, "(1x,f6.4)", "1.5997"},
        {0xBF1ED719, "(1x,f20.5)", "             -.62047"},
        {0xBF9E0610, "(1x,f20.5)", "            -1.23456"},
        {0xC1C8204E, "(1x,f20.5)", "           -25.01577"},
        {0x00000000, "(1x,f6.4)", " .0000"},
        {0x80000000, "(1x,f6.4)", " .0000"},
        {0xB727C5AC, "(1x,f6.4)", " .0000"},  // -1.0E-5: no minus sign for a zero value
        {0x387BA882, "(1x,f6.4)", " .0001"},
        {0xB87BA882, "(1x,f6.4)", "-.0001"},
        {0xBF000000, "(1x,f6.4)", "-.5000"},
        {0x3F7FFF58, "(1x,f6.4)", "1.0000"},
        {0x411FFFCC, "(1x,f6.4)", "******"},  // 9.99995 rounds to 10.0000
        {0xBFC00000, "(1x,f6.4)", "******"},
        {0x4640E6B6, "(1x,f20.5)", "         12345.68000"},  // digit cap of 7
        {0x4CEB79A3, "(1x,f20.5)", "     123456800.00000"},
        {0x40200000, "(1x,f4.0)", "  3."},
        {0x3E99999A, "(1x,f3.0)", " 0."},
        {0x3F75C28F, "(1x,f3.1)", "1.0"},  // 0.96 carries into a new whole digit
        {0x3F000000, "(1x,f2.0)", "1."},   // no digit kept: 5 gives 1
        {0x3E800000, "(1x,f2.0)", "0."},   // no digit kept: 2 gives nothing
        {0x3C23D70A, "(1x,f9.1)", "       .0"},
        // 0.05: a zero between the point and the digit (no value that the
        // programs edit lies in [0.01, 0.1)).
        {0x3D4CCCCD, "(1x,f5.2)", "  .05"},
        {0x7F7FFFFF, "(1x,f40.0)", "340282300000000000000000000000000000000."},
        {0x00000001, "(1x,f6.4)", " .0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.format, real_from_bits(c.bits)), std::string(c.field) + "\r\n")
            << c.format << " " << std::hex << c.bits;
}

TEST(Format, RealsThatAreNotFinite) {
    const fixed_case cases[] = {
        {0x7F800000, "(1x,f6.4)", "*#INF*"}, {0xFF800000, "(1x,f3.1)", "*#I"},
        {0x7FC00000, "(1x,f5.1)", "*#NAN"},  {0xFFC00000, "(1x,f8.1)", "*#IND***"},
        {0xFFC00001, "(1x,f6.4)", "*#NAN*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.format, real_from_bits(c.bits)), std::string(c.field) + "\r\n") << c.format;
}

// Each item takes the next data descriptor, whatever stands between them;
// the width of a data descriptor runs on across blanks, so a number after
// it is no count of the next token.
TEST(Format, ItemsAndTheirDescriptors) {
    EXPECT_EQ(written("(1x,f5.1,i3,2x,f4.1)", -1.25f, 42, 0.5f), " -1.3 42    .5\r\n");
    EXPECT_EQ(written("(1X,I2,F4.1,I2)", 1, 2.0f, 3), " 1 2.0 3\r\n");
    EXPECT_EQ(written("(1x,i2 3x)", 5), std::string(22, ' ') + "5 \r\n");  // I23, then X
}

// At the end of the statement a data descriptor has no item: scanning
// stops at its letter, so a width or .d missing after it is no fault.
TEST(Format, ADescriptorWithoutAnItemIsNotRead) {
    const char* const formats[] = {
        "(1x,'a',i)", "(1x,'a',i0)", "(1x,'a',f)", "(1x,'a',f6)", "(1x,'a',f6.)", "(1x,'a',F 6 , 'b')",
    };
    for (const char* format : formats)
        EXPECT_EQ(written(format), "a\r\n") << format;
    EXPECT_EQ(written("(1x,i1,'a',f)", 7), "7a\r\n");
}

// The report records of the programs with values other than the programs
// meet (those are in the golden files), spelled here byte by byte in code
// page 866, not from the format texts under test.
TEST(Format, ReportRecordsWithOtherValues) {
    // The ekst report for p = 2, t = 0.8, and the kvad report for k = 2.
    EXPECT_EQ(written(ekst_report_format.view(), 2, real_from_bits(0x3F4CCCCD)),
              "\xA4\xAB\xEF \xA7\xAD\xA0\xE7\xA5\xAD\xA8\xEF p=2   t= .8000\r\n");
    const std::string kvad = written(kvad_report_format.view(), 2, real_from_bits(0xBF9E0610));
    EXPECT_EQ(kvad.size(), 46u + 2u);
    EXPECT_EQ(kvad,
              " \xA8\xAD\xE2\xA5\xE0\xA2\xA0\xAB \xAE\xE2 0 \xA4\xAE"
              "2"
              "\xA8\xAD\xE2\xA5\xA3\xE0\xA0\xAB            -1.23456\r\n");
}

}  // namespace
