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
    // Every key, LanguageLevel=4 among them, which a saved file leaves out at 4.
    const std::string defaults = WriteOptionsText(BuiltInOptions(), true);
    EXPECT_NE(defaults.find("\r\nLanguageLevel=4\r\n"), std::string::npos);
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

TEST_F(OptionsCommandTest, OptionsComeFromEveryLayerInTheirOrder) {
    // Each layer names the recursion guard's flag after itself: the code shows which won.
    namespace fs = std::filesystem;
    fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory",
             dir_ / "Inventory", fs::copy_options::recursive);
    fs::create_directories(dir_ / "home");
    const fs::path vbp = dir_ / "Inventory" / "Inventory.vbp";
    const auto layerFile = [](const std::string& name) {
        return "RecursionVariableTemplate=" + name + "\r\n";
    };
    WriteBytes(dir_ / "mine.ini", layerFile("fromOptionsFlag"));
    WriteBytes(dir_ / "Inventory" / "described.ini", layerFile("fromOptionsFile"));
    const std::string procedure = R"({"procName": "Calc", "preventRecursion": true})";
    const std::string described =
        R"({"optionsFile": "described.ini", "procedures": [)" + procedure + "]}";
    const std::string withOptions =
        R"({"optionsFile": "described.ini", "options": {"RecursionVariableTemplate": )"
        R"("fromOptions"}, "procedures": [)" +
        procedure + "]}";
    const std::string bare = R"({"procedures": [)" + procedure + "]}";
    struct Row {
        const char* name;
        bool userFile;
        bool projectFile;
        std::string description;
        std::vector<std::string> flags;
        bool insert;
        std::string winner;
    };
    const Row rows[] = {
        {"the built-in defaults", false, false, bare, {}, false, "callInProgress"},
        {"the user's SBW.INI", true, false, bare, {}, false, "fromUser"},
        {"--options in place of the user's",
         true,
         false,
         bare,
         {"--options", (dir_ / "mine.ini").string()},
         false,
         "fromOptionsFlag"},
        {"--no-options", true, true, bare, {"--no-options"}, true, "callInProgress"},
        {"--no-options keeps the description's file",
         true,
         true,
         described,
         {"--no-options"},
         true,
         "fromOptionsFile"},
        {"the project's Stubsmith.ini over the user's", true, true, bare, {}, true, "fromProject"},
        {"generate reads no project's file", true, true, bare, {}, false, "fromUser"},
        {"the description's optionsFile over the project's",
         true,
         true,
         described,
         {},
         true,
         "fromOptionsFile"},
        {"the description's options over its optionsFile",
         true,
         true,
         withOptions,
         {},
         true,
         "fromOptions"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(dir_ / "home" / "SBW.INI");
        fs::remove(dir_ / "Inventory" / "Stubsmith.ini");
        if (row.userFile) WriteBytes(dir_ / "home" / "SBW.INI", layerFile("fromUser"));
        if (row.projectFile) {
            WriteBytes(dir_ / "Inventory" / "Stubsmith.ini", layerFile("fromProject"));
        }
        WriteBytes(dir_ / "Inventory" / "d.json", row.description);
        std::vector<std::string> args = {row.insert ? "insert" : "generate"};
        args.insert(args.end(), row.flags.begin(), row.flags.end());
        if (row.insert) {
            args.insert(args.end(), {"--force", "--dry-run", "--project", vbp.string(),
                                     "--component", "CItem"});
        }
        args.push_back((dir_ / "Inventory" / "d.json").string());
        const RunResult result = RunCli(args);
        EXPECT_EQ(result.status, kExitSuccess) << result.err;
        EXPECT_NE(result.out.find("Static " + row.winner + " As Boolean"), std::string::npos)
            << result.out;
    }
}

TEST_F(OptionsCommandTest, TheLanguageLevelComesFromTheProjectWhenNothingSetsIt) {
    // Inventory is a project in VB6's format: its typed Optional keeps its type there.
    namespace fs = std::filesystem;
    fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory",
             dir_ / "Inventory", fs::copy_options::recursive);
    fs::create_directories(dir_ / "home");
    WriteBytes(dir_ / "vb4.vbp", "Type=Exe\r\nModule=Module1; Inventory\\Modules\\Module1.bas\r\n");
    WriteBytes(dir_ / "lone.bas",
               "Attribute VB_Name = \"Lone\"\r\n#If VBA7 Then\r\n"
               "Private Declare PtrSafe Sub Sleep Lib \"kernel32\" "
               "(ByVal ms As Long)\r\n#End If\r\n");
    WriteBytes(dir_ / "wide.bas", "Attribute VB_Name = \"Wide\"\r\nPrivate h As LongPtr\r\n");
    WriteBytes(
        dir_ / "d.json",
        R"({"procedures": [{"procName": "Calc", "parameterText": "Optional x As Long = 5"}]})");
    const std::string typed = "Optional x As Long = 5)";
    const std::string variant = "Optional x As Variant)";
    const std::string vb6 = (dir_ / "Inventory" / "Inventory.vbp").string();
    struct Row {
        const char* name;
        std::vector<std::string> target;
        std::string userFile;  // empty: none
        std::string declared;
    };
    const Row rows[] = {
        {"a VB6 project", {"--project", vb6, "--component", "Module1"}, "", typed},
        {"a VB6 project, --language 4",
         {"--language", "4", "--project", vb6, "--component", "Module1"},
         "",
         variant},
        {"a VB6 project, the user's file says 4",
         {"--project", vb6, "--component", "Module1"},
         "LanguageLevel=4\r\n",
         variant},
        {"a VB6 project, --no-options",
         {"--no-options", "--project", vb6, "--component", "Module1"},
         "",
         variant},
        {"a VB4 project",
         {"--project", (dir_ / "vb4.vbp").string(), "--component", "Module1"},
         "",
         variant},
        {"a module with PtrSafe under #If VBA7",
         {"--module", (dir_ / "lone.bas").string()},
         "",
         typed},
        {"a module with LongPtr outside #If",
         {"--module", (dir_ / "wide.bas").string()},
         "",
         typed},
        {"the user's file says 5, which is 6",
         {"--project", (dir_ / "vb4.vbp").string(), "--component", "Module1"},
         "LanguageLevel=5\r\n",
         typed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(dir_ / "home" / "SBW.INI");
        if (!row.userFile.empty()) WriteBytes(dir_ / "home" / "SBW.INI", row.userFile);
        std::vector<std::string> args = {"insert", "--dry-run"};
        args.insert(args.end(), row.target.begin(), row.target.end());
        args.push_back((dir_ / "d.json").string());
        const RunResult result = RunCli(args);
        EXPECT_EQ(result.status, kExitSuccess) << result.err;
        EXPECT_NE(result.out.find(row.declared), std::string::npos) << result.out;
    }
    // generate has no project: 4, whatever a module would show.
    fs::remove(dir_ / "home" / "SBW.INI");
    const RunResult generated = RunCli({"generate", (dir_ / "d.json").string()});
    EXPECT_NE(generated.out.find(variant), std::string::npos) << generated.out;
}

TEST_F(OptionsCommandTest, ALanguageLevelThatIsNoneIsAWarningAndMeans4) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "home");
    WriteBytes(dir_ / "home" / "SBW.INI", "IndentTabs=1\r\nLanguageLevel=9\r\n");
    WriteBytes(
        dir_ / "d.json",
        R"({"procedures": [{"procName": "Calc", "parameterText": "Optional x As Long = 5"}]})");
    const RunResult result = RunCli({"generate", (dir_ / "d.json").string()});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_TRUE(result.err.starts_with(
        "stubsmith-cli: warning: " + (dir_ / "home" / "SBW.INI").string() +
        ":2: LanguageLevel=9 is no language level (4, 6 or 7; 5 means 6): the code is for VB4\n"))
        << result.err;
    EXPECT_NE(result.out.find("Optional x As Variant"), std::string::npos);
}

TEST_F(OptionsCommandTest, SetWritesOneKeyAndShowSaysWhereEachValueComesFrom) {
    namespace fs = std::filesystem;
    const fs::path file = dir_ / "home" / "SBW.INI";
    // Into no file: made, with the one line.
    RunResult result = RunCli({"options", "set", "LanguageLevel", "6"});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(ReadBytes(file), "LanguageLevel=6\r\n");
    // Into a file: its line of that key (in any case) changes, every other byte stays.
    WriteBytes(file, "; mine\nindenttabs=2\nTraceRoutine=Log\n");
    result = RunCli({"options", "set", "IndentTabs", "3"});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(ReadBytes(file), "; mine\nIndentTabs=3\nTraceRoutine=Log\n");
    result = RunCli({"options", "set", "rem2", " %R!"});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(ReadBytes(file), "; mine\nIndentTabs=3\nTraceRoutine=Log\nRem2= %R!\n");

    struct Refused {
        std::vector<std::string> args;
        std::string message;
    };
    const Refused refused[] = {
        {{"options", "set", "IndentTab", "1"}, "unknown option \"IndentTab\""},
        {{"options", "set", "LanguageLevel", "8"}, "LanguageLevel must be 4, 5, 6 or 7, not \"8\""},
        {{"options", "set", "RemarkBanner", "x"}, "RemarkBanner must be an integer from 0 to 2"},
        {{"options", "set", "Rem21", "x"}, "remark lines are Rem1 to Rem20"},
        {{"options", "set", "TraceRoutine"}, "missing KEY VALUE"},
    };
    const std::string before = ReadBytes(file);
    for (const Refused& row : refused) {
        SCOPED_TRACE(row.message);
        result = RunCli(row.args);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
        EXPECT_EQ(ReadBytes(file), before);
    }

    result = RunCli({"options", "show", "--origin"});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_NE(result.out.find("IndentTabs=3\t(" + file.string() + ":2)\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("TraceRoutine=Log\t(" + file.string() + ":3)\n"), std::string::npos);
    EXPECT_NE(result.out.find("TabSpaces=4\t(built-in)\n"), std::string::npos);
    EXPECT_NE(result.out.find("LanguageLevel=4\t(built-in)\n"), std::string::npos);
    EXPECT_NE(result.out.find("Rem2= %R!\t(" + file.string() + ":4)\n"), std::string::npos);
}

}  // namespace
}  // namespace stubsmith
