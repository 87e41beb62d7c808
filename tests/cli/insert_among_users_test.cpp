// Tests of "insert" among other users and processes: the lock's wait has a bound and a word,
// the target is checked again once the lock is held, and git's own files are never written.
// The program runs as a process of its own where another process must act while it waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

const std::string kDescription = R"({"procedures": [{"procName": "Added"}]})";
const std::string kModule = "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n";

// The program run in `directory` with its standard output and error on pipes of their own,
// standard error read as it comes so that the test can act on what it says.
class Running {
  public:
    Running(const std::vector<std::string>& args, const fs::path& directory) {
        int output[2];
        int error[2];
        if (::pipe(output) != 0 || ::pipe(error) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(directory.c_str()) != 0) ::_exit(126);
            ::dup2(output[1], STDOUT_FILENO);
            ::dup2(error[1], STDERR_FILENO);
            for (const int fd : {output[0], output[1], error[0], error[1]}) ::close(fd);
            std::vector<std::string> all = {STUBSMITH_CLI};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& arg : all) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(output[1]);
        ::close(error[1]);
        out_ = output[0];
        err_ = error[0];
    }
    ~Running() { Wait(); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    /// Reads standard error until it holds `text` or ends; whether it came.
    bool AwaitError(const std::string& text) {
        while (err.find(text) == std::string::npos) {
            if (!ReadSome(err_, err)) return false;
        }
        return true;
    }
    /// Waits for the end, and returns the exit status.
    int Wait() {
        if (pid_ <= 0) return status_;
        while (ReadSome(err_, err)) {
        }
        while (ReadSome(out_, out)) {
        }
        ::close(out_);
        ::close(err_);
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_) status_ = test_support::ExitStatusOf(status);
        pid_ = -1;
        return status_;
    }

    std::string out;
    std::string err;

  private:
    static bool ReadSome(int fd, std::string& into) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int status_ = -1;
};

// Another process's lock on a file, shared, as anyone who may read the file can take.
class HeldLock {
  public:
    explicit HeldLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd_, LOCK_SH), 0);
    }
    ~HeldLock() { Release(); }
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

class InsertAmongUsersTest : public testing::Test {
  protected:
    InsertAmongUsersTest() {
        fs::create_directories(Project());
        WriteBytes(Project() / "Module1.bas", kModule);
        WriteBytes(Project() / "P.vbp", "Type=Exe\r\nModule=Module1; Module1.bas\r\n");
        WriteBytes(Project() / "d.json", kDescription);
        ::setenv("STUBSMITH_HOME", (root.path() / "home").c_str(), 1);
    }
    ~InsertAmongUsersTest() override { ::unsetenv("STUBSMITH_HOME"); }
    fs::path Project() const { return root.path() / "proj"; }
    std::vector<std::string> Args(std::vector<std::string> options) const {
        std::vector<std::string> args{"insert", "--project", "P.vbp", "--component", "Module1"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("d.json");
        return args;
    }

    TemporaryDirectory root;
};

TEST_F(InsertAmongUsersTest, TheWaitForAHeldLockIsToldAndBounded) {
    const fs::path module = Project() / "Module1.bas";
    struct Row {
        const char* name;
        std::vector<std::string> options;
        const char* variable;  // STUBSMITH_LOCK_WAIT, or none
        bool codeOnStandardOutput;
    };
    const Row rows[] = {
        {"--lock-wait 1", {"--lock-wait", "1"}, nullptr, true},
        {"--lock-wait=0.5 in a dry run", {"--lock-wait=0.5", "--dry-run"}, nullptr, false},
        {"STUBSMITH_LOCK_WAIT=1", {}, "1", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HeldLock lock(module);
        if (row.variable != nullptr) ::setenv("STUBSMITH_LOCK_WAIT", row.variable, 1);
        Running insert(Args(row.options), Project());
        ::unsetenv("STUBSMITH_LOCK_WAIT");
        EXPECT_TRUE(insert.AwaitError("stubsmith-cli: waiting for the lock on " + module.string() +
                                      " (held by another process)\n"))
            << insert.err;
        EXPECT_EQ(insert.Wait(), kExitFailure);
        EXPECT_NE(insert.err.find("is held by another process; gave up waiting after"),
                  std::string::npos)
            << insert.err;
        EXPECT_EQ(insert.out.find("Sub Added()") != std::string::npos, row.codeOnStandardOutput)
            << insert.out;
        EXPECT_EQ(ReadBytes(module), kModule);
    }
    // Once the lock is free, the same insertion goes through at once.
    Running free(Args({"--lock-wait", "1"}), Project());
    EXPECT_EQ(free.Wait(), kExitSuccess) << free.err;
    EXPECT_EQ(free.err.find("waiting"), std::string::npos);
    EXPECT_NE(ReadBytes(module).find("Sub Added()"), std::string::npos);
}

TEST_F(InsertAmongUsersTest, ALockWaitThatIsNoNumberIsBadUsage) {
    for (const char* given : {"ten", "-1", "1.", ".", "1e3", "100000"}) {
        SCOPED_TRACE(given);
        const RunResult result = RunCli(Args({"--lock-wait", given}));
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_NE(result.err.find("--lock-wait takes a number of seconds"), std::string::npos)
            << result.err;
    }
}

// Whoever owns the project's folder can hold the module's lock (reading it is enough), swap
// the module for a link to one of the user's files outside, and let go: the insertion must
// look at what it locked, not at what it checked before.
TEST_F(InsertAmongUsersTest, TheTargetIsCheckedAgainOnceTheLockIsHeld) {
    const fs::path module = Project() / "Module1.bas";
    const fs::path mine = root.path() / "notes.bas";
    const std::string notes = "Attribute VB_Name = \"Notes\"\r\n' the user's own\r\n";
    WriteBytes(mine, notes);
    HeldLock lock(module);
    Running insert(Args({"--lock-wait", "30"}), Project());
    ASSERT_TRUE(insert.AwaitError("waiting for the lock")) << insert.err;
    fs::rename(module, Project() / "Module1.old");
    fs::create_symlink(mine, module);
    lock.Release();
    EXPECT_EQ(insert.Wait(), kExitFailure);
    EXPECT_NE(insert.err.find("is outside the project's folder: " + mine.string()),
              std::string::npos)
        << insert.err;
    EXPECT_EQ(ReadBytes(mine), notes);
}

// The repository's own files lie below the root too, and a procedure appended to .git/config
// breaks it.
TEST_F(InsertAmongUsersTest, GitsOwnFilesAreNeverWritten) {
    fs::create_directories(root.path() / ".git/hooks");
    WriteBytes(root.path() / ".git/config", "[core]\n\tbare = false\n");
    WriteBytes(root.path() / ".git/hooks/Hook.bas", kModule);
    fs::create_symlink("../.git/config", Project() / "Config.bas");
    WriteBytes(
        Project() / "P.vbp",
        "Type=Exe\r\nModule=Hook; ..\\.git\\hooks\\Hook.bas\r\nModule=Config; Config.bas\r\n");
    for (const char* component : {"Hook", "Config"}) {
        SCOPED_TRACE(component);
        const RunResult result = [&] {
            struct Here {
                fs::path previous = fs::current_path();
                ~Here() { fs::current_path(previous); }
            } here;
            fs::current_path(Project());
            return RunCli({"insert", "--project", "P.vbp", "--component", component, "d.json"});
        }();
        EXPECT_EQ(result.status, kExitFailure);
        EXPECT_NE(result.err.find("among git's own files"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find(std::string(component) + ": " + component), std::string::npos)
            << "the name once: " << result.err;
    }
    EXPECT_EQ(ReadBytes(root.path() / ".git/config"), "[core]\n\tbare = false\n");
    EXPECT_EQ(ReadBytes(root.path() / ".git/hooks/Hook.bas"), kModule);
}

}  // namespace
}  // namespace stubsmith
