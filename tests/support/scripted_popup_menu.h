// A popup-menu service for tests, answered from a script.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/menu.h"

namespace stubsmith {

/// A popup as a scripted service saw it: where, and the items as they stood.
struct ShownPopup {
    std::string menu;
    PopupPlace place;
    std::vector<MenuItem> items;
    std::optional<int> chosen;
};

/// For tests: records every popup and answers from a script, an item caption (without its
/// "&" marks, as a person reads it) or a dismissal. An item that cannot be chosen, or one
/// that is not there, dismisses the menu; so does a script that has run out.
class ScriptedPopupMenuService final : public PopupMenuService {
  public:
    std::optional<int> Popup(const Menu& menu, const PopupPlace& place) override;

    /// The next popup chooses the item that reads `caption`.
    void Choose(std::string caption) { script_.push_back(std::move(caption)); }
    /// The next popup is dismissed.
    void Dismiss() { script_.push_back(std::nullopt); }

    const std::vector<ShownPopup>& Shown() const { return shown_; }

  private:
    std::deque<std::optional<std::string>> script_;
    std::vector<ShownPopup> shown_;
};

inline std::optional<int> ScriptedPopupMenuService::Popup(const Menu& menu,
                                                          const PopupPlace& place) {
    ShownPopup shown{menu.Name(), place, menu.Items(), std::nullopt};
    if (!script_.empty()) {
        const std::optional<std::string> answer = script_.front();
        script_.pop_front();
        if (answer) {
            for (std::size_t i = 0; i < menu.Items().size(); ++i) {
                const MenuItem& item = menu.Items()[i];
                if (CaptionText(item.caption) == *answer && item.enabled && item.visible &&
                    !item.IsSeparator()) {
                    shown.chosen = static_cast<int>(i);
                    break;
                }
            }
        }
    }
    shown_.push_back(shown);
    return shown.chosen;
}

}  // namespace stubsmith
