// Tests of the fill command: a module's declaration gets its skeleton, through the module's
// file or a project's component, and what cannot be filled is refused with nothing written.
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

using test_support::ReadBytes;
using test_support::RunCli;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

const char kModule[] =
    "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n\r\n"
    "Public Sub Refresh(ByVal all As Boolean)\r\nEnd Sub\r\n";

class FillCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "app/Modules");
        WriteBytes(dir_ / "app/Modules/Module1.bas", kModule);
        // The project names the file in capitals and with a backslash, while the disk has
        // Modules/Module1.bas. The component is found only if the path is matched without regard
        // to case and its separator translated.
        WriteBytes(dir_ / "app/App.vbp", "Type=Exe\r\nModule=Module1; MODULES\\MODULE1.BAS\r\n");
        WriteBytes(dir_ / "template.json", R"({"errorHandler":"ResumeNext"})");
        environment_ = test_support::FixedEnvironment();
        // The folder "home" is not created, so there is no SBW.INI in it and the built-in options
        // apply.
        environment_.programDirectory = [this] { return (dir_ / "home").string(); };
    }
    // Reads the file anew at each call, so a test sees what the last command left on disk.
    std::string Module() { return ReadBytes(dir_ / "app/Modules/Module1.bas"); }
    TemporaryDirectory dir_;
    CliEnvironment environment_;
};

TEST_F(FillCommandTest, FillsTheDeclarationThroughTheModuleOrTheProject) {
    const std::string module = (dir_ / "app/Modules/Module1.bas").string();
    const auto byModule = RunCli({"fill", "--module", module, "--line", "4", "--template",
                                  (dir_ / "template.json").string()},
                                 "", environment_);
    ASSERT_EQ(byModule.status, 0) << byModule.err;
    // The filled code goes into the module and the report to stderr, so stdout stays empty even on
    // success.
    EXPECT_EQ(byModule.out, "");
    EXPECT_NE(byModule.err.find("Filled in Refresh"), std::string::npos);
    const std::string filled = Module();
    // The lines up to and including the declaration must stay as they were, with the skeleton
    // placed between it and the existing End Sub.
    EXPECT_TRUE(
        filled.starts_with("Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n\r\n"
                           "Public Sub Refresh(ByVal all As Boolean)\r\n"));
    EXPECT_NE(filled.find("    On Error Resume Next\r\n"), std::string::npos) << filled;
    EXPECT_TRUE(filled.ends_with("End Sub\r\n"));

    // The first run has changed the module. The original is put back so that the second run fills
    // the same empty procedure and its result can be compared byte for byte.
    WriteBytes(dir_ / "app/Modules/Module1.bas", kModule);
    // The component is given as "module1" though the project calls it Module1: the case of the
    // name does not matter.
    const auto byProject =
        RunCli({"fill", "--project", (dir_ / "app/App.vbp").string(), "--component", "module1",
                "--line", "4", "--template", (dir_ / "template.json").string()},
               "", environment_);
    ASSERT_EQ(byProject.status, 0) << byProject.err;
    EXPECT_EQ(Module(), filled);
}

TEST_F(FillCommandTest, TheProjectsOptionsFileCounts) {
    // The project's Stubsmith.ini, as every command reads it: two blanks for a tab.
    WriteBytes(dir_ / "app/Stubsmith.ini", "TabSpaces=2\r\n");
    const auto run =
        RunCli({"fill", "--project", (dir_ / "app/App.vbp").string(), "--component", "Module1",
                "--line", "4", "--template", (dir_ / "template.json").string()},
               "", environment_);
    ASSERT_EQ(run.status, 0) << run.err;
    // Two blanks come from the options file; without it the same statement stands behind four, as
    // the test above expects.
    EXPECT_NE(Module().find("\r\n  On Error Resume Next\r\n"), std::string::npos) << Module();
}

TEST_F(FillCommandTest, RefusesWhatItCannotFill) {
    const std::string module = (dir_ / "app/Modules/Module1.bas").string();
    // The key is a known one but its value is not, so the message has to name traceMode.
    WriteBytes(dir_ / "bad.json", R"({"traceMode":"Loud"})");
    struct Row {
        const char* what;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Each row is wrong in one respect only, so its message can come from no other check. The row
    // that mixes both ways has a valid module and line, and the one with an unknown component has
    // a valid project.
    const Row rows[] = {
        {"a line without a declaration",
         {"fill", "--module", module, "--line", "2"},
         2,
         "line 2 is not the declaration"},
        {"a line number that is none",
         {"fill", "--module", module, "--line", "x"},
         2,
         "--line needs a line number"},
        {"no line", {"fill", "--module", module}, 2, "--line needs a line number"},
        {"both ways",
         {"fill", "--module", module, "--component", "M", "--line", "4"},
         2,
         "give --module FILE, or --project"},
        {"a template that is wrong",
         {"fill", "--module", module, "--line", "4", "--template", (dir_ / "bad.json").string()},
         2,
         "traceMode"},
        {"no such component",
         {"fill", "--project", (dir_ / "app/App.vbp").string(), "--component", "Nope", "--line",
          "4"},
         2,
         "Nope"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto run = RunCli(row.args, "", environment_);
        EXPECT_EQ(run.status, row.status);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        // Checked after every row, as the rows share one module that is not written again between
        // them.
        EXPECT_EQ(Module(), kModule);
    }
}

}  // namespace
}  // namespace stubsmith
