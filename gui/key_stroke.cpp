// Qt's key presses as the form's key strokes.
#include "gui/key_stroke.h"

#include <QKeyEvent>

#include "system/text_encoding.h"

namespace stubsmith {

namespace {

// The platform's codes of keys that the toolkit does not name.
constexpr int kShiftKey = 16;
constexpr int kControlKey = 17;
constexpr int kMenuKey = 18;
constexpr int kPauseKey = 19;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kInsert = 45;
constexpr int kLastFunctionKey = 24;  // F1 to F24

int KeyCodeOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kLastFunctionKey)
        return keys::kF1 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace:
            return keys::kBack;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return keys::kTab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return keys::kReturn;
        case Qt::Key_Escape:
            return keys::kEscape;
        case Qt::Key_Space:
            return keys::kSpace;
        case Qt::Key_End:
            return keys::kEnd;
        case Qt::Key_Home:
            return keys::kHome;
        case Qt::Key_Left:
            return keys::kLeft;
        case Qt::Key_Up:
            return keys::kUp;
        case Qt::Key_Right:
            return keys::kRight;
        case Qt::Key_Down:
            return keys::kDown;
        case Qt::Key_Delete:
            return keys::kDelete;
        case Qt::Key_Shift:
            return kShiftKey;
        case Qt::Key_Control:
            return kControlKey;
        case Qt::Key_Alt:
            return kMenuKey;
        case Qt::Key_Pause:
            return kPauseKey;
        case Qt::Key_PageUp:
            return kPageUp;
        case Qt::Key_PageDown:
            return kPageDown;
        case Qt::Key_Insert:
            return kInsert;
        case Qt::Key_Menu:
            return keys::kApps;
        default:
            return 0;
    }
}

}  // namespace

int ShiftBits(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= kShiftMask;
    if (modifiers & Qt::ControlModifier) shift |= kCtrlMask;
    if (modifiers & Qt::AltModifier) shift |= kAltMask;
    return shift;
}

std::optional<KeyStroke> KeyStrokeOf(const QKeyEvent& event) {
    KeyStroke stroke;
    stroke.keyCode = KeyCodeOf(event.key());
    stroke.shift = ShiftBits(event.modifiers());
    // Shift+Tab arrives as its own key; the form knows it as Tab with Shift.
    if (event.key() == Qt::Key_Backtab) stroke.shift |= kShiftMask;
    // Only a printable character is typed; Enter, Tab and Backspace are told by their codes,
    // and Ctrl or Alt with a key types nothing that the form reads as a character. Both
    // together are how some keyboards report AltGr, which does type.
    const QString text = event.text();
    const int ctrlAlt = stroke.shift & (kCtrlMask | kAltMask);
    const bool mayType = ctrlAlt == 0 || ctrlAlt == (kCtrlMask | kAltMask);
    if (mayType && !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSurrogate()) {
        if (const std::optional<unsigned char> byte = Cp1252FromCodePoint(text.at(0).unicode())) {
            stroke.character = static_cast<char>(*byte);
        }
    }
    if (stroke.keyCode == 0 && stroke.character == 0) return std::nullopt;
    return stroke;
}

}  // namespace stubsmith
