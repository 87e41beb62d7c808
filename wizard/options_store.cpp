// Options file loading and saving.
#include "wizard/options_store.h"

#include <charconv>
#include <system_error>

#include "options/options_file.h"
#include "system/code_page.h"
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

std::optional<std::string> CheckEncoding(WizardOptions& options, std::string_view file, int line) {
    if (options.Encoding.empty()) return std::nullopt;
    const Result<int> codePage = CodePageNamed(options.Encoding);
    if (codePage.ok()) return std::nullopt;
    const std::string given = Cp1252ToUtf8(options.Encoding);
    options.Encoding.clear();
    return std::string(file) + ":" + std::to_string(line) + ": Encoding=" + given +
           " is no encoding (utf-8, or a Windows code page such as windows-1251): modules "
           "that are not UTF-8 are taken as Windows-1252";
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
        if (project) layered.projectKeys.insert(setting.key);
        if (setting.key == kEncodingKey) {
            if (std::optional<std::string> warning =
                    CheckEncoding(layered.options, shown, setting.line)) {
                layered.warnings.push_back(std::move(*warning));
                if (project) layered.projectOptions.Encoding = layered.options.Encoding;
            }
            continue;
        }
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

void AddProjectSources(OptionsSources& sources, const ProjectPlace& place) {
    sources.detectedLevel = place.level;
    sources.detectedFrom = place.file;
    sources.projectFile = place.root / std::string(kProjectOptionsFileName);
}

namespace {

// The remark line that a key "Rem<n>" names; 0 for any other key.
int RemarkLineOfKey(std::string_view key) {
    if (!key.starts_with("Rem")) return 0;
    int line = 0;
    const auto [end, error] = std::from_chars(key.data() + 3, key.data() + key.size(), line);
    return error == std::errc() && end == key.data() + key.size() ? line : 0;
}

// Whether two records hold the same value for a key: a level by what it means (5 is 6).
bool SameValue(const WizardOptions& a, const WizardOptions& b, std::string_view key) {
    if (const int line = RemarkLineOfKey(key); line > 0)
        return a.RemarkLine(line) == b.RemarkLine(line);
    const OptionKey* option = FindOptionKey(key);
    if (option == nullptr) return true;
    if (option->type == OptionType::kText) return GetText(a, *option) == GetText(b, *option);
    if (option->name == "LanguageLevel") {
        return LanguageLevelOfOption(a.LanguageLevel) == LanguageLevelOfOption(b.LanguageLevel);
    }
    return GetNumber(a, *option) == GetNumber(b, *option);
}

void CopyValue(WizardOptions& to, const WizardOptions& from, std::string_view key) {
    if (const int line = RemarkLineOfKey(key); line > 0) {
        to.RemarkLine(line) = from.RemarkLine(line);
        return;
    }
    const OptionKey* option = FindOptionKey(key);
    if (option == nullptr) return;
    if (option->type == OptionType::kText) {
        GetText(to, *option) = GetText(from, *option);
    } else {
        SetNumber(to, *option, GetNumber(from, *option));
    }
}

}  // namespace

std::string OptionsTextInProject(const WizardOptions& options, const ProjectLayer& project,
                                 std::string_view userText) {
    // The user's file as it is, up to a line that stops its reading, as a load reads it.
    WizardOptions user = BuiltInOptions();
    std::vector<OptionSetting> userSettings;
    (void)ReadOptionsText(userText, user, &userSettings);
    std::set<std::string, std::less<>> userKeys;
    for (OptionSetting& setting : userSettings) userKeys.insert(std::move(setting.key));

    // What the project's file gives stays the project's: the user's file keeps its own value
    // of such a key, which counts in every other project, and gets none where it had none.
    WizardOptions written = options;
    std::set<std::string, std::less<>> kept;
    std::set<std::string, std::less<>> leftOut;
    for (const std::string& key : project.keys) {
        if (!SameValue(options, project.options, key)) continue;
        if (userKeys.contains(key)) {
            CopyValue(written, user, key);
            kept.insert(key);
        } else {
            leftOut.insert(key);
        }
    }
    // A 4 chosen where the project gives another level is a choice that must last.
    const bool projectGivesLevel =
        LanguageLevelOfOption(project.options.LanguageLevel) != LanguageLevel::kVb4;
    return WriteOptionsTextBy(written, [&](std::string_view key) {
        if (leftOut.contains(key)) return KeyWriting::kLeftOut;
        if (kept.contains(key)) return KeyWriting::kAlways;
        if (key == "LanguageLevel" && projectGivesLevel) return KeyWriting::kAlways;
        return KeyWriting::kUsual;
    });
}

Result<void> SaveOptionsFileInProject(WizardOptions& options, const WizardSettings& settings,
                                      const std::filesystem::path& path,
                                      const ProjectLayer& project, const AtomicWriteSteps& steps) {
    Result<void> saved = TakeSettings(options, settings);
    if (saved.ok()) {
        // The user's file is read under the lock that its write holds: what another writer
        // put there in between is kept.
        saved = UpdateFileAtomic(
            path, kOptionsFileLimit, MissingFile::kCreate,
            [&](std::string current) -> Result<std::string> {
                return OptionsTextInProject(options, project, current);
            },
            steps);
    }
    if (saved.ok()) return saved;
    return Error{MessageWithPath(kMsgErrorSavingFile, path), 0, 0, saved.error().Describe()};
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

Result<void> SaveOptionsInProject(WizardOptions& options, const WizardSettings& settings,
                                  const Application& application, const ProjectLayer& project,
                                  const AtomicWriteSteps& steps) {
    const std::filesystem::path path = OptionsFilePath(application);
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    return SaveOptionsFileInProject(options, settings, path, project, steps);
}

}  // namespace stubsmith
