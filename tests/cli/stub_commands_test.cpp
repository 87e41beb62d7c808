// implement, handlers, encapsulate and members on a small project on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "operations/json.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::RunCli;
using test_support::RunResult;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

const std::string kShape =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
    "Attribute VB_Name = \"IShape\"\r\nOption Explicit\r\n"
    "Public Name As String\r\n"
    "Public Function Area(Optional ByVal Scale As Double = 1.5) As Double\r\nEnd Function\r\n";
const std::string kCircle =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
    "Attribute VB_Name = \"cCircle\"\r\nOption Explicit\r\nImplements IShape\r\n"
    "Private m_Radius As Double\r\n";
const std::string kForm =
    "VERSION 5.00\r\nBegin VB.Form frmMain \r\n   Caption = \"Main\"\r\n"
    "   Begin VB.CommandButton cmdOK \r\n      Caption = \"OK\"\r\n   End\r\nEnd\r\n"
    "Attribute VB_Name = \"frmMain\"\r\nOption Explicit\r\n"
    "Private cmdOK_Click As Long\r\n";

class StubCommandsTest : public testing::Test {
  protected:
    StubCommandsTest() {
        WriteBytes(folder / "P.vbp",
                   "Type=Exe\r\nClass=IShape; IShape.cls\r\nClass=cCircle; cCircle.cls\r\n"
                   "Form=frmMain.frm\r\n");
        WriteBytes(folder / "IShape.cls", kShape);
        WriteBytes(folder / "cCircle.cls", kCircle);
        WriteBytes(folder / "frmMain.frm", kForm);
        environment.programDirectory = [this] { return home.path().string(); };
    }
    RunResult Run(std::vector<std::string> args) { return RunCli(args, "", environment); }

    TemporaryDirectory folder;
    TemporaryDirectory home;
    CliEnvironment environment = test_support::FixedEnvironment();
};

TEST_F(StubCommandsTest, ImplementWritesTheInterfacesMembersIntoTheModule) {
    const std::string project = (folder / "P.vbp").string();
    const RunResult result =
        Run({"implement", "--project", project, "--component", "cCircle", "--not-implemented"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Inserted into cCircle"), std::string::npos) << result.err;
    const std::string module = ReadBytes(folder / "cCircle.cls");
    EXPECT_TRUE(module.starts_with(kCircle));
    for (const char* line : {"Private Function IShape_Area(Optional ByVal Scale As Double = 1.5) "
                             "As Double\r\n",
                             "Private Property Get IShape_Name() As String\r\n",
                             "Private Property Let IShape_Name(ByVal RHS As String)\r\n",
                             "    Err.Raise 445 ' Object doesn't support this action\r\n"}) {
        EXPECT_NE(module.find(line), std::string::npos) << line << module;
    }
    // Written once: a second run finds nothing to write.
    const RunResult again = Run({"implement", "--project", project, "--component", "cCircle"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("nothing to write"), std::string::npos) << again.err;
    EXPECT_EQ(ReadBytes(folder / "cCircle.cls"), module);
}

TEST_F(StubCommandsTest, AModuleAloneIsReadWithTheModulesOfItsFolder) {
    const RunResult result =
        Run({"implement", "--module", (folder / "cCircle.cls").string(), "--dry-run"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("+Private Function IShape_Area("), std::string::npos) << result.out;
    EXPECT_EQ(ReadBytes(folder / "cCircle.cls"), kCircle);
}

TEST_F(StubCommandsTest, AClashRefusesTheHandlersUnlessForced) {
    const std::vector<std::string> args = {"handlers", "--module",
                                           (folder / "frmMain.frm").string(), "--object", "cmdOK"};
    const RunResult refused = Run(args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("the module has the variable cmdOK_Click at line 10"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadBytes(folder / "frmMain.frm"), kForm);
    std::vector<std::string> other = args;
    other.insert(other.end(), {"--event", "GotFocus"});
    const RunResult written = Run(other);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_NE(ReadBytes(folder / "frmMain.frm").find("Private Sub cmdOK_GotFocus()\r\n"),
              std::string::npos);
}

TEST_F(StubCommandsTest, EncapsulateWithTheTemplateOfTheOptionsFile) {
    WriteBytes(home / "opts.ini", "[Options]\r\nPrivatePropTemplate=m_%P\r\n");
    const RunResult result = Run(
        {"encapsulate", "--module", (folder / "cCircle.cls").string(), "--read-only", "--dry-run"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("+Public Property Get Radius() As Double"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("Property Let"), std::string::npos) << result.out;
}

// The options as every command layers them: the user's SBW.INI, then the project's
// Stubsmith.ini over it, for the stubs as for generate.
TEST_F(StubCommandsTest, TheStubsTakeTheProjectsOptionsFileOverTheUsers) {
    WriteBytes(home / "SBW.INI", "[Options]\r\nTabSpaces=8\r\n");
    const std::string project = (folder / "P.vbp").string();
    const std::vector<std::string> args = {"implement",   "--project", project,
                                           "--component", "cCircle",   "--not-implemented",
                                           "--dry-run"};
    const RunResult user = Run(args);
    EXPECT_EQ(user.status, 0) << user.err;
    EXPECT_NE(user.out.find("\n+        Err.Raise 445"), std::string::npos) << user.out;
    WriteBytes(folder / "Stubsmith.ini", "[Options]\r\nTabSpaces=2\r\n");
    const RunResult shared = Run(args);
    EXPECT_EQ(shared.status, 0) << shared.err;
    EXPECT_NE(shared.out.find("\n+  Err.Raise 445"), std::string::npos) << shared.out;
    const RunResult handlers =
        Run({"handlers", "--module", (folder / "frmMain.frm").string(), "--object", "cmdOK",
             "--event", "GotFocus", "--dry-run", "--not-implemented"});
    EXPECT_NE(handlers.out.find("\n+  Err.Raise 445"), std::string::npos) << handlers.out;
}

TEST_F(StubCommandsTest, MembersListsWhatCanBeWrittenAsTextAndJson) {
    const std::string project = (folder / "P.vbp").string();
    const RunResult text = Run({"members", "--project", project, "--component", "cCircle"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Implements IShape:\n  [ ] Private Function IShape_Area("),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  [ ] m_Radius As Double -> Property Get/Let Radius"),
              std::string::npos)
        << text.out;
    const RunResult json =
        Run({"members", "--json", "--project", project, "--component", "cCircle"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_FALSE(FindJsonSyntaxError(json.out).has_value()) << json.out;
    EXPECT_NE(json.out.find("\"procedure\": \"IShape_Area\""), std::string::npos) << json.out;
    const RunResult schema = Run({"help", "members-schema"});
    EXPECT_FALSE(FindJsonSyntaxError(schema.out).has_value());
}

TEST_F(StubCommandsTest, UsageErrors) {
    const std::string module = (folder / "cCircle.cls").string();
    struct Row {
        std::vector<std::string> args;
        const char* message;
    };
    const Row rows[] = {
        {{"handlers", "--module", module}, "handlers: missing --object NAME"},
        {{"encapsulate", "--read-only", "--write-only", "--module", module},
         "--read-only and --write-only exclude each other"},
        {{"implement"}, "implement: missing --project P.vbp --component NAME, or --module FILE"},
        {{"implement", "--module", module, "--field", "x"}, "implement: unknown option '--field'"},
        {{"members", "--module", module, "--dry-run"}, "members: unknown option '--dry-run'"},
        {{"implement", "--module", module, "--skeleton", "a.json", "--options", "b.ini"},
         "--skeleton and --options go alone"},
        {{"implement", "--module", module, "--lock-wait", "soon"},
         "implement: --lock-wait takes a number of seconds"},
    };
    for (const Row& row : rows) {
        const RunResult result = Run(row.args);
        EXPECT_EQ(result.status, 2) << row.message;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    }
    EXPECT_EQ(ReadBytes(folder / "cCircle.cls"), kCircle);
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

TEST_F(StubCommandsTest, ADescriptionGoesIntoAModuleFileButNotOnTheClipboard) {
    WriteBytes(folder / "d.json",
               R"({"procedures": [{"procName": "Grow", "procType": 1, "returnTypeName": "Long",)"
               R"( "description": "Grows the \"circle\""}]})");
    const RunResult generated = Run({"generate", (folder / "d.json").string()});
    EXPECT_EQ(generated.status, 0) << generated.err;
    EXPECT_EQ(generated.out.find("Attribute"), std::string::npos) << generated.out;
    const RunResult inserted = Run(
        {"insert", "--module", (folder / "cCircle.cls").string(), (folder / "d.json").string()});
    EXPECT_EQ(inserted.status, 0) << inserted.err;
    EXPECT_NE(ReadBytes(folder / "cCircle.cls")
                  .find("Public Function Grow() As Long\r\n"
                        "Attribute Grow.VB_Description = \"Grows the \"\"circle\"\"\"\r\n"),
              std::string::npos)
        << ReadBytes(folder / "cCircle.cls");
    WriteBytes(folder / "two.json",
               R"({"procedures": [{"procName": "Grow", "description": "one\ntwo"}]})");
    const RunResult refused = Run({"generate", (folder / "two.json").string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("procedures[0].description: must be one line"), std::string::npos)
        << refused.err;
}

}  // namespace
}  // namespace stubsmith
