// The headless host: the environment's side of an add-in's life. It starts the registered
// servers, connects the add-ins that VB.INI loads on start, lets the user connect and
// disconnect them as the Add-In Manager does, routes the Add-Ins menu, and disconnects them
// all when it closes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/signal.h"
#include "environment/class_registry.h"
#include "environment/disk_environment.h"
#include "system/application.h"

namespace stubsmith {

/// The section of VB.INI that lists the add-ins, each as `progId=1` (connected on start) or
/// `progId=0`.
inline constexpr std::string_view kAddInsSection = "Add-Ins32";

/// How the host disconnects an add-in: DisconnectAddIn's mode.
enum class DisconnectMode {
    kHostShutdown = 0,  ///< the host closes
    kUserClosed = 1,    ///< the user cleared it in the Add-In Manager
};

/// An add-in as the Add-In Manager lists it.
struct AddInEntry {
    std::string progId;  ///< as VB.INI spells it
    bool connected = false;

    bool operator==(const AddInEntry&) const = default;
};

/// One session of the host over a DiskEnvironment. The registry and the application must
/// outlive it.
class HostSession {
  public:
    /// A session over `registry`, with VB.INI in the Windows directory of `application`.
    HostSession(ClassRegistry& registry, const Application& application);
    /// Closes the session.
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    /// Starts the host: runs the entry routine of every registered class in
    /// StartMode::kAutomation, in the registry's order (so that a fresh Windows directory gets
    /// its VB.INI entries from the add-ins themselves), then connects every add-in whose entry
    /// in kAddInsSection is "1", in the file's order. An add-in that cannot be connected stays
    /// unconnected and the others are still connected; the errors come back in order, each
    /// naming its add-in. Does nothing once started, until Close.
    std::vector<Error> Start();
    /// Disconnects every connected add-in (DisconnectMode::kHostShutdown), the last connected
    /// first. The project stays open.
    void Close();

    /// The environment the add-ins are connected to.
    DiskEnvironment& Environment() { return *environment_; }
    const DiskEnvironment& Environment() const { return *environment_; }
    /// The application the session was made with: its program directory and temporary
    /// folders serve the host's own deliveries.
    const Application& App() const { return application_; }
    /// The same, shared: for a delivery into a code module, as the add-ins make one.
    std::shared_ptr<DiskEnvironment> SharedEnvironment() const { return environment_; }
    /// VB.INI of this session.
    const std::filesystem::path& ProfilePath() const { return profilePath_; }

    /// See DiskEnvironment.
    /// An Office document (told by its first bytes) is opened as a project of its modules.
    Result<void> OpenProject(const std::filesystem::path& vbp) {
        return IsOfficeDocumentFile(vbp) ? environment_->OpenDocument(vbp)
                                         : environment_->OpenProject(vbp);
    }
    void CloseProject() { environment_->CloseProject(); }
    Result<void> Select(const std::vector<std::string>& names) {
        return environment_->Select(names);
    }
    Result<void> OpenCodeWindow(std::string_view componentName) {
        return environment_->OpenCodeWindow(componentName);
    }
    Result<void> CloseCodeWindow(std::string_view componentName) {
        return environment_->CloseCodeWindow(componentName);
    }

    /// The Add-In Manager's list: every entry of kAddInsSection in VB.INI, in the file's
    /// order, then any connected add-in that the file no longer lists.
    std::vector<AddInEntry> AddIns() const;
    /// Checks or clears an add-in in the Add-In Manager. Checking connects it at once (when
    /// it is not connected yet) and writes "1" for it; clearing disconnects it
    /// (DisconnectMode::kUserClosed) and writes "0". An error when the registry does not know
    /// `progId` (nothing changes), when ConnectAddIn fails (the add-in stays unconnected and
    /// VB.INI as it was), or when VB.INI cannot be written (the connection stands as asked).
    Result<void> SetConnected(std::string_view progId, bool connected);
    /// What the Add-In Manager shows for `progId`: the registered class's description, or
    /// the identifier itself when it has none or none is registered.
    std::string Description(std::string_view progId) const;
    /// Whether the add-in is connected now.
    bool IsConnected(std::string_view progId) const;

    /// The captions of the Add-Ins menu's items, in order.
    std::vector<std::string> MenuCaptions() const { return environment_->MenuCaptions(); }
    /// The user chooses a menu item; its connected sinks hear of it. False when there is no
    /// such item.
    bool ChooseMenuItem(std::string_view caption) { return environment_->ChooseMenuItem(caption); }

    /// Emitted after an add-in was connected or disconnected.
    Signal<>& AddInsChanged() { return addInsChanged_; }
    /// The environment's signal (see DiskEnvironment::Changed).
    Signal<>& EnvironmentChanged() { return environment_->Changed(); }

  private:
    struct Connected {
        std::string progId;
        std::shared_ptr<AddInConnector> connector;
    };
    Result<void> Connect(std::string_view progId);
    void Disconnect(std::size_t index, DisconnectMode mode);
    std::vector<Connected>::iterator FindConnected(std::string_view progId);
    std::vector<Connected>::const_iterator FindConnected(std::string_view progId) const;

    ClassRegistry& registry_;
    const Application& application_;
    std::filesystem::path profilePath_;
    std::shared_ptr<DiskEnvironment> environment_;
    std::vector<Connected> connected_;
    Signal<> addInsChanged_;
    bool started_ = false;
};

}  // namespace stubsmith
