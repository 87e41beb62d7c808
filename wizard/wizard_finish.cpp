// Finish and its variants, Add New and Save Settings.
#include "wizard/wizard_form.h"

namespace stubsmith {

void frmRoutineWiz::cmdWizard_MouseDown(int index, MouseButton button, int shift) {
    if (index != 4) return;
    WizardControls& c = Controls();
    if (button == MouseButton::kLeft) {
        // Shift 1, Ctrl 2, Alt 4: the click that follows runs Finish in that variant.
        FinishMode = shift & (kShiftMask | kCtrlMask | kAltMask);
        return;
    }
    if (button != MouseButton::kRight) return;
    // The body alone only for one procedure that is not a pair, to the clipboard.
    c.mnuExit.SetItemEnabled(3, procType != ProcType::kProperty && c.optCopyTo(0).Value() &&
                                    accumulator_.GeneratedCount() == 0);
    const CommandButton& finish = c.cmdWizard(4);
    c.form.PopupMenu(c.mnuExit, {finish.Left(), finish.Top() + finish.Height(), true},
                     *services_.popups);
}

void frmRoutineWiz::mnuExitItem_Click(int index) {
    static constexpr int kModes[] = {0, kFinishKeepOpen, kFinishRestart, kFinishBodyOnly};
    FinishMode = kModes[index];
    WizardCommand(4);
}

bool frmRoutineWiz::FinishWizard() {
    bool result = false;
    MakeSourceCode();
    WizardControls& c = Controls();
    const Destination destination =
        c.optCopyTo(1).Value() ? Destination::kCodeWindow : Destination::kClipboard;
    // The text is chosen and tidied, and the accumulators are empty after it.
    const std::string text = accumulator_.TakeDeliveryText(FinishMode, destination);
    if (destination == Destination::kClipboard) {
        services_.clipboard->SetText(text);
    } else if (!InsertIntoCodeModule(text)) {
        services_.messages->ShowMessage(
            std::string(kMsgInsertFailed) + "\r" + std::string(kMsgCopiedInstead),
            MessageIcon::kNone);
        services_.clipboard->SetText(text);
    }
    if ((FinishMode & (kFinishKeepOpen | kFinishRestart)) == 0) {
        result = true;
    } else {
        if (FinishMode & kFinishRestart) ResetWizard();
        // The form stays shown and comes to the front.
        if (Loaded()) Window().Show();
    }
    FinishMode = 0;
    return result;
}

void frmRoutineWiz::cmdAddNew_Click() {
    MakeSourceCode();
    ResetWizard();
}

void frmRoutineWiz::cmdSaveSettings_Click() {
    if (services_.application == nullptr) return;
    // The save shows its own message, saved or not.
    (void)SaveOptions(options_, SettingsFromControls(), *services_.application, Sink());
}

}  // namespace stubsmith
