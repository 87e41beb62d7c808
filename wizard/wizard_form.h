// The wizard form frmRoutineWiz without a display: its controls as designed, its pages and
// navigation, the input handlers of every page, the Finish flow and its variants, and the
// delivery into a code module of the connected environment. A view (the desktop front end)
// mirrors its controls; tests drive them as a user would.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/messages.h"
#include "core/signal.h"
#include "environment/vb_environment.h"
#include "generator/procedure_model.h"
#include "generator/text_helpers.h"
#include "options/wizard_options.h"
#include "system/application.h"
#include "system/clipboard.h"
#include "system/help.h"
#include "system/message_box.h"
#include "system/screen.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "wizard/finish.h"
#include "wizard/options_store.h"
#include "wizard/pages.h"
#include "wizard/preview.h"
#include "wizard/wizard_state.h"

namespace stubsmith {

/// What the wizard form reaches the outside through. Every pointer must stay valid for the
/// life of the form.
struct WizardServices {
    Application* application = nullptr;  ///< program directory, help file, author
    MessageBoxService* messages = nullptr;
    ClipboardService* clipboard = nullptr;
    PopupMenuService* popups = nullptr;
    HelpService* help = nullptr;
    ScreenService* screen = nullptr;
    /// The environment the program is connected to; empty when it runs by itself.
    VBInstanceSlot* vbInstance = nullptr;
    /// The clock of %D and %T; empty: the system's.
    ClockFunction clock;
    /// Whether the form's design carries its page pictures (the artwork is there).
    bool pictures = true;
    /// Makes the previews; empty: each at once, on the form's thread.
    PreviewScheduler* previews = nullptr;
};

/// The texts and numbers of the form's design that other parts use.
inline constexpr std::string_view kWizardTitle = "The Stubsmith";
/// The ten basic types and the 47 object classes of the return-type page, in order.
extern const std::array<std::string_view, 10> kBasicTypes;
extern const std::array<std::string_view, 47> kVBObjects;

/// A control array: elements 0 to n-1, each a control with that index.
template <typename T>
class ControlArray {
  public:
    ControlArray(Form& form, const std::string& name, int count) {
        for (int i = 0; i < count; ++i) items_.push_back(std::make_unique<T>(form, name, i));
    }
    T& operator()(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
    /// The element that stands for a value of an enumeration: optErrorHandler(kGoTo).
    template <typename E>
    requires std::is_enum_v<E> T& operator()(E value) const {
        return (*this)(static_cast<int>(value));
    }
    int Count() const { return static_cast<int>(items_.size()); }
    /// The index of the element whose Value is set; -1 for none (option arrays).
    int Selected() const {
        for (int i = 0; i < Count(); ++i) {
            if ((*this)(i).Value()) return i;
        }
        return -1;
    }

  private:
    std::vector<std::unique_ptr<T>> items_;
};

/// Every control of the form, made afresh from the design each time the form loads.
struct WizardControls {
    WizardControls();
    ~WizardControls();

    Form form;
    ControlArray<CommandButton> cmdWizard{form, "cmdWizard", 5};  ///< ?, Exit, Back, Next, Finish
    ControlArray<PictureBox> picPage{form, "picPage", kLastPage};
    ControlArray<Image> imgSlide{form, "imgSlide", kLastPage};
    ControlArray<Line> wizLine{form, "wizLine", 2};

    // Page 1: name and kind.
    TextBox txtProcName{form, "txtProcName"};
    Frame fraProcType{form, "fraProcType"};
    ControlArray<OptionButton> optProcType{form, "optProcType", 5};
    Label lblLanguage{form, "lblLanguage"};
    ComboBox cboLanguage{form, "cboLanguage"};
    // Page 2: return type.
    ControlArray<OptionButton> optReturnType{form, "optReturnType", 4};
    ComboBox cboBasicType{form, "cboBasicType"};
    TextBox txtUDT{form, "txtUDT"};
    ComboBox cboVBObject{form, "cboVBObject"};
    ComboBox cboClassObject{form, "cboClassObject"};
    // Page 3: scope and switches.
    Frame fraScope{form, "fraScope"};
    ControlArray<OptionButton> optScope{form, "optScope", 3};  ///< Public, Private, Friend
    Frame fraSwitches{form, "fraSwitches"};
    CheckBox chkStatic{form, "chkStatic"};
    CheckBox chkPreventRecorsive{form, "chkPreventRecorsive"};
    // Page 4: parameters.
    TextBox txtParameters{form, "txtParameters"};
    CommandButton cmdKeywords{form, "cmdKeywords"};
    CheckBox chkMissingValues{form, "chkMissingValues"};
    // Page 5: remark banner.
    Label lblDescription{form, "lblDescription"};
    TextBox txtDescription{form, "txtDescription"};
    TextBox txtRemark{form, "txtRemark"};
    CheckBox chkParamDescription{form, "chkParamDescription"};
    ControlArray<OptionButton> optRemark{form, "optRemark", 3};
    // Pages 6 and 7: error handlers.
    ControlArray<OptionButton> optErrorHandler{form, "optErrorHandler", 3};
    TextBox txtErrorHandlerLabel{form, "txtErrorHandlerLabel"};
    ControlArray<OptionButton> optErrorHandler2{form, "optErrorHandler2", 3};
    TextBox txtErrorHandlerLabel2{form, "txtErrorHandlerLabel2"};
    // Page 8: local variables.
    TextBox txtVariables{form, "txtVariables"};
    CommandButton cmdKeywords2{form, "cmdKeywords2"};
    // Page 9: private member variable.
    ControlArray<OptionButton> optPrivateVar{form, "optPrivateVar", 2};
    TextBox txtPrivateVar{form, "txtPrivateVar"};
    // Page 10: enumerated values.
    TextBox txtEnumValues{form, "txtEnumValues"};
    CheckBox chkCaseSensitive{form, "chkCaseSensitive"};
    CheckBox chkEnumConst{form, "chkEnumConst"};
    Label Label1{form, "Label1"};
    TextBox txtFirstValue{form, "txtFirstValue"};
    // Page 11: trace statements.
    ControlArray<OptionButton> optTrace{form, "optTrace", 3};
    CheckBox chkTraceEnter{form, "chkTraceEnter"};
    CheckBox chkTraceExit{form, "chkTraceExit"};
    CheckBox chkTraceErrors{form, "chkTraceErrors"};
    CheckBox chkTraceRem{form, "chkTraceRem"};
    CheckBox chkTraceDebug{form, "chkTraceDebug"};
    // Page 12: destination, Add New, Save Settings.
    Frame fraCopyTo{form, "fraCopyTo"};
    ControlArray<OptionButton> optCopyTo{form, "optCopyTo", 2};
    CommandButton cmdAddNew{form, "cmdAddNew"};
    CommandButton cmdSaveSettings{form, "cmdSaveSettings"};
    // The preview beside the pages, its switch, and the warnings under it (or under the
    // pages while it is hidden).
    CheckBox chkPreview{form, "chkPreview"};
    CodeView txtPreview{form, "txtPreview"};
    ListBox lstWarnings{form, "lstWarnings"};
    // Their captions, and the bar that shares the room beside the pages between them.
    Label lblPreview{form, "lblPreview"};
    Label lblWarnings{form, "lblWarnings"};
    Splitter splPreview{form, "splPreview"};

    // The popup menus, never shown in a menu bar.
    Menu mnuKeywords{"mnuKeywords", "Keywords"};
    Menu mnuExit{"mnuExit", "Exit"};

    CommandButton& Button(WizardButton button) const { return cmdWizard(button); }
    PictureBox& Page(int page) const { return picPage(page - 1); }
    /// The picture beside `page`.
    Image& Slide(int page) const { return imgSlide(page - 1); }
    /// Shows beside each keyword the Ctrl key that inserts it in the box whose hotkeys start
    /// at `firstItem`, by the captions the items have now.
    void ShowKeywordHotkeys(int firstItem);
};

/// Gives the controls whose captions do not say what they are the names a screen reader
/// reads: the boxes and lists by what their page asks for, the pages "Step n".
void NameForScreenReaders(WizardControls& controls);
/// A page's explanation as one text, its lines joined, as a screen reader reads it.
std::string PromptText(const std::vector<DrawnLine>& lines);

/// The explanation that a page draws at its top, line by line, for a procedure of this kind
/// and return-type category.
std::vector<DrawnLine> PageExplanation(int page, ProcType procType, ReturnType returnType);

/// The wizard form: a thin binding of its controls to the wizard's state (wizard_state.h),
/// whose rules are the functions of pages.h. Its form-level values (the state, the options,
/// the accumulators) live as long as the object, across unloading and loading the form; the
/// controls start from their design at each load.
class frmRoutineWiz {
  public:
    explicit frmRoutineWiz(WizardServices services);
    ~frmRoutineWiz();
    frmRoutineWiz(const frmRoutineWiz&) = delete;
    frmRoutineWiz& operator=(const frmRoutineWiz&) = delete;

    // --- The life of the form
    bool Loaded() const { return controls_ != nullptr; }
    /// Form_Load: the controls from the design, the layout, the options, the initial state
    /// of the controls, and the form centred on the screen.
    void Load();
    /// Shows the form modelessly, loading it first when it is not loaded, and activates it
    /// (the first activation shows the current page); an open form is only brought forward.
    void Show();
    /// Form_Unload: the form closes and its controls go; a view lets go of them on
    /// Unloading. Asked for inside one of the form's events, it takes effect when the
    /// outermost event is over.
    void Unload();
    /// Valid while the form is loaded.
    WizardControls& Controls() const { return *controls_; }
    Form& Window() const { return controls_->form; }

    /// Emitted after the form has loaded, and right before it unloads and its controls go.
    Signal<> Loading;
    Signal<> Unloading;

    // --- The form's public methods
    /// Empties the entries of one procedure and shows page 1.
    void ResetWizard();
    /// UseTemplate with the name box, the author and the clock of the form.
    std::string UseTemplate(std::string_view templ,
                            std::optional<std::string_view> procName = std::nullopt) const;
    std::string ReplaceString(std::string_view source, std::string_view search,
                              std::string_view replace, bool caseSensitive = true) const;
    /// The options from the built-in defaults and the options file; a file that cannot be
    /// read is reported in a message. With a project open on disk in the environment, the
    /// options as every face layers them: the built-in defaults, the level the project shows,
    /// the user's options file, the project's Stubsmith.ini.
    void LoadDefaults();
    /// Generates the procedure on the pages into the accumulators.
    void MakeSourceCode();
    /// Puts `code` into the code module of the component selected in the environment, when
    /// its code window is open; on every failure the reason (DeliverToCodeModule), and no
    /// error escapes.
    Result<void> InsertIntoCodeModule(std::string code);
    /// Before Finish into a code window: when the procedures would clash with the module or
    /// with each other so that the module does not compile, asks whether to insert anyway
    /// ("The module already has a Function FormatPrice (line 30). Insert anyway?", No the
    /// default). True when there is no such clash or the user says Yes.
    bool ConfirmClash();
    /// What Finish does with a target module that lies outside the project's folder.
    enum class OutsideChoice { kWrite, kCopyToClipboard, kCancel };
    /// Before Finish into a code window, after ConfirmClash: when the module that would take
    /// the code lies outside the project's folder (VBComponent::OutsideModule), asks in one
    /// box whether to write it there ("Write Outside the Project", which the environment is
    /// told so that it does not ask again), to copy the code to the clipboard instead ("Copy
    /// to Clipboard", the default), or to go back to the pages ("Cancel", also Escape).
    /// kWrite when the module lies inside or cannot be told.
    OutsideChoice ConfirmOutside();
    /// The component whose code window would receive the text, or "" when there is none.
    std::string GetCodeModuleName();
    /// The remark banner for the procedure on the pages.
    std::string GetRemarks(std::string_view tb, std::string_view paramDescr) const;

    // --- Form-level state, read-only: the controls and the commands change it
    const WizardState& State() const { return state_; }
    const WizardOptions& Options() const { return options_; }
    /// What the project open when the form loaded gives the options; none without a project
    /// on disk. Save Settings compares with it.
    const std::optional<ProjectLayer>& ProjectOptions() const { return projectLayer_; }
    const SourceAccumulator& Accumulator() const { return accumulator_; }
    const std::string& WizardTitle() const { return wizardTitle_; }
    bool HasPictures() const { return hasPictures_; }
    bool HelpAvailable() const { return helpAvailable_; }
    bool FormActivated() const { return formActivated_; }
    /// The explanation of a page, line by line, as PrintPageDescription draws it.
    std::vector<DrawnLine> PageDescription(int page) const;

    // --- The preview and the warnings
    /// Everything the preview of the form as it stands reads, in the variant it shows.
    PreviewRequest MakePreviewRequest() const;
    /// Asks for the preview of the form as it stands (through the scheduler, if any); the
    /// form asks itself whenever one of its events is over.
    void UpdatePreview();
    /// The variant the preview shows: Finish's default, or the one that the modifier keys
    /// held over Finish or the item of its menu under the pointer ask for.
    void SetPreviewVariant(FinishMode variant);
    /// What the preview and the warning list show now.
    const PreviewResult& Preview() const { return preview_; }
    /// Goes to the page and the field of warning `index` as the user would: Back to an
    /// earlier page, Next to a later one, stopping where a page's check refuses.
    void GoToWarning(int index);

    // --- The page operations that navigation calls
    bool PageIsIncomplete(int page) const;
    bool ValidatePage(int page);
    void PreparePage(int page);
    /// The tip of "Current Code Window": where the code would go, or why it cannot.
    std::string CodeWindowTip(const std::string& codeModule) const;
    bool IsPageNeeded(int page) const;
    void UpdateButtons();
    void ShowPage();
    void WizardCommand(WizardButton command);
    /// The Finish flow; true when the form is to be unloaded.
    bool FinishWizard();

  private:
    void WireHandlers();
    /// Writes every input control from the state, each only when it shows something else;
    /// the control's own handler then runs as for any change.
    void WriteControls();
    void InitWizardLayout();
    void InitControls();
    void Form_Activate();
    void Form_KeyDown(int& keyCode, int shift);
    void PrintPageDescription(PictureBox& page, int pageNumber);

    // Page 2 (the kind of page 1 and the scope of page 3 only set the state).
    void optReturnType_Click(int index);
    void cboLanguage_Click();
    /// What the language level offers: page 2's basic types, page 3's Friend.
    void LanguageLevelRule();
    // Pages 4 and 8.
    void cmdKeywords_Click();
    void cmdKeywords2_Click();
    void mnuKeyItem_Click(int index);
    void KeywordHotkey(TextBox& box, KeyPressEvent& event, int firstItem, bool parameters);
    void InsertKeyword(TextBox& box, int item);
    void txtParameters_Change();
    // Pages 5 to 11.
    void optRemark_Click(int index);
    void ErrorHandlerRule(int index, TextBox& label);
    void optPrivateVar_Click(int index);
    void optTrace_Click(int index);
    void txtFirstValue_KeyPress(KeyPressEvent& event);
    void txtFirstValue_Change();
    // Finish and page 12.
    void cmdWizard_MouseDown(int index, MouseButton button, int shift);
    void cmdWizard_PressCancelled(int index);
    /// Finish's menu of variants under the button; `rightButton` when the right button
    /// opened it and may choose in it.
    void ShowFinishMenu(bool rightButton);
    void mnuExitItem_Click(int index);
    void cmdAddNew_Click();
    void cmdSaveSettings_Click();
    // The preview.
    void chkPreview_Click();
    void ShowPreview(PreviewResult result);
    void LayoutPreview();
    /// Places the preview, the warnings, their captions and the bar in the form's size.
    void PlacePanes();
    void Form_Resize();
    void splPreview_Drag(int top);
    /// The width the preview takes beside the pages: its design width, cut to the free area.
    int PreviewRoom() const;
    /// Moves a window's rectangle that reaches past the screen's free area back onto it.
    void KeepOnScreen(Rect& rect) const;
    /// The component whose code window would receive the code; null when there is none.
    std::shared_ptr<VBComponent> TargetComponent() const;
    std::optional<std::string> TargetModuleText() const;

    TemplateContext Context() const;
    MessageSink& Sink() const { return *services_.messages; }
    std::shared_ptr<VBEnvironment> Environment() const;

    WizardServices services_;
    WizardOptions options_;
    std::optional<ProjectLayer> projectLayer_;
    WizardState state_;
    SourceAccumulator accumulator_;
    std::string wizardTitle_;
    bool hasPictures_ = false;
    bool helpAvailable_ = false;
    bool formActivated_ = false;
    std::vector<QueuedProcedure> queued_;  // what the accumulators hold, for the warnings
    FinishMode previewVariant_ = FinishMode::kPlain;
    FinishMode finishModeBeforePress_ = FinishMode::kPlain;  // while Finish is pressed
    PreviewResult preview_;
    Rect designSize_;  // the form's size with the preview and the warnings hidden
    // The room the user gave the window beyond its least size: its width with the preview
    // shown and hidden, its height in both; and the warning list's height beside the pages.
    int extraWidthShown_ = 0;
    int extraWidthHidden_ = 0;
    int extraHeight_ = 0;
    int warningsHeight_ = 0;
    Connection settled_;
    std::unique_ptr<WizardControls> controls_;
};

}  // namespace stubsmith
