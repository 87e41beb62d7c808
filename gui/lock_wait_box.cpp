// The host's box while it waits for a lock.
#include "gui/lock_wait_box.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <memory>
#include <utility>

#include "gui/text_bridge.h"
#include "system/application.h"

namespace stubsmith {

std::chrono::milliseconds HostLockWaitBound(const std::optional<std::string>& variable) {
    if (variable && !variable->empty()) {
        if (const std::optional<std::chrono::milliseconds> bound = ReadSeconds(*variable)) {
            return *bound;
        }
    }
    return kDefaultLockWait;
}

LockWait HostLockWait(std::chrono::milliseconds bound, std::function<QWidget*()> parent) {
    // The box of the wait going on, shared by the wait's three steps.
    auto box = std::make_shared<QPointer<QProgressDialog>>();
    LockWait wait;
    wait.bound = bound;
    wait.waiting = [box, parent = std::move(parent)](const std::filesystem::path& file) {
        auto* dialog = new QProgressDialog(parent ? parent() : nullptr);
        dialog->setWindowTitle("Stubsmith Host");
        dialog->setLabelText(
            ToQString("Waiting for the lock on " + file.filename().string() + "..."));
        dialog->setCancelButtonText("Cancel");
        dialog->setRange(0, 0);  // no end that could be shown
        dialog->setMinimumDuration(0);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setAccessibleName("Waiting for the lock");
        dialog->show();
        *box = dialog;
    };
    wait.pause = [box](std::chrono::milliseconds pause) {
        QProgressDialog* dialog = box->data();
        if (dialog == nullptr) return true;
        if (dialog->wasCanceled()) return false;
        // The window's thread runs its events, the box's Cancel among them, until the next try.
        QEventLoop loop;
        QTimer::singleShot(pause, &loop, &QEventLoop::quit);
        QObject::connect(dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
        loop.exec();
        return !dialog->wasCanceled();
    };
    wait.ended = [box] {
        if (QProgressDialog* dialog = box->data()) {
            dialog->hide();
            dialog->deleteLater();
        }
        *box = nullptr;
    };
    return wait;
}

HostLockWaits::HostLockWaits(QWidget& window) {
    SetLockWait(HostLockWait(HostLockWaitBound(SystemEnvironment("STUBSMITH_LOCK_WAIT")),
                             [window = QPointer<QWidget>(&window)] { return window.data(); }));
}

HostLockWaits::~HostLockWaits() { SetLockWait(LockWait{}); }

}  // namespace stubsmith
