// Finding a module's project.
#include "lsp/module_project.h"

#include <algorithm>
#include <system_error>

#include "core/text.h"
#include "formats/vb_project_file.h"
#include "system/file_io.h"

namespace stubsmith {

namespace {

// Only ASCII letters are lowered, so "Main.VBP" compares as ".vbp" whatever the locale.
bool IsProjectFileName(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension == ".vbp";
}

// Resolves links in the part of the path that exists, so two spellings of one file compare equal.
// The error code keeps a failure from throwing; the path is then tidied by its text alone.
std::filesystem::path Normal(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : canonical;
}

// Whether `path` lies in `folder` or is it.
bool IsWithin(const std::filesystem::path& folder, const std::filesystem::path& path) {
    // Compares whole components, not characters: /work/app does not hold /work/application/M.bas,
    // though the text of one begins the other.
    auto f = folder.begin();
    auto p = path.begin();
    for (; f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *f != *p) return false;
    }
    return true;
}

}  // namespace

ModuleProject FindModuleProject(const std::filesystem::path& module,
                                const std::optional<std::filesystem::path>& workspace) {
    const std::filesystem::path file = Normal(module);
    ModuleProject found;
    found.folder = file.parent_path();
    std::optional<std::filesystem::path> top;
    if (workspace) {
        const std::filesystem::path root = Normal(*workspace);
        // Left empty for a module outside the workspace, which ends the climb below after the
        // module's own folder.
        if (IsWithin(root, file)) top = root;
    }
    for (std::filesystem::path folder = file.parent_path();;) {
        std::vector<std::filesystem::path> projects;
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (IsProjectFileName(it->path()) && it->is_regular_file(error)) {
                projects.push_back(it->path());
            }
        }
        // A directory is listed in no set order; sorting makes the project taken, and the order of
        // the warnings, the same on every run.
        std::sort(projects.begin(), projects.end());
        std::vector<std::pair<std::filesystem::path, std::string>> naming;
        for (const std::filesystem::path& project : projects) {
            const Result<std::string> bytes = ReadFileBytes(project, kProjectFileLimit);
            if (!bytes.ok()) {
                found.warnings.push_back(project.string() + ": " + bytes.error().message);
                // A project that cannot be read or parsed costs a warning only; the others in the
                // folder still get their turn.
                continue;
            }
            const Result<ProjectFileView> parsed = ParseProjectFileView(*bytes);
            if (!parsed.ok()) {
                found.warnings.push_back(project.string() + ":" +
                                         std::to_string(parsed.error().line) + ": " +
                                         parsed.error().message);
                continue;
            }
            ProjectPathResolver resolver(folder);
            for (const ProjectLine& line : parsed->components) {
                const Result<std::filesystem::path> path = resolver.Resolve(line.path);
                // Both sides have gone through Normal, so plain equality is enough. A line whose
                // path does not resolve is passed over without a warning.
                if (path.ok() && Normal(*path) == file) {
                    naming.emplace_back(project, std::string(line.name));
                    // One entry per project: a second line naming the module would otherwise make
                    // the project its own rival in the warning below.
                    break;
                }
            }
        }
        if (!naming.empty()) {
            found.projectFile = naming.front().first;
            found.folder = folder;
            found.componentName = naming.front().second;
            if (naming.size() > 1) {
                std::string others;
                for (std::size_t i = 1; i < naming.size(); ++i) {
                    others += (i > 1 ? ", " : "") + naming[i].first.filename().string();
                }
                found.warnings.push_back("several projects name " + file.filename().string() +
                                         ": " + naming.front().first.filename().string() +
                                         " is taken, not " + others);
            }
            return found;
        }
        // The test of top comes first because the later ones dereference it. With workspace /w and
        // module /w/a/M.bas the folders tried are /w/a, then /w. The last test stops a workspace
        // path that is the module file itself, whose folder lies above it.
        if (!top || folder == *top || folder == folder.root_path() || !IsWithin(*top, folder)) {
            break;
        }
        folder = folder.parent_path();
    }
    // No project names the module: the folder is still the module's own, and the warnings gathered
    // on the way up are kept.
    return found;
}

}  // namespace stubsmith
