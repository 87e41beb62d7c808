// Tests of "insert": generated code into a module of a real project, or into one module file,
// with the code on standard output whenever it cannot go in.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/processes.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::RunCli;
using test_support::RunResult;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// A property with its backing variable: a declaration for the declarations section, and two
// procedures whose bodies are indented with tabs.
const std::string kProperty =
    R"({"options": {"AuthorName": "Ann", "TabSpaces": 2}, "procedures": [
        {"procName": "Level", "procType": 2, "returnTypeName": "Long",
         "usePrivateVariable": true}]})";

// The Inventory project copied to a temporary folder, with a program directory of its own.
class InsertCommandTest : public testing::Test {
  protected:
    InsertCommandTest() {
        fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory",
                 project.path(), fs::copy_options::recursive);
        WriteBytes(project / "level.json", kProperty);
        environment.programDirectory = [this] { return home.path().string(); };
    }

    RunResult Insert(std::vector<std::string> target) {
        std::vector<std::string> args{"insert"};
        args.insert(args.end(), target.begin(), target.end());
        args.push_back((project / "level.json").string());
        return RunCli(args, "", environment);
    }
    // What the wizard would put on the clipboard: the code with its tabs.
    std::string ClipboardText() {
        return RunCli({"generate", (project / "level.json").string()}, "", environment).out;
    }

    TemporaryDirectory project;
    TemporaryDirectory home;
    CliEnvironment environment = test_support::FixedEnvironment();
};

TEST_F(InsertCommandTest, PutsTheDeclarationsAndProceduresWhereTheyBelongInEachKindOfModule) {
    const std::string text = ClipboardText();
    const std::size_t firstProcedure = text.find("Public Property");
    ASSERT_NE(firstProcedure, std::string::npos) << text;
    const std::string declaration = text.substr(0, firstProcedure);
    ASSERT_EQ(declaration,
              "' Form-level variable used by Level Property\r\nPrivate m_Level As Long\r\n\r\n");
    // Tabs become two blanks, and the module ends with the last procedure.
    std::string procedures = ReplaceString(text.substr(firstProcedure), "\t", "  ");
    while (procedures.ends_with("\r\n\r\n")) procedures.resize(procedures.size() - 2);

    struct Row {
        const char* component;  // as the user types it: case does not matter
        const char* file;
        const char* lastDeclaration;  // the declaration goes after this line
    };
    const Row rows[] = {
        {"module1", "Modules/Module1.bas", "Private mItems As Collection\r\n"},
        {"CItem", "Classes/citem.CLS", "Option Explicit\r\n"},
        {"FRMMAIN", "Forms/frmMain.frm", "Option Explicit\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.component);
        const fs::path file = project / row.file;
        const std::string before = ReadBytes(file);
        fs::permissions(file,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const RunResult result = Insert(
            {"--project", (project / "Inventory.vbp").string(), "--component", row.component});
        ASSERT_EQ(result.status, kExitSuccess) << result.err;
        EXPECT_TRUE(result.err.starts_with("Inserted into ")) << result.err;
        EXPECT_EQ(result.out, "") << "standard output carries only code";

        // The declaration after the module's last one, the procedures at the end, one blank
        // line before them, and every other byte where it was.
        const std::size_t at = before.find(row.lastDeclaration) + std::strlen(row.lastDeclaration);
        const std::string rest = before.substr(at);
        const std::string separator = rest.ends_with("\r\n\r\n") ? "" : "\r\n";
        EXPECT_EQ(ReadBytes(file), before.substr(0, at) +
                                       declaration.substr(0, declaration.size() - 2) + rest +
                                       separator + procedures);
        EXPECT_EQ(fs::status(file).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << "the module keeps its permissions";
    }
    EXPECT_TRUE(home.Entries().empty()) << "the temporary file is gone";
}

TEST_F(InsertCommandTest, InsertsIntoOneModuleFileWithoutAProject) {
    // A module exported from a VBA host, with LF line ends from a version control system.
    const std::string module =
        "Attribute VB_Name = \"Sheet1Code\"\nOption Explicit\n\nSub Go()\nEnd Sub\n";
    WriteBytes(project / "sheet1.bas", module);
    const RunResult result = Insert({"--module=" + (project / "sheet1.bas").string()});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(result.err, "Inserted into Sheet1Code (" + (project / "sheet1.bas").string() + ")\n");
    EXPECT_EQ(result.out, "");
    const std::string after = ReadBytes(project / "sheet1.bas");
    EXPECT_TRUE(after.starts_with(
        "Attribute VB_Name = \"Sheet1Code\"\nOption Explicit\n"
        "' Form-level variable used by Level Property\nPrivate m_Level As Long\n\n"
        "Sub Go()\nEnd Sub\n\nPublic Property Get Level() As Long\n"))
        << after;
    EXPECT_EQ(after.find('\r'), std::string::npos) << "the module keeps its line ends";
}

TEST_F(InsertCommandTest, WhenTheCodeCannotGoInItGoesToStandardOutput) {
    struct Row {
        const char* name;
        std::function<void(const fs::path& module)> fault;
        const char* component;
        const char* reason;
    };
    const Row rows[] = {
        {"unknown component", [](const fs::path&) {}, "Module9",
         "the project has no component \"Module9\""},
        {"the module file is missing", [](const fs::path& m) { fs::remove(m); }, "Module1",
         "MODULE1.BAS"},
        {"a directory stands where the module should be",
         [](const fs::path& m) {
             fs::remove(m);
             fs::create_directory(m);
         },
         "Module1", "Is a directory"},
        // As a version control system that locks files leaves those not checked out; not
        // replaced even by root.
        {"the module has no write permission",
         [](const fs::path& m) {
             fs::permissions(m, fs::perms::owner_read | fs::perms::group_read);
         },
         "Module1", "Module1.bas is read-only (it has no write permission); it is left as it was"},
    };
    const std::string text = ClipboardText();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path module = project / "Modules" / "Module1.bas";
        fs::remove_all(module);
        fs::copy_file(
            fs::path(STUBSMITH_SOURCE_DIR) / "tests/fixtures/Inventory/Modules/Module1.bas",
            module);
        row.fault(module);
        const fs::file_type type = fs::symlink_status(module).type();
        const std::string before = type == fs::file_type::regular ? ReadBytes(module) : "";

        const RunResult result = Insert(
            {"--project", (project / "Inventory.vbp").string(), "--component", row.component});
        EXPECT_EQ(result.status, kExitFailure);
        EXPECT_EQ(result.out, text) << "the clipboard's text, tabs and all";
        EXPECT_TRUE(result.err.starts_with("stubsmith-cli: error: cannot insert into " +
                                           std::string(row.component) + ": "))
            << result.err;
        EXPECT_NE(result.err.find(row.reason), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
        EXPECT_EQ(fs::symlink_status(module).type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(ReadBytes(module), before);
        }
        EXPECT_TRUE(home.Entries().empty());
    }
}

TEST_F(InsertCommandTest, ALostStandardOutputCannotTurnADoneInsertionIntoAFailure) {
    const fs::path module = project / "Modules" / "Module1.bas";
    std::istringstream in;
    std::ostringstream out;
    out.setstate(std::ios::badbit);  // as a closed pipe would have it
    std::ostringstream err;
    const int status = stubsmith::Run({"insert", "--project", (project / "Inventory.vbp").string(),
                                       "--component", "Module1", (project / "level.json").string()},
                                      in, out, err, environment);
    EXPECT_EQ(status, kExitSuccess) << err.str();
    EXPECT_TRUE(err.str().starts_with("Inserted into Module1 (")) << err.str();
    const std::string after = ReadBytes(module);
    EXPECT_EQ(after.find("Property Get Level("), after.rfind("Property Get Level("))
        << "inserted once";
}

TEST_F(InsertCommandTest, CodeThatWouldOutgrowAModuleIsRefusedBeforeAnythingIsWritten) {
    // Three lines of 2,000 tabs each, every tab to become 32,767 blanks: about 196 MB.
    WriteBytes(project / "deep.json",
               R"({"options": {"TabSpaces": 32767, "IndentTabs": 2000},
                   "procedures": [{"procName": "Deep", "variableText": "a\nb\nc"}]})");
    const fs::path module = project / "Modules" / "Module1.bas";
    const std::string before = ReadBytes(module);
    const RunResult result = RunCli({"insert", "--project", (project / "Inventory.vbp").string(),
                                     "--component", "Module1", (project / "deep.json").string()},
                                    "", environment);
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_NE(result.err.find("larger than a module may be (64 MiB)"), std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("\t\t\t"), std::string::npos) << "the code keeps its tabs";
    EXPECT_TRUE(ReadBytes(module) == before) << "the module is as it was";
    EXPECT_TRUE(home.Entries().empty()) << "no temporary file was made";
}

TEST_F(InsertCommandTest, AProjectOrModuleFileThatCannotBeReadIsBadInput) {
    WriteBytes(project / "Bad.vbp", "Type=Exe\r\nName=\"Bad\"\r\nnot a setting\r\n");
    fs::create_directory(project / "Folder.vbp");
    ASSERT_EQ(::mkfifo((project / "pipe.bas").c_str(), 0600), 0);
    struct Row {
        const char* name;
        std::vector<std::string> target;
        std::string message;  // the error line after "stubsmith-cli: error: "
    };
    const std::string dir = project.path().string() + "/";
    const Row rows[] = {
        {"missing project",
         {"--project", dir + "None.vbp", "--component", "Module1"},
         dir + "None.vbp: No such file or directory"},
        {"project that is a directory",
         {"--project", dir + "Folder.vbp", "--component", "Module1"},
         dir + "Folder.vbp: Is a directory"},
        {"project with a line that is no setting",
         {"--project", dir + "Bad.vbp", "--component", "Module1"},
         dir + "Bad.vbp:3:1: the line is neither blank, a [section] nor Key=Value (not a setting)"},
        {"missing module",
         {"--module", dir + "none.bas"},
         dir + "none.bas: No such file or directory"},
        {"module that is a FIFO", {"--module", dir + "pipe.bas"}, dir + "pipe.bas: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result = Insert(row.target);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("stubsmith-cli: error: " + row.message)) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    }
}

TEST_F(InsertCommandTest, WritesOnlyIntoModulesOfTheKindsVisualBasicHas) {
    // Every way to a file (--module, a project's line) takes only a module's extension, in any
    // case; anything else is bad input, named with the kinds it takes, and nothing changes.
    WriteBytes(project / "notes.txt", "Shopping list\r\n");
    WriteBytes(project / "README.md", "# Inventory\n");
    WriteBytes(project / "Makefile", "all:\n");
    WriteBytes(project / "Odd.vbp",
               "Type=Exe\r\nModule=Notes; notes.txt\r\n"
               "Module=Self; Odd.vbp\r\nModule=Upper; UPPER.BAS\r\n"
               "UserControl=Dial.CTL\r\n");
    WriteBytes(project / "UPPER.BAS", "Attribute VB_Name = \"Upper\"\r\n");
    WriteBytes(project / "Dial.CTL", "VERSION 5.00\r\nAttribute VB_Name = \"Dial\"\r\n");
    const std::string dir = project.path().string() + "/";
    const std::string odd = dir + "Odd.vbp";
    struct Row {
        const char* name;
        std::vector<std::string> target;
        std::string file;  // the file refused; empty: the insertion goes in
    };
    const Row rows[] = {
        {"a project file as a module", {"--module", dir + "Inventory.vbp"}, "Inventory.vbp"},
        {"a text", {"--module", dir + "notes.txt"}, "notes.txt"},
        {"a README", {"--module", dir + "README.md"}, "README.md"},
        {"no extension", {"--module", dir + "Makefile"}, "Makefile"},
        {"a project's line naming a text", {"--project", odd, "--component", "Notes"}, "notes.txt"},
        {"a project's line naming itself", {"--project", odd, "--component", "Self"}, "Odd.vbp"},
        {"a module in upper case", {"--module", dir + "UPPER.BAS"}, ""},
        {"a project's line to a module in upper case",
         {"--project", odd, "--component", "Upper", "--force"},
         ""},
        {"a user control", {"--project", odd, "--component", "Dial"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = row.file.empty() ? "" : ReadBytes(project / row.file);
        const RunResult result = Insert(row.target);
        if (row.file.empty()) {
            EXPECT_EQ(result.status, kExitSuccess) << result.err;
            continue;
        }
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "stubsmith-cli: error: " + dir + row.file +
                                  ": not a module file (a module is a .bas, .cls, .frm, .ctl, "
                                  ".pag, .dob or .dsr file)\n");
        EXPECT_EQ(ReadBytes(project / row.file), before);
    }
    EXPECT_TRUE(home.Entries().empty());
}

TEST_F(InsertCommandTest, AProcedureTheModuleOrTheDescriptionHasAlreadyIsRefusedUnlessForced) {
    // Module1 has a Sub Main (line 9); a clash that compiles (a Let beside a Get) goes in.
    const fs::path module = project / "Modules" / "Module1.bas";
    WriteBytes(project / "Modules" / "Module1.bas",
               ReadBytes(module) + "\r\nPublic Property Get Colour() As Long\r\nEnd Property\r\n");
    struct Row {
        const char* name;
        std::string procedures;
        int clashes;  // 0: inserted without --force
    };
    const Row rows[] = {
        {"a second Sub Main", R"({"procName": "main"})", 1},
        {"a Function named like the Sub", R"({"procName": "Main", "procType": "Function"})", 1},
        {"a Get where a Get is", R"({"procName": "colour", "procType": "ReadOnlyProperty"})", 1},
        {"a Get and Let where a Get is", R"({"procName": "Colour", "procType": "Property"})", 1},
        {"two procedures of one name in the description",
         R"({"procName": "Twice"}, {"procName": "TWICE", "procType": 1})", 1},
        {"a Let beside the Get", R"({"procName": "Colour", "procType": "WriteOnlyProperty"})", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = ReadBytes(module);
        WriteBytes(project / "clash.json", R"({"procedures": [)" + row.procedures + "]}");
        const std::vector<std::string> args = {
            "insert",      "--project", (project / "Inventory.vbp").string(),
            "--component", "Module1",   (project / "clash.json").string()};
        const RunResult result = RunCli(args, "", environment);
        if (row.clashes == 0) {
            EXPECT_EQ(result.status, kExitSuccess) << result.err;
            continue;
        }
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("stubsmith-cli: warning: "), std::string::npos) << result.err;
        EXPECT_TRUE(result.err.ends_with(
            "stubsmith-cli: error: insert: 1 clash of names would keep the module from "
            "compiling; nothing was written (--force inserts anyway)\n"))
            << result.err;
        EXPECT_EQ(ReadBytes(module), before);
        std::vector<std::string> forced = args;
        forced.insert(forced.begin() + 1, "--force");
        const RunResult inserted = RunCli(forced, "", environment);
        EXPECT_EQ(inserted.status, kExitSuccess) << inserted.err;
        EXPECT_NE(ReadBytes(module), before);
        EXPECT_NE(inserted.err.find("stubsmith-cli: warning: "), std::string::npos)
            << "the warning still shows";
        WriteBytes(module, before);
    }
}

TEST_F(InsertCommandTest, BadUsageNamesWhatIsMissing) {
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    const Row rows[] = {
        {{"insert", "a.json"},
         "insert: missing --project P.vbp --component NAME, or --module FILE"},
        {{"insert", "--project", "P.vbp", "a.json"}, "insert: --project needs --component NAME"},
        {{"insert", "--component", "M", "a.json"}, "insert: --component needs --project P.vbp"},
        {{"insert", "--module", "m.bas", "--component", "M", "a.json"},
         "insert: --module goes without --project and --component"},
        {{"insert", "--module", "m.bas"}, "insert: missing DESCRIPTION.json"},
        {{"insert", "--module", "m.bas", "a.json", "b.json"},
         "insert: too many arguments; expected one DESCRIPTION.json"},
        {{"insert", "--module", "a.bas", "--module", "b.bas", "a.json"},
         "insert: --module is given twice"},
        {{"insert", "a.json", "--module"}, "insert: --module needs a value"},
        {{"insert", "--module=", "a.json"}, "insert: --module needs a value"},
        {{"insert", "--modul", "a.bas", "a.json"}, "insert: unknown option '--modul'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const RunResult result = RunCli(row.args);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "stubsmith-cli: error: " + row.message + "; try 'stubsmith-cli --help'\n");
    }
}

TEST_F(InsertCommandTest, InsertionsAtTheSameTimeIntoOneModuleLoseNone) {
    // Twenty runs at once with one program directory, each with its own procedure: every one
    // of them lands, once.
    constexpr int kRuns = 20;
    const fs::path module = project / "m.bas";
    WriteBytes(module, "Attribute VB_Name = \"Shared\"\r\nOption Explicit\r\n");
    for (int i = 0; i < kRuns; ++i) {
        WriteBytes(project / ("d" + std::to_string(i) + ".json"),
                   R"({"procedures": [{"procName": "Proc)" + std::to_string(i) +
                       R"(", "procType": 2, "usePrivateVariable": true}]})");
    }
    const std::vector<int> statuses = test_support::RunTogether(kRuns, [&](int i) {
        return RunCli({"insert", "--module", module.string(),
                       (project / ("d" + std::to_string(i) + ".json")).string()},
                      "", environment)
            .status;
    });
    EXPECT_EQ(statuses, std::vector<int>(kRuns, kExitSuccess));
    const std::string after = ReadBytes(module);
    const std::size_t firstProcedure = after.find("Public Property");
    for (int i = 0; i < kRuns; ++i) {
        const std::string name = "Proc" + std::to_string(i);
        SCOPED_TRACE(name);
        const std::string variable = "Private m_" + name + " As Integer\r\n";
        const std::string getter = "Public Property Get " + name + "() As Integer\r\n";
        EXPECT_EQ(after.find(variable), after.rfind(variable));
        EXPECT_LT(after.find(variable), firstProcedure) << "with the declarations";
        EXPECT_NE(after.find(getter), std::string::npos);
        EXPECT_EQ(after.find(getter), after.rfind(getter));
    }
    EXPECT_TRUE(after.starts_with("Attribute VB_Name = \"Shared\"\r\nOption Explicit\r\n"));
    EXPECT_TRUE(home.Entries().empty()) << "no temporary file stays";
}

TEST_F(InsertCommandTest, InsertionsAtTheSameTimeIntoSeparateModulesGetTheirOwnCode) {
    // Sixty runs at once with one program directory: no run's text reaches another's module.
    constexpr int kRuns = 60;
    for (int i = 0; i < kRuns; ++i) {
        const std::string n = std::to_string(i);
        WriteBytes(project / ("m" + n + ".bas"), "Attribute VB_Name = \"M" + n + "\"\r\n");
        WriteBytes(project / ("d" + n + ".json"),
                   R"({"procedures": [{"procName": "Proc)" + n + R"("}]})");
    }
    const std::vector<int> statuses = test_support::RunTogether(kRuns, [&](int i) {
        const std::string n = std::to_string(i);
        return RunCli({"insert", "--module", (project / ("m" + n + ".bas")).string(),
                       (project / ("d" + n + ".json")).string()},
                      "", environment)
            .status;
    });
    EXPECT_EQ(statuses, std::vector<int>(kRuns, kExitSuccess));
    for (int i = 0; i < kRuns; ++i) {
        const std::string n = std::to_string(i);
        const std::string module = ReadBytes(project / ("m" + n + ".bas"));
        EXPECT_EQ(module.find("Public Sub Proc"), module.rfind("Public Sub Proc")) << n;
        EXPECT_NE(module.find("Public Sub Proc" + n + "()"), std::string::npos) << module;
    }
    EXPECT_TRUE(home.Entries().empty());
}

TEST_F(InsertCommandTest, AnInsertionKilledAnyMomentLeavesNoCopyOfTheCode) {
    // A module large enough that an insertion takes a while, killed at moments spread over it.
    const fs::path module = project / "big.bas";
    std::string text = "Attribute VB_Name = \"Big\"\r\n";
    while (text.size() < 8 * 1024 * 1024) text += "' filler line of a large module\r\n";
    WriteBytes(module, text);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const RunResult result =
                RunCli({"insert", "--module", module.string(), (project / "level.json").string()},
                       "", environment);
            ::_exit(result.status);
        }
        ::usleep(static_cast<useconds_t>(round * 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(home.Entries().empty()) << "round " << round;
        const std::string after = ReadBytes(module);
        EXPECT_TRUE(after == text || after.find("Property Get Level(") != std::string::npos)
            << "the module is whole, old or new";
        text = after;
    }
}

TEST_F(InsertCommandTest, AModuleOutsideTheProjectsFolderIsWrittenOnlyWhenAllowed) {
    // A project from someone else: one module many "..\" steps out, one a link to a file
    // outside; and a shared module beside the project in the work tree that holds it.
    TemporaryDirectory tree;
    const fs::path root = fs::canonical(tree.path());
    fs::create_directories(root / "repo/.git");
    fs::create_directories(root / "repo/app");
    fs::create_directories(root / "repo/Common");
    WriteBytes(root / "repo/Common/Utils.bas", "Attribute VB_Name = \"Utils\"\r\n");
    WriteBytes(root / "victim.bas", "Attribute VB_Name = \"Far\"\r\n");
    WriteBytes(root / "target.bas", "Attribute VB_Name = \"Profile\"\r\n");
    fs::create_symlink(root / "target.bas", root / "repo/app/Linked.bas");
    WriteBytes(root / "repo/app/App.vbp",
               "Type=Exe\r\nModule=Utils; ..\\Common\\Utils.bas\r\n"
               "Module=Far; ..\\..\\..\\..\\..\\..\\..\\..\\" +
                   (root / "victim.bas").relative_path().string() +
                   "\r\nModule=Linked; Linked.bas\r\n");
    const auto insert = [&](const std::string& component, bool allow) {
        std::vector<std::string> args = {"insert"};
        if (allow) args.push_back("--allow-outside");
        args.insert(args.end(), {"--project", (root / "repo/app/App.vbp").string(), "--component",
                                 component, (project / "level.json").string()});
        return RunCli(args, "", environment);
    };
    for (const auto& [component, file] :
         {std::pair<std::string, fs::path>{"Far", root / "victim.bas"},
          std::pair<std::string, fs::path>{"Linked", root / "target.bas"}}) {
        SCOPED_TRACE(component);
        const std::string before = ReadBytes(file);
        const RunResult refused = insert(component, false);
        EXPECT_EQ(refused.status, kExitFailure);
        EXPECT_EQ(refused.err, "stubsmith-cli: error: cannot insert into " + component + ": " +
                                   component +
                                   " is outside the project's folder: " + file.string() +
                                   "; --allow-outside writes it; the code is on standard "
                                   "output\n");
        EXPECT_EQ(refused.out, ClipboardText());
        EXPECT_EQ(ReadBytes(file), before);
        const RunResult allowed = insert(component, true);
        EXPECT_EQ(allowed.status, kExitSuccess) << allowed.err;
        EXPECT_NE(ReadBytes(file).find("Property Get Level("), std::string::npos);
    }
    EXPECT_TRUE(fs::is_symlink(root / "repo/app/Linked.bas")) << "the link stays a link";
    // The shared module lies inside the work tree: written without asking.
    const RunResult shared = insert("Utils", false);
    EXPECT_EQ(shared.status, kExitSuccess) << shared.err;
    // A module named directly has its folder for its root: a link out of it is asked about
    // (the module has Level already from the loop above: --force lets the clash pass).
    const RunResult direct =
        RunCli({"insert", "--force", "--module", (root / "repo/app/Linked.bas").string(),
                (project / "level.json").string()},
               "", environment);
    EXPECT_EQ(direct.status, kExitFailure);
    EXPECT_NE(direct.err.find("--allow-outside writes it"), std::string::npos) << direct.err;
}

TEST_F(InsertCommandTest, ReadsModulesAndProjectsWithLoneCrLineEndsOrAByteOrderMark) {
    // A module with CR line ends takes the code with CR line ends, the declarations before
    // its first procedure.
    const fs::path module = project / "cr.bas";
    WriteBytes(module, "Attribute VB_Name = \"CrCode\"\rOption Explicit\r\rSub Go()\rEnd Sub\r");
    const RunResult intoModule = Insert({"--module", module.string()});
    ASSERT_EQ(intoModule.status, kExitSuccess) << intoModule.err;
    const std::string after = ReadBytes(module);
    EXPECT_TRUE(
        after.starts_with("Attribute VB_Name = \"CrCode\"\rOption Explicit\r"
                          "' Form-level variable used by Level Property\r"
                          "Private m_Level As Long\r\rSub Go()\rEnd Sub\r\r"
                          "Public Property Get Level() As Long\r"))
        << after;
    EXPECT_EQ(after.find('\n'), std::string::npos) << "no LF is mixed in";

    // A project file saved with a byte-order mark and CR line ends shows every component.
    std::string vbp = "\xEF\xBB\xBF" + ReadBytes(project / "Inventory.vbp");
    vbp.erase(std::remove(vbp.begin(), vbp.end(), '\n'), vbp.end());
    WriteBytes(project / "Cr.vbp", vbp);
    for (const char* component : {"frmMain", "Module1", "CItem"}) {
        SCOPED_TRACE(component);
        const RunResult result =
            Insert({"--project", (project / "Cr.vbp").string(), "--component", component});
        EXPECT_EQ(result.status, kExitSuccess) << result.err;
    }
}

TEST_F(InsertCommandTest, ANameThatTwoProjectLinesGiveIsBadInput) {
    WriteBytes(project / "Twice.vbp",
               "Type=Exe\r\nName=\"Twice\"\r\n\r\nModule=M1; Modules\\Module1.bas\r\n"
               "Module=m1; Modules\\Other.bas\r\n");
    const std::string before = ReadBytes(project / "Modules" / "Module1.bas");
    const RunResult result =
        Insert({"--project", (project / "Twice.vbp").string(), "--component", "M1"});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "stubsmith-cli: error: " + (project / "Twice.vbp").string() +
                              ":5:1: component \"m1\" is named on line 4 too\n");
    EXPECT_EQ(ReadBytes(project / "Modules" / "Module1.bas"), before);
}

}  // namespace
}  // namespace stubsmith
