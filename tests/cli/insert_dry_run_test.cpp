// Tests of "insert --dry-run" and "insert --backup": the diff that patch applies to give what
// the insertion writes, a dry run that changes nothing, and a backup that replaces nothing
// but the user's own file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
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

// A property with its backing variable: a declaration for the middle of the module, and two
// procedures for its end.
const std::string kProperty =
    R"({"options": {"AuthorName": "Ann", "TabSpaces": 2}, "procedures": [
        {"procName": "Level", "procType": 2, "returnTypeName": "Long",
         "usePrivateVariable": true}]})";

// The current directory of the process, for as long as it lives: a dry run names the module
// from there, as patch -p1 run there finds it.
class InDirectory {
  public:
    explicit InDirectory(const fs::path& directory) : previous_(fs::current_path()) {
        fs::current_path(directory);
    }
    ~InDirectory() { fs::current_path(previous_); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

  private:
    fs::path previous_;
};

std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The Inventory project copied into a folder of its own, with the description beside it and
// a program directory of its own.
class InsertDryRunTest : public testing::Test {
  protected:
    InsertDryRunTest() {
        fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory", Project(),
                 fs::copy_options::recursive);
        WriteBytes(Project() / "level.json", kProperty);
        environment.programDirectory = [this] { return home.path().string(); };
    }

    fs::path Project() const { return root.path() / "project"; }
    fs::path Module() const { return Project() / "Modules" / "Module1.bas"; }

    // `insert` with `options`, into Module1 unless they say where, run in the project's folder.
    RunResult Insert(std::vector<std::string> options) {
        std::vector<std::string> args{"insert"};
        args.insert(args.end(), options.begin(), options.end());
        if (std::find(options.begin(), options.end(), "--module") == options.end() &&
            std::find(options.begin(), options.end(), "--project") == options.end()) {
            args.insert(args.end(), {"--project", "Inventory.vbp", "--component", "Module1"});
        }
        args.push_back("level.json");
        const InDirectory here(Project());
        return RunCli(args, "", environment);
    }

    TemporaryDirectory root;
    TemporaryDirectory home;
    CliEnvironment environment = test_support::FixedEnvironment();
};

TEST_F(InsertDryRunTest, TheDiffThatPatchAppliesGivesWhatTheInsertionWrites) {
    struct Module {
        const char* component;
        const char* file;  // as on disk, from the project's folder
    };
    const Module modules[] = {
        {"Module1", "Modules/Module1.bas"},
        {"CItem", "Classes/citem.CLS"},
        {"frmMain", "Forms/frmMain.frm"},
    };
    struct LineEnds {
        const char* name;
        std::function<std::string(std::string)> apply;  // to the fixture's CR LF text
        bool lastLineEnded;
    };
    const LineEnds lineEnds[] = {
        {"CR LF", [](std::string text) { return text; }, true},
        {"LF", [](std::string text) { return ReplaceString(text, "\r\n", "\n"); }, true},
        {"a CR alone", [](std::string text) { return ReplaceString(text, "\r\n", "\r"); }, false},
        {"a last line without a line end",
         [](std::string text) { return text.substr(0, text.size() - 2); }, false},
    };
    for (const Module& module : modules) {
        for (const LineEnds& ends : lineEnds) {
            SCOPED_TRACE(std::string(module.component) + " with " + ends.name);
            fs::remove_all(Project());
            fs::remove_all(root.path() / "patched");
            fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory", Project(),
                     fs::copy_options::recursive);
            WriteBytes(Project() / "level.json", kProperty);
            const fs::path file = Project() / module.file;
            const std::string before = ends.apply(ReadBytes(file));
            WriteBytes(file, before);
            const fs::file_time_type time = fs::last_write_time(file);
            const std::set<std::string> entries = TemporaryDirectory::EntriesOf(file.parent_path());

            const RunResult dry = Insert(
                {"--dry-run", "--project", "Inventory.vbp", "--component", module.component});
            ASSERT_EQ(dry.status, kExitSuccess) << dry.err;
            EXPECT_TRUE(dry.err.starts_with("Would insert into " + std::string(module.component)))
                << dry.err;
            EXPECT_TRUE(dry.out.starts_with("--- a/" + std::string(module.file) + "\n+++ b/" +
                                            module.file + "\n@@ -"))
                << dry.out;
            EXPECT_EQ(dry.out.find("\\ No newline at end of file") != std::string::npos,
                      !ends.lastLineEnded)
                << dry.out;
            // The dry run changed nothing.
            EXPECT_EQ(ReadBytes(file), before);
            EXPECT_EQ(fs::last_write_time(file), time);
            EXPECT_EQ(TemporaryDirectory::EntriesOf(file.parent_path()), entries);

            // Applied to a copy of the untouched project, the diff makes of the module what
            // the insertion then writes.
            fs::copy(Project(), root.path() / "patched", fs::copy_options::recursive);
            WriteBytes(root.path() / "dry-run.diff", dry.out);
            const test_support::ProgramRun patched = test_support::RunProgram(
                {"patch", "-p1", "--batch"}, root.path() / "patched", root.path() / "dry-run.diff");
            ASSERT_EQ(patched.status, 0) << patched.out;
            const RunResult real =
                Insert({"--project", "Inventory.vbp", "--component", module.component});
            ASSERT_EQ(real.status, kExitSuccess) << real.err;
            EXPECT_NE(ReadBytes(file), before);
            EXPECT_EQ(ReadBytes(root.path() / "patched" / module.file), ReadBytes(file));
            EXPECT_EQ(TemporaryDirectory::EntriesOf(
                          (root.path() / "patched" / module.file).parent_path()),
                      entries)
                << "patch left nothing beside the module";
        }
    }
    EXPECT_TRUE(home.Entries().empty()) << "no temporary file stays";
}

TEST_F(InsertDryRunTest, ADryRunThatWouldFailWritesNothingAndExitsAsTheInsertionWould) {
    // Three lines of 2,000 tabs each, every tab to become 32,767 blanks: about 196 MB.
    const std::string deep = R"({"options": {"TabSpaces": 32767, "IndentTabs": 2000},
        "procedures": [{"procName": "Deep", "variableText": "a\nb\nc"}]})";
    struct Row {
        const char* name;
        std::function<void()> fault;
        std::vector<std::string> options;
        int status;
        std::string reason;
    };
    const Row rows[] = {
        {"no such component",
         [] {},
         {"--project", "Inventory.vbp", "--component", "Module9"},
         kExitFailure,
         "the project has no component \"Module9\""},
        {"the module's file is missing",
         [&] { fs::remove(Module()); },
         {},
         kExitFailure,
         "MODULE1.BAS"},
        {"the module is read-only",
         [&] { fs::permissions(Module(), fs::perms::owner_read); },
         {},
         kExitFailure,
         "is read-only"},
        {"the module is outside the project's folder",
         [&] {
             fs::rename(Module(), root.path() / "Module1.bas");
             fs::create_symlink(root.path() / "Module1.bas", Module());
         },
         {},
         kExitFailure,
         "--allow-outside writes it"},
        {"the code would be larger than a module may be",
         [&] { WriteBytes(Project() / "level.json", deep); },
         {},
         kExitFailure,
         "larger than a module may be"},
        {"a link stands where the backup goes",
         [&] { fs::create_symlink("Module1.bas", Project() / "Modules" / "Module1.bas~"); },
         {"--backup"},
         kExitFailure,
         "Module1.bas~ is a symbolic link"},
        {"the project cannot be read",
         [] {},
         {"--project", "None.vbp", "--component", "Module1"},
         kExitUsage,
         "None.vbp: No such file or directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(Project());
        fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory", Project(),
                 fs::copy_options::recursive);
        WriteBytes(Project() / "level.json", kProperty);
        row.fault();
        const std::string before = fs::is_regular_file(Module()) ? ReadBytes(Module()) : "";

        std::vector<std::string> options = row.options;
        options.insert(options.begin(), "--dry-run");
        const RunResult dry = Insert(options);
        EXPECT_EQ(dry.status, row.status);
        EXPECT_EQ(dry.out, "") << "not even the code";
        EXPECT_EQ(Lines(dry.err), 1u) << dry.err;
        EXPECT_NE(dry.err.find(row.reason), std::string::npos) << dry.err;
        if (row.status == kExitFailure) {
            EXPECT_TRUE(dry.err.ends_with("; the dry run wrote nothing\n")) << dry.err;
            EXPECT_TRUE(dry.err.starts_with("stubsmith-cli: error: cannot insert into "))
                << dry.err;
        }
        EXPECT_EQ(fs::is_regular_file(Module()) ? ReadBytes(Module()) : "", before);

        // The insertion itself fails alike, with the code on standard output.
        const RunResult real = Insert(row.options);
        EXPECT_EQ(real.status, row.status);
        EXPECT_EQ(real.out.empty(), row.status != kExitFailure);
        EXPECT_EQ(fs::is_regular_file(Module()) ? ReadBytes(Module()) : "", before);
    }
    EXPECT_TRUE(home.Entries().empty());
}

TEST_F(InsertDryRunTest, WarningsAndStrictActAsForTheInsertion) {
    ASSERT_EQ(Insert({}).status, kExitSuccess);
    const std::string once = ReadBytes(Module());
    // Level is in the module now: inserting it again warns.
    const RunResult strict = Insert({"--strict"});
    const RunResult dryStrict = Insert({"--dry-run", "--strict"});
    EXPECT_EQ(dryStrict.status, kExitUsage);
    EXPECT_EQ(dryStrict.status, strict.status);
    EXPECT_EQ(dryStrict.out, "");
    EXPECT_EQ(dryStrict.err, strict.err);
    EXPECT_NE(strict.err.find("stubsmith-cli: warning: "), std::string::npos) << strict.err;

    // The clash refuses the dry run as it refuses the insertion; --force lets both go on.
    const RunResult dryClash = Insert({"--dry-run"});
    const RunResult clash = Insert({});
    EXPECT_EQ(dryClash.status, kExitUsage);
    EXPECT_EQ(dryClash.status, clash.status);
    EXPECT_EQ(dryClash.out, "");
    EXPECT_EQ(dryClash.err, clash.err);
    const RunResult dry = Insert({"--dry-run", "--force"});
    EXPECT_EQ(dry.status, kExitSuccess);
    const std::string warnings = strict.err.substr(0, strict.err.rfind("stubsmith-cli: error:"));
    EXPECT_TRUE(dry.err.starts_with(warnings)) << dry.err;
    EXPECT_TRUE(dry.out.starts_with("--- a/Modules/Module1.bas\n")) << dry.out;
    EXPECT_EQ(ReadBytes(Module()), once);
}

TEST_F(InsertDryRunTest, ABackupHoldsTheBytesTheInsertionReplacedWithTheModulesMode) {
    const fs::path backup = Project() / "Modules" / "Module1.bas~";
    const std::string original = ReadBytes(Module());
    ASSERT_EQ(::chmod(Module().c_str(), 0640), 0);
    const RunResult first = Insert({"--backup"});
    ASSERT_EQ(first.status, kExitSuccess) << first.err;
    EXPECT_EQ(ReadBytes(backup), original);
    EXPECT_EQ(fs::status(backup).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string once = ReadBytes(Module());
    EXPECT_NE(once, original);

    // The next one replaces the user's own backup; a dry run leaves it.
    ASSERT_EQ(::chmod(backup.c_str(), 0600), 0);
    ASSERT_EQ(Insert({"--dry-run", "--backup", "--force"}).status, kExitSuccess);
    EXPECT_EQ(ReadBytes(backup), original);
    ASSERT_EQ(Insert({"--backup", "--force"}).status, kExitSuccess);
    EXPECT_EQ(ReadBytes(backup), once);
    EXPECT_EQ(fs::status(backup).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(TemporaryDirectory::EntriesOf(Project() / "Modules"),
              (std::set<std::string>{"Module1.bas", "Module1.bas~"}));
}

TEST_F(InsertDryRunTest, EachBackupHoldsWhatItsOwnInsertionReplacedWhenManyRunAtOnce) {
    // Twenty runs at once: each reads, backs up and replaces the module under one lock, so the
    // backup that stands last holds the module as the last insertion found it, with every
    // procedure but that one's.
    constexpr int kRuns = 20;
    const fs::path module = Project() / "m.bas";
    WriteBytes(module, "Attribute VB_Name = \"Shared\"\r\nOption Explicit\r\n");
    for (int i = 0; i < kRuns; ++i) {
        WriteBytes(Project() / ("d" + std::to_string(i) + ".json"),
                   R"({"procedures": [{"procName": "Proc)" + std::to_string(i) + R"("}]})");
    }
    const std::vector<int> statuses = test_support::RunTogether(kRuns, [&](int i) {
        return RunCli({"insert", "--backup", "--module", module.string(),
                       (Project() / ("d" + std::to_string(i) + ".json")).string()},
                      "", environment)
            .status;
    });
    EXPECT_EQ(statuses, std::vector<int>(kRuns, kExitSuccess));
    const std::string after = ReadBytes(module);
    const std::string backup = ReadBytes(Project() / "m.bas~");
    int inBackup = 0;
    for (int i = 0; i < kRuns; ++i) {
        const std::string sub = "Public Sub Proc" + std::to_string(i) + "()\r\n";
        EXPECT_NE(after.find(sub), std::string::npos) << sub;
        if (backup.find(sub) != std::string::npos) ++inBackup;
    }
    EXPECT_EQ(inBackup, kRuns - 1) << backup;
    EXPECT_TRUE(after.starts_with(backup)) << "the last insertion added to what it backed up";
}

TEST_F(InsertDryRunTest, WhatStandsAtTheBackupsNameIsNeverReplaced) {
    const fs::path backup = Project() / "Modules" / "Module1.bas~";
    struct Row {
        const char* name;
        std::function<void()> make;
        std::string reason;
    };
    const Row rows[] = {
        {"a link to a file elsewhere",
         [&] {
             WriteBytes(root.path() / "elsewhere.txt", "kept");
             fs::create_symlink(root.path() / "elsewhere.txt", backup);
         },
         "is a symbolic link"},
        {"a directory", [&] { fs::create_directory(backup); }, "is a directory"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(backup.c_str(), 0666), 0); }, "is a FIFO"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(backup);
        row.make();
        const std::string before = ReadBytes(Module());
        const fs::file_type type = fs::symlink_status(backup).type();
        const RunResult refused = Insert({"--backup"});
        EXPECT_EQ(refused.status, kExitFailure);
        EXPECT_NE(
            refused.err.find("cannot back up the module: " + backup.string() + " " + row.reason),
            std::string::npos)
            << refused.err;
        EXPECT_EQ(ReadBytes(Module()), before);
        EXPECT_EQ(fs::symlink_status(backup).type(), type);
    }
    EXPECT_EQ(ReadBytes(root.path() / "elsewhere.txt"), "kept");
}

// What patch and git apply make of the dry run's diff, each in a copy of `folder`, with the
// module at `file` (from `folder`): the module's bytes in each copy.
std::pair<std::string, std::string> Applied(const fs::path& folder, const std::string& file,
                                            const std::string& diff, const fs::path& scratch) {
    WriteBytes(scratch / "dry-run.diff", diff);
    std::pair<std::string, std::string> bytes;
    for (const bool git : {false, true}) {
        const fs::path copy = scratch / (git ? "by-git" : "by-patch");
        fs::remove_all(copy);
        fs::copy(folder, copy, fs::copy_options::recursive);
        const std::vector<std::string> tool =
            git ? std::vector<std::string>{"git", "apply", "-p1"}
                : std::vector<std::string>{"patch", "-p1", "--batch", "--no-backup-if-mismatch"};
        const test_support::ProgramRun run =
            test_support::RunProgram(tool, copy, scratch / "dry-run.diff");
        EXPECT_EQ(run.status, 0) << tool[0] << ": " << run.out;
        (git ? bytes.second : bytes.first) = ReadBytes(copy / file);
    }
    return bytes;
}

// Names that patch or git apply would read otherwise (a blank at an end, which they cut, and
// then patch the file beside), and a dry run from a folder below the module's, whose name
// would begin with "../": both tools make of the module what the insertion writes, and the
// file beside stays as it was.
TEST_F(InsertDryRunTest, PatchAndGitApplyReadTheNamesWhereverItRuns) {
    fs::create_directories(Project() / "Modules/deeper");
    struct Row {
        const char* name;
        std::vector<std::string> target;  // the options that name the module
        fs::path runIn;
        fs::path patchIn;  // where the diff is applied
        std::string file;  // the module, from there
        bool noted;        // a note says where to run patch
    };
    const std::string module = ReadBytes(Module());
    // A module's own name cannot end with a blank (".bas " is no module's extension); a
    // folder's can.
    fs::create_directories(Project() / "Mods ");
    WriteBytes(Project() / "Mods /M.bas", module);
    WriteBytes(Project() / " M.bas", module);
    WriteBytes(Project() / "M.bas", module);
    const Row rows[] = {
        {"a blank at the start", {"--module", " M.bas"}, Project(), Project(), " M.bas", false},
        {"a folder's name ending with a blank",
         {"--module", "Mods /M.bas"},
         Project(),
         Project(),
         "Mods /M.bas",
         false},
        {"run from a folder below the module's",
         {"--project", "../../Inventory.vbp", "--component", "Module1"},
         Project() / "Modules/deeper",
         Project() / "Modules",
         "Module1.bas",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = {"insert", "--dry-run"};
        args.insert(args.end(), row.target.begin(), row.target.end());
        args.push_back((Project() / "level.json").string());
        RunResult dry;
        {
            const InDirectory here(row.runIn);
            dry = RunCli(args, "", environment);
        }
        ASSERT_EQ(dry.status, kExitSuccess) << dry.err;
        EXPECT_EQ(
            dry.err.find("stubsmith-cli: note: the diff names the module from " +
                         row.patchIn.string() + ": run patch -p1 there\n") != std::string::npos,
            row.noted)
            << dry.err;
        const auto [byPatch, byGit] = Applied(row.patchIn, row.file, dry.out, root.path());
        args.erase(args.begin() + 1);
        RunResult real;
        {
            const InDirectory here(row.runIn);
            real = RunCli(args, "", environment);
        }
        ASSERT_EQ(real.status, kExitSuccess) << real.err;
        const std::string inserted = ReadBytes(row.patchIn / row.file);
        EXPECT_NE(inserted, module);
        EXPECT_EQ(byPatch, inserted);
        EXPECT_EQ(byGit, inserted);
        if (row.patchIn == Project()) {
            EXPECT_EQ(ReadBytes(root.path() / "by-patch/M.bas"), module) << "the file beside";
        }
    }
}

// A module may have any name that the file system takes (up to 255 bytes), and the dry run
// foretells exactly what the insertion does: its backup NAME~ can be made up to 254 bytes.
TEST_F(InsertDryRunTest, AModuleOfAnyNameLengthIsInsertedAndItsBackupForetold) {
    const std::string module = ReadBytes(Module());
    for (const std::size_t length :
         {std::size_t{247}, std::size_t{248}, std::size_t{254}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'm') + ".bas";
        WriteBytes(Project() / name, module);
        for (const bool backup : {false, true}) {
            SCOPED_TRACE(backup ? "with --backup" : "without a backup");
            const bool can = !backup || length < 255;
            std::vector<std::string> options = {"--module", name};
            if (backup) options.push_back("--backup");
            options.push_back("--dry-run");
            const RunResult dry = Insert(options);
            EXPECT_EQ(dry.status, can ? kExitSuccess : kExitFailure) << dry.err;
            options.pop_back();
            const RunResult real = Insert(options);
            EXPECT_EQ(real.status, can ? kExitSuccess : kExitFailure) << real.err;
            EXPECT_EQ(ReadBytes(Project() / name) != module, can);
            WriteBytes(Project() / name, module);
        }
        fs::remove(Project() / name);
        std::error_code ignored;
        fs::remove(Project() / (name + "~"), ignored);
    }
}

TEST(InsertBackupAsSecondUserTest, AnotherUsersFileAtTheBackupsNameIsNeverReplaced) {
    // In a folder that the second user may write, root's file at the backup's name could be
    // renamed over; anyone may even write it. It is still not the user's own.
    if (!test_support::CanRunAsSecondUser()) {
        GTEST_SKIP() << "a second user needs root and setpriv";
    }
    TemporaryDirectory dir;
    TemporaryDirectory home;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(home.path().c_str(), 0777), 0);
    const fs::path module = dir / "Module1.bas";
    const fs::path backup = dir / "Module1.bas~";
    WriteBytes(module, "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n");
    WriteBytes(backup, "root's own");
    WriteBytes(dir / "level.json", kProperty);
    ASSERT_EQ(::chown(module.c_str(), test_support::kSecondUser, test_support::kSecondGroup), 0);
    ASSERT_EQ(::chmod(backup.c_str(), 0666), 0);
    ASSERT_EQ(::chmod((dir / "level.json").c_str(), 0644), 0);
    const std::string before = ReadBytes(module);
    const std::set<std::string> entries = dir.Entries();

    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "a dry run" : "an insertion");
        // Standard error goes with standard output, which the run keeps.
        std::vector<std::string> args = {"/usr/bin/env",
                                         "STUBSMITH_HOME=" + home.path().string(),
                                         "/bin/sh",
                                         "-c",
                                         "exec \"$0\" \"$@\" 2>&1",
                                         STUBSMITH_CLI,
                                         "insert",
                                         "--backup"};
        if (dryRun) args.push_back("--dry-run");
        args.insert(args.end(), {"--module", module.string(), (dir / "level.json").string()});
        const test_support::SecondUserRun run = test_support::RunAsSecondUser(args);
        EXPECT_EQ(run.status, kExitFailure) << run.out;
        EXPECT_NE(
            run.out.find("cannot back up the module: " + backup.string() + " belongs to user root"),
            std::string::npos)
            << run.out;
        EXPECT_EQ(ReadBytes(module), before);
        EXPECT_EQ(ReadBytes(backup), "root's own");
        struct stat info {};
        ASSERT_EQ(::stat(backup.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(dir.Entries(), entries);
    }
}

}  // namespace
}  // namespace stubsmith
