// Tests of undoing insertions into modules of a real project: the bytes from before come back
// exactly, newest first, and never over a change made since.
#include "environment/insertion_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "environment/disk_environment.h"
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

    Result<ModuleInsertion> undone = history.UndoNewest();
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

TEST_F(InsertionHistoryTest, AModuleChangedSinceIsLeftAsItIsAndItsInsertionGoes) {
    Insert("Other", kSub);
    Insert("Module1", kDeclarationPart + kFunctionPart);
    // An editor saves the module with one more line.
    const std::string edited = ReadBytes(Module()) + "' edited\r\n";
    WriteBytes(Module(), edited);

    const Result<ModuleInsertion> refused = history.UndoNewest();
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
    const Result<ModuleInsertion> refused = history.UndoNewest();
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
