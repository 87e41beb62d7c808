// The binder of a toolkit form and its Qt window.
#include "gui/form_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSvgRenderer>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <map>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gui/control_widgets.h"
#include "gui/key_stroke.h"
#include "gui/text_bridge.h"
#include "system/text_encoding.h"

namespace stubsmith {

std::filesystem::path DefaultResourceDir() { return STUBSMITH_RESOURCE_DIR; }

namespace {

constexpr double kFormFontPoints = 8.25;  // the size the toolkit's forms are laid out for

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Renders an SVG file at `size` device-independent pixels for a device pixel ratio; a null
// pixmap when the file is missing or not SVG.
QPixmap RenderSvgUncached(const std::filesystem::path& file, QSize size, qreal ratio) {
    std::error_code error;
    if (size.isEmpty() || !std::filesystem::is_regular_file(file, error)) return {};
    QSvgRenderer renderer(PathText(file));
    if (!renderer.isValid()) return {};
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// The pages share their pictures, and a picture is set more than once as a window comes up:
// each file is drawn once per size. Drawing is most of the time a window takes to appear.
QPixmap RenderSvg(const std::filesystem::path& file, QSize size, qreal ratio) {
    using Key = std::tuple<std::string, int, int, qreal>;
    static std::map<Key, QPixmap> cache;
    const Key key{file.string(), size.width(), size.height(), ratio};
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    QPixmap pixmap = RenderSvgUncached(file, size, ratio);
    // Only what was drawn is kept: a file that appears later is still found.
    if (!pixmap.isNull()) cache.emplace(key, pixmap);
    return pixmap;
}

// The program's icon, drawn by the icon engine at the sizes asked for, when they are asked for.
QIcon RenderIcon(const std::filesystem::path& file, qreal) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {};
    return QIcon(PathText(file));
}

// An image's widget: its picture is drawn when the widget is first seen at its size, so that
// the pages that are not shown cost nothing while the window comes up.
class PictureLabel final : public QLabel {
  public:
    explicit PictureLabel(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }
    /// The picture's file; empty for none.
    void SetPicture(std::filesystem::path file) {
        file_ = std::move(file);
        drawn_ = QSize();
        if (isVisible()) Draw();
    }

  protected:
    void showEvent(QShowEvent* event) override {
        Draw();
        QLabel::showEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        if (isVisible()) Draw();
    }

  private:
    void Draw() {
        if (drawn_ == size() && drawnRatio_ == devicePixelRatioF()) return;
        drawn_ = size();
        drawnRatio_ = devicePixelRatioF();
        setPixmap(file_.empty() ? QPixmap() : RenderSvg(file_, size(), drawnRatio_));
    }

    std::filesystem::path file_;
    QSize drawn_;
    qreal drawnRatio_ = 0;
};

Qt::Alignment QtAlignment(Alignment alignment) {
    switch (alignment) {
        case Alignment::kRight:
            return Qt::AlignRight;
        case Alignment::kCenter:
            return Qt::AlignHCenter;
        case Alignment::kLeft:
            break;
    }
    return Qt::AlignLeft;
}

Qt::CheckState QtCheckState(int value) {
    switch (value) {
        case 1:
            return Qt::Checked;
        case 2:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
    }
}

// The text of a document with every block and line separator as "\n", as BoxText holds it.
QString DocumentLines(const QPlainTextEdit& edit) {
    QString text = edit.document()->toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
    text.replace(QChar(QChar::LineSeparator), QChar(u'\n'));
    return text;
}

}  // namespace

// The window: it reports the user's close and moves to the binder.
class FormWindow final : public QWidget {
  public:
    FormWindow(std::function<void()> closed, std::function<void()> moved)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
          closed_(std::move(closed)),
          moved_(std::move(moved)) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        // The model decides whether the window goes; it hides the form when it does.
        event->ignore();
        closed_();
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        moved_();
    }

  private:
    std::function<void()> closed_;
    std::function<void()> moved_;
};

class FormView::Binder final : public QObject {
  public:
    Binder(FormView& view, Form& model, FormViewSettings viewSettings);
    ~Binder() override;

    Form& form;
    FormViewSettings settings;
    std::unique_ptr<FormWindow> window;

    QWidget* WidgetOf(const Control& control) const {
        const auto found = widgets_.find(&control);
        return found == widgets_.end() ? nullptr : found->second;
    }
    Control* ControlOf(const QWidget* widget) const {
        for (const QWidget* w = widget; w != nullptr && w != window.get(); w = w->parentWidget()) {
            const auto found = controls_.find(w);
            if (found != controls_.end()) return found->second;
        }
        return nullptr;
    }
    TwipScale Scale() const { return TwipScale::OfWidget(*window); }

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

    void Adopt(Control& control);
    QWidget* MakeWidget(Control& control);
    void AdoptNewControls();
    void WatchKeys(QWidget& widget);

    // A user action on `control`: the model runs it, and the widget then shows the model's
    // state whatever the action changed (a click on a selected option changes nothing).
    template <typename Action>
    void UserAction(Control& control, Action action);

    void SyncForm(FormChange change);
    void SyncFormGeometry();
    void ApplyModelFocus();
    void QueueModelFocus();
    void Sync(Control& control, ControlChange change);
    void SyncAll(Control& control);
    void SyncParent(Control& control);
    void SyncGeometry(Control& control);
    void SyncCaption(Control& control);
    void SyncValue(Control& control);
    void SyncTextBox(TextBox& box);
    void SyncComboBox(ComboBox& combo);
    void SyncPicture(Control& control);
    void SyncBuddies();

    void ReportTextBox(TextBox& box);
    void WindowMoved();
    void CloseRequested();
    bool IsKeyTarget(QObject* watched) const;
    bool OfferKey(QObject* watched, const QKeyEvent& event);
    void FocusArrived(QObject* watched, const QFocusEvent& event);

    FormView& view_;
    Connection formConnection_;
    Connection unloadingConnection_;
    std::vector<std::pair<Control*, Connection>> connections_;  // every adopted control, in order
    std::unordered_map<const Control*, QWidget*> widgets_;
    std::unordered_map<const QWidget*, Control*> controls_;
    int writing_ = 0;
    bool closing_ = false;
    bool adoptQueued_ = false;
    bool focusQueued_ = false;
    // Expires with the binder: an action whose handler destroyed the view stops there.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

FormView::Binder::Binder(FormView& view, Form& model, FormViewSettings viewSettings)
    : form(model), settings(std::move(viewSettings)), view_(view) {
    window = std::make_unique<FormWindow>([this] { CloseRequested(); }, [this] { WindowMoved(); });
    window->setFont(ModelFont("MS Sans Serif", kFormFontPoints));
    window->setWindowIcon(
        RenderIcon(settings.resourceDir / "icons" / "stubsmith.svg", window->devicePixelRatioF()));
    WatchKeys(*window);

    for (Control* control : form.Controls()) Adopt(*control);
    for (const auto& [control, connection] : connections_) SyncAll(*control);
    SyncBuddies();
    formConnection_ = form.Changed.Connect([this](FormChange change) { SyncForm(change); });
    // The form's controls go right after this: the view shows what it showed and does
    // nothing more with them.
    unloadingConnection_ = form.Unloading.Connect([this] {
        closing_ = true;
        formConnection_.Disconnect();
        connections_.clear();
    });
    {
        Writing writing(*this);
        window->setWindowTitle(ToQString(form.Caption()));
    }
    SyncFormGeometry();
    ApplyModelFocus();
    if (form.Visible()) SyncForm(FormChange::kVisible);
}

FormView::Binder::~Binder() {
    closing_ = true;
    formConnection_.Disconnect();
    connections_.clear();
    window.reset();
}

void FormView::Binder::Adopt(Control& control) {
    QWidget* widget = MakeWidget(control);
    widgets_[&control] = widget;
    controls_[widget] = &control;
    WatchKeys(*widget);
    for (QWidget* child : widget->findChildren<QWidget*>()) WatchKeys(*child);
    connections_.emplace_back(
        &control, control.Changed().Connect(
                      [this](Control& changed, ControlChange change) { Sync(changed, change); }));
}

void FormView::Binder::WatchKeys(QWidget& widget) { widget.installEventFilter(this); }

QWidget* FormView::Binder::MakeWidget(Control& control) {
    QWidget* parent = window.get();
    switch (control.Kind()) {
        case ControlKind::kCommandButton: {
            auto& button = static_cast<CommandButton&>(control);
            auto* widget = new CommandButtonWidget(parent);
            // Enter and Esc are the model's: Qt's own default-button handling stays out.
            widget->setAutoDefault(false);
            widget->onMousePress = [this, &button](MouseButton pressed, int shift, QPoint at) {
                if (writing_ != 0) return;
                const TwipScale scale = Scale();
                UserAction(button, [&] {
                    button.Press(pressed, shift, scale.ToTwips(at.x()), scale.ToTwips(at.y()));
                });
            };
            // A click of the keyboard (Space on the focused button); a mouse click has run at
            // its press.
            connect(widget, &QPushButton::clicked, this, [this, widget, &button] {
                if (writing_ != 0 || widget->InMouseRelease()) return;
                UserAction(button, [&] { button.Click(); });
            });
            return widget;
        }
        case ControlKind::kOptionButton: {
            auto& option = static_cast<OptionButton&>(control);
            auto* widget = new OptionButtonWidget(parent);
            widget->setAutoExclusive(false);
            connect(widget, &QAbstractButton::clicked, this, [this, &option] {
                if (writing_ != 0) return;
                UserAction(option, [&] { option.Click(); });
            });
            return widget;
        }
        case ControlKind::kCheckBox: {
            auto& check = static_cast<CheckBox&>(control);
            auto* widget = new CheckBoxWidget(parent);
            widget->setTristate(true);
            connect(widget, &QAbstractButton::clicked, this, [this, &check] {
                if (writing_ != 0) return;
                UserAction(check, [&] { check.Click(); });
            });
            return widget;
        }
        case ControlKind::kTextBox: {
            auto& box = static_cast<TextBox&>(control);
            const auto report = [this, &box] { ReportTextBox(box); };
            if (box.MultiLine()) {
                auto* widget = new QPlainTextEdit(parent);
                const bool horizontal =
                    box.Bars() == ScrollBars::kHorizontal || box.Bars() == ScrollBars::kBoth;
                const bool vertical =
                    box.Bars() == ScrollBars::kVertical || box.Bars() == ScrollBars::kBoth;
                // Without a horizontal bar the lines wrap at the box's width.
                widget->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap
                                                   : QPlainTextEdit::WidgetWidth);
                widget->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
                widget->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
                QTextOption option = widget->document()->defaultTextOption();
                option.setAlignment(QtAlignment(box.TextAlignment()));
                widget->document()->setDefaultTextOption(option);
                connect(widget, &QPlainTextEdit::textChanged, this, report);
                connect(widget, &QPlainTextEdit::cursorPositionChanged, this, report);
                connect(widget, &QPlainTextEdit::selectionChanged, this, report);
                return widget;
            }
            auto* widget = new QLineEdit(parent);
            widget->setAlignment(QtAlignment(box.TextAlignment()) | Qt::AlignVCenter);
            connect(widget, &QLineEdit::textChanged, this, report);
            connect(widget, &QLineEdit::cursorPositionChanged, this, report);
            connect(widget, &QLineEdit::selectionChanged, this, report);
            return widget;
        }
        case ControlKind::kComboBox: {
            auto& combo = static_cast<ComboBox&>(control);
            auto* widget = new QComboBox(parent);
            if (combo.Style() == ComboStyle::kDropDownCombo) {
                widget->setEditable(true);
                // The list is the model's: Enter adds nothing, and typing completes nothing.
                widget->setInsertPolicy(QComboBox::NoInsert);
                widget->setCompleter(nullptr);
                connect(widget->lineEdit(), &QLineEdit::textEdited, this,
                        [this, &combo](const QString& text) {
                            if (writing_ != 0) return;
                            UserAction(combo, [&] { combo.SetText(FromQString(text)); });
                        });
            }
            connect(widget, &QComboBox::activated, this, [this, &combo](int index) {
                if (writing_ != 0) return;
                UserAction(combo, [&] { combo.Choose(index); });
            });
            return widget;
        }
        case ControlKind::kPictureBox:
            return new PictureBoxWidget(static_cast<PictureBox&>(control), parent);
        case ControlKind::kImage:
            return new PictureLabel(parent);
        case ControlKind::kLabel: {
            auto* widget = new QLabel(parent);
            widget->setTextFormat(Qt::PlainText);
            widget->setWordWrap(true);
            widget->setAlignment(QtAlignment(static_cast<Label&>(control).TextAlignment()) |
                                 Qt::AlignTop);
            return widget;
        }
        case ControlKind::kFrame:
            return new QGroupBox(parent);
        case ControlKind::kLine:
            return new LineWidget(parent);
    }
    return new QWidget(parent);
}

void FormView::Binder::AdoptNewControls() {
    adoptQueued_ = false;
    std::vector<Control*> adopted;
    for (Control* control : form.Controls()) {
        if (widgets_.contains(control)) continue;
        Adopt(*control);
        adopted.push_back(control);
    }
    for (Control* control : adopted) SyncAll(*control);
    // A new container takes in controls that were waiting for it.
    for (const auto& [control, connection] : connections_) SyncParent(*control);
    SyncBuddies();
}

template <typename Action>
void FormView::Binder::UserAction(Control& control, Action action) {
    const std::weak_ptr<int> life = life_;
    action();
    if (life.expired() || closing_) return;
    SyncAll(control);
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
    window->setFixedSize(scale.ToPixels(geometry.width), scale.ToPixels(geometry.height));
}

void FormView::Binder::ApplyModelFocus() {
    Writing writing(*this);
    Control* focused = form.ActiveControl();
    QWidget* widget = focused != nullptr ? WidgetOf(*focused) : nullptr;
    (widget != nullptr ? widget : window.get())->setFocus(Qt::OtherFocusReason);
}

void FormView::Binder::QueueModelFocus() {
    if (focusQueued_) return;
    focusQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            focusQueued_ = false;
            ApplyModelFocus();
        },
        Qt::QueuedConnection);
}

void FormView::Binder::Sync(Control& control, ControlChange change) {
    if (closing_) return;
    switch (change) {
        case ControlChange::kGeometry:
            SyncParent(control);
            SyncGeometry(control);
            break;
        case ControlChange::kVisible: {
            Writing writing(*this);
            WidgetOf(control)->setVisible(control.Visible());
            break;
        }
        case ControlChange::kEnabled: {
            Writing writing(*this);
            WidgetOf(control)->setEnabled(control.Enabled());
            break;
        }
        case ControlChange::kCaption:
            SyncCaption(control);
            break;
        case ControlChange::kText:
        case ControlChange::kSelection:
        case ControlChange::kList:
        case ControlChange::kListIndex:
            if (control.Kind() == ControlKind::kTextBox)
                SyncTextBox(static_cast<TextBox&>(control));
            if (control.Kind() == ControlKind::kComboBox) {
                SyncComboBox(static_cast<ComboBox&>(control));
            }
            break;
        case ControlChange::kValue:
            SyncValue(control);
            break;
        case ControlChange::kPicture:
            SyncPicture(control);
            break;
        case ControlChange::kDefault: {
            Writing writing(*this);
            static_cast<QPushButton*>(WidgetOf(control))
                ->setDefault(static_cast<CommandButton&>(control).IsDefault());
            break;
        }
        case ControlChange::kTabOrder:
            SyncBuddies();
            break;
    }
}

void FormView::Binder::SyncAll(Control& control) {
    QWidget* widget = WidgetOf(control);
    SyncParent(control);
    SyncGeometry(control);
    {
        Writing writing(*this);
        widget->setVisible(control.Visible());
        widget->setEnabled(control.Enabled());
        widget->setFocusPolicy(control.Focusable() ? Qt::StrongFocus : Qt::NoFocus);
        if (control.Kind() == ControlKind::kCommandButton) {
            static_cast<QPushButton*>(widget)->setDefault(
                static_cast<CommandButton&>(control).IsDefault());
        }
    }
    SyncCaption(control);
    SyncValue(control);
    SyncPicture(control);
    if (control.Kind() == ControlKind::kTextBox) SyncTextBox(static_cast<TextBox&>(control));
    if (control.Kind() == ControlKind::kComboBox) SyncComboBox(static_cast<ComboBox&>(control));
}

void FormView::Binder::SyncParent(Control& control) {
    QWidget* widget = WidgetOf(control);
    QWidget* parent = window.get();
    if (Control* container = control.Container(); container != nullptr) {
        if (QWidget* holder = WidgetOf(*container); holder != nullptr) parent = holder;
    }
    if (widget->parentWidget() == parent) return;
    Writing writing(*this);
    widget->setParent(parent);
    // A widget that changes its parent is hidden until it is shown again.
    widget->setVisible(control.Visible());
}

void FormView::Binder::SyncGeometry(Control& control) {
    const TwipScale scale = Scale();
    QWidget* widget = WidgetOf(control);
    Writing writing(*this);
    if (control.Kind() == ControlKind::kLine) {
        const auto& line = static_cast<Line&>(control);
        const QPoint from = scale.ToPixels(line.X1(), line.Y1());
        const QPoint to = scale.ToPixels(line.X2(), line.Y2());
        const QRect box = QRect(from, to).normalized();  // both ends inside
        widget->setGeometry(box);
        static_cast<LineWidget*>(widget)->SetLine(from - box.topLeft(), to - box.topLeft(),
                                                  ModelColor(line.Color()));
        return;
    }
    const QRect pixels = scale.ToPixels(control.Geometry());
    if (widget->geometry() == pixels) return;
    // An image's widget draws its artwork again at its new size.
    widget->setGeometry(pixels);
}

void FormView::Binder::SyncCaption(Control& control) {
    QWidget* widget = WidgetOf(control);
    Writing writing(*this);
    switch (control.Kind()) {
        case ControlKind::kCommandButton:
        case ControlKind::kOptionButton:
        case ControlKind::kCheckBox:
            // "&" marks the access key in Qt too; Qt's own shortcut for it never fires, the
            // key filter takes the key first.
            static_cast<QAbstractButton*>(widget)->setText(
                ToDisplayLines(static_cast<CaptionedControl&>(control).Caption()));
            break;
        case ControlKind::kFrame:
            static_cast<QGroupBox*>(widget)->setTitle(
                ToDisplayLines(static_cast<CaptionedControl&>(control).Caption()));
            break;
        case ControlKind::kLabel: {
            // A label shows its access key only with a buddy; without one its marks go.
            auto* label = static_cast<QLabel*>(widget);
            const std::string& caption = static_cast<Label&>(control).Caption();
            label->setText(
                ToDisplayLines(label->buddy() != nullptr ? caption : CaptionText(caption)));
            break;
        }
        default:
            break;
    }
}

void FormView::Binder::SyncValue(Control& control) {
    QWidget* widget = WidgetOf(control);
    Writing writing(*this);
    if (control.Kind() == ControlKind::kOptionButton) {
        static_cast<QRadioButton*>(widget)->setChecked(static_cast<OptionButton&>(control).Value());
    } else if (control.Kind() == ControlKind::kCheckBox) {
        static_cast<QCheckBox*>(widget)->setCheckState(
            QtCheckState(static_cast<CheckBox&>(control).Value()));
    }
}

void FormView::Binder::SyncTextBox(TextBox& box) {
    const BoxText model = BoxText::FromModel(box.Text(), box.MultiLine());
    const int start = model.WidgetPosition(box.SelStart());
    const int end = model.WidgetPosition(box.SelStart() + box.SelLength());
    QWidget* widget = WidgetOf(box);
    Writing writing(*this);
    // Only what differs is written: the caret of the user's own typing stays where it is,
    // and a selection made backwards keeps its direction.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        if (DocumentLines(*edit) != model.Widget()) edit->setPlainText(model.Widget());
        const QTextCursor cursor = edit->textCursor();
        if (cursor.selectionStart() != start || cursor.selectionEnd() != end) {
            QTextCursor selection(edit->document());
            selection.setPosition(start);
            selection.setPosition(end, QTextCursor::KeepAnchor);
            edit->setTextCursor(selection);
        }
        return;
    }
    auto* line = static_cast<QLineEdit*>(widget);
    if (line->text() != model.Widget()) line->setText(model.Widget());
    const int lineStart = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const int lineEnd = line->hasSelectedText() ? line->selectionEnd() : line->cursorPosition();
    if (lineStart == start && lineEnd == end) return;
    if (end > start) {
        line->setSelection(start, end - start);
    } else {
        line->setCursorPosition(start);
    }
}

void FormView::Binder::SyncComboBox(ComboBox& combo) {
    auto* widget = static_cast<QComboBox*>(WidgetOf(combo));
    Writing writing(*this);
    bool sameList = widget->count() == combo.ListCount();
    for (int i = 0; sameList && i < combo.ListCount(); ++i) {
        sameList = widget->itemText(i) == ToQString(combo.List()[static_cast<std::size_t>(i)]);
    }
    if (!sameList) {
        widget->clear();
        for (const std::string& item : combo.List()) widget->addItem(ToQString(item));
    }
    if (widget->currentIndex() != combo.ListIndex()) widget->setCurrentIndex(combo.ListIndex());
    if (widget->isEditable()) {
        const QString text = ToQString(combo.Text());
        if (widget->currentText() != text) widget->setEditText(text);
    }
}

void FormView::Binder::SyncPicture(Control& control) {
    QWidget* widget = WidgetOf(control);
    Writing writing(*this);
    switch (control.Kind()) {
        case ControlKind::kPictureBox:
            widget->update();
            break;
        case ControlKind::kImage: {
            const auto& image = static_cast<Image&>(control);
            static_cast<PictureLabel*>(widget)->SetPicture(
                image.HasPicture()
                    ? settings.resourceDir / "pictures" / (Cp1252ToUtf8(image.Picture()) + ".svg")
                    : std::filesystem::path());
            break;
        }
        case ControlKind::kLine:
            SyncGeometry(control);
            break;
        default:
            break;
    }
}

void FormView::Binder::SyncBuddies() {
    // A label's buddy is the control its access key reaches: the first after it in tab order
    // that can hold the focus.
    for (const auto& [control, connection] : connections_) {
        if (control->Kind() != ControlKind::kLabel) continue;
        const Control* buddy = nullptr;
        for (const auto& [other, unused] : connections_) {
            if (!other->Focusable() || !other->TabStop() ||
                other->TabIndex() <= control->TabIndex()) {
                continue;
            }
            if (buddy == nullptr || other->TabIndex() < buddy->TabIndex()) buddy = other;
        }
        {
            Writing writing(*this);
            static_cast<QLabel*>(WidgetOf(*control))
                ->setBuddy(buddy != nullptr ? WidgetOf(*buddy) : nullptr);
        }
        SyncCaption(*control);
    }
}

// --- From the user to the model -------------------------------------------------------------

void FormView::Binder::ReportTextBox(TextBox& box) {
    if (writing_ != 0 || closing_) return;
    QWidget* widget = WidgetOf(box);
    QString text;
    int start = 0;
    int end = 0;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        text = edit->document()->toRawText();
        const QTextCursor cursor = edit->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    } else {
        auto* line = static_cast<QLineEdit*>(widget);
        text = line->text();
        start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        end = line->hasSelectedText() ? line->selectionEnd() : line->cursorPosition();
    }
    const BoxText now = BoxText::FromWidget(text, box.MultiLine());
    const int selStart = now.ModelPosition(start);
    const int selLength = now.ModelPosition(end) - selStart;
    if (now.Model() == box.Text() && selStart == box.SelStart() && selLength == box.SelLength()) {
        return;
    }
    UserAction(box, [&] { box.UserEdited(now.Model(), selStart, selLength); });
}

void FormView::Binder::WindowMoved() {
    if (writing_ != 0 || closing_) return;
    // Only a move to another pixel is the user's: the model keeps its own twips otherwise.
    const TwipScale scale = Scale();
    const QPoint at = window->pos();
    const Rect& geometry = form.Geometry();
    if (scale.ToPixels(geometry.left, geometry.top) == at) return;
    form.Move(scale.ToTwips(at.x()), scale.ToTwips(at.y()));
}

void FormView::Binder::CloseRequested() {
    if (closing_) return;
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
    const QWidget* target =
        focus != nullptr && focus->window() == window.get() ? focus : window.get();
    return watched == target;
}

bool FormView::Binder::OfferKey(QObject* watched, const QKeyEvent& event) {
    const std::optional<KeyStroke> stroke = KeyStrokeOf(event);
    if (!stroke) return false;
    const std::weak_ptr<int> life = life_;
    if (form.OfferKey(*stroke) == KeyOutcome::kHandled) return true;
    if (life.expired() || closing_) return true;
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
    if (writing_ != 0 || closing_ || watched == window.get()) return;
    Control* control = ControlOf(qobject_cast<QWidget*>(watched));
    if (control == nullptr || form.ActiveControl() == control) return;
    // Qt picks a widget of its own when the window is activated or a popup closes; the model's
    // focus stands.
    if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason) {
        QueueModelFocus();
        return;
    }
    if (!form.SetFocus(*control)) QueueModelFocus();
}

bool FormView::Binder::eventFilter(QObject* watched, QEvent* event) {
    if (closing_) return false;
    switch (event->type()) {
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

QWidget* FormView::Window() const { return binder_->window.get(); }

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
