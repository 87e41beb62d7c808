// The clipboard service of the windows, and the keeper that serves the clipboard after the
// windows have gone.
#pragma once

#include "system/clipboard.h"

namespace stubsmith {

/// The system's clipboard through Qt: the text goes there from Windows-1252, line ends as
/// they are (CR LF), and comes back in Windows-1252 ('?' for a character that the code page
/// cannot hold).
class QtClipboard final : public ClipboardService {
  public:
    void SetText(std::string_view text) override;
    std::string Text() const override;
};

/// What became of the clipboard that KeepClipboard was asked to keep.
enum class ClipboardHandOver {
    kNotOwned,   ///< the program did not own it (or the system cannot tell): nothing to keep
    kToManager,  ///< a clipboard manager runs; it takes the text as the application ends
    kTakenOver,  ///< the program served it until another program took the clipboard
};

/// For a program that is about to exit while it owns the clipboard: on X11 the text lives only
/// as long as its owner. Without a window, serves the text to every program that pastes it
/// until another program takes the clipboard over, then returns. When a clipboard manager
/// runs, returns at once: Qt hands the text to it as the application object is destroyed.
/// Call it after the event loop has ended, with the QApplication still alive.
ClipboardHandOver KeepClipboard();

}  // namespace stubsmith
