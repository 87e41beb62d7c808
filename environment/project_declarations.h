// The declarations of every module of a project, read from their files: what the stubs of
// interfaces, event handlers and properties are made from.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "environment/disk_environment.h"
#include "formats/module_declarations.h"

namespace stubsmith {

/// One module of the project, read.
struct ProjectModule {
    std::string name;  ///< the component's name
    std::filesystem::path file;
    ModuleDeclarations declarations;
};

/// Every module of a project that could be read, and a warning for each one that could not.
struct ProjectDeclarations {
    std::vector<ProjectModule> modules;
    std::vector<std::string> warnings;  ///< one line each, naming the module

    /// The module of this name (ignoring case), or null.
    const ProjectModule* Find(std::string_view name) const;
};

/// How a reader of a whole project reads and keeps its modules, so that a large project need
/// not be held whole.
struct GatherOptions {
    /// How each module file is read (not the modules of an Office document, whose kinds come
    /// from the project, not from their text).
    DeclarationsReading reading;
    /// Called on each module as soon as it is read (after its problems became warnings): it
    /// may drop what the caller does not need; false leaves the module out of the result.
    /// Empty: every module is kept whole.
    std::function<bool(ProjectModule& module)> keep;
};

/// Reads the module file of every component of the open project of `environment`. A
/// component whose file is missing, too large or not a module is a warning that names it.
/// For an Office document, every module of its VBA project, each with the document as its
/// file.
ProjectDeclarations GatherProject(const DiskEnvironment& environment,
                                  const GatherOptions& options = {});

/// Reads every module file (.bas, .cls, .frm, .ctl, .pag, .dob) in the folder of `module`:
/// the project of a module opened without its project file. Its name is its VB_Name, else its
/// file's stem.
ProjectDeclarations GatherFolder(const std::filesystem::path& module,
                                 const GatherOptions& options = {});

}  // namespace stubsmith
