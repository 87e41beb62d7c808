// The headless host session.
#include "environment/host_session.h"

#include <algorithm>
#include <utility>

#include "core/text.h"
#include "formats/profile_file.h"

namespace stubsmith {

HostSession::HostSession(ClassRegistry& registry, const Application& application)
    : registry_(registry),
      application_(application),
      profilePath_(VbIniPath(application)),
      environment_(std::make_shared<DiskEnvironment>()) {}

HostSession::~HostSession() { Close(); }

std::vector<Error> HostSession::Start() {
    if (started_) return {};
    started_ = true;
    // An entry routine may register further classes; those were not started by the system.
    const std::vector<RegisteredClass> classes = registry_.Classes();
    for (const RegisteredClass& registered : classes) {
        if (registered.entryRoutine) registered.entryRoutine(StartMode::kAutomation);
    }
    std::vector<Error> failures;
    for (const ProfileEntry& entry : GetPrivateProfileSection(kAddInsSection, profilePath_)) {
        if (entry.value != "1") continue;
        if (Result<void> connected = Connect(entry.key); !connected.ok()) {
            failures.push_back(std::move(connected.error()));
        }
    }
    return failures;
}

void HostSession::Close() {
    while (!connected_.empty()) Disconnect(connected_.size() - 1, DisconnectMode::kHostShutdown);
    started_ = false;
}

std::vector<HostSession::Connected>::iterator HostSession::FindConnected(std::string_view progId) {
    return std::find_if(connected_.begin(), connected_.end(), [&](const Connected& known) {
        return EqualsIgnoringCase(known.progId, progId);
    });
}

std::vector<HostSession::Connected>::const_iterator HostSession::FindConnected(
    std::string_view progId) const {
    return std::find_if(connected_.begin(), connected_.end(), [&](const Connected& known) {
        return EqualsIgnoringCase(known.progId, progId);
    });
}

bool HostSession::IsConnected(std::string_view progId) const {
    return FindConnected(progId) != connected_.end();
}

Result<void> HostSession::Connect(std::string_view progId) {
    if (IsConnected(progId)) return {};
    const std::string name(progId);
    const RegisteredClass* registered = registry_.Find(progId);
    if (registered == nullptr || !registered->create) {
        return Error(name + ": no class is registered under this name");
    }
    // A copy: the class's own code may register others, which moves the registry's list.
    const auto create = registered->create;
    std::shared_ptr<AddInConnector> connector = create();
    if (!connector) return Error(name + ": the object cannot be created");
    Result<void> connected = connector->ConnectAddIn(environment_);
    if (!connected.ok()) {
        Error failure = std::move(connected.error());
        failure.message = name + ": " + failure.message;
        return failure;
    }
    connected_.push_back({name, std::move(connector)});
    addInsChanged_.Emit();
    return {};
}

void HostSession::Disconnect(std::size_t index, DisconnectMode mode) {
    // Out of the list first: the add-in's own code runs next and may look at the session.
    const std::shared_ptr<AddInConnector> connector = std::move(connected_[index].connector);
    connected_.erase(connected_.begin() + static_cast<std::ptrdiff_t>(index));
    connector->DisconnectAddIn(static_cast<int>(mode));
    addInsChanged_.Emit();
}

std::vector<AddInEntry> HostSession::AddIns() const {
    std::vector<AddInEntry> entries;
    for (const ProfileEntry& entry : GetPrivateProfileSection(kAddInsSection, profilePath_)) {
        entries.push_back({entry.key, IsConnected(entry.key)});
    }
    for (const Connected& known : connected_) {
        const bool listed = std::any_of(entries.begin(), entries.end(), [&](const AddInEntry& e) {
            return EqualsIgnoringCase(e.progId, known.progId);
        });
        if (!listed) entries.push_back({known.progId, true});
    }
    return entries;
}

std::string HostSession::Description(std::string_view progId) const {
    const RegisteredClass* registered = registry_.Find(progId);
    if (registered == nullptr || registered->description.empty()) return std::string(progId);
    return registered->description;
}

Result<void> HostSession::SetConnected(std::string_view progId, bool connected) {
    if (registry_.Find(progId) == nullptr) {
        return Error(std::string(progId) + ": no class is registered under this name");
    }
    if (connected) {
        if (Result<void> made = Connect(progId); !made.ok()) return made;
    } else if (const auto known = FindConnected(progId); known != connected_.end()) {
        Disconnect(static_cast<std::size_t>(known - connected_.begin()),
                   DisconnectMode::kUserClosed);
    }
    return WritePrivateProfileString(kAddInsSection, progId, connected ? "1" : "0", profilePath_);
}

}  // namespace stubsmith
