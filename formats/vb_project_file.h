// Reading a Visual Basic project file (.vbp): its components, and finding their files on disk.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/name_table.h"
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

/// The kind of component that a module file holds, told by its extension without regard to
/// case as the environment tells it: .bas, .cls, .frm, .ctl, .pag, .dob or .dsr. None for any
/// other file (a project file, a text, a file without an extension): no module is written
/// there.
std::optional<ComponentKind> ModuleKindOfFile(std::string_view path);

/// The extensions that ModuleKindOfFile takes, as a message lists them.
inline constexpr std::string_view kModuleExtensionsText =
    ".bas, .cls, .frm, .ctl, .pag, .dob or .dsr";

/// Why a file that ModuleKindOfFile does not take is refused: "not a module file (a module is
/// a .bas, .cls, ... file)".
std::string NotAModuleMessage();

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

/// One component line of a project file as ParseProjectFileView reads it: the name and the path
/// are those of ProjectComponent, as views into the text read.
struct ProjectLine {
    ComponentKind kind = ComponentKind::kModule;
    std::string_view name;
    std::string_view path;
    int line = 0;
};

/// A project file as ParseProjectFileView reads it, in views into the text read.
struct ProjectFileView {
    std::string_view name;
    std::string_view type;
    std::vector<ProjectLine> components;
    /// The names that the lines give, each with its component's place in `components`.
    NameTable givenNames;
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

/// Whether a project file names references beyond the VB run time: a `Reference=` line of
/// another type library than Visual Basic for Applications, the VB objects and procedures
/// and OLE Automation (which every new project has), or any `Object=` line (an ActiveX
/// control). Its types are then not known here.
bool NamesReferencesBeyondRunTime(std::string_view bytes);
/// ParseProjectFile without a copy of anything: what it reads stays in `bytes`, which must
/// outlive the result. A project of many components is read without an allocation for each.
Result<ProjectFileView> ParseProjectFileView(std::string_view bytes);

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
    // A folder's entries: their names, and a table that finds them by name ignoring case,
    // made without an allocation for each, as a folder may hold a hundred thousand modules.
    struct Listing {
        struct Entry {
            std::uint32_t at = 0;  // its name in `text`
            std::uint32_t length = 0;
            // Where it is found: its name folded, and (for a name in UTF-8 that
            // Windows-1252 also spells) that spelling folded; a length of 0 for none.
            std::uint32_t keyAt[2] = {0, 0};
            std::uint32_t keyLength[2] = {0, 0};
            bool mayDangle = false;  // a link, which may lead nowhere
        };
        bool listed = false;
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};  // the folder's, when it was listed
        timespec listedAt{};
        std::string text;  // the entries' names and keys, one after another
        std::vector<Entry> entries;
        // By the keys' hash: 0 is free, else (hash's top half << 32) | (entry * 2 + key + 1).
        std::vector<std::uint64_t> table;

        void Add(std::string_view name, bool mayDangle);
        void Index();
        std::string_view Name(const Entry& entry) const {
            return std::string_view(text).substr(entry.at, entry.length);
        }
        // Calls `found` with every entry that `step` names ignoring case.
        template <typename Found>
        void Find(std::string_view step, Found found) const;
        // Made late enough that any later change of the folder shows in its time.
        bool Settled() const;
    };
    // kNever gives a listing only when one is there and the folder has not changed since.
    enum class Relist { kNever, kWhenChanged, kAlways };
    const Listing* ListingOf(const std::filesystem::path& directory, Relist relist);
    std::optional<std::string> FindStep(const std::filesystem::path& directory,
                                        std::string_view step);

    std::filesystem::path projectDir_;
    // The project's folder, absolute and normal, once made from an absolute projectDir_.
    std::optional<std::filesystem::path> base_;
    std::unordered_map<std::string, Listing> listings_;  // by the folder's path
};

/// The name that a module file gives itself (see ModuleNameFromText), read from its header
/// alone: reading stops at the `Attribute VB_Name` line or at the first line after the header,
/// so neither the code nor the module's size matters. Fails as ReadFileStart does.
Result<std::string> ReadModuleName(const std::filesystem::path& module);

}  // namespace stubsmith
