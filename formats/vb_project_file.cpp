// Reading project files, and finding their components on a disk that may be case-sensitive.
#include "formats/vb_project_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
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

struct KindKey {
    ComponentKind kind;
    std::string_view key;
};

constexpr std::array<KindKey, 7> kKindKeys = {{
    {ComponentKind::kForm, "Form"},
    {ComponentKind::kModule, "Module"},
    {ComponentKind::kClass, "Class"},
    {ComponentKind::kUserControl, "UserControl"},
    {ComponentKind::kPropertyPage, "PropertyPage"},
    {ComponentKind::kUserDocument, "UserDocument"},
    {ComponentKind::kDesigner, "Designer"},
}};

std::optional<ComponentKind> KindOfKey(std::string_view key) {
    for (const KindKey& entry : kKindKeys) {
        if (EqualsIgnoringCase(key, entry.key)) return entry.kind;
    }
    return std::nullopt;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

int Column(std::size_t offsetInLine) { return static_cast<int>(offsetInLine) + 1; }

// A ';' inside quotes is part of a quoted path, so `Module="My;Module.bas"` stays a bare path.
std::size_t NameSeparator(std::string_view value) {
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '"') {
            quoted = !quoted;
        } else if (value[i] == ';' && !quoted) {
            return i;
        }
    }
    return std::string_view::npos;
}

// One definition of a name for the whole program: the wizard's own check.
bool IsPlainIdentifier(std::string_view name) {
    std::string copy(name);
    return CheckIdentifier(copy);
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

std::string_view ComponentKey(ComponentKind kind) {
    for (const KindKey& entry : kKindKeys) {
        if (entry.kind == kind) return entry.key;
    }
    return {};
}

Result<ProjectFile> ParseProjectFile(std::string_view bytes) {
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        return NulError(bytes, nul);
    }
    ProjectFile project;
    bool haveName = false;
    bool haveType = false;
    // The names the lines give, folded as names compare, with the line that gave each.
    std::unordered_map<std::string, int> namedOn;
    int lineNumber = 0;
    std::size_t pos = ByteOrderMarkLength(bytes);
    while (pos < bytes.size()) {
        const TextLine line = LineAt(bytes, pos);
        const std::string_view content = LineContent(bytes, line);
        pos = line.end;
        ++lineNumber;
        const std::string_view words = StripBlanks(content);
        if (words.empty()) continue;
        if (words.front() == '[') break;
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos) {
            return Error{"the line is neither blank, a [section] nor Key=Value", lineNumber,
                         Column(content.size() - StripLeadingBlanks(content).size()),
                         std::string(words)};
        }
        const std::string_view key = StripBlanks(content.substr(0, equals));
        std::string_view value = content.substr(equals + 1);
        std::size_t valueOffset = equals + 1;  // where `value` starts in the line

        if (EqualsIgnoringCase(key, "name") || EqualsIgnoringCase(key, "type")) {
            bool& have = EqualsIgnoringCase(key, "name") ? haveName : haveType;
            std::string& field = EqualsIgnoringCase(key, "name") ? project.name : project.type;
            if (!have) field = std::string(Unquote(StripBlanks(value)));
            have = true;
            continue;
        }
        const std::optional<ComponentKind> kind = KindOfKey(key);
        if (!kind) continue;

        ProjectComponent component;
        component.kind = *kind;
        component.line = lineNumber;
        if (*kind == ComponentKind::kModule || *kind == ComponentKind::kClass) {
            const std::size_t separator = NameSeparator(value);
            if (separator != std::string_view::npos) {
                const std::string_view name = StripBlanks(value.substr(0, separator));
                if (!IsPlainIdentifier(name)) {
                    const std::size_t nameOffset =
                        valueOffset + (value.size() - StripLeadingBlanks(value).size());
                    return Error{"the component's name is not a plain identifier", lineNumber,
                                 Column(nameOffset), std::string(name)};
                }
                // The environment refuses such a project: which of the two an insertion
                // meant cannot be told.
                const auto [earlier, fresh] = namedOn.try_emplace(LowerCase1252(name), lineNumber);
                if (!fresh) {
                    return Error{"component \"" + std::string(name) + "\" is named on line " +
                                     std::to_string(earlier->second) + " too",
                                 lineNumber,
                                 Column(content.size() - StripLeadingBlanks(content).size()), ""};
                }
                component.name = std::string(name);
                value = value.substr(separator + 1);
                valueOffset += separator + 1;
            }
        }
        const std::string_view path = StripBlanks(Unquote(StripBlanks(value)));
        if (path.empty()) {
            return Error{"the component's line names no file", lineNumber, Column(valueOffset),
                         std::string(words)};
        }
        component.path = std::string(path);
        component.portablePath = component.path;
        for (char& c : component.portablePath) {
            if (c == '\\') c = '/';
        }
        project.components.push_back(std::move(component));
    }
    return project;
}

Result<std::string> ReadModuleName(const fs::path& module) {
    Result<std::string> start = ReadFileStart(module, kModuleFileLimit, [](std::string_view bytes) {
        return ModuleNameFromStart(bytes, false).has_value();
    });
    if (!start.ok()) return start.error();
    return *ModuleNameFromStart(*start, true);
}

ProjectPathResolver::ProjectPathResolver(fs::path projectDir)
    : projectDir_(std::move(projectDir)) {}

ProjectPathResolver::~ProjectPathResolver() = default;

const ProjectPathResolver::Listing* ProjectPathResolver::ListingOf(const fs::path& directory,
                                                                   Relist relist) {
    const std::string key = directory.string();
    // A folder never listed is not even looked at for kNever: paths spelled as on disk must
    // cost no more than they did.
    if (relist == Relist::kNever && listings_.find(key) == listings_.end()) return nullptr;
    struct stat info {};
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
    listing = Listing{};
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return nullptr;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Only a link may lead nowhere; anything else listed is there.
        const bool mayDangle = entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
        std::string folded = LowerCase1252(name);
        // File names on this side are usually UTF-8 while the project's texts are
        // Windows-1252, so an entry answers to both readings.
        const Result<std::string> converted = Utf8ToCp1252(name);
        if (converted.ok() && *converted != name) {
            std::string foldedConverted = LowerCase1252(*converted);
            if (foldedConverted != folded) {
                listing.byFoldedName[std::move(foldedConverted)].push_back({name, mayDangle});
            }
        }
        listing.byFoldedName[std::move(folded)].push_back({name, mayDangle});
    }
    ::closedir(dir);
    for (auto& [folded, entries] : listing.byFoldedName) {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
    }
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    listing.modified = info.st_mtim;
    ::clock_gettime(CLOCK_REALTIME, &listing.listedAt);
    listing.listed = true;
    return &listing;
}

bool ProjectPathResolver::Listing::Settled() const {
    // A folder's time moves in ticks of its clock: a change in the tick in which it was
    // listed may leave the time as it was. A listing made a second after the last change
    // cannot have missed one.
    return listedAt.tv_sec > modified.tv_sec + 1 ||
           (listedAt.tv_sec == modified.tv_sec + 1 && listedAt.tv_nsec >= modified.tv_nsec);
}

std::optional<std::string> ProjectPathResolver::FindStep(const fs::path& directory,
                                                         std::string_view step) {
    const std::string asWritten(step);
    const std::string utf8 = Cp1252ToUtf8(step);
    std::error_code ec;
    const auto there = [&](const std::string& name, bool mayDangle) {
        // A link that leads nowhere is as good as missing.
        return !mayDangle || fs::exists(directory / name, ec);
    };
    const std::string folded = LowerCase1252(step);
    const auto find = [&](const Listing& listing) -> std::optional<std::string> {
        const auto matches = listing.byFoldedName.find(folded);
        if (matches == listing.byFoldedName.end()) return std::nullopt;
        // The spelling as written comes first, then the first in byte order.
        for (const std::string* name : {&asWritten, &utf8}) {
            for (const Entry& entry : matches->second) {
                if (entry.name == *name && there(entry.name, entry.mayDangle)) return entry.name;
            }
        }
        for (const Entry& entry : matches->second) {
            if (there(entry.name, entry.mayDangle)) return entry.name;
        }
        return std::nullopt;
    };
    // A folder listed already answers without a look at the entry itself.
    if (const Listing* listed = ListingOf(directory, Relist::kNever)) {
        if (std::optional<std::string> found = find(*listed)) return found;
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

Result<fs::path> ProjectPathResolver::Resolve(std::string_view relative) {
    if (StripBlanks(relative).empty()) return Error{"a component's path is empty", 0, 0, ""};
    const bool driveLetter =
        relative.size() >= 2 && IsDriveLetter(relative[0]) && relative[1] == ':';
    if (driveLetter || relative.front() == '\\' || relative.front() == '/') {
        return Error{"\"" + std::string(relative) + "\" is an absolute path", 0, 0,
                     "a component's path must be relative to the project's folder"};
    }
    std::error_code ec;
    fs::path current = projectDir_.empty() ? fs::current_path(ec) : fs::absolute(projectDir_, ec);
    if (ec) return Error{"cannot find the project's folder", 0, 0, ec.message()};
    current = current.lexically_normal();
    if (!current.has_filename() && current.has_relative_path()) current = current.parent_path();

    // Windows takes "." and ".." by name before it looks at the disk, so a step that ".."
    // takes back need not exist.
    std::vector<std::string_view> steps;
    int above = 0;  // ".." steps that climb out of the project's folder
    std::size_t begin = 0;
    while (begin <= relative.size()) {
        std::size_t end = relative.find_first_of("\\/", begin);
        if (end == std::string_view::npos) end = relative.size();
        const std::string_view step = relative.substr(begin, end - begin);
        begin = end + 1;
        if (step.empty() || step == ".") continue;
        if (step != "..") {
            steps.push_back(step);
        } else if (!steps.empty()) {
            steps.pop_back();
        } else {
            ++above;
        }
    }
    for (; above > 0 && current.has_relative_path(); --above) current = current.parent_path();
    for (const std::string_view step : steps) {
        const std::optional<std::string> found = FindStep(current, step);
        if (!found) {
            return Error{"cannot find \"" + std::string(step) + "\" in " + current.string(), 0, 0,
                         std::string(relative)};
        }
        current /= *found;
    }
    return current;
}

Result<fs::path> ResolveProjectPath(const fs::path& projectDir, std::string_view relative) {
    return ProjectPathResolver(projectDir).Resolve(relative);
}

}  // namespace stubsmith
