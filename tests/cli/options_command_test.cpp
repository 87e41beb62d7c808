// The options file on the command line: a description's optionsFile, and the options
// subcommands that write and show options files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "options/options_file.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

using test_support::ReadBytes;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

using test_support::RunResult;

class OptionsCommandTest : public testing::Test {
  protected:
    RunResult RunCli(const std::vector<std::string>& args) {
        CliEnvironment environment = test_support::FixedEnvironment();
        environment.programDirectory = [this] { return (dir_ / "home").string(); };
        return test_support::RunCli(args, "", environment);
    }

    TemporaryDirectory dir_;
};

constexpr std::string_view kDescription =
    R"({"optionsFile": "sub/SBW.INI", "options": {"TabSpaces": 2},
        "procedures": [{"procName": "Calc", "preventRecursion": true}]})";

TEST_F(OptionsCommandTest, DescriptionReadsItsOptionsFileBesideIt) {
    std::filesystem::create_directory(dir_ / "sub");
    WriteBytes(dir_ / "sub" / "SBW.INI", "IndentTabs=2\r\nRecursionVariableTemplate=busy\r\n");
    WriteBytes(dir_ / "d.json", std::string(kDescription));
    const RunResult result = RunCli({"generate", (dir_ / "d.json").string()});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("\t\tIf busy Then Exit Sub\r\n"), std::string::npos) << result.out;
}

TEST_F(OptionsCommandTest, FailingLineWarnsAndGenerationGoesOnWithWhatWasRead) {
    std::filesystem::create_directory(dir_ / "sub");
    WriteBytes(dir_ / "sub" / "SBW.INI", "IndentTabs=2\r\nTabSpaces=40000\r\nIndentTabs=3\r\n");
    WriteBytes(dir_ / "d.json", std::string(kDescription));
    const RunResult result = RunCli({"generate", (dir_ / "d.json").string()});
    const std::string path = (dir_ / "sub" / "SBW.INI").string();
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.err, "stubsmith-cli: warning: Error while loading file " + path +
                              ":2: value 40000 for TabSpaces does not fit a 16-bit option\n");
    EXPECT_NE(result.out.find("\t\tIf callInProgress Then Exit Sub\r\n"), std::string::npos);
}

TEST_F(OptionsCommandTest, MissingOptionsFileIsBadInput) {
    WriteBytes(dir_ / "d.json", std::string(kDescription));
    const RunResult result = RunCli({"generate", (dir_ / "d.json").string()});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("d.json:1:17: optionsFile: cannot read "), std::string::npos)
        << result.err;
}

TEST_F(OptionsCommandTest, InitWritesTheDefaultsAndKeepsAnExistingFile) {
    const std::string defaults = WriteOptionsText(BuiltInOptions());
    RunResult result = RunCli({"options", "init"});
    EXPECT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(ReadBytes(dir_ / "home" / "SBW.INI"), defaults);

    const std::filesystem::path file = dir_ / "mine.ini";
    WriteBytes(file, "ShowTrace=0\r\n");
    result = RunCli({"options", "init", file.string()});
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_NE(result.err.find("already exists; add --force"), std::string::npos);
    EXPECT_EQ(ReadBytes(file), "ShowTrace=0\r\n");

    result = RunCli({"options", "init", "--force", file.string()});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(ReadBytes(file), defaults);

    result = RunCli({"options", "init", "-"});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, defaults);
}

TEST_F(OptionsCommandTest, ShowPrintsTheOptionsInEffect) {
    const std::filesystem::path file = dir_ / "mine.ini";
    WriteBytes(file, "[Code]\nIndentTabs=3\nRem9=extra\n");
    WizardOptions expected = BuiltInOptions();
    expected.IndentTabs = 3;
    expected.RemarkLine(9) = "extra";
    RunResult result = RunCli({"options", "show", file.string()});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, WriteOptionsText(expected));

    result = RunCli({"options", "show", (dir_ / "none.ini").string()});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, WriteOptionsText(BuiltInOptions()));
    EXPECT_NE(result.err.find("does not exist; these are the built-in options"), std::string::npos);
}

TEST_F(OptionsCommandTest, ShowOfAFailingFileExitsWithOne) {
    const std::filesystem::path file = dir_ / "bad.ini";
    WriteBytes(file, "ShowTrace=0\r\nRem21=x\r\nShowLocalVariables=0\r\n");
    const RunResult result = RunCli({"options", "show", file.string()});
    EXPECT_EQ(result.status, kExitFailure);
    WizardOptions readSoFar = BuiltInOptions();
    readSoFar.ShowTrace = 0;
    EXPECT_EQ(result.out, WriteOptionsText(readSoFar));
    // One line: the fixed message, then where and why.
    EXPECT_EQ(result.err, "stubsmith-cli: error: Error while loading file " + file.string() +
                              ":2: remark line 21 is above 20\n");
}

TEST_F(OptionsCommandTest, BadUsage) {
    const std::vector<std::vector<std::string>> calls = {{"options"},
                                                         {"options", "list"},
                                                         {"options", "init", "a", "b"},
                                                         {"options", "show", "--force"},
                                                         {"options", "show", "a", "b"}};
    for (const auto& args : calls) {
        SCOPED_TRACE(args.back());
        const RunResult result = RunCli(args);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("stubsmith-cli: error: options"), std::string::npos);
    }
}

}  // namespace
}  // namespace stubsmith
