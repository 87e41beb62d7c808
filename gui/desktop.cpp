// The desktop program.
#include "gui/desktop.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "environment/disk_environment.h"
#include "environment/host_session.h"
#include "gui/desktop_program.h"
#include "gui/form_view.h"
#include "gui/host_window.h"
#include "gui/lock_wait_box.h"
#include "gui/qt_clipboard.h"
#include "gui/qt_message_box.h"
#include "system/application.h"
#include "system/message_text.h"
#include "system/text_encoding.h"

#if defined(STUBSMITH_HAVE_XCB)
#include <xcb/xcb.h>
#endif

#ifndef STUBSMITH_VERSION
#error "STUBSMITH_VERSION must be defined by the build"
#endif

namespace stubsmith {

namespace {

constexpr std::string_view kCliName = "stubsmith-cli";

constexpr const char* kUsage =
    "Usage: stubsmith [--foreground] [QT-OPTION...] [PROJECT.vbp | DOCUMENT]\n"
    "       stubsmith --help | --version\n"
    "\n"
    "Without a project, starts the wizard by itself: it writes the skeleton of a classic\n"
    "Visual Basic procedure and puts it on the clipboard. With a project, opens the host\n"
    "window over it: its components, their code windows, and the Add-Ins menu, where the\n"
    "wizard's item inserts the code into the selected module's file. DOCUMENT is an Office\n"
    "document with a VBA project (.xlsm, .docm, .pptm, .xls, .doc ...), opened as the\n"
    "project of its modules.\n"
    "\n"
    "On X11 the code stays on the clipboard after the windows have closed: a clipboard\n"
    "manager takes it, or else a copy of the program serves it in the background until\n"
    "another program takes the clipboard, after the wizard by itself and after the host\n"
    "window alike, and the terminal is free at once.\n"
    "\n"
    "  --foreground   serve the clipboard in this process instead\n"
    "\n"
    "Qt's standard options are taken too: -platform NAME (offscreen, xcb, wayland...),\n"
    "-style NAME, -stylesheet FILE, -reverse, and the others of every Qt program.\n"
    "\n"
    "Environment: STUBSMITH_HOME (the program's directory, where SBW.INI lives),\n"
    "STUBSMITH_WINDIR (where VB.INI lives), STUBSMITH_AUTHOR (the author's name),\n"
    "STUBSMITH_LOCK_WAIT (how many seconds to wait for a file's lock that another\n"
    "process holds; 10).\n"
    "\n"
    "Exit status: 0 success, 1 no display to open, 2 bad usage or a project that cannot be\n"
    "opened.\n";

// Tells once when a window has been painted for the first time.
class FirstPaint final : public QObject {
  public:
    FirstPaint(QWidget* window, std::function<void(QWidget*)> shown)
        : window_(window), shown_(std::move(shown)) {
        window_->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && shown_) {
            auto shown = std::move(shown_);
            shown_ = nullptr;
            QWidget* window = window_;
            QTimer::singleShot(0, window, [shown, window] { shown(window); });
        }
        return false;
    }

  private:
    QWidget* window_;
    std::function<void(QWidget*)> shown_;
};

// Every line the program writes to standard error is one line, whatever it quotes.
void PrintError(std::ostream& err, std::string_view message) {
    err << kDesktopName << ": error: " << OneLine(message) << '\n';
}

int UsageError(std::ostream& err, const std::string& message) {
    PrintError(err, message + "; try 'stubsmith --help'");
    return 2;
}

// Why no window can be shown, when that is known before Qt tries: on X11 (Qt's choice unless
// the user names another platform) without DISPLAY, or with a display that does not answer.
// The connection that asked stays open until the check goes: an X server left without clients
// resets itself (Xvfb does, as xvfb-run starts it), and Qt's own connection, made right after
// the check, would wait for that.
class DisplayCheck {
  public:
    /// `platformOption`: the value of the command line's -platform, which Qt prefers to
    /// QT_QPA_PLATFORM; empty when there is none.
    explicit DisplayCheck(std::string_view platformOption = {}) {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (!platformOption.empty()) platform = platformOption.data();
        // The platform's name stands before its settings ("xcb:...").
        const std::string_view name =
            platform != nullptr
                ? std::string_view(platform).substr(0, std::string_view(platform).find(':'))
                : std::string_view();
        if (!name.empty() && name != "xcb") {
            return;  // another platform says for itself what it lacks
        }
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (display == nullptr || *display == '\0') {
            if (platform == nullptr && wayland != nullptr && *wayland != '\0') return;
            problem_ = "cannot open a display (DISPLAY is not set); " + std::string(kCliName) +
                       " works without one";
            return;
        }
#if defined(STUBSMITH_HAVE_XCB)
        connection_ = xcb_connect(display, nullptr);
        if (connection_ == nullptr || xcb_connection_has_error(connection_) != 0) {
            problem_ = "cannot open display \"" + std::string(display) + "\"; " +
                       std::string(kCliName) + " works without one";
        }
#endif
    }
    ~DisplayCheck() { Close(); }
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    const std::optional<std::string>& Problem() const { return problem_; }

    /// Lets go of the display, once the program has its own connection.
    void Close() {
#if defined(STUBSMITH_HAVE_XCB)
        if (connection_ != nullptr) xcb_disconnect(connection_);
        connection_ = nullptr;
#endif
    }

  private:
    std::optional<std::string> problem_;
#if defined(STUBSMITH_HAVE_XCB)
    xcb_connection_t* connection_ = nullptr;
#endif
};

// Qt's standard options, which QApplication takes out of the arguments itself: those that
// take a value, and those that stand alone. Qt reads each with one dash or two.
constexpr std::string_view kQtValueOptions[] = {"platform",
                                                "platformpluginpath",
                                                "platformtheme",
                                                "plugin",
                                                "style",
                                                "stylesheet",
                                                "session",
                                                "display",
                                                "geometry",
                                                "qwindowgeometry",
                                                "qwindowicon",
                                                "qwindowtitle",
                                                "name",
                                                "title",
                                                "qmljsdebugger",
                                                "fn",
                                                "font",
                                                "bg",
                                                "background",
                                                "fg",
                                                "foreground",
                                                "btn",
                                                "button",
                                                "visual",
                                                "ncols",
                                                "cmap",
                                                "im",
                                                "inputstyle"};
constexpr std::string_view kQtFlagOptions[] = {"reverse", "widgetcount", "nograb",
                                               "dograb",  "sync",        "testability"};

// The name of a Qt option in `arg` ("-style", "--style", "-style=fusion"), without its dashes
// and value; empty when `arg` is none. `value` gets what follows '=', if anything.
std::string_view QtOptionName(std::string_view arg, bool& takesValue,
                              std::optional<std::string>& value) {
    if (arg.size() < 2 || arg[0] != '-') return {};
    std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
    const std::size_t equals = name.find('=');
    if (equals != std::string_view::npos) {
        value = std::string(name.substr(equals + 1));
        name = name.substr(0, equals);
    }
    for (std::string_view option : kQtValueOptions) {
        // -foreground is X11's colour option for Qt; --foreground is the program's own.
        if (option == name && !(arg.rfind("--", 0) == 0 && name == "foreground")) {
            takesValue = true;
            return option;
        }
    }
    for (std::string_view option : kQtFlagOptions) {
        if (option == name && !value) {
            takesValue = false;
            return option;
        }
    }
    value.reset();
    return {};
}

// What the command line asks of the desktop program: a status when it is answered already
// (help, the version, a usage error), else what to run.
struct DesktopRequest {
    std::optional<int> status;
    bool serveClipboard = false;  ///< be the copy that keeps the clipboard
    bool foreground = false;      ///< keep the clipboard in this process
    std::string platformOption;   ///< the value of Qt's -platform; empty for none
    std::optional<std::string> project;
};

// Reads the arguments after the program's name; help and the version are written here.
DesktopRequest ReadArguments(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err) {
    DesktopRequest request;
    // Help and the version need no display.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            request.status = out ? 0 : 1;
            return request;
        }
        if (arg == "--version") {
            out << kDesktopName << " " << STUBSMITH_VERSION << "\n";
            request.status = out ? 0 : 1;
            return request;
        }
    }
    // A copy of the program that keeps the clipboard in the background, as the wizard by
    // itself starts it: never by a user, so it is not in the usage.
    if (args.size() == 1 && args[0] == kServeClipboardOption) {
        request.serveClipboard = true;
        return request;
    }
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool takesValue = false;
        std::optional<std::string> value;
        const std::string_view qtOption = optionsEnded || arg == "--foreground"
                                              ? std::string_view()
                                              : QtOptionName(arg, takesValue, value);
        if (!qtOption.empty()) {
            // Left in the arguments for QApplication, which takes it out.
            if (takesValue && !value) {
                if (i + 1 == args.size()) {
                    request.status = UsageError(err, "option '" + Shorten(arg) + "' needs a value");
                    return request;
                }
                value = args[++i];
            }
            if (qtOption == "platform") request.platformOption = *value;
        } else if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--foreground") {
            request.foreground = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            request.status = UsageError(err, "unknown option '" + Shorten(arg) + "'");
            return request;
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() > 1) {
        request.status = UsageError(err, "too many arguments; expected PROJECT.vbp");
    } else if (!operands.empty()) {
        request.project = operands[0];
    }
    return request;
}

// Shows `window`'s first paint to the caller's hook, if any.
using WatchWindow = std::function<void(QWidget* window)>;

// The wizard started by itself: the program lives as long as it is loaded, and a help window
// left open goes with it.
int RunWizardAlone(DesktopProgram& desktop, bool foreground, const WatchWindow& watch) {
    QtHelpService& help = desktop.help;
    WizardWindows& windows = desktop.windows;
    windows.onUnloaded = [&help](StartMode mode) {
        if (mode != StartMode::kStandalone) return;
        help.Close();
        QCoreApplication::exit(0);
    };
    const std::shared_ptr<StubsmithProgram> program = desktop.server.Start(StartMode::kStandalone);
    if (windows.View() == nullptr) return 1;
    watch(windows.View()->Window());
    const int status = QApplication::exec();
    program->End();
    // The text on the clipboard stays there, served by a copy of the program in the
    // background, so that the terminal that started the wizard is free again.
    if (!foreground) {
        KeepClipboardInBackground();
        return status;
    }
    KeepClipboard();
    return status;
}

// The host window over `project`, with the add-ins of the registry connected.
int RunHost(DesktopProgram& desktop, Application& application, const std::string& project,
            bool foreground, std::ostream& err, const WatchWindow& watch) {
    HostSession session(desktop.registry, application);
    QtMessageBoxService hostMessages(nullptr, "Stubsmith Host");
    HostWindow host(session, hostMessages);
    // The host's questions stand over its window, not alone in the middle of the screen.
    hostMessages.SetParent(&host);
    host.onClosed = [] { QCoreApplication::exit(0); };
    // Anyone who may read a module (or VB.INI) can hold its lock: the host's waits have a
    // bound, show a box with Cancel, and run the window's events instead of blocking it.
    const HostLockWaits lockWaits(host);
    std::string failures;
    for (const Error& error : session.Start()) {
        failures += (failures.empty() ? "" : "\r\n") + Utf8ToCp1252Replacing(error.Describe());
    }
    if (!failures.empty()) {
        hostMessages.Show("Some add-ins could not be connected:\r\n" + failures,
                          MessageButtons::kOk, MessageIcon::kExclamation);
    }
    const Result<void> opened = host.OpenProject(project);
    if (!opened.ok()) {
        PrintError(err, FormatError(project, opened.error()));
        session.Close();
        return 2;
    }
    host.show();
    watch(&host);
    const int status = QApplication::exec();
    session.Close();
    // Text copied to the clipboard stays there after the windows have gone, served by a copy
    // of the program in the background as after the wizard by itself: the terminal that
    // started the host is free again once File > Exit has closed its window.
    if (!foreground) {
        KeepClipboardInBackground();
        return status;
    }
    KeepClipboard();
    return status;
}

}  // namespace

int RunDesktop(int argc, char** argv, std::ostream& out, std::ostream& err,
               const DesktopHooks& hooks) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const DesktopRequest request = ReadArguments(args, out, err);
    if (request.status) return *request.status;
    if (request.serveClipboard) {
        DisplayCheck display;
        if (const std::optional<std::string>& noDisplay = display.Problem()) {
            PrintError(err, *noDisplay);
            return 1;
        }
        // The copy may serve the clipboard for long: its check keeps no connection meanwhile.
        display.Close();
        return ServeClipboard(argc, argv);
    }
    // A project that cannot be opened is bad input, told before any window is tried, and
    // in a message box too when there is a display for one.
    DisplayCheck display(request.platformOption);
    const std::optional<std::string>& noDisplay = display.Problem();
    if (request.project) {
        DiskEnvironment probe;
        // An Office document with macros opens as the project of its modules.
        const Result<void> opened = IsOfficeDocumentFile(*request.project)
                                        ? probe.OpenDocument(*request.project)
                                        : probe.OpenProject(*request.project);
        if (!opened.ok()) {
            PrintError(err, FormatError(*request.project, opened.error()));
            if (!noDisplay) {
                QApplication qt(argc, argv);
                QtMessageBoxService messages(nullptr, "Stubsmith Host");
                messages.Show(ProjectOpenFailure(*request.project, opened.error()),
                              MessageButtons::kOk, MessageIcon::kExclamation);
            }
            return 2;
        }
    }
    if (noDisplay) {
        PrintError(err, *noDisplay);
        return 1;
    }

    QApplication qt(argc, argv);
    display.Close();
    QApplication::setApplicationName("Stubsmith");
    // The user's Qt settings (the preview shown or hidden) live beside SBW.INI's default
    // place: ~/.config/stubsmith/Stubsmith.conf.
    QApplication::setOrganizationName("stubsmith");
    QApplication::setApplicationVersion(STUBSMITH_VERSION);
    // The program ends when its wizard or its host window says so, not when a message box
    // that stood alone closes.
    QApplication::setQuitOnLastWindowClosed(false);
    const FormViewSettings settings;
    SetProgramIcon(settings);
    Application application;
    DesktopProgram desktop(application, {}, settings);
    std::unique_ptr<FirstPaint> firstPaint;
    const WatchWindow watch = [&](QWidget* window) {
        if (hooks.firstShown && window != nullptr) {
            firstPaint = std::make_unique<FirstPaint>(window, hooks.firstShown);
        }
    };
    return request.project
               ? RunHost(desktop, application, *request.project, request.foreground, err, watch)
               : RunWizardAlone(desktop, request.foreground, watch);
}

}  // namespace stubsmith
