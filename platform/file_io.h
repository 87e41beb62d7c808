// Reading files as the bytes they hold, and replacing a user's file atomically.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace stubsmith {

/// Writes `bytes` to an open file descriptor; false on any failure (errno tells why).
using ByteWriter = std::function<bool(int fd, std::string_view bytes)>;

/// Writes all of `bytes` to `fd`, retrying short and interrupted writes.
bool WriteAllBytes(int fd, std::string_view bytes);

/// The system calls that replacing a file makes, one hook each, so that tests can make any of
/// them fail. Each returns what its system call returns (0, or -1 with errno set); `write`
/// returns whether every byte was written.
struct AtomicWriteSteps {
    ByteWriter write = WriteAllBytes;
    std::function<int(int fd)> sync = ::fsync;
    std::function<int(int fd)> close = ::close;
    std::function<int(const char* from, const char* to)> rename = ::rename;
};

/// Reads every byte of the regular file at `path`. The error's message is the system's
/// reason.
Result<std::string> ReadFileBytes(const std::filesystem::path& path);

/// Replaces (or creates) the file at `path` with `bytes`: writes a uniquely named temporary
/// file in the same directory, flushes it to disk, gives it the permissions
/// of the file it replaces, and renames it over `path`. A symbolic link is followed, so the
/// file it points to is replaced. On failure the temporary file is removed and the original
/// is left as it was, and the error's message names the step that failed and the system's
/// reason.
Result<void> WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                             const AtomicWriteSteps& steps = {});

/// True when `path` names an existing regular file (following symbolic links).
bool FileExists(const std::filesystem::path& path);

}  // namespace stubsmith
