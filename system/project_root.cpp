// The project's root.
#include "system/project_root.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace stubsmith {

namespace fs = std::filesystem;

fs::path ResolvedPath(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    fs::path resolved = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

namespace {

// The home directory of the account `uid` as the password database names it; empty when it
// has no entry. One look-up of one account: never a walk over every account, which is slow
// with a network directory (and a shell's completion asks on each Tab).
fs::path HomeOf(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd account{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &account, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
        return {};
    }
    return ResolvedPath(found->pw_dir);
}

}  // namespace

fs::path ProjectRoot(const fs::path& projectFolder, const fs::path& home) {
    const fs::path folder = ResolvedPath(projectFolder);
    // Without HOME (cron, services, env -i) the user's home is still the user's home.
    const fs::path userHome = !home.empty() ? ResolvedPath(home) : HomeOf(::geteuid());
    for (fs::path at = folder;; at = at.parent_path()) {
        struct stat info {};
        if (::stat(at.c_str(), &info) != 0) return folder;
        // A folder that everyone may write, or with the sticky bit (as /tmp), is shared: a
        // .git there, or above it, may be anyone's.
        if ((info.st_mode & (S_IWOTH | S_ISVTX)) != 0) return folder;
        struct stat git {};
        // Only a repository of this user's or of root's counts, as git itself will not work in
        // one that someone else owns.
        if (::lstat((at / ".git").c_str(), &git) == 0 &&
            (git.st_uid == ::geteuid() || git.st_uid == 0)) {
            // A repository of a home directory (the user's own, or the one that the password
            // entry of the folder's owner names), or of the whole disk, holds far more than
            // the project: the project's own folder stands in for it then.
            if (at == at.root_path() || (!userHome.empty() && at == userHome) ||
                at == HomeOf(info.st_uid)) {
                return folder;
            }
            return at;
        }
        if (at == at.root_path() || at.parent_path() == at) return folder;
    }
}

bool IsInsideFolder(const fs::path& root, const fs::path& path) {
    const fs::path base = ResolvedPath(root);
    const fs::path resolved = ResolvedPath(path);
    auto b = base.begin();
    auto p = resolved.begin();
    for (; b != base.end(); ++b, ++p) {
        if (b->empty()) continue;  // the empty last element of a folder ending in "/"
        if (p == resolved.end() || *b != *p) return false;
    }
    return true;
}

}  // namespace stubsmith
