// Reading a Visual Basic project file (.vbp): its components, and finding their files on disk.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace stubsmith {

/// What a component of a project is, after the key of its line.
enum class ComponentKind {
    kForm,          ///< Form=
    kModule,        ///< Module=
    kClass,         ///< Class=
    kUserControl,   ///< UserControl=
    kPropertyPage,  ///< PropertyPage=
    kUserDocument,  ///< UserDocument=
    kDesigner,      ///< Designer=
};

/// The key that names `kind` in a project file, as the environment spells it ("Form").
std::string_view ComponentKey(ComponentKind kind);

/// One file of a project.
struct ProjectComponent {
    ComponentKind kind = ComponentKind::kModule;
    /// The name the line gives ("Module1" in `Module=Module1; Module1.bas`); empty when the
    /// line gives a bare path, and the name is then the file's Attribute VB_Name.
    std::string name;
    /// The path as written, relative to the project's folder with "\" separators, without the
    /// blanks and the quotes around it. Never empty.
    std::string path;
    /// The same path with "/" separators.
    std::string portablePath;
    /// Where the component's line is in the project file (from 1).
    int line = 0;

    bool operator==(const ProjectComponent&) const = default;
};

/// What Stubsmith needs of a project file.
struct ProjectFile {
    std::string name;                          ///< Name=, without its quotes
    std::string type;                          ///< Type= (Exe, OleDll, Control ...), without quotes
    std::vector<ProjectComponent> components;  ///< in the file's order

    bool operator==(const ProjectFile&) const = default;
};

/// Reads the text of a project file: "Key=Value" lines ending in CR LF or LF alone. Keys are
/// compared without regard to case, blanks around keys and values are dropped, unknown keys
/// are ignored, and for Name= and Type= the first line counts. Reading stops at the first
/// "[section]" line: what follows belongs to add-ins, not to the project. A Module= or
/// Class= line is "Name; path" or (as VB4 writes it) a bare path; the name must be a plain
/// identifier. Fails, naming the line, on a NUL byte anywhere, on a line before the first
/// section that is neither blank nor "Key=Value", and on a component line without a path.
Result<ProjectFile> ParseProjectFile(std::string_view bytes);

/// The name in the module's `Attribute VB_Name = "Module1"` line, searched in its header (see
/// AnalyzeModule); empty when there is none.
std::string ModuleNameFromText(std::string_view moduleBytes);

/// Finds the file that a component's path (with "\" or "/" separators) names, starting from
/// the project's folder. A step that does not exist as written is looked up among the
/// directory's entries without regard to case, the entries' names read as UTF-8 when they are
/// (else byte for byte) and the path's as Windows-1252; of several such entries the first in
/// byte order wins. "." and ".." steps are taken as Windows takes them, by name: ".." drops
/// the step before it (which then need not exist), never going above the root. The result
/// is absolute, each step spelled as found: as written, or as the disk spells the entry that
/// matched. Fails on an empty path, on an absolute one (a drive letter, or a leading
/// separator), and on a step that cannot be found, naming it. Reads directories only.
Result<std::filesystem::path> ResolveProjectPath(const std::filesystem::path& projectDir,
                                                 std::string_view relative);

}  // namespace stubsmith
