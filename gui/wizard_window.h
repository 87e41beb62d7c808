// The wizard's window: each program that a server starts gets its wizard shown in a window
// while the wizard is loaded, with its popup menus and message boxes over that window.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "addin/stubsmith_addin.h"
#include "gui/form_view.h"
#include "gui/qt_message_box.h"
#include "toolkit/menu.h"

namespace stubsmith {

/// Pops menus up over whichever wizard window is shown now; none while no window is.
class CurrentViewPopups final : public PopupMenuService {
  public:
    void SetView(const FormView* view) { view_ = view; }
    std::optional<int> Popup(const Menu& menu, const PopupPlace& place) override;

  private:
    const FormView* view_ = nullptr;
};

/// Follows the programs of a server: while a program's wizard is loaded, a FormView shows it.
/// Closing the window is the wizard's Exit, with its question. The server, the popups and the
/// message boxes must outlive this object.
class WizardWindows {
  public:
    WizardWindows(StubsmithServer& server, CurrentViewPopups& popups, QtMessageBoxService& messages,
                  FormViewSettings settings = {});
    ~WizardWindows();
    WizardWindows(const WizardWindows&) = delete;
    WizardWindows& operator=(const WizardWindows&) = delete;

    /// The view of the loaded wizard; null while none is loaded.
    FormView* View() const { return view_.get(); }
    /// The wizard that the view shows; null while none is loaded.
    frmRoutineWiz* Wizard() const { return program_ ? &program_->RoutineWizard() : nullptr; }

    /// Called, from the event loop, after a wizard has unloaded, with its program's start
    /// mode: a program that started by itself ends then.
    std::function<void(StartMode)> onUnloaded;

  private:
    void Follow(StubsmithProgram& program);
    void Loaded(const std::shared_ptr<StubsmithProgram>& program);
    void Unloaded();
    void DropRetired();

    StubsmithServer& server_;
    CurrentViewPopups& popups_;
    QtMessageBoxService& messages_;
    FormViewSettings settings_;
    Connection startedConnection_;
    Connection loadingConnection_;  // of the followed program's wizard
    Connection unloadingConnection_;
    std::shared_ptr<StubsmithProgram> program_;  // of the view
    std::unique_ptr<FormView> view_;
    // A view whose wizard unloaded inside one of the view's own handlers goes on the next turn
    // of the event loop, or when the next wizard loads, whichever comes first; its program is
    // kept with it, and with that the controls it shows.
    std::shared_ptr<StubsmithProgram> retiredProgram_;
    std::unique_ptr<FormView> retired_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace stubsmith
