// The run-time application object: how the program was started, where it keeps its files,
// and whose name goes into generated remarks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stubsmith {

/// How the program was started.
enum class StartMode {
    kStandalone,  ///< by itself: the wizard shows at once and delivers to the clipboard
    kAutomation,  ///< by the host, which connects and shows the wizard from its menu
};

/// The user account the program runs under, as the system's user database knows it.
struct AccountInfo {
    std::string loginName;
    std::string fullName;  ///< the first field of the account's comment, may be empty
    std::string homeDirectory;
};

/// Reads an environment variable; empty when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
/// Reads the account of the running user; empty when the system does not know it.
using AccountLookup = std::function<std::optional<AccountInfo>()>;

/// The process environment, through getenv.
std::optional<std::string> SystemEnvironment(std::string_view name);
/// The account of the effective user, through the user database.
std::optional<AccountInfo> SystemAccount();

/// The application object. Every read of the environment goes through the two lookups, so
/// tests fix them instead of changing the process environment.
class Application {
  public:
    /// Reads the real environment and user database.
    Application();
    /// Reads the environment and the account through the given lookups.
    Application(EnvironmentLookup environment, AccountLookup account);

    /// Where the options file and the temporary insertion file live: $STUBSMITH_HOME when set
    /// and not empty, else $XDG_CONFIG_HOME/stubsmith when that is an absolute path, else
    /// ~/.config/stubsmith ($HOME, else the account's home directory). "." stands in for the
    /// home directory when neither is known. The directory may not exist yet.
    std::string ProgramDirectory() const;

    /// Where a private temporary file may be made, in order: the program directory, else
    /// $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp (each only when set and absolute).
    std::vector<std::string> TemporaryDirectories() const;

    /// Where the host's VB.INI lives: $STUBSMITH_WINDIR when set and not empty, else the
    /// program directory.
    std::string WindowsDirectory() const;

    /// The author name for %A: $STUBSMITH_AUTHOR when set and not empty, else the account's
    /// full name, else its login name, else $USER; empty when nothing is known. Always one
    /// line: line breaks and other control characters become blanks.
    std::string DefaultAuthorName() const;

    /// The program's help file (the folder of its help topics), or empty when it has none:
    /// the one set here, else $STUBSMITH_HELP when set and not empty.
    std::string HelpFile() const;
    void SetHelpFile(std::string helpFile) { helpFile_ = std::move(helpFile); }

    StartMode startMode = StartMode::kStandalone;

  private:
    std::optional<std::string> NonEmpty(std::string_view name) const;

    EnvironmentLookup environment_;
    AccountLookup account_;
    std::string helpFile_;
};

}  // namespace stubsmith
