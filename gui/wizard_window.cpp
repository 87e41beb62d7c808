// The wizard's window.
#include "gui/wizard_window.h"

#include <QTimer>
#include <QWidget>

#include "gui/qt_popup_menu.h"

namespace stubsmith {

std::optional<int> CurrentViewPopups::Popup(const Menu& menu, const PopupPlace& place) {
    if (view_ == nullptr) return std::nullopt;
    QtPopupMenuService popups(*view_);
    return popups.Popup(menu, place);
}

WizardWindows::WizardWindows(StubsmithServer& server, CurrentViewPopups& popups,
                             QtMessageBoxService& messages, FormViewSettings settings)
    : server_(server), popups_(popups), messages_(messages), settings_(std::move(settings)) {
    startedConnection_ =
        server_.ProgramStarted.Connect([this](StubsmithProgram& program) { Follow(program); });
    if (std::shared_ptr<StubsmithProgram> running = server_.Program()) Follow(*running);
}

WizardWindows::~WizardWindows() {
    *alive_ = false;
    startedConnection_.Disconnect();
    popups_.SetView(nullptr);
    messages_.SetParent(nullptr);
    view_.reset();
    retired_.reset();
}

void WizardWindows::Follow(StubsmithProgram& program) {
    frmRoutineWiz& wizard = program.RoutineWizard();
    // The program lives as long as the server or a connector holds it; the view keeps its own
    // hold while it shows the program's wizard.
    StubsmithProgram* followed = &program;
    std::weak_ptr<bool> alive = alive_;
    loadingConnection_ = wizard.Loading.Connect([this, alive, followed] {
        if (alive.expired()) return;
        std::shared_ptr<StubsmithProgram> held = server_.Program();
        if (held.get() != followed) return;
        Loaded(held);
    });
    unloadingConnection_ = wizard.Unloading.Connect([this, alive, followed] {
        if (alive.expired() || program_.get() != followed) return;
        Unloaded();
    });
    if (wizard.Loaded()) Loaded(server_.Program());
}

void WizardWindows::Loaded(const std::shared_ptr<StubsmithProgram>& program) {
    if (!program) return;
    // The last view lets go of the last load's controls, which are still there now.
    DropRetired();
    view_.reset();
    program_ = program;
    frmRoutineWiz& wizard = program_->RoutineWizard();
    view_ = std::make_unique<FormView>(wizard.Window(), settings_);
    view_->onCloseRequest = [this] {
        // The close button of the title bar asks as Exit does.
        if (frmRoutineWiz* shown = Wizard(); shown != nullptr && shown->Loaded()) {
            shown->WizardCommand(WizardButton::kExit);
        }
    };
    popups_.SetView(view_.get());
    messages_.SetParent(view_->Window());
}

void WizardWindows::Unloaded() {
    popups_.SetView(nullptr);
    messages_.SetParent(nullptr);
    if (view_ && view_->Window() != nullptr) view_->Window()->hide();
    const StartMode mode = program_ ? program_->Mode() : StartMode::kStandalone;
    retired_ = std::move(view_);
    retiredProgram_ = std::move(program_);
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, [this, alive, mode] {
        if (alive.expired()) return;
        DropRetired();
        if (onUnloaded) onUnloaded(mode);
    });
}

void WizardWindows::DropRetired() {
    retired_.reset();
    retiredProgram_.reset();
}

}  // namespace stubsmith
