// Fuzz target: any bytes read as a project file; what is accepted must be well formed and
// read back the same when written out again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/vb_project_file.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Lines end with CR LF, LF or a CR alone.
int LineCount(std::string_view bytes) {
    int lines = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') ++lines;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
    return lines;
}

char Folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Folded(a[i]) != Folded(b[i])) return false;
    }
    return true;
}

bool SameResult(const stubsmith::Result<stubsmith::ProjectFile>& a,
                const stubsmith::Result<stubsmith::ProjectFile>& b) {
    if (a.ok() != b.ok()) return false;
    if (a.ok()) return *a == *b;
    return a.error().message == b.error().message && a.error().line == b.error().line &&
           a.error().column == b.error().column && a.error().detail == b.error().detail;
}

// A project file that states the same things, one line each.
std::string Written(const stubsmith::ProjectFile& project) {
    std::string text = "Name=\"" + project.name + "\"\r\nType=\"" + project.type + "\"\r\n";
    for (const stubsmith::ProjectComponent& c : project.components) {
        text += stubsmith::ComponentKey(c.kind);
        text += "=";
        if (!c.name.empty()) text += c.name + "; ";
        text += "\"" + c.path + "\"\r\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stubsmith;
    if (size > kMaxInput) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The header search takes any text and never yields a line break; read from any start of
    // the text it says nothing or what the whole text says.
    const std::string moduleName = ModuleNameFromText(bytes);
    Require(moduleName.find('\n') == std::string::npos);
    Require(ModuleNameFromStart(bytes, true) == moduleName);
    for (const std::size_t cut : {size / 2, size / 3, size - size / 4}) {
        const std::optional<std::string> partial = ModuleNameFromStart(bytes.substr(0, cut), false);
        Require(!partial || *partial == moduleName);
    }

    const Result<ProjectFile> project = ParseProjectFile(bytes);
    // A byte-order mark in front changes nothing, not even the columns of the first line.
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (!bytes.starts_with(kMark)) {
        Require(SameResult(ParseProjectFile(std::string(kMark) + std::string(bytes)), project));
    }
    if (!project.ok()) {
        const Error& error = project.error();
        Require(!error.message.empty());
        Require(error.line >= 1 && error.line <= LineCount(bytes));
        Require(error.column >= 1);
        return 0;
    }
    bool writable = true;
    int previousLine = 0;
    for (const ProjectComponent& c : project->components) {
        Require(!c.path.empty());
        Require(!IsBlank(c.path.front()) && !IsBlank(c.path.back()));
        Require(c.portablePath.size() == c.path.size());
        Require(c.portablePath.find('\\') == std::string::npos);
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            Require(c.portablePath[i] == (c.path[i] == '\\' ? '/' : c.path[i]));
        }
        Require(c.name.empty() || c.kind == ComponentKind::kModule ||
                c.kind == ComponentKind::kClass);
        Require(c.line > previousLine && c.line <= LineCount(bytes));
        previousLine = c.line;
        // No two lines give names alike: which one an insertion meant could not be told.
        for (const ProjectComponent& other : project->components) {
            Require(&other == &c || c.name.empty() || !SameIgnoringCase(c.name, other.name));
        }
        // A quote in a bare module path can pair with a quote of the writing.
        if (c.name.empty() && c.path.find('"') != std::string::npos) writable = false;
    }
    if (!writable) return 0;

    const Result<ProjectFile> again = ParseProjectFile(Written(*project));
    Require(again.ok());
    Require(again->name == project->name && again->type == project->type);
    Require(again->components.size() == project->components.size());
    for (std::size_t i = 0; i < again->components.size(); ++i) {
        const ProjectComponent& a = again->components[i];
        const ProjectComponent& b = project->components[i];
        Require(a.kind == b.kind && a.name == b.name && a.path == b.path);
    }
    return 0;
}
