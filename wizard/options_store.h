// Loading the options from the options file over the built-in defaults, and saving the
// wizard's current settings into it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/messages.h"
#include "core/result.h"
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

}  // namespace stubsmith
