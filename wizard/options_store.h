// Loading the options from the options file over the built-in defaults, and saving the
// wizard's current settings into it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/language_level.h"
#include "core/messages.h"
#include "core/result.h"
#include "environment/vb_environment.h"
#include "options/options_file.h"
#include "options/wizard_options.h"
#include "system/application.h"
#include "system/file_io.h"

namespace stubsmith {

/// The options file in the program's directory, with no doubled separator when that
/// directory is a root.
std::filesystem::path OptionsFilePath(const Application& application);

/// The options file beside a directory: `directory` followed by the file name.
std::filesystem::path OptionsFileIn(const std::string& directory);

/// What saving takes from the wizard's controls: the check boxes (0, 1 or 2), the text of the
/// first-value box, the procedure name, and the error-label and private-variable boxes.
struct WizardSettings {
    std::int16_t traceRem = 0;             ///< "Insert as comment"
    std::int16_t traceIfBlock = 0;         ///< "Enclose in #If block"
    std::int16_t traceEnter = 0;           ///< "Trace Enter"
    std::int16_t traceExit = 0;            ///< "Trace Exit"
    std::int16_t traceErrors = 0;          ///< "Trace Errors"
    std::int16_t addParamDescription = 0;  ///< "Add Parameter description template"
    std::int16_t addEnumConst = 0;         ///< "Use Symbolic constants"
    std::string firstValue;                ///< the first-value box
    std::string procName;                  ///< the procedure-name box
    std::string errorLabel;                ///< the first error-handler label box
    std::string privateVariable;           ///< the private-variable box
};

/// The settings as the wizard's controls show them right after loading with `options`.
WizardSettings SettingsFromOptions(const WizardOptions& options);

/// What loading found.
enum class OptionsFileState {
    kMissing,  ///< no file: the built-in defaults stand
    kRead,     ///< the file was read over the defaults
};

/// Sets the built-in defaults, then reads the file at `path` over them. A missing file is
/// normal. On any failure the defaults stay overlaid by the lines read before the failing
/// one, and the error's message is the one to show ("Error while loading file " and the
/// path), its line the failing line (0 when the file could not be read at all) and its
/// detail why.
Result<OptionsFileState> LoadOptionsFile(WizardOptions& options, const std::filesystem::path& path);

/// The name of a project's own options file, in the project's root folder (ProjectRoot):
/// the options a team shares, in the format of SBW.INI.
inline constexpr std::string_view kProjectOptionsFileName = "Stubsmith.ini";

/// Where the options in effect come from, each read over those before it: the built-in
/// defaults (AuthorName `authorName`), the level the project shows (used only when no file
/// sets LanguageLevel), the user's options file, the project's.
struct OptionsSources {
    std::string authorName;  ///< Windows-1252
    std::optional<LanguageLevel> detectedLevel;
    std::filesystem::path detectedFrom;                ///< the file that shows the level
    std::optional<std::filesystem::path> userFile;     ///< SBW.INI, or the one named instead
    std::optional<std::filesystem::path> projectFile;  ///< read when it exists
};

/// `sources` with what a project gives: the level that `place` shows and the Stubsmith.ini
/// in its root.
void AddProjectSources(OptionsSources& sources, const ProjectPlace& place);

/// The options in effect, with where each value came from.
struct LayeredOptions {
    WizardOptions options;
    /// For each key that something other than the built-in defaults set (the option table's
    /// name, "Rem<n>" for a remark line): "FILE:LINE", or "detected from FILE".
    std::map<std::string, std::string, std::less<>> origins;
    /// One message for each problem met (UTF-8): a line that stopped a file's reading ("Error
    /// while loading file ...:LINE: why"), a LanguageLevel that is no level.
    std::vector<std::string> warnings;
    /// Whether a file set LanguageLevel.
    bool levelSet = false;
    /// The options as the project's file leaves them, without the user's file: what Save
    /// Settings compares with. Equal to the built-in defaults without a project's file.
    WizardOptions projectOptions;
    /// The keys that the project's file set (as `origins` names them).
    std::set<std::string, std::less<>> projectKeys;
};

/// Reads the options from `sources` in their order. A file that does not exist is skipped;
/// a line that stops a file's reading is a warning and the lines before it stay. A
/// LanguageLevel that is not 4, 5, 6 or 7 is a warning naming the file and line, and means 4
/// (5 means 6, as LanguageLevelOfOption says).
LayeredOptions LoadLayeredOptions(const OptionsSources& sources);

/// Reads the file at `path` over `options` as they are (LoadOptionsFile without the
/// defaults), with the errors of LoadOptionsFile; `settings` receives what each line set.
Result<OptionsFileState> ReadOptionsFileOver(WizardOptions& options,
                                             const std::filesystem::path& path,
                                             std::vector<OptionSetting>* settings = nullptr);

/// A LanguageLevel that `line` of `file` set and that is no level (not 4, 5, 6 or 7) becomes
/// 4, and the warning that says so is returned: "FILE:LINE: LanguageLevel=9 is no language
/// level ...". Nothing for a level.
std::optional<std::string> CheckLanguageLevel(WizardOptions& options, std::string_view file,
                                              int line);

/// What a project gives the options, which Save Settings in that project compares with: the
/// options as the built-in defaults, the level the project shows and its Stubsmith.ini leave
/// them, and the keys that its Stubsmith.ini sets.
struct ProjectLayer {
    WizardOptions options;
    std::set<std::string, std::less<>> keys;
};

/// The options file that Save Settings writes in a project, from the options in effect and
/// the user's file as it is now (`userText`): every key as WriteOptionsText writes it, except
/// that a key that the project's file sets, at the value it sets, keeps what the user's file
/// has for it (and is left out when that has none), and that LanguageLevel is written also
/// at 4 while the project gives another level.
std::string OptionsTextInProject(const WizardOptions& options, const ProjectLayer& project,
                                 std::string_view userText);

/// SaveOptionsFile in a project: takes the settings, then, under the file's lock from its
/// read to its rename, replaces the file at `path` with OptionsTextInProject; a missing file
/// is created. The errors are SaveOptionsFile's.
Result<void> SaveOptionsFileInProject(WizardOptions& options, const WizardSettings& settings,
                                      const std::filesystem::path& path,
                                      const ProjectLayer& project,
                                      const AtomicWriteSteps& steps = {});

/// An Encoding that `line` of `file` set and that names no encoding (CodePageNamed of
/// system/code_page.h) is cleared (Windows-1252), and the warning that says so is returned:
/// "FILE:LINE: Encoding=latin-9 is no encoding ...". Nothing for an encoding.
std::optional<std::string> CheckEncoding(WizardOptions& options, std::string_view file, int line);

/// LoadOptionsFile on the options file of the program's directory.
Result<OptionsFileState> LoadDefaults(WizardOptions& options, const Application& application);

/// Takes the wizard's settings into `options`: the check boxes, the first value (kept
/// within -1 to 1000), and the error label and private variable turned back into
/// templates. An error when the first value does not fit 32 bits; the options then keep
/// what was taken before it.
Result<void> TakeSettings(WizardOptions& options, const WizardSettings& settings);

/// Takes the settings, then replaces the file at `path` atomically with the options. On
/// failure the old file is left as it was, and the error's message is the one to show
/// ("Error while saving file " and the path), its detail why.
Result<void> SaveOptionsFile(WizardOptions& options, const WizardSettings& settings,
                             const std::filesystem::path& path, const AtomicWriteSteps& steps = {});

/// SaveOptionsFile on the options file of the program's directory, which is created when it
/// does not exist yet.
Result<void> SaveOptions(WizardOptions& options, const WizardSettings& settings,
                         const Application& application, const AtomicWriteSteps& steps = {});
/// The same in a project (SaveOptionsFileInProject).
Result<void> SaveOptionsInProject(WizardOptions& options, const WizardSettings& settings,
                                  const Application& application, const ProjectLayer& project,
                                  const AtomicWriteSteps& steps = {});

}  // namespace stubsmith
