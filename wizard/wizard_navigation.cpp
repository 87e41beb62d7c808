// The wizard's pages and navigation: the layout at load, the step caption, the explanation
// of each page, the pages each kind of procedure needs, Back and Next, the buttons, help and
// Exit, and the reset for the next procedure.
#include <string>

#include "core/text.h"
#include "wizard/wizard_form.h"

namespace stubsmith {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;

DrawnLine Plain(std::string text) { return {TextRun{std::move(text), kBlack}}; }

}  // namespace

void frmRoutineWiz::InitWizardLayout() {
    WizardControls& c = Controls();
    Form& form = c.form;
    WizardTitle = form.Caption();
    LastPage = kLastPage;
    HasPictures = false;
    for (int n = 1; n <= LastPage; ++n) {
        if (c.imgSlide(n - 1).HasPicture()) {
            HasPictures = true;
            break;
        }
    }
    if (!HasPictures) {
        // Without pictures the form loses their column: narrower by the Left of the help
        // button, every button moved left by it (read anew, so the help button moves last).
        const Rect g = form.Geometry();
        form.SetGeometry({g.left, g.top, g.width - c.cmdWizard(0).Left(), g.height});
        for (int i = 4; i >= 0; --i) {
            CommandButton& button = c.cmdWizard(i);
            button.Move(button.Left() - c.cmdWizard(0).Left(), button.Top());
        }
        for (int i = 0; i < c.wizLine.Count(); ++i) {
            Line& line = c.wizLine(i);
            line.SetEnds(line.X1(), line.Y1(), form.Geometry().width, line.Y2());
        }
    }
    for (int n = 1; n <= LastPage; ++n) {
        Image& slide = c.imgSlide(n - 1);
        if (HasPictures) {
            slide.SetVisible(false);
            slide.SetContainer(nullptr);
            slide.Move(200, 200);
        }
        PictureBox& page = c.picPage(n - 1);
        page.SetVisible(false);
        page.SetContainer(nullptr);
        page.Move(200 + (HasPictures ? slide.Left() + slide.Width() : 0), 200);
    }
    const std::string helpFile =
        services_.application != nullptr ? services_.application->HelpFile() : std::string();
    if (!helpFile.empty()) {
        HelpAvailable = true;
        if (form.HelpContextID() == 0) form.SetHelpContextID(8);
        for (int n = 1; n <= LastPage; ++n) {
            if (c.picPage(n - 1).HelpContextID() == 0) c.picPage(n - 1).SetHelpContextID(8 + n);
        }
    } else {
        HelpAvailable = false;
    }
    c.cmdWizard(0).SetVisible(HelpAvailable);
    CurrentPage = 1;
}

void frmRoutineWiz::Form_Activate() {
    if (FormActivated) return;
    Window().ClearFocus();  // the form's own window holds the keyboard
    FormActivated = true;
    ShowPage();
}

void frmRoutineWiz::Form_KeyDown(int& keyCode, int) {
    if (keyCode == keys::kF1) {
        keyCode = 0;
        WizardCommand(0);
    }
}

void frmRoutineWiz::ShowPage() {
    WizardControls& c = Controls();
    c.form.SetCaption(WizardTitle + " - Step " + std::to_string(CurrentPage) + " of " +
                      std::to_string(LastPage));
    for (int n = 1; n <= LastPage; ++n) c.picPage(n - 1).SetVisible(n == CurrentPage);
    if (HasPictures) {
        int shown = 0;
        for (int p = CurrentPage; p >= 1; --p) {
            if (c.imgSlide(p - 1).HasPicture()) {
                shown = p;
                break;
            }
        }
        for (int n = 1; n <= LastPage; ++n) c.imgSlide(n - 1).SetVisible(n == shown);
    }
    PictureBox& page = c.picPage(CurrentPage - 1);
    page.Cls();
    PrintPageDescription(page, CurrentPage);
    UpdateButtons();

    // The focus goes to the page's control with the lowest tab index: no command buttons,
    // only tab stops, only controls on the page or in a frame on it.
    Control* first = nullptr;
    for (Control* control : c.form.Controls()) {
        if (control->Kind() == ControlKind::kCommandButton || !control->Focusable() ||
            !control->TabStop()) {
            continue;
        }
        const Control* container = control->Container();
        const bool onPage = container == &page ||
                            (container != nullptr && container->Kind() == ControlKind::kFrame &&
                             container->Container() == &page);
        if (!onPage) continue;
        if (first == nullptr || control->TabIndex() < first->TabIndex()) first = control;
    }
    if (first != nullptr) c.form.SetFocus(*first);  // a control that cannot take it is passed
}

void frmRoutineWiz::UpdateButtons() {
    if (!Loaded()) return;
    WizardControls& c = Controls();
    c.cmdWizard(2).SetEnabled(CurrentPage > 1);
    c.cmdWizard(3).SetEnabled(CurrentPage < LastPage && !PageIsIncomplete(CurrentPage));
    c.cmdWizard(4).SetEnabled(CurrentPage == LastPage || CurrentPage >= 3);
    if (CurrentPage < LastPage) {
        c.cmdWizard(3).SetDefault(true);
    } else {
        c.cmdWizard(4).SetDefault(true);
        c.form.SetFocus(c.cmdWizard(4));
    }
}

std::vector<DrawnLine> frmRoutineWiz::PageDescription(int page) const {
    switch (page) {
        case 1:
            return {{TextRun{"Welcome to ", kBlack}, TextRun{std::string(kWizardTitle), kBlue},
                     TextRun{".", kBlack}},
                    Plain(""),
                    Plain("This wizard automates the process of"),
                    Plain("creating a new Sub, Function or Property."),
                    Plain(""),
                    Plain("Please enter the name of your"),
                    Plain("procedure and select its type. ")};
        case 2:
            return {Plain("Please select the type of the value"),
                    Plain("returned by this function or property.")};
        case 3:
            return {Plain("Please select the scope of visibility of the"),
                    Plain("new routine and if their variables are Static by default."), Plain(""),
                    Plain("You can also decide if you wish to prevent"),
                    Plain("recursive calls to this routine.")};
        case 4:
            return {Plain("You may now specify which arguments are passed to"),
                    Plain("the routine. Type each parameter on a separate line, "),
                    Plain("adding auxiliary keywords (e.g. Optional or As Integer) at will."),
                    Plain(""),
                    Plain("You may also automatically insert these auxiliary keywords"),
                    Plain("by clicking on the Keyword List button or by pressing the"),
                    Plain("CTRL key plus the hotkey associated to each keyword.")};
        case 5:
            return {Plain("You may add a remark for the purpose of this routine,"),
                    Plain("and have the Wizard automatically add other information,"),
                    Plain("such as author name and creation date.")};
        case 6: {
            DrawnLine second = {TextRun{"generic error handler to the ", kBlack}};
            if (IsProperty(procType)) second.push_back(TextRun{"Property Get ", kBlack});
            second.push_back(TextRun{"routine.", kBlack});
            return {Plain("You may have this Wizard automatically add a"), second};
        }
        case 7: {
            const bool let =
                returnType == ReturnType::kBasic || returnType == ReturnType::kUserType;
            return {Plain(""),
                    Plain(""),
                    Plain(""),
                    Plain("You may have this Wizard automatically add a"),
                    {TextRun{"generic error handler to the ", kBlack}, TextRun{"Property ", kBlack},
                     TextRun{let ? "Let" : "Set", kBlack}, TextRun{" routine.", kBlack}}};
        }
        case 8:
            return {Plain("You may now specify which local variables should be"),
                    Plain("declared on top of the routine. Type each variable on a"),
                    Plain("separate line, adding 'As' clauses at will."),
                    Plain(""),
                    Plain("You may also automatically insert clauses by clicking"),
                    Plain("on the Keyword List button or by pressing the CTRL key"),
                    Plain("plus the hotkey associated to each keyword.")};
        case 9:
            return {Plain("You can create a Private variable and generate"),
                    Plain("the code that assigns or returns this variable when"),
                    Plain("the Property Let or Get procedure is called."), Plain(""),
                    Plain("Do you wish to create this Private variable?")};
        case 10:
            return {Plain("This wizard can automatically create all the code"),
                    {TextRun{"that deals with ", kBlack}, TextRun{"\"enumerated\"", kBlack},
                     TextRun{" properties, that return", kBlack}},
                    Plain("only values from a well defined set of strings."),
                    Plain(""),
                    Plain("If you wish to make this property an enumerated property"),
                    Plain("write all possible string values in this textbox."),
                    Plain("")};
        case 11:
            return {Plain("You may add tracing information to this routine."),
                    Plain(""),
                    Plain("If you select Yes this wizard will add statements at the"),
                    Plain("beginning and end of the procedure that will print various"),
                    Plain("information to the Debug window when the procedure is"),
                    Plain("entered or exited, or when an error occurs.")};
        case 12:
            return {Plain("Your routine is completed."), Plain(""),
                    Plain("Click the Finish button to generate its source code"),
                    Plain("or click the Add New button to create another routine."), Plain("")};
        default:
            return {};
    }
}

void frmRoutineWiz::PrintPageDescription(PictureBox& page, int pageNumber) {
    for (DrawnLine& line : PageDescription(pageNumber)) page.Print(std::move(line));
}

bool frmRoutineWiz::IsPageNeeded(int page) {
    if (page < 1 || page > LastPage) return false;
    WizardControls& c = Controls();
    switch (page) {
        case kPageReturnType:
            return procType != ProcType::kSub;
        case kPageErrorHandler:
            return procType != ProcType::kWriteOnlyProperty;
        case kPageErrorHandler2:
            return procType == ProcType::kProperty || procType == ProcType::kWriteOnlyProperty;
        case kPageLocals:
            return options_.ShowLocalVariables != 0;
        case kPagePrivateVariable: {
            // A property whose typed parameters are Integer or Long, with at most one String
            // or Variant as the last typed one, may have a private variable. Whenever the
            // page is not needed "No" is selected, so that none is generated.
            bool needed = IsProperty(procType);
            if (needed) {
                const std::string& text = c.txtParameters.Text();
                const std::string lower = LowerCase1252(text);
                bool stringSeen = false;
                for (std::size_t at = lower.find(" as "); at != std::string::npos;
                     at = lower.find(" as ", at + 4)) {
                    const std::string_view t = std::string_view(lower).substr(at + 4);
                    if (stringSeen) {
                        needed = false;
                        break;
                    }
                    if (t.substr(0, 6) == "string" || t.substr(0, 7) == "variant") {
                        stringSeen = true;
                    } else if (t.substr(0, 7) != "integer" && t.substr(0, 4) != "long") {
                        needed = false;
                        break;
                    }
                }
            }
            if (!needed) c.optPrivateVar(0).SetValue(true);
            return needed;
        }
        case kPageEnumValues: {
            const std::string& type = c.cboBasicType.Text();
            return IsProperty(procType) && c.optPrivateVar(1).Value() &&
                   c.txtParameters.Text().empty() && returnType == ReturnType::kBasic &&
                   (type == "String" || type == "Variant");
        }
        case kPageTrace:
            return options_.ShowTrace != 0;
        default:
            return true;
    }
}

void frmRoutineWiz::WizardCommand(int command) {
    if (!Loaded()) return;
    WizardControls& c = Controls();
    switch (command) {
        case 0: {
            if (!HelpAvailable || services_.help == nullptr) return;
            const int page = c.picPage(CurrentPage - 1).HelpContextID();
            services_.help->ShowTopic(services_.application->HelpFile(),
                                      page != 0 ? page : c.form.HelpContextID());
            return;
        }
        case 1:
            if (services_.messages->Show(kExitQuestion, MessageButtons::kYesNo,
                                         MessageIcon::kInformation) == MessageAnswer::kYes) {
                Unload();
            }
            return;
        case 2: {
            bool needed = false;
            do {
                --CurrentPage;
                needed = IsPageNeeded(CurrentPage);
            } while (!needed && CurrentPage > 1);
            ShowPage();
            return;
        }
        case 3: {
            if (!ValidatePage(CurrentPage)) return;
            bool needed = false;
            do {
                ++CurrentPage;
                needed = IsPageNeeded(CurrentPage);
            } while (!needed && CurrentPage < LastPage);
            PreparePage(CurrentPage);
            ShowPage();
            return;
        }
        case 4:
            if (FinishWizard()) Unload();
            return;
        default:
            return;
    }
}

void frmRoutineWiz::ResetWizard() {
    WizardControls& c = Controls();
    c.txtProcName.SetText("");
    // The inputs of the categories not selected start again; the selected one keeps its value.
    if (returnType != ReturnType::kBasic) c.cboBasicType.SetListIndex(0);
    if (returnType != ReturnType::kUserType) c.txtUDT.SetText("");
    if (returnType != ReturnType::kVBObject) c.cboVBObject.SetListIndex(0);
    if (returnType != ReturnType::kClass) c.cboClassObject.SetText("");
    c.chkStatic.SetValue(0);
    c.chkPreventRecorsive.SetValue(0);
    c.txtParameters.SetText("");
    c.txtRemark.SetText("");
    c.optErrorHandler(0).SetValue(true);
    c.txtErrorHandlerLabel.SetText("");
    c.optErrorHandler2(0).SetValue(true);
    c.txtErrorHandlerLabel2.SetText("");
    c.txtVariables.SetText("");
    c.optPrivateVar(0).SetValue(true);
    c.txtPrivateVar.SetText("");
    c.txtEnumValues.SetText("");
    CurrentPage = 1;
    ShowPage();
}

}  // namespace stubsmith
