// Tests of the unified diff of an insertion: hunks, their headers and context, the lines as
// diff counts them, and the file names as patch reads them.
#include "formats/unified_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/module_text.h"

namespace stubsmith {
namespace {

// The numbered lines "L1" to "L<to>", each with `lineEnd`.
std::string Lines(int from, int to, const std::string& lineEnd = "\r\n") {
    std::string text;
    for (int i = from; i <= to; ++i) text += "L" + std::to_string(i) + lineEnd;
    return text;
}

TEST(UnifiedDiffTest, WritesTheHunksOfAnInsertion) {
    struct Row {
        const char* name;
        std::string before;
        std::vector<std::pair<std::size_t, std::string>> insertions;  // at offsets of `before`
        std::string hunks;  // what follows the two header lines
    };
    const std::size_t third = Lines(1, 3).size();
    const std::size_t all = Lines(1, 10).size();
    const Row rows[] = {
        {"lines in the middle, with three lines of context on each side",
         Lines(1, 10),
         {{third, "New\r\n"}},
         "@@ -1,6 +1,7 @@\n L1\r\n L2\r\n L3\r\n+New\r\n L4\r\n L5\r\n L6\r\n"},
        {"changes far apart make hunks of their own",
         Lines(1, 10),
         {{Lines(1, 1).size(), "A\r\n"}, {all, "B\r\n"}},
         "@@ -1,4 +1,5 @@\n L1\r\n+A\r\n L2\r\n L3\r\n L4\r\n"
         "@@ -8,3 +9,4 @@\n L8\r\n L9\r\n L10\r\n+B\r\n"},
        {"changes whose contexts meet share a hunk",
         Lines(1, 10),
         {{third, "A\r\n"}, {Lines(1, 9).size(), "B\r\n"}},
         "@@ -1,10 +1,12 @@\n L1\r\n L2\r\n L3\r\n+A\r\n L4\r\n L5\r\n L6\r\n L7\r\n L8\r\n"
         " L9\r\n+B\r\n L10\r\n"},
        {"a last line without a line end gains one",
         "L1\r\nL2",
         {{6, "\r\nNew\r\n"}},
         "@@ -1,2 +1,3 @@\n L1\r\n-L2\n\\ No newline at end of file\n+L2\r\n+New\r\n"},
        {"lines that end with a CR alone are one line to diff",
         "L1\rL2\r",
         {{6, "New\r"}},
         "@@ -1 +1 @@\n-L1\rL2\r\n\\ No newline at end of file\n+L1\rL2\rNew\r\n"
         "\\ No newline at end of file\n"},
        {"into an empty file", "", {{0, "New\r\n"}}, "@@ -0,0 +1 @@\n+New\r\n"},
        {"at the very start",
         Lines(1, 5),
         {{0, "New\n"}},
         "@@ -1,3 +1,4 @@\n+New\n L1\r\n L2\r\n L3\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string after;
        std::vector<ByteRange> inserted;
        std::size_t from = 0;
        for (const auto& [at, text] : row.insertions) {
            after += row.before.substr(from, at - from);
            inserted.push_back({after.size(), after.size() + text.size()});
            after += text;
            from = at;
        }
        after += row.before.substr(from);
        EXPECT_EQ(InsertionDiff(row.before, after, inserted, "Modules/Module1.bas"),
                  "--- a/Modules/Module1.bas\n+++ b/Modules/Module1.bas\n" + row.hunks);
    }
}

TEST(UnifiedDiffTest, TheContextIsLimitedToTheLinesThere) {
    const std::string before = Lines(1, 2, "\n");
    const std::string after = before + "New\n";
    EXPECT_EQ(InsertionDiff(before, after, {{before.size(), after.size()}}, "m.bas", 1),
              "--- a/m.bas\n+++ b/m.bas\n@@ -2 +2,2 @@\n L2\n+New\n");
}

TEST(UnifiedDiffTest, NothingInsertedIsNoDiff) {
    EXPECT_EQ(InsertionDiff(Lines(1, 3), Lines(1, 3), {}, "m.bas"), "");
    EXPECT_EQ(InsertionDiff("", "", {}, "m.bas"), "");
}

TEST(UnifiedDiffTest, RangesThatDoNotDescribeTheTextReplaceEveryLine) {
    // Still a diff that turns one text into the other.
    EXPECT_EQ(InsertionDiff("a\nb\n", "a\nc\n", {{0, 1}}, "m.bas"),
              "--- a/m.bas\n+++ b/m.bas\n@@ -1,2 +1,2 @@\n-a\n-b\n+a\n+c\n");
}

TEST(UnifiedDiffTest, ADiffOfAModuleInsertionKeepsEveryOtherLine) {
    const std::string module =
        "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n\r\nSub A()\r\nEnd Sub\r\n";
    const PlacedInsertion placed =
        PlaceIntoModuleText(module, "Private mTotal As Long\r\n\r\nSub B()\r\nEnd Sub\r\n");
    EXPECT_EQ(InsertionDiff(module, placed.text, placed.inserted, "Module1.bas"),
              "--- a/Module1.bas\n+++ b/Module1.bas\n"
              "@@ -1,5 +1,9 @@\n"
              " Attribute VB_Name = \"Module1\"\r\n"
              " Option Explicit\r\n"
              "+Private mTotal As Long\r\n"
              " \r\n"
              " Sub A()\r\n"
              " End Sub\r\n"
              "+\r\n"
              "+Sub B()\r\n"
              "+End Sub\r\n");
}

TEST(UnifiedDiffTest, NamesFilesSoThatPatchReadsThemWhole) {
    struct Row {
        const char* name;
        std::string file;
        std::string written;
    };
    const Row rows[] = {
        {"plain", "Modules/Module1.bas", "a/Modules/Module1.bas"},
        {"a blank: a tab after the name", "My Modules/Module 1.bas", "a/My Modules/Module 1.bas\t"},
        {"letters of other scripts stay", "Modul\xC3\xA9.bas", "a/Modul\xC3\xA9.bas"},
        {"a double quote and a backslash", "a\"b\\c.bas", "\"a/a\\\"b\\\\c.bas\""},
        {"a tab, a line break and another control character", "t\tn\ne\x1b.bas",
         "\"a/t\\tn\\ne\\033.bas\""},
        // patch cuts a blank at either end, and would patch the file beside it.
        {"a blank at the end: quoted", "M.bas ", "\"a/M.bas \""},
        {"a blank at the start: quoted", " M.bas", "\"a/ M.bas\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DiffFileName("a/", row.file), row.written);
    }
}

}  // namespace
}  // namespace stubsmith
