// Where a project may write: the folder that holds it, and the files inside that folder.
#pragma once

#include <filesystem>

namespace stubsmith {

/// The root of the project whose project file stands in `projectFolder`: the nearest folder
/// from there upwards that holds a `.git` entry (a directory, or a file as in linked work
/// trees and submodules) of this user or of root; outside a work tree, `projectFolder` itself.
/// Another user's `.git` is passed over, as git passes over a repository that someone else
/// owns, and the search stops at a folder that everyone may write or that has the sticky bit
/// (as /tmp), where anyone may have planted one. A home directory and `/` are never a root:
/// when the nearest `.git` is in one, `projectFolder` is. A home directory is the user's own
/// (`home`, which is $HOME; from the password database when it is empty) or the one that the
/// password entry of the folder's owner names. Everything is compared, and the root given,
/// with links resolved.
std::filesystem::path ProjectRoot(const std::filesystem::path& projectFolder,
                                  const std::filesystem::path& home);

/// Whether `path`, with links resolved (as far as it exists), lies inside `root` (resolved
/// too): `root` itself or below it.
bool IsInsideFolder(const std::filesystem::path& root, const std::filesystem::path& path);

/// `path` with every link resolved as far as it exists.
std::filesystem::path ResolvedPath(const std::filesystem::path& path);

}  // namespace stubsmith
