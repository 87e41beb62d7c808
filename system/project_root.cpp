// The project's root.
#include "system/project_root.h"

#include <system_error>

namespace stubsmith {

namespace fs = std::filesystem;

fs::path ResolvedPath(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    fs::path resolved = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

fs::path ProjectRoot(const fs::path& projectFolder, const fs::path& home) {
    const fs::path folder = ResolvedPath(projectFolder);
    const fs::path resolvedHome = home.empty() ? fs::path() : ResolvedPath(home);
    std::error_code error;
    for (fs::path at = folder;; at = at.parent_path()) {
        if (fs::exists(fs::symlink_status(at / ".git", error))) {
            // A repository of the home directory, or of the whole disk, holds far more than
            // the project: the project's own folder stands in for it then.
            if (at == resolvedHome || at == at.root_path()) return folder;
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
