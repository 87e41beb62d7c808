// The controls of the form toolkit without a display: command buttons, option buttons,
// check boxes, text boxes, combo boxes, picture containers, images, labels, frames and
// lines. Each holds its state, runs its event handlers as the platform's controls do
// (selecting an option in code runs its click handler), and announces every change of its
// state, so that a view can mirror it without polling.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/signal.h"

namespace stubsmith {

class Form;

/// The kinds of control.
enum class ControlKind {
    kCommandButton,
    kOptionButton,
    kCheckBox,
    kTextBox,
    kComboBox,
    kPictureBox,
    kImage,
    kLabel,
    kFrame,
    kLine,
    kCodeView,  ///< read-only code with marked lines
    kListBox,   ///< a list of lines to click
    kSplitter,  ///< a bar dragged to share the room between the panes above and below it
};

/// A rectangle in twips, relative to the container (1440 twips to the inch; 15 to a pixel
/// at 96 dpi).
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

/// What changed in a control, for views that mirror it.
enum class ControlChange {
    kGeometry,
    kVisible,
    kEnabled,
    kCaption,    ///< caption, or a label's text
    kText,       ///< a text box's or combo box's text
    kSelection,  ///< a text box's caret and selection
    kValue,      ///< checked state of an option button or check box
    kList,       ///< a combo box's or list box's items
    kListIndex,  ///< a combo box's or list box's selected item
    kPicture,    ///< an image's picture, or what a picture box shows
    kDefault,    ///< a command button became or stopped being the default button
    kTabOrder,   ///< tab index or tab stop
};

/// Modifier keys, as the platform passes them to handlers: the bits add up.
enum ShiftMask : int { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };

/// Mouse buttons.
enum class MouseButton { kLeft = 1, kRight = 2, kMiddle = 4 };

/// The platform's key codes that the toolkit and its handlers use.
namespace keys {
inline constexpr int kBack = 8;
inline constexpr int kTab = 9;
inline constexpr int kReturn = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kDelete = 46;
inline constexpr int kF1 = 112;
inline constexpr int kF4 = 115;
inline constexpr int kF10 = 121;
inline constexpr int kApps = 93;  ///< the Menu key
}  // namespace keys

/// A key press handed to a KeyPress handler. `keyAscii` is the character code, which the
/// handler may set to 0 to discard the key; `keyCode` and `shift` tell the key itself, so
/// that Enter, Tab and Backspace can be told apart from Ctrl+M, Ctrl+I and Ctrl+H.
struct KeyPressEvent {
    int keyAscii = 0;
    int keyCode = 0;
    int shift = 0;
};

/// The letter that follows the first single "&" of a caption, in upper case; 0 when there is
/// none ("&&" is a literal "&").
char AccessKeyOf(std::string_view caption);

/// The caption without its access-key marks, as a view shows its text ("&&" stays one "&").
std::string CaptionText(std::string_view caption);

/// What every control has: a name (and an index within a control array), geometry, a
/// container, visibility, enabled state, tab order, and the signal of its changes.
class Control {
  public:
    Control(Form& form, ControlKind kind, std::string name, int index = -1);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    /// The element's index in its control array; -1 for a single control.
    int Index() const { return index_; }
    /// "picPage(3)" or "txtProcName", for messages and tests.
    std::string DisplayName() const;
    Form& Owner() const { return form_; }

    const Rect& Geometry() const { return geometry_; }
    void Move(int left, int top);
    void SetGeometry(const Rect& geometry);
    int Left() const { return geometry_.left; }
    int Top() const { return geometry_.top; }
    int Width() const { return geometry_.width; }
    int Height() const { return geometry_.height; }

    /// The picture box or frame that holds the control; null for the form itself.
    Control* Container() const { return container_; }
    void SetContainer(Control* container);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    /// Visible, and so is every container up to the form.
    bool Shown() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, and so is every container up to the form.
    bool Usable() const;

    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int tabIndex);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);
    /// Whether the kind of control can hold the keyboard focus.
    bool Focusable() const;

    int HelpContextID() const { return helpContextID_; }
    void SetHelpContextID(int id) { helpContextID_ = id; }

    /// What a screen reader calls the control; empty: its caption without the access-key
    /// mark. Set (kCaption) for a control whose caption does not say it, or that has none.
    const std::string& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(std::string name);
    /// What a screen reader reads after the name: a page's prompt (kCaption).
    const std::string& Description() const { return description_; }
    void SetDescription(std::string description);
    /// The tip shown under the pointer, and read with the name; empty for none (kCaption).
    const std::string& ToolTip() const { return toolTip_; }
    void SetToolTip(std::string tip);

    /// Emitted after every change of the control's state.
    Signal<Control&, ControlChange>& Changed() { return changed_; }

  protected:
    void Notify(ControlChange change);

  private:
    Form& form_;
    ControlKind kind_;
    std::string name_;
    int index_;
    Rect geometry_;
    Control* container_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    int tabIndex_ = 0;
    bool tabStop_ = true;
    int helpContextID_ = 0;
    std::string accessibleName_;
    std::string description_;
    std::string toolTip_;
    Signal<Control&, ControlChange> changed_;
};

/// A control with a caption that may carry an access key.
class CaptionedControl : public Control {
  public:
    using Control::Control;
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    char AccessKey() const { return AccessKeyOf(caption_); }

  private:
    std::string caption_;
};

/// A push button: Click, and MouseDown with the button and the modifier keys. A mouse click
/// is a press and a release over the button: MouseDown comes at the press, Click at the
/// release, and a press of the left button released off the button clicks nothing.
class CommandButton final : public CaptionedControl {
  public:
    CommandButton(Form& form, std::string name, int index = -1);

    /// The form's default button is pressed by Enter; setting it clears the others.
    bool IsDefault() const { return default_; }
    void SetDefault(bool isDefault);
    /// The cancel button is pressed by Esc.
    bool IsCancel() const { return cancel_; }
    void SetCancel(bool isCancel) { cancel_ = isCancel; }

    /// The user clicks the button (with a key, or as a whole click): Click runs when the
    /// button can be used.
    void Click();
    /// The user presses a mouse button on it: MouseDown runs when the button can be used.
    void MouseDown(MouseButton button, int shift, int x = 0, int y = 0);
    /// The user lets go of the mouse button, `over` the button or off it. Of a left press,
    /// a release over a button that can still be used runs Click; any other end of it runs
    /// PressCancelled instead. Other buttons, and a release without a press, run nothing.
    void MouseUp(MouseButton button, bool over);
    /// A whole click with the mouse: MouseDown, then the release over the button.
    void Press(MouseButton button, int shift, int x = 0, int y = 0);
    /// Whether a left press is under way: MouseDown ran and the release has not come.
    bool Pressed() const { return pressed_; }

    /// A split button: an arrow at its right opens its menu, as do Alt+Down, the Menu key
    /// and Shift+F10 while it has the focus (kCaption).
    bool HasMenu() const { return hasMenu_; }
    void SetHasMenu(bool hasMenu);
    /// The user asks for the button's menu: Menu runs when the button can be used.
    void OpenMenu();

    std::function<void()> onClick;
    std::function<void(MouseButton button, int shift, int x, int y)> onMouseDown;
    /// A left press ended without a click: whatever MouseDown prepared for the click goes.
    std::function<void()> onPressCancelled;
    /// The menu of a split button is asked for.
    std::function<void()> onMenu;

  private:
    friend class Form;
    void ClearDefault();
    bool hasMenu_ = false;
    bool default_ = false;
    bool cancel_ = false;
    bool pressed_ = false;
};

/// An option button; the option buttons of one container exclude each other.
class OptionButton final : public CaptionedControl {
  public:
    OptionButton(Form& form, std::string name, int index = -1);

    bool Value() const { return value_; }
    /// Selecting it, in code or by the user, clears the other option buttons of its container
    /// and runs its Click handler, also when it was selected already. Clearing it runs
    /// nothing.
    void SetValue(bool value);
    /// The user clicks it.
    void Click();

    /// Called with the element's index.
    std::function<void(int index)> onClick;

  private:
    bool value_ = false;
};

/// A check box with the states 0 (unchecked), 1 (checked) and 2 (greyed).
class CheckBox final : public CaptionedControl {
  public:
    CheckBox(Form& form, std::string name, int index = -1);

    int Value() const { return value_; }
    /// Sets the state; a change runs the Click handler.
    void SetValue(int value);
    /// The user clicks it: checked becomes unchecked, anything else checked.
    void Click();

    std::function<void()> onClick;

  private:
    int value_ = 0;
};

/// Scroll bars of a text box.
enum class ScrollBars { kNone = 0, kHorizontal = 1, kVertical = 2, kBoth = 3 };

/// Alignment of a text box's text.
enum class Alignment { kLeft, kRight, kCenter };

/// A text box: its text (Windows-1252, CR LF between lines of a multi-line box), its caret and
/// selection, and the Change and KeyPress events.
class TextBox final : public Control {
  public:
    TextBox(Form& form, std::string name, int index = -1);

    const std::string& Text() const { return text_; }
    /// Sets the text (a program does this); the caret goes to the start. A new text runs
    /// Change.
    void SetText(std::string text);

    /// The caret, counted in characters from 0, and the length of the selection after it.
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSelStart(int start);
    void SetSelLength(int length);
    /// The selected text.
    std::string SelText() const;
    /// Replaces the selection (or inserts at the caret) and puts the caret after the new
    /// text; a change runs Change.
    void SetSelText(std::string_view text);

    /// A view reports what the user's editing made of the box; a new text runs Change.
    void UserEdited(std::string text, int selStart, int selLength);
    /// Whether the text's last change was an edit (SelText, or the user's), which the user
    /// can take back with Undo, rather than a text set whole (Text), which starts the box's
    /// history afresh.
    bool TextEdited() const { return textEdited_; }

    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool multiLine) { multiLine_ = multiLine; }
    ScrollBars Bars() const { return scrollBars_; }
    void SetScrollBars(ScrollBars bars) { scrollBars_ = bars; }
    Alignment TextAlignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }

    std::function<void()> onChange;
    std::function<void(KeyPressEvent& event)> onKeyPress;

  private:
    friend class Form;
    void ReplaceText(std::string text, int selStart, int selLength, bool edit);
    void ClampSelection();

    std::string text_;
    int selStart_ = 0;
    int selLength_ = 0;
    bool textEdited_ = false;
    bool multiLine_ = false;
    ScrollBars scrollBars_ = ScrollBars::kNone;
    Alignment alignment_ = Alignment::kLeft;
};

/// How a combo box takes its text.
enum class ComboStyle {
    kDropDownCombo,  ///< an editable box with a list
    kDropDownList,   ///< a list only: no typing
};

/// A combo box: its list, the selected item, and its text.
class ComboBox final : public Control {
  public:
    ComboBox(Form& form, std::string name, int index = -1);

    ComboStyle Style() const { return style_; }
    void SetStyle(ComboStyle style) { style_ = style; }

    const std::vector<std::string>& List() const { return items_; }
    int ListCount() const { return static_cast<int>(items_.size()); }
    void AddItem(std::string item);
    void Clear();

    /// The selected item, -1 for none.
    int ListIndex() const { return listIndex_; }
    /// Selects an item (-1: none); the text becomes the item's, and Click runs.
    void SetListIndex(int index);

    const std::string& Text() const { return text_; }
    /// Sets the text of an editable box (a program or the user's typing); a new text runs
    /// Change. The selected item is the one with that text, or none.
    void SetText(std::string text);
    /// The user picks an item from the list.
    void Choose(int index);

    std::function<void()> onClick;
    std::function<void()> onChange;

  private:
    ComboStyle style_ = ComboStyle::kDropDownCombo;
    std::vector<std::string> items_;
    int listIndex_ = -1;
    std::string text_;
};

/// One run of text in one colour, of a line that a picture box shows.
struct TextRun {
    std::string text;
    std::uint32_t color = 0x000000;  ///< 0xRRGGBB

    bool operator==(const TextRun&) const = default;
};

/// A line of text that a picture box shows, from its top left down.
using DrawnLine = std::vector<TextRun>;

/// A picture container: it holds other controls, and shows lines of text drawn on it.
class PictureBox final : public Control {
  public:
    PictureBox(Form& form, std::string name, int index = -1);

    /// What Print has drawn, line by line.
    const std::vector<DrawnLine>& Drawn() const { return drawn_; }
    /// Clears what was drawn.
    void Cls();
    /// Draws one line below the last.
    void Print(DrawnLine line);

    /// The font the page draws its text in, by family and size in points.
    const std::string& FontName() const { return fontName_; }
    double FontSize() const { return fontSize_; }
    void SetFont(std::string name, double size);

  private:
    std::vector<DrawnLine> drawn_;
    std::string fontName_ = "MS Sans Serif";
    double fontSize_ = 8.25;
};

/// An image: a picture, by the name of the artwork it shows; empty holds no image.
class Image final : public Control {
  public:
    Image(Form& form, std::string name, int index = -1);
    const std::string& Picture() const { return picture_; }
    void SetPicture(std::string picture);
    bool HasPicture() const { return !picture_.empty(); }

  private:
    std::string picture_;
};

/// A label. Its access key moves the focus to the control that follows it in tab order.
class Label final : public CaptionedControl {
  public:
    Label(Form& form, std::string name, int index = -1);
    Alignment TextAlignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }

  private:
    Alignment alignment_ = Alignment::kLeft;
};

/// A frame: a titled (or untitled) container.
class Frame final : public CaptionedControl {
  public:
    Frame(Form& form, std::string name, int index = -1);
};

/// A line, from (x1, y1) to (x2, y2) in its container; its geometry is the bounding box.
class Line final : public Control {
  public:
    Line(Form& form, std::string name, int index = -1);
    void SetEnds(int x1, int y1, int x2, int y2);
    int X1() const { return x1_; }
    int Y1() const { return y1_; }
    int X2() const { return x2_; }
    int Y2() const { return y2_; }
    std::uint32_t Color() const { return color_; }
    void SetColor(std::uint32_t color);

  private:
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    std::uint32_t color_ = 0x808080;
};

/// A read-only view of code: Windows-1252 text with CR LF between lines, which a view shows
/// in a fixed-pitch font with Visual Basic colouring, and some of its lines marked. The user
/// may select and copy, never type.
class CodeView final : public Control {
  public:
    CodeView(Form& form, std::string name, int index = -1);

    const std::string& Text() const { return text_; }
    /// Sets the text and its marks at once (kText).
    void SetText(std::string text, std::vector<std::pair<int, int>> marks = {});
    /// The marked lines: first line (from 0) and count, in order.
    const std::vector<std::pair<int, int>>& Marks() const { return marks_; }
    /// The character cells from one tab stop to the next (kText); at least 1.
    int TabColumns() const { return tabColumns_; }
    void SetTabColumns(int columns);

  private:
    std::string text_;
    std::vector<std::pair<int, int>> marks_;
    int tabColumns_ = 4;
};

/// A list of lines the user can click, one at a time.
class ListBox final : public CaptionedControl {
  public:
    ListBox(Form& form, std::string name, int index = -1);

    const std::vector<std::string>& List() const { return items_; }
    /// Replaces the lines (kList).
    void SetList(std::vector<std::string> items);
    /// The user clicks the line `index`: Click runs with it when the list can be used.
    void Choose(int index);
    /// The line the user has selected (moved to with the keys, or clicked); -1 for none. New
    /// lines select none.
    int ListIndex() const { return listIndex_; }
    /// Selects a line (kListIndex); an index outside the list selects none.
    void SetListIndex(int index);

    std::function<void(int index)> onClick;

  private:
    std::vector<std::string> items_;
    int listIndex_ = -1;
};

/// A bar between a pane above it and one below, which the user drags up or down to share the
/// room between them. The bar does not move by itself: its Drag handler places it and the
/// panes, as a form's code does with a bar of its own.
class Splitter final : public Control {
  public:
    Splitter(Form& form, std::string name, int index = -1);
    /// The user drags the bar so that its top would stand at `top` (in its container):
    /// Drag runs with it when the bar can be used.
    void DragTo(int top);

    std::function<void(int top)> onDrag;
};

}  // namespace stubsmith
