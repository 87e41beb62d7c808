// The desktop program: the wizard started by itself, or the host window over a project.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class QWidget;

namespace stubsmith {

/// The program's name in messages.
inline constexpr const char* kDesktopName = "stubsmith";

/// What a caller may watch of a run of the desktop program.
struct DesktopHooks {
    /// Called once, from the event loop, when the first window (the wizard, or the host
    /// window) has been shown and painted.
    std::function<void(QWidget* window)> firstShown;
};

/// Runs the desktop program with its command-line arguments (argv[0] first) and returns the
/// exit status: with no arguments the wizard by itself, delivering to the clipboard, which a
/// copy of the program then keeps in the background (in this process with --foreground);
/// with PROJECT.vbp the host window over that project. --help and --version need no display.
/// `--serve-clipboard` alone makes the program that copy (ServeClipboard). `out` and `err`
/// take the help, the version and the errors.
int RunDesktop(int argc, char** argv, std::ostream& out, std::ostream& err,
               const DesktopHooks& hooks = {});

}  // namespace stubsmith
