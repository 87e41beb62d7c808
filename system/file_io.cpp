// File reading within a bound, and atomic writing, on POSIX systems.
#include "system/file_io.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace stubsmith {

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) { return std::generic_category().message(error); }

// The file creation mask cannot be read without setting it, except through /proc; the mask
// is then left alone so that other threads never see a changed one.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
        }
    }
    return 022;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

// Opens the regular file at `path` with `flags`, and nothing else: the type is known before
// anything is opened for reading or writing, since merely opening some devices does something
// (a watchdog arms, a serial line raises its signals, a tape rewinds). A descriptor that only
// names the file (O_PATH, links followed unless `flags` holds O_NOFOLLOW) tells the type, and
// the file it names is then opened through /proc, so that nothing can be swapped in between;
// never as the controlling terminal. The error is the system's reason, or "not a regular file
// (a character device)".
Result<int> OpenRegularFile(const fs::path& path, int flags) {
    Descriptor named(::open(path.c_str(), O_PATH | O_CLOEXEC | (flags & O_NOFOLLOW)));
    if (named.get() < 0) return Error(Reason(errno));
    struct stat info {};
    if (::fstat(named.get(), &info) != 0) return Error(Reason(errno));
    if (S_ISDIR(info.st_mode)) return Error(Reason(EISDIR));
    if (!S_ISREG(info.st_mode)) {
        return Error("not a regular file (" + DescribeFileType(info.st_mode) + ")");
    }
    const int open = (flags & ~O_NOFOLLOW) | O_NOCTTY | O_CLOEXEC;
    const std::string self = "/proc/self/fd/" + std::to_string(named.get());
    int fd = ::open(self.c_str(), open);
    if (fd < 0 && errno == ENOENT) {
        // Without /proc: the name opened again, and the file it gives checked to be the same
        // regular file, which a device swapped in meanwhile is not.
        fd = ::open(path.c_str(), open | O_NONBLOCK);
        if (fd < 0) return Error(Reason(errno));
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || opened.st_dev != info.st_dev ||
            opened.st_ino != info.st_ino) {
            ::close(fd);
            return Error(path.string() + " changed while it was being opened");
        }
    }
    if (fd < 0) return Error(Reason(errno));
    return fd;
}

Result<std::string> ReadOpenDescriptor(int fd, std::size_t maxBytes, std::size_t expected,
                                       std::size_t spare = 0) {
    std::string bytes;
    // A regular file's size is only a hint: it may grow or be sparse, so the room made is
    // never more than the limit allows.
    bytes.reserve(std::min(expected, maxBytes) + 1 + spare);
    std::vector<char> buffer(65536);
    while (true) {
        const std::size_t room = maxBytes + 1 - bytes.size();
        const ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), room));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error(Reason(errno));
        }
        if (n == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes)
            return Error("larger than the limit of " + LimitText(maxBytes));
    }
    return bytes;
}

// The directory part of a path, "." for a bare name.
fs::path DirectoryOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// "user ann", or the number when the account has no name.
std::string UserText(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd account{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &account, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr) {
        return std::string("user ") + found->pw_name;
    }
    return "user " + std::to_string(uid);
}

// The program follows links itself, so the kernel's guard for shared folders
// (fs.protected_symlinks) never applies to it: it keeps that rule itself. In a folder that
// everyone may write and that has the sticky bit (as /tmp), a link is followed only when this
// user owns it or the folder's owner does; anyone else's could lead a write to this user's
// files.
Result<void> MayFollowLink(const fs::path& link, const struct stat& info) {
    if (info.st_uid == ::geteuid()) return {};
    struct stat folder {};
    if (::stat(DirectoryOf(link).c_str(), &folder) != 0) return {};
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared || info.st_uid == folder.st_uid) return {};
    return Error(link.string() + " is a link that " + UserText(info.st_uid) +
                 " made in the shared folder " + DirectoryOf(link).string() +
                 ", which is not followed (only links of this user or of the folder's owner are)");
}

// Follows symbolic links from `path` to the file the write goes to: the path itself when
// nothing is there, else the end of its chain of links, which must be a regular file.
Result<fs::path> FinalTarget(const fs::path& path) {
    fs::path current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) return Error(current.string() + ": " + Reason(errno));
            if (depth == 0) return current;  // a new file
            return Error(path.string() + " is a link to " + current.string() +
                         ", which does not exist; only a regular file is replaced");
        }
        if (S_ISLNK(info.st_mode)) {
            if (Result<void> followed = MayFollowLink(current, info); !followed.ok()) {
                return followed.error();
            }
            std::error_code ec;
            const fs::path target = fs::read_symlink(current, ec);
            if (ec) return Error(current.string() + ": " + ec.message());
            current = target.is_absolute() ? target : DirectoryOf(current) / target;
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            return Error(current.string() + " is " + DescribeFileType(info.st_mode) +
                         "; only a regular file is replaced");
        }
        return current;
    }
    return Error(path.string() + ": too many levels of symbolic links");
}

// A fresh random suffix for a temporary file's name.
std::string RandomSuffix() {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kChars[pick(generator)];
    return suffix;
}

// Temporary files are named ".stubsmith-HASH-N" beside the file they become: HASH is 16 hex
// digits of a hash of the target's name and N one of kTemporarySlots slots. The name has one
// length whatever the target's (a target of 255 bytes, the most a name may have, gets one
// too), and the temporaries a killed writer left behind are found by their names alone, never
// by listing a folder that may hold 100,000 files. A live writer holds the first free slot;
// when every slot is taken the name ends in random letters instead, which no sweep finds.
std::string TemporaryStem(const fs::path& target) {
    // FNV-1a: only spreads the names of one folder over the slots; a clash costs nothing but
    // another slot.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : target.filename().string()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string stem = ".stubsmith-";
    for (int shift = 60; shift >= 0; shift -= 4) stem += kHex[(hash >> shift) & 0xF];
    return stem + "-";
}

fs::path TemporaryName(const fs::path& directory, const fs::path& target, int slot) {
    return directory / (TemporaryStem(target) +
                        (slot < kTemporarySlots ? std::to_string(slot) : RandomSuffix()));
}

// Removes temporary files of `target` that a writer left behind when it was killed. A live
// writer holds a lock on its temporary file for as long as the file has a name, so a file
// whose lock can be taken is stale. Only the user's own regular files are touched, and each is
// opened only once it is known to be one (another user may have put anything at the name).
void RemoveStaleTemporaries(const fs::path& directory, const fs::path& target) {
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
        const fs::path path = TemporaryName(directory, target, slot);
        Descriptor named(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (named.get() < 0) continue;
        struct stat opened {};
        if (::fstat(named.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_uid != ::geteuid()) {
            continue;
        }
        Result<int> fd = OpenRegularFile(fs::path("/proc/self/fd") / std::to_string(named.get()),
                                         O_RDONLY | O_NONBLOCK);
        if (!fd.ok()) continue;
        const Descriptor held(*fd);
        if (::flock(held.get(), LOCK_EX | LOCK_NB) != 0) continue;  // a live writer's file
        // The name must still be the file that was locked.
        struct stat now {};
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev &&
            now.st_ino == opened.st_ino) {
            ::unlink(path.c_str());
        }
    }
}

// The temporary file of one write: its descriptor for writing, and once it has a name, the
// name and a second descriptor that holds the lock saying the file is in use.
struct Temporary {
    Descriptor fd;
    Descriptor lock;
    fs::path name;

    ~Temporary() {
        if (!name.empty()) ::unlink(name.c_str());
    }
};

// Takes the lock on a named temporary file through a descriptor of its own, so that closing
// the written descriptor does not release it.
// Takes the lock that says the file is in use, on the file's own descriptor, and keeps it in
// a copy of that descriptor for as long as the temporary lives, also once the file is closed
// for writing. For an anonymous file this comes before it has a name, so that no writer's
// sweep can ever take a name of a live writer's file for a stale one.
void LockFile(Temporary& temporary) {
    if (::flock(temporary.fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    temporary.lock.Reset(::fcntl(temporary.fd.get(), F_DUPFD_CLOEXEC, 0));
}

// An anonymous temporary file in `directory`, where the file system has them.
bool OpenAnonymous(Temporary& temporary, const fs::path& directory) {
    temporary.fd.Reset(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (temporary.fd.get() < 0) return false;
    LockFile(temporary);
    return true;
}

// Gives the anonymous temporary file a name, through its entry in /proc.
bool NameAnonymous(Temporary& temporary, const fs::path& directory, const fs::path& target) {
    const std::string self = "/proc/self/fd/" + std::to_string(temporary.fd.get());
    for (int attempt = 0; attempt < kTemporarySlots + 100; ++attempt) {
        const fs::path name = TemporaryName(directory, target, attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary.name = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// A named temporary file, created so that it never follows or replaces anything there.
Result<void> OpenNamed(Temporary& temporary, const fs::path& directory, const fs::path& target) {
    for (int attempt = 0; attempt < kTemporarySlots + 100; ++attempt) {
        const fs::path name = TemporaryName(directory, target, attempt);
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            temporary.fd.Reset(fd);
            temporary.name = name;
            LockFile(temporary);
            return {};
        }
        if (errno != EEXIST) {
            return Error("cannot create a temporary file in " + directory.string() + ": " +
                         Reason(errno));
        }
    }
    return Error("cannot create a temporary file in " + directory.string());
}

void SyncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The new name is in place; a directory that cannot be flushed only loses durability.
    if (::fsync(fd) != 0) {
    }
    ::close(fd);
}

// A user's file is replaced only when the user may write it as a file: a file without any
// write permission is kept even from a privileged user, since version control systems that
// lock files leave the files they have not checked out that way.
Result<void> CheckReplaceable(const fs::path& target, const struct stat& info) {
    if ((info.st_mode & 0222) == 0) {
        return Error(target.string() +
                     " is read-only (it has no write permission); it is left as it was");
    }
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return Error(target.string() + " may not be written by this user (" + Reason(errno) +
                     "); it is left as it was");
    }
    return {};
}

// "user ann and group staff", or their numbers when they have no names.
std::string OwnerText(uid_t uid, gid_t gid) {
    std::string userName = std::to_string(uid);
    std::string groupName = std::to_string(gid);
    std::vector<char> buffer(16384);
    passwd account{};
    passwd* foundAccount = nullptr;
    if (::getpwuid_r(uid, &account, buffer.data(), buffer.size(), &foundAccount) == 0 &&
        foundAccount != nullptr) {
        userName = foundAccount->pw_name;
    }
    struct group entry {};
    struct group* foundGroup = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &foundGroup) == 0 &&
        foundGroup != nullptr) {
        groupName = foundGroup->gr_name;
    }
    return "user " + userName + " and group " + groupName;
}

// "10 s", "1.5 s": a wait as a message names it.
std::string SecondsText(std::chrono::milliseconds wait) {
    const long long ms = wait.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        text += "." + fraction;
    }
    return text + " s";
}

std::mutex lockWaitMutex;
LockWait lockWaitDefault;

// Takes the exclusive lock on `fd`. Anyone who may read the file can hold a lock on it, so the
// update never waits without a word or without end: a first try that finds the lock held is
// told to `wait.waiting`, and the tries go on, `wait.pause` between them, until the lock is
// free, the pause gives up (the user cancelled) or `wait.bound` has passed. Where the file
// system lends no locks, the update goes on without one, as every update did before locks
// were taken.
Result<void> WaitForLock(int fd, const fs::path& shown, const LockWait& wait) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::chrono::milliseconds step{10};
    bool told = false;
    // However the wait ends, whoever was told of it hears of its end.
    struct Ending {
        const bool& told;
        const LockWait& wait;
        ~Ending() {
            if (told && wait.ended) wait.ended();
        }
    } ending{told, wait};
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {};
        if (errno == EINTR) continue;
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL || errno == EBADF) return {};
        if (errno != EWOULDBLOCK) {
            return Error("cannot lock " + shown.string() + ": " + Reason(errno));
        }
        if (!told) {
            told = true;
            if (wait.waiting) wait.waiting(shown);
        }
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (waited >= wait.bound) {
            return Error("the lock on " + shown.string() +
                         " is held by another process; gave up waiting after " +
                         SecondsText(wait.bound));
        }
        const std::chrono::milliseconds pause = std::min(step, wait.bound - waited);
        const bool goOn =
            wait.pause ? wait.pause(pause) : (std::this_thread::sleep_for(pause), true);
        if (!goOn) return Error("the wait for the lock on " + shown.string() + " was cancelled");
        step = std::min(step * 2, std::chrono::milliseconds(100));
    }
}

// The wait that an update makes: its own, else the process's.
LockWait LockWaitOf(const UpdateOptions& options) {
    if (options.lockWait) return *options.lockWait;
    const std::lock_guard<std::mutex> guard(lockWaitMutex);
    return lockWaitDefault;
}

// What a write of a target needs besides its bytes.
struct TargetWrite {
    WriteMode mode = WriteMode::kReplace;
    // The file being replaced, whose mode, owner and group the new one takes; null for a new
    // file or a copy.
    const struct stat* original = nullptr;
    // The mode of a file that takes no other's; none: what the creation mask leaves.
    std::optional<mode_t> permissions = std::nullopt;
    // The hook before the replacement, and whether only to check; null for a plain write.
    const UpdateOptions* update = nullptr;
};

// Gives the temporary file (`shown` in messages) the owner, group and mode that the file it
// becomes must have.
Result<void> TakeAttributes(int fd, const fs::path& target, const std::string& shown,
                            const TargetWrite& write) {
    const auto fail = [&](const std::string& step, int error) -> Result<void> {
        return Error(step + ": " + Reason(error));
    };
    if (const struct stat* original = write.original; original != nullptr) {
        // The owner and group come first: changing them may clear set-id bits of the mode.
        struct stat made {};
        if (::fstat(fd, &made) != 0) return fail("cannot inspect " + shown, errno);
        if ((made.st_uid != original->st_uid || made.st_gid != original->st_gid) &&
            ::fchown(fd, original->st_uid, original->st_gid) != 0) {
            return Error(target.string() + " belongs to " +
                         OwnerText(original->st_uid, original->st_gid) +
                         ", which a replacement written by this user cannot keep; it is left "
                         "as it was");
        }
        if (::fchmod(fd, original->st_mode & 07777) != 0) {
            return fail("cannot set the permissions of " + shown, errno);
        }
    } else if (::fchmod(fd, write.permissions.value_or(0666 & ~CurrentUmask())) != 0) {
        return fail("cannot set the permissions of " + shown, errno);
    }
    return {};
}

Result<void> BeforeReplace(const fs::path& target, const TargetWrite& write) {
    if (write.update == nullptr || !write.update->beforeReplace) return {};
    const unsigned permissions = write.original != nullptr ? write.original->st_mode & 07777 : 0;
    return write.update->beforeReplace(LockedFile{target, permissions});
}

// Whether WriteTarget could write `target`, without writing anything: a temporary file that
// is never named gets the attributes the new file would have, and goes when it is closed.
Result<void> CheckTarget(const fs::path& target, const TargetWrite& write) {
    const fs::path directory = DirectoryOf(target);
    Temporary temporary;
    if (OpenAnonymous(temporary, directory)) {
        const Result<void> attributes = TakeAttributes(
            temporary.fd.get(), target, "the temporary file in " + directory.string(), write);
        if (!attributes.ok()) return attributes;
    } else if (const int error = errno; error != EOPNOTSUPP && error != EISDIR && error != EINVAL) {
        return Error("cannot create a temporary file in " + directory.string() + ": " +
                     Reason(error));
    } else if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        // A named file would be made here, and making one would leave a trace: the folder's
        // rights are all that is checked.
        return Error("cannot create a temporary file in " + directory.string() + ": " +
                     Reason(errno));
    }
    return BeforeReplace(target, write);
}

// Writes `bytes` to `target`, the end of any chain of links, through a temporary file beside
// it that takes the attributes `write` asks for.
Result<void> WriteTarget(const fs::path& target, std::string_view bytes, const TargetWrite& write,
                         const AtomicWriteSteps& steps) {
    if (write.update != nullptr && write.update->checkOnly) return CheckTarget(target, write);
    const fs::path directory = DirectoryOf(target);
    RemoveStaleTemporaries(directory, target);

    Temporary temporary;
    const bool anonymous = steps.anonymousTemporary && OpenAnonymous(temporary, directory);
    if (!anonymous) {
        if (Result<void> opened = OpenNamed(temporary, directory, target); !opened.ok()) {
            return opened;
        }
    }
    const std::string shown =
        anonymous ? "the temporary file in " + directory.string() : temporary.name.string();
    const auto fail = [&](const std::string& step, int error) -> Result<void> {
        return Error(step + ": " + Reason(error));
    };
    if (Result<void> attributes = TakeAttributes(temporary.fd.get(), target, shown, write);
        !attributes.ok()) {
        return attributes;
    }

    errno = 0;
    if (!steps.write(temporary.fd.get(), bytes)) {
        return fail("cannot write " + shown, errno != 0 ? errno : EIO);
    }
    if (steps.sync(temporary.fd.get()) != 0) return fail("cannot flush " + shown, errno);
    // An anonymous file gets its name only now, whole and flushed: a writer killed before this
    // point leaves nothing behind.
    if (anonymous && !NameAnonymous(temporary, directory, target)) {
        return fail("cannot name the temporary file in " + directory.string(), errno);
    }
    const int closed = steps.close(temporary.fd.get());
    temporary.fd.Release();  // closed, or unusable after a failed close
    if (closed != 0) return fail("cannot close " + temporary.name.string(), errno);
    if (Result<void> ready = BeforeReplace(target, write); !ready.ok()) return ready;

    if (write.mode == WriteMode::kReplace) {
        if (steps.rename(temporary.name.c_str(), target.c_str()) != 0) {
            return fail("cannot replace " + target.string(), errno);
        }
        temporary.name.clear();  // it is the file now
    } else {
        if (steps.link(temporary.name.c_str(), target.c_str()) != 0) {
            if (errno == EEXIST) return Error(target.string() + " already exists");
            return fail("cannot create " + target.string(), errno);
        }
        // The temporary name goes with the temporary, on the way out.
    }
    SyncDirectory(directory);
    return {};
}

// What stands where a copy is to go: true for the user's own regular file, false for nothing;
// an error for anything else.
Result<bool> InspectCopyTarget(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return false;
        return Error(path.string() + ": " + Reason(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return Error(path.string() + " is " + DescribeFileType(info.st_mode) +
                     ", not the user's own regular file; it is left as it was");
    }
    if (info.st_uid != ::geteuid()) {
        return Error(path.string() + " belongs to " + OwnerText(info.st_uid, info.st_gid) +
                     ", not to this user; it is left as it was");
    }
    if (Result<void> allowed = CheckReplaceable(path, info); !allowed.ok()) return allowed.error();
    return true;
}

}  // namespace

std::string LimitText(std::size_t bytes) {
    if (bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string DescribeFileType(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFDIR:
            return "a directory";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFIFO:
            return "a FIFO";
        case S_IFSOCK:
            return "a socket";
        case S_IFLNK:
            return "a symbolic link";
        default:
            return "not a file";
    }
}

Result<std::string> ReadFileBytes(const fs::path& path, std::size_t maxBytes, InputKind kind,
                                  std::size_t spare) {
    // A file that must be regular is opened without waiting: a FIFO without a writer must
    // not hold the program for ever. A pipe the user names as input waits for its writer,
    // as any reader of a pipe does.
    Descriptor fd;
    if (kind == InputKind::kRegularFile) {
        Result<int> opened = OpenRegularFile(path, O_RDONLY | O_NONBLOCK);
        if (!opened.ok()) return opened.error();
        fd.Reset(*opened);
    } else {
        fd.Reset(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
        if (fd.get() < 0) return Error(Reason(errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return Error(Reason(errno));
    if (S_ISDIR(info.st_mode)) return Error(Reason(EISDIR));
    const bool regular = S_ISREG(info.st_mode);
    if (!regular && kind == InputKind::kRegularFile) {
        return Error("not a regular file (" + DescribeFileType(info.st_mode) + ")");
    }
    if (regular && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return Error("larger than the limit of " + LimitText(maxBytes));
    }
    return ReadOpenDescriptor(fd.get(), maxBytes,
                              regular ? static_cast<std::size_t>(info.st_size) : 0, spare);
}

Result<std::string> ReadFileStart(const fs::path& path, std::size_t maxBytes,
                                  const EnoughBytes& enough) {
    Result<int> opened = OpenRegularFile(path, O_RDONLY | O_NONBLOCK);
    if (!opened.ok()) return opened.error();
    const Descriptor fd(*opened);
    std::string bytes;
    // Each piece is as large as all before it, so that asking `enough` again after every
    // piece reads each byte a bounded number of times.
    std::size_t piece = 16384;
    while (bytes.size() < maxBytes) {
        const std::size_t at = bytes.size();
        bytes.resize(at + std::min(piece, maxBytes - at));
        const ssize_t n = ::read(fd.get(), bytes.data() + at, bytes.size() - at);
        if (n < 0) {
            if (errno == EINTR) {
                bytes.resize(at);
                continue;
            }
            return Error(Reason(errno));
        }
        bytes.resize(at + static_cast<std::size_t>(n));
        if (n == 0 || enough(bytes)) break;
        piece = std::max(piece, bytes.size());
    }
    return bytes;
}

Result<std::string> ReadDescriptorBytes(int fd, std::size_t maxBytes, std::size_t spare) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Error(Reason(errno));
    if (S_ISDIR(info.st_mode)) return Error(Reason(EISDIR));
    const bool regular = S_ISREG(info.st_mode);
    if (regular && info.st_size > 0 && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        // Only what lies after the current offset is read; a larger file may still fit.
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at >= 0 && static_cast<std::uint64_t>(info.st_size - at) > maxBytes) {
            return Error("larger than the limit of " + LimitText(maxBytes));
        }
    }
    return ReadOpenDescriptor(fd, maxBytes, regular ? static_cast<std::size_t>(info.st_size) : 0,
                              spare);
}

bool WriteAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

Result<void> WriteFileAtomic(const fs::path& path, std::string_view bytes, WriteMode mode,
                             const AtomicWriteSteps& steps) {
    if (!path.has_filename()) return Error(path.string() + ": not a file name");
    if (mode == WriteMode::kCreateNew) {
        if (struct stat info{}; ::lstat(path.c_str(), &info) == 0) {
            return Error(path.string() + " already exists");
        }
        return WriteTarget(path, bytes, {.mode = mode}, steps);
    }
    // A replacement goes to the regular file that the name (or its chain of links) leads to.
    Result<fs::path> final = FinalTarget(path);
    if (!final.ok()) return final.error();
    struct stat original {};
    if (::stat(final->c_str(), &original) != 0) {
        if (errno != ENOENT) return Error(final->string() + ": " + Reason(errno));
        return WriteTarget(*final, bytes, {.mode = mode}, steps);
    }
    if (Result<void> allowed = CheckReplaceable(*final, original); !allowed.ok()) return allowed;
    return WriteTarget(*final, bytes, {.mode = mode, .original = &original}, steps);
}

Result<void> CheckCopyTarget(const fs::path& path) {
    if (!path.has_filename()) return Error(path.string() + ": not a file name");
    Result<bool> there = InspectCopyTarget(path);
    if (!there.ok()) return there.error();
    return {};
}

Result<void> WriteCopyAtomic(const fs::path& path, std::string_view bytes, unsigned permissions,
                             const AtomicWriteSteps& steps) {
    if (!path.has_filename()) return Error(path.string() + ": not a file name");
    Result<bool> there = InspectCopyTarget(path);
    if (!there.ok()) return there.error();
    // A copy is this user's own new file: it keeps the permission bits but never the set-user-ID,
    // set-group-ID or sticky bits, as cp does when it cannot keep the owner (a set-user-ID copy
    // of another user's program, owned by root, would run as root). The rename replaces the
    // name itself, never what a link there would lead to; a new file is
    // linked to its name, which fails when anything has come to stand there meanwhile.
    const TargetWrite write{.mode = *there ? WriteMode::kReplace : WriteMode::kCreateNew,
                            .permissions = static_cast<mode_t>(permissions & 0777)};
    return WriteTarget(path, bytes, write, steps);
}

Result<void> UpdateFileAtomic(const fs::path& path, std::size_t maxBytes, MissingFile missing,
                              const FileChange& change, const AtomicWriteSteps& steps,
                              const UpdateOptions& options) {
    if (!path.has_filename()) return Error(path.string() + ": not a file name");
    // Each turn that finds the file replaced under it is another writer's success, so the
    // turns are bounded by the writers that came first.
    for (int turn = 0; turn < 10000; ++turn) {
        // The update reads before it writes, and says so as any reader would.
        if (struct stat info{}; ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            if (S_ISDIR(info.st_mode)) return Error(path.string() + ": " + Reason(EISDIR));
            return Error(path.string() + ": not a regular file (" + DescribeFileType(info.st_mode) +
                         ")");
        }
        Result<fs::path> final = FinalTarget(path);
        if (!final.ok()) return final.error();
        const fs::path target = *final;
        struct stat named {};
        if (::stat(target.c_str(), &named) != 0) {
            if (errno != ENOENT || missing == MissingFile::kFail) {
                return Error(target.string() + ": " + Reason(errno));
            }
            // Nothing to lock yet: the writers that would create the file take turns on its
            // directory, and a writer that finds the file made meanwhile updates that.
            const fs::path directory = DirectoryOf(target);
            Descriptor held(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (held.get() < 0) {
                return Error("cannot open the directory " + directory.string() + ": " +
                             Reason(errno));
            }
            if (Result<void> locked = WaitForLock(held.get(), directory, LockWaitOf(options));
                !locked.ok()) {
                return locked;
            }
            if (struct stat now{}; ::lstat(target.c_str(), &now) == 0) continue;
            Result<std::string> made = change(std::string());
            if (!made.ok()) return made.error();
            return WriteTarget(target, *made, {.update = &options}, steps);
        }
        if (Result<void> allowed = CheckReplaceable(target, named); !allowed.ok()) return allowed;
        // Opened for writing because network file systems lend an exclusive lock only then;
        // and only once it is known to be a regular file, which a device swapped in since the
        // look above is not.
        Result<int> openedFile = OpenRegularFile(target, O_RDWR | O_NONBLOCK);
        if (!openedFile.ok()) return Error(target.string() + ": " + openedFile.error().message);
        Descriptor held(*openedFile);
        if (Result<void> locked = WaitForLock(held.get(), target, LockWaitOf(options));
            !locked.ok()) {
            return locked;
        }
        struct stat opened {};
        if (::fstat(held.get(), &opened) != 0) return Error(target.string() + ": " + Reason(errno));
        if (!S_ISREG(opened.st_mode)) {
            return Error(target.string() + " is " + DescribeFileType(opened.st_mode) +
                         "; only a regular file is replaced");
        }
        // The lock is on the file, not on its name: a writer that held it before us renamed
        // its own file over the name, and the update must start again from that one.
        Result<fs::path> again = FinalTarget(path);
        struct stat now {};
        if (!again.ok() || ::stat(again->c_str(), &now) != 0 || now.st_dev != opened.st_dev ||
            now.st_ino != opened.st_ino) {
            continue;
        }
        if (static_cast<std::uint64_t>(opened.st_size) > maxBytes) {
            return Error("larger than the limit of " + LimitText(maxBytes));
        }
        Result<std::string> current =
            ReadOpenDescriptor(held.get(), maxBytes, static_cast<std::size_t>(opened.st_size));
        if (!current.ok()) return current.error();
        Result<std::string> made = change(std::move(*current));
        if (!made.ok()) return made.error();
        // The lock goes with `held`, once the new file stands at the name.
        return WriteTarget(*again, *made, {.original = &opened, .update = &options}, steps);
    }
    return Error(path.string() + ": the file kept being replaced while waiting to update it");
}

fs::path TemporaryFileName(const fs::path& target, int slot) {
    return TemporaryName(DirectoryOf(target), target, slot);
}

std::optional<std::chrono::milliseconds> ReadSeconds(std::string_view text) {
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (text.empty() || whole.size() > 5 || !digits(whole) || !digits(fraction) ||
        (whole.empty() && fraction.empty()) ||
        (dot != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    long long ms = 0;
    for (const char c : whole) ms = ms * 10 + (c - '0');
    ms *= 1000;
    long long scale = 100;
    for (const char c : fraction.substr(0, 3)) {
        ms += (c - '0') * scale;
        scale /= 10;
    }
    if (ms > 86400LL * 1000) return std::nullopt;
    return std::chrono::milliseconds(ms);
}

void SetLockWait(LockWait wait) {
    const std::lock_guard<std::mutex> guard(lockWaitMutex);
    lockWaitDefault = std::move(wait);
}

bool FileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

PrivateTemporaryFile::PrivateTemporaryFile(int fd, fs::path directory)
    : fd_(fd),
      directory_(std::move(directory)),
      path_(fs::path("/proc/self/fd") / std::to_string(fd)) {}

PrivateTemporaryFile::PrivateTemporaryFile(PrivateTemporaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      directory_(std::move(other.directory_)),
      path_(std::move(other.path_)) {}

PrivateTemporaryFile::~PrivateTemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result<PrivateTemporaryFile> PrivateTemporaryFile::Create(const std::vector<fs::path>& directories,
                                                          std::string_view bytes) {
    std::string why = "no directory to make it in";
    for (const fs::path& directory : directories) {
        if (directory.empty()) continue;
        // An anonymous file has no name to plant anything under, and goes with its last
        // descriptor. Where the file system cannot make one, a file with a name of its own
        // is made and its name removed at once, with the same result.
        int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            std::string pattern = (directory / ".stubsmith-insert-XXXXXX").string();
            fd = ::mkostemp(pattern.data(), O_CLOEXEC);
            if (fd >= 0) ::unlink(pattern.c_str());
        }
        if (fd < 0) {
            why = "cannot make a file in " + directory.string() + ": " + Reason(errno);
            continue;
        }
        PrivateTemporaryFile file(fd, directory);
        if (!WriteAllBytes(fd, bytes)) {
            return Error("cannot write a file in " + directory.string() + ": " + Reason(errno));
        }
        return file;
    }
    return Error(why);
}

}  // namespace stubsmith
