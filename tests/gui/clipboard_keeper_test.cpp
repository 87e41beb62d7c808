// Tests of the clipboard keeper on a real X server (the test runs under xvfb-run): the text
// that a program put on the clipboard can still be pasted after its window has gone, until
// another program takes the clipboard over, whether the program serves it itself or a copy
// of it does in the background. The program is also the clipboard's owner, which the tests
// start as a process of its own, and that owner's copy: the test adopts the orphaned copy
// (it is a subreaper), so that it can wait for the copy's end.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "gui/form_view.h"
#include "gui/qt_clipboard.h"
#include "toolkit/form.h"

#ifdef STUBSMITH_HAVE_XCB
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#endif

namespace stubsmith {
namespace {

// Generated code as the clipboard gets it: Windows-1252, CR LF.
constexpr std::string_view kCode = "Sub Caf\xe9()\r\nEnd Sub\r\n";
constexpr int kGuardMilliseconds = 30000;  // only against a hang; never what a test checks

const char* HandOverName(ClipboardHandOver handOver) {
    switch (handOver) {
        case ClipboardHandOver::kNotOwned:
            return "not owned";
        case ClipboardHandOver::kToManager:
            return "to manager";
        case ClipboardHandOver::kTakenOver:
            return "taken over";
        case ClipboardHandOver::kToCopy:
            return "to copy";
    }
    return "?";
}

// The owner: shows a window, puts the code on the clipboard, closes the window, and keeps
// the clipboard. With "wait", it first waits for a line on its input; with "background", it
// hands the clipboard to a copy of itself and prints the copy's process id after the outcome.
int OwnClipboard(int argc, char** argv) {
    QApplication application(argc, argv);
    {
        Form form("frmOwner", "Owner", {0, 0, 3000, 1500});
        FormView view(form);
        form.Show();
        QApplication::processEvents();
        QtClipboard().SetText(kCode);
        QApplication::processEvents();
    }
    QApplication::processEvents();
    std::cout << "serving" << std::endl;
    if (argc > 2 && std::string_view(argv[2]) == "wait") {
        // Meanwhile the application goes on serving, and hears when it loses the clipboard.
        QEventLoop loop;
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (std::string_view(argv[argc - 1]) == "background") {
        const BackgroundKeeping kept = KeepClipboardInBackground();
        std::cout << HandOverName(kept.handOver);
        if (kept.handOver == ClipboardHandOver::kToCopy) std::cout << " " << kept.copy;
        std::cout << std::endl;
        return 0;
    }
    std::cout << HandOverName(KeepClipboard()) << std::endl;
    return 0;
}

// The bytes of a file of /proc.
std::string ProcFile(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
std::string ProcLink(pid_t pid, const std::string& name) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/" + name, error);
}

class ClipboardKeeperTest : public testing::Test {
  protected:
    void SetUp() override {
        xclip_ = QStandardPaths::findExecutable("xclip");
        if (xclip_.isEmpty()) GTEST_SKIP() << "xclip is missing";
    }
    void TearDown() override {
        for (QProcess* process : {&owner_, &taker_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(kGuardMilliseconds);
            }
        }
    }

    void StartOwner(const QStringList& arguments) {
        owner_.setProcessChannelMode(QProcess::ForwardedErrorChannel);  // its complaints show
        owner_.start(QCoreApplication::applicationFilePath(),
                     QStringList{"--own-clipboard"} + arguments);
        ASSERT_TRUE(owner_.waitForStarted(kGuardMilliseconds));
        EXPECT_EQ(ReadLine(owner_), "serving");
    }
    static std::string ReadLine(QProcess& process) {
        while (!process.canReadLine() && process.waitForReadyRead(kGuardMilliseconds)) {
        }
        return process.readLine().trimmed().toStdString();
    }
    // What another program pastes.
    std::string Paste() const {
        QProcess paste;
        paste.start(xclip_, {"-selection", "clipboard", "-o"});
        paste.waitForFinished(kGuardMilliseconds);
        return paste.readAllStandardOutput().toStdString();
    }
    // Another program copies `text`, and holds the clipboard from then on.
    void TakeOver(const QByteArray& text) {
        taker_.start(xclip_, {"-selection", "clipboard", "-i", "-quiet"});
        ASSERT_TRUE(taker_.waitForStarted(kGuardMilliseconds));
        taker_.write(text);
        taker_.waitForBytesWritten(kGuardMilliseconds);
        taker_.closeWriteChannel();
    }

    // The copy's process id from the owner's last line, "to copy PID"; -1 for none.
    static pid_t CopyOf(const std::string& line) {
        constexpr std::string_view kPrefix = "to copy ";
        if (line.rfind(kPrefix, 0) != 0) return -1;
        return static_cast<pid_t>(std::stol(line.substr(kPrefix.size())));
    }
    // The copy's exit status once it has ended; a failure when it does not end.
    static int WaitForEnd(pid_t copy) {
        int status = 0;
        for (int waited = 0; waited < kGuardMilliseconds; waited += 10) {
            const pid_t ended = ::waitpid(copy, &status, WNOHANG);
            if (ended == copy) {
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (ended < 0) return -1;
            QThread::msleep(10);
        }
        ADD_FAILURE() << "the copy " << copy << " did not end";
        ::kill(copy, SIGKILL);
        ::waitpid(copy, &status, 0);
        return -1;
    }

    QString xclip_;
    QProcess owner_;
    QProcess taker_;
};

TEST_F(ClipboardKeeperTest, TheTextIsServedWithoutAWindowUntilAnotherProgramTakesOver) {
    StartOwner({});
    EXPECT_EQ(Paste(), "Sub Caf\u00e9()\r\nEnd Sub\r\n");
    EXPECT_EQ(Paste(), "Sub Caf\u00e9()\r\nEnd Sub\r\n") << "as often as it is pasted";
    EXPECT_EQ(owner_.state(), QProcess::Running);

    TakeOver("other");
    EXPECT_EQ(ReadLine(owner_), "taken over");
    ASSERT_TRUE(owner_.waitForFinished(kGuardMilliseconds));
    EXPECT_EQ(owner_.exitCode(), 0);
    EXPECT_EQ(Paste(), "other");
}

TEST_F(ClipboardKeeperTest, ACopyInTheBackgroundServesTheTextUntilAnotherProgramTakesOver) {
    StartOwner({"background"});
    const pid_t copy = CopyOf(ReadLine(owner_));
    ASSERT_GT(copy, 0) << "the owner hands the clipboard to a copy";
    ASSERT_TRUE(owner_.waitForFinished(kGuardMilliseconds)) << "the owner ends at once";
    EXPECT_EQ(owner_.exitCode(), 0);
    EXPECT_EQ(Paste(), "Sub Caf\u00e9()\r\nEnd Sub\r\n");
    EXPECT_EQ(Paste(), "Sub Caf\u00e9()\r\nEnd Sub\r\n") << "as often as it is pasted";

    // The copy is the program's own binary; the text came through its input, not its command
    // line; it holds no terminal, folder or pipe of the owner's.
    EXPECT_EQ(ProcLink(copy, "exe"), std::filesystem::read_symlink("/proc/self/exe"));
    constexpr char kCommandLine[] = "stubsmith\0--serve-clipboard\0";
    EXPECT_EQ(ProcFile(copy, "cmdline"), std::string(kCommandLine, sizeof kCommandLine - 1));
    EXPECT_EQ(::getsid(copy), copy) << "a session of its own";
    EXPECT_EQ(ProcLink(copy, "cwd"), "/");
    for (const char* descriptor : {"fd/0", "fd/1", "fd/2"}) {
        EXPECT_EQ(ProcLink(copy, descriptor), "/dev/null") << descriptor;
    }

    TakeOver("other");
    EXPECT_EQ(WaitForEnd(copy), 0);
    EXPECT_EQ(Paste(), "other");
}

// The cases that end alike whether the owner keeps the clipboard itself or would hand it to a
// copy in the background: no copy starts.
class ClipboardKeeperWaysTest : public ClipboardKeeperTest,
                                public testing::WithParamInterface<const char*> {
  protected:
    QStringList Way() const {
        return std::string_view(GetParam()).empty() ? QStringList() : QStringList{GetParam()};
    }
};
INSTANTIATE_TEST_SUITE_P(ItselfOrInTheBackground, ClipboardKeeperWaysTest,
                         testing::Values("", "background"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             return std::string(*row.param == '\0' ? "Itself" : "InTheBackground");
                         });

TEST_P(ClipboardKeeperWaysTest, AClipboardTakenOverAlreadyIsNotKept) {
    StartOwner(QStringList{"wait"} + Way());
    TakeOver("other");
    // Once the other program holds it, the owner is told to keep what it no longer has.
    while (Paste() != "other" && taker_.state() == QProcess::Running) {
        QThread::msleep(10);
    }
    owner_.write("go\n");
    owner_.waitForBytesWritten(kGuardMilliseconds);
    EXPECT_EQ(ReadLine(owner_), "not owned");
    ASSERT_TRUE(owner_.waitForFinished(kGuardMilliseconds));
    EXPECT_EQ(owner_.exitCode(), 0);
}

#ifdef STUBSMITH_HAVE_XCB
// A clipboard manager as small as the hand-over needs: it owns CLIPBOARD_MANAGER, and when an
// application that ends asks it to save the clipboard (SAVE_TARGETS), it fetches the text and
// says it is done.
class TinyClipboardManager {
  public:
    TinyClipboardManager() : connection_(xcb_connect(nullptr, nullptr)) {
        if (const int error = xcb_connection_has_error(connection_); error != 0) {
            problem_ = "cannot connect: error " + std::to_string(error);
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        manager_ = Atom("CLIPBOARD_MANAGER");
        saveTargets_ = Atom("SAVE_TARGETS");
        clipboard_ = Atom("CLIPBOARD");
        utf8_ = Atom("UTF8_STRING");
        saved_ = Atom("STUBSMITH_SAVED");
        if (xcb_generic_error_t* error = xcb_request_check(
                connection_, xcb_set_selection_owner_checked(connection_, window_, manager_,
                                                             XCB_CURRENT_TIME))) {
            problem_ = "cannot own the selection: error " + std::to_string(error->error_code);
            std::free(error);
            return;
        }
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, manager_), nullptr);
        running_ = owner != nullptr && owner->owner == window_;
        if (!running_) {
            problem_ = "window " + std::to_string(window_) + " does not own atom " +
                       std::to_string(manager_) + "; " +
                       std::to_string(owner != nullptr ? owner->owner : 0) + " does";
        }
        std::free(owner);
    }
    ~TinyClipboardManager() { xcb_disconnect(connection_); }

    bool Running() const { return running_; }
    const std::string& Problem() const { return problem_; }

    /// Serves one request to save the clipboard; the text saved, or none when no request came.
    std::optional<std::string> SaveOnRequest() {
        const xcb_generic_event_t* request = WaitFor(XCB_SELECTION_REQUEST);
        if (request == nullptr) return std::nullopt;
        const auto save = *reinterpret_cast<const xcb_selection_request_event_t*>(request);
        if (save.target != saveTargets_) return std::nullopt;
        xcb_convert_selection(connection_, window_, clipboard_, utf8_, saved_, save.time);
        xcb_flush(connection_);
        std::optional<std::string> text;
        if (const xcb_generic_event_t* notify = WaitFor(XCB_SELECTION_NOTIFY)) {
            if (reinterpret_cast<const xcb_selection_notify_event_t*>(notify)->property != 0) {
                xcb_get_property_reply_t* property = xcb_get_property_reply(
                    connection_,
                    xcb_get_property(connection_, 1, window_, saved_, XCB_ATOM_ANY, 0, 1 << 16),
                    nullptr);
                if (property != nullptr) {
                    text = std::string(
                        static_cast<const char*>(xcb_get_property_value(property)),
                        static_cast<std::size_t>(xcb_get_property_value_length(property)));
                    std::free(property);
                }
            }
        }
        xcb_selection_notify_event_t done{};
        done.response_type = XCB_SELECTION_NOTIFY;
        done.time = save.time;
        done.requestor = save.requestor;
        done.selection = save.selection;
        done.target = save.target;
        done.property = save.property;
        xcb_send_event(connection_, 0, save.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&done));
        xcb_flush(connection_);
        return text;
    }

  private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }
    // The next event of the type, waiting no longer than the guard.
    const xcb_generic_event_t* WaitFor(std::uint8_t type) {
        pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                last_.reset(event);
                if ((event->response_type & 0x7f) == type) return event;
            }
            if (::poll(&descriptor, 1, kGuardMilliseconds) <= 0) return nullptr;
        }
    }

    struct FreeEvent {
        void operator()(xcb_generic_event_t* event) const { std::free(event); }
    };
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t manager_ = 0, saveTargets_ = 0, clipboard_ = 0, utf8_ = 0, saved_ = 0;
    bool running_ = false;
    std::string problem_;
    std::unique_ptr<xcb_generic_event_t, FreeEvent> last_;
};

TEST_P(ClipboardKeeperWaysTest, WithAClipboardManagerTheTextIsHandedToIt) {
    TinyClipboardManager manager;
    ASSERT_TRUE(manager.Running()) << manager.Problem();
    StartOwner(Way());
    EXPECT_EQ(ReadLine(owner_), "to manager");
    EXPECT_EQ(manager.SaveOnRequest(), "Sub Caf\u00e9()\r\nEnd Sub\r\n");
    ASSERT_TRUE(owner_.waitForFinished(kGuardMilliseconds));
    EXPECT_EQ(owner_.exitCode(), 0);
}
#endif

}  // namespace
}  // namespace stubsmith

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--own-clipboard") {
        return stubsmith::OwnClipboard(argc, argv);
    }
    // The copy that an owner starts of this program.
    if (argc == 2 && std::string_view(argv[1]) == stubsmith::kServeClipboardOption) {
        return stubsmith::ServeClipboard(argc, argv);
    }
    // An owner's copy outlives the owner: it becomes this process's child, to be waited for.
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) std::perror("prctl(PR_SET_CHILD_SUBREAPER)");
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
