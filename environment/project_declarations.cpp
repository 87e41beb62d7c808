// Reading the declarations of a project's modules.
#include "environment/project_declarations.h"

#include <algorithm>
#include <system_error>

#include "core/text.h"
#include "formats/vb_project_file.h"
#include "system/file_io.h"

namespace stubsmith {

namespace {

// Reads one module file into `out`; a warning when it cannot be read.
void ReadModule(const std::string& name, const std::filesystem::path& file,
                ProjectDeclarations& out, const GatherOptions& options) {
    // An unreadable or oversized file ends up as a warning rather than an error, so one bad module
    // never stops the reading of the others.
    Result<std::string> text = ReadFileBytes(file, kModuleFileLimit);
    if (!text.ok()) {
        out.warnings.push_back(name + " (" + file.string() +
                               ") cannot be read: " + text.error().message);
        return;
    }
    ProjectModule module;
    module.declarations = ReadModuleDeclarations(*text, options.reading);
    // The declarations must be read before this, because the second choice comes from them.
    // GatherProject passes the component's name and GatherFolder an empty one, so only the latter
    // falls back on the text or the file's stem.
    module.name = !name.empty()                       ? name
                  : !module.declarations.name.empty() ? module.declarations.name
                                                      : file.stem().string();
    module.file = file;
    // The problems are copied before `keep` is asked, since it may strip the module or turn it
    // down, and its warnings should survive either way.
    for (const std::string& problem : module.declarations.problems) {
        out.warnings.push_back(module.name + " (" + file.string() + "): " + problem);
    }
    if (options.keep && !options.keep(module)) return;
    out.modules.push_back(std::move(module));
}

}  // namespace

// When two modules share a name, the first in `modules` wins. The pointer leads into that vector,
// so it is good only until the vector changes or this object goes away.
const ProjectModule* ProjectDeclarations::Find(std::string_view name) const {
    for (const ProjectModule& module : modules) {
        if (EqualsIgnoringCase(module.name, name)) return &module;
    }
    return nullptr;
}

ProjectDeclarations GatherProject(const DiskEnvironment& environment,
                                  const GatherOptions& options) {
    ProjectDeclarations out;
    // With no project open the result is empty and carries no warning.
    if (!environment.Project()) return out;
    // The modules of an Office document are read from one reading of the document.
    if (environment.DocumentOpen()) {
        const Result<std::vector<std::string>> codes = environment.ReadDocumentCode();
        if (!codes.ok()) {
            out.warnings.push_back("the document cannot be read: " + codes.error().message);
            return out;
        }
        const std::vector<std::shared_ptr<DiskComponent>>& components =
            environment.Project()->ComponentList();
        // Texts and components are matched by position alone: `(*codes)[i]` has to be the code of
        // `components[i]`, so both lists must keep the same order and length.
        for (std::size_t i = 0; i < components.size(); ++i) {
            ProjectModule module;
            module.name = components[i]->ComponentName();
            module.file = environment.Project()->Path();
            module.declarations = ReadModuleDeclarations((*codes)[i]);
            // A module of a project stores no VERSION line or designer: what it is comes from
            // the project.
            switch (components[i]->DocumentKind().value_or(VbaModuleKind::kStandard)) {
                case VbaModuleKind::kClass:
                case VbaModuleKind::kDocument:
                    module.declarations.kind = ModuleKind::kClass;
                    break;
                case VbaModuleKind::kForm:
                    module.declarations.kind = ModuleKind::kUserForm;
                    break;
                // A component without a document kind also lands here and keeps the kind that its
                // text gave.
                case VbaModuleKind::kStandard:
                    break;
            }
            for (const std::string& problem : module.declarations.problems) {
                out.warnings.push_back(module.name + ": " + problem);
            }
            if (options.keep && !options.keep(module)) continue;
            out.modules.push_back(std::move(module));
        }
        return out;
    }
    for (const std::shared_ptr<DiskComponent>& component : environment.Project()->ComponentList()) {
        const std::string& name = component->ComponentName();
        const std::optional<std::filesystem::path>& file = component->ModuleFile();
        if (!file) {
            out.warnings.push_back(name + " (" + std::string(component->WrittenPath()) +
                                   ") cannot be read: its file was not found");
            continue;
        }
        // A related document or a resource file is no module: it declares nothing.
        if (!ModuleKindOfFile(file->string())) continue;
        ReadModule(name, *file, out, options);
    }
    return out;
}

ProjectDeclarations GatherFolder(const std::filesystem::path& module,
                                 const GatherOptions& options) {
    ProjectDeclarations out;
    std::error_code error;
    // A bare name such as "Module1.bas" has an empty parent path; making it absolute first gives
    // the folder it really lies in.
    const std::filesystem::path folder = std::filesystem::absolute(module, error).parent_path();
    std::vector<std::filesystem::path> files;
    // The overloads that take an error code keep a folder that cannot be listed from throwing. A
    // failure midway ends the loop, and the files found until then are still read below.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::optional<ComponentKind> kind = ModuleKindOfFile(it->path().string());
        // The name is tested before the file system is asked, and a folder that happens to be
        // called "x.bas" is passed over.
        if (kind && *kind != ComponentKind::kDesigner && it->is_regular_file(error)) {
            files.push_back(it->path());
        }
    }
    if (error) out.warnings.push_back(folder.string() + " cannot be listed: " + error.message());
    // Directory iteration has no defined order; sorting makes the modules, the warnings and the
    // first match of Find the same on each run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) ReadModule({}, file, out, options);
    return out;
}

}  // namespace stubsmith
