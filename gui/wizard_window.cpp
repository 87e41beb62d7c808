// The wizard's window.
#include "gui/wizard_window.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <utility>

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
    popups_.SetView(nullptr);
    messages_.SetParent(nullptr);
}

void WizardWindows::Follow(StubsmithProgram& program) {
    frmRoutineWiz& wizard = program.RoutineWizard();
    // Only the running program's wizard is shown.
    loadingConnection_ = wizard.Loading.Connect([this, &program] {
        if (server_.Program().get() == &program) Loaded(program);
    });
    unloadingConnection_ = wizard.Unloading.Connect([this, &wizard] {
        if (wizard_ == &wizard) Unloaded();
    });
    if (wizard.Loaded() && server_.Program().get() == &program) Loaded(program);
}

void WizardWindows::Loaded(StubsmithProgram& program) {
    view_.reset();
    wizard_ = &program.RoutineWizard();
    mode_ = program.Mode();
    view_ = std::make_unique<FormView>(wizard_->Window(), settings_);
    view_->onCloseRequest = [this] {
        // The close button of the title bar asks as Exit does.
        if (wizard_ != nullptr && wizard_->Loaded()) wizard_->WizardCommand(WizardButton::kExit);
    };
    popups_.SetView(view_.get());
    messages_.SetParent(view_->Window());
}

void WizardWindows::Unloaded() {
    popups_.SetView(nullptr);
    messages_.SetParent(nullptr);
    // The wizard's controls go right after this, maybe from inside one of the view's own
    // handlers: the view lets go of them at once, and its window goes on the next turn.
    view_.reset();
    wizard_ = nullptr;
    QTimer::singleShot(0, &posted_, [this, mode = mode_] {
        if (onUnloaded) onUnloaded(mode);
    });
}

}  // namespace stubsmith
