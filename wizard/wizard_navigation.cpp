// The wizard's pages and navigation: the layout at load, the step caption, the explanation
// of each page, the pages each kind of procedure needs, Back and Next, the buttons, help and
// Exit, and the reset for the next procedure.
#include <string>

#include "core/text.h"
#include "wizard/wizard_form.h"

namespace stubsmith {

void frmRoutineWiz::InitWizardLayout() {
    WizardControls& c = Controls();
    Form& form = c.form;
    wizardTitle_ = form.Caption();
    state_.lastPage = kLastPage;
    hasPictures_ = false;
    for (int n = 1; n <= state_.lastPage; ++n) {
        if (c.imgSlide(n - 1).HasPicture()) {
            hasPictures_ = true;
            break;
        }
    }
    if (!hasPictures_) {
        // Without pictures the form loses their column: narrower by the Left of the help
        // button, every button moved left by it (read anew, so the help button moves last).
        const Rect g = form.Geometry();
        CommandButton& help = c.Button(WizardButton::kHelp);
        form.SetGeometry({g.left, g.top, g.width - help.Left(), g.height});
        for (int i = c.cmdWizard.Count() - 1; i >= 0; --i) {
            CommandButton& button = c.cmdWizard(i);
            button.Move(button.Left() - help.Left(), button.Top());
        }
        for (int i = 0; i < c.wizLine.Count(); ++i) {
            Line& line = c.wizLine(i);
            line.SetEnds(line.X1(), line.Y1(), form.Geometry().width, line.Y2());
        }
    }
    for (int n = 1; n <= state_.lastPage; ++n) {
        Image& slide = c.imgSlide(n - 1);
        if (hasPictures_) {
            slide.SetVisible(false);
            slide.SetContainer(nullptr);
            slide.Move(200, 200);
        }
        PictureBox& page = c.picPage(n - 1);
        page.SetVisible(false);
        page.SetContainer(nullptr);
        page.Move(200 + (hasPictures_ ? slide.Left() + slide.Width() : 0), 200);
    }
    const std::string helpFile =
        services_.application != nullptr ? services_.application->HelpFile() : std::string();
    if (!helpFile.empty()) {
        helpAvailable_ = true;
        if (form.HelpContextID() == 0) form.SetHelpContextID(8);
        for (int n = 1; n <= state_.lastPage; ++n) {
            if (c.Page(n).HelpContextID() == 0) c.Page(n).SetHelpContextID(8 + n);
        }
    } else {
        helpAvailable_ = false;
    }
    c.Button(WizardButton::kHelp).SetVisible(helpAvailable_);
    state_.currentPage = kPageName;
}

void frmRoutineWiz::Form_Activate() {
    if (formActivated_) return;
    Window().ClearFocus();  // the form's own window holds the keyboard
    formActivated_ = true;
    ShowPage();
}

void frmRoutineWiz::Form_KeyDown(int& keyCode, int) {
    if (keyCode == keys::kF1) {
        keyCode = 0;
        WizardCommand(WizardButton::kHelp);
    }
    // F4 shows or hides the preview, but opens a combo box's list where one has the focus.
    const Control* focused = Window().ActiveControl();
    if (keyCode == keys::kF4 && (focused == nullptr || focused->Kind() != ControlKind::kComboBox)) {
        keyCode = 0;
        Controls().chkPreview.SetValue(Controls().chkPreview.Value() != 0 ? 0 : 1);
    }
}

void frmRoutineWiz::ShowPage() {
    WizardControls& c = Controls();
    const int current = state_.currentPage;
    c.form.SetCaption(wizardTitle_ + " - Step " + std::to_string(current) + " of " +
                      std::to_string(state_.lastPage));
    for (int n = 1; n <= state_.lastPage; ++n) c.Page(n).SetVisible(n == current);
    if (hasPictures_) {
        int shown = 0;
        for (int p = current; p >= 1; --p) {
            if (c.imgSlide(p - 1).HasPicture()) {
                shown = p;
                break;
            }
        }
        for (int n = 1; n <= state_.lastPage; ++n) c.imgSlide(n - 1).SetVisible(n == shown);
    }
    PictureBox& page = c.Page(current);
    page.Cls();
    PrintPageDescription(page, current);
    // The painted prompt is the page's description for a screen reader.
    page.SetDescription(PromptText(PageDescription(current)));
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
    const ButtonStates buttons = ButtonStatesOf(state_);
    c.Button(WizardButton::kBack).SetEnabled(buttons.back);
    c.Button(WizardButton::kNext).SetEnabled(buttons.next);
    c.Button(WizardButton::kFinish).SetEnabled(buttons.finish);
    CommandButton& byDefault = c.Button(buttons.defaultButton);
    byDefault.SetDefault(true);
    // On the last page Finish is the default and takes the focus.
    if (buttons.defaultButton == WizardButton::kFinish) c.form.SetFocus(byDefault);
}

std::vector<DrawnLine> frmRoutineWiz::PageDescription(int page) const {
    return PageExplanation(page, state_.procedure.procType, state_.procedure.returnType);
}

void frmRoutineWiz::PrintPageDescription(PictureBox& page, int pageNumber) {
    for (DrawnLine& line : PageDescription(pageNumber)) page.Print(std::move(line));
}

bool frmRoutineWiz::IsPageNeeded(int page) const {
    return stubsmith::IsPageNeeded(state_, page, options_);
}

void frmRoutineWiz::WizardCommand(WizardButton command) {
    if (!Loaded()) return;
    WizardControls& c = Controls();
    switch (command) {
        case WizardButton::kHelp: {
            if (!helpAvailable_ || services_.help == nullptr) return;
            const int page = c.Page(state_.currentPage).HelpContextID();
            services_.help->ShowTopic(services_.application->HelpFile(),
                                      page != 0 ? page : c.form.HelpContextID());
            return;
        }
        case WizardButton::kExit:
            if (services_.messages->Show(kExitQuestion, MessageButtons::kYesNo,
                                         MessageIcon::kInformation) == MessageAnswer::kYes) {
                Unload();
            }
            return;
        case WizardButton::kBack:
            // The page left is not validated. A page 9 judged not needed on the way selects
            // "No", which the binding shows.
            StepBack(state_, options_);
            WriteControls();
            ShowPage();
            return;
        case WizardButton::kNext:
            if (!ValidatePage(state_.currentPage)) return;
            StepForward(state_, options_);
            WriteControls();
            PreparePage(state_.currentPage);
            ShowPage();
            return;
        case WizardButton::kFinish:
            if (FinishWizard()) Unload();
            return;
    }
}

void frmRoutineWiz::ResetWizard() {
    ResetProcedure(state_);
    WriteControls();
    ShowPage();
}

}  // namespace stubsmith
