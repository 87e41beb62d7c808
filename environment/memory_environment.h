// An environment held in memory, for tests: a project with components and their file names,
// a selection, open code windows, an Add-Ins menu whose items can be chosen, and a record of
// every file inserted. Each operation can be made to fail.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "environment/addin_menu.h"
#include "environment/vb_environment.h"

namespace stubsmith {

/// A component held in memory.
class MemoryComponent final : public VBComponent {
  public:
    MemoryComponent(std::string name, std::vector<std::string> fileNames);

    Result<std::string> Name() const override;
    Result<std::vector<std::string>> FileNames() const override;
    /// Reads the file (as a module file is read) and keeps its text.
    Result<void> InsertFile(const std::filesystem::path& path) override;

    /// The texts inserted so far, in order, as the files held them.
    const std::vector<std::string>& Inserted() const { return inserted_; }
    /// The paths the insertions were given.
    const std::vector<std::filesystem::path>& InsertedPaths() const { return paths_; }
    /// The permissions each inserted file had, as the system reported them.
    const std::vector<unsigned>& InsertedModes() const { return modes_; }
    /// Makes InsertFile fail, as an environment that refuses the file does.
    bool refuseInsert = false;
    /// What OutsideModule gives: a path makes the module one that lies outside the project's
    /// folder.
    std::optional<std::filesystem::path> outside;
    Result<std::optional<std::filesystem::path>> OutsideModule() const override { return outside; }
    void AgreeToWriteOutside(const std::filesystem::path& module) override {
        agreements_.push_back(module);
    }
    /// The files the user agreed to write outside, in order.
    const std::vector<std::filesystem::path>& Agreements() const { return agreements_; }

  private:
    std::string name_;
    std::vector<std::string> fileNames_;
    std::vector<std::string> inserted_;
    std::vector<std::filesystem::path> paths_;
    std::vector<unsigned> modes_;
    std::vector<std::filesystem::path> agreements_;
};

/// A project held in memory.
class MemoryProject final : public VBProject {
  public:
    MemoryComponent& AddComponent(std::string name, std::vector<std::string> fileNames);
    /// Selects the components called so, in the project's order; none clears the selection.
    void Select(const std::vector<std::string>& names);

    Result<std::vector<std::shared_ptr<VBComponent>>> Components() override;
    Result<std::shared_ptr<VBComponent>> SelectedComponent(int index) override;

    /// Makes the listing of the components fail.
    bool failComponents = false;

  private:
    std::vector<std::shared_ptr<MemoryComponent>> components_;
    std::set<std::string> selected_;
};

/// An environment held in memory.
class MemoryEnvironment final : public VBEnvironment, public VBAddInMenu, public VBMenuItems {
  public:
    /// Opens a new, empty project as the active one.
    MemoryProject& OpenProject();
    /// Closes the project: asking for the active one is then an error.
    void CloseProject();

    void OpenCodeWindow(std::string caption) { codeWindows_.insert(std::move(caption)); }
    void CloseCodeWindow(const std::string& caption) { codeWindows_.erase(caption); }

    /// The captions of the Add-Ins menu's items, in order.
    std::vector<std::string> MenuCaptions() const;
    /// The user chooses the item with this caption: every connected sink hears of it. False
    /// when there is no such item.
    bool ChooseMenuItem(const std::string& caption);
    /// How many sinks are connected to items now.
    int Connections() const;

    /// Makes the Add-Ins menu's operations fail.
    bool failMenu = false;

    Result<VBAddInMenu*> AddInMenu() override;
    Result<std::shared_ptr<VBProject>> ActiveProject() override;
    bool FindWindow(std::string_view windowClass, std::string_view caption) const override;

    Result<VBMenuItems*> Items() override;
    Result<std::shared_ptr<VBMenuLine>> Add(std::string_view caption) override;
    Result<void> Remove(const std::shared_ptr<VBMenuLine>& line) override;

  private:
    std::shared_ptr<MemoryProject> project_;
    std::set<std::string> codeWindows_;
    HostAddInMenu menu_;
};

}  // namespace stubsmith
