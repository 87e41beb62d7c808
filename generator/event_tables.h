// The events of the objects whose events the language's own libraries define: the intrinsic
// controls and the forms of Visual Basic, the MSForms controls and UserForms of VBA, class
// modules, user controls, property pages and user documents, the events that a container
// adds to a user control placed on it, and Office's document modules. Each with its
// parameters as the language's editor writes the handler's declaration.
#pragma once

#include <span>
#include <string_view>

namespace stubsmith {

/// One event: its name and the parameter list of its handler.
struct EventEntry {
    std::string_view name;
    std::string_view parameters;  ///< "KeyCode As Integer, Shift As Integer"; "" for none
};

/// The events of one kind of object.
struct EventTable {
    std::string_view type;          ///< "VB.CommandButton", "Form", "MSForms.TextBox", ...
    std::string_view defaultEvent;  ///< the one the editor opens for it
    std::span<const EventEntry> events;

    /// The event of this name (ignoring case), or null.
    const EventEntry* Find(std::string_view name) const;
};

/// The table of an object type as a form's header names it ("VB.CommandButton"), of a
/// module's own object ("Form", "MDIForm", "UserForm", "Class", "UserControl",
/// "PropertyPage", "UserDocument"), of the container's events of a user control
/// ("Extender"), of an MSForms control ("MSForms.CommandButton", also given as
/// "CommandButton" with `msForms`), or of an Office document module ("Workbook",
/// "Worksheet", "Document"). Null when the type is none of these: the controls of other
/// libraries are not in the tables. Ignores case.
const EventTable* FindEventTable(std::string_view type, bool msForms = false);

/// Every table, for listings and tests.
std::span<const EventTable> EventTables();

}  // namespace stubsmith
