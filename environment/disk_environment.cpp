// The environment over a project on disk.
#include "environment/disk_environment.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/text.h"
#include "formats/module_text.h"
#include "system/file_io.h"
#include "system/path_error.h"

namespace stubsmith {

namespace fs = std::filesystem;

struct DiskEnvironmentNotices {
    Signal<> changed;
    Signal<const std::string&> moduleWritten;
};

// What the components and the project share with the environment that opened them. An add-in
// may keep a component past its project, or past the environment: it must then do nothing.
struct DiskProjectLink {
    bool open = true;
    std::weak_ptr<DiskEnvironmentNotices> notices;
};

namespace {

// The extension of a component's binary file beside its text file, as the environment
// names it; empty for kinds of file that have none.
std::string_view BinaryExtension(std::string_view extension) {
    struct Pair {
        std::string_view text;
        std::string_view binary;
    };
    static constexpr Pair kPairs[] = {
        {".frm", ".frx"}, {".ctl", ".ctx"}, {".pag", ".pgx"}, {".dob", ".dox"}, {".dsr", ".dsx"},
    };
    for (const Pair& pair : kPairs) {
        if (EqualsIgnoringCase(extension, pair.text)) return pair.binary;
    }
    return {};
}

// The component's path as written with the extension of its binary file; empty when its kind
// has none.
std::string BinaryPath(std::string_view writtenPath) {
    const std::size_t stepBegin = writtenPath.find_last_of("\\/") + 1;  // npos + 1 is 0
    const std::size_t dot = writtenPath.rfind('.');
    if (dot == std::string_view::npos || dot < stepBegin) return {};
    const std::string_view binary = BinaryExtension(writtenPath.substr(dot));
    if (binary.empty()) return {};
    return std::string(writtenPath.substr(0, dot)).append(binary);
}

// The kind of component a module file holds, told by its extension as the environment tells
// it; anything else is a standard module.
ComponentKind ModuleKindOf(std::string_view extension) {
    struct Pair {
        std::string_view extension;
        ComponentKind kind;
    };
    static constexpr Pair kPairs[] = {
        {".cls", ComponentKind::kClass},        {".frm", ComponentKind::kForm},
        {".ctl", ComponentKind::kUserControl},  {".pag", ComponentKind::kPropertyPage},
        {".dob", ComponentKind::kUserDocument}, {".dsr", ComponentKind::kDesigner},
    };
    for (const Pair& pair : kPairs) {
        if (EqualsIgnoringCase(extension, pair.extension)) return pair.kind;
    }
    return ComponentKind::kModule;
}

// The file's stem from a path written with either separator.
std::string StemOf(std::string_view portablePath) {
    return fs::path(std::string(portablePath)).stem().string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// DiskComponent

Result<std::string> DiskComponent::Name() const { return name_; }

Result<std::vector<std::string>> DiskComponent::FileNames() const { return fileNames_; }

Result<void> DiskComponent::InsertFile(const fs::path& path) {
    if (!link_->open) return Error(name_ + ": the project holding it is no longer open");
    if (!moduleFile_) return notFound_;
    Result<std::string> text = ReadFileBytes(path, kModuleFileLimit, InputKind::kRegularFile);
    if (!text.ok()) return NamingFile(path, std::move(text.error()));
    if (text->empty()) return {};
    const fs::path& module = *moduleFile_;
    Result<std::string> old = ReadFileBytes(module, kModuleFileLimit, InputKind::kRegularFile);
    if (!old.ok()) return NamingFile(module, std::move(old.error()));

    std::string updated = InsertIntoModuleText(*old, *text);
    // A module past the limit could never be read again, not even to insert once more.
    if (updated.size() > kModuleFileLimit) {
        return Error(module.string() + ": would be larger than the limit of " +
                     LimitText(kModuleFileLimit));
    }
    // The old text and the inserted one are not needed for the write: give their memory back.
    std::string().swap(*old);
    std::string().swap(*text);
    Result<void> written = WriteFileAtomic(module, updated, WriteMode::kReplace);
    if (!written.ok()) return NamingFile(module, std::move(written.error()));

    if (const std::shared_ptr<DiskEnvironmentNotices> notices = link_->notices.lock()) {
        notices->moduleWritten.Emit(name_);
        notices->changed.Emit();
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// DiskProject

std::vector<std::string> DiskProject::Selection() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (selected_[i]) names.push_back(components_[i]->ComponentName());
    }
    return names;
}

bool DiskProject::IsOpen() const { return link_->open; }

Result<void> DiskProject::CheckOpen() const {
    if (!link_->open) return Error("the project " + path_.string() + " is no longer open");
    return {};
}

Result<std::vector<std::shared_ptr<VBComponent>>> DiskProject::Components() {
    if (Result<void> open = CheckOpen(); !open.ok()) return open.error();
    return std::vector<std::shared_ptr<VBComponent>>(components_.begin(), components_.end());
}

Result<std::shared_ptr<VBComponent>> DiskProject::SelectedComponent(int index) {
    if (Result<void> open = CheckOpen(); !open.ok()) return open.error();
    int seen = 0;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!selected_[i]) continue;
        if (seen++ == index) return std::shared_ptr<VBComponent>(components_[i]);
    }
    if (seen == 0) return Error("no component is selected");
    return Error("no selected component at " + std::to_string(index) + ": " + std::to_string(seen) +
                 " are selected");
}

// ---------------------------------------------------------------------------------------------
// DiskEnvironment

DiskEnvironment::DiskEnvironment() : notices_(std::make_shared<DiskEnvironmentNotices>()) {
    // The menu lives and dies with the environment, so it may call back into it.
    menuChanged_ = menu_.Changed().Connect([this] { Emit(); });
}

DiskEnvironment::~DiskEnvironment() {
    if (project_) project_->link_->open = false;
}

Signal<>& DiskEnvironment::Changed() { return notices_->changed; }

Signal<const std::string&>& DiskEnvironment::ModuleWritten() { return notices_->moduleWritten; }

void DiskEnvironment::Emit() const {
    const std::shared_ptr<DiskEnvironmentNotices> keep = notices_;
    keep->changed.Emit();
}

Result<void> DiskEnvironment::OpenProject(const fs::path& vbp) {
    std::error_code ec;
    fs::path absolute = fs::absolute(vbp, ec);
    if (ec) absolute = vbp;
    Result<std::string> bytes = ReadFileBytes(absolute, kProjectFileLimit, InputKind::kRegularFile);
    if (!bytes.ok()) return NamingFile(vbp, std::move(bytes.error()));
    Result<ProjectFile> parsed = ParseProjectFile(*bytes);
    if (!parsed.ok()) return NamingFile(vbp, std::move(parsed.error()));

    auto link = std::make_shared<DiskProjectLink>();
    link->notices = notices_;
    auto project = std::shared_ptr<DiskProject>(new DiskProject());
    project->link_ = link;
    project->path_ = absolute;
    project->name_ = std::move(parsed->name);
    const fs::path folder = absolute.parent_path();
    for (const ProjectComponent& line : parsed->components) {
        auto component = std::shared_ptr<DiskComponent>(new DiskComponent());
        component->link_ = link;
        component->kind_ = line.kind;
        component->writtenPath_ = line.path;
        Result<fs::path> found = ResolveProjectPath(folder, line.path);
        std::string nameInFile;
        if (found.ok()) {
            component->moduleFile_ = *found;
            component->fileNames_.push_back(found->string());
            if (const std::string binary = BinaryPath(line.path); !binary.empty()) {
                if (Result<fs::path> beside = ResolveProjectPath(folder, binary); beside.ok()) {
                    component->fileNames_.push_back(beside->string());
                }
            }
            // Only a line without a name needs the module's own.
            if (line.name.empty()) {
                const Result<std::string> text = ReadFileBytes(*found, kModuleFileLimit);
                if (text.ok()) nameInFile = ModuleNameFromText(*text);
            }
        } else {
            component->fileNames_.push_back(line.path);
        }
        component->name_ = !line.name.empty()    ? line.name
                           : !nameInFile.empty() ? nameInFile
                                                 : StemOf(line.portablePath);
        if (!found.ok()) {
            const Error& why = found.error();
            component->notFound_ = Error(component->name_ + ": " + why.message, 0, 0, why.detail);
        }
        project->components_.push_back(std::move(component));
    }
    Install(std::move(project));
    return {};
}

Result<void> DiskEnvironment::OpenModule(const fs::path& module) {
    std::error_code ec;
    fs::path absolute = fs::absolute(module, ec);
    if (ec) absolute = module;
    Result<std::string> bytes = ReadFileBytes(absolute, kModuleFileLimit, InputKind::kRegularFile);
    if (!bytes.ok()) return NamingFile(module, std::move(bytes.error()));

    auto link = std::make_shared<DiskProjectLink>();
    link->notices = notices_;
    auto project = std::shared_ptr<DiskProject>(new DiskProject());
    project->link_ = link;
    project->path_ = absolute;
    project->name_ = absolute.stem().string();
    auto component = std::shared_ptr<DiskComponent>(new DiskComponent());
    component->link_ = link;
    component->kind_ = ModuleKindOf(absolute.extension().string());
    component->writtenPath_ = module.string();
    component->moduleFile_ = absolute;
    component->fileNames_.push_back(absolute.string());
    const std::string nameInFile = ModuleNameFromText(*bytes);
    component->name_ = !nameInFile.empty() ? nameInFile : absolute.stem().string();
    project->components_.push_back(std::move(component));
    Install(std::move(project));
    return {};
}

void DiskEnvironment::Install(std::shared_ptr<DiskProject> project) {
    project->selected_.assign(project->components_.size(), false);
    if (project_) project_->link_->open = false;
    project_ = std::move(project);
    codeWindows_.clear();
    Emit();
}

void DiskEnvironment::CloseProject() {
    if (!project_) return;
    project_->link_->open = false;
    project_.reset();
    codeWindows_.clear();
    Emit();
}

std::shared_ptr<DiskComponent> DiskEnvironment::FindComponent(std::string_view name) const {
    if (!project_) return nullptr;
    for (const std::shared_ptr<DiskComponent>& component : project_->components_) {
        if (EqualsIgnoringCase(component->name_, name)) return component;
    }
    return nullptr;
}

Result<void> DiskEnvironment::Select(const std::vector<std::string>& names) {
    if (!project_) return Error("no project is open");
    std::vector<bool> selected(project_->components_.size(), false);
    for (const std::string& name : names) {
        const std::shared_ptr<DiskComponent> component = FindComponent(name);
        if (!component) return Error("the project has no component \"" + name + "\"");
        const auto at =
            std::find(project_->components_.begin(), project_->components_.end(), component);
        selected[static_cast<std::size_t>(at - project_->components_.begin())] = true;
    }
    if (selected == project_->selected_) return {};
    project_->selected_ = std::move(selected);
    Emit();
    return {};
}

Result<void> DiskEnvironment::OpenCodeWindow(std::string_view componentName) {
    if (!project_) return Error("no project is open");
    const std::shared_ptr<DiskComponent> component = FindComponent(componentName);
    if (!component) {
        return Error("the project has no component \"" + std::string(componentName) + "\"");
    }
    if (std::find(codeWindows_.begin(), codeWindows_.end(), component->name_) !=
        codeWindows_.end()) {
        return {};
    }
    codeWindows_.push_back(component->name_);
    Emit();
    return {};
}

Result<void> DiskEnvironment::CloseCodeWindow(std::string_view componentName) {
    const auto open = std::find_if(
        codeWindows_.begin(), codeWindows_.end(),
        [&](const std::string& caption) { return EqualsIgnoringCase(caption, componentName); });
    if (open == codeWindows_.end()) {
        return Error("no code window of \"" + std::string(componentName) + "\" is open");
    }
    codeWindows_.erase(open);
    Emit();
    return {};
}

Result<VBAddInMenu*> DiskEnvironment::AddInMenu() { return static_cast<VBAddInMenu*>(&menu_); }

Result<std::shared_ptr<VBProject>> DiskEnvironment::ActiveProject() {
    if (!project_) return Error("no project is open");
    return std::shared_ptr<VBProject>(project_);
}

bool DiskEnvironment::FindWindow(std::string_view windowClass, std::string_view caption) const {
    return windowClass == kCodeWindowClass &&
           std::find(codeWindows_.begin(), codeWindows_.end(), caption) != codeWindows_.end();
}

}  // namespace stubsmith
