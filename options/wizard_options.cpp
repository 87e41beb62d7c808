// Built-in defaults and the key table.
#include "options/wizard_options.h"

#include <cassert>
#include <limits>

#include "core/text.h"

namespace stubsmith {

void ApplyBuiltInDefaults(WizardOptions& o) {
    o.ShowLocalVariables = 1;
    o.ShowTrace = 1;
    o.ErrorLabelTemplate = "%P_Err";
    o.ErrorHandlerStatement = "Resume Next";
    o.TraceRoutine = "Trace";
    o.TraceEnterTemplate = "Entering %P";
    o.TraceExitTemplate = "Exiting %P";
    o.TraceErrorTemplate = "Error in %P";
    o.TraceEnter = 1;
    o.TraceExit = 1;
    o.TraceErrors = 1;
    o.TraceRem = 0;
    o.TraceIfBlock = 0;
    o.IndentTabs = 1;
    o.TabSpaces = 4;
    o.ExitLabelTemplate = "%P_Exit";
    o.RecursionVariableTemplate = "callInProgress";
    o.PrivatePropTemplate = "m_%P";
    o.AddEnumConst = 1;
    o.EnumFirstValue = 1;
    o.EnumConstTemplate = "%P_%V";
    o.RemarkBanner = 0;
    o.RemarkMaxLength = 60;
    o.AddParamDescription = 1;
    for (std::size_t i = 0; i < kDefaultRemarkLines.size(); ++i) {
        o.RemarkLines[i] = std::string(kDefaultRemarkLines[i]);
    }
}

WizardOptions BuiltInOptions() {
    WizardOptions o;
    ApplyBuiltInDefaults(o);
    return o;
}

namespace {

using W = WizardOptions;
constexpr std::int32_t kMin16 = std::numeric_limits<std::int16_t>::min();
constexpr std::int32_t kMax16 = std::numeric_limits<std::int16_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Ranges are the values an option may meaningfully hold; readers of outside input that must
// stay lenient (the options file) check only the width of the type.
const OptionKey kKeys[] = {
    {"ShowLocalVariables", OptionType::kInt16, kMin16, kMax16, &W::ShowLocalVariables},
    {"ShowTrace", OptionType::kInt16, kMin16, kMax16, &W::ShowTrace},
    {"ErrorLabelTemplate", OptionType::kText, 0, 0, &W::ErrorLabelTemplate},
    {"ErrorHandlerStatement", OptionType::kText, 0, 0, &W::ErrorHandlerStatement},
    {"TraceRoutine", OptionType::kText, 0, 0, &W::TraceRoutine},
    {"TraceEnterTemplate", OptionType::kText, 0, 0, &W::TraceEnterTemplate},
    {"TraceExitTemplate", OptionType::kText, 0, 0, &W::TraceExitTemplate},
    {"TraceErrorTemplate", OptionType::kText, 0, 0, &W::TraceErrorTemplate},
    {"TraceEnter", OptionType::kInt16, 0, 2, &W::TraceEnter},
    {"TraceExit", OptionType::kInt16, 0, 2, &W::TraceExit},
    {"TraceErrors", OptionType::kInt16, 0, 2, &W::TraceErrors},
    {"TraceRem", OptionType::kInt16, 0, 2, &W::TraceRem},
    {"TraceIfBlock", OptionType::kInt16, 0, 2, &W::TraceIfBlock},
    {"IndentTabs", OptionType::kInt16, 0, kMax16, &W::IndentTabs},
    {"TabSpaces", OptionType::kInt16, 0, kMax16, &W::TabSpaces},
    {"ExitLabelTemplate", OptionType::kText, 0, 0, &W::ExitLabelTemplate},
    {"RecursionVariableTemplate", OptionType::kText, 0, 0, &W::RecursionVariableTemplate},
    {"PrivatePropTemplate", OptionType::kText, 0, 0, &W::PrivatePropTemplate},
    {"AddEnumConst", OptionType::kInt16, 0, 2, &W::AddEnumConst},
    {"EnumFirstValue", OptionType::kInt32, kMin32, kMax32, &W::EnumFirstValue},
    {"EnumConstTemplate", OptionType::kText, 0, 0, &W::EnumConstTemplate},
    {"RemarkBanner", OptionType::kInt16, 0, 2, &W::RemarkBanner},
    {"RemarkMaxLength", OptionType::kInt16, 0, kMax16, &W::RemarkMaxLength},
    {"AddParamDescription", OptionType::kInt16, 0, 2, &W::AddParamDescription},
};

}  // namespace

std::span<const OptionKey> OptionKeys() { return kKeys; }

const OptionKey* FindOptionKey(std::string_view name) {
    for (const OptionKey& key : kKeys) {
        if (EqualsIgnoringCase(key.name, name)) return &key;
    }
    return nullptr;
}

std::int32_t GetNumber(const WizardOptions& options, const OptionKey& key) {
    if (auto* m16 = std::get_if<std::int16_t W::*>(&key.member)) return options.**m16;
    if (auto* m32 = std::get_if<std::int32_t W::*>(&key.member)) return options.**m32;
    assert(false && "not a number option");
    return 0;
}

void SetNumber(WizardOptions& options, const OptionKey& key, std::int32_t value) {
    if (auto* m16 = std::get_if<std::int16_t W::*>(&key.member)) {
        options.** m16 = static_cast<std::int16_t>(value);
    } else if (auto* m32 = std::get_if<std::int32_t W::*>(&key.member)) {
        options.** m32 = value;
    } else {
        assert(false && "not a number option");
    }
}

const std::string& GetText(const WizardOptions& options, const OptionKey& key) {
    return options.*std::get<std::string W::*>(key.member);
}

std::string& GetText(WizardOptions& options, const OptionKey& key) {
    return options.*std::get<std::string W::*>(key.member);
}

}  // namespace stubsmith
