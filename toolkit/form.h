// A form of the toolkit without a display: its caption, geometry, controls, keyboard focus,
// default and cancel buttons, key preview, access keys and popup menus, and its Load,
// Activate and Unload events. Views mirror it; tests drive it as a user would.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/signal.h"
#include "toolkit/controls.h"
#include "toolkit/menu.h"

namespace stubsmith {

/// What changed in a form, for views that mirror it.
enum class FormChange {
    kCaption,
    kGeometry,
    kFocus,      ///< the control holding the keyboard focus
    kVisible,    ///< shown or hidden
    kControls,   ///< controls were added
    kActivated,  ///< the form was brought to the front and activated
};

/// One key stroke as the user makes it: the key code (keys:: or an upper-case letter or
/// digit), the modifier keys (ShiftMask bits), and the character it types, 0 for none.
struct KeyStroke {
    int keyCode = 0;
    int shift = 0;
    char character = 0;

    /// A key that types `c` (Windows-1252), with Shift for upper-case letters.
    static KeyStroke Char(char c);
    /// Ctrl with a letter: Ctrl+P.
    static KeyStroke Ctrl(char letter);
    /// Alt with a letter: an access key.
    static KeyStroke Alt(char letter);
    /// A key that types nothing by itself: Enter, Tab, Esc, F1...
    static KeyStroke Key(int keyCode, int shift = 0);
};

/// How a form dealt with a key stroke that it was offered first.
enum class KeyOutcome {
    kHandled,  ///< a handler discarded it, or the form acted on it: the view drops it
    kPassed,   ///< the focused control's own editing takes it (the view's widget, or, without
               ///< a view, the form's small editor)
};

/// A form: the window that controls stand in. Controls are owned elsewhere (the form that
/// the program designs) and register themselves when they are made.
class Form {
  public:
    Form(std::string name, std::string caption, Rect geometry);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    /// Position and size in twips; the size is the inside of the window.
    const Rect& Geometry() const { return geometry_; }
    void SetGeometry(const Rect& geometry);
    void Move(int left, int top);

    /// Whether the user may resize the window (a sizable border, as VB's BorderStyle 2); a
    /// fixed window keeps the size the form gives it.
    bool Sizable() const { return sizable_; }
    void SetSizable(bool sizable);
    /// The least inside size the user may give a sizable window, in twips (kGeometry).
    int MinWidth() const { return minWidth_; }
    int MinHeight() const { return minHeight_; }
    void SetMinimumSize(int width, int height);
    /// The user resizes the window, as a view reports it: the inside size, at least the
    /// minimum, becomes the form's, and Resize runs. Nothing for a fixed window.
    void Resize(int width, int height);

    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool preview) { keyPreview_ = preview; }
    int HelpContextID() const { return helpContextID_; }
    void SetHelpContextID(int id) { helpContextID_ = id; }

    bool Visible() const { return visible_; }
    /// Shows the form (modelessly) and activates it.
    void Show();
    void Hide();

    /// Every control of the form, in the order they were made.
    const std::vector<Control*>& Controls() const { return controls_; }
    /// The control called `name` (with `index` for an element of a control array).
    Control* Find(std::string_view name, int index = -1) const;

    /// The control holding the keyboard focus; null when none does.
    Control* ActiveControl() const { return focus_; }
    /// Gives the focus to `control`; false (and nothing changes) when it cannot take it: it
    /// is not shown, not usable or cannot hold the focus at all.
    bool SetFocus(Control& control);
    /// The focused control stops holding the focus (the window itself has it).
    void ClearFocus();

    /// The default button (pressed by Enter) and the cancel button (pressed by Esc).
    CommandButton* DefaultButton() const;
    CommandButton* CancelButton() const;

    /// Offers a key stroke to the form and its handlers, as a view does before its widget
    /// sees the key: key preview (KeyDown of the form), Enter for the default button, Esc for
    /// the cancel button, Tab and Shift+Tab for the focus, Alt with a letter for an access
    /// key, then the focused control's KeyPress. The view drops a handled key.
    KeyOutcome OfferKey(const KeyStroke& stroke);
    /// A key stroke without a view: OfferKey, then, for a key passed on, the focused text
    /// box's own editing (typing at the caret over the selection, Backspace, Delete, the
    /// arrows, and a line break for Ctrl+Enter in a multi-line box).
    void PressKey(const KeyStroke& stroke);
    /// Types each character of `text` as key strokes (CR LF types one line break).
    void Type(std::string_view text);

    /// Pops `menu` up at `place` through `service` and returns when the chosen item's Click
    /// has run, or the menu was dismissed.
    void PopupMenu(Menu& menu, const PopupPlace& place, PopupMenuService& service);

    /// An event of the user or the host being handled: a click, a key, a choice from a menu.
    /// The toolkit holds one open around every such entry point, and a view around each
    /// action it forwards; they nest. While one is open the form and its controls stay:
    /// an unload asked for then takes effect when the outermost one closes.
    class EventScope {
      public:
        explicit EventScope(Form& form);
        ~EventScope();
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;

      private:
        Form& form_;
    };
    /// Runs `unload`, which may destroy the form and its controls, at once when no event is
    /// being handled, else when the outermost event scope closes; Unloading is emitted right
    /// before it runs. While one waits, a second request is dropped.
    void RequestUnload(std::function<void()> unload);
    bool UnloadPending() const { return static_cast<bool>(pendingUnload_); }
    /// Emitted right before an unload that RequestUnload was asked for runs: whoever holds
    /// the form's controls lets go of them now.
    Signal<> Unloading;
    /// Emitted when the outermost event scope closes and the form stays: whatever the event
    /// changed is done, for those who follow the whole rather than each change.
    Signal<> Settled;

    /// Form events: Load and Unload come from whoever loads the form, Activate from Show.
    std::function<void()> onActivate;
    /// Resize: the user gave a sizable window a new size.
    std::function<void()> onResize;
    /// Key preview: KeyDown with the key code, which the handler may set to 0.
    std::function<void(int& keyCode, int shift)> onKeyDown;

    /// Emitted after every change of the form's own state.
    Signal<FormChange> Changed;

  private:
    friend class Control;
    friend class CommandButton;
    void Register(Control& control);
    void Unregister(Control& control);
    void ControlChanged(Control& control);
    void Notify(FormChange change);

    bool MoveFocus(bool forward);
    bool AccessKey(char letter);
    void Activate(Control& control);
    // The arrow keys on an option button: selects the next one of its group; false when the
    // group has no other.
    bool MoveInGroup(OptionButton& from, bool forward);
    std::vector<Control*> TabOrder() const;
    void EditText(TextBox& box, const KeyStroke& stroke, int keyAscii);

    std::string name_;
    std::string caption_;
    Rect geometry_;
    bool sizable_ = false;
    int minWidth_ = 0;
    int minHeight_ = 0;
    bool keyPreview_ = false;
    int helpContextID_ = 0;
    bool visible_ = false;
    std::vector<Control*> controls_;
    Control* focus_ = nullptr;
    int eventDepth_ = 0;
    std::function<void()> pendingUnload_;
};

}  // namespace stubsmith
