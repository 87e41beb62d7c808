// Which project a module file belongs to: the nearest project file in the module's folder or
// above it, up to the workspace's folder, that has a line naming the module.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stubsmith {

/// The project found for a module.
struct ModuleProject {
    /// The project file, absolute; none when no project names the module, which then belongs
    /// to its folder as a project of exported modules.
    std::optional<std::filesystem::path> projectFile;
    /// The project's folder: the project file's, else the module's.
    std::filesystem::path folder;
    /// The component's name as the project line gives it; empty when the line gives a bare
    /// path or there is no project.
    std::string componentName;
    /// What a user should know: several projects at one level name the module (the first by
    /// name is taken), a project file that cannot be read.
    std::vector<std::string> warnings;
};

/// Looks for the project of `module` (absolute): in the module's folder, then in each folder
/// above it up to `workspace` when the module lies in it (else in the module's folder alone),
/// the project files (`*.vbp` in any case) in the order of their names, each read and its
/// component lines' paths found on disk as an insertion finds them; the first level with a
/// project whose lines name the module's file wins.
ModuleProject FindModuleProject(const std::filesystem::path& module,
                                const std::optional<std::filesystem::path>& workspace);

}  // namespace stubsmith
