// The rules of the wizard's pages, as functions of the wizard's state and the options: the
// state right after loading, the pages each procedure needs and the way Next and Back walk
// them, the checks before Next, what a page fills in when it is entered, which controls can
// be used, the buttons, the reset for the next procedure, the keyword list and its hotkeys,
// and the Finish variants. The form, the command line and the tests all use these, so they
// cannot drift apart.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/procedure_model.h"
#include "generator/text_helpers.h"
#include "options/wizard_options.h"
#include "wizard/options_store.h"
#include "wizard/procedure_fields.h"
#include "wizard/wizard_state.h"

namespace stubsmith {

// --- The state after loading ----------------------------------------------------------------

/// The procedure the pages hold right after the form has loaded with `options`: a Sub of
/// basic type "Integer", Public, missing values processed, and the controls that start from
/// options.
ProcedureDescription DescriptionAfterLoad(const WizardOptions& options);

/// The whole state right after loading: the procedure above, page 1, the plain Finish to the
/// clipboard, and page 2's list of the classes that the environment's project holds.
WizardState StateAfterLoad(const WizardOptions& options, std::vector<std::string> classNames = {});

/// The return-type text the form shows for a category when it loads ("Integer" for the basic
/// types, "Object" for Visual Basic objects, empty for the two typed-in categories).
std::string InitialReturnTypeName(ReturnType returnType);

/// A component of a project as page 2's class list sees it: its name, and whether it is a
/// class module (VBComponent::IsClassModule: a first file name ending in "CLS", in any case,
/// or a class module of an Office document).
struct ComponentFiles {
    std::string name;
    bool isClass = false;
};
/// The names of the class modules among `components`, in the project's order.
std::vector<std::string> ClassNamesOf(const std::vector<ComponentFiles>& components);

// --- The language level --------------------------------------------------------------------

/// The levels that page 1's list offers, in its order.
inline constexpr std::array<LanguageLevel, 3> kLanguageLevels = {
    LanguageLevel::kVb4, LanguageLevel::kVb6, LanguageLevel::kVba7};
/// The basic types that VBA7 adds at the end of page 2's list.
inline constexpr std::array<std::string_view, 2> kVba7BasicTypes = {"LongLong", "LongPtr"};

/// Whether page 3 offers the scope Friend: from VB5 on.
constexpr bool FriendOffered(LanguageLevel level) { return LevelHas(level, LanguageLevel::kVb6); }
/// Whether page 2's basic types include LongLong and LongPtr: VBA7.
constexpr bool Vba7TypesOffered(LanguageLevel level) {
    return LevelHas(level, LanguageLevel::kVba7);
}

/// Chooses the language level. What the level does not have goes: Friend becomes Public, and
/// a basic type LongLong or LongPtr becomes Integer.
void SetLanguageLevel(WizardState& state, LanguageLevel level);

// --- Pages and navigation -------------------------------------------------------------------

/// Whether page 9 may be shown for a property with this parameter text: typed parameters
/// of Integer or Long, with at most one String or Variant as the last typed one.
bool PrivateVariableAllowed(std::string_view parameterText);

/// Whether `page` applies to the procedure; false outside 1 to the last page. Page 9 is
/// judged as PrivateVariableAllowed says; the walks below select "No" when it is not.
bool IsPageNeeded(const WizardState& state, int page, const WizardOptions& options);

/// Next's walk: from the current page on to the next page needed (the last page at the
/// latest). Wherever page 9 is judged not needed on the way, "No" is selected for the
/// private variable, so that none is generated.
void StepForward(WizardState& state, const WizardOptions& options);
/// Back's walk: down to the previous page needed (page 1 at the latest), with the same
/// selection of "No" as Next's walk.
void StepBack(WizardState& state, const WizardOptions& options);

/// Whether a required entry of `page` is empty, exactly as typed (blanks count as filled
/// in): Next stays disabled then.
bool PageIsIncomplete(const WizardState& state, int page);

/// Why a page refuses a description.
struct PageFault {
    enum class Kind {
        kEmptyName,           ///< a name of blanks only, or empty
        kInvalidName,         ///< a name that is not an identifier
        kPropertyParameters,  ///< Optional or ParamArray in a property
    };
    int page = 0;
    Field field = Field::kProcName;  ///< the field that the page checks
    Kind kind = Kind::kInvalidName;
    std::string name;     ///< the refused name, trimmed; empty for kPropertyParameters
    std::string message;  ///< the fixed message the page shows

    bool operator==(const PageFault&) const = default;
};

/// The check that `page` makes when the user leaves it with Next: the names on pages 1, 2, 6,
/// 7 and 9 (each only when its option makes the box count) and the property rule of page 4.
/// Every other page accepts everything.
std::optional<PageFault> CheckPage(int page, const ProcedureDescription& description);

/// The checks of every page in order; the first fault, or none.
std::optional<PageFault> CheckDescription(const ProcedureDescription& description);

/// What entering `page` with Next fills in or decides: the labels of pages 6 and 7 and the
/// private variable of page 9 from their templates when their boxes are empty, whether page
/// 10's case switch can be used, and whether page 12 offers the code window (when
/// `codeModuleName`, what the environment answered, is not empty).
void PreparePage(WizardState& state, int page, const WizardOptions& options,
                 const TemplateContext& context, std::string_view codeModuleName = {});

/// The error label that page 6 fills in: ErrorLabelTemplate for the procedure name.
std::string ErrorLabelFromTemplate(const WizardOptions& options, const TemplateContext& context,
                                   std::string_view procName);
/// The error label that page 7 fills in: ErrorLabelTemplate for the procedure name followed
/// by "Let" (basic and user-defined types) or "Set" (objects and classes); a write-only
/// property, which has no Get, takes the name alone.
std::string ErrorLabel2FromTemplate(const WizardOptions& options, const TemplateContext& context,
                                    std::string_view procName, ProcType procType,
                                    ReturnType returnType);
/// The private variable that page 9 fills in: PrivatePropTemplate for the procedure name.
std::string PrivateVariableFromTemplate(const WizardOptions& options,
                                        const TemplateContext& context, std::string_view procName);

/// Empties the entries of one procedure for the next and goes to page 1: the name, the
/// return-type inputs of the categories not selected, the switches of page 3, parameters,
/// remark, both error handlers with their labels, local variables, the private variable and
/// the enumerated values. Everything else stays, so a series of procedures shares it.
void ResetProcedure(WizardState& state);

// --- What can be used -----------------------------------------------------------------------

/// Whether the parameter text turns on "Process Missing Values": a line that starts with
/// "optional " or "paramarray " (in any case), the keyword at the very start of the line.
bool MissingValuesSwitchEnabled(std::string_view parameterText);

/// Whether page 4 refuses the parameters of a property: Visual Basic accepts no Optional or
/// ParamArray parameter there. Refused when the missing-values switch is on, and whenever
/// the generator would write such a parameter ("ByVal Optional x" too).
bool PropertyRefusesParameters(ProcType procType, std::string_view parameterText);

/// Whether the label box beside "On Error Goto" can be used.
constexpr bool ErrorLabelEnabled(ErrorHandling handling) {
    return handling == ErrorHandling::kGoTo;
}
/// Whether the trace switches other than "Trace Errors" can be used.
constexpr bool TraceSwitchesEnabled(TraceMode mode) { return mode != TraceMode::kNone; }
/// Whether "Trace Errors" can be used: tracing, and an error handler that goes to a label on
/// page 6 or page 7.
bool TraceErrorsEnabled(const ProcedureDescription& procedure);
/// Whether "Add Parameter description template" can be used: unless the banner is off. A
/// placement outside 0 to 2 selects no button and leaves the switch as designed, usable.
constexpr bool ParamDescriptionEnabled(int remarkBanner) { return remarkBanner != 0; }
/// The remark placement button selected for the option RemarkBanner; none outside 0 to 2.
std::optional<int> RemarkOptionOf(int remarkBanner);

/// The state of the three buttons that navigation changes, and the default button.
struct ButtonStates {
    bool back = false;
    bool next = false;
    bool finish = false;
    WizardButton defaultButton = WizardButton::kNext;

    bool operator==(const ButtonStates&) const = default;
};
/// Back from page 2 on; Next before the last page while the page is complete; Finish from
/// page 3 on. Next is the default button except on the last page, where Finish is.
ButtonStates ButtonStatesOf(const WizardState& state);

// --- The keyword list of pages 4 and 8 ------------------------------------------------------

/// The captions of the keyword list, in order: three words, a separator, ten basic As
/// clauses, a separator and four object As clauses.
extern const std::array<std::string_view, 19> kKeywordCaptions;
inline constexpr int kKeywordByVal = 0;
inline constexpr int kKeywordOptional = 1;
inline constexpr int kKeywordParamArray = 2;
inline constexpr int kKeywordStatic = 2;  ///< the item that page 8's popup shows as "S&tatic"
inline constexpr std::string_view kStaticCaption = "S&tatic";
/// The first item that page 8's box takes a hotkey for.
inline constexpr int kFirstLocalKeyword = 4;

/// Whether a kind of procedure is offered Optional and ParamArray: only a Sub or a Function.
constexpr bool OptionalKeywordsOffered(ProcType procType) {
    return procType == ProcType::kSub || procType == ProcType::kFunction;
}
/// What an item with this caption inserts: an As clause with a blank before it and a line
/// break after it, a word with one blank after it.
std::string KeywordInsertion(std::string_view caption);
/// The letters whose Ctrl key is the text box's own (copy, paste, select all): their
/// keywords take Ctrl+Shift instead.
inline constexpr std::string_view kEditorCtrlLetters = "CVA";
/// The item that a Ctrl+letter key press (`keyAscii` 1 to 25, `shift` the modifier bits)
/// chooses among `captions` from `firstItem` on: the first whose caption holds "&" and that
/// letter. A letter of kEditorCtrlLetters chooses only with Shift held too. None for other
/// keys, and for Enter, Tab and Backspace, which arrive with the codes of Ctrl+M, Ctrl+I,
/// Ctrl+H.
std::optional<int> KeywordHotkeyItem(const std::vector<std::string>& captions, int keyAscii,
                                     int keyCode, int firstItem, int shift = 0);
/// The key that inserts item `index` of `captions` in a box whose hotkeys start at
/// `firstItem`, as a menu shows it beside the item ("Ctrl+I", "Ctrl+Shift+C"); empty when
/// no key does.
std::string KeywordHotkeyText(const std::vector<std::string>& captions, int index, int firstItem);

// --- Finish ---------------------------------------------------------------------------------

/// The variant that a left press on Finish with these modifier keys asks for.
FinishMode FinishModeOfShift(int shift);
/// The variants of Finish's right-button menu, in its order.
inline constexpr std::array<FinishMode, 4> kFinishMenuModes = {
    FinishMode::kPlain, FinishMode::kKeepOpen, FinishMode::kRestart, FinishMode::kBodyOnly};
/// The captions of Finish's right-button menu, in the same order.
extern const std::array<std::string_view, 4> kFinishMenuCaptions;
/// The modifier keys whose left click on Finish asks for `mode`, as a menu shows them beside
/// the variant ("Ctrl", "Ctrl+Shift"); empty for the plain Finish.
std::string FinishModeKeysText(FinishMode mode);
/// Whether the menu offers "Create Procedure body only": one procedure, not a Get and Let or
/// Set pair, none queued, to the clipboard.
bool BodyOnlyOffered(const WizardState& state, int generatedCount);

/// What Save Settings takes from the pages: the check boxes that start from an option, the
/// first value, and the names that turn back into templates.
WizardSettings SettingsOf(const WizardState& state);

/// The item of Finish's right-button menu that asks for the body only.
inline constexpr int kFinishMenuBodyOnly = 3;

/// Whether "First Value is" takes a typed character: Backspace, Enter, Esc, and the
/// characters from "(" to "9".
constexpr bool FirstValueKeyAccepted(int keyAscii) {
    return keyAscii == 8 || keyAscii == 13 || keyAscii == 27 || (keyAscii >= 40 && keyAscii <= 57);
}

}  // namespace stubsmith
