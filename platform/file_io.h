// Reading files as the bytes they hold, and replacing a user's file atomically.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace stubsmith {

/// The bytes of a file, or why they could not be read.
struct ReadResult {
    std::optional<std::string> bytes;  ///< the whole file, byte for byte
    std::string error;                 ///< the system's reason when `bytes` is empty

    bool ok() const { return bytes.has_value(); }
};

/// Whether a file operation worked, and why not.
struct FileResult {
    bool ok = false;
    std::string error;  ///< the step that failed and the system's reason
};

/// Writes `bytes` to an open file descriptor; false on any failure (errno tells why).
using ByteWriter = std::function<bool(int fd, std::string_view bytes)>;

/// Reads every byte of the regular file at `path`.
ReadResult ReadFileBytes(const std::filesystem::path& path);

/// Writes all of `bytes` to `fd`, retrying short and interrupted writes.
bool WriteAllBytes(int fd, std::string_view bytes);

/// Replaces (or creates) the file at `path` with `bytes`: writes a uniquely named temporary
/// file in the same directory through `writer`, flushes it to disk, gives it the permissions
/// of the file it replaces, and renames it over `path`. A symbolic link is followed, so the
/// file it points to is replaced. On failure the temporary file is removed and the original
/// is left as it was.
FileResult WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                           const ByteWriter& writer = WriteAllBytes);

/// True when `path` names an existing regular file (following symbolic links).
bool FileExists(const std::filesystem::path& path);

}  // namespace stubsmith
