// Reading project files, and finding their components on a disk that may be case-sensitive.
#include "formats/vb_project_file.h"

#include <array>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "core/identifier.h"
#include "core/text.h"
#include "formats/module_text.h"
#include "formats/text_lines.h"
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
    std::size_t lineBegin = 0;
    for (std::size_t i = 0; i < nul; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            lineBegin = i + 1;
        }
    }
    return Error{"a project file cannot hold a NUL byte", line, Column(nul - lineBegin), ""};
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether a directory entry's name is the step, ignoring case. File names on this side are
// usually UTF-8 while the project's texts are Windows-1252, so both readings are tried.
bool SameNameIgnoringCase(const std::string& entryName, std::string_view step) {
    if (EqualsIgnoringCase(entryName, step)) return true;
    const Result<std::string> converted = Utf8ToCp1252(entryName);
    return converted.ok() && *converted != entryName && EqualsIgnoringCase(*converted, step);
}

// The name of the entry of `directory` that `step` stands for, spelled as on disk.
std::optional<std::string> FindStep(const fs::path& directory, std::string_view step) {
    std::error_code ec;
    const std::string asWritten(step);
    if (fs::exists(directory / asWritten, ec)) return asWritten;
    const std::string utf8 = Cp1252ToUtf8(step);
    if (utf8 != asWritten && fs::exists(directory / utf8, ec)) return utf8;

    std::optional<std::string> best;
    fs::directory_iterator entries(directory, ec);
    if (ec) return std::nullopt;
    for (const fs::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        if (!SameNameIgnoringCase(name, step)) continue;
        // A link that leads nowhere is as good as missing.
        std::error_code statusError;
        if (!entry.exists(statusError)) continue;
        if (!best || name < *best) best = std::move(name);
    }
    return best;
}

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
    int lineNumber = 0;
    std::size_t pos = 0;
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

std::string ModuleNameFromText(std::string_view moduleBytes) {
    for (const std::string_view line : HeaderAttributeLines(moduleBytes)) {
        // The header scan has already seen the word Attribute and a blank after it.
        std::string_view rest = StripLeadingBlanks(StripLeadingBlanks(line).substr(9));
        if (!StartsWithIgnoringCase(rest, "vb_name")) continue;
        rest = StripLeadingBlanks(rest.substr(7));
        if (rest.empty() || rest.front() != '=') continue;
        rest = StripLeadingBlanks(rest.substr(1));
        if (!rest.empty() && rest.front() == '"') {
            rest.remove_prefix(1);
            return std::string(rest.substr(0, rest.find('"')));
        }
        return std::string(rest.substr(0, rest.find_first_of(" \t'")));
    }
    return {};
}

Result<fs::path> ResolveProjectPath(const fs::path& projectDir, std::string_view relative) {
    if (StripBlanks(relative).empty()) return Error{"a component's path is empty", 0, 0, ""};
    const bool driveLetter =
        relative.size() >= 2 && IsDriveLetter(relative[0]) && relative[1] == ':';
    if (driveLetter || relative.front() == '\\' || relative.front() == '/') {
        return Error{"\"" + std::string(relative) + "\" is an absolute path", 0, 0,
                     "a component's path must be relative to the project's folder"};
    }
    std::error_code ec;
    fs::path current = projectDir.empty() ? fs::current_path(ec) : fs::absolute(projectDir, ec);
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

}  // namespace stubsmith
