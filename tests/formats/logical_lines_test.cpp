// Tests of the logical lines that the readers of a module's statements share.
#include "formats/logical_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace stubsmith {
namespace {

using Lines = std::vector<std::pair<int, std::string>>;

// Every logical line of `text`, with the number of the physical line it starts on.
Lines Read(std::string_view text, ContinuedComment comments) {
    // Next fills code and line anew on each call and returns false once the text is used up, so
    // each line is copied into the result before the following call overwrites it.
    LogicalLines lines(text, comments);
    Lines read;
    std::string code;
    int line = 0;
    while (lines.Next(code, line)) read.emplace_back(line, code);
    return read;
}

// Each row is read under both comment modes and has to give the same lines, so none of them may
// hold a comment that ends in an underscore.
TEST(LogicalLinesTest, ContinuedLinesAreJoinedWithTheNumberOfTheirFirst) {
    struct Row {
        const char* name;
        std::string text;
        Lines lines;  // the same whatever a comment does
    };
    // Joining drops the underscore, what follows it and the line end, but keeps the blanks on both
    // sides: "Sub S(a, " and "  b)" become "Sub S(a,   b)" with three blanks. The next line is
    // then numbered 3, as physical lines are counted. An underscore continues a line only after a
    // blank or a tab.
    const Row rows[] = {
        {"every line end", "a\r\nb\nc\rd", {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}},
        {"continued", "Sub S(a, _\r\n  b)\r\nEnd Sub\r\n", {{1, "Sub S(a,   b)"}, {3, "End Sub"}}},
        {"continued twice, a tab and blanks after the underscore",
         "x = 1 + _  \n2 +\t_\n3\n",
         {{1, "x = 1 + 2 +\t3"}}},
        {"no blank before the underscore", "a_\nb\n", {{1, "a_"}, {2, "b"}}},
        {"an underscore alone", "_\nb\n", {{1, "_"}, {2, "b"}}},
        {"the last line continued", "a _\r\n", {{1, "a "}}},
        {"blank lines stay", "\r\n\r\na\r\n", {{1, ""}, {2, ""}, {3, "a"}}},
        {"a comment after the code", "a = \"it's\" ' b\r\n", {{1, "a = \"it's\" "}}},
        {"nothing", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Read(row.text, ContinuedComment::kGoesOn), row.lines);
        EXPECT_EQ(Read(row.text, ContinuedComment::kEndsLine), row.lines);
    }
}

TEST(LogicalLinesTest, ACommentEndingInAnUnderscoreGoesOnOrEndsItsLineAsAsked) {
    const std::string text = "Dim a ' a note _\r\nDim b\r\nDim c\r\n";
    EXPECT_EQ(Read(text, ContinuedComment::kGoesOn), (Lines{{1, "Dim a "}, {3, "Dim c"}}));
    EXPECT_EQ(Read(text, ContinuedComment::kEndsLine),
              (Lines{{1, "Dim a "}, {2, "Dim b"}, {3, "Dim c"}}));
}

TEST(LogicalLinesTest, AReadingFromAnOffsetCountsOnFromTheLinesBefore) {
    const std::string text = "VERSION 1.0 CLASS\r\nPublic A _\r\n  As Long\r\nPublic B\r\n";
    const std::size_t header = text.find("Public");
    // The last argument is the number of physical lines before the offset; with 1, the first line
    // read is numbered 2.
    LogicalLines lines(text, ContinuedComment::kEndsLine, header, 1);
    std::string code;
    int line = 0;
    ASSERT_TRUE(lines.Next(code, line));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(code, "Public A   As Long");
    EXPECT_EQ(lines.LinesRead(), 3);
    // The offset counts from the start of the whole text, not from where the reading began, so it
    // can serve as the start of another reading.
    EXPECT_EQ(lines.Offset(), text.find("Public B"));
    ASSERT_TRUE(lines.Next(code, line));
    EXPECT_EQ(line, 4);
    EXPECT_FALSE(lines.Next(code, line));
    EXPECT_EQ(lines.Offset(), text.size());
}

// Statements come back without their outer blanks, and empty ones between colons are dropped. A
// label loses its colon and then looks like any other statement.
TEST(LogicalLinesTest, ColonsOutsideStringsSplitStatements) {
    using Parts = std::vector<std::string_view>;
    EXPECT_EQ(StatementsOfLine(" a = 1 :b = \"x: y\":  : c "),
              (Parts{"a = 1", "b = \"x: y\"", "c"}));
    EXPECT_EQ(StatementsOfLine("   "), Parts{});
    EXPECT_EQ(StatementsOfLine("Label1:"), Parts{"Label1"});
}

}  // namespace
}  // namespace stubsmith
