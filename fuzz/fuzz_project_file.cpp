// Fuzz target: any bytes read as a project file; what is accepted must be well formed and
// read back the same when written out again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/vb_project_file.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int LineCount(std::string_view bytes) {
    int lines = 1;
    for (char c : bytes) lines += c == '\n';
    return lines;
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

    // The header search takes any text and never yields a line break.
    Require(ModuleNameFromText(bytes).find('\n') == std::string::npos);

    const Result<ProjectFile> project = ParseProjectFile(bytes);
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
