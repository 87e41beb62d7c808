// The binding of the wizard form's input controls to the wizard's state: which control of
// which page holds which value, and how the value reads and writes. The form writes its
// controls from the state through it and takes what the user changed back; tests fill the
// pages through it as a user would.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wizard/procedure_fields.h"
#include "wizard/wizard_state.h"

namespace stubsmith {

/// How one input control (or one array of option buttons) holds one value of the state.
struct ControlBinding {
    enum class Kind {
        kText,     ///< a text box, or an editable combo box: its text
        kList,     ///< a combo box that only takes its list's items: the item's text
        kCheck,    ///< a check box: its state 0, 1 or 2
        kOptions,  ///< an array of option buttons: the index of the one selected, -1 for none
    };
    int page;               ///< the page that shows the control
    Kind kind;              ///< what the control holds
    std::string_view name;  ///< the control's name (of the array, for option buttons)
    int count;              ///< the number of option buttons; 1 for other controls
    /// The value in the state (kText and kList).
    std::string (*text)(const WizardState& state) = nullptr;
    void (*setText)(WizardState& state, std::string text) = nullptr;
    /// The value in the state (kCheck and kOptions).
    int (*value)(const WizardState& state) = nullptr;
    void (*setValue)(WizardState& state, int value) = nullptr;
    /// The field of the procedure that it holds, whose row gives its page and its name; none
    /// for a control that holds no field (the language, the destination) or several (the
    /// scope).
    std::optional<Field> field = std::nullopt;
};

/// Every input control of the wizard, page by page in the order of the page's tab order.
std::span<const ControlBinding> WizardBindings();

/// The binding of the control called `name`; null for a control that holds no value.
const ControlBinding* FindBinding(std::string_view name);

}  // namespace stubsmith
