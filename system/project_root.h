// Where a project may write: the folder that holds it, and the files inside that folder.
#pragma once

#include <filesystem>

namespace stubsmith {

/// The root of the project whose project file stands in `projectFolder`: the nearest folder
/// from there upwards that holds a `.git` entry (a directory, or a file as in linked work
/// trees and submodules); outside a work tree, `projectFolder` itself. The home directory
/// `home` and `/` are never a root: when the nearest `.git` is there, `projectFolder` is. Both
/// are compared, and the root given, with links resolved.
std::filesystem::path ProjectRoot(const std::filesystem::path& projectFolder,
                                  const std::filesystem::path& home);

/// Whether `path`, with links resolved (as far as it exists), lies inside `root` (resolved
/// too): `root` itself or below it.
bool IsInsideFolder(const std::filesystem::path& root, const std::filesystem::path& path);

/// `path` with every link resolved as far as it exists.
std::filesystem::path ResolvedPath(const std::filesystem::path& path);

}  // namespace stubsmith
