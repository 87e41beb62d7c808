// The clipboard service of the windows, and the keeper that serves the clipboard after the
// windows have gone.
#pragma once

#include <sys/types.h>

#include <string_view>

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
    kToCopy,     ///< a copy of the program owns it and serves it in the background
};

/// For a program that is about to exit while it owns the clipboard: on X11 the text lives only
/// as long as its owner. Without a window, serves the text to every program that pastes it
/// until another program takes the clipboard over, then returns. When a clipboard manager
/// runs, returns at once: Qt hands the text to it as the application object is destroyed.
/// Call it after the event loop has ended, with the QApplication still alive.
ClipboardHandOver KeepClipboard();

/// The option (never shown to users) that makes a program the clipboard's keeper in the
/// background: its main routes `PROGRAM --serve-clipboard` to ServeClipboard.
inline constexpr std::string_view kServeClipboardOption = "--serve-clipboard";

/// What KeepClipboardInBackground did, and the copy's process id for kToCopy.
struct BackgroundKeeping {
    ClipboardHandOver handOver = ClipboardHandOver::kNotOwned;
    pid_t copy = -1;
};

/// KeepClipboard without keeping the caller: for a program started from a terminal, which
/// must give the terminal back. When the text has to be served on X11 (the program owns the
/// clipboard and no clipboard manager runs), starts a fresh copy of the program's own binary
/// (/proc/self/exe, `--serve-clipboard`; a forked process could not keep the X connection),
/// hands it the text through a socket as its standard input, and returns as soon as the copy
/// says that it owns the clipboard. The copy runs in a session of its own, in /, with
/// standard output (and, once it owns the clipboard, standard error) on /dev/null, so that no
/// terminal or pipe waits for it; it serves the text until another program takes the
/// clipboard, then ends. Meanwhile the caller goes on serving; should the clipboard be taken
/// meanwhile, or the copy fail, it returns or serves the text itself, as KeepClipboard does.
/// Elsewhere than on X11, it is KeepClipboard. Call it as KeepClipboard.
BackgroundKeeping KeepClipboardInBackground();

/// The copy's side of KeepClipboardInBackground: standard input is its socket to the program
/// that started it. Says that it is connected to the display, reads the text until the
/// starter's end is shut, takes the clipboard with it, says that it owns it, and serves it as
/// KeepClipboard does. Exit status 0 when it has served the text, 1 when it got none or could
/// not take the clipboard (the starter then serves it). Needs a display.
int ServeClipboard(int argc, char** argv);

}  // namespace stubsmith
