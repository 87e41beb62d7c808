// The wizard's window: each program that a server starts gets its wizard shown in a window
// while the wizard is loaded, with its popup menus and message boxes over that window.
#pragma once

#include <QObject>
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

    /// Hears of the item of a menu under the pointer while it is open (none when it closes).
    std::function<void(const Menu& menu, std::optional<int> item)> onHovered;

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
    frmRoutineWiz* Wizard() const { return wizard_; }

    /// Called, from the event loop, after a wizard has unloaded, with its program's start
    /// mode: a program that started by itself ends then.
    std::function<void(StartMode)> onUnloaded;

  private:
    void Follow(StubsmithProgram& program);
    void Loaded(StubsmithProgram& program);
    void Unloaded();

    StubsmithServer& server_;
    CurrentViewPopups& popups_;
    QtMessageBoxService& messages_;
    FormViewSettings settings_;
    Connection startedConnection_;
    Connection loadingConnection_;  // of the followed program's wizard
    Connection unloadingConnection_;
    // The wizard shows from its Loading to its Unloading, which comes also when it is
    // destroyed loaded: until then it and its controls are there.
    frmRoutineWiz* wizard_ = nullptr;
    StartMode mode_ = StartMode::kStandalone;  // of the shown wizard's program
    std::unique_ptr<FormView> view_;
    Connection previewShown_;  // keeps the user's choice of the preview in the settings
    std::unique_ptr<QObject> finishWatcher_;  // the Finish variant the pointer and keys ask for
    QObject posted_;  // the context of onUnloaded's call: a call still due goes with it
};

}  // namespace stubsmith
