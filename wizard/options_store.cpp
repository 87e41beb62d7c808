// Options file loading and saving.
#include "wizard/options_store.h"

#include <system_error>

#include "options/options_file.h"
#include "system/text_encoding.h"

namespace stubsmith {

namespace {

// Messages are Windows-1252 text; a path is held in the system's UTF-8.
std::string MessageWithPath(std::string_view message, const std::filesystem::path& path) {
    return std::string(message) + Utf8ToCp1252Replacing(path.string());
}

// The check boxes whose state saving takes back into the options they started from.
struct CheckBoxOption {
    std::int16_t WizardSettings::*control;
    std::int16_t WizardOptions::*option;
};
constexpr CheckBoxOption kCheckBoxes[] = {
    {&WizardSettings::traceRem, &WizardOptions::TraceRem},
    {&WizardSettings::traceIfBlock, &WizardOptions::TraceIfBlock},
    {&WizardSettings::traceEnter, &WizardOptions::TraceEnter},
    {&WizardSettings::traceExit, &WizardOptions::TraceExit},
    {&WizardSettings::traceErrors, &WizardOptions::TraceErrors},
    {&WizardSettings::addParamDescription, &WizardOptions::AddParamDescription},
    {&WizardSettings::addEnumConst, &WizardOptions::AddEnumConst},
};

}  // namespace

std::filesystem::path OptionsFileIn(const std::string& directory) {
    // A path joined to a root directory gets no second separator.
    return std::filesystem::path(directory) / std::string(kOptionsFileName);
}

std::filesystem::path OptionsFilePath(const Application& application) {
    return OptionsFileIn(application.ProgramDirectory());
}

WizardSettings SettingsFromOptions(const WizardOptions& options) {
    WizardSettings s;
    for (const CheckBoxOption& box : kCheckBoxes) s.*box.control = options.*box.option;
    s.firstValue = std::to_string(options.EnumFirstValue);
    return s;
}

Result<OptionsFileState> LoadOptionsFile(WizardOptions& options,
                                         const std::filesystem::path& path) {
    ApplyBuiltInDefaults(options);
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (!exists && !error) return OptionsFileState::kMissing;  // the defaults stand, silently

    Error failure;
    const Result<std::string> read = ReadFileBytes(path, kOptionsFileLimit);
    if (!read.ok()) {
        failure.detail = read.error().Describe();
    } else if (Result<void> applied = ReadOptionsText(*read, options); !applied.ok()) {
        failure.line = applied.error().line;
        failure.detail = applied.error().message;
    } else {
        return OptionsFileState::kRead;
    }
    failure.message = MessageWithPath(kMsgErrorLoadingFile, path);
    return failure;
}

Result<OptionsFileState> LoadDefaults(WizardOptions& options, const Application& application) {
    return LoadOptionsFile(options, OptionsFilePath(application));
}

Result<void> TakeSettings(WizardOptions& options, const WizardSettings& settings) {
    for (const CheckBoxOption& box : kCheckBoxes) options.*box.option = settings.*box.control;
    const Result<std::int32_t> first = EnumFirstValueFromText(settings.firstValue);
    if (!first.ok()) return first.error();
    options.EnumFirstValue = *first;
    options.ErrorLabelTemplate =
        TemplateFromText(settings.errorLabel, settings.procName, options.ErrorLabelTemplate);
    options.PrivatePropTemplate =
        TemplateFromText(settings.privateVariable, settings.procName, options.PrivatePropTemplate);
    return {};
}

Result<void> SaveOptionsFile(WizardOptions& options, const WizardSettings& settings,
                             const std::filesystem::path& path, const AtomicWriteSteps& steps) {
    Result<void> saved = TakeSettings(options, settings);
    if (saved.ok()) {
        saved = WriteFileAtomic(path, WriteOptionsText(options), WriteMode::kReplace, steps);
    }
    if (saved.ok()) return saved;
    return Error{MessageWithPath(kMsgErrorSavingFile, path), 0, 0, saved.error().Describe()};
}

Result<void> SaveOptions(WizardOptions& options, const WizardSettings& settings,
                         const Application& application, const AtomicWriteSteps& steps) {
    const std::filesystem::path path = OptionsFilePath(application);
    std::error_code ignored;
    // The program's directory is created when first written; a failure shows as a failed save.
    std::filesystem::create_directories(path.parent_path(), ignored);
    return SaveOptionsFile(options, settings, path, steps);
}

}  // namespace stubsmith
