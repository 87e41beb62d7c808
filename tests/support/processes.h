// Real processes for tests: writers forked to start at one moment, a program run in a folder
// of its own, and a program run as a second user (through setpriv) when the test runs as root.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace stubsmith::test_support {

/// The exit status of a child that ended normally; -1 when a signal ended it.
inline int ExitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

/// Forks `count` children that wait until all exist, then run `body(index)` at once and exit
/// with what it returns. Returns their exit statuses in order, -1 for one a signal ended.
inline std::vector<int> RunTogether(int count, const std::function<int(int index)>& body) {
    int ready[2];
    if (::pipe(ready) != 0) {
        ADD_FAILURE() << "cannot make a pipe";
        return {};
    }
    std::vector<pid_t> children;
    for (int index = 0; index < count; ++index) {
        const pid_t pid = ::fork();
        if (pid < 0) {
            ADD_FAILURE() << "cannot fork";
            break;
        }
        if (pid == 0) {
            ::close(ready[1]);
            char go;
            (void)!::read(ready[0], &go, 1);  // released all at once when the pipe closes
            ::_exit(body(index));
        }
        children.push_back(pid);
    }
    ::close(ready[0]);
    ::close(ready[1]);
    std::vector<int> statuses;
    for (const pid_t child : children) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        statuses.push_back(ExitStatusOf(status));
    }
    return statuses;
}

/// The unprivileged account that tests run a program as: nobody, in group nogroup.
inline constexpr uid_t kSecondUser = 65534;
inline constexpr gid_t kSecondGroup = 65534;

/// Whether the test can act as a second user: it must run as root, and setpriv must be there.
inline bool CanRunAsSecondUser() {
    return ::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0;
}

/// What a program run as the second user printed, and how it ended.
struct SecondUserRun {
    int status = -1;
    std::string out;
};

/// Runs `args` (a program and its arguments) as the second user with no supplementary
/// groups, through `setpriv --reuid=65534 --regid=65534 --clear-groups`, and keeps its
/// standard output.
inline SecondUserRun RunAsSecondUser(const std::vector<std::string>& args) {
    SecondUserRun run;
    int output[2];
    if (::pipe(output) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        std::vector<std::string> all = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                        "--clear-groups"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        run.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(output[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) run.status = ExitStatusOf(status);
    return run;
}

/// How a program ended, and what it wrote to its standard output.
struct ProgramRun {
    int status = -1;
    std::string out;
};

/// Runs `args` (a program, looked for on PATH, and its arguments) in `directory`, with the
/// file `input` as its standard input (none: /dev/null), and keeps its standard output.
inline ProgramRun RunProgram(const std::vector<std::string>& args,
                             const std::filesystem::path& directory,
                             const std::filesystem::path& input = {}) {
    ProgramRun run;
    int output[2];
    if (::pipe(output) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string from = input.empty() ? "/dev/null" : input.string();
        const int in = ::open(from.c_str(), O_RDONLY);
        if (in < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
        ::dup2(in, STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        std::vector<std::string> all = args;
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        run.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(output[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) run.status = ExitStatusOf(status);
    return run;
}

/// A shared lock on a file held by another process (a child, as any reader of the file may
/// take it) from construction until Release.
class LockHeldByAnotherProcess {
  public:
    explicit LockHeldByAnotherProcess(const std::filesystem::path& file) {
        int held[2];
        int release[2];
        if (::pipe2(held, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "cannot make a pipe";
            return;
        }
        const std::string name = file.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only calls that are safe in the child of a process with threads.
            ::close(held[0]);
            ::close(release[1]);
            const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_SH) != 0) ::_exit(1);
            (void)!::write(held[1], "h", 1);
            char end;
            (void)!::read(release[0], &end, 1);  // until the pipe closes
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(release[0]);
        release_ = release[1];
        char told = 0;
        while (::read(held[0], &told, 1) < 0 && errno == EINTR) {
        }
        ::close(held[0]);
        EXPECT_EQ(told, 'h') << "the child could not lock " << name;
    }
    ~LockHeldByAnotherProcess() { Release(); }
    LockHeldByAnotherProcess(const LockHeldByAnotherProcess&) = delete;
    LockHeldByAnotherProcess& operator=(const LockHeldByAnotherProcess&) = delete;

    /// Ends the child, and with it its lock.
    void Release() {
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (pid_ > 0) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
};

}  // namespace stubsmith::test_support
