// Options file loading and saving.
#include "wizard/options_store.h"

#include <system_error>

#include "options/options_file.h"
#include "platform/text_encoding.h"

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

LoadOutcome LoadOptionsFile(WizardOptions& options, const std::filesystem::path& path,
                            MessageSink& sink) {
    ApplyBuiltInDefaults(options);
    LoadOutcome outcome;
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (!exists && !error) return outcome;  // no file: the defaults stand, silently
    outcome.found = exists;

    const ReadResult read = ReadFileBytes(path);
    if (!read.ok()) {
        outcome.ok = false;
        outcome.reason = read.error;
    } else {
        const OptionsLoadResult result = ReadOptionsText(*read.bytes, options);
        outcome.ok = result.ok;
        outcome.failedLine = result.failedLine;
        outcome.reason = result.reason;
    }
    if (!outcome.ok) {
        sink.ShowMessage(MessageWithPath(kMsgErrorLoadingFile, path), MessageIcon::kExclamation);
    }
    return outcome;
}

LoadOutcome LoadDefaults(WizardOptions& options, const Application& application,
                         MessageSink& sink) {
    return LoadOptionsFile(options, OptionsFilePath(application), sink);
}

bool TakeSettings(WizardOptions& options, const WizardSettings& settings) {
    for (const CheckBoxOption& box : kCheckBoxes) options.*box.option = settings.*box.control;
    const EnumFirstValueResult first = EnumFirstValueFromText(settings.firstValue);
    if (!first.ok) return false;
    options.EnumFirstValue = first.value;
    options.ErrorLabelTemplate =
        TemplateFromText(settings.errorLabel, settings.procName, options.ErrorLabelTemplate);
    options.PrivatePropTemplate =
        TemplateFromText(settings.privateVariable, settings.procName, options.PrivatePropTemplate);
    return true;
}

bool SaveOptionsFile(WizardOptions& options, const WizardSettings& settings,
                     const std::filesystem::path& path, MessageSink& sink,
                     const ByteWriter& writer) {
    const bool saved = TakeSettings(options, settings) &&
                       WriteFileAtomic(path, WriteOptionsText(options), writer).ok;
    if (saved) {
        sink.ShowMessage(kMsgOptionsSaved, MessageIcon::kInformation);
    } else {
        sink.ShowMessage(MessageWithPath(kMsgErrorSavingFile, path), MessageIcon::kExclamation);
    }
    return saved;
}

bool SaveOptions(WizardOptions& options, const WizardSettings& settings,
                 const Application& application, MessageSink& sink, const ByteWriter& writer) {
    const std::filesystem::path path = OptionsFilePath(application);
    std::error_code ignored;
    // The program's directory is created when first written; a failure shows as a failed save.
    std::filesystem::create_directories(path.parent_path(), ignored);
    return SaveOptionsFile(options, settings, path, sink, writer);
}

}  // namespace stubsmith
