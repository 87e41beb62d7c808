// Reading a Visual Basic project file (.vbp): its components, and finding their files on disk.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/result.h"
#include "formats/module_text.h"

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

/// Reads the text of a project file: "Key=Value" lines ending in CR LF, LF or a lone CR, after
/// a UTF-8 byte-order mark when there is one (columns of the first line count from after it).
/// Keys are compared without regard to case, blanks around keys and values are dropped,
/// unknown keys are ignored, and for Name= and Type= the first line counts. Reading stops at
/// the first "[section]" line: what follows belongs to add-ins, not to the project. A Module=
/// or Class= line is "Name; path" or (as VB4 writes it) a bare path; the name must be a plain
/// identifier, and no two lines may give names that are equal ignoring case. Fails, naming
/// the line, on a NUL byte anywhere, on a line before the first section that is neither blank
/// nor "Key=Value", on a component line without a path, and on a name given twice
/// (`component "M1" is named on line 4 too`, at the later line's first column).
Result<ProjectFile> ParseProjectFile(std::string_view bytes);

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

/// Finds the files of one project's components as ResolveProjectPath does, listing each folder
/// only once for all the paths that need it (and again only once it changed), so that a
/// project of many components written in another case than the disk's opens in time linear
/// in its size.
class ProjectPathResolver {
  public:
    explicit ProjectPathResolver(std::filesystem::path projectDir);
    ~ProjectPathResolver();
    ProjectPathResolver(const ProjectPathResolver&) = delete;
    ProjectPathResolver& operator=(const ProjectPathResolver&) = delete;

    /// The file that `relative` names, as ResolveProjectPath(projectDir, relative) finds it.
    Result<std::filesystem::path> Resolve(std::string_view relative);

  private:
    struct Entry {
        std::string name;
        bool mayDangle = false;  // a link, which may lead nowhere
    };
    struct Listing {
        bool listed = false;
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};  // the folder's, when it was listed
        timespec listedAt{};
        std::unordered_map<std::string, std::vector<Entry>> byFoldedName;  // sorted by name

        // Made late enough that any later change of the folder shows in its time.
        bool Settled() const;
    };
    // kNever gives a listing only when one is there and the folder has not changed since.
    enum class Relist { kNever, kWhenChanged, kAlways };
    const Listing* ListingOf(const std::filesystem::path& directory, Relist relist);
    std::optional<std::string> FindStep(const std::filesystem::path& directory,
                                        std::string_view step);

    std::filesystem::path projectDir_;
    std::unordered_map<std::string, Listing> listings_;  // by the folder's path
};

/// The name that a module file gives itself (see ModuleNameFromText), read from its header
/// alone: reading stops at the `Attribute VB_Name` line or at the first line after the header,
/// so neither the code nor the module's size matters. Fails as ReadFileStart does.
Result<std::string> ReadModuleName(const std::filesystem::path& module);

}  // namespace stubsmith
