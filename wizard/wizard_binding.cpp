// The binding table of the wizard's input controls.
#include "wizard/wizard_binding.h"

#include <string>
#include <type_traits>
#include <utility>

#include "wizard/pages.h"

namespace stubsmith {

namespace {

using Kind = ControlBinding::Kind;
using S = WizardState;

template <typename E>
constexpr int Index(E value) {
    return static_cast<int>(value);
}

// Reading and writing one field of the procedure, for the field given as a template argument.
template <auto field>
std::string GetText(const S& s) {
    return s.procedure.*field;
}
template <auto field>
void PutText(S& s, std::string text) {
    s.procedure.*field = std::move(text);
}
template <auto field>
int GetSwitch(const S& s) {
    return s.procedure.*field ? 1 : 0;
}
template <auto field>
void PutSwitch(S& s, int value) {
    s.procedure.*field = value != 0;
}
template <auto field>
int GetChoice(const S& s) {
    return Index(s.procedure.*field);
}
template <auto field>
void PutChoice(S& s, int value) {
    using Enum = std::remove_cvref_t<decltype(std::declval<ProcedureDescription&>().*field)>;
    s.procedure.*field = static_cast<Enum>(value);
}
template <OptionCheck check>
int GetOptionCheck(const S& s) {
    return s.OptionCheckState(check);
}
template <OptionCheck check>
void PutOptionCheck(S& s, int value) {
    s.SetOptionCheck(check, value);
}
template <ReturnType category>
std::string GetReturnInput(const S& s) {
    return s.ReturnTypeInput(category);
}
template <ReturnType category>
void PutReturnInput(S& s, std::string text) {
    s.SetReturnTypeInput(category, std::move(text));
}

// A text of the procedure, by its member and its field.
template <auto member>
constexpr ControlBinding Text(Field field) {
    const FieldRow& row = RowOf(field);
    return {row.page,         Kind::kText, row.control, 1,    &GetText<member>,
            &PutText<member>, nullptr,     nullptr,     field};
}
// A switch of the procedure that a check box holds as 0 or 1.
template <auto member>
constexpr ControlBinding Switch(Field field) {
    const FieldRow& row = RowOf(field);
    return {row.page, Kind::kCheck,       row.control,        1,    nullptr,
            nullptr,  &GetSwitch<member>, &PutSwitch<member>, field};
}
// A check box that starts from an option.
template <OptionCheck check>
constexpr ControlBinding FromOption(Field field) {
    const FieldRow& row = RowOf(field);
    return {row.page,
            Kind::kCheck,
            row.control,
            1,
            nullptr,
            nullptr,
            &GetOptionCheck<check>,
            &PutOptionCheck<check>,
            field};
}
// An array of option buttons that selects one value of an enumeration of the procedure.
template <auto member>
constexpr ControlBinding Choice(Field field, int count) {
    const FieldRow& row = RowOf(field);
    return {row.page, Kind::kOptions,     row.control,        count, nullptr,
            nullptr,  &GetChoice<member>, &PutChoice<member>, field};
}
// An array of option buttons whose value is read and written by the functions given.
constexpr ControlBinding Options(Field field, int count, int (*value)(const S&),
                                 void (*setValue)(S&, int)) {
    const FieldRow& row = RowOf(field);
    return {row.page, Kind::kOptions, row.control, count, nullptr, nullptr, value, setValue, field};
}
// The input of a return-type category: it holds returnTypeName while the category is chosen.
template <ReturnType category>
constexpr ControlBinding ReturnInput(Kind kind) {
    return {RowOf(Field::kReturnTypeName).page,
            kind,
            kReturnTypeInputs[static_cast<std::size_t>(category)],
            1,
            &GetReturnInput<category>,
            &PutReturnInput<category>,
            nullptr,
            nullptr,
            Field::kReturnTypeName};
}

using PD = ProcedureDescription;

const ControlBinding kBindings[] = {
    // Page 1: name and kind.
    Text<&PD::procName>(Field::kProcName),
    Choice<&PD::procType>(Field::kProcType, 5),
    ControlBinding{kPageName, Kind::kList, "cboLanguage", 1,
                   [](const S& s) { return std::string(LanguageLevelName(s.languageLevel)); },
                   [](S& s, std::string text) {
                       for (LanguageLevel level : kLanguageLevels) {
                           if (LanguageLevelName(level) == text) SetLanguageLevel(s, level);
                       }
                   }},
    // Page 2: return type; each category's input beside its option.
    Options(
        Field::kReturnType, 4, [](const S& s) { return Index(s.procedure.returnType); },
        [](S& s, int v) { s.SelectReturnType(static_cast<ReturnType>(v)); }),
    ReturnInput<ReturnType::kBasic>(Kind::kList),
    ReturnInput<ReturnType::kUserType>(Kind::kText),
    ReturnInput<ReturnType::kVBObject>(Kind::kList),
    ReturnInput<ReturnType::kClass>(Kind::kText),
    // Page 3: scope and switches; the scope holds isPublic and isFriend.
    ControlBinding{kPageScope, Kind::kOptions, "optScope", 3, nullptr, nullptr,
                   [](const S& s) {
                       return s.procedure.isFriend ? 2 : s.procedure.isPublic ? 0 : 1;
                   },
                   [](S& s, int v) {
                       s.procedure.isFriend = v == 2;
                       if (v != 2) s.procedure.isPublic = v == 0;
                   }},
    Switch<&PD::isStatic>(Field::kIsStatic),
    Switch<&PD::preventRecursion>(Field::kPreventRecursion),
    // Page 4: parameters.
    Text<&PD::parameterText>(Field::kParameterText),
    Switch<&PD::processMissing>(Field::kProcessMissing),
    // Page 5: remark banner.
    Text<&PD::description>(Field::kDescription),
    Text<&PD::remark>(Field::kRemark),
    FromOption<OptionCheck::kParamDescription>(Field::kAddParamDescription),
    Options(
        Field::kRemarkPlacement, 3,
        [](const S& s) { return s.remarkBanner >= 0 && s.remarkBanner <= 2 ? s.remarkBanner : -1; },
        [](S& s, int v) { s.SetRemarkBanner(v); }),
    // Pages 6 and 7: error handlers.
    Choice<&PD::errorHandler>(Field::kErrorHandler, 3),
    Text<&PD::errorLabel>(Field::kErrorLabel),
    Choice<&PD::errorHandler2>(Field::kErrorHandler2, 3),
    Text<&PD::errorLabel2>(Field::kErrorLabel2),
    // Page 8: local variables.
    Text<&PD::variableText>(Field::kVariableText),
    // Page 9: private member variable.
    Options(
        Field::kUsePrivateVariable, 2,
        [](const S& s) { return s.procedure.usePrivateVariable ? 1 : 0; },
        [](S& s, int v) { s.procedure.usePrivateVariable = v == 1; }),
    Text<&PD::privateVariableName>(Field::kPrivateVariableName),
    // Page 10: enumerated values.
    Text<&PD::enumValuesText>(Field::kEnumValuesText),
    Switch<&PD::enumCaseSensitive>(Field::kEnumCaseSensitive),
    FromOption<OptionCheck::kEnumConst>(Field::kEnumUseConstants),
    Text<&PD::enumFirstValue>(Field::kEnumFirstValue),
    // Page 11: trace statements.
    Choice<&PD::traceMode>(Field::kTraceMode, 3),
    FromOption<OptionCheck::kTraceEnter>(Field::kTraceEnter),
    FromOption<OptionCheck::kTraceExit>(Field::kTraceExit),
    FromOption<OptionCheck::kTraceErrors>(Field::kTraceErrors),
    FromOption<OptionCheck::kTraceRem>(Field::kTraceAsComment),
    FromOption<OptionCheck::kTraceIfBlock>(Field::kTraceInIfBlock),
    // Page 12: destination.
    ControlBinding{kPageDestination, Kind::kOptions, "optCopyTo", 2, nullptr, nullptr,
                   [](const S& s) { return Index(s.destination); },
                   [](S& s, int v) { s.destination = static_cast<Destination>(v); }},
};

}  // namespace

std::span<const ControlBinding> WizardBindings() { return kBindings; }

const ControlBinding* FindBinding(std::string_view name) {
    for (const ControlBinding& binding : kBindings) {
        if (binding.name == name) return &binding;
    }
    return nullptr;
}

}  // namespace stubsmith
