// Tests of finding a module's project.
#include "lsp/module_project.h"

#include <gtest/gtest.h>

#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

using test_support::TemporaryDirectory;
using test_support::WriteBytes;

class ModuleProjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "work/app/Modules");
        std::filesystem::create_directories(dir_ / "work/app/Forms");
        WriteBytes(dir_ / "work/app/Modules/MAIN.BAS", "Attribute VB_Name = \"Main\"\r\n");
        WriteBytes(dir_ / "work/app/Modules/Loose.bas", "Attribute VB_Name = \"Loose\"\r\n");
        WriteBytes(dir_ / "work/app/Forms/Form1.frm", "VERSION 5.00\r\n");
        // The project names its files in another case, with Windows separators.
        WriteBytes(dir_ / "work/app/App.vbp",
                   "Type=Exe\r\nModule=Main; Modules\\Main.bas\r\nForm=Forms\\Form1.frm\r\n");
    }
    std::filesystem::path Path(const std::string& relative) { return dir_.path() / relative; }
    TemporaryDirectory dir_;
};

TEST_F(ModuleProjectTest, TheNearestProjectThatNamesTheModule) {
    const ModuleProject found = FindModuleProject(Path("work/app/Modules/MAIN.BAS"), Path("work"));
    ASSERT_TRUE(found.projectFile);
    EXPECT_EQ(found.projectFile->filename(), "App.vbp");
    EXPECT_EQ(found.folder, std::filesystem::weakly_canonical(Path("work/app")));
    EXPECT_EQ(found.componentName, "Main");
    EXPECT_TRUE(found.warnings.empty());

    const ModuleProject form = FindModuleProject(Path("work/app/Forms/Form1.frm"), Path("work"));
    ASSERT_TRUE(form.projectFile);
    EXPECT_EQ(form.componentName, "");  // a bare path: the name is the file's own
}

TEST_F(ModuleProjectTest, AModuleNoProjectNamesIsItsFoldersOwn) {
    const ModuleProject found = FindModuleProject(Path("work/app/Modules/Loose.bas"), Path("work"));
    EXPECT_FALSE(found.projectFile);
    EXPECT_EQ(found.folder, std::filesystem::weakly_canonical(Path("work/app/Modules")));
}

TEST_F(ModuleProjectTest, SeveralAtOneLevelTakeTheFirstByNameWithAWarning) {
    WriteBytes(dir_ / "work/app/Another.vbp", "Module=M; Modules\\MAIN.BAS\r\n");
    const ModuleProject found = FindModuleProject(Path("work/app/Modules/MAIN.BAS"), Path("work"));
    ASSERT_TRUE(found.projectFile);
    EXPECT_EQ(found.projectFile->filename(), "Another.vbp");
    EXPECT_EQ(found.componentName, "M");
    ASSERT_EQ(found.warnings.size(), 1u);
    EXPECT_NE(found.warnings[0].find("App.vbp"), std::string::npos);
}

TEST_F(ModuleProjectTest, NoSearchAboveTheWorkspace) {
    // The workspace is the module's folder: the project above it is not looked at.
    const ModuleProject found =
        FindModuleProject(Path("work/app/Modules/MAIN.BAS"), Path("work/app/Modules"));
    EXPECT_FALSE(found.projectFile);
    // A project file that cannot be read is a warning, and the search goes on.
    WriteBytes(dir_ / "work/app/Modules/Broken.vbp", "no setting here\r\n");
    const ModuleProject broken = FindModuleProject(Path("work/app/Modules/MAIN.BAS"), Path("work"));
    ASSERT_TRUE(broken.projectFile);
    EXPECT_EQ(broken.projectFile->filename(), "App.vbp");
    EXPECT_EQ(broken.warnings.size(), 1u);
}

}  // namespace
}  // namespace stubsmith
