// Tests of edit records: each kind of change undone to the bytes before it, and never over a
// text that changed since.
#include "formats/edit_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stubsmith {
namespace {

TEST(EditRecordTest, EachKindOfChangeIsUndoneToTheBytesBeforeIt) {
    const std::string before = "Attribute VB_Name = \"M\"\r\nDim a\r\n\r\nSub A()\r\nEnd Sub\r\n";
    struct Row {
        const char* name;
        std::string after;
        EditRecord record;
    };
    // An insertion in two places, edits that replace a name, a change at the very start and
    // end, and a rebuild of the whole.
    const std::string inserted =
        "Attribute VB_Name = \"M\"\r\nDim a\r\nDim b\r\n\r\nSub A()\r\n"
        "End Sub\r\n\r\nSub B()\r\nEnd Sub\r\n";
    const std::string renamed =
        "Attribute VB_Name = \"M\"\r\nDim total\r\n\r\nSub A()\r\nEnd Sub\r\n";
    const std::string ends =
        "' head\r\nAttribute VB_Name = \"M\"\r\nDim a\r\n\r\nSub A()\r\nEnd Sub";
    const Row rows[] = {
        {"an insertion", inserted,
         EditRecord::OfInsertion(inserted,
                                 {{32, 39}, {inserted.find("\r\nSub B()"), inserted.size()}})},
        {"a replacement", renamed, *EditRecord::OfEdits(renamed, {{29, 5, "a"}})},
        {"edits at both ends, given out of order", ends,
         *EditRecord::OfEdits(ends, {{ends.size(), 0, "\r\n"}, {0, 8, ""}})},
        {"a rebuild", "PK\x03\x04 anything at all",
         EditRecord::OfRebuild(before, "PK\x03\x04 anything at all")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.record.Matches(row.after));
        const Result<std::string> undone = row.record.Undo(row.after);
        ASSERT_TRUE(undone.ok()) << undone.error().message;
        EXPECT_EQ(*undone, before);
        // A text changed since, even in one byte of the same length, is never undone.
        std::string changed = row.after;
        changed[changed.size() / 2] ^= 1;
        EXPECT_FALSE(row.record.Undo(changed).ok());
        EXPECT_FALSE(row.record.Undo(row.after + " ").ok());
    }
}

TEST(EditRecordTest, AChangeThatIsNoInsertionIsKeptAsARebuild) {
    const std::string before = "a\r\nb\r\n";
    const std::string after = "a\r\nX\r\nc\r\n";  // said to insert "X\r\n", but b became c
    const EditRecord record = EditRecord::OfChange(before, after, {{3, 6}});
    ASSERT_EQ(record.Edits().size(), 1u);
    EXPECT_EQ(record.Edits()[0].removed, before);
    EXPECT_EQ(*record.Undo(after), before);
    const EditRecord insertion = EditRecord::OfChange("a\r\nb\r\n", "a\r\nX\r\nb\r\n", {{3, 6}});
    EXPECT_EQ(insertion.Edits(), (std::vector<ByteEdit>{{3, 3, ""}}));
    EXPECT_LT(insertion.Footprint(), 256u);
}

TEST(EditRecordTest, OverlappingEditsOrEditsPastTheEndAreRefused) {
    EXPECT_FALSE(EditRecord::OfEdits("abcdef", {{1, 3, "x"}, {2, 1, "y"}}).ok());
    EXPECT_FALSE(EditRecord::OfEdits("abc", {{2, 2, "x"}}).ok());
    EXPECT_FALSE(EditRecord::OfEdits("abc", {{4, 0, "x"}}).ok());
    EXPECT_TRUE(EditRecord::OfEdits("abc", {{3, 0, "x"}}).ok());
}

}  // namespace
}  // namespace stubsmith
