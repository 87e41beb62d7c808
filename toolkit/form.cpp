// Forms of the toolkit: focus, keys and access keys.
#include "toolkit/form.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace stubsmith {

KeyStroke KeyStroke::Char(char c) {
    const auto byte = static_cast<unsigned char>(c);
    int code = 0;
    int shift = 0;
    if (std::isalpha(byte) && byte < 0x80) {
        code = std::toupper(byte);
        if (std::isupper(byte)) shift = kShiftMask;
    } else if (std::isdigit(byte)) {
        code = byte;
    } else if (c == ' ') {
        code = keys::kSpace;
    }
    return {code, shift, c};
}

KeyStroke KeyStroke::Ctrl(char letter) {
    return {std::toupper(static_cast<unsigned char>(letter)), kCtrlMask, 0};
}

KeyStroke KeyStroke::Alt(char letter) {
    return {std::toupper(static_cast<unsigned char>(letter)), kAltMask, 0};
}

KeyStroke KeyStroke::Key(int keyCode, int shift) { return {keyCode, shift, 0}; }

Form::Form(std::string name, std::string caption, Rect geometry)
    : name_(std::move(name)), caption_(std::move(caption)), geometry_(geometry) {}

Form::~Form() = default;

Form::EventScope::EventScope(Form& form) : form_(form) { ++form_.eventDepth_; }

Form::EventScope::~EventScope() {
    if (--form_.eventDepth_ > 0) return;
    if (!form_.pendingUnload_) {
        form_.Settled.Emit();
        return;
    }
    // The unload may destroy the form: nothing of it is touched after the call.
    std::function<void()> unload = std::exchange(form_.pendingUnload_, {});
    form_.Unloading.Emit();
    unload();
}

void Form::RequestUnload(std::function<void()> unload) {
    if (pendingUnload_) return;
    if (eventDepth_ == 0) {
        Unloading.Emit();
        unload();
        return;
    }
    pendingUnload_ = std::move(unload);
}

void Form::Notify(FormChange change) { Changed.Emit(change); }

void Form::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    Notify(FormChange::kCaption);
}

void Form::SetGeometry(const Rect& geometry) {
    if (geometry_ == geometry) return;
    geometry_ = geometry;
    Notify(FormChange::kGeometry);
}

void Form::Move(int left, int top) { SetGeometry({left, top, geometry_.width, geometry_.height}); }

void Form::SetSizable(bool sizable) {
    if (sizable == sizable_) return;
    sizable_ = sizable;
    Notify(FormChange::kGeometry);
}

void Form::SetMinimumSize(int width, int height) {
    if (width == minWidth_ && height == minHeight_) return;
    minWidth_ = width;
    minHeight_ = height;
    Notify(FormChange::kGeometry);
}

void Form::Resize(int width, int height) {
    EventScope scope(*this);
    if (!sizable_) return;
    const Rect wanted{geometry_.left, geometry_.top, std::max(width, minWidth_),
                      std::max(height, minHeight_)};
    if (wanted == geometry_) return;
    SetGeometry(wanted);
    if (onResize) onResize();
}

void Form::Show() {
    if (!visible_) {
        visible_ = true;
        Notify(FormChange::kVisible);
    }
    Notify(FormChange::kActivated);
    if (onActivate) onActivate();
}

void Form::Hide() {
    if (!visible_) return;
    visible_ = false;
    Notify(FormChange::kVisible);
}

void Form::Register(Control& control) {
    controls_.push_back(&control);
    Notify(FormChange::kControls);
}

void Form::Unregister(Control& control) {
    std::erase(controls_, &control);
    if (focus_ == &control) focus_ = nullptr;
}

Control* Form::Find(std::string_view name, int index) const {
    for (Control* control : controls_) {
        if (control->Name() == name && control->Index() == index) return control;
    }
    return nullptr;
}

void Form::ControlChanged(Control&) {
    // A control that can no longer be used gives the focus up.
    if (focus_ != nullptr && !(focus_->Shown() && focus_->Usable())) ClearFocus();
}

bool Form::SetFocus(Control& control) {
    if (&control.Owner() != this || !control.Focusable() || !control.Shown() || !control.Usable()) {
        return false;
    }
    if (focus_ != &control) {
        focus_ = &control;
        Notify(FormChange::kFocus);
    }
    return true;
}

void Form::ClearFocus() {
    if (focus_ == nullptr) return;
    focus_ = nullptr;
    Notify(FormChange::kFocus);
}

CommandButton* Form::DefaultButton() const {
    for (Control* control : controls_) {
        if (control->Kind() == ControlKind::kCommandButton &&
            static_cast<CommandButton*>(control)->IsDefault()) {
            return static_cast<CommandButton*>(control);
        }
    }
    return nullptr;
}

CommandButton* Form::CancelButton() const {
    for (Control* control : controls_) {
        if (control->Kind() == ControlKind::kCommandButton &&
            static_cast<CommandButton*>(control)->IsCancel()) {
            return static_cast<CommandButton*>(control);
        }
    }
    return nullptr;
}

std::vector<Control*> Form::TabOrder() const {
    std::vector<Control*> order;
    for (Control* control : controls_) {
        if (!control->Focusable() || !control->TabStop() || !control->Shown() ||
            !control->Usable()) {
            continue;
        }
        order.push_back(control);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
    // Of a group of option buttons the Tab key stops at the selected one (or, with none
    // selected, the first): the arrow keys move within the group.
    std::vector<Control*> stops;
    for (Control* control : order) {
        if (control->Kind() != ControlKind::kOptionButton) {
            stops.push_back(control);
            continue;
        }
        Control* chosen = nullptr;
        for (Control* other : order) {
            if (other->Kind() == ControlKind::kOptionButton &&
                other->Container() == control->Container()) {
                if (chosen == nullptr) chosen = other;
                if (static_cast<OptionButton*>(other)->Value()) {
                    chosen = other;
                    break;
                }
            }
        }
        if (chosen == control) stops.push_back(control);
    }
    return stops;
}

bool Form::MoveFocus(bool forward) {
    const std::vector<Control*> order = TabOrder();
    if (order.empty()) return false;
    auto at = std::find(order.begin(), order.end(), focus_);
    std::size_t next = 0;
    if (at == order.end()) {
        next = forward ? 0 : order.size() - 1;
    } else {
        const auto position = static_cast<std::size_t>(at - order.begin());
        next =
            forward ? (position + 1) % order.size() : (position + order.size() - 1) % order.size();
    }
    return SetFocus(*order[next]);
}

bool Form::MoveInGroup(OptionButton& from, bool forward) {
    std::vector<Control*> group;
    for (Control* control : controls_) {
        if (control->Kind() == ControlKind::kOptionButton &&
            control->Container() == from.Container() &&
            (control == &from || (control->Shown() && control->Usable()))) {
            group.push_back(control);
        }
    }
    std::stable_sort(group.begin(), group.end(),
                     [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
    if (group.size() < 2) return false;
    const auto at =
        static_cast<std::size_t>(std::find(group.begin(), group.end(), &from) - group.begin());
    const std::size_t next =
        forward ? (at + 1) % group.size() : (at + group.size() - 1) % group.size();
    Activate(*group[next]);
    return true;
}

void Form::Activate(Control& control) {
    switch (control.Kind()) {
        case ControlKind::kCommandButton:
            SetFocus(control);
            static_cast<CommandButton&>(control).Click();
            break;
        case ControlKind::kOptionButton:
            SetFocus(control);
            static_cast<OptionButton&>(control).Click();
            break;
        case ControlKind::kCheckBox:
            SetFocus(control);
            static_cast<CheckBox&>(control).Click();
            break;
        default:
            SetFocus(control);
            break;
    }
}

bool Form::AccessKey(char letter) {
    // The control an access key reaches: the control itself, or for a label or a frame the
    // first control after it in tab order that can take the focus.
    const std::vector<Control*> stops = TabOrder();
    const auto after = [&stops](const Control& marker) -> Control* {
        for (Control* control : stops) {
            if (control->TabIndex() > marker.TabIndex()) return control;
        }
        return nullptr;
    };
    std::vector<std::pair<Control*, Control*>> candidates;  // (marked control, target)
    std::vector<Control*> marked;
    for (Control* control : controls_) {
        const bool captioned = control->Kind() == ControlKind::kCommandButton ||
                               control->Kind() == ControlKind::kOptionButton ||
                               control->Kind() == ControlKind::kCheckBox ||
                               control->Kind() == ControlKind::kLabel ||
                               control->Kind() == ControlKind::kFrame;
        if (!captioned || !control->Shown() || !control->Usable()) continue;
        if (static_cast<CaptionedControl*>(control)->AccessKey() != letter) continue;
        marked.push_back(control);
    }
    std::stable_sort(marked.begin(), marked.end(),
                     [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
    for (Control* control : marked) {
        Control* target = control->Focusable() ? control : after(*control);
        if (target != nullptr) candidates.push_back({control, target});
    }
    if (candidates.empty()) return false;
    if (candidates.size() == 1) {
        Activate(*candidates.front().second);
        return true;
    }
    // Several controls share the key: it moves the focus to the next of them, and acts on
    // none, so that the user sees which one will act.
    std::size_t next = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].second == focus_) next = (i + 1) % candidates.size();
    }
    SetFocus(*candidates[next].second);
    return true;
}

KeyOutcome Form::OfferKey(const KeyStroke& stroke) {
    EventScope scope(*this);
    if (keyPreview_ && onKeyDown && stroke.keyCode != 0) {
        int keyCode = stroke.keyCode;
        onKeyDown(keyCode, stroke.shift);
        if (keyCode == 0) return KeyOutcome::kHandled;  // the handler discarded the key
    }
    const bool alt = (stroke.shift & kAltMask) != 0;
    const bool ctrl = (stroke.shift & kCtrlMask) != 0;
    // A split button's menu: Alt+Down, the Menu key or Shift+F10 while it has the focus.
    if (focus_ != nullptr && focus_->Kind() == ControlKind::kCommandButton &&
        static_cast<CommandButton&>(*focus_).HasMenu() &&
        ((stroke.keyCode == keys::kDown && stroke.shift == kAltMask) ||
         (stroke.keyCode == keys::kApps && stroke.shift == 0) ||
         (stroke.keyCode == keys::kF10 && stroke.shift == kShiftMask))) {
        static_cast<CommandButton&>(*focus_).OpenMenu();
        return KeyOutcome::kHandled;
    }
    if (alt && !ctrl)
        return AccessKey(static_cast<char>(stroke.keyCode)) ? KeyOutcome::kHandled
                                                            : KeyOutcome::kPassed;
    const bool plain = stroke.shift == 0;
    // Enter presses the button that has the focus, as every desktop's dialogs do; elsewhere,
    // in a multi-line box too, the default button.
    if (stroke.keyCode == keys::kReturn && !ctrl && focus_ != nullptr &&
        focus_->Kind() == ControlKind::kCommandButton && focus_->Shown() && focus_->Usable()) {
        static_cast<CommandButton&>(*focus_).Click();
        return KeyOutcome::kHandled;
    }
    // Enter and Space on a list open its selected line (the first while none is), as a click
    // on it does: the list takes them before the default button.
    if ((stroke.keyCode == keys::kReturn || stroke.keyCode == keys::kSpace) && plain &&
        focus_ != nullptr && focus_->Kind() == ControlKind::kListBox) {
        auto& list = static_cast<ListBox&>(*focus_);
        if (!list.List().empty()) {
            const int row = std::max(list.ListIndex(), 0);
            list.SetListIndex(row);
            list.Choose(row);
            return KeyOutcome::kHandled;
        }
    }
    if (stroke.keyCode == keys::kReturn && !ctrl) {
        if (CommandButton* button = DefaultButton();
            button && button->Shown() && button->Usable()) {
            button->Click();
            return KeyOutcome::kHandled;
        }
    }
    // The arrow keys move the selection within a group of option buttons, in tab order,
    // round from the last to the first; Tab leaves the group.
    const bool arrow = stroke.keyCode == keys::kUp || stroke.keyCode == keys::kDown ||
                       stroke.keyCode == keys::kLeft || stroke.keyCode == keys::kRight;
    if (arrow && plain && focus_ != nullptr && focus_->Kind() == ControlKind::kOptionButton) {
        const bool forward = stroke.keyCode == keys::kDown || stroke.keyCode == keys::kRight;
        if (MoveInGroup(static_cast<OptionButton&>(*focus_), forward)) return KeyOutcome::kHandled;
    }
    if (stroke.keyCode == keys::kEscape) {
        if (CommandButton* button = CancelButton(); button && button->Shown() && button->Usable()) {
            button->Click();
            return KeyOutcome::kHandled;
        }
    }
    if (stroke.keyCode == keys::kTab && !ctrl) {
        MoveFocus((stroke.shift & kShiftMask) == 0);
        return KeyOutcome::kHandled;
    }

    // The character the key types, as a KeyPress handler sees it: Ctrl with a letter gives
    // 1 to 26, Ctrl+Enter a line feed.
    int keyAscii = 0;
    if (ctrl && stroke.keyCode >= 'A' && stroke.keyCode <= 'Z') {
        keyAscii = stroke.keyCode - 'A' + 1;
    } else if (stroke.keyCode == keys::kReturn) {
        keyAscii = ctrl ? 10 : 13;
    } else if (stroke.keyCode == keys::kBack) {
        keyAscii = 8;
    } else if (stroke.keyCode == keys::kEscape) {
        keyAscii = 27;
    } else if (stroke.character != 0) {
        keyAscii = static_cast<unsigned char>(stroke.character);
    }
    if (keyAscii == 0) return KeyOutcome::kPassed;
    if (focus_ != nullptr && focus_->Kind() == ControlKind::kTextBox) {
        auto& box = static_cast<TextBox&>(*focus_);
        if (box.onKeyPress) {
            KeyPressEvent event{keyAscii, stroke.keyCode, stroke.shift};
            box.onKeyPress(event);
            if (event.keyAscii == 0) return KeyOutcome::kHandled;
        }
    }
    return KeyOutcome::kPassed;
}

void Form::PressKey(const KeyStroke& stroke) {
    EventScope scope(*this);
    if (OfferKey(stroke) == KeyOutcome::kHandled) return;
    if (focus_ == nullptr) return;
    switch (focus_->Kind()) {
        case ControlKind::kTextBox: {
            const bool ctrl = (stroke.shift & kCtrlMask) != 0;
            int keyAscii = 0;
            if (stroke.keyCode == keys::kReturn) {
                keyAscii = ctrl ? 10 : 13;
            } else if (stroke.keyCode == keys::kBack) {
                keyAscii = 8;
            } else if (!ctrl && stroke.character != 0) {
                keyAscii = static_cast<unsigned char>(stroke.character);
            }
            EditText(static_cast<TextBox&>(*focus_), stroke, keyAscii);
            break;
        }
        case ControlKind::kCommandButton:
        case ControlKind::kCheckBox:
        case ControlKind::kOptionButton:
            if (stroke.keyCode == keys::kSpace) Activate(*focus_);
            break;
        default:
            break;
    }
}

void Form::EditText(TextBox& box, const KeyStroke& stroke, int keyAscii) {
    // A small editor, enough for tests of handlers that work on the caret and the selection.
    const int length = static_cast<int>(box.Text().size());
    switch (stroke.keyCode) {
        case keys::kLeft:
            box.SetSelStart(box.SelLength() > 0 ? box.SelStart() : box.SelStart() - 1);
            return;
        case keys::kRight:
            box.SetSelStart(box.SelStart() + std::max(box.SelLength(), 1));
            return;
        case keys::kHome:
            box.SetSelStart(0);
            return;
        case keys::kEnd:
            box.SetSelStart(length);
            return;
        case keys::kDelete:
            if (box.SelLength() == 0) box.SetSelLength(1);
            box.SetSelText("");
            return;
        default:
            break;
    }
    if (keyAscii == 8) {
        if (box.SelLength() == 0 && box.SelStart() > 0) {
            // A line break goes as one.
            const std::string& text = box.Text();
            const int at = box.SelStart();
            const int back =
                at >= 2 && text.compare(static_cast<std::size_t>(at - 2), 2, "\r\n") == 0 ? 2 : 1;
            box.SetSelStart(at - back);
            box.SetSelLength(back);
        }
        box.SetSelText("");
    } else if (keyAscii == 10 || keyAscii == 13) {
        if (box.MultiLine()) box.SetSelText("\r\n");
    } else if (keyAscii >= 32) {
        box.SetSelText(std::string(1, static_cast<char>(keyAscii)));
    }
}

void Form::Type(std::string_view text) {
    EventScope scope(*this);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            PressKey(KeyStroke::Key(keys::kReturn, kCtrlMask));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        PressKey(KeyStroke::Char(text[i]));
    }
}

void Form::PopupMenu(Menu& menu, const PopupPlace& place, PopupMenuService& service) {
    EventScope scope(*this);
    const std::optional<int> chosen = service.Popup(menu, place);
    if (chosen) menu.Choose(*chosen);
}

}  // namespace stubsmith
