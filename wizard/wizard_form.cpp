// The wizard form: its life, its public methods, and the handlers of its input pages.
#include "wizard/wizard_form.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/text.h"
#include "generator/remark_banner.h"
#include "system/text_encoding.h"

namespace stubsmith {

frmRoutineWiz::frmRoutineWiz(WizardServices services) : services_(std::move(services)) {
    // The author is the user's, whatever the options file says: it has no key there.
    if (services_.application != nullptr) {
        options_.AuthorName =
            SingleLine(Utf8ToCp1252Replacing(services_.application->DefaultAuthorName()));
    }
}

frmRoutineWiz::~frmRoutineWiz() {
    if (Loaded()) Unloading.Emit();
}

// --- Life of the form -----------------------------------------------------------------------

void frmRoutineWiz::Load() {
    if (Loaded()) return;
    controls_ = std::make_unique<WizardControls>();
    if (!services_.pictures) {
        for (int n = 0; n < 12; ++n) Controls().imgSlide(n).SetPicture("");
    }
    WireHandlers();
    InitWizardLayout();
    LoadDefaults();
    InitControls();
    // Centred on the screen.
    Form& form = Window();
    if (services_.screen != nullptr) {
        const Size screen = services_.screen->ScreenSize();
        form.Move((screen.width - form.Geometry().width) / 2,
                  (screen.height - form.Geometry().height) / 2);
    }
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
        Unloading.Emit();
        Window().Hide();
        FormActivated = false;  // the next load shows its page again
        controls_.reset();
    });
}

void frmRoutineWiz::WireHandlers() {
    WizardControls& c = Controls();
    c.form.onActivate = [this] { Form_Activate(); };
    c.form.onKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    for (int i = 0; i < c.cmdWizard.Count(); ++i) {
        c.cmdWizard(i).onClick = [this, i] { WizardCommand(i); };
        c.cmdWizard(i).onMouseDown = [this, i](MouseButton button, int shift, int, int) {
            cmdWizard_MouseDown(i, button, shift);
        };
    }
    for (int i = 0; i < c.optProcType.Count(); ++i) {
        c.optProcType(i).onClick = [this](int index) { optProcType_Click(index); };
    }
    for (int i = 0; i < c.optReturnType.Count(); ++i) {
        c.optReturnType(i).onClick = [this](int index) { optReturnType_Click(index); };
    }
    c.txtProcName.onChange = [this] { UpdateButtons(); };
    c.txtUDT.onChange = [this] { UpdateButtons(); };
    c.cboClassObject.onChange = [this] { UpdateButtons(); };
    c.cmdKeywords.onClick = [this] { cmdKeywords_Click(); };
    c.cmdKeywords2.onClick = [this] { cmdKeywords2_Click(); };
    c.mnuKeywords.onClick = [this](int index) { mnuKeyItem_Click(index); };
    c.txtParameters.onKeyPress = [this](KeyPressEvent& event) {
        KeywordHotkey(Controls().txtParameters, event, 0, true);
    };
    c.txtVariables.onKeyPress = [this](KeyPressEvent& event) {
        KeywordHotkey(Controls().txtVariables, event, 4, false);
    };
    c.txtParameters.onChange = [this] { txtParameters_Change(); };
    for (int i = 0; i < c.optRemark.Count(); ++i) {
        c.optRemark(i).onClick = [this](int index) { optRemark_Click(index); };
    }
    for (int i = 0; i < c.optErrorHandler.Count(); ++i) {
        c.optErrorHandler(i).onClick = [this](int index) {
            ErrorHandlerRule(index, Controls().txtErrorHandlerLabel);
        };
        c.optErrorHandler2(i).onClick = [this](int index) {
            ErrorHandlerRule(index, Controls().txtErrorHandlerLabel2);
        };
    }
    c.txtErrorHandlerLabel.onChange = [this] { UpdateButtons(); };
    c.txtErrorHandlerLabel2.onChange = [this] { UpdateButtons(); };
    c.txtPrivateVar.onChange = [this] { UpdateButtons(); };
    for (int i = 0; i < c.optPrivateVar.Count(); ++i) {
        c.optPrivateVar(i).onClick = [this](int index) { optPrivateVar_Click(index); };
    }
    for (int i = 0; i < c.optTrace.Count(); ++i) {
        c.optTrace(i).onClick = [this](int index) { optTrace_Click(index); };
    }
    c.txtFirstValue.onKeyPress = [this](KeyPressEvent& event) { txtFirstValue_KeyPress(event); };
    c.txtFirstValue.onChange = [this] { txtFirstValue_Change(); };
    c.mnuExit.onClick = [this](int index) { mnuExitItem_Click(index); };
    c.cmdAddNew.onClick = [this] { cmdAddNew_Click(); };
    c.cmdSaveSettings.onClick = [this] { cmdSaveSettings_Click(); };
}

// --- Public methods -------------------------------------------------------------------------

TemplateContext frmRoutineWiz::Context() const {
    return {Loaded() ? Controls().txtProcName.Text() : std::string(), options_.AuthorName,
            services_.clock};
}

std::string frmRoutineWiz::UseTemplate(std::string_view templ,
                                       std::optional<std::string_view> procName) const {
    return stubsmith::UseTemplate(templ, Context(), procName);
}

std::string frmRoutineWiz::ReplaceString(std::string_view source, std::string_view search,
                                         std::string_view replace, bool caseSensitive) const {
    return stubsmith::ReplaceString(source, search, replace, caseSensitive);
}

void frmRoutineWiz::LoadDefaults() {
    if (services_.application == nullptr) {
        ApplyBuiltInDefaults(options_);
        return;
    }
    // A failure has shown its message; the options hold what could be read.
    (void)stubsmith::LoadDefaults(options_, *services_.application, Sink());
}

ProcedureDescription frmRoutineWiz::DescriptionFromControls() const {
    const WizardControls& c = Controls();
    ProcedureDescription d;
    d.procName = c.txtProcName.Text();
    d.procType = procType;
    d.returnType = returnType;
    switch (returnType) {
        case ReturnType::kBasic:
            d.returnTypeName = c.cboBasicType.Text();
            break;
        case ReturnType::kUserType:
            d.returnTypeName = c.txtUDT.Text();
            break;
        case ReturnType::kVBObject:
            d.returnTypeName = c.cboVBObject.Text();
            break;
        case ReturnType::kClass:
            d.returnTypeName = c.cboClassObject.Text();
            break;
    }
    d.isPublic = c.optScope(0).Value();
    d.isStatic = c.chkStatic.Value() != 0;
    d.preventRecursion = c.chkPreventRecorsive.Value() != 0;
    d.parameterText = c.txtParameters.Text();
    d.processMissing = c.chkMissingValues.Value() != 0;
    d.variableText = c.txtVariables.Text();
    d.errorHandler = static_cast<ErrorHandling>(std::max(c.optErrorHandler.Selected(), 0));
    d.errorLabel = c.txtErrorHandlerLabel.Text();
    d.errorHandler2 = static_cast<ErrorHandling>(std::max(c.optErrorHandler2.Selected(), 0));
    d.errorLabel2 = c.txtErrorHandlerLabel2.Text();
    // With no placement selected (the options file held a number outside 0 to 2) the
    // banner goes where the generator reads that option.
    const int placement = c.optRemark.Selected();
    d.remarkPlacement = placement >= 0 ? static_cast<RemarkPlacement>(placement)
                                       : RemarkPlacementFromOption(options_.RemarkBanner);
    d.remark = c.txtRemark.Text();
    d.addParamDescription = c.chkParamDescription.Value() != 0;
    d.traceMode = static_cast<TraceMode>(std::max(c.optTrace.Selected(), 0));
    d.traceEnter = c.chkTraceEnter.Value() != 0;
    d.traceExit = c.chkTraceExit.Value() != 0;
    d.traceErrors = c.chkTraceErrors.Value() != 0;
    d.traceAsComment = c.chkTraceRem.Value() != 0;
    d.traceInIfBlock = c.chkTraceDebug.Value() != 0;
    d.usePrivateVariable = c.optPrivateVar(1).Value();
    d.privateVariableName = c.txtPrivateVar.Text();
    d.enumValuesText = c.txtEnumValues.Text();
    d.enumUseConstants = c.chkEnumConst.Value() != 0;
    d.enumFirstValue = c.txtFirstValue.Text();
    d.enumCaseSensitive = c.chkCaseSensitive.Value() != 0;
    return d;
}

WizardSettings frmRoutineWiz::SettingsFromControls() const {
    const WizardControls& c = Controls();
    WizardSettings s;
    const auto state = [](const CheckBox& box) { return static_cast<std::int16_t>(box.Value()); };
    s.traceRem = state(c.chkTraceRem);
    s.traceIfBlock = state(c.chkTraceDebug);
    s.traceEnter = state(c.chkTraceEnter);
    s.traceExit = state(c.chkTraceExit);
    s.traceErrors = state(c.chkTraceErrors);
    s.addParamDescription = state(c.chkParamDescription);
    s.addEnumConst = state(c.chkEnumConst);
    s.firstValue = c.txtFirstValue.Text();
    s.procName = c.txtProcName.Text();
    s.errorLabel = c.txtErrorHandlerLabel.Text();
    s.privateVariable = c.txtPrivateVar.Text();
    return s;
}

void frmRoutineWiz::MakeSourceCode() {
    accumulator_.Generate(DescriptionFromControls(), options_, services_.clock, Sink());
}

std::string frmRoutineWiz::GetRemarks(std::string_view tb, std::string_view paramDescr) const {
    const ProcedureDescription d = DescriptionFromControls();
    const RemarkState state{d.remarkPlacement, d.addParamDescription, d.remark, d.procType};
    return stubsmith::GetRemarks(tb, paramDescr, state, options_, Context());
}

// --- Initial state --------------------------------------------------------------------------

void frmRoutineWiz::InitControls() {
    WizardControls& c = Controls();
    // Kind, return type and the lists.
    c.optProcType(0).SetValue(true);
    c.optReturnType(0).SetValue(true);
    for (std::string_view type : kBasicTypes) c.cboBasicType.AddItem(std::string(type));
    c.cboBasicType.SetListIndex(0);
    for (std::string_view type : kVBObjects) c.cboVBObject.AddItem(std::string(type));
    c.cboVBObject.SetListIndex(26);
    // The class modules of the environment's project: components whose first file name ends
    // in "CLS", in any case. Any failure of the environment leaves the list as it is.
    if (services_.vbInstance != nullptr && *services_.vbInstance) {
        const std::shared_ptr<VBEnvironment>& environment = services_.vbInstance->Get();
        if (Result<std::shared_ptr<VBProject>> project = environment->ActiveProject();
            project.ok()) {
            if (Result<std::vector<std::shared_ptr<VBComponent>>> components =
                    (*project)->Components();
                components.ok()) {
                for (const std::shared_ptr<VBComponent>& component : *components) {
                    const Result<std::vector<std::string>> files = component->FileNames();
                    const Result<std::string> name = component->Name();
                    if (!files.ok() || files->empty() || !name.ok()) continue;
                    const std::string& first = files->front();
                    if (first.size() >= 3 &&
                        EqualsIgnoringCase(std::string_view(first).substr(first.size() - 3),
                                           "cls")) {
                        c.cboClassObject.AddItem(*name);
                    }
                }
            }
        }
    }
    c.optScope(0).SetValue(true);

    // The controls that start from the options.
    c.optPrivateVar(0).SetValue(true);
    c.optErrorHandler(0).SetValue(true);
    c.optErrorHandler2(0).SetValue(true);
    c.chkEnumConst.SetValue(options_.AddEnumConst);
    c.txtFirstValue.SetText(std::to_string(options_.EnumFirstValue));
    c.optTrace(0).SetValue(true);
    // A placement outside 0 to 2 selects no button; the option keeps the number as read.
    if (options_.RemarkBanner >= 0 && options_.RemarkBanner <= 2) {
        c.optRemark(options_.RemarkBanner).SetValue(true);
    }
    c.chkParamDescription.SetValue(options_.AddParamDescription);
    c.chkTraceRem.SetValue(options_.TraceRem);
    c.chkTraceDebug.SetValue(options_.TraceIfBlock);
    c.chkTraceEnter.SetValue(options_.TraceEnter);
    c.chkTraceExit.SetValue(options_.TraceExit);
    c.chkTraceErrors.SetValue(options_.TraceErrors);
    c.optCopyTo(0).SetValue(true);
}

// --- Pages 1 to 3 ---------------------------------------------------------------------------

void frmRoutineWiz::optProcType_Click(int index) { procType = static_cast<ProcType>(index); }

void frmRoutineWiz::optReturnType_Click(int index) {
    WizardControls& c = Controls();
    returnType = static_cast<ReturnType>(index);
    Control* inputs[4] = {&c.cboBasicType, &c.txtUDT, &c.cboVBObject, &c.cboClassObject};
    for (int i = 0; i < 4; ++i) inputs[i]->SetVisible(i == index);
    if (FormActivated) c.form.SetFocus(*inputs[index]);
    UpdateButtons();
}

bool frmRoutineWiz::PageIsIncomplete(int page) const {
    const WizardControls& c = Controls();
    switch (page) {
        case kPageName:
            return c.txtProcName.Text().empty();
        case kPageReturnType:
            return (returnType == ReturnType::kUserType && c.txtUDT.Text().empty()) ||
                   (returnType == ReturnType::kClass && c.cboClassObject.Text().empty());
        case kPageErrorHandler:
            return c.optErrorHandler(2).Value() && c.txtErrorHandlerLabel.Text().empty();
        case kPageErrorHandler2:
            return c.optErrorHandler2(2).Value() && c.txtErrorHandlerLabel2.Text().empty();
        case kPagePrivateVariable:
            return c.optPrivateVar(1).Value() && c.txtPrivateVar.Text().empty();
        default:
            return false;
    }
}

bool frmRoutineWiz::ValidatePage(int page) {
    // The pages' own rules, which the command line applies to its descriptions too.
    const std::optional<PageFault> fault = CheckPage(page, DescriptionFromControls());
    if (!fault) return true;
    services_.messages->ShowMessage(fault->message, MessageIcon::kExclamation);
    return false;
}

void frmRoutineWiz::PreparePage(int page) {
    WizardControls& c = Controls();
    const std::string& name = c.txtProcName.Text();
    switch (page) {
        case kPageErrorHandler:
            if (c.txtErrorHandlerLabel.Text().empty()) {
                c.txtErrorHandlerLabel.SetText(ErrorLabelFromTemplate(options_, Context(), name));
            }
            break;
        case kPageErrorHandler2:
            if (c.txtErrorHandlerLabel2.Text().empty()) {
                c.txtErrorHandlerLabel2.SetText(
                    ErrorLabel2FromTemplate(options_, Context(), name, procType, returnType));
            }
            break;
        case kPagePrivateVariable:
            if (c.txtPrivateVar.Text().empty()) {
                c.txtPrivateVar.SetText(PrivateVariableFromTemplate(options_, Context(), name));
            }
            break;
        case kPageEnumValues:
            // A read-only property has no Let to compare the values in.
            c.chkCaseSensitive.SetEnabled(procType != ProcType::kReadOnlyProperty);
            break;
        case kPageDestination:
            c.optCopyTo(1).SetEnabled(!GetCodeModuleName().empty());
            break;
        default:
            break;
    }
}

// --- Pages 4 and 8: parameters, local variables and the keyword list -------------------------

void frmRoutineWiz::cmdKeywords_Click() {
    WizardControls& c = Controls();
    const bool optionalAllowed = procType == ProcType::kSub || procType == ProcType::kFunction;
    c.mnuKeywords.SetItemEnabled(1, optionalAllowed);
    c.mnuKeywords.SetItemEnabled(2, optionalAllowed);
    const PictureBox& page = c.picPage(CurrentPage - 1);
    const Control& button = c.cmdKeywords;
    c.form.PopupMenu(
        c.mnuKeywords,
        {button.Left() + page.Left(), button.Top() + button.Height() + page.Top(), false},
        *services_.popups);
    c.mnuKeywords.SetItemEnabled(1, true);
    c.mnuKeywords.SetItemEnabled(2, true);
    c.form.SetFocus(c.txtParameters);
}

void frmRoutineWiz::cmdKeywords2_Click() {
    WizardControls& c = Controls();
    c.mnuKeywords.SetItemVisible(0, false);
    c.mnuKeywords.SetItemVisible(1, false);
    const std::string remembered = c.mnuKeywords.Item(2).caption;
    c.mnuKeywords.SetItemCaption(2, "S&tatic");
    const PictureBox& page = c.picPage(CurrentPage - 1);
    const Control& button = c.cmdKeywords2;
    c.form.PopupMenu(
        c.mnuKeywords,
        {button.Left() + page.Left(), button.Top() + button.Height() + page.Top(), false},
        *services_.popups);
    c.mnuKeywords.SetItemVisible(0, true);
    c.mnuKeywords.SetItemVisible(1, true);
    c.mnuKeywords.SetItemCaption(2, remembered);
    c.form.SetFocus(c.txtVariables);
}

void frmRoutineWiz::InsertKeyword(TextBox& box, int item) {
    // The item's caption without its "&" marks: an As clause goes in with a blank before it
    // and a line break after it, a word with one blank after it.
    const std::string word =
        stubsmith::ReplaceString(Controls().mnuKeywords.Item(item).caption, "&", "");
    box.SetSelText(word.rfind("As ", 0) == 0 ? " " + word + std::string(kCrLf) : word + " ");
}

void frmRoutineWiz::mnuKeyItem_Click(int index) {
    WizardControls& c = Controls();
    if (CurrentPage == kPageParameters) {
        InsertKeyword(c.txtParameters, index);
    } else if (CurrentPage == kPageLocals) {
        InsertKeyword(c.txtVariables, index);
    }
}

void frmRoutineWiz::KeywordHotkey(TextBox& box, KeyPressEvent& event, int firstItem,
                                  bool parameters) {
    // Ctrl with a letter arrives as 1 to 26; Ctrl+Z is not a hotkey, nor are Enter, Tab and
    // Backspace, which some platforms report with the codes of Ctrl+M, Ctrl+I and Ctrl+H.
    if (event.keyAscii < 1 || event.keyAscii > 25) return;
    if (event.keyCode == keys::kReturn || event.keyCode == keys::kTab ||
        event.keyCode == keys::kBack) {
        return;
    }
    const std::string pattern = {'&', static_cast<char>(event.keyAscii + 64)};
    const Menu& menu = Controls().mnuKeywords;
    for (int item = firstItem; item <= 18; ++item) {
        std::string caption = menu.Item(item).caption;
        for (char& ch : caption) ch = UpperCase1252(ch);
        if (caption.find(pattern) == std::string::npos) continue;
        event.keyAscii = 0;
        // Property procedures take no Optional or ParamArray parameters.
        const bool refused = parameters && (item == 1 || item == 2) && IsProperty(procType);
        if (!refused) InsertKeyword(box, item);
        return;
    }
}

void frmRoutineWiz::txtParameters_Change() {
    WizardControls& c = Controls();
    c.chkMissingValues.SetEnabled(MissingValuesSwitchEnabled(c.txtParameters.Text()));
}

// --- Pages 5 to 11 --------------------------------------------------------------------------

void frmRoutineWiz::optRemark_Click(int index) {
    options_.RemarkBanner = static_cast<std::int16_t>(index);
    Controls().chkParamDescription.SetEnabled(index != 0);
}

void frmRoutineWiz::UpdateTraceErrors() {
    WizardControls& c = Controls();
    c.chkTraceErrors.SetEnabled(c.chkTraceEnter.Enabled() &&
                                (c.optErrorHandler(2).Value() || c.optErrorHandler2(2).Value()));
}

void frmRoutineWiz::ErrorHandlerRule(int index, TextBox& label) {
    WizardControls& c = Controls();
    label.SetEnabled(index == 2);
    if (index == 2 && FormActivated) {
        c.form.SetFocus(label);
        label.SetSelStart(0);
        label.SetSelLength(999);
    }
    UpdateTraceErrors();
}

void frmRoutineWiz::optPrivateVar_Click(int index) {
    WizardControls& c = Controls();
    c.txtPrivateVar.SetEnabled(index == 1);
    if (index == 1 && FormActivated) {
        c.form.SetFocus(c.txtPrivateVar);
        c.txtPrivateVar.SetSelStart(0);
        c.txtPrivateVar.SetSelLength(static_cast<int>(c.txtPrivateVar.Text().size()));
    }
}

void frmRoutineWiz::optTrace_Click(int index) {
    WizardControls& c = Controls();
    const bool tracing = index == 1 || index == 2;
    for (CheckBox* box : {&c.chkTraceRem, &c.chkTraceDebug, &c.chkTraceEnter, &c.chkTraceExit}) {
        box->SetEnabled(tracing);
    }
    c.chkTraceErrors.SetEnabled(tracing &&
                                (c.optErrorHandler(2).Value() || c.optErrorHandler2(2).Value()));
}

void frmRoutineWiz::txtFirstValue_KeyPress(KeyPressEvent& event) {
    // Backspace, Enter, Esc, and the characters from "(" to "9": digits, signs, point.
    const int key = event.keyAscii;
    if (key == 8 || key == 13 || key == 27 || (key >= 40 && key <= 57)) return;
    event.keyAscii = 0;
}

void frmRoutineWiz::txtFirstValue_Change() {
    TextBox& box = Controls().txtFirstValue;
    if (box.Text().find(kCrLf) != std::string::npos) {
        box.SetText(stubsmith::ReplaceString(box.Text(), kCrLf, ""));
    }
}

}  // namespace stubsmith
