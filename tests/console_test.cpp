#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "console.h"

namespace {

void record(const std::string& bytes) {
    rec_clear();
    rec_put(bytes.data(), bytes.size());
    rec_end();
}

using pieces = std::vector<std::string>;

TEST(Console, RecordsAreHandedOverAsTheyEnd) {
    // The first record gets no prefix; each line end comes before the next
    // record, the last one at program end; prefix and text are separate writes.
    EXPECT_EQ(capture_writes([] {
                  record(" A");
                  record(" B");
                  record(" C");
              }),
              (pieces{"A", "\r\n", "B", "\r\n", "C", "\r\n"}));
}

TEST(Console, CarriageControl) {
    struct control_case {
        const char* name;
        std::vector<std::string> records;
        pieces expected;
    };
    const control_case cases[] = {
        {"blank after the first", {" a", " b"}, {"a", "\r\n", "b", "\r\n"}},
        {"0 while fresh", {"0a"}, {"\r\n", "a", "\r\n"}},
        {"0 later", {" a", "0b"}, {"a", "\r\n\n", "b", "\r\n"}},
        {"1 while fresh", {"1a"}, {"\r\n\f\b \r", "a", "\r\n"}},
        {"1 later", {" a", "1b"}, {"a", "\r\n\f\b \r", "b", "\r\n"}},
        {"+ while fresh", {"+a"}, {"\r", "a", "\r\n"}},
        {"+ overprints", {" a", "+b"}, {"a", "\r", "b", "\r\n"}},
        {"any other character", {"abc"}, {"\r\n", "bc", "\r\n"}},
        {"an empty record is an empty line", {" a", "", " b"}, {"a", "\r\n", "\r\n", "b", "\r\n"}},
        {"a blank alone", {" "}, {"\r\n"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(capture_writes([&] {
                      for (const auto& r : c.records)
                          record(r);
                  }),
                  c.expected)
            << c.name;
}

TEST(Console, LongRecordsGoInPiecesOf128Bytes) {
    struct piece_case {
        std::size_t length;  // with the carriage-control blank
        std::vector<std::size_t> pieces;
    };
    const piece_case cases[] = {
        {128, {127}},
        {129, {127, 1}},
        {256, {127, 128}},
        {301, {127, 128, 45}},
    };
    for (const auto& c : cases) {
        std::string text(c.length, 'x');
        text[0] = ' ';
        const pieces written = capture_writes([&] {
            record(text);
            record(" z");
        });
        ASSERT_EQ(written.size(), c.pieces.size() + 3) << c.length;
        std::string joined;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(written[i].size(), c.pieces[i]) << c.length;
            joined += written[i];
        }
        EXPECT_EQ(joined, text.substr(1));
        // The continuation pieces carry no carriage control: one line.
        EXPECT_EQ(written[c.pieces.size()], "\r\n");
        EXPECT_EQ(written[c.pieces.size() + 1], "z");
    }
}

TEST(Console, PiecesOfALongRecordKeepEveryByte) {
    const std::string out = capture_console([] {
        rec_clear();
        rec_blanks(1);
        for (int i = 0; i < 50; ++i)
            rec_put("0123456789", 10);
        rec_end();
    });
    std::string expected;
    for (int i = 0; i < 50; ++i)
        expected += "0123456789";
    EXPECT_EQ(out, expected + "\r\n");
}

TEST(Console, NothingWrittenGivesNoBytes) {
    EXPECT_EQ(capture_console([] {}), "");
}

}  // namespace
