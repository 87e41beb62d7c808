// Finish and its variants, Add New and Save Settings.
#include "system/text_encoding.h"
#include "wizard/wizard_form.h"

namespace stubsmith {

void frmRoutineWiz::cmdWizard_MouseDown(int index, MouseButton button, int shift) {
    if (static_cast<WizardButton>(index) != WizardButton::kFinish) return;
    if (button == MouseButton::kLeft) {
        // The click that follows runs Finish in the variant the modifier keys ask for.
        finishModeBeforePress_ = state_.finishMode;
        state_.finishMode = FinishModeOfShift(shift);
        return;
    }
    if (button == MouseButton::kRight) ShowFinishMenu(true);
}

void frmRoutineWiz::ShowFinishMenu(bool rightButton) {
    WizardControls& c = Controls();
    c.mnuExit.SetItemEnabled(kFinishMenuBodyOnly,
                             BodyOnlyOffered(state_, accumulator_.GeneratedCount()));
    const CommandButton& finish = c.Button(WizardButton::kFinish);
    c.form.PopupMenu(c.mnuExit, {finish.Left(), finish.Top() + finish.Height(), rightButton},
                     *services_.popups);
}

void frmRoutineWiz::cmdWizard_PressCancelled(int index) {
    // A press let go off Finish asks for nothing: a later Finish (Enter) runs as before it.
    if (static_cast<WizardButton>(index) == WizardButton::kFinish) {
        state_.finishMode = finishModeBeforePress_;
    }
}

void frmRoutineWiz::mnuExitItem_Click(int index) {
    state_.finishMode = kFinishMenuModes[static_cast<std::size_t>(index)];
    WizardCommand(WizardButton::kFinish);
}

bool frmRoutineWiz::FinishWizard() {
    // A procedure that the module has already would keep it from compiling: asked before
    // anything is generated, so that No leaves the wizard as it was.
    if (state_.destination == Destination::kCodeWindow && !ConfirmClash()) {
        state_.finishMode = FinishMode::kPlain;
        return false;
    }
    // Then, in one box, whether a module outside the project's folder is written: Cancel
    // leaves the wizard as it was too, and Copy to Clipboard delivers as the Clipboard option
    // does, the user's own choice that no failure message follows.
    const OutsideChoice outside =
        state_.destination == Destination::kCodeWindow ? ConfirmOutside() : OutsideChoice::kWrite;
    if (outside == OutsideChoice::kCancel) {
        state_.finishMode = FinishMode::kPlain;
        return false;
    }
    bool result = false;
    MakeSourceCode();
    const Destination destination =
        outside == OutsideChoice::kCopyToClipboard ? Destination::kClipboard : state_.destination;
    // The text is chosen and tidied, and the accumulators are empty after it.
    std::string text = accumulator_.TakeDeliveryText(state_.finishMode, destination);
    if (destination == Destination::kCodeWindow) {
        std::vector<ProcedureDescription> delivered;
        for (const QueuedProcedure& queued : queued_) delivered.push_back(queued.description);
        text = WithDescriptionAttributes(std::move(text), delivered);
    }
    queued_.clear();
    if (destination == Destination::kClipboard) {
        services_.clipboard->SetText(text);
    } else if (const Result<void> inserted = InsertIntoCodeModule(text); !inserted.ok()) {
        // The fixed two lines, and the reason as the command line gives it.
        services_.messages->ShowMessage(std::string(kMsgInsertFailed) + "\r" +
                                            std::string(kMsgCopiedInstead) + "\r" +
                                            Utf8ToCp1252Replacing(inserted.error().Describe()),
                                        MessageIcon::kNone);
        services_.clipboard->SetText(text);
    }
    const FinishMode mode = state_.finishMode;
    if (!Has(mode, FinishMode::kKeepOpen) && !Has(mode, FinishMode::kRestart)) {
        result = true;
    } else {
        if (Has(mode, FinishMode::kRestart)) ResetWizard();
        // The form stays shown and comes to the front.
        if (Loaded()) Window().Show();
    }
    state_.finishMode = FinishMode::kPlain;
    return result;
}

void frmRoutineWiz::cmdAddNew_Click() {
    MakeSourceCode();
    ResetWizard();
}

void frmRoutineWiz::cmdSaveSettings_Click() {
    if (services_.application == nullptr) return;
    // In a project the user's file takes only what the project does not give already.
    const Result<void> saved =
        projectLayer_ ? SaveOptionsInProject(options_, SettingsOf(state_), *services_.application,
                                             *projectLayer_)
                      : SaveOptions(options_, SettingsOf(state_), *services_.application);
    if (saved.ok()) {
        Sink().ShowMessage(kMsgOptionsSaved, MessageIcon::kInformation);
    } else {
        Sink().ShowMessage(saved.error().message, MessageIcon::kExclamation);
    }
}

}  // namespace stubsmith
