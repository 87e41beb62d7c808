// Reading project files, and finding their components on a disk that may be case-sensitive.
#include "formats/vb_project_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/identifier.h"
#include "core/text.h"
#include "formats/module_text.h"
#include "formats/text_lines.h"
#include "system/file_io.h"
#include "system/text_encoding.h"

namespace stubsmith {

namespace fs = std::filesystem;

namespace {

// Turns the bytes of a project file into its name, type and list of components, and turns a
// component's path into a path that exists on disk. ParseProjectFileView does the reading and
// reports the first bad line with its number and column; ParseProjectFile copies its views into
// strings. ProjectPathResolver splits a path into steps and has FindStep match them one after
// another, ignoring case, against folder listings that it keeps between calls. A listing has to be
// filled with Add and then indexed before Find can answer from it.
struct KindKey {
    ComponentKind kind;
    std::string_view key;
};

// The one table behind both directions: KindOfKey reads it from key to kind, ComponentKey from
// kind to key. A new kind needs its row here, and the array's size raised, before the parser takes
// its lines for components.
constexpr std::array<KindKey, 7> kKindKeys = {{
    {ComponentKind::kForm, "Form"},
    {ComponentKind::kModule, "Module"},
    {ComponentKind::kClass, "Class"},
    {ComponentKind::kUserControl, "UserControl"},
    {ComponentKind::kPropertyPage, "PropertyPage"},
    {ComponentKind::kUserDocument, "UserDocument"},
    {ComponentKind::kDesigner, "Designer"},
}};

// Case is ignored, so `FORM=` and `Form=` give the same kind. No match is not an error: the parser
// passes over lines with other keys.
std::optional<ComponentKind> KindOfKey(std::string_view key) {
    for (const KindKey& entry : kKindKeys) {
        if (EqualsIgnoringCase(key, entry.key)) return entry.kind;
    }
    return std::nullopt;
}

std::string_view Unquote(std::string_view value) {
    // The size check keeps a lone quote as it is: its front and back are the same character, and
    // size() - 2 would wrap around. One pair is removed at most, and blanks outside the quotes
    // must be stripped first or the pair is not seen.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Offsets count bytes from 0 and columns count them from 1, so a character of several bytes takes
// up several columns.
int Column(std::size_t offsetInLine) { return static_cast<int>(offsetInLine) + 1; }

// A ';' inside quotes is part of a quoted path, so `Module="My;Module.bas"` stays a bare path.
std::size_t NameSeparator(std::string_view value) {
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '"') {
            quoted = !quoted;
        } else if (value[i] == ';' && !quoted) {
            // The first ';' outside quotes wins and later ones stay with the path: `M;a;b.bas`
            // splits at offset 1 into `M` and `a;b.bas`. After a quote that is never closed, no
            // ';' counts and the whole value is a path.
            return i;
        }
    }
    return std::string_view::npos;
}

Error NulError(std::string_view bytes, std::size_t nul) {
    int line = 1;
    std::size_t lineBegin = ByteOrderMarkLength(bytes);
    for (TextLine at = LineAt(bytes, lineBegin); at.end <= nul && at.HasLineEnd();
         at = LineAt(bytes, at.end)) {
        ++line;
        lineBegin = at.end;
    }
    return Error{"a project file cannot hold a NUL byte", line, Column(nul - lineBegin), ""};
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// A kind without a row in the table gives an empty key.
std::string_view ComponentKey(ComponentKind kind) {
    for (const KindKey& entry : kKindKeys) {
        if (entry.kind == kind) return entry.key;
    }
    return {};
}

std::optional<ComponentKind> ModuleKindOfFile(std::string_view path) {
    struct Pair {
        std::string_view extension;
        ComponentKind kind;
    };
    static constexpr Pair kPairs[] = {
        {".bas", ComponentKind::kModule},       {".cls", ComponentKind::kClass},
        {".frm", ComponentKind::kForm},         {".ctl", ComponentKind::kUserControl},
        {".pag", ComponentKind::kPropertyPage}, {".dob", ComponentKind::kUserDocument},
        {".dsr", ComponentKind::kDesigner},
    };
    // The last step's extension, whichever separator the path is written with.
    const std::size_t stepBegin = path.find_last_of("\\/") + 1;  // npos + 1 is 0
    const std::size_t dot = path.rfind('.');
    // A dot counts only after the first character of the last step. In `v1.0\Main` the step begins
    // at 5 and the dot is at 2, so there is no extension; `.bas` alone, with both at 0, has none
    // either.
    if (dot == std::string_view::npos || dot <= stepBegin) return std::nullopt;
    const std::string_view extension = path.substr(dot);
    for (const Pair& pair : kPairs) {
        if (EqualsIgnoringCase(extension, pair.extension)) return pair.kind;
    }
    return std::nullopt;
}

// The extensions in this message come from kModuleExtensionsText, not from the pairs in
// ModuleKindOfFile, so a change to one list has to be made in the other too.
std::string NotAModuleMessage() {
    return "not a module file (a module is a " + std::string(kModuleExtensionsText) + " file)";
}

// Reads line by line up to the first line that starts with '[' and gives up at the first error,
// without a partial result. The name and type it returns are views into `bytes`, which must
// therefore outlive the result.
Result<ProjectFileView> ParseProjectFileView(std::string_view bytes) {
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        return NulError(bytes, nul);
    }
    ProjectFileView project;
    bool haveName = false;
    bool haveType = false;
    int lineNumber = 0;
    // With the mark left in, its three bytes would be part of the first line's key, which would
    // then match no known key.
    std::size_t pos = ByteOrderMarkLength(bytes);
    while (pos < bytes.size()) {
        const TextLine line = LineAt(bytes, pos);
        const std::string_view content = LineContent(bytes, line);
        pos = line.end;
        // Counted before blank lines are passed over, so the numbers in errors and components are
        // those an editor shows, from 1.
        ++lineNumber;
        const std::string_view words = StripBlanks(content);
        if (words.empty()) continue;
        if (words.front() == '[') break;
        // The first '=' divides the line, so a path may hold further ones. The check comes before
        // the key is looked at, so a line of no interest to the parser still has to have one.
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos) {
            return Error{"the line is neither blank, a [section] nor Key=Value", lineNumber,
                         Column(content.size() - StripLeadingBlanks(content).size()),
                         std::string(words)};
        }
        const std::string_view key = StripBlanks(content.substr(0, equals));
        std::string_view value = content.substr(equals + 1);
        std::size_t valueOffset = equals + 1;  // where `value` starts in the line

        const bool isName = EqualsIgnoringCase(key, "name");
        if (isName || EqualsIgnoringCase(key, "type")) {
            bool& have = isName ? haveName : haveType;
            std::string_view& field = isName ? project.name : project.type;
            // The first Name and the first Type win. The flag, not the field, remembers that one
            // was seen, so an empty first value is not replaced by a later line either.
            if (!have) field = Unquote(StripBlanks(value));
            have = true;
            continue;
        }
        const std::optional<ComponentKind> kind = KindOfKey(key);
        if (!kind) continue;

        ProjectLine component;
        component.kind = *kind;
        component.line = lineNumber;
        // Only these two kinds are split at a ';'. For the others it is left in the value and
        // becomes part of the path.
        if (*kind == ComponentKind::kModule || *kind == ComponentKind::kClass) {
            const std::size_t separator = NameSeparator(value);
            if (separator != std::string_view::npos) {
                const std::string_view name = StripBlanks(value.substr(0, separator));
                // One definition of a name for the whole program: the wizard's own check.
                if (!IsIdentifier(name)) {
                    // The blanks before the name are counted as the difference in length, so the
                    // column points at the name itself and not at the '='.
                    const std::size_t nameOffset =
                        valueOffset + (value.size() - StripLeadingBlanks(value).size());
                    return Error{"the component's name is not a plain identifier", lineNumber,
                                 Column(nameOffset), std::string(name)};
                }
                // The environment refuses such a project: which of the two an insertion
                // meant cannot be told.
                if (const std::optional<std::uint32_t> earlier = project.givenNames.Insert(
                        name, static_cast<std::uint32_t>(project.components.size()))) {
                    return Error{"component \"" + std::string(name) + "\" is named on line " +
                                     std::to_string(project.components[*earlier].line) + " too",
                                 lineNumber,
                                 Column(content.size() - StripLeadingBlanks(content).size()), ""};
                }
                component.name = name;
                value = value.substr(separator + 1);
                // Keeps the offset in step with the shortened value, for the column of the error
                // below. In `Module=Module1; Module1.bas` it goes from 7 to 7 + 7 + 1 = 15, the
                // blank after the ';'.
                valueOffset += separator + 1;
            }
        }
        // Stripped twice: first so that Unquote finds the quotes at the ends, then to drop blanks
        // that stood inside them. A value of `" "` thus ends up empty and is refused below.
        const std::string_view path = StripBlanks(Unquote(StripBlanks(value)));
        if (path.empty()) {
            return Error{"the component's line names no file", lineNumber, Column(valueOffset),
                         std::string(words)};
        }
        component.path = path;
        // givenNames was told this component's index as the size of the list before this push.
        // Nothing else may be added in between, or the message about a repeated name would quote
        // the wrong line.
        project.components.push_back(component);
    }
    return project;
}

// For callers that keep the project longer than the file's bytes: the texts are copied, while
// givenNames is left behind. Errors are passed on unchanged.
Result<ProjectFile> ParseProjectFile(std::string_view bytes) {
    Result<ProjectFileView> view = ParseProjectFileView(bytes);
    if (!view.ok()) return view.error();
    ProjectFile project;
    project.name = std::string(view->name);
    project.type = std::string(view->type);
    project.components.reserve(view->components.size());
    for (const ProjectLine& line : view->components) {
        ProjectComponent component;
        component.kind = line.kind;
        component.name = std::string(line.name);
        component.path = std::string(line.path);
        // `path` keeps the spelling of the project file; only this copy has its backslashes
        // turned, so `Forms\Main.frm` becomes `Forms/Main.frm`.
        component.portablePath = component.path;
        std::replace(component.portablePath.begin(), component.portablePath.end(), '\\', '/');
        component.line = line.line;
        project.components.push_back(std::move(component));
    }
    return project;
}

Result<std::string> ReadModuleName(const fs::path& module) {
    // The predicate tells ReadFileStart whether the bytes it has already yield an answer. The same
    // function then runs on what was read, now with true, and its result is dereferenced
    // unchecked, so with true it must always return a value.
    Result<std::string> start = ReadFileStart(module, kModuleFileLimit, [](std::string_view bytes) {
        return ModuleNameFromStart(bytes, false).has_value();
    });
    if (!start.ok()) return start.error();
    return *ModuleNameFromStart(*start, true);
}

ProjectPathResolver::ProjectPathResolver(fs::path projectDir)
    : projectDir_(std::move(projectDir)) {}

ProjectPathResolver::~ProjectPathResolver() = default;

// Appends the name to `text`, followed by its lower-case key where that differs, and records
// offsets rather than views because `text` may move as it grows. In an empty listing `Main.FRM`
// takes bytes 0 to 7 and its key `main.frm` bytes 8 to 15. The entry cannot be found until Index
// has run.
void ProjectPathResolver::Listing::Add(std::string_view name, bool mayDangle) {
    Entry entry;
    entry.at = static_cast<std::uint32_t>(text.size());
    entry.length = static_cast<std::uint32_t>(name.size());
    entry.mayDangle = mayDangle;
    text.append(name);
    const auto addKey = [&](int key, std::string_view spelling) {
        entry.keyAt[key] = static_cast<std::uint32_t>(text.size());
        entry.keyLength[key] = static_cast<std::uint32_t>(spelling.size());
        for (const char c : spelling) text.push_back(LowerCase1252(c));
    };
    // A name in lower case is its own key.
    const bool lower =
        std::all_of(name.begin(), name.end(), [](char c) { return LowerCase1252(c) == c; });
    if (lower) {
        entry.keyAt[0] = entry.at;
        entry.keyLength[0] = entry.length;
    } else {
        addKey(0, name);
    }
    // File names on this side are usually UTF-8 while the project's texts are Windows-1252,
    // so an entry answers to both readings. An ASCII name reads alike in both.
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        const Result<std::string> converted = Utf8ToCp1252(name);
        // A name that is not valid for the conversion keeps its first key alone. The second is
        // added only when it differs from the first, so a length of 0 there means that the entry
        // has one key.
        if (converted.ok() && *converted != name) {
            const std::string folded = LowerCase1252(*converted);
            if (folded != std::string_view(text).substr(entry.keyAt[0], entry.keyLength[0])) {
                addKey(1, folded);
            }
        }
    }
    entries.push_back(entry);
}

// Builds an open-addressed hash table over the keys. Its size is a power of two, so that `mask`
// can stand in for a remainder, and at least twice the number of keys: 9 keys need 18 and get 32.
// The empty slots this leaves are what ends the probing here and in Find.
void ProjectPathResolver::Listing::Index() {
    std::size_t keys = 0;
    for (const Entry& entry : entries) keys += 1 + (entry.keyLength[1] > 0);
    std::size_t size = 16;
    while (size < keys * 2) size *= 2;
    table.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (int key = 0; key < 2; ++key) {
            if (key == 1 && entries[i].keyLength[1] == 0) continue;
            const std::size_t hash = HashIgnoringCase(
                std::string_view(text).substr(entries[i].keyAt[key], entries[i].keyLength[key]));
            std::size_t at = hash & mask;
            while (table[at] != 0) at = (at + 1) & mask;
            // The upper half holds the hash's upper 32 bits, the lower half entry and key plus 1,
            // so that 0 can mean an empty slot. Entry 3 with key 1 is stored as 8; Find takes 1
            // off and gets 7, which is entry 7 / 2 = 3 and key 7 % 2 = 1.
            table[at] = ((static_cast<std::uint64_t>(hash) >> 32) << 32) | (i * 2 + key + 1);
        }
    }
}

// Calls `found` for each key that equals `step` with case ignored; on a case-sensitive disk that
// can be several names, and choosing among them is left to the caller. The probing must start and
// advance just as in Index.
template <typename Found>
void ProjectPathResolver::Listing::Find(std::string_view step, Found found) const {
    // Without a table the mask below would wrap around to all ones and index out of range.
    if (table.empty()) return;
    const std::size_t hash = HashIgnoringCase(step);
    const std::uint64_t top = (static_cast<std::uint64_t>(hash) >> 32) << 32;
    const std::size_t mask = table.size() - 1;
    for (std::size_t at = hash & mask; table[at] != 0; at = (at + 1) & mask) {
        if ((table[at] & 0xFFFFFFFF00000000ull) != top) continue;
        const std::size_t slot = (table[at] & 0xFFFFFFFFull) - 1;
        const Entry& entry = entries[slot / 2];
        const int key = static_cast<int>(slot % 2);
        const std::string_view folded =
            std::string_view(text).substr(entry.keyAt[key], entry.keyLength[key]);
        // Equal upper halves of the hash do not prove equal names, so the text decides. The check
        // above only spares most of these comparisons.
        if (EqualsIgnoringCase(folded, step)) found(entry);
    }
}

// kNever returns a kept listing if it is still fresh and never reads the folder; kWhenChanged
// reads it unless it is fresh; kAlways reads it regardless. Null means no usable listing. A new
// reading overwrites the listing in place, so names and entries taken from an earlier pointer must
// not be used after it.
const ProjectPathResolver::Listing* ProjectPathResolver::ListingOf(const fs::path& directory,
                                                                   Relist relist) {
    const std::string key = directory.string();
    // A folder never listed is not even looked at for kNever: paths spelled as on disk must
    // cost no more than they did.
    if (relist == Relist::kNever && listings_.find(key) == listings_.end()) return nullptr;
    struct stat info {};
    // The folder's state is taken before its entries are read. A change during the reading then
    // gives the folder a later time than the one stored, and the next call lists it again; taken
    // afterwards, the new time would hide the missed change.
    if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
    Listing& listing = listings_[key];
    // A folder that changed since it was listed (a file made, renamed or removed) is listed
    // anew; one that did not is never read twice.
    const bool fresh = listing.listed && listing.device == info.st_dev &&
                       listing.inode == info.st_ino &&
                       listing.modified.tv_sec == info.st_mtim.tv_sec &&
                       listing.modified.tv_nsec == info.st_mtim.tv_nsec;
    if (relist == Relist::kNever) return fresh ? &listing : nullptr;
    if (fresh && relist == Relist::kWhenChanged) return &listing;
    // Emptied before opendir, so a folder that can no longer be opened does not go on answering
    // with its old entries.
    listing = Listing{};
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return nullptr;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Only a link may lead nowhere; anything else listed is there.
        listing.Add(name, entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN);
    }
    ::closedir(dir);
    listing.Index();
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    listing.modified = info.st_mtim;
    ::clock_gettime(CLOCK_REALTIME, &listing.listedAt);
    listing.listed = true;
    return &listing;
}

// Decides whether FindStep may trust a listing that lacks a name. With a folder changed at 10.5 s,
// a listing made at 11.4 s is not settled, while one made at 11.5 s is.
bool ProjectPathResolver::Listing::Settled() const {
    // A folder's time moves in ticks of its clock: a change in the tick in which it was
    // listed may leave the time as it was. A listing made a second after the last change
    // cannot have missed one.
    return listedAt.tv_sec > modified.tv_sec + 1 ||
           (listedAt.tv_sec == modified.tv_sec + 1 && listedAt.tv_nsec >= modified.tv_nsec);
}

// Returns the name as the disk spells it, or nothing. It tries a kept listing first, then the two
// likely spellings directly, and reads the folder only if those fail, so the costly step comes
// last.
std::optional<std::string> ProjectPathResolver::FindStep(const fs::path& directory,
                                                         std::string_view step) {
    const std::string asWritten(step);
    const std::string utf8 = Cp1252ToUtf8(step);
    // Passing an error code keeps fs::exists from throwing; an entry that cannot be looked at
    // counts as missing.
    std::error_code ec;
    const auto there = [&](std::string_view name, bool mayDangle) {
        // A link that leads nowhere is as good as missing.
        return !mayDangle || fs::exists(directory / name, ec);
    };
    const auto find = [&](const Listing& listing) -> std::optional<std::string> {
        // The spelling as written comes first, then the one in UTF-8, then the first in byte
        // order.
        const Listing::Entry* exact = nullptr;
        const Listing::Entry* inUtf8 = nullptr;
        const Listing::Entry* first = nullptr;
        listing.Find(step, [&](const Listing::Entry& entry) {
            const std::string_view name = listing.Name(entry);
            if (!there(name, entry.mayDangle)) return;
            if (name == asWritten) exact = &entry;
            if (name == utf8) inUtf8 = &entry;
            // Keeping the smallest name makes the choice independent of the order in which readdir
            // returned the entries.
            if (first == nullptr || name < listing.Name(*first)) first = &entry;
        });
        for (const Listing::Entry* entry : {exact, inUtf8, first}) {
            // Copied, because the listing that holds the name may be read anew later.
            if (entry != nullptr) return std::string(listing.Name(*entry));
        }
        return std::nullopt;
    };
    // A folder listed already answers without a look at the entry itself.
    if (const Listing* listed = ListingOf(directory, Relist::kNever)) {
        if (std::optional<std::string> found = find(*listed)) return found;
        // A name missing from an unsettled listing falls through to the calls below, which end in
        // a forced new reading.
        if (listed->Settled()) return std::nullopt;
    } else {
        // A path written as the disk spells it needs no listing at all.
        if (fs::exists(directory / asWritten, ec)) return asWritten;
        if (utf8 != asWritten && fs::exists(directory / utf8, ec)) return utf8;
    }
    // Only a listing that may have missed a change is made again for a name it lacks.
    const Listing* listing = ListingOf(directory, Relist::kWhenChanged);
    if (listing == nullptr) return std::nullopt;
    if (std::optional<std::string> found = find(*listing)) return found;
    if (listing->Settled()) return std::nullopt;
    listing = ListingOf(directory, Relist::kAlways);
    return listing != nullptr ? find(*listing) : std::nullopt;
}

// Works in two stages: the steps are first reduced by their text alone, then each remaining one is
// looked up in the folder found so far. The result is an absolute path in the disk's own spelling.
Result<fs::path> ProjectPathResolver::Resolve(std::string_view relative) {
    if (StripBlanks(relative).empty()) return Error{"a component's path is empty", 0, 0, ""};
    const bool driveLetter =
        relative.size() >= 2 && IsDriveLetter(relative[0]) && relative[1] == ':';
    // front() needs a non-empty text, which the check for blanks above has ensured. A drive letter
    // is refused even without a separator after it, as in `C:a.bas`.
    if (driveLetter || relative.front() == '\\' || relative.front() == '/') {
        return Error{"\"" + std::string(relative) + "\" is an absolute path", 0, 0,
                     "a component's path must be relative to the project's folder"};
    }
    fs::path current;
    if (base_) {
        current = *base_;
    } else {
        std::error_code ec;
        current = projectDir_.empty() ? fs::current_path(ec) : fs::absolute(projectDir_, ec);
        if (ec) return Error{"cannot find the project's folder", 0, 0, ec.message()};
        current = current.lexically_normal();
        // A trailing separator has to go, since parent_path of `/p/` is `/p` and the first ".."
        // would climb nowhere. The root has no relative part and stays as it is.
        if (!current.has_filename() && current.has_relative_path()) {
            current = current.parent_path();
        }
        // A folder named relative to the current one is taken from it anew each time, as it
        // always was; an absolute one never changes.
        if (projectDir_.is_absolute()) base_ = current;
    }

    // Windows takes "." and ".." by name before it looks at the disk, so a step that ".."
    // takes back need not exist.
    std::vector<std::string_view> steps;
    int above = 0;  // ".." steps that climb out of the project's folder
    std::size_t begin = 0;
    // The bound includes size() so that a trailing separator gives one last empty step, which is
    // skipped. After the final step `begin` is size() + 1 and the loop ends.
    while (begin <= relative.size()) {
        std::size_t end = relative.find_first_of("\\/", begin);
        if (end == std::string_view::npos) end = relative.size();
        const std::string_view step = relative.substr(begin, end - begin);
        begin = end + 1;
        if (step.empty() || step == ".") continue;
        if (step != "..") {
            steps.push_back(step);
        } else if (!steps.empty()) {
            // From `/p/proj`, the path `A\..\..\B\M.bas` adds A, takes it back, counts one step
            // above, then keeps B and M.bas: the lookup starts in `/p`, and A is never looked for.
            steps.pop_back();
        } else {
            ++above;
        }
    }
    // The climb stops at the root, where further ".." steps have no effect.
    for (; above > 0 && current.has_relative_path(); --above) current = current.parent_path();
    for (const std::string_view step : steps) {
        const std::optional<std::string> found = FindStep(current, step);
        if (!found) {
            return Error{"cannot find \"" + std::string(step) + "\" in " + current.string(), 0, 0,
                         std::string(relative)};
        }
        // The spelling that was found is appended, not the one in the project, because the next
        // step is looked up in this folder on disk.
        current /= *found;
    }
    return current;
}

// The resolver and its listings last for this one call. To resolve many paths of a project, keep
// one ProjectPathResolver, so that its folders need not be listed again for each.
Result<fs::path> ResolveProjectPath(const fs::path& projectDir, std::string_view relative) {
    return ProjectPathResolver(projectDir).Resolve(relative);
}

// True at the first `Object=` line, or the first `Reference=` line that holds none of the GUIDs
// below. Unlike the parser it does not stop at a section and reports no errors.
bool NamesReferencesBeyondRunTime(std::string_view bytes) {
    // The type libraries of the run time, by their GUIDs: VBA, VBRUN, stdole.
    constexpr std::string_view kRunTime[] = {"{000204EF-0000-0000-C000-000000000046}",
                                             "{FCFB3D2E-A0FA-1068-A738-08002B3371B5}",
                                             "{00020430-0000-0000-C000-000000000046}"};
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    while (!bytes.empty()) {
        std::size_t end = bytes.find_first_of("\r\n");
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(0, end);
        // The last line may have no line end, so the cut is limited to what is left. Of a CR LF
        // only the CR goes here; the LF then makes an empty line, which matches neither key.
        bytes.remove_prefix(std::min(bytes.size(), end + 1));
        if (StartsWithIgnoringCase(line, "object=")) return true;
        if (!StartsWithIgnoringCase(line, "reference=")) continue;
        bool runTime = false;
        for (const std::string_view guid : kRunTime) {
            // Both sides are lowered because the GUID's letters may be written in either case, and
            // the search covers the whole line, so the GUID's position in it does not matter.
            if (LowerCase1252(line).find(LowerCase1252(guid)) != std::string::npos) runTime = true;
        }
        if (!runTime) return true;
    }
    return false;
}

}  // namespace stubsmith
