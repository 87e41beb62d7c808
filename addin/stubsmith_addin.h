// The add-in: the program's entry routine, which enters the add-in in VB.INI; the program's
// process with its program-wide state and its wizard form; the Connector that the environment
// creates and connects, and the ConnectItem that hears the Add-Ins menu; and the server that
// registers the Connector's class and starts the process for it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/result.h"
#include "core/signal.h"
#include "environment/class_registry.h"
#include "environment/vb_environment.h"
#include "system/application.h"
#include "system/clipboard.h"
#include "system/help.h"
#include "system/message_box.h"
#include "system/screen.h"
#include "toolkit/menu.h"
#include "wizard/wizard_form.h"

namespace stubsmith {

/// The programmatic identifier of the Connector class.
inline constexpr std::string_view kConnectorProgId = "Stubsmith.Connector";
/// The add-in's description, as the Add-In Manager lists it.
inline constexpr std::string_view kConnectorDescription = "Stubsmith: procedure wizard";
/// The add-in's item on the Add-Ins menu.
inline constexpr std::string_view kAddInMenuCaption = "&Stubsmith";
/// The sections of VB.INI that list add-ins.
inline constexpr std::array<std::string_view, 2> kAddInSections = {"Add-Ins32", "Add-Ins16"};

/// What the program reaches the outside through, apart from the environment, which it is
/// handed when it is connected: the wizard's services, which the program hands on to its
/// form with its own VBInstance (the `vbInstance` given is not used). Every pointer must
/// outlive the program.
using ProgramServices = WizardServices;

/// One run of the program, from its start to its end: the program-wide VBInstance, the
/// start mode, and the wizard form with its form-level values.
class StubsmithProgram : public std::enable_shared_from_this<StubsmithProgram> {
  public:
    explicit StubsmithProgram(ProgramServices services);
    ~StubsmithProgram();
    StubsmithProgram(const StubsmithProgram&) = delete;
    StubsmithProgram& operator=(const StubsmithProgram&) = delete;

    /// The entry routine: enters "Stubsmith.Connector" with "0" in both add-in sections of
    /// VB.INI where it is absent (a failure to write is not reported), then, started by
    /// itself, shows the wizard; started by the environment, waits for ConnectAddIn.
    void Main(StartMode mode);
    StartMode Mode() const { return mode_; }

    frmRoutineWiz& RoutineWizard() { return *wizard_; }
    VBInstanceSlot& VBInstance() { return vbInstance_; }

    /// Ends the process: the wizard unloads without a question and the environment is let
    /// go; the server lets go of the program, whose objects go with the last hold on it.
    /// Nothing else of the host goes with it.
    void End();
    bool Ended() const { return ended_; }
    /// Emitted when the process ends.
    Signal<> Ending;

  private:
    ProgramServices services_;
    VBInstanceSlot vbInstance_;
    std::unique_ptr<frmRoutineWiz> wizard_;
    StartMode mode_ = StartMode::kStandalone;
    bool ended_ = false;
};

/// Hears the choices of the add-in's menu item and shows the wizard.
class ConnectItem final : public MenuCommandSink {
  public:
    explicit ConnectItem(std::shared_ptr<StubsmithProgram> program);
    /// The index of the menu command; set to 1 by ConnectAddIn, read by nobody.
    std::int16_t CommandIndex = 0;
    /// Shows the wizard modelessly: loads it when it is not loaded, else brings it forward
    /// with its page and entries as they are.
    void AfterClick() override;

  private:
    std::shared_ptr<StubsmithProgram> program_;
};

/// The object the environment creates and connects. Its three parallel arrays are indexed
/// from 1; the add-in adds one command and uses index 1.
class Connector final : public AddInConnector {
  public:
    explicit Connector(std::shared_ptr<StubsmithProgram> program);

    /// Keeps the environment as VBInstance, adds "&Stubsmith" to the Add-Ins menu and connects
    /// a ConnectItem to it. A failure of the environment comes back as the error.
    Result<void> ConnectAddIn(std::shared_ptr<VBEnvironment> vbDriverInstance) override;
    /// Disconnects the item, removes it from the menu and clears VBInstance, every step run
    /// and every error ignored; a program the environment started then ends.
    void DisconnectAddIn(int mode) override;

    std::array<std::shared_ptr<VBMenuLine>, 2> MenuLines;
    std::array<std::shared_ptr<ConnectItem>, 2> ConnectItems;
    std::array<long, 2> ConnectIDs{};

  private:
    std::shared_ptr<StubsmithProgram> program_;
};

/// The program as a server of automation classes: it registers "Stubsmith.Connector" and
/// starts the program's process when the system needs it, once per process.
class StubsmithServer {
  public:
    explicit StubsmithServer(ProgramServices services);

    /// Registers the Connector's class with its entry routine.
    void Register(ClassRegistry& registry);
    /// The running program; null when none runs (never started, or ended).
    std::shared_ptr<StubsmithProgram> Program() const;
    /// The running program, started in `mode` (its entry routine run) when none runs.
    std::shared_ptr<StubsmithProgram> Start(StartMode mode);
    /// Emitted with each new program before its entry routine runs, so that a view can
    /// follow its wizard from its first showing on.
    Signal<StubsmithProgram&> ProgramStarted;

  private:
    ProgramServices services_;
    std::shared_ptr<StubsmithProgram> program_;
    Connection programEnding_;  // the running program's end lets go of it
};

}  // namespace stubsmith
