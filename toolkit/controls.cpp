// The controls of the toolkit.
#include "toolkit/controls.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "toolkit/form.h"

namespace stubsmith {

char AccessKeyOf(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;  // "&&" is a literal ampersand
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

std::string CaptionText(std::string_view caption) {
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // "&&" stands for one "&"; a single "&" only marks the next letter.
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                text += '&';
                ++i;
            }
            continue;
        }
        text += caption[i];
    }
    return text;
}

// --- Control --------------------------------------------------------------------------------

Control::Control(Form& form, ControlKind kind, std::string name, int index)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index) {
    form_.Register(*this);
}

Control::~Control() { form_.Unregister(*this); }

std::string Control::DisplayName() const {
    return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

void Control::SetAccessibleName(std::string name) {
    if (name == accessibleName_) return;
    accessibleName_ = std::move(name);
    Notify(ControlChange::kCaption);
}

void Control::SetDescription(std::string description) {
    if (description == description_) return;
    description_ = std::move(description);
    Notify(ControlChange::kCaption);
}

void Control::SetToolTip(std::string tip) {
    if (tip == toolTip_) return;
    toolTip_ = std::move(tip);
    Notify(ControlChange::kCaption);
}

void Control::Notify(ControlChange change) {
    changed_.Emit(*this, change);
    form_.ControlChanged(*this);
}

void Control::Move(int left, int top) {
    if (geometry_.left == left && geometry_.top == top) return;
    geometry_.left = left;
    geometry_.top = top;
    Notify(ControlChange::kGeometry);
}

void Control::SetGeometry(const Rect& geometry) {
    if (geometry_ == geometry) return;
    geometry_ = geometry;
    Notify(ControlChange::kGeometry);
}

void Control::SetContainer(Control* container) {
    if (container_ == container) return;
    container_ = container;
    Notify(ControlChange::kGeometry);
}

void Control::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Notify(ControlChange::kVisible);
}

bool Control::Shown() const {
    for (const Control* c = this; c != nullptr; c = c->container_) {
        if (!c->visible_) return false;
    }
    return true;
}

void Control::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Notify(ControlChange::kEnabled);
}

bool Control::Usable() const {
    for (const Control* c = this; c != nullptr; c = c->container_) {
        if (!c->enabled_) return false;
    }
    return true;
}

void Control::SetTabIndex(int tabIndex) {
    if (tabIndex_ == tabIndex) return;
    tabIndex_ = tabIndex;
    Notify(ControlChange::kTabOrder);
}

void Control::SetTabStop(bool tabStop) {
    if (tabStop_ == tabStop) return;
    tabStop_ = tabStop;
    Notify(ControlChange::kTabOrder);
}

bool Control::Focusable() const {
    switch (kind_) {
        case ControlKind::kCommandButton:
        case ControlKind::kOptionButton:
        case ControlKind::kCheckBox:
        case ControlKind::kTextBox:
        case ControlKind::kComboBox:
        case ControlKind::kCodeView:
        case ControlKind::kListBox:
            return true;
        default:
            return false;
    }
}

void CaptionedControl::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    Notify(ControlChange::kCaption);
}

// --- Buttons and boxes ----------------------------------------------------------------------

CommandButton::CommandButton(Form& form, std::string name, int index)
    : CaptionedControl(form, ControlKind::kCommandButton, std::move(name), index) {}

void CommandButton::SetDefault(bool isDefault) {
    if (isDefault) {
        for (Control* control : Owner().Controls()) {
            if (control != this && control->Kind() == ControlKind::kCommandButton) {
                static_cast<CommandButton*>(control)->ClearDefault();
            }
        }
    }
    if (default_ == isDefault) return;
    default_ = isDefault;
    Notify(ControlChange::kDefault);
}

void CommandButton::ClearDefault() {
    if (!default_) return;
    default_ = false;
    Notify(ControlChange::kDefault);
}

void CommandButton::Click() {
    Form::EventScope scope(Owner());
    if (!Shown() || !Usable()) return;
    if (onClick) onClick();
}

void CommandButton::MouseDown(MouseButton button, int shift, int x, int y) {
    Form::EventScope scope(Owner());
    if (!Shown() || !Usable()) return;
    if (button == MouseButton::kLeft) pressed_ = true;
    if (onMouseDown) onMouseDown(button, shift, x, y);
}

void CommandButton::MouseUp(MouseButton button, bool over) {
    Form::EventScope scope(Owner());
    if (button != MouseButton::kLeft || !pressed_) return;
    pressed_ = false;
    // MouseDown's handler may have hidden or disabled the button: then nothing is clicked.
    if (over && Shown() && Usable()) {
        if (onClick) onClick();
    } else if (onPressCancelled) {
        onPressCancelled();
    }
}

void CommandButton::Press(MouseButton button, int shift, int x, int y) {
    Form::EventScope scope(Owner());
    MouseDown(button, shift, x, y);
    MouseUp(button, true);
}

OptionButton::OptionButton(Form& form, std::string name, int index)
    : CaptionedControl(form, ControlKind::kOptionButton, std::move(name), index) {}

void OptionButton::SetValue(bool value) {
    if (!value) {
        if (value_) {
            value_ = false;
            Notify(ControlChange::kValue);
        }
        return;
    }
    // The option buttons of one container exclude each other.
    for (Control* control : Owner().Controls()) {
        if (control != this && control->Kind() == ControlKind::kOptionButton &&
            control->Container() == Container()) {
            static_cast<OptionButton*>(control)->SetValue(false);
        }
    }
    if (!value_) {
        value_ = true;
        Notify(ControlChange::kValue);
    }
    if (onClick) onClick(Index());
}

void OptionButton::Click() {
    Form::EventScope scope(Owner());
    if (!Shown() || !Usable()) return;
    SetValue(true);
}

CheckBox::CheckBox(Form& form, std::string name, int index)
    : CaptionedControl(form, ControlKind::kCheckBox, std::move(name), index) {}

void CheckBox::SetValue(int value) {
    value = std::clamp(value, 0, 2);
    if (value_ == value) return;
    value_ = value;
    Notify(ControlChange::kValue);
    if (onClick) onClick();
}

void CheckBox::Click() {
    Form::EventScope scope(Owner());
    if (!Shown() || !Usable()) return;
    SetValue(value_ == 1 ? 0 : 1);
}

TextBox::TextBox(Form& form, std::string name, int index)
    : Control(form, ControlKind::kTextBox, std::move(name), index) {}

void TextBox::ReplaceText(std::string text, int selStart, int selLength, bool edit) {
    const bool changed = text != text_;
    const bool moved = selStart != selStart_ || selLength != selLength_;
    if (changed) textEdited_ = edit;
    text_ = std::move(text);
    selStart_ = selStart;
    selLength_ = selLength;
    ClampSelection();
    if (changed) Notify(ControlChange::kText);
    if (changed || moved) Notify(ControlChange::kSelection);
    if (changed && onChange) onChange();
}

void TextBox::ClampSelection() {
    const int length = static_cast<int>(text_.size());
    selStart_ = std::clamp(selStart_, 0, length);
    selLength_ = std::clamp(selLength_, 0, length - selStart_);
}

void TextBox::SetText(std::string text) { ReplaceText(std::move(text), 0, 0, false); }

void TextBox::SetSelStart(int start) {
    const int before = selStart_;
    const int beforeLength = selLength_;
    selStart_ = start;
    selLength_ = 0;
    ClampSelection();
    if (selStart_ != before || selLength_ != beforeLength) Notify(ControlChange::kSelection);
}

void TextBox::SetSelLength(int length) {
    const int before = selLength_;
    selLength_ = length;
    ClampSelection();
    if (selLength_ != before) Notify(ControlChange::kSelection);
}

std::string TextBox::SelText() const {
    return text_.substr(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void TextBox::SetSelText(std::string_view text) {
    std::string next = text_;
    next.replace(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_), text);
    ReplaceText(std::move(next), selStart_ + static_cast<int>(text.size()), 0, true);
}

void TextBox::UserEdited(std::string text, int selStart, int selLength) {
    Form::EventScope scope(Owner());
    ReplaceText(std::move(text), selStart, selLength, true);
}

ComboBox::ComboBox(Form& form, std::string name, int index)
    : Control(form, ControlKind::kComboBox, std::move(name), index) {}

void ComboBox::AddItem(std::string item) {
    items_.push_back(std::move(item));
    Notify(ControlChange::kList);
}

void ComboBox::Clear() {
    items_.clear();
    listIndex_ = -1;
    Notify(ControlChange::kList);
    if (!text_.empty()) {
        text_.clear();
        Notify(ControlChange::kText);
    }
}

void ComboBox::SetListIndex(int index) {
    if (index < -1 || index >= ListCount()) return;
    const std::string text = index < 0 ? std::string() : items_[static_cast<std::size_t>(index)];
    const bool textChanged = text != text_;
    listIndex_ = index;
    text_ = text;
    Notify(ControlChange::kListIndex);
    if (textChanged) Notify(ControlChange::kText);
    if (onClick) onClick();
    // A choice from the list that changes an editable box's text changes its text: whatever
    // follows the text hears of it, as it does of typing.
    if (textChanged && style_ == ComboStyle::kDropDownCombo && onChange) onChange();
}

void ComboBox::Choose(int index) {
    Form::EventScope scope(Owner());
    SetListIndex(index);
}

void ComboBox::SetText(std::string text) {
    if (style_ == ComboStyle::kDropDownList) {
        // A list box takes only its own items.
        const auto found = std::find(items_.begin(), items_.end(), text);
        if (found != items_.end()) SetListIndex(static_cast<int>(found - items_.begin()));
        return;
    }
    if (text == text_) return;
    text_ = std::move(text);
    const auto found = std::find(items_.begin(), items_.end(), text_);
    const int index = found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
    if (index != listIndex_) {
        listIndex_ = index;
        Notify(ControlChange::kListIndex);
    }
    Notify(ControlChange::kText);
    if (onChange) onChange();
}

// --- Containers and decorations -------------------------------------------------------------

PictureBox::PictureBox(Form& form, std::string name, int index)
    : Control(form, ControlKind::kPictureBox, std::move(name), index) {
    SetTabStop(false);
}

void PictureBox::Cls() {
    if (drawn_.empty()) return;
    drawn_.clear();
    Notify(ControlChange::kPicture);
}

void PictureBox::Print(DrawnLine line) {
    drawn_.push_back(std::move(line));
    Notify(ControlChange::kPicture);
}

void PictureBox::SetFont(std::string name, double size) {
    fontName_ = std::move(name);
    fontSize_ = size;
    Notify(ControlChange::kPicture);
}

Image::Image(Form& form, std::string name, int index)
    : Control(form, ControlKind::kImage, std::move(name), index) {
    SetTabStop(false);
}

void Image::SetPicture(std::string picture) {
    if (picture_ == picture) return;
    picture_ = std::move(picture);
    Notify(ControlChange::kPicture);
}

Label::Label(Form& form, std::string name, int index)
    : CaptionedControl(form, ControlKind::kLabel, std::move(name), index) {
    SetTabStop(false);
}

Frame::Frame(Form& form, std::string name, int index)
    : CaptionedControl(form, ControlKind::kFrame, std::move(name), index) {
    SetTabStop(false);
}

Line::Line(Form& form, std::string name, int index)
    : Control(form, ControlKind::kLine, std::move(name), index) {
    SetTabStop(false);
}

void Line::SetEnds(int x1, int y1, int x2, int y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    SetGeometry({std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1});
}

void Line::SetColor(std::uint32_t color) {
    if (color_ == color) return;
    color_ = color;
    Notify(ControlChange::kPicture);
}

// --- Views of code and lists ---------------------------------------------------------------

CodeView::CodeView(Form& form, std::string name, int index)
    : Control(form, ControlKind::kCodeView, std::move(name), index) {}

void CodeView::SetText(std::string text, std::vector<std::pair<int, int>> marks) {
    if (text == text_ && marks == marks_) return;
    text_ = std::move(text);
    marks_ = std::move(marks);
    Notify(ControlChange::kText);
}

void CommandButton::SetHasMenu(bool hasMenu) {
    if (hasMenu == hasMenu_) return;
    hasMenu_ = hasMenu;
    Notify(ControlChange::kCaption);
}

void CommandButton::OpenMenu() {
    Form::EventScope scope(Owner());
    if (!hasMenu_ || !Shown() || !Usable()) return;
    if (onMenu) onMenu();
}

void CodeView::SetTabColumns(int columns) {
    columns = std::max(columns, 1);
    if (columns == tabColumns_) return;
    tabColumns_ = columns;
    Notify(ControlChange::kText);
}

ListBox::ListBox(Form& form, std::string name, int index)
    : CaptionedControl(form, ControlKind::kListBox, std::move(name), index) {}

void ListBox::SetList(std::vector<std::string> items) {
    if (items == items_) return;
    items_ = std::move(items);
    listIndex_ = -1;
    Notify(ControlChange::kList);
}

void ListBox::SetListIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    if (index == listIndex_) return;
    listIndex_ = index;
    Notify(ControlChange::kListIndex);
}

void ListBox::Choose(int index) {
    Form::EventScope scope(Owner());
    if (!Shown() || !Usable() || index < 0 || index >= static_cast<int>(items_.size())) return;
    if (onClick) onClick(index);
}

Splitter::Splitter(Form& form, std::string name, int index)
    : Control(form, ControlKind::kSplitter, std::move(name), index) {
    SetTabStop(false);
}

void Splitter::DragTo(int top) {
    Form::EventScope scope(Owner());
    if (!Shown() || !Usable()) return;
    if (onDrag) onDrag(top);
}

}  // namespace stubsmith
