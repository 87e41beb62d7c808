// The adapters of the controls' kinds.
#include "gui/control_adapters.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <string>

#include "gui/control_widgets.h"
#include "gui/text_bridge.h"
#include "system/text_encoding.h"

namespace stubsmith {

namespace {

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

// Makes the editor's text `now` into `text` by replacing only what lies between the parts
// they share at either end, as one edit: Undo takes it back in one step, apart from the
// typing before and after it, and the history before it stays.
void EditInto(QPlainTextEdit& edit, const QString& now, const QString& text) {
    const qsizetype shortest = std::min(now.size(), text.size());
    qsizetype head = 0;
    while (head < shortest && now[head] == text[head]) ++head;
    qsizetype tail = 0;
    while (tail < shortest - head && now[now.size() - 1 - tail] == text[text.size() - 1 - tail]) {
        ++tail;
    }
    QTextCursor cursor(edit.document());
    cursor.setPosition(static_cast<int>(head));
    cursor.setPosition(static_cast<int>(now.size() - tail), QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.insertText(text.mid(head, text.size() - head - tail));
    cursor.endEditBlock();
}

// A line editor cuts its text at 32,767 characters unless told otherwise; the model's boxes
// have no limit.
void TakeAnyLength(QLineEdit& line) { line.setMaxLength(std::numeric_limits<int>::max()); }

// "&" marks the access key in Qt too; Qt's own shortcut for it never fires, the binder's key
// filter takes the key first.
QString CaptionOf(const CaptionedControl& control) { return ToDisplayLines(control.Caption()); }

// An adapter that knows its control and its widget by their own types.
template <typename ControlType, typename WidgetType>
class KindAdapter : public ControlAdapter {
  public:
    KindAdapter(ControlType& control, WidgetType* widget, AdapterHost& host)
        : ControlAdapter(host), control_(control), widget_(widget) {}

    ControlType& Model() const override { return control_; }
    WidgetType* Widget() const override { return widget_; }

  protected:
    // A signal of the widget, heard while the adapter lives and only when it is the user's.
    template <typename Sender, typename Signal, typename Slot>
    void Hear(Sender* sender, Signal signal, Slot slot) {
        connect(sender, signal, this, [this, slot](auto... args) {
            if (Host().Listening()) slot(args...);
        });
    }
    // The user's action on the control.
    void Act(const std::function<void()>& action) { Host().UserAction(*this, action); }

  private:
    ControlType& control_;
    WidgetType* widget_;
};

class CommandButtonAdapter final : public KindAdapter<CommandButton, CommandButtonWidget> {
  public:
    CommandButtonAdapter(CommandButton& button, QWidget* parent, AdapterHost& host)
        : KindAdapter(button, new CommandButtonWidget(parent), host) {
        // Enter and Esc are the model's: Qt's own default-button handling stays out.
        Widget()->setAutoDefault(false);
        Hear(Widget(), &CommandButtonWidget::MousePressed,
             [this](MouseButton pressed, int shift, QPoint at) {
                 const TwipScale scale = Host().Scale();
                 Act([&] {
                     Model().MouseDown(pressed, shift, scale.ToTwips(at.x()),
                                       scale.ToTwips(at.y()));
                 });
             });
        // The release clicks, or ends the press without a click, in the model.
        Hear(Widget(), &CommandButtonWidget::MouseReleased,
             [this](MouseButton released, bool over) {
                 Act([&] { Model().MouseUp(released, over); });
             });
        // The arrow of a split button asks for its menu.
        Hear(Widget(), &CommandButtonWidget::MenuRequested,
             [this] { Act([this] { Model().OpenMenu(); }); });
        // A click of the keyboard (Space on the focused button); a mouse click is the model's
        // from its release.
        Hear(Widget(), &QPushButton::clicked, [this](bool) {
            if (!Widget()->InMouseRelease()) Act([this] { Model().Click(); });
        });
    }

    void Mirror(ControlChange change) override {
        if (change == ControlChange::kDefault) Widget()->setDefault(Model().IsDefault());
        if (change == ControlChange::kCaption) {
            Widget()->setText(CaptionOf(Model()));
            Widget()->SetSplit(Model().HasMenu());
        }
    }
};

class OptionButtonAdapter final : public KindAdapter<OptionButton, OptionButtonWidget> {
  public:
    OptionButtonAdapter(OptionButton& option, QWidget* parent, AdapterHost& host)
        : KindAdapter(option, new OptionButtonWidget(parent), host) {
        Widget()->setAutoExclusive(false);
        Hear(Widget(), &QAbstractButton::clicked,
             [this](bool) { Act([this] { Model().Click(); }); });
    }

    void Mirror(ControlChange change) override {
        if (change == ControlChange::kCaption) Widget()->setText(CaptionOf(Model()));
        if (change == ControlChange::kValue) Widget()->setChecked(Model().Value());
    }
};

class CheckBoxAdapter final : public KindAdapter<CheckBox, CheckBoxWidget> {
  public:
    CheckBoxAdapter(CheckBox& check, QWidget* parent, AdapterHost& host)
        : KindAdapter(check, new CheckBoxWidget(parent), host) {
        Widget()->setTristate(true);
        Hear(Widget(), &QAbstractButton::clicked,
             [this](bool) { Act([this] { Model().Click(); }); });
    }

    void Mirror(ControlChange change) override {
        if (change == ControlChange::kCaption) Widget()->setText(CaptionOf(Model()));
        if (change == ControlChange::kValue) Widget()->setCheckState(QtCheckState(Model().Value()));
    }
};

// A text box's text and selection as its widget holds them: positions of the widget's text.
struct EditorState {
    QString text;
    int start = 0;
    int end = 0;
};

// A text box in either of its editors. Only what differs is written: the caret of the user's
// own typing stays where it is, and a selection made backwards keeps its direction.
template <typename Editor>
class TextBoxAdapter : public KindAdapter<TextBox, Editor> {
  public:
    using KindAdapter<TextBox, Editor>::KindAdapter;

    void Mirror(ControlChange change) override {
        if (change != ControlChange::kText && change != ControlChange::kSelection) return;
        const TextBox& box = this->Model();
        const BoxText model = BoxText::FromModel(box.Text(), box.MultiLine());
        Write(model.Widget(), model.WidgetPosition(box.SelStart()),
              model.WidgetPosition(box.SelStart() + box.SelLength()), box.TextEdited());
    }

  protected:
    virtual EditorState Read() const = 0;
    // `edited`: the model's text came by an edit, which the editor's Undo is to take back;
    // else it was set whole.
    virtual void Write(const QString& text, int start, int end, bool edited) = 0;

    // The user's editing: what the widget holds now, unless the model has it already.
    void Report() {
        TextBox& box = this->Model();
        const EditorState state = Read();
        const BoxText now = BoxText::FromWidget(state.text, box.MultiLine());
        const int selStart = now.ModelPosition(state.start);
        const int selLength = now.ModelPosition(state.end) - selStart;
        if (now.Model() == box.Text() && selStart == box.SelStart() &&
            selLength == box.SelLength()) {
            return;
        }
        this->Act([&] { box.UserEdited(now.Model(), selStart, selLength); });
    }
};

class LineTextAdapter final : public TextBoxAdapter<QLineEdit> {
  public:
    LineTextAdapter(TextBox& box, QWidget* parent, AdapterHost& host)
        : TextBoxAdapter(box, new QLineEdit(parent), host) {
        Widget()->setAlignment(QtAlignment(box.TextAlignment()) | Qt::AlignVCenter);
        TakeAnyLength(*Widget());
        Hear(Widget(), &QLineEdit::textChanged, [this](const QString&) { Report(); });
        Hear(Widget(), &QLineEdit::cursorPositionChanged, [this](int, int) { Report(); });
        Hear(Widget(), &QLineEdit::selectionChanged, [this] { Report(); });
    }

  private:
    EditorState Read() const override {
        const QLineEdit& line = *Widget();
        const bool selected = line.hasSelectedText();
        return {line.text(), selected ? line.selectionStart() : line.cursorPosition(),
                selected ? line.selectionEnd() : line.cursorPosition()};
    }
    // The form edits no single-line box: its text is set whole, as the editor's setText does.
    void Write(const QString& text, int start, int end, bool) override {
        QLineEdit& line = *Widget();
        if (line.text() != text) line.setText(text);
        const EditorState now = Read();
        if (now.start == start && now.end == end) return;
        if (end > start) {
            line.setSelection(start, end - start);
        } else {
            line.setCursorPosition(start);
        }
    }
};

class MultiLineTextAdapter final : public TextBoxAdapter<QPlainTextEdit> {
  public:
    MultiLineTextAdapter(TextBox& box, QWidget* parent, AdapterHost& host)
        : TextBoxAdapter(box, new QPlainTextEdit(parent), host) {
        QPlainTextEdit& edit = *Widget();
        const bool horizontal =
            box.Bars() == ScrollBars::kHorizontal || box.Bars() == ScrollBars::kBoth;
        const bool vertical =
            box.Bars() == ScrollBars::kVertical || box.Bars() == ScrollBars::kBoth;
        // Without a horizontal bar the lines wrap at the box's width.
        edit.setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        edit.setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAlwaysOff);
        edit.setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        QTextOption option = edit.document()->defaultTextOption();
        option.setAlignment(QtAlignment(box.TextAlignment()));
        edit.document()->setDefaultTextOption(option);
        Hear(&edit, &QPlainTextEdit::textChanged, [this] { Report(); });
        Hear(&edit, &QPlainTextEdit::cursorPositionChanged, [this] { Report(); });
        Hear(&edit, &QPlainTextEdit::selectionChanged, [this] { Report(); });
    }

  private:
    EditorState Read() const override {
        const QTextCursor cursor = Widget()->textCursor();
        return {Widget()->document()->toRawText(), cursor.selectionStart(), cursor.selectionEnd()};
    }
    void Write(const QString& text, int start, int end, bool edited) override {
        QPlainTextEdit& edit = *Widget();
        // An edit, such as a keyword put in at the caret, is one step of the box's history;
        // a text set whole (a reset) starts the history afresh.
        const QString now = DocumentLines(edit);
        if (now != text) {
            if (edited) {
                EditInto(edit, now, text);
            } else {
                edit.setPlainText(text);
            }
        }
        const QTextCursor cursor = edit.textCursor();
        if (cursor.selectionStart() == start && cursor.selectionEnd() == end) return;
        QTextCursor selection(edit.document());
        selection.setPosition(start);
        selection.setPosition(end, QTextCursor::KeepAnchor);
        edit.setTextCursor(selection);
    }
};

// Code to read: read-only, fixed-pitch, coloured as Visual Basic, its marked lines shaded.
class CodeViewAdapter final : public KindAdapter<CodeView, CodePreviewWidget> {
  public:
    CodeViewAdapter(CodeView& view, QWidget* parent, AdapterHost& host)
        : KindAdapter(view, new CodePreviewWidget(parent), host) {}

    void Mirror(ControlChange change) override {
        if (change != ControlChange::kText) return;
        CodePreviewWidget& edit = *Widget();
        const QString text = ToDisplayLines(Model().Text());
        if (DocumentLines(edit) != text) {
            // The reader keeps the place they scrolled to while the code changes under it.
            const int scrolled = edit.verticalScrollBar()->value();
            edit.setPlainText(text);
            edit.verticalScrollBar()->setValue(scrolled);
        }
        std::vector<std::pair<int, int>> marks;
        for (const auto& [first, count] : Model().Marks()) marks.emplace_back(first, count);
        edit.SetMarks(std::move(marks));
        edit.SetTabColumns(Model().TabColumns());
    }
};

// The bar between two panes: a drag reaches the model as the top it asks for, in twips.
class SplitterAdapter final : public KindAdapter<Splitter, SplitterWidget> {
  public:
    SplitterAdapter(Splitter& splitter, QWidget* parent, AdapterHost& host)
        : KindAdapter(splitter, new SplitterWidget(parent), host) {
        // The widget may outlive its adapter: the drag then goes nowhere.
        Widget()->onDragged = [self = QPointer<SplitterAdapter>(this)](int top) {
            if (self.isNull() || !self->Host().Listening()) return;
            const TwipScale scale = self->Host().Scale();
            self->Act([&] { self->Model().DragTo(scale.ToTwips(top)); });
        };
    }
    void Mirror(ControlChange) override {}
};

// Lines to click, one at a time.
class ListBoxAdapter final : public KindAdapter<ListBox, QListWidget> {
  public:
    ListBoxAdapter(ListBox& list, QWidget* parent, AdapterHost& host)
        : KindAdapter(list, new QListWidget(parent), host) {
        // A long line wraps at the list's width, to be read whole.
        Widget()->setWordWrap(true);
        Widget()->setTextElideMode(Qt::ElideNone);
        Widget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Widget()->setResizeMode(QListView::Adjust);
        Hear(Widget(), &QListWidget::itemClicked, [this](QListWidgetItem* item) {
            const int row = Widget()->row(item);
            Act([&] { Model().Choose(row); });
        });
        // The line moved to with the keys is the model's selection, which Enter opens. The
        // view picks a line of its own too, as the list takes the focus while the binder
        // moves it there: the model hears of every move (it runs no handler for it).
        connect(Widget(), &QListWidget::currentRowChanged, this,
                [this](int row) { Model().SetListIndex(row); });
    }

    void Mirror(ControlChange change) override {
        if (change == ControlChange::kListIndex) {
            if (Widget()->currentRow() != Model().ListIndex())
                Widget()->setCurrentRow(Model().ListIndex());
            return;
        }
        if (change != ControlChange::kList) return;
        QListWidget& widget = *Widget();
        widget.clear();
        for (const std::string& line : Model().List()) {
            // A line too long for the list reads whole in its tip.
            auto* item = new QListWidgetItem(ToDisplayLines(line), &widget);
            item->setToolTip(item->text());
        }
    }
};

class ComboBoxAdapter final : public KindAdapter<ComboBox, QComboBox> {
  public:
    ComboBoxAdapter(ComboBox& combo, QWidget* parent, AdapterHost& host)
        : KindAdapter(combo, new QComboBox(parent), host) {
        QComboBox& widget = *Widget();
        if (combo.Style() == ComboStyle::kDropDownCombo) {
            widget.setEditable(true);
            TakeAnyLength(*widget.lineEdit());
            // The list is the model's: Enter adds nothing, and typing completes nothing.
            widget.setInsertPolicy(QComboBox::NoInsert);
            widget.setCompleter(nullptr);
            Hear(widget.lineEdit(), &QLineEdit::textEdited,
                 [this](const QString& text) { Act([&] { Model().SetText(FromQString(text)); }); });
        }
        Hear(&widget, &QComboBox::activated,
             [this](int index) { Act([&] { Model().Choose(index); }); });
    }

    void Mirror(ControlChange change) override {
        if (change != ControlChange::kText && change != ControlChange::kSelection &&
            change != ControlChange::kList && change != ControlChange::kListIndex) {
            return;
        }
        const ComboBox& combo = Model();
        QComboBox& widget = *Widget();
        bool sameList = widget.count() == combo.ListCount();
        for (int i = 0; sameList && i < combo.ListCount(); ++i) {
            sameList = widget.itemText(i) == ToQString(combo.List()[static_cast<std::size_t>(i)]);
        }
        if (!sameList) {
            widget.clear();
            for (const std::string& item : combo.List()) widget.addItem(ToQString(item));
        }
        if (widget.currentIndex() != combo.ListIndex()) widget.setCurrentIndex(combo.ListIndex());
        if (widget.isEditable()) {
            const QString text = ToQString(combo.Text());
            if (widget.currentText() != text) widget.setEditText(text);
        }
    }
};

class PictureBoxAdapter final : public KindAdapter<PictureBox, PictureBoxWidget> {
  public:
    PictureBoxAdapter(PictureBox& box, QWidget* parent, AdapterHost& host)
        : KindAdapter(box, new PictureBoxWidget(parent), host) {}

    void Mirror(ControlChange change) override {
        if (change != ControlChange::kPicture) return;
        const PictureBox& box = Model();
        Widget()->SetDrawing(box.Drawn(), ModelFont(box.FontName(), box.FontSize()));
    }
};

class ImageAdapter final : public KindAdapter<Image, PictureLabel> {
  public:
    ImageAdapter(Image& image, QWidget* parent, AdapterHost& host, std::filesystem::path pictureDir)
        : KindAdapter(image, new PictureLabel(parent), host), pictureDir_(std::move(pictureDir)) {}

    void Mirror(ControlChange change) override {
        if (change != ControlChange::kPicture) return;
        const Image& image = Model();
        Widget()->SetPicture(image.HasPicture()
                                 ? pictureDir_ / (Cp1252ToUtf8(image.Picture()) + ".svg")
                                 : std::filesystem::path());
    }

  private:
    std::filesystem::path pictureDir_;
};

class LabelAdapter final : public KindAdapter<Label, QLabel> {
  public:
    LabelAdapter(Label& label, QWidget* parent, AdapterHost& host)
        : KindAdapter(label, new QLabel(parent), host) {
        Widget()->setTextFormat(Qt::PlainText);
        Widget()->setWordWrap(true);
        Widget()->setAlignment(QtAlignment(label.TextAlignment()) | Qt::AlignTop);
    }

    void Mirror(ControlChange change) override {
        if (change != ControlChange::kCaption) return;
        // A label shows its access key only with a buddy; without one its marks go.
        const std::string& caption = Model().Caption();
        Widget()->setText(
            ToDisplayLines(Widget()->buddy() != nullptr ? caption : CaptionText(caption)));
    }
    void SetBuddy(QWidget* buddy) override {
        Widget()->setBuddy(buddy);
        Mirror(ControlChange::kCaption);
    }
};

class FrameAdapter final : public KindAdapter<Frame, QGroupBox> {
  public:
    FrameAdapter(Frame& frame, QWidget* parent, AdapterHost& host)
        : KindAdapter(frame, new QGroupBox(parent), host) {}

    void Mirror(ControlChange change) override {
        if (change == ControlChange::kCaption) Widget()->setTitle(CaptionOf(Model()));
    }
};

class LineAdapter final : public KindAdapter<Line, LineWidget> {
  public:
    LineAdapter(Line& line, QWidget* parent, AdapterHost& host)
        : KindAdapter(line, new LineWidget(parent), host) {}

    // A line's geometry is its ends: the widget is their bounding box, both ends inside.
    void Place(const TwipScale& scale) override {
        const Line& line = Model();
        const QPoint from = scale.ToPixels(line.X1(), line.Y1());
        const QPoint to = scale.ToPixels(line.X2(), line.Y2());
        const QRect box = QRect(from, to).normalized();
        Widget()->setGeometry(box);
        Widget()->SetLine(from - box.topLeft(), to - box.topLeft(), ModelColor(line.Color()));
    }
    void Mirror(ControlChange change) override {
        if (change == ControlChange::kPicture) Place(Host().Scale());
    }
};

}  // namespace

void ControlAdapter::Place(const TwipScale& scale) {
    const QRect pixels = scale.ToPixels(Model().Geometry());
    if (Widget()->geometry() == pixels) return;
    // An image's widget draws its artwork again at its new size.
    Widget()->setGeometry(pixels);
}

void ControlAdapter::MirrorAll() {
    for (const ControlChange change :
         {ControlChange::kDefault, ControlChange::kCaption, ControlChange::kValue,
          ControlChange::kPicture, ControlChange::kText, ControlChange::kList}) {
        Mirror(change);
    }
    MirrorAccessible();
}

void ControlAdapter::MirrorAccessible() {
    const Control& control = Model();
    std::string name = control.AccessibleName();
    const bool captioned =
        control.Kind() == ControlKind::kCommandButton ||
        control.Kind() == ControlKind::kOptionButton || control.Kind() == ControlKind::kCheckBox ||
        control.Kind() == ControlKind::kLabel || control.Kind() == ControlKind::kFrame ||
        control.Kind() == ControlKind::kListBox;
    if (name.empty() && captioned) {
        name = CaptionText(static_cast<const CaptionedControl&>(control).Caption());
    }
    QWidget& widget = *Widget();
    const QString accessibleName = ToDisplayLines(name);
    if (widget.accessibleName() != accessibleName) widget.setAccessibleName(accessibleName);
    const QString description = ToDisplayLines(control.Description());
    if (widget.accessibleDescription() != description) widget.setAccessibleDescription(description);
    const QString tip = ToDisplayLines(control.ToolTip());
    if (widget.toolTip() != tip) widget.setToolTip(tip);
}

void ControlAdapter::SetBuddy(QWidget*) {}

std::unique_ptr<ControlAdapter> MakeAdapter(Control& control, QWidget* parent, AdapterHost& host,
                                            const std::filesystem::path& resourceDir) {
    InstallAccessibleFactory();
    switch (control.Kind()) {
        case ControlKind::kCommandButton:
            return std::make_unique<CommandButtonAdapter>(static_cast<CommandButton&>(control),
                                                          parent, host);
        case ControlKind::kOptionButton:
            return std::make_unique<OptionButtonAdapter>(static_cast<OptionButton&>(control),
                                                         parent, host);
        case ControlKind::kCheckBox:
            return std::make_unique<CheckBoxAdapter>(static_cast<CheckBox&>(control), parent, host);
        case ControlKind::kTextBox: {
            auto& box = static_cast<TextBox&>(control);
            if (box.MultiLine()) return std::make_unique<MultiLineTextAdapter>(box, parent, host);
            return std::make_unique<LineTextAdapter>(box, parent, host);
        }
        case ControlKind::kComboBox:
            return std::make_unique<ComboBoxAdapter>(static_cast<ComboBox&>(control), parent, host);
        case ControlKind::kPictureBox:
            return std::make_unique<PictureBoxAdapter>(static_cast<PictureBox&>(control), parent,
                                                       host);
        case ControlKind::kImage:
            return std::make_unique<ImageAdapter>(static_cast<Image&>(control), parent, host,
                                                  resourceDir / "pictures");
        case ControlKind::kLabel:
            return std::make_unique<LabelAdapter>(static_cast<Label&>(control), parent, host);
        case ControlKind::kFrame:
            return std::make_unique<FrameAdapter>(static_cast<Frame&>(control), parent, host);
        case ControlKind::kLine:
            return std::make_unique<LineAdapter>(static_cast<Line&>(control), parent, host);
        case ControlKind::kCodeView:
            return std::make_unique<CodeViewAdapter>(static_cast<CodeView&>(control), parent, host);
        case ControlKind::kListBox:
            return std::make_unique<ListBoxAdapter>(static_cast<ListBox&>(control), parent, host);
        case ControlKind::kSplitter:
            return std::make_unique<SplitterAdapter>(static_cast<Splitter&>(control), parent, host);
    }
    return nullptr;
}

}  // namespace stubsmith
