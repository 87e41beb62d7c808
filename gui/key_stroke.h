// Qt's key presses as the form's key strokes.
#pragma once

#include <Qt>
#include <optional>

#include "toolkit/form.h"

class QKeyEvent;

namespace stubsmith {

/// The ShiftMask bits of Qt's modifiers: Shift 1, Ctrl 2, Alt 4.
int ShiftBits(Qt::KeyboardModifiers modifiers);

/// The key stroke of a key press: the key code (keys:: codes, 'A' to 'Z', '0' to '9', and the
/// platform's codes of the other keys it names), the modifier bits, and the character typed in
/// Windows-1252 (none with Ctrl or Alt, none for a control character, none for a character
/// the code page cannot hold). None for a key that has no code and types nothing.
std::optional<KeyStroke> KeyStrokeOf(const QKeyEvent& event);

}  // namespace stubsmith
