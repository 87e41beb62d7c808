// Tests of undoing insertions into modules of a real project: the bytes from before come back
// exactly, newest first, and never over a change made since.
#include "environment/insertion_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/text.h"
#include "environment/disk_environment.h"
#include "formats/edit_record.h"
#include "tests/support/module_texts.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::kDeclarationPart;
using test_support::kFunctionPart;
using test_support::kSub;
using test_support::ReadBytes;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// A module with CR LF line ends, a lone LF, a tab and bytes above 127, which must come back
// exactly as they were.
const std::string kModule =
    "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n' caf\xE9\tend\n\r\n"
    "Private mCount As Long\r\n\r\nPublic Sub Reset()\r\n    mCount = 0\r\nEnd Sub\r\n";

// A project of two modules whose insertions a history hears of, as the host's does.
class InsertionHistoryTest : public testing::Test {
  protected:
    InsertionHistoryTest() {
        WriteBytes(dir / "P.vbp",
                   "Type=Exe\r\nModule=Module1; Module1.bas\r\nModule=Other; Other.bas\r\n");
        WriteBytes(Module(), kModule);
        WriteBytes(dir / "Other.bas", "Attribute VB_Name = \"Other\"\r\n");
        EXPECT_TRUE(environment.OpenProject(dir / "P.vbp").ok());
    }

    fs::path Module() const { return dir / "Module1.bas"; }

    void Insert(const std::string& component, const std::string& text) {
        WriteBytes(dir / "insert.txt", text);
        const Result<std::shared_ptr<DiskComponent>> found = environment.FindComponent(component);
        ASSERT_TRUE(found.ok());
        const Result<void> inserted = (*found)->InsertFile(dir / "insert.txt");
        ASSERT_TRUE(inserted.ok()) << inserted.error().Describe();
    }

    TemporaryDirectory dir;
    DiskEnvironment environment;
    InsertionHistory history;
    Connection recording = environment.ModuleWritten().Connect(
        [this](const ModuleInsertion& insertion) { history.Record(insertion); });
};

TEST_F(InsertionHistoryTest, UndoingGivesBackTheBytesFromBeforeNewestFirst) {
    ASSERT_EQ(::chmod(Module().c_str(), 0640), 0);
    Insert("Module1", kDeclarationPart + kFunctionPart);
    const std::string afterOne = ReadBytes(Module());
    Insert("Other", kSub);
    Insert("Module1", kSub);
    ASSERT_EQ(history.Size(), 3u);
    EXPECT_EQ(history.Newest().component, "Module1");

    Result<UndoneStep> undone = history.UndoNewest();
    ASSERT_TRUE(undone.ok()) << undone.error().Describe();
    EXPECT_EQ(undone->component, "Module1");
    EXPECT_EQ(ReadBytes(Module()), afterOne);
    undone = history.UndoNewest();
    ASSERT_TRUE(undone.ok()) << undone.error().Describe();
    EXPECT_EQ(undone->component, "Other");
    EXPECT_EQ(ReadBytes(dir / "Other.bas"), "Attribute VB_Name = \"Other\"\r\n");
    undone = history.UndoNewest();
    ASSERT_TRUE(undone.ok()) << undone.error().Describe();
    EXPECT_EQ(ReadBytes(Module()), kModule) << "byte for byte";
    EXPECT_EQ(fs::status(Module()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(history.Empty());
    EXPECT_FALSE(history.UndoNewest().ok()) << "nothing is left to undo";
    EXPECT_EQ(dir.Entries(),
              (std::set<std::string>{"Module1.bas", "Other.bas", "P.vbp", "insert.txt"}))
        << "nothing is left beside the modules";
}

// The history keeps what an undo needs, not the module: four insertions into a module of
// 8 MB cost a few hundred bytes, and each undo still gives back the bytes exactly.
TEST_F(InsertionHistoryTest, ItKeepsTheEditsAndAHashNotCopiesOfTheModule) {
    std::string large = kModule;
    while (large.size() < (8u << 20)) large += "' a line of the module that makes it large\r\n";
    WriteBytes(Module(), large);
    std::vector<std::string> versions{large};
    for (int i = 0; i < 4; ++i) {
        Insert("Module1", "Public Sub Added" + std::to_string(i) + "()\r\nEnd Sub\r\n");
        versions.push_back(ReadBytes(Module()));
    }
    ASSERT_EQ(history.Size(), 4u);
    EXPECT_LT(history.Footprint(), 4096u) << "the history holds a copy of the module";
    for (int i = 3; i >= 0; --i) {
        const Result<UndoneStep> undone = history.UndoNewest();
        ASSERT_TRUE(undone.ok()) << undone.error().Describe();
        EXPECT_EQ(undone->text, versions[static_cast<std::size_t>(i)]);
        EXPECT_EQ(ReadBytes(Module()), versions[static_cast<std::size_t>(i)]);
    }
}

// Changes other than insertions (a rename that replaces text, a document written anew) are
// kept by whoever made them, and undone alike.
TEST_F(InsertionHistoryTest, ReplacingEditsAndARebuildAreUndoneAlike) {
    const std::string renamed = ReplaceString(kModule, "mCount", "mTotal");
    WriteBytes(Module(), renamed);
    std::vector<ByteEdit> edits;
    for (std::size_t at = renamed.find("mTotal"); at != std::string::npos;
         at = renamed.find("mTotal", at + 1)) {
        edits.push_back({at, 6, "mCount"});
    }
    Result<EditRecord> rename = EditRecord::OfEdits(renamed, edits);
    ASSERT_TRUE(rename.ok()) << rename.error().message;
    history.Record(UndoStep{.component = "Module1",
                            .file = Module(),
                            .record = std::move(*rename),
                            .inDocument = false,
                            .documentModule = {}});
    const std::string rebuilt = "Attribute VB_Name = \"Other\"\r\n' written anew\r\n";
    WriteBytes(dir / "Other.bas", rebuilt);
    history.Record(
        UndoStep{.component = "Other",
                 .file = dir / "Other.bas",
                 .record = EditRecord::OfRebuild("Attribute VB_Name = \"Other\"\r\n", rebuilt),
                 .inDocument = false,
                 .documentModule = {}});

    ASSERT_TRUE(history.UndoNewest().ok());
    EXPECT_EQ(ReadBytes(dir / "Other.bas"), "Attribute VB_Name = \"Other\"\r\n");
    const Result<UndoneStep> undone = history.UndoNewest();
    ASSERT_TRUE(undone.ok()) << undone.error().Describe();
    EXPECT_EQ(ReadBytes(Module()), kModule);
    EXPECT_EQ(undone->text, kModule);
}

TEST_F(InsertionHistoryTest, AModuleChangedSinceIsLeftAsItIsAndItsInsertionGoes) {
    Insert("Other", kSub);
    Insert("Module1", kDeclarationPart + kFunctionPart);
    // An editor saves the module with one more line.
    const std::string edited = ReadBytes(Module()) + "' edited\r\n";
    WriteBytes(Module(), edited);

    const Result<UndoneStep> refused = history.UndoNewest();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message,
              Module().string() +
                  " has changed since the insertion; it is left as it is, and the insertion can "
                  "no longer be undone");
    EXPECT_EQ(ReadBytes(Module()), edited);
    // The insertion before it, into another module, can still be undone.
    ASSERT_EQ(history.Size(), 1u);
    EXPECT_EQ(history.Newest().component, "Other");
    ASSERT_TRUE(history.UndoNewest().ok());
    EXPECT_EQ(ReadBytes(dir / "Other.bas"), "Attribute VB_Name = \"Other\"\r\n");
}

TEST_F(InsertionHistoryTest, AModuleThatMayNotBeWrittenNowKeepsItsInsertionForLater) {
    Insert("Module1", kSub);
    const std::string inserted = ReadBytes(Module());
    ASSERT_EQ(::chmod(Module().c_str(), 0444), 0);
    const Result<UndoneStep> refused = history.UndoNewest();
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("is read-only"), std::string::npos)
        << refused.error().message;
    EXPECT_EQ(ReadBytes(Module()), inserted);
    ASSERT_EQ(history.Size(), 1u);

    ASSERT_EQ(::chmod(Module().c_str(), 0644), 0);
    ASSERT_TRUE(history.UndoNewest().ok());
    EXPECT_EQ(ReadBytes(Module()), kModule);
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// An edit that replaces a line as well as inserting is kept by its edits, and undone, after an
// insertion made on top of it is undone, to the module's bytes from before.
TEST_F(InsertionHistoryTest, AnEditThatReplacesALineIsUndoneByItsEdits) {
    const Result<std::shared_ptr<DiskComponent>> found = environment.FindComponent("Module1");
    ASSERT_TRUE(found.ok());
    const ModuleEditor rename = [](std::string_view current,
                                   const ModuleEncoder& encode) -> Result<PlacedEdit> {
        Result<std::string> code =
            encode("Public Property Get Count() As Long\r\nEnd Property\r\n");
        if (!code.ok()) return code.error();
        return EditModuleText(current, {{5, "Private mCount As Long", {"Private m_Count As Long"}}},
                              *code, false);
    };
    ASSERT_TRUE((*found)->Edit(rename).ok());
    const std::string edited = ReadBytes(Module());
    EXPECT_NE(edited.find("Private m_Count As Long\r\n"), std::string::npos) << edited;
    ASSERT_EQ(history.Size(), 1u);
    EXPECT_FALSE(history.Newest().record.Edits().empty());
    EXPECT_LT(history.Footprint(), 512u) << "the history holds a copy of the module";
    Insert("Module1", kSub);
    ASSERT_TRUE(history.UndoNewest().ok());
    EXPECT_EQ(ReadBytes(Module()), edited);
    const Result<UndoneStep> undone = history.UndoNewest();
    ASSERT_TRUE(undone.ok()) << undone.error().Describe();
    EXPECT_EQ(ReadBytes(Module()), kModule) << "byte for byte";
    // An editor's failure writes nothing and records nothing.
    const ModuleEditor stale = [](std::string_view current,
                                  const ModuleEncoder&) -> Result<PlacedEdit> {
        return EditModuleText(current, {{5, "Private mOther As Long", {"x"}}}, "", false);
    };
    EXPECT_FALSE((*found)->Edit(stale).ok());
    EXPECT_EQ(ReadBytes(Module()), kModule);
    EXPECT_TRUE(history.Empty());
}

}  // namespace
}  // namespace stubsmith
