// The environment held in memory.
#include "environment/memory_environment.h"

#include <sys/stat.h>

#include "system/file_io.h"

namespace stubsmith {

MemoryComponent::MemoryComponent(std::string name, std::vector<std::string> fileNames)
    : name_(std::move(name)), fileNames_(std::move(fileNames)) {}

Result<std::string> MemoryComponent::Name() const { return name_; }

Result<std::vector<std::string>> MemoryComponent::FileNames() const { return fileNames_; }

Result<void> MemoryComponent::InsertFile(const std::filesystem::path& path) {
    if (refuseInsert) return Error("the environment refuses the file");
    Result<std::string> text = ReadFileBytes(path, kModuleFileLimit);
    if (!text.ok()) return Error(path.string() + ": " + text.error().message);
    inserted_.push_back(std::move(*text));
    paths_.push_back(path);
    struct stat info {};
    modes_.push_back(::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0);
    return {};
}

MemoryComponent& MemoryProject::AddComponent(std::string name, std::vector<std::string> fileNames) {
    components_.push_back(std::make_shared<MemoryComponent>(std::move(name), std::move(fileNames)));
    return *components_.back();
}

void MemoryProject::Select(const std::vector<std::string>& names) {
    selected_ = std::set<std::string>(names.begin(), names.end());
}

Result<std::vector<std::shared_ptr<VBComponent>>> MemoryProject::Components() {
    if (failComponents) return Error("the project's components cannot be listed");
    return std::vector<std::shared_ptr<VBComponent>>(components_.begin(), components_.end());
}

Result<std::shared_ptr<VBComponent>> MemoryProject::SelectedComponent(int index) {
    int seen = 0;
    for (const std::shared_ptr<MemoryComponent>& component : components_) {
        if (!selected_.contains(*component->Name())) continue;
        if (seen++ == index) return std::shared_ptr<VBComponent>(component);
    }
    return Error("no component is selected");
}

MemoryProject& MemoryEnvironment::OpenProject() {
    project_ = std::make_shared<MemoryProject>();
    return *project_;
}

void MemoryEnvironment::CloseProject() { project_.reset(); }

std::vector<std::string> MemoryEnvironment::MenuCaptions() const { return menu_.Captions(); }

bool MemoryEnvironment::ChooseMenuItem(const std::string& caption) { return menu_.Choose(caption); }

int MemoryEnvironment::Connections() const { return menu_.Connections(); }

Result<VBAddInMenu*> MemoryEnvironment::AddInMenu() {
    if (failMenu) return Error("the Add-Ins menu cannot be reached");
    return static_cast<VBAddInMenu*>(this);
}

Result<std::shared_ptr<VBProject>> MemoryEnvironment::ActiveProject() {
    if (!project_) return Error("no project is open");
    return std::shared_ptr<VBProject>(project_);
}

bool MemoryEnvironment::FindWindow(std::string_view windowClass, std::string_view caption) const {
    return windowClass == kCodeWindowClass && codeWindows_.contains(std::string(caption));
}

Result<VBMenuItems*> MemoryEnvironment::Items() {
    if (failMenu) return Error("the Add-Ins menu cannot be reached");
    return static_cast<VBMenuItems*>(this);
}

Result<std::shared_ptr<VBMenuLine>> MemoryEnvironment::Add(std::string_view caption) {
    if (failMenu) return Error("the Add-Ins menu cannot be changed");
    return menu_.Add(caption);
}

Result<void> MemoryEnvironment::Remove(const std::shared_ptr<VBMenuLine>& line) {
    if (failMenu) return Error("the Add-Ins menu cannot be changed");
    return menu_.Remove(line);
}

}  // namespace stubsmith
