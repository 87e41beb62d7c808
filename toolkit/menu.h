// Popup menus: a menu of items with "&" access keys and enabled and visible states, and the
// service that pops one up and waits for the user's choice.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/signal.h"

namespace stubsmith {

/// One item of a menu; a caption of "-" is a separator.
struct MenuItem {
    std::string caption;
    bool enabled = true;
    bool visible = true;
    /// The keys shown beside the caption ("Ctrl+B"): a reminder of keys that the form
    /// handles itself, never a shortcut of the menu or of the window.
    std::string shortcutText;

    bool IsSeparator() const { return caption == "-"; }
    bool operator==(const MenuItem&) const = default;
};

/// A menu that is never shown in a menu bar, only popped up: its items form an array whose
/// Click handler gets the item's index.
class Menu {
  public:
    Menu(std::string name, std::string caption);

    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }

    void AddItem(std::string caption);
    const std::vector<MenuItem>& Items() const { return items_; }
    const MenuItem& Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    void SetItemCaption(int index, std::string caption);
    void SetItemEnabled(int index, bool enabled);
    void SetItemVisible(int index, bool visible);
    void SetItemShortcutText(int index, std::string text);

    /// Runs the item's Click handler, as a choice from the popup does. Separators, hidden
    /// and disabled items cannot be chosen.
    void Choose(int index);

    std::function<void(int index)> onClick;
    /// Emitted after an item's caption or state changed.
    Signal<int> Changed;

  private:
    std::string name_;
    std::string caption_;
    std::vector<MenuItem> items_;
};

/// Where and how a menu pops up: its top-left corner in the form's coordinates (twips), and
/// whether the right mouse button can choose its items too.
struct PopupPlace {
    int x = 0;
    int y = 0;
    bool rightButton = false;

    bool operator==(const PopupPlace&) const = default;
};

/// Shows a popup menu and blocks until the user chooses an item or dismisses the menu.
class PopupMenuService {
  public:
    virtual ~PopupMenuService() = default;
    /// The index of the chosen item, or none when the menu was dismissed.
    virtual std::optional<int> Popup(const Menu& menu, const PopupPlace& place) = 0;
};

}  // namespace stubsmith
