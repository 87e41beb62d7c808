// The adapters between the toolkit's controls and their Qt widgets, one per kind of control:
// each makes its control's widget, mirrors the control's changes into it, and reports the
// user's actions on the widget to the control.
#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>

#include "gui/twips.h"
#include "toolkit/controls.h"

class QWidget;

namespace stubsmith {

class ControlAdapter;

/// What an adapter asks of the binder that holds it.
class AdapterHost {
  public:
    /// False while the binder writes a widget itself, and once it has let go of the form: a
    /// widget's signals then are not the user's.
    virtual bool Listening() const = 0;
    /// Runs the user's `action` on the adapter's control as one event of the form; the widget
    /// then shows the control's state, whatever the action changed.
    virtual void UserAction(ControlAdapter& adapter, const std::function<void()>& action) = 0;
    /// Twips and pixels on the screen that the window stands on.
    virtual TwipScale Scale() const = 0;

  protected:
    ~AdapterHost() = default;
};

/// One control and its widget. The widget's signals reach the adapter through connections
/// whose context is the adapter, so they go with it; the widget belongs to its parent and may
/// outlive it. The binder calls Place, Mirror and SetBuddy while it writes the widget.
class ControlAdapter : public QObject {
  public:
    virtual Control& Model() const = 0;
    virtual QWidget* Widget() const = 0;

    /// Puts the widget where the control's geometry says, in its parent.
    virtual void Place(const TwipScale& scale);
    /// Shows a change of the state that the control's kind adds: its caption, value, text
    /// and selection, list, picture, or being the default button. Geometry, visibility, the
    /// enabled state and the tab order are the binder's.
    virtual void Mirror(ControlChange change) = 0;
    /// Shows all of that state, as for a new widget.
    void MirrorAll();
    /// Gives the widget the name, description and tip a screen reader reads: the control's
    /// accessible name, else its caption without the access-key mark.
    void MirrorAccessible();
    /// The widget that a label's access key reaches, null for none; other kinds have no buddy.
    virtual void SetBuddy(QWidget* buddy);

  protected:
    explicit ControlAdapter(AdapterHost& host) : host_(host) {}

    AdapterHost& Host() const { return host_; }

  private:
    AdapterHost& host_;
};

/// The adapter of `control`'s kind, with its widget made in `parent`. An image's picture
/// `name` is the file `pictures/<name>.svg` of `resourceDir`.
std::unique_ptr<ControlAdapter> MakeAdapter(Control& control, QWidget* parent, AdapterHost& host,
                                            const std::filesystem::path& resourceDir);

}  // namespace stubsmith
