// The host's wait for a file's lock that another process holds: a modal box that says so,
// with Cancel, while the window's thread runs its events instead of waiting in the kernel.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "system/file_io.h"

class QWidget;

namespace stubsmith {

/// The longest that the host waits for a lock: the seconds that `variable` (the value of
/// STUBSMITH_LOCK_WAIT) gives, else kDefaultLockWait.
std::chrono::milliseconds HostLockWaitBound(const std::optional<std::string>& variable);

/// A wait within `bound` that shows, over the window that `parent` gives (none: over no
/// window), the modal box "Waiting for the lock on Module1.bas..." with a Cancel button once
/// the first try finds the lock held, runs the window thread's events between the tries, gives
/// up on Cancel, and closes the box when the wait ends.
LockWait HostLockWait(std::chrono::milliseconds bound, std::function<QWidget*()> parent);

/// While it lives, every wait of the process for a lock (SetLockWait) is the host's box over
/// `window`, within the bound that STUBSMITH_LOCK_WAIT gives; then the plain wait again.
class HostLockWaits {
  public:
    explicit HostLockWaits(QWidget& window);
    ~HostLockWaits();
    HostLockWaits(const HostLockWaits&) = delete;
    HostLockWaits& operator=(const HostLockWaits&) = delete;
};

}  // namespace stubsmith
