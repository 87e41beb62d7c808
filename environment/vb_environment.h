// The development environment as the add-in reaches it: its Add-Ins menu, the project open in
// it, the project's components with their names and files, inserting a file into a
// component's code module, and its code windows. Every operation may fail; failures come back
// as errors, never as exceptions.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language_level.h"
#include "core/result.h"

namespace stubsmith {

/// Receives the choices of an Add-Ins menu item it is connected to.
class MenuCommandSink {
  public:
    virtual ~MenuCommandSink() = default;
    /// The user chose the item.
    virtual void AfterClick() = 0;
};

/// One item of the environment's Add-Ins menu.
class VBMenuLine {
  public:
    virtual ~VBMenuLine() = default;
    virtual std::string Caption() const = 0;
    /// From now on each choice of the item calls the sink's AfterClick; the number returned
    /// disconnects it.
    virtual Result<long> ConnectEvents(std::shared_ptr<MenuCommandSink> sink) = 0;
    /// Choices of the item no longer reach the sink connected as `connection`.
    virtual Result<void> DisconnectEvents(long connection) = 0;
};

/// The items of a menu.
class VBMenuItems {
  public:
    virtual ~VBMenuItems() = default;
    /// Adds an item with `caption` at the end of the menu.
    virtual Result<std::shared_ptr<VBMenuLine>> Add(std::string_view caption) = 0;
    /// Removes an item added earlier.
    virtual Result<void> Remove(const std::shared_ptr<VBMenuLine>& line) = 0;
};

/// The environment's Add-Ins menu.
class VBAddInMenu {
  public:
    virtual ~VBAddInMenu() = default;
    virtual Result<VBMenuItems*> Items() = 0;
};

/// A component of a project: a module, a class, a form...
class VBComponent {
  public:
    virtual ~VBComponent() = default;
    /// Its name, which is also the caption of its code window.
    virtual Result<std::string> Name() const = 0;
    /// Its file names, the first being the module's own file (for a class, one ending in
    /// "CLS" in any case).
    virtual Result<std::vector<std::string>> FileNames() const = 0;
    /// Adds the text of the file at `path` to the component's code module, where the
    /// environment puts inserted code.
    virtual Result<void> InsertFile(const std::filesystem::path& path) = 0;
    /// The text of its code module as the program reads it (Windows-1252). By default its
    /// first file's bytes; an environment whose modules live elsewhere (an Office document)
    /// reads them from there.
    virtual Result<std::string> ReadCode() const;
    /// Whether it is a class module. By default: its first file name ends in "CLS", in any
    /// case.
    virtual Result<bool> IsClassModule() const;
    /// The file an insertion would write (links resolved) when the environment writes it only
    /// with the user's consent, as it does a module outside the project's folder; none when
    /// an insertion asks no consent. None by default.
    virtual Result<std::optional<std::filesystem::path>> OutsideModule() const;
    /// The user has agreed, before the next insertion into the component, to write `module`
    /// as OutsideModule gave it: that insertion writes it without asking again, and one that
    /// finds another file there asks as before. The agreement holds for the next insertion
    /// of the environment only. By default there is nothing to remember.
    virtual void AgreeToWriteOutside(const std::filesystem::path& module);
};

/// Where a project lies on disk, for what reads the settings that a project carries: the
/// file it was opened from, its root folder (where its own options file lies), and the
/// version of Visual Basic that the file shows.
struct ProjectPlace {
    /// The project file, absolute; for a module opened alone the module, for an Office
    /// document the document.
    std::filesystem::path file;
    /// The folder that the project's modules may be written in without asking.
    std::filesystem::path root;
    /// The level that `file` shows (ProjectLanguageLevel, or ModuleLanguageLevel for a module
    /// opened alone); none when it shows none, and always for an Office document.
    std::optional<LanguageLevel> level;
};

/// A project open in the environment.
class VBProject {
  public:
    virtual ~VBProject() = default;
    /// Where the project lies; an error for a project that has no file on disk.
    virtual Result<ProjectPlace> Place() const { return Error("the project has no file on disk"); }
    /// The components, in the environment's order.
    virtual Result<std::vector<std::shared_ptr<VBComponent>>> Components() = 0;
    /// The components selected in the project window, in the environment's order; element 0
    /// is the first. An error when none is selected.
    virtual Result<std::shared_ptr<VBComponent>> SelectedComponent(int index) = 0;
};

/// The environment's application object, as the add-in receives it when it is connected.
class VBEnvironment {
  public:
    virtual ~VBEnvironment() = default;
    virtual Result<VBAddInMenu*> AddInMenu() = 0;
    /// The project open in the environment; an error when there is none.
    virtual Result<std::shared_ptr<VBProject>> ActiveProject() = 0;
    /// Whether a top-level window of class `windowClass` (code windows: "VBCodeWin") with the
    /// exact caption is open: the window lookup of the system, as the environment's windows
    /// answer it.
    virtual bool FindWindow(std::string_view windowClass, std::string_view caption) const = 0;
};

/// The window class of the environment's code windows.
inline constexpr std::string_view kCodeWindowClass = "VBCodeWin";

/// The environment the program is connected to: program-wide, set when the environment
/// connects the add-in and cleared when it disconnects it. Empty when the program runs by
/// itself.
class VBInstanceSlot {
  public:
    /// The environment, behind the guard (guarded_environment.h) that turns whatever it
    /// throws into errors.
    const std::shared_ptr<VBEnvironment>& Get() const { return instance_; }
    void Set(std::shared_ptr<VBEnvironment> instance);
    void Clear() { instance_.reset(); }
    explicit operator bool() const { return instance_ != nullptr; }

  private:
    std::shared_ptr<VBEnvironment> instance_;
};

}  // namespace stubsmith
