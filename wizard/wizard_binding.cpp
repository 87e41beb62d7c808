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

// A text of the procedure, by its field.
template <auto field>
constexpr ControlBinding Text(int page, std::string_view name) {
    return {page, Kind::kText, name, 1, &GetText<field>, &PutText<field>};
}
// A switch of the procedure that a check box holds as 0 or 1.
template <auto field>
constexpr ControlBinding Switch(int page, std::string_view name) {
    return {page, Kind::kCheck, name, 1, nullptr, nullptr, &GetSwitch<field>, &PutSwitch<field>};
}
// A check box that starts from an option.
template <OptionCheck check>
constexpr ControlBinding FromOption(int page, std::string_view name) {
    return {page,
            Kind::kCheck,
            name,
            1,
            nullptr,
            nullptr,
            &GetOptionCheck<check>,
            &PutOptionCheck<check>};
}
// An array of option buttons that selects one value of an enumeration of the procedure.
template <auto field>
constexpr ControlBinding Choice(int page, std::string_view name, int count) {
    return {
        page, Kind::kOptions, name, count, nullptr, nullptr, &GetChoice<field>, &PutChoice<field>};
}
// The input of a return-type category.
template <ReturnType category>
constexpr ControlBinding ReturnInput(Kind kind, std::string_view name) {
    return {kPageReturnType, kind, name, 1, &GetReturnInput<category>, &PutReturnInput<category>};
}

using PD = ProcedureDescription;

const ControlBinding kBindings[] = {
    // Page 1: name and kind.
    Text<&PD::procName>(kPageName, "txtProcName"),
    Choice<&PD::procType>(kPageName, "optProcType", 5),
    ControlBinding{kPageName, Kind::kList, "cboLanguage", 1,
                   [](const S& s) { return std::string(LanguageLevelName(s.languageLevel)); },
                   [](S& s, std::string text) {
                       for (LanguageLevel level : kLanguageLevels) {
                           if (LanguageLevelName(level) == text) SetLanguageLevel(s, level);
                       }
                   }},
    // Page 2: return type; each category's input beside its option.
    ControlBinding{kPageReturnType, Kind::kOptions, "optReturnType", 4, nullptr, nullptr,
                   [](const S& s) { return Index(s.procedure.returnType); },
                   [](S& s, int v) { s.SelectReturnType(static_cast<ReturnType>(v)); }},
    ReturnInput<ReturnType::kBasic>(Kind::kList, "cboBasicType"),
    ReturnInput<ReturnType::kUserType>(Kind::kText, "txtUDT"),
    ReturnInput<ReturnType::kVBObject>(Kind::kList, "cboVBObject"),
    ReturnInput<ReturnType::kClass>(Kind::kText, "cboClassObject"),
    // Page 3: scope and switches.
    ControlBinding{kPageScope, Kind::kOptions, "optScope", 3, nullptr, nullptr,
                   [](const S& s) {
                       return s.procedure.isFriend ? 2 : s.procedure.isPublic ? 0 : 1;
                   },
                   [](S& s, int v) {
                       s.procedure.isFriend = v == 2;
                       if (v != 2) s.procedure.isPublic = v == 0;
                   }},
    Switch<&PD::isStatic>(kPageScope, "chkStatic"),
    Switch<&PD::preventRecursion>(kPageScope, "chkPreventRecorsive"),
    // Page 4: parameters.
    Text<&PD::parameterText>(kPageParameters, "txtParameters"),
    Switch<&PD::processMissing>(kPageParameters, "chkMissingValues"),
    // Page 5: remark banner.
    Text<&PD::remark>(kPageRemark, "txtRemark"),
    FromOption<OptionCheck::kParamDescription>(kPageRemark, "chkParamDescription"),
    ControlBinding{
        kPageRemark, Kind::kOptions, "optRemark", 3, nullptr, nullptr,
        [](const S& s) { return s.remarkBanner >= 0 && s.remarkBanner <= 2 ? s.remarkBanner : -1; },
        [](S& s, int v) { s.SetRemarkBanner(v); }},
    // Pages 6 and 7: error handlers.
    Choice<&PD::errorHandler>(kPageErrorHandler, "optErrorHandler", 3),
    Text<&PD::errorLabel>(kPageErrorHandler, "txtErrorHandlerLabel"),
    Choice<&PD::errorHandler2>(kPageErrorHandler2, "optErrorHandler2", 3),
    Text<&PD::errorLabel2>(kPageErrorHandler2, "txtErrorHandlerLabel2"),
    // Page 8: local variables.
    Text<&PD::variableText>(kPageLocals, "txtVariables"),
    // Page 9: private member variable.
    ControlBinding{kPagePrivateVariable, Kind::kOptions, "optPrivateVar", 2, nullptr, nullptr,
                   [](const S& s) { return s.procedure.usePrivateVariable ? 1 : 0; },
                   [](S& s, int v) { s.procedure.usePrivateVariable = v == 1; }},
    Text<&PD::privateVariableName>(kPagePrivateVariable, "txtPrivateVar"),
    // Page 10: enumerated values.
    Text<&PD::enumValuesText>(kPageEnumValues, "txtEnumValues"),
    Switch<&PD::enumCaseSensitive>(kPageEnumValues, "chkCaseSensitive"),
    FromOption<OptionCheck::kEnumConst>(kPageEnumValues, "chkEnumConst"),
    Text<&PD::enumFirstValue>(kPageEnumValues, "txtFirstValue"),
    // Page 11: trace statements.
    Choice<&PD::traceMode>(kPageTrace, "optTrace", 3),
    FromOption<OptionCheck::kTraceEnter>(kPageTrace, "chkTraceEnter"),
    FromOption<OptionCheck::kTraceExit>(kPageTrace, "chkTraceExit"),
    FromOption<OptionCheck::kTraceErrors>(kPageTrace, "chkTraceErrors"),
    FromOption<OptionCheck::kTraceRem>(kPageTrace, "chkTraceRem"),
    FromOption<OptionCheck::kTraceIfBlock>(kPageTrace, "chkTraceDebug"),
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
