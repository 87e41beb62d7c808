// The binder that shows a form of the toolkit as a Qt window: one widget per control at the
// control's geometry, every user action sent to the model, every change of the model mirrored
// back into the widgets. It works for any form built with the toolkit.
#pragma once

#include <QPoint>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/result.h"
#include "gui/twips.h"
#include "toolkit/form.h"

class QWidget;

namespace stubsmith {

/// The program's own artwork and help topics, compiled into it with Qt's resource system:
/// the folder `:/stubsmith`, with pictures/, icons/ and help/ as in resources/ of the source.
std::filesystem::path DefaultResourceDir();

/// Where a view finds what it shows beside the model.
struct FormViewSettings {
    /// The folder of the artwork, on disk or among Qt's resources (`:/...`): `pictures/<name>.svg`
    /// for an image's picture, and `icons/stubsmith.svg` for the window's icon.
    std::filesystem::path resourceDir = DefaultResourceDir();
};

/// Shows one form as a top-level window and keeps it in step with the model, one way each:
/// a user action goes to the model, which runs its handlers; a change of the model comes back
/// through the control's or the form's Changed signal and updates the widget. Writing a
/// widget, the view ignores that widget's own signals, so nothing echoes.
///
/// Key strokes reach the form first (Form::OfferKey): a handled key never reaches the
/// widget. Focus and the default button are the model's; the widgets follow them, and the
/// focus shows wherever the model puts it, as after a move by the keyboard.
///
/// Controls made after the view are shown from the next turn of the event loop on. A control's
/// widget is made when the control is first shown, or when WidgetOf asks for it: the hidden
/// pages of a window cost nothing while it comes up.
///
/// Every action that the view forwards is an event of the form (Form::EventScope): an unload
/// asked for meanwhile waits until the view is done with it. From Form::Unloading on, the view
/// touches neither the form nor its controls; it may then be destroyed, also from inside one
/// of its own Qt handlers, and its window goes, hidden at once, with the next turn of the
/// event loop. Otherwise the view must be destroyed before the form and its controls, and not
/// by a handler that it runs.
class FormView {
  public:
    explicit FormView(Form& form, FormViewSettings settings = {});
    ~FormView();
    FormView(const FormView&) = delete;
    FormView& operator=(const FormView&) = delete;

    Form& Model() const;
    const FormViewSettings& Settings() const;

    /// The window.
    QWidget* Window() const;
    /// The widget that stands for `control`, made now if it was not yet; null for a control of
    /// another form.
    QWidget* WidgetOf(const Control& control) const;
    /// The control that `widget`, or the nearest widget around it, stands for; null for none.
    Control* ControlOf(const QWidget* widget) const;

    /// Twips and pixels on the screen that the window stands on.
    TwipScale Scale() const;
    /// A point of the form's inside, in twips, as a point of the screen, in pixels: where a
    /// popup opens.
    QPoint ToGlobal(int xTwips, int yTwips) const;

    /// Called when the user closes the window (the close button of its title bar); the window
    /// stays open for the handler to decide. Without a handler the form is hidden.
    std::function<void()> onCloseRequest;

  private:
    class Binder;
    std::unique_ptr<Binder> binder_;
};

/// Renders the view's window as it is shown to a PNG file, at the screen's device pixels.
Result<void> SaveWindowImage(const FormView& view, const std::filesystem::path& path);

}  // namespace stubsmith
