// Reading files as the bytes they hold, within a bound, and replacing a user's file
// atomically without ever replacing what is not a regular file.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace stubsmith {

/// The most a reader takes of each kind of input. Past its limit a reader stops and fails.
inline constexpr std::size_t kMebibyte = std::size_t{1} << 20;
inline constexpr std::size_t kDescriptionLimit = 64 * kMebibyte;  ///< a JSON description
inline constexpr std::size_t kOptionsFileLimit = 1 * kMebibyte;   ///< SBW.INI
inline constexpr std::size_t kProfileFileLimit = 1 * kMebibyte;   ///< VB.INI
inline constexpr std::size_t kProjectFileLimit = 4 * kMebibyte;   ///< a .vbp file
inline constexpr std::size_t kModuleFileLimit = 64 * kMebibyte;   ///< a .bas, .cls or .frm file

/// What a reader accepts.
enum class InputKind {
    kRegularFile,  ///< only a regular file: options, profile, project and module files
    kAnyReadable,  ///< also a pipe or a device, read to its end within the limit
};

/// "1 MiB" or "4096 bytes": a limit as messages write it.
std::string LimitText(std::size_t bytes);

/// Reads every byte of the file at `path`, up to `maxBytes`. A regular file is opened only once
/// it is known to be one (opening some devices does something), and no file is opened as a
/// controlling terminal. Fails, with the system's reason
/// or the rule broken as the message, when the file cannot be opened or read, is not a
/// regular file and `kind` asks for one ("not a regular file (a FIFO)"), or holds more than
/// `maxBytes` ("larger than the limit of 1 MiB"). A reader of regular files never waits for
/// the writer of a FIFO; one that takes any input waits for it, as readers of pipes do. The
/// string has room for `spare` more bytes after those of a file that kept its size.
Result<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                  InputKind kind = InputKind::kRegularFile, std::size_t spare = 0);

/// Whether the bytes read so far from the start of a file suffice.
using EnoughBytes = std::function<bool(std::string_view start)>;

/// Reads the start of the regular file at `path`, in ever larger pieces, until `enough` says
/// that the bytes so far suffice, the file ends, or `maxBytes` have been read, and returns the
/// bytes read. The file's size does not matter, since only its start is read. Fails, with the
/// system's reason, when it cannot be opened or read or is not a regular file.
Result<std::string> ReadFileStart(const std::filesystem::path& path, std::size_t maxBytes,
                                  const EnoughBytes& enough);

/// Reads an open descriptor (standard input) to its end, up to `maxBytes`; fails as
/// ReadFileBytes does, and with the system's reason for a closed descriptor or a directory;
/// with room for `spare` more bytes as ReadFileBytes makes it.
Result<std::string> ReadDescriptorBytes(int fd, std::size_t maxBytes, std::size_t spare = 0);

/// Writes `bytes` to an open file descriptor; false on any failure (errno tells why).
using ByteWriter = std::function<bool(int fd, std::string_view bytes)>;

/// Writes all of `bytes` to `fd`, retrying short and interrupted writes.
bool WriteAllBytes(int fd, std::string_view bytes);

/// The system calls that writing a file makes, one hook each, so that tests can make any of
/// them fail. Each returns what its system call returns (0, or -1 with errno set); `write`
/// returns whether every byte was written. `anonymousTemporary` false makes the writer use a
/// named temporary file from the start, as it does where the file system has no anonymous
/// ones.
struct AtomicWriteSteps {
    ByteWriter write = WriteAllBytes;
    std::function<int(int fd)> sync = ::fsync;
    std::function<int(int fd)> close = ::close;
    std::function<int(const char* from, const char* to)> rename = ::rename;
    std::function<int(const char* from, const char* to)> link = ::link;
    bool anonymousTemporary = true;
};

/// Whether a write may replace a file that is there.
enum class WriteMode {
    kReplace,    ///< create the file, or replace it when it is there
    kCreateNew,  ///< create the file; fail when anything stands at the name, even a link
};

/// Writes the file at `path` with `bytes`, atomically: the file is whole with either its old
/// or its new contents, whatever happens. The bytes go to a temporary file in the same
/// directory (an anonymous one where the file system allows, so that a killed process leaves
/// nothing behind), which is flushed to disk, given the mode, owner and group of the file it
/// replaces, and then renamed over the file (kReplace) or linked to the name (kCreateNew, which
/// fails when the name exists, with no window between the test and the creation).
///
/// A symbolic link is followed to the file it names, which is replaced; the link stays. A link
/// in a folder that everyone may write and that has the sticky bit (as /tmp) is followed only
/// when this user or the folder's owner owns it, the rule that the kernel's
/// fs.protected_symlinks keeps for the programs that let it follow links. The
/// write is refused, and nothing changes, when the final target exists and is not a regular
/// file (a device, a FIFO, a socket, a directory) or when a link points nowhere; the error
/// names the target. A regular file is replaced only when the user may write it as a file
/// (its access rights, ACLs included, for the effective ids) and it has some write permission
/// bit, even for a privileged user; and only when the replacement can keep its owner and
/// group (a colleague's group-writable file cannot be replaced by another member of the
/// group, whose new file would be their own). The temporary file's name has one length whatever
/// the file's (".stubsmith-" and a hash of its name), so that a file of any name the file
/// system takes can be written. Temporary files that an earlier writer left behind when it was
/// killed are removed, found by their names (the folder is never listed), but never one that a
/// live writer holds. On failure the temporary
/// file is removed, the original is left as it was, and the error's message names the step that
/// failed and the reason.
Result<void> WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                             WriteMode mode = WriteMode::kReplace,
                             const AtomicWriteSteps& steps = {});

/// How many temporary files of one file may have names that a sweep finds.
inline constexpr int kTemporarySlots = 8;

/// The name of the temporary file that a write of `target` gives slot `slot` (from 0; past
/// kTemporarySlots a name ending in random letters) in its folder: ".stubsmith-", 16 hex digits
/// of a hash of the target's name, "-" and the slot.
std::filesystem::path TemporaryFileName(const std::filesystem::path& target, int slot);

/// Writes `bytes` to `path` atomically, as WriteFileAtomic does, as a copy of another file with
/// that file's permission bits `permissions` but for the set-user-ID, set-group-ID and sticky
/// bits, which a copy owned by this user never keeps (0777 at most): as a new file, or in place of
/// the user's own regular file (see CheckCopyTarget). Anything else at the name is refused and left
/// as it was.
Result<void> WriteCopyAtomic(const std::filesystem::path& path, std::string_view bytes,
                             unsigned permissions, const AtomicWriteSteps& steps = {});

/// Whether WriteCopyAtomic may write at `path`: nothing stands there, or the user's own regular
/// file (the name itself, never through a link) that the user may write as WriteFileAtomic
/// replaces files. Fails, saying what stands there, for anything else: a symbolic link,
/// another user's file, a directory, a FIFO, a device, a socket.
Result<void> CheckCopyTarget(const std::filesystem::path& path);

/// What a locked update does when the file is not there.
enum class MissingFile {
    kFail,    ///< fail, as for a module that must exist
    kCreate,  ///< make the file from an empty text, as for a profile file
};

/// Makes the new bytes of a file from its current ones; an error leaves the file as it was.
using FileChange = std::function<Result<std::string>(std::string current)>;

/// The file that a locked update holds, as its hook sees it.
struct LockedFile {
    /// The regular file that the update replaces: the end of the name's chain of links.
    std::filesystem::path path;
    /// Its permission bits (07777 at most) when it was read; 0 for a file the update creates.
    unsigned permissions = 0;
};

/// The longest that an update waits for a file's lock unless told otherwise.
inline constexpr std::chrono::milliseconds kDefaultLockWait{10000};

/// How an update waits for the lock of a file that another process holds (anyone who may read
/// the file can hold one).
struct LockWait {
    /// The longest wait; past it the update fails: "the lock on FILE is held by another
    /// process; gave up waiting after 10 s".
    std::chrono::milliseconds bound = kDefaultLockWait;
    /// Told once, when the first try finds the lock held, with the file; none: nobody is told.
    std::function<void(const std::filesystem::path& file)> waiting;
    /// Waits that long between two tries; false gives up at once ("the wait for the lock on
    /// FILE was cancelled"), as a user's Cancel does. None: the thread sleeps. A window's
    /// thread runs its events here instead, so that it never waits in the kernel.
    std::function<bool(std::chrono::milliseconds pause)> pause;
    /// Told when a wait that `waiting` was told of ends: the lock taken, the bound passed or
    /// the wait given up.
    std::function<void()> ended;
};

/// "10", "0.5": a number of seconds as --lock-wait and STUBSMITH_LOCK_WAIT give it (at most a
/// day, to the millisecond); none for anything else.
std::optional<std::chrono::milliseconds> ReadSeconds(std::string_view text);

/// The wait of every update that names none of its own (UpdateOptions::lockWait), for the
/// whole process: a front end sets it once, at its start.
void SetLockWait(LockWait wait);

/// How a locked update goes on once `change` has made the new bytes.
struct UpdateOptions {
    /// Called under the lock once the new file is ready to take the old one's place (written,
    /// flushed, with the old one's owner, group and mode), right before it does; an error
    /// stops the update and leaves the file as it was.
    std::function<Result<void>(const LockedFile& file)> beforeReplace;
    /// Goes through every step and check of the update, `change` and `beforeReplace` included,
    /// but writes nothing and leaves nothing behind: instead of writing the new file it makes
    /// sure that one could be made beside the old one with its owner, group and mode (as an
    /// anonymous file that is never named; where the file system has none, only that the
    /// folder may be written).
    bool checkOnly = false;
    /// How to wait for the lock; none: as SetLockWait said.
    std::optional<LockWait> lockWait;
};

/// Replaces the file at `path` with what `change` makes of its current bytes (at most
/// `maxBytes`, else the update fails), holding an exclusive lock from the read to the rename,
/// so that of any number of updates at once none is lost. The lock is a `flock` on the file
/// itself: after taking it the update checks that the name still leads to the locked file
/// (a writer before it may have renamed its own over it) and starts again when it does not,
/// so nothing is left beside the file. A missing file is created (kCreate) under a lock on
/// its directory. The lock is waited for as `options.lockWait` (else SetLockWait) says, within
/// a bound. The write is WriteFileAtomic's, with its rules for links, special files,
/// permissions and ownership; where the file system lends no locks the update goes on
/// without one. `change` is called once, with the lock held. The file is opened only once it
/// is known to be a regular file, and never as a controlling terminal.
Result<void> UpdateFileAtomic(const std::filesystem::path& path, std::size_t maxBytes,
                              MissingFile missing, const FileChange& change,
                              const AtomicWriteSteps& steps = {},
                              const UpdateOptions& options = {});

/// A file of its own for one use, that no other run and no other user can name: anonymous,
/// readable and writable by its owner only, reached through its descriptor
/// ("/proc/self/fd/N"), and gone with it, also when the process is killed.
class PrivateTemporaryFile {
  public:
    /// Makes the file with `bytes` in the first of `directories` where one can be made.
    static Result<PrivateTemporaryFile> Create(
        const std::vector<std::filesystem::path>& directories, std::string_view bytes);
    PrivateTemporaryFile(PrivateTemporaryFile&& other) noexcept;
    PrivateTemporaryFile& operator=(PrivateTemporaryFile&&) = delete;
    PrivateTemporaryFile(const PrivateTemporaryFile&) = delete;
    ~PrivateTemporaryFile();

    /// The path that reaches the file while this object lives.
    const std::filesystem::path& Path() const { return path_; }
    /// The directory it was made in.
    const std::filesystem::path& Directory() const { return directory_; }

  private:
    PrivateTemporaryFile(int fd, std::filesystem::path directory);
    int fd_;
    std::filesystem::path directory_;
    std::filesystem::path path_;
};

/// True when `path` names an existing regular file (following symbolic links).
bool FileExists(const std::filesystem::path& path);

/// What kind of thing stands at a path, for messages: "a directory", "a FIFO"...
std::string DescribeFileType(unsigned mode);

}  // namespace stubsmith
