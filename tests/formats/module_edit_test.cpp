// Tests of changes that replace lines as well as insert: the new text, the edits that undo it,
// and the diff that shows it.
#include "formats/module_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/unified_diff.h"

namespace stubsmith {
namespace {

const std::string kModule =
    "Attribute VB_Name = \"C1\"\r\nOption Explicit\r\nPublic Name As String\r\n"
    "Private m_X As Long\r\n\r\nSub A()\r\nEnd Sub\r\n";

TEST(ModuleEditTest, ReplacesLinesAndInsertsAndItsEditsUndoIt) {
    struct Row {
        const char* name;
        std::string module;
        // Each replacement gives a line number, the text that line must still have, and the lines
        // that take its place. The new lines are written without line ends; the result gives them
        // the ones the module uses.
        std::vector<LineReplacement> replacements;
        std::string inserted;
        // Needed for text that holds declarations and no procedure. The flag sends it to the place
        // right after the last declaration, as the third row shows, instead of after End Sub at
        // the end of the module.
        bool declarationsOnly;
        std::string after;
    };
    const Row rows[] = {
        {"a line replaced by two, a procedure appended",
         kModule,
         {{3, "Public Name As String", {"Private m_Name As String", "Public Count As Long"}}},
         "Property Get Name()\r\nEnd Property\r\n",
         false,
         "Attribute VB_Name = \"C1\"\r\nOption Explicit\r\nPrivate m_Name As String\r\n"
         "Public Count As Long\r\nPrivate m_X As Long\r\n\r\nSub A()\r\nEnd Sub\r\n\r\n"
         "Property Get Name()\r\nEnd Property\r\n"},
        {"declarations before the replaced line's neighbours",
         kModule,
         {{4, "Private m_X As Long", {"Private m_Y As Long"}}},
         "Private Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)\r\n",
         true,
         "Attribute VB_Name = \"C1\"\r\nOption Explicit\r\nPublic Name As String\r\n"
         "Private m_Y As Long\r\nPrivate Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)"
         "\r\n\r\nSub A()\r\nEnd Sub\r\n"},
        {"declarations alone go among the declarations, not after the procedures",
         kModule,
         {},
         "#If VBA7 Then\r\nDeclare PtrSafe Sub Sleep Lib \"k\" ()\r\n#Else\r\n"
         "Declare Sub Sleep Lib \"k\" ()\r\n#End If\r\n",
         true,
         "Attribute VB_Name = \"C1\"\r\nOption Explicit\r\nPublic Name As String\r\n"
         "Private m_X As Long\r\n#If VBA7 Then\r\nDeclare PtrSafe Sub Sleep Lib \"k\" ()\r\n"
         "#Else\r\nDeclare Sub Sleep Lib \"k\" ()\r\n#End If\r\n\r\nSub A()\r\nEnd Sub\r\n"},
        {"declarations that land between the lines a line became are that edit's",
         "Option Explicit\r\nPublic A As Long\r\n\r\nSub S()\r\nEnd Sub\r\n",
         {{2, "Public A As Long", {"Private m_A As Long", "' a comment"}}},
         "Private m_B As Long\r\nSub T()\r\nEnd Sub\r\n",
         false,
         "Option Explicit\r\nPrivate m_A As Long\r\nPrivate m_B As Long\r\n' a comment\r\n"
         "\r\nSub S()\r\nEnd Sub\r\n\r\nSub T()\r\nEnd Sub\r\n"},
        {"a last line without a line end keeps having none",
         "Option Explicit\nPublic Name As String",
         {{2, "Public Name As String", {"Private m_Name As String"}}},
         "",
         false,
         "Option Explicit\nPrivate m_Name As String"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Result<PlacedEdit> edit =
            EditModuleText(row.module, row.replacements, row.inserted, row.declarationsOnly);
        ASSERT_TRUE(edit.ok()) << edit.error().message;
        EXPECT_EQ(edit->text, row.after);
        std::vector<ByteEdit> edits = edit->edits;
        // A result without edits carries just the ranges it inserted. Each range becomes an edit
        // that added end - begin bytes and took nothing away, so undoing it simply removes those
        // bytes.
        if (edits.empty()) {
            for (const ByteRange& r : edit->inserted)
                edits.push_back({r.begin, r.end - r.begin, {}});
        }
        Result<EditRecord> record = EditRecord::OfEdits(edit->text, edits);
        ASSERT_TRUE(record.ok()) << record.error().message;
        Result<std::string> undone = record->Undo(edit->text);
        ASSERT_TRUE(undone.ok()) << undone.error().message;
        EXPECT_EQ(*undone, row.module);
        // Every added byte is among the ones said to be added.
        std::size_t added = 0;
        for (const ByteRange& r : edit->inserted) added += r.end - r.begin;
        std::size_t editsAdded = 0;
        for (const ByteEdit& e : edits) editsAdded += e.addedLength;
        EXPECT_EQ(added, editsAdded);
    }
}

TEST(ModuleEditTest, ALineThatChangedSinceItWasReadRefusesTheWholeChange) {
    const Result<PlacedEdit> moved =
        EditModuleText(kModule, {{2, "Public Name As String", {"Private m_Name As String"}}},
                       "Sub B()\r\nEnd Sub\r\n", false);
    ASSERT_FALSE(moved.ok());
    EXPECT_NE(moved.error().message.find("changed since it was read"), std::string::npos);
    EXPECT_FALSE(EditModuleText(kModule, {{40, "x", {"y"}}}, "", false).ok());
}

TEST(ModuleEditTest, TheDiffOfEditsShowsTheReplacedLinesAndTheAddedOnes) {
    // One line gives way to one, and three are appended: the blank separator and the two lines of
    // the property. That turns 7 lines into 10. The four unchanged lines between the two changes
    // all appear as context, so both changes share one hunk.
    const Result<PlacedEdit> edit =
        EditModuleText(kModule, {{3, "Public Name As String", {"Private m_Name As String"}}},
                       "Property Get Name()\r\nEnd Property\r\n", false);
    ASSERT_TRUE(edit.ok());
    EXPECT_EQ(EditsDiff(kModule, edit->text, edit->edits, "C1.cls"),
              "--- a/C1.cls\n+++ b/C1.cls\n"
              "@@ -1,7 +1,10 @@\n"
              " Attribute VB_Name = \"C1\"\r\n Option Explicit\r\n"
              "-Public Name As String\r\n+Private m_Name As String\r\n"
              " Private m_X As Long\r\n \r\n Sub A()\r\n End Sub\r\n"
              "+\r\n+Property Get Name()\r\n+End Property\r\n");
    // Edits that meet inside a line make one change of that line.
    const std::string before = "A\nB\nC\n";
    const std::string after = "A\nBxy\nC\n";
    // Offsets count in the new text: x is byte 3 and y is byte 4. Two edits of one byte each touch
    // the same line, and the diff still removes B once and adds Bxy once. With 0 as the last
    // argument no context lines are shown.
    EXPECT_EQ(EditsDiff(before, after, {{3, 1, ""}, {4, 1, ""}}, "t", 0),
              "--- a/t\n+++ b/t\n@@ -2 +2 @@\n-B\n+Bxy\n");
    EXPECT_EQ(EditsDiff(before, before, {}, "t"), "");
}

}  // namespace
}  // namespace stubsmith
