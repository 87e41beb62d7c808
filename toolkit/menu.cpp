// Popup menus.
#include "toolkit/menu.h"

#include <utility>

#include "toolkit/controls.h"

namespace stubsmith {

Menu::Menu(std::string name, std::string caption)
    : name_(std::move(name)), caption_(std::move(caption)) {}

void Menu::AddItem(std::string caption) { items_.push_back({std::move(caption), true, true, {}}); }

void Menu::SetItemCaption(int index, std::string caption) {
    MenuItem& item = items_.at(static_cast<std::size_t>(index));
    if (item.caption == caption) return;
    item.caption = std::move(caption);
    Changed.Emit(index);
}

void Menu::SetItemEnabled(int index, bool enabled) {
    MenuItem& item = items_.at(static_cast<std::size_t>(index));
    if (item.enabled == enabled) return;
    item.enabled = enabled;
    Changed.Emit(index);
}

void Menu::SetItemVisible(int index, bool visible) {
    MenuItem& item = items_.at(static_cast<std::size_t>(index));
    if (item.visible == visible) return;
    item.visible = visible;
    Changed.Emit(index);
}

void Menu::SetItemShortcutText(int index, std::string text) {
    MenuItem& item = items_.at(static_cast<std::size_t>(index));
    if (item.shortcutText == text) return;
    item.shortcutText = std::move(text);
    Changed.Emit(index);
}

void Menu::Choose(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    const MenuItem& item = items_[static_cast<std::size_t>(index)];
    if (item.IsSeparator() || !item.enabled || !item.visible) return;
    if (onClick) onClick(index);
}

}  // namespace stubsmith
