// A throwaway account with a password entry, for the tests that need one (a home directory
// that the password database names): made with useradd when the test runs as root, removed
// with userdel when the test ends, also when it fails.
#pragma once

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace stubsmith::test_support {

/// An account named "stubsmith-tNNNNNN" whose home is `home` (not made by useradd), gone with
/// the object.
class ThrowawayAccount {
  public:
    explicit ThrowawayAccount(const std::filesystem::path& home) {
        if (::geteuid() != 0 || ::access("/usr/sbin/useradd", X_OK) != 0) return;
        std::random_device random;
        for (int attempt = 0; attempt < 5 && uid_ < 0; ++attempt) {
            const std::string name = "stubsmith-t" + std::to_string(random() % 1000000);
            // Another program may hold the password file's lock for a moment: try again.
            if (Run({"/usr/sbin/useradd", "--no-create-home", "--home-dir", home.string(),
                     "--shell", "/usr/sbin/nologin", "--no-user-group", "--gid", "65534", name}) !=
                0) {
                ::usleep(200000);
                continue;
            }
            name_ = name;
            std::vector<char> buffer(16384);
            passwd account{};
            passwd* found = nullptr;
            if (::getpwnam_r(name.c_str(), &account, buffer.data(), buffer.size(), &found) == 0 &&
                found != nullptr) {
                uid_ = static_cast<int>(found->pw_uid);
            }
        }
    }
    ~ThrowawayAccount() {
        if (!name_.empty()) Run({"/usr/sbin/userdel", name_});
    }
    ThrowawayAccount(const ThrowawayAccount&) = delete;
    ThrowawayAccount& operator=(const ThrowawayAccount&) = delete;

    /// Whether the account exists.
    bool Made() const { return uid_ >= 0; }
    uid_t Uid() const { return static_cast<uid_t>(uid_); }

  private:
    static int Run(std::vector<std::string> args) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    std::string name_;
    int uid_ = -1;
};

}  // namespace stubsmith::test_support
