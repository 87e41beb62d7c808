// File reading and atomic replacement on POSIX systems.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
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

// Replacing a link would cut it; replacing what it names is what the user means.
fs::path ResolveLinks(fs::path path) {
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(path, ec)) break;
        fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

void SyncDirectory(const fs::path& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename is done; a directory that cannot be flushed only loses durability.
    if (::fsync(fd) != 0) {
    }
    ::close(fd);
}

}  // namespace

Result<std::string> ReadFileBytes(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error{Reason(errno)};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return Error{Reason(error)};
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return Error{Reason(EISDIR)};
    }
    std::string bytes;
    if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(info.st_size);
    std::vector<char> buffer(65536);
    while (true) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return Error{Reason(error)};
        }
        if (n == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool WriteAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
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

Result<void> WriteFileAtomic(const fs::path& path, std::string_view bytes,
                             const AtomicWriteSteps& steps) {
    const fs::path target = ResolveLinks(path);
    if (!target.has_filename()) return Error{path.string() + ": not a file name"};
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");

    // A name of our own in the same directory, so that the rename stays on one file system
    // and never meets another writer's temporary file.
    std::string temporaryName = ".";
    temporaryName += target.filename().string();
    temporaryName += ".XXXXXX";
    std::string pattern = (directory / temporaryName).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return Error{"cannot create a temporary file in " + directory.string() + ": " +
                     Reason(errno)};
    }
    const std::string temporary(name.data());
    const auto fail = [&](const std::string& step, int error) -> Result<void> {
        if (fd >= 0) ::close(fd);  // already failing: the real call, not the step
        ::unlink(temporary.c_str());
        return Error{step + ": " + Reason(error)};
    };

    // mkstemp creates the file private to its owner; the replacement must keep the mode and
    // owner of the file it replaces, or get the mode a new file would get.
    struct stat original {};
    if (::stat(target.c_str(), &original) == 0 && S_ISREG(original.st_mode)) {
        if (::fchmod(fd, original.st_mode & 07777) != 0) {
            return fail("cannot set the permissions of " + temporary, errno);
        }
        // Only a privileged process can give the file away; anyone else already owns it, so
        // a refusal changes nothing.
        if (::fchown(fd, original.st_uid, original.st_gid) != 0) {
        }
    } else if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
        return fail("cannot set the permissions of " + temporary, errno);
    }

    errno = 0;
    if (!steps.write(fd, bytes)) return fail("cannot write " + temporary, errno != 0 ? errno : EIO);
    if (steps.sync(fd) != 0) return fail("cannot flush " + temporary, errno);
    const int closed = steps.close(fd);
    fd = -1;  // closed, or unusable after a failed close
    if (closed != 0) return fail("cannot close " + temporary, errno);
    if (steps.rename(temporary.c_str(), target.c_str()) != 0) {
        return fail("cannot replace " + target.string(), errno);
    }
    SyncDirectory(directory);
    return {};
}

bool FileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace stubsmith
