// The popup-menu service of the windows: a QMenu at a place of a form.
#pragma once

#include <functional>
#include <optional>

#include "gui/form_view.h"
#include "toolkit/menu.h"

namespace stubsmith {

/// Pops a menu up over a form's window, at the place given in the form's twips, and blocks
/// until the user chooses an item or dismisses the menu. Items show their "&" access keys and
/// their shortcut texts, as text only (the menu takes no shortcut); a caption of "-" is a
/// separator; disabled and hidden items are shown as the model has them. The right mouse
/// button chooses too only when the place says so.
class QtPopupMenuService final : public PopupMenuService {
  public:
    /// `hovered`, when given, hears of the item under the pointer (none when it leaves them,
    /// and when the menu closes).
    explicit QtPopupMenuService(const FormView& view,
                                std::function<void(std::optional<int> item)> hovered = {})
        : view_(view), hovered_(std::move(hovered)) {}

    std::optional<int> Popup(const Menu& menu, const PopupPlace& place) override;

  private:
    const FormView& view_;
    std::function<void(std::optional<int> item)> hovered_;
};

}  // namespace stubsmith
