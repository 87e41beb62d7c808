// The wizard's window.
#include "gui/wizard_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <utility>

#include "gui/qt_popup_menu.h"

namespace stubsmith {

namespace {

// Where the user's Qt settings keep whether the preview is shown.
constexpr char kPreviewSetting[] = "wizard/previewShown";

// Tells the variant that the modifier keys ask for while the pointer is over Finish, and the
// plain Finish when it leaves.
class FinishVariantWatcher final : public QObject {
  public:
    FinishVariantWatcher(QWidget& window, QWidget& finish, std::function<void(FinishMode)> variant)
        : window_(&window), finish_(&finish), variant_(std::move(variant)) {
        finish.setAttribute(Qt::WA_Hover);
        finish.installEventFilter(this);
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Enter:
            case QEvent::HoverEnter:
            case QEvent::HoverMove:
                if (watched == finish_) Tell(true);
                break;
            case QEvent::Leave:
            case QEvent::HoverLeave:
                if (watched == finish_) Tell(false);
                break;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                if (finish_ != nullptr && finish_->underMouse()) Tell(true);
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void Tell(bool over) {
        int shift = 0;
        if (over) {
            const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
            if (held & Qt::ShiftModifier) shift |= kShiftMask;
            if (held & Qt::ControlModifier) shift |= kCtrlMask;
            if (held & Qt::AltModifier) shift |= kAltMask;
        }
        variant_(FinishModeOfShift(shift));
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> finish_;
    std::function<void(FinishMode)> variant_;
};

}  // namespace

std::optional<int> CurrentViewPopups::Popup(const Menu& menu, const PopupPlace& place) {
    if (view_ == nullptr) return std::nullopt;
    QtPopupMenuService popups(*view_, [this, &menu](std::optional<int> item) {
        if (onHovered) onHovered(menu, item);
    });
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

    // The preview is shown or hidden as the user last had it; hidden on a first run.
    WizardControls& controls = wizard_->Controls();
    controls.chkPreview.SetValue(QSettings().value(kPreviewSetting, false).toBool() ? 1 : 0);
    previewShown_ = controls.chkPreview.Changed().Connect([](Control& box, ControlChange change) {
        if (change != ControlChange::kValue) return;
        QSettings().setValue(kPreviewSetting, static_cast<CheckBox&>(box).Value() != 0);
    });
    // What Finish would deliver in a variant shows while its keys are held over Finish, or
    // while its menu's item is under the pointer.
    popups_.onHovered = [this](const Menu& menu, std::optional<int> item) {
        if (wizard_ == nullptr || &menu != &wizard_->Controls().mnuExit) return;
        wizard_->SetPreviewVariant(item ? kFinishMenuModes[static_cast<std::size_t>(*item)]
                                        : FinishMode::kPlain);
    };
    finishWatcher_ = std::make_unique<FinishVariantWatcher>(
        *view_->Window(), *view_->WidgetOf(controls.Button(WizardButton::kFinish)),
        [this](FinishMode variant) {
            if (wizard_ != nullptr) wizard_->SetPreviewVariant(variant);
        });
}

void WizardWindows::Unloaded() {
    popups_.SetView(nullptr);
    popups_.onHovered = nullptr;
    messages_.SetParent(nullptr);
    previewShown_.Disconnect();
    finishWatcher_.reset();
    // The wizard's controls go right after this, maybe from inside one of the view's own
    // handlers: the view lets go of them at once, and its window goes on the next turn.
    view_.reset();
    wizard_ = nullptr;
    QTimer::singleShot(0, &posted_, [this, mode = mode_] {
        if (onUnloaded) onUnloaded(mode);
    });
}

}  // namespace stubsmith
