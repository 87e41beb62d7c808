// Tests of the lines and positions of an editor's text.
#include "lsp/text_document.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace stubsmith {
namespace {

// "a😀b" in a comment: the smiley is four bytes of UTF-8 and two units of UTF-16.
const std::string kText =
    "Sub A()\r\n"
    "' a\xF0\x9F\x98\x80"
    "b \xC3\xA9\n"
    "\r"
    "End Sub";

TEST(LineTextTest, CountsLinesAsTheProtocolDoes) {
    const LineText text(kText);
    ASSERT_EQ(text.LineCount(), 4u);
    EXPECT_EQ(text.Line(0), "Sub A()");
    EXPECT_EQ(text.Line(1),
              "' a\xF0\x9F\x98\x80"
              "b \xC3\xA9");
    EXPECT_EQ(text.Line(2), "");
    EXPECT_EQ(text.Line(3), "End Sub");
    EXPECT_EQ(LineText("x\r\n").LineCount(), 2u);
    EXPECT_EQ(LineText("").LineCount(), 1u);
}

TEST(LineTextTest, PositionsInEitherEncoding) {
    const LineText text(kText);
    // The second line starts at byte 9. From there the smiley takes bytes 3 to 6, the b byte 7 and
    // the e acute bytes 9 and 10. The line's LF stands at byte 11, which is where a position past
    // the end of the line is held.
    const std::size_t line1 = kText.find('\'');
    struct Row {
        const char* what;
        TextPosition position;
        PositionEncoding encoding;
        std::size_t offset;
    };
    const Row rows[] = {
        {"start", {0, 0}, PositionEncoding::kUtf16, 0},
        {"before the smiley", {1, 3}, PositionEncoding::kUtf16, line1 + 3},
        {"after the smiley: two UTF-16 units", {1, 5}, PositionEncoding::kUtf16, line1 + 7},
        {"after the smiley: four UTF-8 bytes", {1, 7}, PositionEncoding::kUtf8, line1 + 7},
        {"after the e acute", {1, 8}, PositionEncoding::kUtf16, line1 + 11},
        {"past the end of the line: its end", {1, 99}, PositionEncoding::kUtf16, line1 + 11},
        {"between the halves of a pair: the pair's start",
         {1, 4},
         PositionEncoding::kUtf16,
         line1 + 3},
        {"inside a UTF-8 sequence: its start", {1, 5}, PositionEncoding::kUtf8, line1 + 3},
        {"past the last line: the end", {9, 0}, PositionEncoding::kUtf16, kText.size()},
        {"negative numbers count as 0", {-1, -5}, PositionEncoding::kUtf16, 0},
        {"an empty line ended by a CR alone",
         {2, 3},
         PositionEncoding::kUtf16,
         kText.find('\r', line1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(text.OffsetOf(row.position, row.encoding), row.offset);
    }
    // The way back from byte offsets: the quote, the blank and the a count 3, to which the smiley
    // adds 2 units or 4 bytes.
    EXPECT_EQ(text.PositionOf(line1 + 7, PositionEncoding::kUtf16), (TextPosition{1, 5}));
    EXPECT_EQ(text.PositionOf(line1 + 7, PositionEncoding::kUtf8), (TextPosition{1, 7}));
    EXPECT_EQ(text.PositionOf(kText.size(), PositionEncoding::kUtf16), (TextPosition{3, 7}));
}

// Every replacement keeps the lines that a text made afresh has, including those whose line
// ends are cut or joined (a CR and an LF on either side of the change).
TEST(LineTextTest, ReplacingKeepsTheLinesOfATextMadeAfresh) {
    std::mt19937 random(29);
    const std::string pieces[] = {"\r", "\n", "\r\n", "a", "\xC3\xA9", "", "xy\r\nz"};
    LineText text("start\r\nmiddle\rend\n");
    for (int round = 0; round < 3000; ++round) {
        const std::size_t size = text.Text().size();
        // The range may be empty and may touch the end of the text. The + 1 also keeps the divisor
        // above zero once the text is empty.
        std::size_t from = random() % (size + 1);
        std::size_t to = from + random() % (size - from + 1);
        // A short range is the one likely to part a CR from its LF or to take away just one of
        // them.
        if (random() % 2 == 0) to = std::min(to, from + 2);
        const std::string& piece = pieces[random() % std::size(pieces)];
        std::string expected = text.Text();
        expected.replace(from, to - from, piece);
        text.Replace(from, to, piece);
        ASSERT_EQ(text.Text(), expected);
        const LineText fresh(expected);
        // The counts must agree before the loop below asks the text for the starts of the fresh
        // one's lines.
        ASSERT_EQ(text.LineCount(), fresh.LineCount()) << "round " << round;
        for (std::size_t line = 0; line < fresh.LineCount(); ++line) {
            ASSERT_EQ(text.LineStart(line), fresh.LineStart(line)) << "round " << round;
        }
        if (text.Text().size() > 200) text = LineText("a\r\nb");
    }
}

TEST(CodeUnitsTest, CountsUnitsOfTheEncoding) {
    // One, two and one units in UTF-16, against one, four and two bytes in UTF-8.
    EXPECT_EQ(CodeUnits("a\xF0\x9F\x98\x80\xC3\xA9", PositionEncoding::kUtf16), 4u);
    EXPECT_EQ(CodeUnits("a\xF0\x9F\x98\x80\xC3\xA9", PositionEncoding::kUtf8), 7u);
}

}  // namespace
}  // namespace stubsmith
