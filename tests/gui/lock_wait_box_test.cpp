// Tests of the host's wait for a lock that another process holds: the box shows with Cancel
// while the window's thread goes on running its events, Cancel and the bound end the wait
// with a failure, and the box goes with the wait.
#include "gui/lock_wait_box.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

using test_support::ReadBytes;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// The box of a wait, when one shows.
QProgressDialog* ShownBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QProgressDialog*>(widget); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

Result<void> Append(const std::filesystem::path& file, const LockWait& wait) {
    UpdateOptions options;
    options.lockWait = wait;
    return UpdateFileAtomic(
        file, kModuleFileLimit, MissingFile::kFail,
        [](std::string text) -> Result<std::string> { return text + "' more\r\n"; }, {}, options);
}

TEST(LockWaitBoxTest, TheWindowThreadRunsWhileTheBoxWaitsAndCancelEndsIt) {
    TemporaryDirectory dir;
    const std::filesystem::path module = dir / "Module1.bas";
    WriteBytes(module, "Attribute VB_Name = \"Module1\"\r\n");
    const int held = ::open(module.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);  // a reader's lock blocks a writer too

    // A timer of the window's thread: it fires only while the thread runs its events.
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
    ticking.start(20);
    QString label;
    int ticksWhenSeen = -1;
    QTimer::singleShot(300, [&] {
        if (QProgressDialog* box = ShownBox()) {
            label = box->labelText();
            ticksWhenSeen = ticks;
            if (const char* shots = std::getenv("STUBSMITH_SHOT_DIR")) {
                box->grab().save(QString(shots) + "/lock-wait.png");
            }
            box->cancel();
        }
    });
    const Result<void> cancelled = Append(module, HostLockWait(std::chrono::seconds(60), nullptr));
    ASSERT_FALSE(cancelled.ok());
    EXPECT_NE(cancelled.error().message.find("was cancelled"), std::string::npos)
        << cancelled.error().message;
    EXPECT_EQ(label, "Waiting for the lock on Module1.bas...");
    EXPECT_GT(ticksWhenSeen, 0) << "the window's thread waited without running its events";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ShownBox(), nullptr) << "the box stays after the wait";

    // Without Cancel the bound ends the wait, and the box goes with it.
    const Result<void> bounded =
        Append(module, HostLockWait(std::chrono::milliseconds(300), nullptr));
    ASSERT_FALSE(bounded.ok());
    EXPECT_NE(bounded.error().message.find("gave up waiting after 0.3 s"), std::string::npos)
        << bounded.error().message;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ShownBox(), nullptr);
    EXPECT_EQ(ReadBytes(module), "Attribute VB_Name = \"Module1\"\r\n");

    // A free lock is taken at once, with no box.
    ::close(held);
    bool boxShown = false;
    LockWait wait = HostLockWait(std::chrono::seconds(60), nullptr);
    const auto waiting = wait.waiting;
    wait.waiting = [&](const std::filesystem::path& file) {
        boxShown = true;
        waiting(file);
    };
    ASSERT_TRUE(Append(module, wait).ok());
    EXPECT_FALSE(boxShown);
}

TEST(LockWaitBoxTest, TheBoundComesFromTheVariable) {
    EXPECT_EQ(HostLockWaitBound(std::nullopt), kDefaultLockWait);
    EXPECT_EQ(HostLockWaitBound(""), kDefaultLockWait);
    EXPECT_EQ(HostLockWaitBound("1"), std::chrono::seconds(1));
    EXPECT_EQ(HostLockWaitBound("0.25"), std::chrono::milliseconds(250));
    EXPECT_EQ(HostLockWaitBound("soon"), kDefaultLockWait);
}

}  // namespace
}  // namespace stubsmith
