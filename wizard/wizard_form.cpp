// The wizard form: its life, its public methods, the binding of its input controls to the
// state, and the handlers of its input pages.
#include "wizard/wizard_form.h"

#include <algorithm>
#include <utility>

#include "core/text.h"
#include "generator/remark_banner.h"
#include "system/file_io.h"
#include "system/text_encoding.h"
#include "wizard/code_delivery.h"
#include "wizard/wizard_binding.h"

namespace stubsmith {

frmRoutineWiz::frmRoutineWiz(WizardServices services) : services_(std::move(services)) {
    // The author is the user's, whatever the options file says: it has no key there.
    if (services_.application != nullptr) {
        options_.AuthorName =
            SingleLine(Utf8ToCp1252Replacing(services_.application->DefaultAuthorName()));
    }
}

frmRoutineWiz::~frmRoutineWiz() {
    if (services_.previews != nullptr) services_.previews->Cancel(this);
    if (Loaded()) Unloading.Emit();
}

// --- Life of the form -----------------------------------------------------------------------

void frmRoutineWiz::Load() {
    if (Loaded()) return;
    controls_ = std::make_unique<WizardControls>();
    if (!services_.pictures) {
        for (int page = kPageName; page <= kLastPage; ++page) Controls().Slide(page).SetPicture("");
    }
    WireHandlers();
    NameForScreenReaders(Controls());
    InitWizardLayout();
    LoadDefaults();
    InitControls();
    Form& form = Window();
    designSize_ = form.Geometry();
    // Whatever an event changed, the preview and the warnings follow once it is over.
    settled_ = form.Settled.Connect([this] { UpdatePreview(); });
    LayoutPreview();
    // Centred on the screen's free area (the whole screen where no panel takes a part), with
    // the warnings' room below the pages.
    if (services_.screen != nullptr) {
        const ScreenArea free = services_.screen->FreeArea();
        form.Move(std::max(free.left, free.left + (free.width - form.Geometry().width) / 2),
                  std::max(free.top, free.top + (free.height - form.Geometry().height) / 2));
    }
    UpdatePreview();
    Loading.Emit();
}

void frmRoutineWiz::Show() {
    Load();
    Window().Show();
}

void frmRoutineWiz::Unload() {
    if (!Loaded()) return;
    // Inside one of the form's own events the controls stay until that event is over.
    Window().RequestUnload([this] {
        if (services_.previews != nullptr) services_.previews->Cancel(this);
        Unloading.Emit();
        Window().Hide();
        formActivated_ = false;  // the next load shows its page again
        controls_.reset();
    });
}

// --- The binding ----------------------------------------------------------------------------

namespace {

// The control of a binding (element `index` of an option array).
template <typename T>
T& Bound(Form& form, const ControlBinding& binding, int index = -1) {
    return static_cast<T&>(*form.Find(binding.name, index));
}

}  // namespace

void frmRoutineWiz::WriteControls() {
    Form& form = Window();
    for (const ControlBinding& binding : WizardBindings()) {
        switch (binding.kind) {
            case ControlBinding::Kind::kText: {
                std::string text = binding.text(state_);
                Control& control = *form.Find(binding.name);
                if (control.Kind() == ControlKind::kComboBox) {
                    auto& box = static_cast<ComboBox&>(control);
                    if (box.Text() != text) box.SetText(std::move(text));
                } else {
                    auto& box = static_cast<TextBox&>(control);
                    if (box.Text() != text) box.SetText(std::move(text));
                }
                break;
            }
            case ControlBinding::Kind::kList: {
                auto& box = Bound<ComboBox>(form, binding);
                const std::string text = binding.text(state_);
                if (box.Text() != text) box.SetText(text);
                break;
            }
            case ControlBinding::Kind::kCheck: {
                auto& box = Bound<CheckBox>(form, binding);
                const int value = binding.value(state_);
                if (box.Value() != value) box.SetValue(value);
                break;
            }
            case ControlBinding::Kind::kOptions: {
                const int selected = binding.value(state_);
                if (selected < 0) break;  // no button stands for the value
                auto& option = Bound<OptionButton>(form, binding, selected);
                if (!option.Value()) option.SetValue(true);
                break;
            }
        }
    }
}

void frmRoutineWiz::WireHandlers() {
    WizardControls& c = Controls();
    Form& form = c.form;
    // The handlers that do more than put a control's value into the state, by the control
    // (the first button of an option array); they run after the state has it.
    const std::pair<const Control*, std::function<void(int)>> more[] = {
        {&c.txtProcName, [this](int) { UpdateButtons(); }},
        {&c.cboLanguage, [this](int) { cboLanguage_Click(); }},
        {&c.optReturnType(0), [this](int index) { optReturnType_Click(index); }},
        {&c.txtUDT, [this](int) { UpdateButtons(); }},
        {&c.cboClassObject, [this](int) { UpdateButtons(); }},
        {&c.txtParameters, [this](int) { txtParameters_Change(); }},
        {&c.optRemark(0), [this](int index) { optRemark_Click(index); }},
        {&c.optErrorHandler(0),
         [this](int index) { ErrorHandlerRule(index, Controls().txtErrorHandlerLabel); }},
        {&c.txtErrorHandlerLabel, [this](int) { UpdateButtons(); }},
        {&c.optErrorHandler2(0),
         [this](int index) { ErrorHandlerRule(index, Controls().txtErrorHandlerLabel2); }},
        {&c.txtErrorHandlerLabel2, [this](int) { UpdateButtons(); }},
        {&c.optPrivateVar(0), [this](int index) { optPrivateVar_Click(index); }},
        {&c.txtPrivateVar, [this](int) { UpdateButtons(); }},
        {&c.txtFirstValue, [this](int) { txtFirstValue_Change(); }},
        {&c.optTrace(0), [this](int index) { optTrace_Click(index); }},
    };
    // Whatever a control comes to hold, from the user or from code, goes to the state first;
    // then the control's own handler runs.
    for (const ControlBinding& binding : WizardBindings()) {
        const bool array = binding.kind == ControlBinding::Kind::kOptions;
        Control& control = *form.Find(binding.name, array ? 0 : -1);
        std::function<void(int)> then;
        for (const auto& [bound, handler] : more) {
            if (bound == &control) then = handler;
        }
        switch (binding.kind) {
            case ControlBinding::Kind::kText:
            case ControlBinding::Kind::kList: {
                if (control.Kind() == ControlKind::kComboBox) {
                    auto& box = static_cast<ComboBox&>(control);
                    const auto take = [this, &binding, &box, then] {
                        binding.setText(state_, box.Text());
                        if (then) then(0);
                    };
                    if (binding.kind == ControlBinding::Kind::kList) {
                        box.onClick = take;
                    } else {
                        box.onChange = take;
                    }
                    break;
                }
                auto& box = static_cast<TextBox&>(control);
                box.onChange = [this, &binding, &box, then] {
                    binding.setText(state_, box.Text());
                    if (then) then(0);
                };
                break;
            }
            case ControlBinding::Kind::kCheck: {
                auto& box = static_cast<CheckBox&>(control);
                box.onClick = [this, &binding, &box] { binding.setValue(state_, box.Value()); };
                break;
            }
            case ControlBinding::Kind::kOptions:
                for (int i = 0; i < binding.count; ++i) {
                    Bound<OptionButton>(form, binding, i).onClick = [this, &binding,
                                                                     then](int index) {
                        binding.setValue(state_, index);
                        if (then) then(index);
                    };
                }
                break;
        }
    }

    c.form.onActivate = [this] { Form_Activate(); };
    c.form.onKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    for (int i = 0; i < c.cmdWizard.Count(); ++i) {
        c.cmdWizard(i).onClick = [this, i] { WizardCommand(static_cast<WizardButton>(i)); };
        c.cmdWizard(i).onMouseDown = [this, i](MouseButton button, int shift, int, int) {
            cmdWizard_MouseDown(i, button, shift);
        };
        c.cmdWizard(i).onPressCancelled = [this, i] { cmdWizard_PressCancelled(i); };
    }
    // The keyword lists of pages 4 and 8, and the first value's keys on page 10.
    c.cmdKeywords.onClick = [this] { cmdKeywords_Click(); };
    c.cmdKeywords2.onClick = [this] { cmdKeywords2_Click(); };
    c.mnuKeywords.onClick = [this](int index) { mnuKeyItem_Click(index); };
    c.txtParameters.onKeyPress = [this](KeyPressEvent& event) {
        KeywordHotkey(Controls().txtParameters, event, 0, true);
    };
    c.txtVariables.onKeyPress = [this](KeyPressEvent& event) {
        KeywordHotkey(Controls().txtVariables, event, kFirstLocalKeyword, false);
    };
    c.txtFirstValue.onKeyPress = [this](KeyPressEvent& event) { txtFirstValue_KeyPress(event); };
    // Page 12 and Finish.
    c.mnuExit.onClick = [this](int index) { mnuExitItem_Click(index); };
    // Finish is a split button: its arrow and its keys open the menu of its variants.
    c.Button(WizardButton::kFinish).SetHasMenu(true);
    c.Button(WizardButton::kFinish).onMenu = [this] { ShowFinishMenu(false); };
    c.chkPreview.onClick = [this] { chkPreview_Click(); };
    c.lstWarnings.onClick = [this](int index) { GoToWarning(index); };
    c.splPreview.onDrag = [this](int top) { splPreview_Drag(top); };
    form.onResize = [this] { Form_Resize(); };
    c.cmdAddNew.onClick = [this] { cmdAddNew_Click(); };
    c.cmdSaveSettings.onClick = [this] { cmdSaveSettings_Click(); };
}

// --- Public methods -------------------------------------------------------------------------

TemplateContext frmRoutineWiz::Context() const {
    return {state_.procedure.procName, options_.AuthorName, services_.clock};
}

std::shared_ptr<VBEnvironment> frmRoutineWiz::Environment() const {
    return services_.vbInstance != nullptr ? services_.vbInstance->Get() : nullptr;
}

std::string frmRoutineWiz::UseTemplate(std::string_view templ,
                                       std::optional<std::string_view> procName) const {
    return stubsmith::UseTemplate(templ, Context(), procName);
}

std::string frmRoutineWiz::ReplaceString(std::string_view source, std::string_view search,
                                         std::string_view replace, bool caseSensitive) const {
    return stubsmith::ReplaceString(source, search, replace, caseSensitive);
}

namespace {

// Where the environment's open project lies; none without one on disk.
std::optional<ProjectPlace> ActiveProjectPlace(const std::shared_ptr<VBEnvironment>& environment) {
    if (!environment) return std::nullopt;
    Result<std::shared_ptr<VBProject>> project = environment->ActiveProject();
    if (!project.ok() || !*project) return std::nullopt;
    Result<ProjectPlace> place = (*project)->Place();
    if (!place.ok()) return std::nullopt;
    return std::move(*place);
}

}  // namespace

void frmRoutineWiz::LoadDefaults() {
    projectLayer_.reset();
    if (services_.application == nullptr) {
        ApplyBuiltInDefaults(options_);
        return;
    }
    const std::optional<ProjectPlace> place = ActiveProjectPlace(Environment());
    if (!place) {
        // The options hold what could be read; the user hears why the rest could not.
        const Result<OptionsFileState> loaded =
            stubsmith::LoadDefaults(options_, *services_.application);
        if (!loaded.ok()) Sink().ShowMessage(loaded.error().message, MessageIcon::kExclamation);
        return;
    }
    // In a project the wizard writes what the command line writes there.
    OptionsSources sources;
    sources.authorName = options_.AuthorName;
    sources.userFile = OptionsFilePath(*services_.application);
    AddProjectSources(sources, *place);
    LayeredOptions layered = LoadLayeredOptions(sources);
    options_ = std::move(layered.options);
    projectLayer_ = ProjectLayer{std::move(layered.projectOptions), std::move(layered.projectKeys)};
    if (layered.warnings.empty()) return;
    // Each file that could not be read whole, with its line and why, and a level that is none.
    std::string message;
    for (const std::string& warning : layered.warnings) {
        if (!message.empty()) message += "\r";
        message += Utf8ToCp1252Replacing(warning);
    }
    Sink().ShowMessage(message, MessageIcon::kExclamation);
}

void frmRoutineWiz::MakeSourceCode() {
    QueuedProcedure queued{state_.procedure, {}};
    accumulator_.Generate(state_.procedure, options_, services_.clock, Sink(), {}, &queued.outline);
    queued_.push_back(std::move(queued));
}

std::string frmRoutineWiz::GetRemarks(std::string_view tb, std::string_view paramDescr) const {
    const ProcedureDescription& d = state_.procedure;
    const RemarkState remarks{d.remarkPlacement, d.addParamDescription, d.remark, d.procType};
    return stubsmith::GetRemarks(tb, paramDescr, remarks, options_, Context());
}

std::string frmRoutineWiz::GetCodeModuleName() {
    // Every failure of the environment (none connected, no project, nothing selected) gives
    // no name.
    const Result<std::string> name = CodeModuleName(Environment());
    return name.ok() ? *name : std::string();
}

Result<void> frmRoutineWiz::InsertIntoCodeModule(std::string code) {
    if (services_.application == nullptr) return Error("the program has no application object");
    return DeliverToCodeModule(Environment(), *services_.application, options_, std::move(code));
}

bool frmRoutineWiz::ConfirmClash() {
    PreviewRequest request = MakePreviewRequest();
    if (!request.module) return true;
    request.mode = state_.finishMode;
    const PreviewResult preview = MakePreview(request);
    const Warning* clash = FirstClash(preview.warnings);
    if (clash == nullptr) return true;
    return services_.messages->Show(clash->clash + ". Insert anyway?",
                                    MessageButtons::kYesNoDefaultNo,
                                    MessageIcon::kExclamation) == MessageAnswer::kYes;
}

frmRoutineWiz::OutsideChoice frmRoutineWiz::ConfirmOutside() {
    const std::shared_ptr<VBComponent> component = TargetComponent();
    if (!component) return OutsideChoice::kWrite;  // the insertion says why it cannot be
    const Result<std::optional<std::filesystem::path>> outside = component->OutsideModule();
    if (!outside.ok() || !*outside) return OutsideChoice::kWrite;
    const Result<std::string> name = component->Name();
    // The path on a line of its own, whole: a box breaks a long line where it must.
    const std::string question =
        (name.ok() ? *name : std::string("The module")) + std::string(kMsgOutsideProject) + "\r" +
        Utf8ToCp1252Replacing((*outside)->string()) + "\r" + std::string(kMsgOutsideQuestion);
    MessageChoice choice;
    choice.verbs = {std::string(kVerbWriteOutside), std::string(kVerbCopyToClipboard),
                    std::string(kVerbCancel)};
    // Enter does what is safe and still delivers; Escape goes back to the pages.
    choice.defaultVerb = 1;
    choice.escapeVerb = 2;
    switch (services_.messages->Choose(question, choice, MessageIcon::kExclamation)) {
        case 0:
            component->AgreeToWriteOutside(**outside);
            return OutsideChoice::kWrite;
        case 1:
            return OutsideChoice::kCopyToClipboard;
        default:
            return OutsideChoice::kCancel;
    }
}

// --- Initial state --------------------------------------------------------------------------

void frmRoutineWiz::InitControls() {
    WizardControls& c = Controls();
    for (std::string_view type : kVBObjects) c.cboVBObject.AddItem(std::string(type));
    for (LanguageLevel level : kLanguageLevels) {
        c.cboLanguage.AddItem(std::string(LanguageLevelName(level)));
    }
    // The class modules of the environment's project; any failure of the environment leaves
    // the list as it is.
    std::vector<ComponentFiles> components;
    if (const std::shared_ptr<VBEnvironment> environment = Environment()) {
        if (Result<std::shared_ptr<VBProject>> project = environment->ActiveProject();
            project.ok()) {
            if (Result<std::vector<std::shared_ptr<VBComponent>>> all = (*project)->Components();
                all.ok()) {
                for (const std::shared_ptr<VBComponent>& component : *all) {
                    const Result<bool> isClass = component->IsClassModule();
                    const Result<std::string> name = component->Name();
                    if (!isClass.ok() || !name.ok()) continue;
                    components.push_back({*name, *isClass});
                }
            }
        }
    }
    // The variant of the next Finish is the form's, and outlives a load.
    const FinishMode finishMode = state_.finishMode;
    state_ = StateAfterLoad(options_, ClassNamesOf(components));
    state_.finishMode = finishMode;
    for (const std::string& name : state_.classNames) c.cboClassObject.AddItem(name);
    LanguageLevelRule();
    WriteControls();
}

// --- Pages 1 to 3 ---------------------------------------------------------------------------

void frmRoutineWiz::optReturnType_Click(int index) {
    WizardControls& c = Controls();
    Control* inputs[4] = {&c.cboBasicType, &c.txtUDT, &c.cboVBObject, &c.cboClassObject};
    for (int i = 0; i < 4; ++i) inputs[i]->SetVisible(i == index);
    if (formActivated_) c.form.SetFocus(*inputs[index]);
    UpdateButtons();
}

void frmRoutineWiz::cboLanguage_Click() {
    // The level is a setting, as the remark placement is: Save Settings keeps it.
    options_.LanguageLevel = static_cast<std::int16_t>(state_.languageLevel);
    LanguageLevelRule();
    WriteControls();
}

void frmRoutineWiz::LanguageLevelRule() {
    WizardControls& c = Controls();
    const bool vba7 = Vba7TypesOffered(state_.languageLevel);
    const std::size_t types = kBasicTypes.size() + (vba7 ? kVba7BasicTypes.size() : 0);
    if (c.cboBasicType.List().size() != types) {
        c.cboBasicType.Clear();
        for (std::string_view type : kBasicTypes) c.cboBasicType.AddItem(std::string(type));
        if (vba7) {
            for (std::string_view type : kVba7BasicTypes) c.cboBasicType.AddItem(std::string(type));
        }
    }
    c.optScope(2).SetVisible(FriendOffered(state_.languageLevel));
}

bool frmRoutineWiz::PageIsIncomplete(int page) const {
    return stubsmith::PageIsIncomplete(state_, page);
}

bool frmRoutineWiz::ValidatePage(int page) {
    // The pages' own rules, which the command line applies to its descriptions too.
    const std::optional<PageFault> fault = CheckPage(page, state_.procedure);
    if (!fault) return true;
    services_.messages->ShowMessage(fault->message, MessageIcon::kExclamation);
    return false;
}

void frmRoutineWiz::PreparePage(int page) {
    // Page 12 asks the environment whether a code window can receive the text.
    const std::string codeModule = page == kPageDestination ? GetCodeModuleName() : std::string();
    stubsmith::PreparePage(state_, page, options_, Context(), codeModule);
    WriteControls();
    WizardControls& c = Controls();
    c.chkCaseSensitive.SetEnabled(state_.caseSensitiveOffered);
    OptionButton& codeWindow = c.optCopyTo(Destination::kCodeWindow);
    codeWindow.SetEnabled(state_.codeWindowOffered);
    if (page == kPageDestination) codeWindow.SetToolTip(CodeWindowTip(codeModule));
}

std::string frmRoutineWiz::CodeWindowTip(const std::string& codeModule) const {
    // Where the code would go, or why it cannot go into a code window.
    if (!codeModule.empty()) return "The code goes into the code window of " + codeModule + ".";
    const std::shared_ptr<VBEnvironment> environment = Environment();
    if (!environment) {
        return "No project is open: the wizard was started by itself, so the code goes to the "
               "Clipboard.";
    }
    const Result<std::string> name = CodeModuleName(environment);
    const std::string why = name.ok() ? std::string("no module is selected")
                                      : Utf8ToCp1252Replacing(name.error().Describe());
    return "No code window can take the code: " + why + ".";
}

// --- Pages 4 and 8: parameters, local variables and the keyword list -------------------------

void frmRoutineWiz::cmdKeywords_Click() {
    WizardControls& c = Controls();
    const bool offered = OptionalKeywordsOffered(state_.procedure.procType);
    c.mnuKeywords.SetItemEnabled(kKeywordOptional, offered);
    c.mnuKeywords.SetItemEnabled(kKeywordParamArray, offered);
    const PictureBox& page = c.Page(state_.currentPage);
    const Control& button = c.cmdKeywords;
    c.form.PopupMenu(
        c.mnuKeywords,
        {button.Left() + page.Left(), button.Top() + button.Height() + page.Top(), false},
        *services_.popups);
    c.mnuKeywords.SetItemEnabled(kKeywordOptional, true);
    c.mnuKeywords.SetItemEnabled(kKeywordParamArray, true);
    c.form.SetFocus(c.txtParameters);
}

void frmRoutineWiz::cmdKeywords2_Click() {
    WizardControls& c = Controls();
    // Local variables take no ByVal or Optional, and Static in place of ParamArray.
    c.mnuKeywords.SetItemVisible(kKeywordByVal, false);
    c.mnuKeywords.SetItemVisible(kKeywordOptional, false);
    const std::string remembered = c.mnuKeywords.Item(kKeywordStatic).caption;
    c.mnuKeywords.SetItemCaption(kKeywordStatic, std::string(kStaticCaption));
    c.ShowKeywordHotkeys(kFirstLocalKeyword);
    const PictureBox& page = c.Page(state_.currentPage);
    const Control& button = c.cmdKeywords2;
    c.form.PopupMenu(
        c.mnuKeywords,
        {button.Left() + page.Left(), button.Top() + button.Height() + page.Top(), false},
        *services_.popups);
    c.mnuKeywords.SetItemVisible(kKeywordByVal, true);
    c.mnuKeywords.SetItemVisible(kKeywordOptional, true);
    c.mnuKeywords.SetItemCaption(kKeywordStatic, remembered);
    c.ShowKeywordHotkeys(0);
    c.form.SetFocus(c.txtVariables);
}

void frmRoutineWiz::InsertKeyword(TextBox& box, int item) {
    box.SetSelText(KeywordInsertion(Controls().mnuKeywords.Item(item).caption));
}

void frmRoutineWiz::mnuKeyItem_Click(int index) {
    WizardControls& c = Controls();
    if (state_.currentPage == kPageParameters) {
        InsertKeyword(c.txtParameters, index);
    } else if (state_.currentPage == kPageLocals) {
        InsertKeyword(c.txtVariables, index);
    }
}

void frmRoutineWiz::KeywordHotkey(TextBox& box, KeyPressEvent& event, int firstItem,
                                  bool parameters) {
    std::vector<std::string> captions;
    for (const MenuItem& item : Controls().mnuKeywords.Items()) captions.push_back(item.caption);
    const std::optional<int> item =
        KeywordHotkeyItem(captions, event.keyAscii, event.keyCode, firstItem, event.shift);
    if (!item) return;
    event.keyAscii = 0;
    // Property procedures take no Optional or ParamArray parameters.
    const bool refused = parameters && (*item == kKeywordOptional || *item == kKeywordParamArray) &&
                         !OptionalKeywordsOffered(state_.procedure.procType);
    if (!refused) InsertKeyword(box, *item);
}

void frmRoutineWiz::txtParameters_Change() {
    Controls().chkMissingValues.SetEnabled(
        MissingValuesSwitchEnabled(state_.procedure.parameterText));
}

// --- Pages 5 to 11 --------------------------------------------------------------------------

void frmRoutineWiz::optRemark_Click(int index) {
    options_.RemarkBanner = static_cast<std::int16_t>(index);
    Controls().chkParamDescription.SetEnabled(ParamDescriptionEnabled(index));
}

void frmRoutineWiz::ErrorHandlerRule(int index, TextBox& label) {
    WizardControls& c = Controls();
    label.SetEnabled(ErrorLabelEnabled(static_cast<ErrorHandling>(index)));
    if (index == static_cast<int>(ErrorHandling::kGoTo) && formActivated_) {
        c.form.SetFocus(label);
        label.SetSelStart(0);
        label.SetSelLength(999);
    }
    c.chkTraceErrors.SetEnabled(TraceErrorsEnabled(state_.procedure));
}

void frmRoutineWiz::optPrivateVar_Click(int index) {
    WizardControls& c = Controls();
    const bool yes = index == 1;  // "&Yes"
    c.txtPrivateVar.SetEnabled(yes);
    if (yes && formActivated_) {
        c.form.SetFocus(c.txtPrivateVar);
        c.txtPrivateVar.SetSelStart(0);
        c.txtPrivateVar.SetSelLength(static_cast<int>(c.txtPrivateVar.Text().size()));
    }
}

void frmRoutineWiz::optTrace_Click(int index) {
    WizardControls& c = Controls();
    const bool tracing = TraceSwitchesEnabled(static_cast<TraceMode>(index));
    for (CheckBox* box : {&c.chkTraceRem, &c.chkTraceDebug, &c.chkTraceEnter, &c.chkTraceExit}) {
        box->SetEnabled(tracing);
    }
    c.chkTraceErrors.SetEnabled(TraceErrorsEnabled(state_.procedure));
}

void frmRoutineWiz::txtFirstValue_KeyPress(KeyPressEvent& event) {
    if (!FirstValueKeyAccepted(event.keyAscii)) event.keyAscii = 0;
}

void frmRoutineWiz::txtFirstValue_Change() {
    TextBox& box = Controls().txtFirstValue;
    if (box.Text().find(kCrLf) != std::string::npos) {
        box.SetText(stubsmith::ReplaceString(box.Text(), kCrLf, ""));
    }
}

// --- The preview and the warnings -----------------------------------------------------------

namespace {

// The preview beside the pages, and the warning list under it or under the pages; each
// under its caption.
constexpr int kPreviewWidth = 6600;
constexpr int kLeastPreviewWidth = 3300;  // on a screen too narrow for the whole width
constexpr int kWarningsRoom = 900;        // below the pages while the preview is hidden
constexpr int kMargin = 105;
constexpr int kCaption = 240;          // a pane's caption
constexpr int kSplitterHeight = 90;    // the bar between the panes
constexpr int kLeastPane = 450;        // a pane keeps room for a line or two
constexpr int kWarningsBeside = 1170;  // the warning list's first height beside the pages

}  // namespace

std::shared_ptr<VBComponent> frmRoutineWiz::TargetComponent() const {
    const std::shared_ptr<VBEnvironment> environment = Environment();
    if (!CodeModuleName(environment).ok()) return nullptr;
    Result<std::shared_ptr<VBProject>> project = environment->ActiveProject();
    if (!project.ok()) return nullptr;
    Result<std::shared_ptr<VBComponent>> component = (*project)->SelectedComponent(0);
    if (!component.ok()) return nullptr;
    return *component;
}

std::optional<std::string> frmRoutineWiz::TargetModuleText() const {
    // The module of the component that would receive the code, as it is now.
    const std::shared_ptr<VBComponent> component = TargetComponent();
    if (!component) return std::nullopt;
    // A module of an Office document is read from the document, not from its file.
    Result<std::string> text = component->ReadCode();
    if (!text.ok()) return std::nullopt;
    return std::move(*text);
}

PreviewRequest frmRoutineWiz::MakePreviewRequest() const {
    PreviewRequest request;
    request.queuedTexts = accumulator_;
    request.queued = queued_;
    request.current = state_.procedure;
    request.options = options_;
    request.clock = services_.clock;
    request.mode = previewVariant_;
    request.destination = state_.destination;
    if (request.destination == Destination::kCodeWindow) {
        request.module = TargetModuleText();
        if (const std::shared_ptr<VBComponent> component = TargetComponent()) {
            const Result<std::optional<std::filesystem::path>> outside = component->OutsideModule();
            if (outside.ok() && *outside) {
                request.outsideModule = Utf8ToCp1252Replacing((*outside)->string());
            }
        }
    }
    return request;
}

void frmRoutineWiz::UpdatePreview() {
    if (!Loaded()) return;
    PreviewRequest request = MakePreviewRequest();
    if (services_.previews == nullptr) {
        ShowPreview(MakePreview(request));
        return;
    }
    services_.previews->Schedule(this, std::move(request),
                                 [this](PreviewResult result) { ShowPreview(std::move(result)); });
}

void frmRoutineWiz::SetPreviewVariant(FinishMode variant) {
    if (variant == previewVariant_) return;
    previewVariant_ = variant;
    UpdatePreview();
}

void frmRoutineWiz::ShowPreview(PreviewResult result) {
    if (!Loaded()) return;
    WizardControls& c = Controls();
    preview_ = std::move(result);
    c.txtPreview.SetText(preview_.text, preview_.marks);
    std::vector<std::string> lines;
    lines.reserve(preview_.warnings.size());
    for (const Warning& warning : preview_.warnings) {
        std::string line;
        // A procedure of the queue can no longer be changed; the list still says which.
        if (warning.procedure != queued_.size()) {
            line = "Procedure " + std::to_string(warning.procedure + 1) + ", ";
        }
        // Where the code goes is the choice of page 12's option, named as it reads.
        line += warning.aboutTarget ? std::string(kTargetWarningLabel)
                                    : std::string(RowOf(warning.field).label);
        line += ": " + warning.message;
        lines.push_back(std::move(line));
    }
    // The list's caption and its name say how many there are.
    const std::string caption = "Warnings (" + std::to_string(lines.size()) + ")";
    c.lstWarnings.SetCaption(caption);
    c.lblWarnings.SetCaption(caption);
    c.lstWarnings.SetList(std::move(lines));
    // Tabs stand where the code windows put them: TabSpaces cells, or four where the code
    // windows keep the tabs or take them out.
    c.txtPreview.SetTabColumns(options_.TabSpaces > 0 ? options_.TabSpaces : 4);
}

void frmRoutineWiz::chkPreview_Click() {
    LayoutPreview();
    UpdatePreview();
}

void frmRoutineWiz::LayoutPreview() {
    WizardControls& c = Controls();
    Form& form = c.form;
    // Without the pictures' column the switch has no room: F4 still shows the preview.
    c.chkPreview.SetVisible(hasPictures_);
    const bool shown = c.chkPreview.Value() != 0;
    // The window grows to the right for the preview, with the warnings under it; without the
    // preview it always keeps the warnings' room below the pages, so that nothing moves as
    // warnings come and go. The pages, the pictures and the buttons keep their places; what
    // the user added to the size stays added.
    const int leastWidth = designSize_.width + (shown ? PreviewRoom() : 0);
    const int leastHeight = designSize_.height + (shown ? 0 : kWarningsRoom);
    form.SetMinimumSize(leastWidth, leastHeight);
    const Rect now = form.Geometry();
    Rect wanted{now.left, now.top, leastWidth + (shown ? extraWidthShown_ : extraWidthHidden_),
                leastHeight + extraHeight_};
    KeepOnScreen(wanted);
    form.SetGeometry(wanted);
    PlacePanes();
}

void frmRoutineWiz::PlacePanes() {
    WizardControls& c = Controls();
    const bool shown = c.chkPreview.Value() != 0;
    const Rect size = c.form.Geometry();
    const int pages = designSize_.width;
    c.txtPreview.SetVisible(shown);
    c.lblPreview.SetVisible(shown);
    c.splPreview.SetVisible(shown);
    if (shown) {
        // Beside the pages: the preview above, the warnings below, the bar between them. The
        // list keeps the height the bar gave it; the preview takes what is left.
        const int width = size.width - pages - kMargin;
        const int previewTop = kMargin + kCaption;
        const int bottom = size.height - kMargin;
        const int panes = bottom - previewTop - kSplitterHeight - kCaption;
        if (warningsHeight_ <= 0) warningsHeight_ = kWarningsBeside;
        const int list =
            std::clamp(warningsHeight_, kLeastPane, std::max(kLeastPane, panes - kLeastPane));
        const int preview = std::max(0, panes - list);
        c.lblPreview.SetGeometry({pages, kMargin, width, kCaption});
        c.txtPreview.SetGeometry({pages, previewTop, width, preview});
        const int bar = previewTop + preview;
        c.splPreview.SetGeometry({pages, bar, width, kSplitterHeight});
        c.lblWarnings.SetGeometry({pages, bar + kSplitterHeight, width, kCaption});
        c.lstWarnings.SetGeometry({pages, bar + kSplitterHeight + kCaption, width, list});
    } else {
        // Under the pages and the buttons, the whole width.
        const int top = designSize_.height;
        const int width = size.width - 2 * kMargin;
        c.lblWarnings.SetGeometry({kMargin, top, width, kCaption});
        c.lstWarnings.SetGeometry(
            {kMargin, top + kCaption, width, std::max(0, size.height - top - kCaption - kMargin)});
    }
}

void frmRoutineWiz::Form_Resize() {
    if (!Loaded()) return;
    const Form& form = Window();
    const bool shown = Controls().chkPreview.Value() != 0;
    const int extraWidth = std::max(0, form.Geometry().width - form.MinWidth());
    (shown ? extraWidthShown_ : extraWidthHidden_) = extraWidth;
    extraHeight_ = std::max(0, form.Geometry().height - form.MinHeight());
    PlacePanes();
}

void frmRoutineWiz::splPreview_Drag(int top) {
    WizardControls& c = Controls();
    // The list below the bar takes what the bar leaves it, each pane its least height.
    const int bottom = c.form.Geometry().height - kMargin;
    const int panes = bottom - (kMargin + kCaption) - kSplitterHeight - kCaption;
    const int list = bottom - (top + kSplitterHeight + kCaption);
    warningsHeight_ = std::clamp(list, kLeastPane, std::max(kLeastPane, panes - kLeastPane));
    PlacePanes();
}

int frmRoutineWiz::PreviewRoom() const {
    if (services_.screen == nullptr) return kPreviewWidth;
    const ScreenArea free = services_.screen->FreeArea();
    if (free.width <= 0) return kPreviewWidth;
    // On a screen too narrow for the pages and the whole preview, the preview is narrower,
    // so that the window stays on it whole (the frame of the window within the margins).
    const int room = free.width - designSize_.width - 2 * kMargin;
    return std::clamp(room, kLeastPreviewWidth, kPreviewWidth);
}

void frmRoutineWiz::KeepOnScreen(Rect& rect) const {
    if (services_.screen == nullptr) return;
    const ScreenArea free = services_.screen->FreeArea();
    if (free.width <= 0 || free.height <= 0) return;
    // A window that grew past the free area is centred on it again, its preview with it;
    // one that fits stays where the user put it.
    const bool fits = rect.left >= free.left && rect.top >= free.top &&
                      rect.left + rect.width <= free.left + free.width &&
                      rect.top + rect.height <= free.top + free.height;
    if (fits) return;
    rect.left = std::max(free.left, free.left + (free.width - rect.width) / 2);
    rect.top = std::max(free.top, free.top + (free.height - rect.height) / 2);
}

void frmRoutineWiz::GoToWarning(int index) {
    if (!Loaded() || index < 0 || index >= static_cast<int>(preview_.warnings.size())) return;
    const Warning warning = preview_.warnings[static_cast<std::size_t>(index)];
    // A queued procedure's fields are on no page any more.
    if (warning.procedure != queued_.size()) return;
    const int target = warning.aboutTarget ? kPageDestination : RowOf(warning.field).page;
    // Back to an earlier page; Next to a later one, as far as the pages' checks let it go.
    while (state_.currentPage > target) {
        const int before = state_.currentPage;
        WizardCommand(WizardButton::kBack);
        if (!Loaded() || state_.currentPage == before) return;
    }
    while (state_.currentPage < target) {
        const int before = state_.currentPage;
        WizardCommand(WizardButton::kNext);
        if (!Loaded() || state_.currentPage == before) return;
    }
    if (state_.currentPage != target) return;
    Form& form = Window();
    if (warning.aboutTarget) {
        form.SetFocus(Controls().optCopyTo(Destination::kCodeWindow));
        return;
    }
    if (Control* control = form.Find(ControlOf(warning.field, state_.procedure.returnType))) {
        form.SetFocus(*control);
    }
}

}  // namespace stubsmith
