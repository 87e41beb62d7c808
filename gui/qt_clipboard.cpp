// The clipboard service of the windows, and the clipboard keeper.
#include "gui/qt_clipboard.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <cerrno>
#include <optional>
#include <string>

#include "gui/text_bridge.h"

#ifdef STUBSMITH_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

extern "C" char** environ;  // the process's environment, which the copy inherits

namespace stubsmith {

namespace {

#if defined(STUBSMITH_HAVE_XCB) && QT_CONFIG(xcb)
xcb_connection_t* XConnection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The window that owns a selection on the X server; none for a selection never named.
xcb_window_t SelectionOwner(xcb_connection_t* connection, const char* selection) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(selection)),
                        selection),
        nullptr);
    if (atom == nullptr) return XCB_NONE;
    const xcb_atom_t name = atom->atom;
    std::free(atom);
    if (name == XCB_ATOM_NONE) return XCB_NONE;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, name), nullptr);
    if (owner == nullptr) return XCB_NONE;
    const xcb_window_t window = owner->owner;
    std::free(owner);
    return window;
}
#endif

// Whether the application owns the clipboard. On X11 the server says: the owner is a window
// of this connection, whose identifiers all share the connection's base. Qt learns of a loss
// only once it has read the server's notice, which may still be on its way.
bool OwnsClipboard() {
#if defined(STUBSMITH_HAVE_XCB) && QT_CONFIG(xcb)
    if (xcb_connection_t* connection = XConnection()) {
        const xcb_window_t owner = SelectionOwner(connection, "CLIPBOARD");
        const xcb_setup_t* setup = xcb_get_setup(connection);
        return owner != XCB_NONE && (owner & ~setup->resource_id_mask) == setup->resource_id_base;
    }
#endif
    return QGuiApplication::clipboard()->ownsClipboard();
}

// Whether a clipboard manager holds its selection on the application's X server.
bool ClipboardManagerRuns() {
#if defined(STUBSMITH_HAVE_XCB) && QT_CONFIG(xcb)
    if (xcb_connection_t* connection = XConnection()) {
        return SelectionOwner(connection, "CLIPBOARD_MANAGER") != XCB_NONE;
    }
#endif
    return false;
}

// --- The copy that keeps the clipboard in the background ------------------------------------
//
// The starter and its copy talk over a stream socket, the copy's standard input: the copy
// sends kReady once it is connected to the display; the starter, if it still owns the
// clipboard, sends the text (UTF-8) and shuts its side for writing, or else closes the
// socket; the copy takes the clipboard and sends kOwned. Only then does the starter let go.
// The text is sent only when the copy is ready, so that a clipboard that another program
// takes while the copy starts is not taken back from it.

constexpr char kReady = 'R';
constexpr char kOwned = 'O';
// A text larger than this is no procedure's; the copy refuses it and the starter serves it.
constexpr std::size_t kMaxTextBytes = std::size_t{256} << 20;

bool SendByte(int socket, char byte) {
    for (;;) {
        if (::send(socket, &byte, 1, MSG_NOSIGNAL) == 1) return true;
        if (errno != EINTR) return false;
    }
}

bool SendAll(int socket, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t sent = ::send(socket, at, static_cast<std::size_t>(left), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        at += sent;
        left -= sent;
    }
    return true;
}

// Everything until the other end shuts its side; none when it is larger than the limit or the
// reading fails.
std::optional<QByteArray> ReceiveAll(int socket) {
    QByteArray bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return bytes;
        if (static_cast<std::size_t>(bytes.size()) + static_cast<std::size_t>(got) >
            kMaxTextBytes) {
            return std::nullopt;
        }
        bytes.append(buffer, got);
    }
}

// The descriptor moved onto /dev/null: standard input or error that must not keep anything
// open any longer.
void ToDevNull(int descriptor) {
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return;
    ::dup2(null, descriptor);
    ::close(null);
}

struct Copy {
    pid_t pid = -1;
    int socket = -1;  // the starter's end
};

// Starts the program's own binary as the clipboard's keeper: never a program found through
// argv[0] or PATH, which the caller's environment could change. Only the socket and /dev/null
// reach it; the environment (the display, its authority) is inherited.
std::optional<Copy> StartCopy() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    // dup2 clears close-on-exec: the copy's end becomes its standard input, and only it.
    ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    // It keeps no folder busy: a stick it was started on can be unmounted.
    ::posix_spawn_file_actions_addchdir_np(&actions, "/");
#endif
    // A session of its own: no terminal's hang-up or keys reach it, and it is nobody's job.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM}) {
        sigaddset(&defaults, number);
    }
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(
        &attributes,
        static_cast<short>(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    std::string name = "stubsmith";
    std::string option(kServeClipboardOption);
    char* arguments[] = {name.data(), option.data(), nullptr};
    pid_t pid = -1;
    const int error =
        ::posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, arguments, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (error != 0) {
        ::close(ends[0]);
        return std::nullopt;
    }
    return Copy{pid, ends[0]};
}

// Waits for the copy's answers while the application goes on serving the clipboard.
ClipboardHandOver HandOver(const Copy& copy) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    std::optional<ClipboardHandOver> outcome;
    bool sent = false;
    QEventLoop loop;
    QSocketNotifier answers(copy.socket, QSocketNotifier::Read);
    const auto finish = [&](ClipboardHandOver handOver) {
        outcome = handOver;
        answers.setEnabled(false);
        loop.quit();
    };
    QObject::connect(&answers, &QSocketNotifier::activated, &loop, [&] {
        char byte = 0;
        const ssize_t got = ::recv(copy.socket, &byte, 1, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (got == 1 && byte == kReady && !sent) {
            if (!OwnsClipboard()) return finish(ClipboardHandOver::kTakenOver);
            const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
            const QByteArray text = data != nullptr ? data->text().toUtf8() : QByteArray();
            sent = true;
            if (text.isEmpty() || !SendAll(copy.socket, text) ||
                ::shutdown(copy.socket, SHUT_WR) != 0) {
                return finish(ClipboardHandOver::kNotOwned);  // the copy failed: serve it here
            }
            return;
        }
        if (got == 1 && byte == kOwned && sent) return finish(ClipboardHandOver::kToCopy);
        finish(ClipboardHandOver::kNotOwned);  // the copy ended, or said what it must not
    });
    QObject::connect(clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        // Taken before the copy had the text: the copy gets none and ends.
        if (mode == QClipboard::Clipboard && !sent && !clipboard->ownsClipboard()) {
            finish(ClipboardHandOver::kTakenOver);
        }
    });
    // An exit of the application asked for meanwhile ends every loop: this one goes on.
    while (!outcome) loop.exec();
    return *outcome;
}

}  // namespace

void QtClipboard::SetText(std::string_view text) {
    QGuiApplication::clipboard()->setText(ToQString(text), QClipboard::Clipboard);
}

std::string QtClipboard::Text() const {
    return FromQString(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

ClipboardHandOver KeepClipboard() {
    if (!OwnsClipboard()) return ClipboardHandOver::kNotOwned;
    if (ClipboardManagerRuns()) return ClipboardHandOver::kToManager;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QEventLoop loop;
    QObject::connect(clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) loop.quit();
    });
    // A loss that Qt has heard of already ends the wait at once.
    if (clipboard->ownsClipboard()) loop.exec();
    return ClipboardHandOver::kTakenOver;
}

BackgroundKeeping KeepClipboardInBackground() {
    if (!OwnsClipboard()) return {ClipboardHandOver::kNotOwned};
    if (ClipboardManagerRuns()) return {ClipboardHandOver::kToManager};
    // Only an X11 clipboard can be handed to a process without a window of its own.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return {KeepClipboard()};
    const std::optional<Copy> copy = StartCopy();
    if (!copy) return {KeepClipboard()};
    const ClipboardHandOver handOver = HandOver(*copy);
    ::close(copy->socket);
    if (handOver == ClipboardHandOver::kToCopy) return {handOver, copy->pid};
    // The copy ends without the clipboard (it has read the end of its input, or failed).
    int status = 0;
    while (::waitpid(copy->pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (handOver == ClipboardHandOver::kTakenOver) return {handOver};
    return {KeepClipboard()};
}

int ServeClipboard(int argc, char** argv) {
    // The copy is no client of the desktop's session: nothing restarts it at the next login.
    qunsetenv("SESSION_MANAGER");
    QGuiApplication application(argc, argv);
    if (!SendByte(STDIN_FILENO, kReady)) return 1;
    const std::optional<QByteArray> text = ReceiveAll(STDIN_FILENO);
    if (!text || text->isEmpty()) return 1;  // the starter keeps the clipboard, or lost it
    QGuiApplication::clipboard()->setText(QString::fromUtf8(*text), QClipboard::Clipboard);
    if (!OwnsClipboard()) return 1;
    // From here on, nothing of the copy reaches the terminal or pipe of the program's start,
    // and its standard input is no longer the socket, which closes with the answer.
    ToDevNull(STDERR_FILENO);
    const int socket = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ToDevNull(STDIN_FILENO);
    const bool told = socket >= 0 && SendByte(socket, kOwned);
    if (socket >= 0) ::close(socket);
    if (!told) return 1;
    KeepClipboard();
    return 0;
}

}  // namespace stubsmith
