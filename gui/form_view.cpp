// The binder of a toolkit form and its Qt window.
#include "gui/form_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gui/control_adapters.h"
#include "gui/control_widgets.h"
#include "gui/key_stroke.h"
#include "gui/text_bridge.h"

// The program's resources live in the layer's static library, which nothing else would make
// the linker keep; registering them once is what keeps them. Q_INIT_RESOURCE names a function
// of the global namespace, so this stands outside every namespace.
static void RegisterResources() { Q_INIT_RESOURCE(stubsmith_resources); }

namespace stubsmith {

std::filesystem::path DefaultResourceDir() {
    static const bool registered = (RegisterResources(), true);
    (void)registered;
    return ":/stubsmith";
}

namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

// What is common to every kind of control: the window, the parents, geometry, visibility, the
// enabled state, focus, tab order and the keys. What a kind adds is its adapter's.
class FormView::Binder final : public QObject, private AdapterHost {
  public:
    Binder(FormView& view, Form& model, FormViewSettings viewSettings);
    ~Binder() override;

    Form& form;
    FormViewSettings settings;
    QWidget* const window;

    // The widget of a control that waits to be shown is made when it is asked for.
    QWidget* WidgetOf(const Control& control) {
        if (const auto found = adapters_.find(&control); found != adapters_.end()) {
            return found->second->Widget();
        }
        const auto waiting = places_.find(&control);
        return waiting == places_.end() ? nullptr : Make(waiting->second).Widget();
    }
    Control* ControlOf(const QWidget* widget) const {
        for (const QWidget* w = widget; w != nullptr && w != window; w = w->parentWidget()) {
            const auto found = widgets_.find(w);
            if (found != widgets_.end()) return &found->second->Model();
        }
        return nullptr;
    }
    TwipScale Scale() const override { return TwipScale::OfWidget(*window); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Counts the binder's own writes to widgets: their signals meanwhile are not the user's.
    class Writing {
      public:
        explicit Writing(Binder& binder) : binder_(binder) { ++binder_.writing_; }
        ~Writing() { --binder_.writing_; }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;

      private:
        Binder& binder_;
    };

    // An adopted control: its adapter (none while its widget waits to be made), and the
    // connection that brings its changes.
    struct Bound {
        Control* control;
        std::unique_ptr<ControlAdapter> adapter;
        Connection changes;
    };

    bool Listening() const override { return writing_ == 0 && !closing_; }
    void UserAction(ControlAdapter& adapter, const std::function<void()>& action) override;

    void Adopt(Control& control);
    ControlAdapter& Make(std::size_t place);
    void MakeShown();
    void Restack(std::size_t place);
    void Changed(std::size_t place, ControlChange change);
    void AdoptNewControls();
    void WatchKeys(QWidget& widget);
    void LetGo();

    void SyncForm(FormChange change);
    void SyncFormGeometry();
    void ApplyModelFocus();
    void QueueModelFocus();
    void Sync(ControlAdapter& adapter, ControlChange change);
    void SyncAll(ControlAdapter& adapter);
    void SyncMade(ControlAdapter& adapter);
    void SyncParent(ControlAdapter& adapter);
    void SyncBuddies();
    void SyncBuddy(ControlAdapter& label);

    void WindowMoved();
    void WindowResized();
    void SystemFontChanged();
    void CloseRequested();
    bool IsKeyTarget(QObject* watched) const;
    bool OfferKey(QObject* watched, const QKeyEvent& event);
    void FocusArrived(QObject* watched, const QFocusEvent& event);

    FormView& view_;
    Connection formConnection_;
    Connection unloadingConnection_;
    // Every adopted control, in the form's order; where each stands in it; the adapters made.
    std::vector<Bound> bound_;
    std::unordered_map<const Control*, std::size_t> places_;
    std::unordered_map<const Control*, ControlAdapter*> adapters_;
    std::size_t waiting_ = 0;  // adopted controls whose widgets are not made yet
    std::unordered_map<const QWidget*, ControlAdapter*> widgets_;
    int writing_ = 0;
    bool closing_ = false;
    bool adoptQueued_ = false;
    bool focusQueued_ = false;
};

FormView::Binder::Binder(FormView& view, Form& model, FormViewSettings viewSettings)
    : form(model),
      settings(std::move(viewSettings)),
      window(new QWidget(
          nullptr, model.Sizable() ? kWindowFlags | Qt::WindowMaximizeButtonHint : kWindowFlags)),
      view_(view) {
    // The form's font is the system's at its own size (ModelFont of the design's font): the
    // window keeps the application's, and so hears when the desktop changes it.
    window->setWindowIcon(SvgIcon(settings.resourceDir / "icons" / "stubsmith.svg"));
    // The window's close and moves reach the binder through the same filter as its keys.
    WatchKeys(*window);

    for (Control* control : form.Controls()) Adopt(*control);
    MakeShown();
    SyncBuddies();
    formConnection_ = form.Changed.Connect([this](FormChange change) { SyncForm(change); });
    // The form's controls go right after this: the view shows what it showed and does
    // nothing more with them.
    unloadingConnection_ = form.Unloading.Connect([this] { LetGo(); });
    {
        Writing writing(*this);
        window->setWindowTitle(ToQString(form.Caption()));
    }
    SyncFormGeometry();
    ApplyModelFocus();
    if (form.Visible()) SyncForm(FormChange::kVisible);
}

FormView::Binder::~Binder() {
    LetGo();
    // The binder may go from inside a handler of one of the window's widgets, which Qt is
    // still running: the window goes with the next turn of the event loop, hidden until then.
    window->hide();
    window->deleteLater();
}

void FormView::Binder::LetGo() {
    closing_ = true;
    formConnection_.Disconnect();
    places_.clear();
    adapters_.clear();
    widgets_.clear();
    // With the adapters go the connections of their widgets' signals.
    bound_.clear();
}

// A control's widget is made when the control is first shown (or its widget asked for): the
// pages that a window does not show yet cost nothing while it comes up. Until then the
// control's changes only tell whether it is shown now; its widget shows its state when made.
void FormView::Binder::Adopt(Control& control) {
    const std::size_t place = bound_.size();
    places_[&control] = place;
    Connection changes = control.Changed().Connect(
        [this, place](Control&, ControlChange change) { Changed(place, change); });
    bound_.push_back({&control, nullptr, std::move(changes)});
    ++waiting_;
}

ControlAdapter& FormView::Binder::Make(std::size_t place) {
    Control& control = *bound_[place].control;
    // Made in its container's widget (made first if need be), so that it needs no moving.
    QWidget* parent = window;
    if (Control* container = control.Container(); container != nullptr) {
        if (QWidget* holder = WidgetOf(*container); holder != nullptr) parent = holder;
    }
    std::unique_ptr<ControlAdapter>& adapter = bound_[place].adapter;
    adapter = MakeAdapter(control, parent, *this, settings.resourceDir);
    --waiting_;
    ControlAdapter& made = *adapter;
    QWidget* widget = made.Widget();
    adapters_[&control] = &made;
    widgets_[widget] = &made;
    WatchKeys(*widget);
    for (QWidget* child : widget->findChildren<QWidget*>()) WatchKeys(*child);
    Restack(place);
    SyncMade(made);
    if (control.Kind() == ControlKind::kLabel) SyncBuddy(made);
    return made;
}

void FormView::Binder::MakeShown() {
    if (waiting_ == 0 || closing_) return;
    for (std::size_t place = 0; place < bound_.size(); ++place) {
        if (!bound_[place].adapter && bound_[place].control->Shown()) Make(place);
    }
}

void FormView::Binder::Restack(std::size_t place) {
    // Siblings stack in the form's order of the controls, whenever each was made.
    QWidget* widget = bound_[place].adapter->Widget();
    for (std::size_t later = place + 1; later < bound_.size(); ++later) {
        const ControlAdapter* above = bound_[later].adapter.get();
        if (above != nullptr && above->Widget()->parentWidget() == widget->parentWidget()) {
            widget->stackUnder(above->Widget());
            return;
        }
    }
}

void FormView::Binder::Changed(std::size_t place, ControlChange change) {
    if (ControlAdapter* adapter = bound_[place].adapter.get(); adapter != nullptr) {
        Sync(*adapter, change);
    } else if (change == ControlChange::kTabOrder) {
        SyncBuddies();
    }
    // Shown now, or a container shows what it holds.
    if (change == ControlChange::kVisible || change == ControlChange::kGeometry) MakeShown();
}

void FormView::Binder::WatchKeys(QWidget& widget) { widget.installEventFilter(this); }

void FormView::Binder::AdoptNewControls() {
    adoptQueued_ = false;
    if (closing_) return;
    for (Control* control : form.Controls()) {
        if (!places_.contains(control)) Adopt(*control);
    }
    MakeShown();
    // A new container takes in controls that were waiting for it.
    for (const Bound& bound : bound_) {
        if (bound.adapter) SyncParent(*bound.adapter);
    }
    SyncBuddies();
}

void FormView::Binder::UserAction(ControlAdapter& adapter, const std::function<void()>& action) {
    // An unload that the action asks for waits until the widget shows the model's state again
    // (a click on a selected option changes nothing); the binder may be gone after the scope.
    Form::EventScope scope(form);
    action();
    SyncAll(adapter);
}

// --- From the model to the widgets ----------------------------------------------------------

void FormView::Binder::SyncForm(FormChange change) {
    switch (change) {
        case FormChange::kCaption: {
            Writing writing(*this);
            window->setWindowTitle(ToQString(form.Caption()));
            break;
        }
        case FormChange::kGeometry:
            SyncFormGeometry();
            break;
        case FormChange::kFocus:
            ApplyModelFocus();
            break;
        case FormChange::kVisible: {
            Writing writing(*this);
            window->setVisible(form.Visible());
            break;
        }
        case FormChange::kControls:
            // A control registers itself while it is being made: it is read once it is whole.
            if (!adoptQueued_) {
                adoptQueued_ = true;
                QMetaObject::invokeMethod(
                    this, [this] { AdoptNewControls(); }, Qt::QueuedConnection);
            }
            break;
        case FormChange::kActivated: {
            Writing writing(*this);
            window->raise();
            window->activateWindow();
            break;
        }
    }
}

void FormView::Binder::SyncFormGeometry() {
    const TwipScale scale = Scale();
    const Rect& geometry = form.Geometry();
    Writing writing(*this);
    window->move(scale.ToPixels(geometry.left, geometry.top));
    const QSize size(scale.ToPixels(geometry.width), scale.ToPixels(geometry.height));
    if (!form.Sizable()) {
        window->setFixedSize(size);
        return;
    }
    // A sizable window: the user may make it larger than its least size, never smaller.
    const QSize least =
        QSize(scale.ToPixels(form.MinWidth()), scale.ToPixels(form.MinHeight())).boundedTo(size);
    window->setMinimumSize(least);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(size);
}

void FormView::Binder::ApplyModelFocus() {
    Writing writing(*this);
    Control* focused = form.ActiveControl();
    QWidget* widget = focused != nullptr ? WidgetOf(*focused) : nullptr;
    // The styles draw the focus of buttons, options and check boxes only once the window's
    // focus has moved by the keyboard. Here every move is the model's, whose keys Qt never
    // sees: the focus shows wherever it stands, as it moves by Tab and access keys.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    (widget != nullptr ? widget : window)->setFocus(Qt::OtherFocusReason);
}

void FormView::Binder::QueueModelFocus() {
    if (focusQueued_) return;
    focusQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            focusQueued_ = false;
            if (!closing_) ApplyModelFocus();
        },
        Qt::QueuedConnection);
}

void FormView::Binder::Sync(ControlAdapter& adapter, ControlChange change) {
    switch (change) {
        case ControlChange::kGeometry: {
            SyncParent(adapter);
            Writing writing(*this);
            adapter.Place(Scale());
            break;
        }
        case ControlChange::kVisible: {
            Writing writing(*this);
            adapter.Widget()->setVisible(adapter.Model().Visible());
            break;
        }
        case ControlChange::kEnabled: {
            Writing writing(*this);
            adapter.Widget()->setEnabled(adapter.Model().Enabled());
            break;
        }
        case ControlChange::kTabOrder:
            SyncBuddies();
            break;
        default: {
            Writing writing(*this);
            adapter.Mirror(change);
            if (change == ControlChange::kCaption) adapter.MirrorAccessible();
            break;
        }
    }
}

void FormView::Binder::SyncAll(ControlAdapter& adapter) {
    const Control& control = adapter.Model();
    QWidget* widget = adapter.Widget();
    SyncParent(adapter);
    Writing writing(*this);
    adapter.Place(Scale());
    widget->setVisible(control.Visible());
    widget->setEnabled(control.Enabled());
    widget->setFocusPolicy(control.Focusable() ? Qt::StrongFocus : Qt::NoFocus);
    adapter.MirrorAll();
}

// A new widget takes its control's state before it shows, as the widgets made with the window
// did while it was hidden: a text is laid out, and a picture drawn, once, at the size it shows.
void FormView::Binder::SyncMade(ControlAdapter& adapter) {
    const Control& control = adapter.Model();
    QWidget* widget = adapter.Widget();
    Writing writing(*this);
    adapter.Place(Scale());
    widget->setEnabled(control.Enabled());
    widget->setFocusPolicy(control.Focusable() ? Qt::StrongFocus : Qt::NoFocus);
    adapter.MirrorAll();
    widget->setVisible(control.Visible());
}

void FormView::Binder::SyncParent(ControlAdapter& adapter) {
    const Control& control = adapter.Model();
    QWidget* widget = adapter.Widget();
    QWidget* parent = window;
    if (Control* container = control.Container(); container != nullptr) {
        if (QWidget* holder = WidgetOf(*container); holder != nullptr) parent = holder;
    }
    if (widget->parentWidget() == parent) return;
    Writing writing(*this);
    widget->setParent(parent);
    // A widget that changes its parent is hidden until it is shown again.
    widget->setVisible(control.Visible());
}

void FormView::Binder::SyncBuddies() {
    for (const Bound& bound : bound_) {
        if (bound.adapter && bound.control->Kind() == ControlKind::kLabel)
            SyncBuddy(*bound.adapter);
    }
}

void FormView::Binder::SyncBuddy(ControlAdapter& label) {
    // A label's buddy is the control its access key reaches: the first after it in tab order
    // that can hold the focus.
    const Control& control = label.Model();
    const Control* buddy = nullptr;
    for (const Bound& other : bound_) {
        const Control& candidate = *other.control;
        if (!candidate.Focusable() || !candidate.TabStop() ||
            candidate.TabIndex() <= control.TabIndex()) {
            continue;
        }
        if (buddy == nullptr || candidate.TabIndex() < buddy->TabIndex()) buddy = &candidate;
    }
    QWidget* widget = buddy != nullptr ? WidgetOf(*buddy) : nullptr;
    Writing writing(*this);
    label.SetBuddy(widget);
}

// --- From the user to the model -------------------------------------------------------------
//
// Each action runs inside an event scope of the form: an unload that it asks for waits until
// the binder is done, and the binder touches nothing after the scope, as it may be gone then.

void FormView::Binder::WindowMoved() {
    if (writing_ != 0 || closing_) return;
    // Only a move to another pixel is the user's: the model keeps its own twips otherwise.
    const TwipScale scale = Scale();
    const QPoint at = window->pos();
    const Rect& geometry = form.Geometry();
    if (scale.ToPixels(geometry.left, geometry.top) == at) return;
    Form::EventScope scope(form);
    form.Move(scale.ToTwips(at.x()), scale.ToTwips(at.y()));
}

void FormView::Binder::WindowResized() {
    if (writing_ != 0 || closing_ || !form.Sizable()) return;
    // Only a size of other pixels is the user's, as with a move.
    const TwipScale scale = Scale();
    const QSize at = window->size();
    const Rect& geometry = form.Geometry();
    if (QSize(scale.ToPixels(geometry.width), scale.ToPixels(geometry.height)) == at) return;
    Form::EventScope scope(form);
    form.Resize(scale.ToTwips(at.width()), scale.ToTwips(at.height()));
}

// The desktop's font changed size while the window is open: the form's font and its twips
// follow, as they would at the next start.
void FormView::Binder::SystemFontChanged() {
    {
        Writing writing(*this);
        // The form's font is the system's at its own size (ModelFont of the design's font): the
        // window keeps the application's, and so hears when the desktop changes it.
    }
    SyncFormGeometry();
    for (Bound& bound : bound_) {
        if (!bound.adapter) continue;
        Sync(*bound.adapter, ControlChange::kGeometry);
        Writing writing(*this);
        bound.adapter->Mirror(ControlChange::kPicture);  // a picture box's drawn font
    }
}

void FormView::Binder::CloseRequested() {
    if (closing_) return;
    Form::EventScope scope(form);
    if (view_.onCloseRequest) {
        view_.onCloseRequest();
    } else {
        form.Hide();
    }
}

bool FormView::Binder::IsKeyTarget(QObject* watched) const {
    // A key goes to the focus widget, or to the window when none of it has the focus; on its
    // way up to the parents it is not offered again.
    QWidget* focus = QApplication::focusWidget();
    const QWidget* target = focus != nullptr && focus->window() == window ? focus : window;
    return watched == target;
}

bool FormView::Binder::OfferKey(QObject* watched, const QKeyEvent& event) {
    const std::optional<KeyStroke> stroke = KeyStrokeOf(event);
    if (!stroke) return false;
    Form::EventScope scope(form);
    // A key that ends the form goes no further: its widgets are about to go.
    if (form.OfferKey(*stroke) == KeyOutcome::kHandled || form.UnloadPending()) return true;
    // Ctrl+Enter breaks the line of a multi-line box, which Qt's editor does not do by itself.
    const bool ctrl = (stroke->shift & kCtrlMask) != 0;
    if (stroke->keyCode == keys::kReturn && ctrl) {
        Control* focused = form.ActiveControl();
        auto* edit =
            focused != nullptr ? qobject_cast<QPlainTextEdit*>(WidgetOf(*focused)) : nullptr;
        if (edit != nullptr && edit == watched && !edit->isReadOnly()) {
            edit->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    return false;
}

void FormView::Binder::FocusArrived(QObject* watched, const QFocusEvent& event) {
    if (writing_ != 0 || closing_ || watched == window) return;
    Control* control = ControlOf(qobject_cast<QWidget*>(watched));
    if (control == nullptr || form.ActiveControl() == control) return;
    // Qt picks a widget of its own when the window is activated or a popup closes; the model's
    // focus stands.
    if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason) {
        QueueModelFocus();
        return;
    }
    Form::EventScope scope(form);
    if (!form.SetFocus(*control)) QueueModelFocus();
}

bool FormView::Binder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window && event->type() == QEvent::Close) {
        // The model decides whether the window goes; it hides the form when it does.
        event->ignore();
        CloseRequested();
        return true;
    }
    if (closing_) return false;
    switch (event->type()) {
        case QEvent::Move:
            if (watched == window) WindowMoved();
            break;
        case QEvent::Resize:
            if (watched == window) WindowResized();
            break;
        case QEvent::FontChange:
            if (watched == window) SystemFontChanged();
            break;
        case QEvent::ShortcutOverride:
            // Every key reaches the widget as a key press, to be offered to the form: Qt's
            // shortcuts (a caption's access key among them) never fire in the window.
            if (IsKeyTarget(watched)) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (IsKeyTarget(watched)) return OfferKey(watched, *static_cast<QKeyEvent*>(event));
            break;
        case QEvent::FocusIn:
            FocusArrived(watched, *static_cast<QFocusEvent*>(event));
            break;
        default:
            break;
    }
    return false;
}

// --- FormView -------------------------------------------------------------------------------

FormView::FormView(Form& form, FormViewSettings settings)
    : binder_(std::make_unique<Binder>(*this, form, std::move(settings))) {}

FormView::~FormView() = default;

Form& FormView::Model() const { return binder_->form; }

const FormViewSettings& FormView::Settings() const { return binder_->settings; }

QWidget* FormView::Window() const { return binder_->window; }

QWidget* FormView::WidgetOf(const Control& control) const { return binder_->WidgetOf(control); }

Control* FormView::ControlOf(const QWidget* widget) const { return binder_->ControlOf(widget); }

TwipScale FormView::Scale() const { return binder_->Scale(); }

QPoint FormView::ToGlobal(int xTwips, int yTwips) const {
    return Window()->mapToGlobal(Scale().ToPixels(xTwips, yTwips));
}

Result<void> SaveWindowImage(const FormView& view, const std::filesystem::path& path) {
    QWidget* window = view.Window();
    window->ensurePolished();
    const QPixmap image = window->grab();
    if (image.isNull())
        return Error("cannot render the window", 0, 0, PathText(path).toStdString());
    if (!image.save(PathText(path), "PNG")) {
        return Error("cannot write the image", 0, 0, path.string());
    }
    return {};
}

}  // namespace stubsmith
