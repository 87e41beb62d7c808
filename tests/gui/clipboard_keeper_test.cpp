// Tests of the clipboard keeper on a real X server (the test runs under xvfb-run): the text
// that a program put on the clipboard can still be pasted after its window has gone, until
// another program takes the clipboard over. The program is also the clipboard's owner, which
// the tests start as a process of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "gui/clipboard.h"
#include "gui/form_view.h"
#include "platform/form.h"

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
    }
    return "?";
}

// The owner: shows a window, puts the code on the clipboard, closes the window, and keeps
// the clipboard. With "wait", it first waits for a line on its input.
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
    std::cout << HandOverName(KeepClipboard()) << std::endl;
    return 0;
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

TEST_F(ClipboardKeeperTest, AClipboardTakenOverAlreadyIsNotKept) {
    StartOwner({"wait"});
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

}  // namespace
}  // namespace stubsmith

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--own-clipboard") {
        return stubsmith::OwnClipboard(argc, argv);
    }
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
