// The environment held in memory.
#include "platform/memory_environment.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "platform/file_io.h"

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
    modes_.push_back(::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0);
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

// An item of the in-memory Add-Ins menu, with the sinks connected to it.
class MemoryEnvironment::Line final : public VBMenuLine {
  public:
    explicit Line(std::string caption) : caption_(std::move(caption)) {}
    std::string Caption() const override { return caption_; }
    Result<long> ConnectEvents(std::shared_ptr<MenuCommandSink> sink) override {
        if (removed) return Error("the menu item is gone");
        sinks_[++lastConnection_] = std::move(sink);
        return lastConnection_;
    }
    Result<void> DisconnectEvents(long connection) override {
        if (sinks_.erase(connection) == 0) return Error("no such connection");
        return {};
    }
    void Choose() {
        // A sink may disconnect itself while it runs.
        const auto now = sinks_;
        for (const auto& [connection, sink] : now) sink->AfterClick();
    }
    int Connections() const { return static_cast<int>(sinks_.size()); }
    bool removed = false;

  private:
    std::string caption_;
    std::map<long, std::shared_ptr<MenuCommandSink>> sinks_;
    long lastConnection_ = 0;
};

MemoryProject& MemoryEnvironment::OpenProject() {
    project_ = std::make_shared<MemoryProject>();
    return *project_;
}

void MemoryEnvironment::CloseProject() { project_.reset(); }

std::vector<std::string> MemoryEnvironment::MenuCaptions() const {
    std::vector<std::string> captions;
    for (const auto& line : lines_) captions.push_back(line->Caption());
    return captions;
}

bool MemoryEnvironment::ChooseMenuItem(const std::string& caption) {
    for (const auto& line : lines_) {
        if (line->Caption() == caption) {
            const std::shared_ptr<Line> keep = line;
            keep->Choose();
            return true;
        }
    }
    return false;
}

int MemoryEnvironment::Connections() const {
    int count = 0;
    for (const auto& line : lines_) count += line->Connections();
    return count;
}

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
    lines_.push_back(std::make_shared<Line>(std::string(caption)));
    return std::shared_ptr<VBMenuLine>(lines_.back());
}

Result<void> MemoryEnvironment::Remove(const std::shared_ptr<VBMenuLine>& line) {
    if (failMenu) return Error("the Add-Ins menu cannot be changed");
    const auto found =
        std::find_if(lines_.begin(), lines_.end(), [&](const auto& own) { return own == line; });
    if (found == lines_.end()) return Error("the item is not on the menu");
    (*found)->removed = true;
    lines_.erase(found);
    return {};
}

}  // namespace stubsmith
