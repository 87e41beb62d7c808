// Warnings on the command line: one line each at the place of the field in the description,
// or of the clash in the module; nothing new for a description without warnings; and
// --strict, which writes nothing when there is any.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::FixedEnvironment;
using test_support::ReadBytes;
using test_support::RunCli;
using test_support::RunResult;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// Two procedures: the second has a reserved word as a parameter, on line 3, and its
// Optional parameter before a required one.
const std::string kWarned =
    "{\"procedures\": [{\"procName\": \"Fine\"},\n"
    "  {\"procName\": \"Calc\", \"procType\": 1,\n"
    "   \"parameterText\": \"Optional x\\nDate\"}]}\n";

class WarningsCommandTest : public testing::Test {
  protected:
    WarningsCommandTest() {
        fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory",
                 project.path(), fs::copy_options::recursive);
        environment.programDirectory = [this] { return home.path().string(); };
    }
    std::string Description(const std::string& json) {
        WriteBytes(project / "d.json", json);
        return (project / "d.json").string();
    }

    TemporaryDirectory project;
    TemporaryDirectory home;
    CliEnvironment environment = FixedEnvironment();
};

TEST_F(WarningsCommandTest, EachWarningIsOneLineAtItsFieldAndTheCodeIsWritten) {
    const std::string path = Description(kWarned);
    const RunResult result = RunCli({"generate", path}, "", environment);
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_NE(result.out.find("Public Function Calc(Optional x As Variant, Date) As Integer"),
              std::string::npos);
    const std::string at =
        "stubsmith-cli: warning: " + path + ":3:21: procedures[1].parameterText: ";
    EXPECT_EQ(result.err,
              at +
                  "\"Date\" is a reserved word of Visual Basic: a parameter of that name does "
                  "not compile\n" +
                  at +
                  "the required parameter \"Date\" follows the Optional parameter \"x\": "
                  "every parameter after an Optional one must be Optional\n");
}

TEST_F(WarningsCommandTest, ADescriptionWithoutWarningsPrintsNothingNew) {
    const RunResult result =
        RunCli({"generate", "--strict", std::string(STUBSMITH_SOURCE_DIR) + "/examples/color.json"},
               "", environment);
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(result.out.empty());
}

TEST_F(WarningsCommandTest, StrictWritesNothingWhenAnythingWarns) {
    struct Row {
        const char* name;
        std::string json;
        int warnings;
    };
    const Row rows[] = {
        {"warnings", kWarned, 2},
        // A message of generation counts too: a local variable without a name.
        {"a generation message",
         R"({"procedures": [{"procName": "Calc", "variableText": " as Long"}]})", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result =
            RunCli({"generate", "--strict", Description(row.json)}, "", environment);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.ends_with(
            "stubsmith-cli: error: --strict: " + std::to_string(row.warnings) +
            (row.warnings == 1 ? " warning" : " warnings") + "; nothing was written\n"))
            << result.err;
    }
}

TEST_F(WarningsCommandTest, ANameTheModuleHasIsToldAtItsLineThere) {
    const fs::path module = project / "Modules" / "Module1.bas";
    const std::string before = ReadBytes(module);
    const std::string path =
        Description(R"({"procedures": [{"procName": "main", "procType": 1}]})");
    const std::vector<std::string> insert = {
        "insert", "--project", (project / "Inventory.vbp").string(), "--component", "Module1"};
    std::vector<std::string> strict = insert;
    strict.insert(strict.begin() + 1, "--strict");
    strict.push_back(path);
    const RunResult refused = RunCli(strict, "", environment);
    EXPECT_EQ(refused.status, kExitUsage);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(refused.err.starts_with("stubsmith-cli: warning: " + module.string() +
                                        ":9:1: procedures[0].procName: the module already has "
                                        "a Sub \"Main\" (line 9)"))
        << refused.err;
    EXPECT_EQ(ReadBytes(module), before) << "--strict leaves the module as it was";

    // A second Main keeps the module from compiling: refused unless forced.
    std::vector<std::string> plain = insert;
    plain.push_back(path);
    const RunResult clash = RunCli(plain, "", environment);
    EXPECT_EQ(clash.status, kExitUsage);
    EXPECT_EQ(clash.out, "");
    EXPECT_EQ(clash.err, refused.err.substr(0, refused.err.find("stubsmith-cli: error:")) +
                             "stubsmith-cli: error: insert: 1 clash of names would keep the "
                             "module from compiling; nothing was written (--force inserts "
                             "anyway)\n");
    EXPECT_EQ(ReadBytes(module), before);

    std::vector<std::string> forced = insert;
    forced.insert(forced.begin() + 1, "--force");
    forced.push_back(path);
    const RunResult inserted = RunCli(forced, "", environment);
    EXPECT_EQ(inserted.status, kExitSuccess) << inserted.err;
    EXPECT_NE(ReadBytes(module), before) << "--force inserts it all the same";

    // --force lifts the refusal of a clash only: --strict still refuses every warning.
    std::vector<std::string> both = strict;
    both.insert(both.begin() + 1, "--force");
    const std::string once = ReadBytes(module);
    EXPECT_EQ(RunCli(both, "", environment).status, kExitUsage);
    EXPECT_EQ(ReadBytes(module), once);
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// A project that names no references beyond the VB run time knows no types but its own:
// another unqualified name cannot compile there. With other references its types are not
// known here, and nothing is said of them.
TEST_F(WarningsCommandTest, AnUnknownTypeWarnsInAProjectWithoutOtherReferences) {
    const std::string path = Description(R"({"procedures": [{"procName": "Use", "parameterText":
        "a As Recordset\nb As CItem\nc As StdFont\nd As VbMsgBoxResult\ne As ADODB.Recordset\nf As Intger"}]})");
    const std::vector<std::string> insert = {
        "insert",      "--dry-run", "--project", (project / "Inventory.vbp").string(),
        "--component", "Module1",   path};
    RunResult result = RunCli(insert, "", environment);
    EXPECT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_NE(result.err.find("procedures[0].parameterText: the parameter \"a\" is of the type "
                              "\"Recordset\", which neither Visual Basic nor the project knows "
                              "(it names no references beyond the VB run time)"),
              std::string::npos)
        << result.err;
    // The project's class, the run time's types, a qualified name: none warns; a near miss
    // of a basic type says what it means.
    EXPECT_EQ(result.err.find("\"CItem\""), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("\"StdFont\""), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("\"VbMsgBoxResult\""), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("ADODB"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("did you mean \"Integer\"?"), std::string::npos) << result.err;

    // With a reference to another library (ADO here), its types may be any: silent.
    const fs::path vbp = project / "Inventory.vbp";
    WriteBytes(vbp, ReadBytes(vbp) +
                        "Reference=*\\G{2A75196C-D9EB-4129-B803-931327F72D5C}#2.8#0#msado28.tlb#"
                        "Microsoft ActiveX Data Objects 2.8 Library\r\n");
    result = RunCli(insert, "", environment);
    EXPECT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(result.err.find("Recordset"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("did you mean \"Integer\"?"), std::string::npos) << result.err;
    // So with a control (Object=), and without a project at all.
    WriteBytes(vbp, ReadBytes(vbp).substr(0, ReadBytes(vbp).rfind("Reference=")) +
                        "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX\r\n");
    EXPECT_EQ(RunCli(insert, "", environment).err.find("Recordset"), std::string::npos);
    const RunResult alone = RunCli(
        {"insert", "--dry-run", "--module", (project / "Modules" / "Module1.bas").string(), path},
        "", environment);
    EXPECT_EQ(alone.err.find("Recordset"), std::string::npos) << alone.err;
}

}  // namespace
}  // namespace stubsmith
