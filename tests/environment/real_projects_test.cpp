// The real VB6 projects of the shared fixtures, which nobody here wrote: an insertion into
// each of their modules keeps every other byte, and each project shows level 6.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "environment/disk_environment.h"
#include "formats/language_detection.h"
#include "system/file_io.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

const fs::path kRealProjects = "/work/shared/fixtures/real-vb6";

TEST(RealProjectsTest, EachModuleTakesAnInsertionAndKeepsEveryOtherByte) {
    if (!fs::is_directory(kRealProjects)) GTEST_SKIP() << "no " << kRealProjects;
    TemporaryDirectory copy;
    fs::copy(kRealProjects, copy.path() / "real", fs::copy_options::recursive);
    // The shared folder is read-only; the copy is the user's own.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy.path())) {
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
    const fs::path inserted = copy.path() / "inserted.txt";
    WriteBytes(inserted,
               "Private mInserted As Long\r\n\r\nPublic Sub InsertedByTheTest()\r\nEnd Sub\r\n");
    std::vector<fs::path> projects;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy.path())) {
        if (entry.path().extension() == ".vbp") projects.push_back(entry.path());
    }
    ASSERT_FALSE(projects.empty());
    int modules = 0;
    for (const fs::path& vbp : projects) {
        SCOPED_TRACE(vbp.string());
        EXPECT_EQ(ProjectLanguageLevel(ReadBytes(vbp)), LanguageLevel::kVb6);
        DiskEnvironment environment;
        // The samples share the modules of ..\..\src: the user's own copy, written alike.
        environment.SetOutsideConsent([](const std::string&, const fs::path&) { return true; });
        ASSERT_TRUE(environment.OpenProject(vbp).ok());
        ModuleInsertion last;
        const Connection heard =
            environment.ModuleWritten().Connect([&](const ModuleInsertion& i) { last = i; });
        for (const std::shared_ptr<DiskComponent>& component :
             environment.Project()->ComponentList()) {
            if (!component->ModuleFile()) continue;  // shared modules another checkout holds
            SCOPED_TRACE(component->ComponentName());
            const std::string before = ReadBytes(*component->ModuleFile());
            const Result<void> done = component->InsertFile(inserted);
            ASSERT_TRUE(done.ok()) << done.error().Describe();
            ASSERT_EQ(last.before, before);
            // Without the bytes the insertion added, the module is what it was.
            std::string kept;
            std::size_t at = 0;
            for (const ByteRange& range : last.inserted) {
                kept.append(last.after, at, range.begin - at);
                at = range.end;
            }
            kept.append(last.after, at);
            EXPECT_EQ(kept, before);
            EXPECT_EQ(ReadBytes(*component->ModuleFile()), last.after);
            EXPECT_NE(last.after.find("Public Sub InsertedByTheTest()\r\n"), std::string::npos);
            // What it wrote is taken back for the next project that shares the module.
            WriteBytes(*component->ModuleFile(), before);
            ++modules;
        }
    }
    EXPECT_GT(modules, 200);
}

TEST(RealProjectsTest, NoModuleAloneIsTakenForVba7) {
    // Their 64-bit parts all stand under #If VBA7 or #If Win64, or use an Enum LongPtr of
    // their own: code for VB6 and VBA6 too.
    if (!fs::is_directory(kRealProjects)) GTEST_SKIP() << "no " << kRealProjects;
    int sixes = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kRealProjects)) {
        if (!ModuleKindOfFile(entry.path().string())) continue;
        const std::optional<LanguageLevel> level = ModuleLanguageLevel(ReadBytes(entry.path()));
        EXPECT_NE(level, LanguageLevel::kVba7) << entry.path();
        sixes += level == LanguageLevel::kVb6;
    }
    EXPECT_GT(sixes, 100);
}

}  // namespace
}  // namespace stubsmith
