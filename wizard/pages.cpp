// The page rules.
#include "wizard/pages.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/messages.h"
#include "core/text.h"
#include "toolkit/controls.h"

namespace stubsmith {

ProcedureDescription DescriptionAfterLoad(const WizardOptions& options) {
    ProcedureDescription d;
    d.returnTypeName = InitialReturnTypeName(d.returnType);
    d.remarkPlacement = RemarkPlacementFromOption(options.RemarkBanner);
    d.addParamDescription = options.AddParamDescription != 0;
    d.traceEnter = options.TraceEnter != 0;
    d.traceExit = options.TraceExit != 0;
    d.traceErrors = options.TraceErrors != 0;
    d.traceAsComment = options.TraceRem != 0;
    d.traceInIfBlock = options.TraceIfBlock != 0;
    d.enumUseConstants = options.AddEnumConst != 0;
    d.enumFirstValue = std::to_string(options.EnumFirstValue);
    return d;
}

std::string InitialReturnTypeName(ReturnType returnType) {
    switch (returnType) {
        case ReturnType::kBasic:
            return "Integer";
        case ReturnType::kVBObject:
            return "Object";
        default:
            return {};
    }
}

WizardState StateAfterLoad(const WizardOptions& options, std::vector<std::string> classNames) {
    WizardState state;
    state.procedure = DescriptionAfterLoad(options);
    state.SetRemarkBanner(options.RemarkBanner);
    const std::int16_t states[kOptionCheckCount] = {
        options.AddParamDescription, options.AddEnumConst, options.TraceEnter,  options.TraceExit,
        options.TraceErrors,         options.TraceRem,     options.TraceIfBlock};
    for (int check = 0; check < kOptionCheckCount; ++check) {
        state.SetOptionCheck(static_cast<OptionCheck>(check), states[check]);
    }
    for (int category = 0; category < 4; ++category) {
        state.returnTypeInputs[static_cast<std::size_t>(category)] =
            InitialReturnTypeName(static_cast<ReturnType>(category));
    }
    state.classNames = std::move(classNames);
    state.languageLevel = LanguageLevelOfOption(options.LanguageLevel);
    return state;
}

void SetLanguageLevel(WizardState& state, LanguageLevel level) {
    state.languageLevel = level;
    ProcedureDescription& d = state.procedure;
    if (!FriendOffered(level) && d.isFriend) {
        d.isFriend = false;
        d.isPublic = true;
    }
    if (!Vba7TypesOffered(level)) {
        const std::string& basic = state.ReturnTypeInput(ReturnType::kBasic);
        if (std::find(kVba7BasicTypes.begin(), kVba7BasicTypes.end(), basic) !=
            kVba7BasicTypes.end()) {
            state.SetReturnTypeInput(ReturnType::kBasic, "Integer");
        }
    }
}

std::vector<std::string> ClassNamesOf(const std::vector<ComponentFiles>& components) {
    std::vector<std::string> names;
    for (const ComponentFiles& component : components) {
        if (component.isClass) names.push_back(component.name);
    }
    return names;
}

void WizardState::SelectReturnType(ReturnType category) {
    procedure.returnType = category;
    procedure.returnTypeName = ReturnTypeInput(category);
}

void WizardState::SetReturnTypeInput(ReturnType category, std::string text) {
    if (category == procedure.returnType) procedure.returnTypeName = text;
    returnTypeInputs[static_cast<std::size_t>(category)] = std::move(text);
}

void WizardState::SetOptionCheck(OptionCheck check, int value) {
    optionChecks[static_cast<std::size_t>(check)] = value;
    ProcedureDescription& d = procedure;
    bool* const switches[kOptionCheckCount] = {
        &d.addParamDescription, &d.enumUseConstants, &d.traceEnter,    &d.traceExit,
        &d.traceErrors,         &d.traceAsComment,   &d.traceInIfBlock};
    *switches[static_cast<std::size_t>(check)] = value != 0;
}

void WizardState::SetRemarkBanner(int value) {
    remarkBanner = value;
    procedure.remarkPlacement = RemarkPlacementFromOption(value);
}

// --- Pages and navigation -------------------------------------------------------------------

bool PrivateVariableAllowed(std::string_view parameterText) {
    // Each " As " in turn: Integer and Long go on, a String or Variant may come once and only
    // as the last typed parameter, anything else rules the variable out.
    const std::string lower = LowerCase1252(parameterText);
    bool stringSeen = false;
    for (std::size_t at = lower.find(" as "); at != std::string::npos;
         at = lower.find(" as ", at + 4)) {
        if (stringSeen) return false;
        const std::string_view t = std::string_view(lower).substr(at + 4);
        if (t.substr(0, 6) == "string" || t.substr(0, 7) == "variant") {
            stringSeen = true;
        } else if (t.substr(0, 7) != "integer" && t.substr(0, 4) != "long") {
            return false;
        }
    }
    return true;
}

bool IsPageNeeded(const WizardState& state, int page, const WizardOptions& options) {
    if (page < 1 || page > state.lastPage) return false;
    const ProcedureDescription& d = state.procedure;
    switch (page) {
        case kPageReturnType:
            return d.procType != ProcType::kSub;
        case kPageErrorHandler:
            return d.procType != ProcType::kWriteOnlyProperty;
        case kPageErrorHandler2:
            return d.procType == ProcType::kProperty || d.procType == ProcType::kWriteOnlyProperty;
        case kPageLocals:
            return options.ShowLocalVariables != 0;
        case kPagePrivateVariable:
            return IsProperty(d.procType) && PrivateVariableAllowed(d.parameterText);
        case kPageEnumValues: {
            const std::string& type = state.ReturnTypeInput(ReturnType::kBasic);
            return IsProperty(d.procType) && d.usePrivateVariable && d.parameterText.empty() &&
                   d.returnType == ReturnType::kBasic && (type == "String" || type == "Variant");
        }
        case kPageTrace:
            return options.ShowTrace != 0;
        default:
            return true;
    }
}

namespace {

// Whether the walk finds `page` needed; a page 9 that is not needed selects "No".
bool NeededOnTheWay(WizardState& state, int page, const WizardOptions& options) {
    const bool needed = IsPageNeeded(state, page, options);
    if (!needed && page == kPagePrivateVariable) state.procedure.usePrivateVariable = false;
    return needed;
}

}  // namespace

void StepForward(WizardState& state, const WizardOptions& options) {
    bool needed = false;
    do {
        ++state.currentPage;
        needed = NeededOnTheWay(state, state.currentPage, options);
    } while (!needed && state.currentPage < state.lastPage);
}

void StepBack(WizardState& state, const WizardOptions& options) {
    bool needed = false;
    do {
        --state.currentPage;
        needed = NeededOnTheWay(state, state.currentPage, options);
    } while (!needed && state.currentPage > 1);
}

bool PageIsIncomplete(const WizardState& state, int page) {
    const ProcedureDescription& d = state.procedure;
    switch (page) {
        case kPageName:
            return d.procName.empty();
        case kPageReturnType:
            return (d.returnType == ReturnType::kUserType || d.returnType == ReturnType::kClass) &&
                   state.ReturnTypeInput(d.returnType).empty();
        case kPageErrorHandler:
            return d.errorHandler == ErrorHandling::kGoTo && d.errorLabel.empty();
        case kPageErrorHandler2:
            return d.errorHandler2 == ErrorHandling::kGoTo && d.errorLabel2.empty();
        case kPagePrivateVariable:
            return d.usePrivateVariable && d.privateVariableName.empty();
        default:
            return false;
    }
}

std::string ErrorLabelFromTemplate(const WizardOptions& options, const TemplateContext& context,
                                   std::string_view procName) {
    return UseTemplate(options.ErrorLabelTemplate, context, procName);
}

std::string ErrorLabel2FromTemplate(const WizardOptions& options, const TemplateContext& context,
                                    std::string_view procName, ProcType procType,
                                    ReturnType returnType) {
    std::string name(procName);
    if (procType != ProcType::kWriteOnlyProperty) {
        name += (returnType == ReturnType::kBasic || returnType == ReturnType::kUserType) ? "Let"
                                                                                          : "Set";
    }
    return UseTemplate(options.ErrorLabelTemplate, context, name);
}

std::string PrivateVariableFromTemplate(const WizardOptions& options,
                                        const TemplateContext& context, std::string_view procName) {
    return UseTemplate(options.PrivatePropTemplate, context, procName);
}

void PreparePage(WizardState& state, int page, const WizardOptions& options,
                 const TemplateContext& context, std::string_view codeModuleName) {
    ProcedureDescription& d = state.procedure;
    // A box that holds text keeps it, so what the user changed survives going back and forth.
    switch (page) {
        case kPageErrorHandler:
            if (d.errorLabel.empty())
                d.errorLabel = ErrorLabelFromTemplate(options, context, d.procName);
            break;
        case kPageErrorHandler2:
            if (d.errorLabel2.empty()) {
                d.errorLabel2 =
                    ErrorLabel2FromTemplate(options, context, d.procName, d.procType, d.returnType);
            }
            break;
        case kPagePrivateVariable:
            if (d.privateVariableName.empty()) {
                d.privateVariableName = PrivateVariableFromTemplate(options, context, d.procName);
            }
            break;
        case kPageEnumValues:
            // A read-only property has no Let to compare the values in.
            state.caseSensitiveOffered = d.procType != ProcType::kReadOnlyProperty;
            break;
        case kPageDestination:
            state.codeWindowOffered = !codeModuleName.empty();
            break;
        default:
            break;
    }
}

void ResetProcedure(WizardState& state) {
    ProcedureDescription& d = state.procedure;
    d.procName.clear();
    // The inputs of the categories not selected start again; the selected one keeps its value.
    // The object list starts again at its first entry, not at "Object" as after loading.
    static constexpr std::array<std::string_view, 4> kFirstEntries = {"Integer", "", "CheckBox",
                                                                      ""};
    for (int category = 0; category < 4; ++category) {
        if (static_cast<ReturnType>(category) == d.returnType) continue;
        state.returnTypeInputs[static_cast<std::size_t>(category)] =
            std::string(kFirstEntries[static_cast<std::size_t>(category)]);
    }
    d.isStatic = false;
    d.preventRecursion = false;
    d.parameterText.clear();
    d.remark.clear();
    d.errorHandler = ErrorHandling::kNone;
    d.errorLabel.clear();
    d.errorHandler2 = ErrorHandling::kNone;
    d.errorLabel2.clear();
    d.variableText.clear();
    d.usePrivateVariable = false;
    d.privateVariableName.clear();
    d.enumValuesText.clear();
    state.currentPage = kPageName;
}

bool MissingValuesSwitchEnabled(std::string_view parameterText) {
    // A line that starts with either word, the first line too.
    for (const std::string_view word :
         {std::string_view("optional "), std::string_view("paramarray ")}) {
        if (StartsWithIgnoringCase(parameterText, word)) return true;
        const std::string line = "\n" + std::string(word);
        if (FindIgnoringCase(parameterText, line) != std::string_view::npos) return true;
    }
    return false;
}

bool PropertyRefusesParameters(ProcType procType, std::string_view parameterText) {
    return IsProperty(procType) && (MissingValuesSwitchEnabled(parameterText) ||
                                    DeclaresOptionalOrParamArray(parameterText));
}

bool TraceErrorsEnabled(const ProcedureDescription& d) {
    return TraceSwitchesEnabled(d.traceMode) &&
           (d.errorHandler == ErrorHandling::kGoTo || d.errorHandler2 == ErrorHandling::kGoTo);
}

std::optional<int> RemarkOptionOf(int remarkBanner) {
    if (remarkBanner < 0 || remarkBanner > 2) return std::nullopt;
    return remarkBanner;
}

ButtonStates ButtonStatesOf(const WizardState& state) {
    const int page = state.currentPage;
    ButtonStates buttons;
    buttons.back = page > 1;
    buttons.next = page < state.lastPage && !PageIsIncomplete(state, page);
    buttons.finish = page == state.lastPage || page >= 3;
    buttons.defaultButton = page < state.lastPage ? WizardButton::kNext : WizardButton::kFinish;
    return buttons;
}

// --- The keyword list -----------------------------------------------------------------------

const std::array<std::string_view, 19> kKeywordCaptions = {
    "&ByVal",     "O&ptional",      "Para&mArray", "-",           "As &Integer",
    "As &Long",   "As &String",     "As Bool&ean", "As &Variant", "As Sin&gle",
    "As &Double", "As &Currency",   "As B&yte",    "As D&ate",    "-",
    "As &Object", "As Collectio&n", "As &Form",    "As Cont&rol"};

std::string KeywordInsertion(std::string_view caption) {
    const std::string word = ReplaceString(caption, "&", "");
    return word.rfind("As ", 0) == 0 ? " " + word + std::string(kCrLf) : word + " ";
}

std::optional<int> KeywordHotkeyItem(const std::vector<std::string>& captions, int keyAscii,
                                     int keyCode, int firstItem, int shift) {
    // Ctrl with a letter arrives as 1 to 26; Ctrl+Z is not a hotkey, nor are Enter, Tab and
    // Backspace, which some platforms report with the codes of Ctrl+M, Ctrl+I and Ctrl+H.
    if (keyAscii < 1 || keyAscii > 25) return std::nullopt;
    if (keyCode == keys::kReturn || keyCode == keys::kTab || keyCode == keys::kBack) {
        return std::nullopt;
    }
    const char letter = static_cast<char>(keyAscii + 64);
    // Copy, paste and select all stay the box's; their keywords are a Shift away.
    if (kEditorCtrlLetters.find(letter) != std::string_view::npos && (shift & kShiftMask) == 0) {
        return std::nullopt;
    }
    const std::string pattern = {'&', letter};
    for (int item = firstItem; item < static_cast<int>(captions.size()); ++item) {
        std::string caption = captions[static_cast<std::size_t>(item)];
        for (char& ch : caption) ch = UpperCase1252(ch);
        if (caption.find(pattern) != std::string::npos) return item;
    }
    return std::nullopt;
}

std::string KeywordHotkeyText(const std::vector<std::string>& captions, int index, int firstItem) {
    // The item's own access letter is the only one that can choose it; it does when no item
    // before it in the box's range holds that letter too.
    const std::string& caption = captions.at(static_cast<std::size_t>(index));
    const std::size_t mark = caption.find('&');
    if (mark == std::string::npos || mark + 1 == caption.size()) return {};
    const char letter = UpperCase1252(caption[mark + 1]);
    if (letter < 'A' || letter > 'Z') return {};
    const bool shifted = kEditorCtrlLetters.find(letter) != std::string_view::npos;
    if (KeywordHotkeyItem(captions, letter - 64, letter, firstItem, shifted ? kShiftMask : 0) !=
        index) {
        return {};
    }
    return std::string(shifted ? "Ctrl+Shift+" : "Ctrl+") + letter;
}

// --- Finish ---------------------------------------------------------------------------------

const std::array<std::string_view, 4> kFinishMenuCaptions = {
    "Create code and e&xit", "Create code, &don't exit", "Create code and &restart wizard",
    "Create Procedure &body only"};

std::string FinishModeKeysText(FinishMode mode) {
    // In the order in which desktops name modifier keys; the bits are FinishModeOfShift's.
    std::string keys;
    for (const auto& [bit, key] :
         {std::pair{FinishMode::kKeepOpen, "Ctrl"}, std::pair{FinishMode::kRestart, "Alt"},
          std::pair{FinishMode::kBodyOnly, "Shift"}}) {
        if (!Has(mode, bit)) continue;
        if (!keys.empty()) keys += '+';
        keys += key;
    }
    // The keys go with a click on Finish.
    return keys.empty() ? keys : keys + "+Click";
}

FinishMode FinishModeOfShift(int shift) {
    // Shift 1, Ctrl 2, Alt 4: the same bits as the variants.
    return FinishModeFromBits(shift & (kShiftMask | kCtrlMask | kAltMask));
}

WizardSettings SettingsOf(const WizardState& state) {
    WizardSettings s;
    const auto check = [&state](OptionCheck box) {
        return static_cast<std::int16_t>(state.OptionCheckState(box));
    };
    s.traceRem = check(OptionCheck::kTraceRem);
    s.traceIfBlock = check(OptionCheck::kTraceIfBlock);
    s.traceEnter = check(OptionCheck::kTraceEnter);
    s.traceExit = check(OptionCheck::kTraceExit);
    s.traceErrors = check(OptionCheck::kTraceErrors);
    s.addParamDescription = check(OptionCheck::kParamDescription);
    s.addEnumConst = check(OptionCheck::kEnumConst);
    const ProcedureDescription& d = state.procedure;
    s.firstValue = d.enumFirstValue;
    s.procName = d.procName;
    s.errorLabel = d.errorLabel;
    s.privateVariable = d.privateVariableName;
    return s;
}

bool BodyOnlyOffered(const WizardState& state, int generatedCount) {
    return state.procedure.procType != ProcType::kProperty &&
           state.destination == Destination::kClipboard && generatedCount == 0;
}

namespace {

// The identifier check in Report mode, on a copy: the box keeps what the user typed.
std::optional<PageFault> CheckName(int page, Field field, const std::string& text,
                                   SuffixMode suffixMode) {
    std::string name = text;
    CollectingSink messages;
    if (CheckIdentifier(name, suffixMode, ReportMode::kReport, &messages)) return std::nullopt;
    PageFault fault;
    fault.page = page;
    fault.field = field;
    fault.kind = name.empty() ? PageFault::Kind::kEmptyName : PageFault::Kind::kInvalidName;
    fault.name = name;
    fault.message = messages.notices.empty() ? std::string() : messages.notices.front().text;
    return fault;
}

}  // namespace

std::optional<PageFault> CheckPage(int page, const ProcedureDescription& d) {
    switch (page) {
        case kPageName:
            return CheckName(page, Field::kProcName, d.procName, SuffixMode::kNone);
        case kPageReturnType:
            if (d.returnType == ReturnType::kUserType || d.returnType == ReturnType::kClass) {
                return CheckName(page, Field::kReturnTypeName, d.returnTypeName, SuffixMode::kNone);
            }
            return std::nullopt;
        case kPageParameters:
            if (PropertyRefusesParameters(d.procType, d.parameterText)) {
                return PageFault{page, Field::kParameterText, PageFault::Kind::kPropertyParameters,
                                 "", std::string(kMsgPropertyOptionalParameters)};
            }
            return std::nullopt;
        case kPageErrorHandler:
            if (d.errorHandler == ErrorHandling::kGoTo) {
                return CheckName(page, Field::kErrorLabel, d.errorLabel, SuffixMode::kNone);
            }
            return std::nullopt;
        case kPageErrorHandler2:
            if (d.errorHandler2 == ErrorHandling::kGoTo) {
                return CheckName(page, Field::kErrorLabel2, d.errorLabel2, SuffixMode::kNone);
            }
            return std::nullopt;
        case kPagePrivateVariable:
            if (d.usePrivateVariable) {
                return CheckName(page, Field::kPrivateVariableName, d.privateVariableName,
                                 SuffixMode::kTypeSuffix);
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<PageFault> CheckDescription(const ProcedureDescription& d) {
    for (int page = kPageName; page <= kLastPage; ++page) {
        if (std::optional<PageFault> fault = CheckPage(page, d)) return fault;
    }
    return std::nullopt;
}

}  // namespace stubsmith
