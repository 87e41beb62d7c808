// The environment's Add-Ins menu as a host keeps it: its items in order, the sinks connected
// to each, and the user's choice of an item.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/signal.h"
#include "environment/vb_environment.h"

namespace stubsmith {

/// An Add-Ins menu with its items. The menu is also its own list of items.
class HostAddInMenu final : public VBAddInMenu, public VBMenuItems {
  public:
    HostAddInMenu();
    ~HostAddInMenu() override;
    HostAddInMenu(const HostAddInMenu&) = delete;
    HostAddInMenu& operator=(const HostAddInMenu&) = delete;

    /// The menu's items: the menu itself. Never fails.
    Result<VBMenuItems*> Items() override;
    /// Adds an item at the end; never fails.
    Result<std::shared_ptr<VBMenuLine>> Add(std::string_view caption) override;
    /// Removes an item of this menu; an error for any other. A removed item accepts no more
    /// sinks and can no longer be chosen; its connections may still be disconnected.
    Result<void> Remove(const std::shared_ptr<VBMenuLine>& line) override;

    /// The captions of the items, in order.
    std::vector<std::string> Captions() const;
    /// The user chooses the first item with this caption: every sink connected to it hears
    /// of it, in the order they connected. False when there is no such item.
    bool Choose(std::string_view caption);
    /// How many sinks are connected to items now.
    int Connections() const;

    /// Emitted after an item was added or removed.
    Signal<>& Changed() { return changed_; }

  private:
    class Line;
    std::vector<std::shared_ptr<Line>> lines_;
    Signal<> changed_;
};

}  // namespace stubsmith
