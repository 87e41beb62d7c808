// The application object.
#include "system/application.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/text.h"

namespace stubsmith {

std::optional<std::string> SystemEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<AccountInfo> SystemAccount() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // The reentrant form, because a library must not clobber the static buffer of getpwuid.
    while (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr) return std::nullopt;
    AccountInfo info;
    info.loginName = entry.pw_name ? entry.pw_name : "";
    if (entry.pw_gecos) {
        // The comment field holds the full name, then office, phone... separated by commas.
        std::string gecos = entry.pw_gecos;
        info.fullName = gecos.substr(0, gecos.find(','));
    }
    info.homeDirectory = entry.pw_dir ? entry.pw_dir : "";
    return info;
}

Application::Application() : Application(SystemEnvironment, SystemAccount) {}

Application::Application(EnvironmentLookup environment, AccountLookup account)
    : environment_(std::move(environment)), account_(std::move(account)) {}

std::optional<std::string> Application::NonEmpty(std::string_view name) const {
    if (!environment_) return std::nullopt;
    std::optional<std::string> value = environment_(name);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::string Application::ProgramDirectory() const {
    if (auto home = NonEmpty("STUBSMITH_HOME")) return *home;
    // The XDG base directory rules tell programs to ignore a relative XDG_CONFIG_HOME.
    if (auto config = NonEmpty("XDG_CONFIG_HOME"); config && config->front() == '/') {
        return *config + "/stubsmith";
    }
    std::optional<std::string> home = NonEmpty("HOME");
    if (!home && account_) {
        if (std::optional<AccountInfo> account = account_(); account) {
            if (!account->homeDirectory.empty()) home = account->homeDirectory;
        }
    }
    return home.value_or(".") + "/.config/stubsmith";
}

std::vector<std::string> Application::TemporaryDirectories() const {
    std::vector<std::string> directories = {ProgramDirectory()};
    for (std::string_view variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        if (std::optional<std::string> value = NonEmpty(variable); value && value->front() == '/') {
            directories.push_back(*value);
        }
    }
    directories.push_back("/tmp");
    return directories;
}

std::string Application::WindowsDirectory() const {
    if (auto windir = NonEmpty("STUBSMITH_WINDIR")) return *windir;
    return ProgramDirectory();
}

std::string Application::HelpFile() const {
    if (!helpFile_.empty()) return helpFile_;
    return NonEmpty("STUBSMITH_HELP").value_or("");
}

std::string Application::DefaultAuthorName() const {
    // The name goes into a comment line of the code: whatever its source holds, it is one line.
    if (auto author = NonEmpty("STUBSMITH_AUTHOR")) return SingleLine(*author);
    if (account_) {
        if (std::optional<AccountInfo> account = account_(); account) {
            if (!account->fullName.empty()) return SingleLine(account->fullName);
            if (!account->loginName.empty()) return SingleLine(account->loginName);
        }
    }
    return SingleLine(NonEmpty("USER").value_or(""));
}

}  // namespace stubsmith
