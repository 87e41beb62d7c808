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

Result<OptionsFileState> ReadOptionsFileOver(WizardOptions& options,
                                             const std::filesystem::path& path,
                                             std::vector<OptionSetting>* settings) {
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (!exists && !error) return OptionsFileState::kMissing;  // the defaults stand, silently

    Error failure;
    const Result<std::string> read = ReadFileBytes(path, kOptionsFileLimit);
    if (!read.ok()) {
        failure.detail = read.error().Describe();
    } else if (Result<void> applied = ReadOptionsText(*read, options, settings); !applied.ok()) {
        failure.line = applied.error().line;
        failure.detail = applied.error().message;
    } else {
        return OptionsFileState::kRead;
    }
    failure.message = MessageWithPath(kMsgErrorLoadingFile, path);
    return failure;
}

Result<OptionsFileState> LoadOptionsFile(WizardOptions& options,
                                         const std::filesystem::path& path) {
    ApplyBuiltInDefaults(options);
    return ReadOptionsFileOver(options, path);
}

std::optional<std::string> CheckLanguageLevel(WizardOptions& options, std::string_view file,
                                              int line) {
    const int level = options.LanguageLevel;
    if (level >= 4 && level <= 7) return std::nullopt;
    options.LanguageLevel = 4;
    return std::string(file) + ":" + std::to_string(line) +
           ": LanguageLevel=" + std::to_string(level) +
           " is no language level (4, 6 or 7; 5 means 6): the code is for VB4";
}

namespace {

// Reads one file of the layers over `layered.options`, noting where each key it sets comes from.
void ReadLayer(const std::filesystem::path& path, LayeredOptions& layered, bool project) {
    std::vector<OptionSetting> settings;
    const Result<OptionsFileState> read = ReadOptionsFileOver(layered.options, path, &settings);
    if (project) (void)ReadOptionsFileOver(layered.projectOptions, path);
    if (!read.ok()) {
        std::string warning = Cp1252ToUtf8(read.error().message);
        if (read.error().line > 0) warning += ":" + std::to_string(read.error().line);
        layered.warnings.push_back(warning + ": " + read.error().detail);
    }
    const std::string shown = path.string();
    for (const OptionSetting& setting : settings) {
        layered.origins[setting.key] = shown + ":" + std::to_string(setting.line);
        if (setting.key != "LanguageLevel") continue;
        layered.levelSet = true;
        if (std::optional<std::string> warning =
                CheckLanguageLevel(layered.options, shown, setting.line)) {
            layered.warnings.push_back(std::move(*warning));
            if (project) layered.projectOptions.LanguageLevel = layered.options.LanguageLevel;
        }
    }
}

}  // namespace

LayeredOptions LoadLayeredOptions(const OptionsSources& sources) {
    LayeredOptions layered;
    ApplyBuiltInDefaults(layered.options);
    layered.options.AuthorName = sources.authorName;
    // The level a project shows stands below every file: it counts only when none sets one.
    if (sources.detectedLevel) {
        layered.options.LanguageLevel = static_cast<std::int16_t>(*sources.detectedLevel);
        layered.origins["LanguageLevel"] = "detected from " + sources.detectedFrom.string();
    }
    layered.projectOptions = layered.options;
    if (sources.userFile) ReadLayer(*sources.userFile, layered, false);
    if (sources.projectFile) ReadLayer(*sources.projectFile, layered, true);
    return layered;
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
