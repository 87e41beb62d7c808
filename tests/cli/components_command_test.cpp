// Tests of "components": a project's component names, one per line, as the project window
// lists them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/support/open_watch.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::RunCli;
using test_support::RunResult;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

TEST(ComponentsCommandTest, ListsTheNamesInTheProjectsOrder) {
    TemporaryDirectory dir;
    fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory", dir.path(),
             fs::copy_options::recursive);
    // Names from the project line, from the file's VB_Name and from the file's stem, in the
    // project file's order; a component whose file is missing is listed too.
    WriteBytes(dir / "Names.vbp",
               "Type=Exe\r\nClass=Item; Classes\\citem.cls\r\nForm=FORMS\\frmMain.frm\r\n"
               "Module=Gone; Modules\\Gone.bas\r\nModule=Module1; modules\\module1.bas\r\n"
               "UserControl=Dial.ctl\r\nName=\"Names\"\r\n");
    struct Row {
        const char* project;
        std::string names;
    };
    const Row rows[] = {
        {"Inventory.vbp", "frmMain\nModule1\nCItem\n"},
        {"Names.vbp", "Item\nfrmMain\nGone\nModule1\nDial\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.project);
        const RunResult result = RunCli({"components", (dir / row.project).string()});
        EXPECT_EQ(result.status, kExitSuccess) << result.err;
        EXPECT_EQ(result.out, row.names);
        EXPECT_EQ(result.err, "");
    }
}

// A name is the project author's text: each line must read back as one name, and -z gives
// each as it is, so that a completion never takes a name for something else.
TEST(ComponentsCommandTest, EveryNameReadsBackOneWay) {
    using namespace std::string_view_literals;
    TemporaryDirectory dir;
    struct Row {
        std::string_view name;  // in the module's VB_Name, Windows-1252
        std::string_view line;  // as a line of the list shows it
        bool inNulForm;         // listed by -z, in UTF-8 as the line shows it unescaped
        std::string_view utf8;
    };
    const Row rows[] = {
        {"Plain", "Plain", true, "Plain"},
        // A backslash of its own is doubled: the name written as an escape reads apart.
        {"a\\x1b[0m", "a\\\\x1b[0m", true, "a\\x1b[0m"},
        {"a\x1b[0m", "a\\x1b[0m", true, "a\x1b[0m"},
        {"tab\there", "tab\\there", true, "tab\there"},
        {"$(touch x)", "$(touch x)", true, "$(touch x)"},
        {"caf\xE9", "caf\xC3\xA9", true, "caf\xC3\xA9"},
        {"nul\0"sv, "nul\\x00", false, ""},  // no argument can hold it
    };
    std::string project = "Type=Exe\r\n";
    std::string lines;
    std::string nulEnded;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const std::string file = "M" + std::to_string(i) + ".bas";
        WriteBytes(dir / file, "Attribute VB_Name = \"" + std::string(rows[i].name) +
                                   "\"\r\nOption Explicit\r\n");
        project += "Module=" + file + "\r\n";
        lines += std::string(rows[i].line) + "\n";
        if (rows[i].inNulForm) nulEnded += std::string(rows[i].utf8) + '\0';
    }
    WriteBytes(dir / "Names.vbp", project);
    const RunResult listed = RunCli({"components", (dir / "Names.vbp").string()});
    EXPECT_EQ(listed.status, kExitSuccess) << listed.err;
    EXPECT_EQ(listed.out, lines);
    const RunResult ended = RunCli({"components", "-z", "--", (dir / "Names.vbp").string()});
    EXPECT_EQ(ended.status, kExitSuccess) << ended.err;
    EXPECT_EQ(ended.out, nulEnded);
}

// The completions run this on each Tab, in projects from anyone: a project line naming a
// device or a FIFO must not open it (opening some devices does something).
TEST(ComponentsCommandTest, AFileThatIsNotRegularIsNeverOpened) {
    TemporaryDirectory dir;
    ASSERT_EQ(::mkfifo((dir / "Pipe.bas").c_str(), 0666), 0);
    const bool device = ::mknod((dir / "Null.bas").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    WriteBytes(dir / "Real.bas", "Attribute VB_Name = \"Real\"\r\n");
    WriteBytes(dir / "P.vbp",
               "Type=Exe\r\nModule=Pipe.bas\r\nModule=Null.bas\r\nModule=Real.bas\r\n");
    test_support::OpenWatch watch;
    ASSERT_TRUE(watch.Watch(dir / "Pipe.bas"));
    if (device) {
        ASSERT_TRUE(watch.Watch(dir / "Null.bas"));
    }
    for (const char* form : {"-z", "--"}) {
        const RunResult result = RunCli({"components", form, (dir / "P.vbp").string()});
        EXPECT_EQ(result.status, kExitSuccess) << result.err;
        EXPECT_NE(result.out.find("Real"), std::string::npos);
    }
    EXPECT_EQ(watch.Opens(), 0);
    if (!device) GTEST_SKIP() << "no device node could be made; the FIFO was checked";
}

TEST(ComponentsCommandTest, AProjectThatCannotBeReadIsBadInput) {
    TemporaryDirectory dir;
    WriteBytes(dir / "Bad.vbp", "Type=Exe\r\nName=\"Bad\"\r\nnot a setting\r\n");
    fs::create_directory(dir / "Folder.vbp");
    const std::string at = dir.path().string() + "/";
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string err;  // the whole of standard error
    };
    const std::string hint = "; try 'stubsmith-cli --help'\n";
    const Row rows[] = {
        {"missing project",
         {"components", at + "None.vbp"},
         "stubsmith-cli: error: " + at + "None.vbp: No such file or directory\n"},
        {"a directory",
         {"components", at + "Folder.vbp"},
         "stubsmith-cli: error: " + at + "Folder.vbp: Is a directory\n"},
        {"a line that is no setting",
         {"components", at + "Bad.vbp"},
         "stubsmith-cli: error: " + at +
             "Bad.vbp:3:1: the line is neither blank, a [section] nor Key=Value (not a "
             "setting)\n"},
        {"no project", {"components"}, "stubsmith-cli: error: components: missing P.vbp" + hint},
        {"two projects",
         {"components", "a.vbp", "b.vbp"},
         "stubsmith-cli: error: components: too many arguments; expected P.vbp" + hint},
        {"an option",
         {"components", "--all", "a.vbp"},
         "stubsmith-cli: error: components: unknown option '--all'" + hint},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result = RunCli(row.args);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, row.err);
    }
}

TEST(ComponentsCommandTest, HelpAndAFailingOutput) {
    const RunResult help = RunCli({"components", "--help"});
    EXPECT_EQ(help.status, kExitSuccess);
    EXPECT_TRUE(
        help.out.starts_with("Usage: stubsmith-cli components [-z] [--kinds] P.vbp | DOC\n\n"))
        << help.out;
    EXPECT_NE(RunCli({"--help"}).out.find("\n  components [-z] [--kinds] P.vbp | DOC\n"),
              std::string::npos);

    std::istringstream in;
    std::ostream out(nullptr);  // every write fails
    std::ostringstream err;
    const std::string project =
        (fs::path(STUBSMITH_SOURCE_DIR) / "tests/fixtures/Inventory/Inventory.vbp").string();
    EXPECT_EQ(stubsmith::Run({"components", project}, in, out, err), kExitFailure);
    EXPECT_EQ(err.str(), "stubsmith-cli: error: cannot write to standard output\n");
}

}  // namespace
}  // namespace stubsmith
