// The stand-in for the system's registration of automation classes: a program registers the
// classes it serves by their programmatic identifiers, and a host creates an add-in's
// connector by the identifier it finds in VB.INI.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/text.h"
#include "environment/vb_environment.h"
#include "system/application.h"

namespace stubsmith {

/// The object that the environment creates and connects when it loads an add-in.
class AddInConnector {
  public:
    virtual ~AddInConnector() = default;
    /// The environment connects the add-in, handing over its application object. A failure
    /// reaches the environment as the error, which reports it.
    virtual Result<void> ConnectAddIn(std::shared_ptr<VBEnvironment> vbInstance) = 0;
    /// The environment disconnects the add-in; `mode` is passed on and not used. Never fails.
    virtual void DisconnectAddIn(int mode) = 0;
};

/// A class that a program serves, under its programmatic identifier.
struct RegisteredClass {
    std::string progId;  ///< "Stubsmith.Connector"
    /// Makes a new object of the class.
    std::function<std::shared_ptr<AddInConnector>()> create;
    /// The serving program's entry routine, run when the system starts the program, with the
    /// start mode it starts in.
    std::function<void(StartMode)> entryRoutine;
    /// What the Add-In Manager lists the class as; empty: its programmatic identifier.
    std::string description;
};

/// The classes registered on this system.
class ClassRegistry {
  public:
    void Register(RegisteredClass registered) { classes_.push_back(std::move(registered)); }
    /// The class registered as `progId`, compared without regard to case; null when none is.
    const RegisteredClass* Find(std::string_view progId) const;
    const std::vector<RegisteredClass>& Classes() const { return classes_; }

  private:
    std::vector<RegisteredClass> classes_;
};

inline const RegisteredClass* ClassRegistry::Find(std::string_view progId) const {
    for (const RegisteredClass& registered : classes_) {
        if (EqualsIgnoringCase(registered.progId, progId)) return &registered;
    }
    return nullptr;
}

}  // namespace stubsmith
