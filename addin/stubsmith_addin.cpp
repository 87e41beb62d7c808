// The add-in's entry routine, process, Connector and ConnectItem.
#include "addin/stubsmith_addin.h"

#include <utility>

#include "formats/profile_file.h"

namespace stubsmith {

StubsmithProgram::StubsmithProgram(ProgramServices services) : services_(std::move(services)) {
    // The wizard uses the program's services, and the program's own VBInstance.
    WizardServices wizard = services_;
    wizard.vbInstance = &vbInstance_;
    wizard_ = std::make_unique<frmRoutineWiz>(std::move(wizard));
}

StubsmithProgram::~StubsmithProgram() = default;

void StubsmithProgram::Main(StartMode mode) {
    mode_ = mode;
    if (services_.application != nullptr) {
        const std::filesystem::path vbIni = VbIniPath(*services_.application);
        for (std::string_view section : kAddInSections) {
            // The default "***" tells an absent key; any value of another kind stays.
            const std::string value =
                GetPrivateProfileString(section, kConnectorProgId, "***", vbIni);
            if (!value.empty() && value.front() == '*') {
                // A VB.INI that cannot be written leaves the add-in unlisted, quietly; the
                // other section is not tried, which would wait for the same lock once more.
                if (!WritePrivateProfileString(section, kConnectorProgId, "0", vbIni).ok()) break;
            }
        }
    }
    if (mode == StartMode::kStandalone) wizard_->Show();
}

void StubsmithProgram::End() {
    if (ended_) return;
    ended_ = true;
    // Whoever hears of the end may let go of the program; it lives until this call is over.
    const std::shared_ptr<StubsmithProgram> keep = weak_from_this().lock();
    // The form goes with the process, without any question to the user.
    wizard_->Unload();
    vbInstance_.Clear();
    Ending.Emit();
}

ConnectItem::ConnectItem(std::shared_ptr<StubsmithProgram> program)
    : program_(std::move(program)) {}

void ConnectItem::AfterClick() {
    if (program_->Ended()) return;
    program_->RoutineWizard().Show();
}

Connector::Connector(std::shared_ptr<StubsmithProgram> program) : program_(std::move(program)) {}

Result<void> Connector::ConnectAddIn(std::shared_ptr<VBEnvironment> vbDriverInstance) {
    if (!vbDriverInstance) return Error("no environment was handed over");
    program_->VBInstance().Set(vbDriverInstance);
    ConnectItems[1] = std::make_shared<ConnectItem>(program_);
    // Through the guard that the program's VBInstance holds it behind.
    Result<VBAddInMenu*> menu = program_->VBInstance().Get()->AddInMenu();
    if (!menu.ok()) return menu.error();
    Result<VBMenuItems*> items = (*menu)->Items();
    if (!items.ok()) return items.error();
    Result<std::shared_ptr<VBMenuLine>> line = (*items)->Add(kAddInMenuCaption);
    if (!line.ok()) return line.error();
    MenuLines[1] = *line;
    Result<long> connection = MenuLines[1]->ConnectEvents(ConnectItems[1]);
    if (!connection.ok()) return connection.error();
    ConnectIDs[1] = *connection;
    ConnectItems[1]->CommandIndex = 1;
    return {};
}

void Connector::DisconnectAddIn(int) {
    // Every step runs, whatever the one before it met: the environment is reached through
    // its guard, so its failures are results, and they are let go here; none reaches the
    // environment.
    if (MenuLines[1]) {
        const Result<void> disconnected = MenuLines[1]->DisconnectEvents(ConnectIDs[1]);
        (void)disconnected;
    }
    if (const std::shared_ptr<VBEnvironment>& environment = program_->VBInstance().Get()) {
        if (Result<VBAddInMenu*> menu = environment->AddInMenu(); menu.ok()) {
            if (Result<VBMenuItems*> items = (*menu)->Items(); items.ok()) {
                const Result<void> removed = (*items)->Remove(MenuLines[1]);
                (void)removed;
            }
        }
    }
    program_->VBInstance().Clear();
    // A program the environment started ends with its connection.
    if (program_->Mode() == StartMode::kAutomation) program_->End();
}

StubsmithServer::StubsmithServer(ProgramServices services) : services_(std::move(services)) {}

void StubsmithServer::Register(ClassRegistry& registry) {
    registry.Register({std::string(kConnectorProgId),
                       [this]() -> std::shared_ptr<AddInConnector> {
                           return std::make_shared<Connector>(Start(StartMode::kAutomation));
                       },
                       [this](StartMode mode) { Start(mode); },
                       std::string(kConnectorDescription)});
}

std::shared_ptr<StubsmithProgram> StubsmithServer::Program() const {
    return program_ && !program_->Ended() ? program_ : nullptr;
}

std::shared_ptr<StubsmithProgram> StubsmithServer::Start(StartMode mode) {
    if (!program_ || program_->Ended()) {
        program_ = std::make_shared<StubsmithProgram>(services_);
        const std::shared_ptr<StubsmithProgram> started = program_;
        // An ended program is released, with its wizard and its accumulators.
        programEnding_ = started->Ending.Connect([this, ended = started.get()] {
            if (program_.get() == ended) program_.reset();
        });
        ProgramStarted.Emit(*started);
        started->Main(mode);
    }
    return program_;
}

}  // namespace stubsmith
