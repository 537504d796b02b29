#include <gtest/gtest.h>

#include <algorithm>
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
        std::size_t put;  // the text after the blank in puts of this many bytes; 0: all in one put, blank too
        std::vector<std::size_t> pieces;
    };
    const piece_case cases[] = {
        {128, 0, {127}},
        {129, 0, {127, 1}},
        {256, 0, {127, 128}},
        {301, 0, {127, 128, 45}},
        {501, 10, {127, 128, 128, 117}},  // the blank by rec_blanks, then 50 puts of ten digits
    };
    for (const auto& c : cases) {
        std::string text = " ";
        for (std::size_t i = 1; i < c.length; ++i)
            text += static_cast<char>('0' + (i - 1) % 10);
        const pieces written = capture_writes([&] {
            if (c.put == 0) {
                record(text);
            } else {
                rec_clear();
                rec_blanks(1);
                for (std::size_t at = 1; at < text.size(); at += c.put)
                    rec_put(text.data() + at, std::min(c.put, text.size() - at));
                rec_end();
            }
            record(" z");
        });
        ASSERT_EQ(written.size(), c.pieces.size() + 3) << c.length;
        std::string joined;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(written[i].size(), c.pieces[i]) << c.length;
            joined += written[i];
        }
        EXPECT_EQ(joined, text.substr(1)) << c.length;  // every byte, in order
        // The continuation pieces carry no carriage control: one line.
        EXPECT_EQ(written[c.pieces.size()], "\r\n") << c.length;
        EXPECT_EQ(written[c.pieces.size() + 1], "z") << c.length;
    }
}

TEST(Console, NothingWrittenGivesNoBytes) {
    EXPECT_EQ(capture_console([] {}), "");
}

}  // namespace
