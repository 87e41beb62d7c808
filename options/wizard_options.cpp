// Built-in defaults and the key table.
#include "options/wizard_options.h"

#include <cassert>
#include <limits>

#include "core/text.h"

namespace stubsmith {

namespace {

using W = WizardOptions;
using Lines = std::span<const std::string_view>;
constexpr std::int32_t kMin16 = std::numeric_limits<std::int16_t>::min();
constexpr std::int32_t kMax16 = std::numeric_limits<std::int16_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// The options file's fixed lines, each group written before the key that follows it.
constexpr std::string_view kBeforeShowLocalVariables[] = {"[Pages]",
                                                          "; show/hide Local variable page"};
constexpr std::string_view kBeforeShowTrace[] = {"; show/hide Trace option page"};
constexpr std::string_view kBeforeErrorLabelTemplate[] = {
    "", "[ErrorHandler]", "; template for error handler label (%P=procedure name)"};
constexpr std::string_view kBeforeErrorHandlerStatement[] = {
    "; this stmt will be added to error handlers (not exposed by UI)"};
constexpr std::string_view kBeforeTraceRoutine[] = {
    "", "[Trace]",
    "; the name of the routine that will be called if trace is enabled (not exposed by UI)"};
constexpr std::string_view kBeforeTraceEnterTemplate[] = {"; other trace templates"};
constexpr std::string_view kBeforeTraceEnter[] = {"; default state of options on trace page"};
constexpr std::string_view kBeforeIndentTabs[] = {
    "", "[Code]", "; number of tabs used to indent code (not exposed by UI)"};
constexpr std::string_view kBeforeTabSpaces[] = {"; number of spaces for each tab"};
constexpr std::string_view kBeforeExitLabelTemplate[] = {
    "; template for exit label (%P=procedure name)"};
constexpr std::string_view kBeforeRecursionVariableTemplate[] = {
    "; template for the name of static variable that prevents recursion"};
constexpr std::string_view kBeforeLanguageLevel[] = {"; language level (4=VB4, 6=VB5/VB6, 7=VBA7)"};
// 5, as a VB5 user writes it, means 6.
constexpr std::int32_t kLanguageLevels[] = {4, 5, 6, 7};
constexpr std::string_view kBeforeEncoding[] = {
    "; encoding of modules that are not UTF-8, and of generated code (windows-1251, utf-8 ...)"};
constexpr std::string_view kBeforePrivatePropTemplate[] = {
    "", "[Properties]", "; template for the name of Private property (%P=procedure name)"};
constexpr std::string_view kBeforeAddEnumConst[] = {
    "; default state of option for creating enumerated constants"};
constexpr std::string_view kBeforeEnumFirstValue[] = {
    "; default first value for enumerated properties"};
constexpr std::string_view kBeforeEnumConstTemplate[] = {
    "; template for symbolic constants for enumerated properties",
    "; (%P=procedure name, %V=string value, %N=auto-increment counter)"};
constexpr std::string_view kBeforeRemarkBanner[] = {
    "", "[Comments]", "; add remark banner (0=none, 1=add before, 2=add after)"};
constexpr std::string_view kBeforeRemarkMaxLength[] = {
    "; max length for remarks - used for wrap-around"};
constexpr std::string_view kBeforeAddParamDescription[] = {
    "; default state for Add Param Description checkbox"};
constexpr std::string_view kRemarkPreamble[] = {
    "; remark banner (%A=author name, %D=date, %T=time, ",
    "; %R=user-defined remark, %L=argument list, %N=newline)"};

// Ranges are the values an option may meaningfully hold; readers of outside input that must
// stay lenient (the options file) check only the width of the type.
constexpr OptionKey Number16(std::string_view name, std::int16_t W::*member, std::int32_t lo,
                             std::int32_t hi, std::int32_t value, Lines before = {},
                             ValueForm form = ValueForm::kDecimal, std::string_view alias = {}) {
    return {name, OptionType::kInt16, lo, hi, member, value, {}, form, alias, before};
}
constexpr OptionKey Text(std::string_view name, std::string W::*member, std::string_view value,
                         Lines before = {}) {
    return {name, OptionType::kText, 0, 0, member, 0, value, ValueForm::kText, {}, before};
}

const OptionKey kKeys[] = {
    Number16("ShowLocalVariables", &W::ShowLocalVariables, kMin16, kMax16, 1,
             kBeforeShowLocalVariables),
    Number16("ShowTrace", &W::ShowTrace, kMin16, kMax16, 1, kBeforeShowTrace),
    Text("ErrorLabelTemplate", &W::ErrorLabelTemplate, "%P_Err", kBeforeErrorLabelTemplate),
    Text("ErrorHandlerStatement", &W::ErrorHandlerStatement, "Resume Next",
         kBeforeErrorHandlerStatement),
    Text("TraceRoutine", &W::TraceRoutine, "Trace", kBeforeTraceRoutine),
    Text("TraceEnterTemplate", &W::TraceEnterTemplate, "Entering %P", kBeforeTraceEnterTemplate),
    Text("TraceExitTemplate", &W::TraceExitTemplate, "Exiting %P"),
    Text("TraceErrorTemplate", &W::TraceErrorTemplate, "Error in %P"),
    Number16("TraceEnter", &W::TraceEnter, 0, 2, 1, kBeforeTraceEnter),
    Number16("TraceExit", &W::TraceExit, 0, 2, 1),
    Number16("TraceErrors", &W::TraceErrors, 0, 2, 1),
    Number16("TraceRem", &W::TraceRem, 0, 2, 0),
    Number16("TraceIfBlock", &W::TraceIfBlock, 0, 2, 0),
    Number16("IndentTabs", &W::IndentTabs, 0, kMax16, 1, kBeforeIndentTabs),
    Number16("TabSpaces", &W::TabSpaces, 0, kMax16, 4, kBeforeTabSpaces),
    Text("ExitLabelTemplate", &W::ExitLabelTemplate, "%P_Exit", kBeforeExitLabelTemplate),
    Text("RecursionVariableTemplate", &W::RecursionVariableTemplate, "callInProgress",
         kBeforeRecursionVariableTemplate),
    {"LanguageLevel",
     OptionType::kInt16,
     4,
     7,
     &W::LanguageLevel,
     4,
     {},
     ValueForm::kDecimal,
     {},
     kBeforeLanguageLevel,
     kLanguageLevels,
     /*omittedAtDefault=*/true},
    {"Encoding",
     OptionType::kText,
     0,
     0,
     &W::Encoding,
     0,
     {},
     ValueForm::kText,
     {},
     kBeforeEncoding,
     {},
     /*omittedAtDefault=*/true,
     /*inDescription=*/false},
    Text("PrivatePropTemplate", &W::PrivatePropTemplate, "m_%P", kBeforePrivatePropTemplate),
    Number16("AddEnumConst", &W::AddEnumConst, 0, 2, 1, kBeforeAddEnumConst),
    {"EnumFirstValue",
     OptionType::kInt32,
     kMin32,
     kMax32,
     &W::EnumFirstValue,
     1,
     {},
     ValueForm::kPrintedNumber,
     {},
     kBeforeEnumFirstValue},
    Text("EnumConstTemplate", &W::EnumConstTemplate, "%P_%V", kBeforeEnumConstTemplate),
    Number16("RemarkBanner", &W::RemarkBanner, 0, 2, 0, kBeforeRemarkBanner,
             ValueForm::kPrintedNumber, "AddRemark"),
    Number16("RemarkMaxLength", &W::RemarkMaxLength, 0, kMax16, 60, kBeforeRemarkMaxLength),
    Number16("AddParamDescription", &W::AddParamDescription, 0, 2, 1, kBeforeAddParamDescription),
};

}  // namespace

void ApplyBuiltInDefaults(WizardOptions& o) {
    for (const OptionKey& key : kKeys) {
        if (key.type == OptionType::kText) {
            GetText(o, key) = std::string(key.defaultText);
        } else {
            SetNumber(o, key, key.defaultNumber);
        }
    }
    for (std::size_t i = 0; i < kDefaultRemarkLines.size(); ++i) {
        o.RemarkLines[i] = std::string(kDefaultRemarkLines[i]);
    }
}

WizardOptions BuiltInOptions() {
    WizardOptions o;
    ApplyBuiltInDefaults(o);
    return o;
}

std::span<const std::string_view> RemarkLinesPreamble() { return kRemarkPreamble; }

std::span<const OptionKey> OptionKeys() { return kKeys; }

const OptionKey* FindOptionKey(std::string_view name) {
    for (const OptionKey& key : kKeys) {
        if (EqualsIgnoringCase(key.name, name)) return &key;
        if (!key.alias.empty() && EqualsIgnoringCase(key.alias, name)) return &key;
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
