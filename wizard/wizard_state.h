// The wizard's state without its controls: the procedure that the pages describe, the page
// shown, the Finish variant and the destination. The page rules (pages.h) are functions of it,
// the form binds its controls to it, and the command line and the tests build it directly.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/language_level.h"
#include "generator/procedure_model.h"

namespace stubsmith {

/// The wizard's pages, numbered as the wizard shows them.
enum WizardPage : int {
    kPageName = 1,           ///< procedure name and kind
    kPageReturnType = 2,     ///< the type of the value returned
    kPageScope = 3,          ///< scope, Static, recursion guard
    kPageParameters = 4,     ///< parameters
    kPageRemark = 5,         ///< remark banner
    kPageErrorHandler = 6,   ///< error handler of the procedure or the Property Get
    kPageErrorHandler2 = 7,  ///< error handler of the Property Let or Set
    kPageLocals = 8,         ///< local variables
    kPagePrivateVariable = 9,
    kPageEnumValues = 10,
    kPageTrace = 11,
    kPageDestination = 12,  ///< destination, Add New, Save Settings
};
inline constexpr int kLastPage = kPageDestination;

/// The five buttons below the pages, in the order of the control array cmdWizard.
enum class WizardButton : int { kHelp = 0, kExit = 1, kBack = 2, kNext = 3, kFinish = 4 };

/// The variant of the next Finish (`FinishMode`): a set of bits, none for the plain Finish.
enum class FinishMode : int {
    kPlain = 0,
    kBodyOnly = 1,  ///< the procedure's body alone, where that can be delivered
    kKeepOpen = 2,  ///< the wizard stays open on its page
    kRestart = 4,   ///< the wizard starts again at page 1 with emptied entries
};
constexpr FinishMode operator|(FinishMode a, FinishMode b) {
    return static_cast<FinishMode>(static_cast<int>(a) | static_cast<int>(b));
}
/// Whether `mode` has every bit of `bits`.
constexpr bool Has(FinishMode mode, FinishMode bits) {
    return (static_cast<int>(mode) & static_cast<int>(bits)) == static_cast<int>(bits) &&
           bits != FinishMode::kPlain;
}
/// The variant that the bits 0 to 7 of a number stand for (higher bits are dropped).
constexpr FinishMode FinishModeFromBits(int bits) { return static_cast<FinishMode>(bits & 7); }

/// Where Finish delivers the text.
enum class Destination { kClipboard, kCodeWindow };

/// The check boxes that start from an option. They take the option's state as read, so one
/// can show 2 (greyed), which Save Settings writes back; the procedure counts any state but
/// 0 as set.
enum class OptionCheck : int {
    kParamDescription,  ///< "Add Parameter description template": AddParamDescription
    kEnumConst,         ///< "Use Symbolic constants": AddEnumConst
    kTraceEnter,        ///< TraceEnter
    kTraceExit,         ///< TraceExit
    kTraceErrors,       ///< TraceErrors
    kTraceRem,          ///< "Insert as comment": TraceRem
    kTraceIfBlock,      ///< "Enclose in #If block": TraceIfBlock
};
inline constexpr int kOptionCheckCount = 7;

/// Everything the wizard's pages and buttons hold, apart from what only a control knows (the
/// caret, the focus). Form-level: it lives across unloading and loading the form.
struct WizardState {
    /// The procedure as the pages describe it. Its return type name is the text of the input
    /// of the category selected; `returnTypeInputs` holds all four.
    ProcedureDescription procedure;
    /// The texts of the four return-type inputs, by category: the basic type's list, the
    /// user-defined type's box, the object's list, the class's box.
    std::array<std::string, 4> returnTypeInputs = {"Integer", "", "Object", ""};
    /// The class modules of the environment's project, as page 2's list offers them.
    std::vector<std::string> classNames;
    /// The states (0, 1, 2) of the check boxes that start from an option.
    std::array<int, kOptionCheckCount> optionChecks{};
    /// The remark placement as its buttons hold it: the option RemarkBanner, taken as read,
    /// so that a number outside 0 to 2 selects no button.
    int remarkBanner = 0;

    /// The version of Visual Basic that the code is written for, as page 1's list holds it.
    LanguageLevel languageLevel = LanguageLevel::kVb4;

    int currentPage = kPageName;
    int lastPage = kLastPage;
    FinishMode finishMode = FinishMode::kPlain;
    Destination destination = Destination::kClipboard;
    /// Whether "Current Code Window" can be chosen; page 12 asks the environment on entry.
    bool codeWindowOffered = true;
    /// Whether "Case-sensitive values" can be changed; page 10 decides on entry.
    bool caseSensitiveOffered = true;

    /// Selects a return-type category; the procedure's type name becomes its input's text.
    void SelectReturnType(ReturnType category);
    /// Sets the text of a category's input, and the procedure's type name when it is the
    /// category selected.
    void SetReturnTypeInput(ReturnType category, std::string text);
    const std::string& ReturnTypeInput(ReturnType category) const {
        return returnTypeInputs[static_cast<std::size_t>(category)];
    }
    /// Sets a check box that starts from an option, and the procedure's switch with it.
    void SetOptionCheck(OptionCheck check, int value);
    int OptionCheckState(OptionCheck check) const {
        return optionChecks[static_cast<std::size_t>(check)];
    }
    /// Sets the remark placement buttons' value, and the procedure's placement with it.
    void SetRemarkBanner(int value);

    bool operator==(const WizardState&) const = default;
};

}  // namespace stubsmith
