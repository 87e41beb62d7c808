// Watching whether a process opens a file: inotify tells every open of the watched inodes
// (devices and FIFOs included), and an open that only names the file (O_PATH) tells nothing.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

namespace stubsmith::test_support {

/// Counts the opens of the files it watches from its making on.
class OpenWatch {
  public:
    OpenWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    /// Watches `path` itself (a link is not followed); false when it cannot be watched.
    bool Watch(const std::filesystem::path& path) {
        return fd_ >= 0 && ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_DONT_FOLLOW) >= 0;
    }

    /// How many opens of the watched files happened since the last call.
    int Opens() {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_OPEN) != 0) ++opens;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

  private:
    int fd_;
};

}  // namespace stubsmith::test_support
