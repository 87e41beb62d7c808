// The operations that write what the project dictates into one of its modules: the list of
// what can be generated there (members), the stubs of the interfaces it implements
// (implement), the handlers of events (handlers) and the properties of its fields
// (encapsulate). Each takes the project's declarations and a request and returns the stubs'
// texts and the warnings; the faces insert the text as every insertion is made.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "environment/disk_environment.h"
#include "environment/project_declarations.h"
#include "formats/module_edit.h"
#include "generator/stub_procedures.h"
#include "options/wizard_options.h"

namespace stubsmith {

/// How the stubs are written.
struct StubSettings {
    /// The user's skeleton: error handling, trace, banner, remark, locals.
    ProcedureDescription skeleton;
    WizardOptions options;
    StubBody body = StubBody::kSkeleton;
    ClockFunction clock;
    /// The host class of a document module without a VB_Base ("Workbook", "Worksheet",
    /// "Document"), or the MSForms type of a UserForm's control named by `objects`.
    std::string objectType;
};

/// One member of what can be generated, as members lists it.
struct ListedMember {
    std::string name;         ///< "Area", "Click"
    std::string procedure;    ///< the stub's procedure name: "IShape_Area", "cmdOK_Click"
    std::string kind;         ///< "Sub", "Function", "Property Get", ...
    std::string declaration;  ///< the stub's declaration lines (CR LF between)
    bool done = false;        ///< implemented or handled already
    std::string note;         ///< why it cannot be written, or how it differs; "" for none
};

/// An interface that the module implements.
struct ListedInterface {
    std::string name;
    int line = 0;
    bool inProject = false;  ///< false: a type library's, out of scope
    std::vector<ListedMember> members;
};

/// Something whose events the module can handle.
struct ListedEventSource {
    std::string object;  ///< "cmdOK", "m_oSocket", "Form"
    std::string type;    ///< "VB.CommandButton", "cAsyncSocket", "Form"
    std::string source;  ///< "control", "withevents", "module", "extender"
    bool controlArray = false;
    bool known = false;        ///< its events are known (a table, or a class of the project)
    std::string defaultEvent;  ///< "" for a WithEvents variable: every event not yet handled
    std::vector<ListedMember> events;
};

/// A module-level field that can get properties.
struct ListedField {
    std::string field;     ///< "m_Name", "this.Name"
    std::string type;      ///< "String"; "Variant" for none
    std::string property;  ///< the property's name
    std::string access;    ///< "Let", "Set" or "Let and Set"
    bool isPublic = false;
    /// A Public field's name once it is made Private (the property takes the field's name).
    std::string renamedTo;
    bool hasProperty = false;  ///< a Property Get of its name exists
    int line = 0;
    std::string note;
};

/// What members lists for one module.
struct MembersListing {
    std::string component;
    std::vector<ListedInterface> interfaces;
    std::vector<ListedEventSource> eventSources;
    std::vector<ListedField> fields;
    std::vector<std::string> warnings;
};

/// A Public field that encapsulate makes Private under another name.
struct FieldRename {
    std::string field;    ///< "Name"
    std::string newName;  ///< "m_Name"
    int line = 0;         ///< of its declaration, from 1
};

/// What an operation writes: the procedures' texts in order, and what it has to say.
struct StubPlan {
    std::vector<std::string> procedures;  ///< the names written, in order
    std::vector<ProcedureTexts> texts;
    std::vector<std::string> warnings;  ///< each one line
    std::vector<std::string> notes;     ///< information that is no warning
    /// Stubs refused because their name is in the module already as something else: they
    /// would keep it from compiling.
    int clashes = 0;

    /// The declaration lines to replace (encapsulate of Public fields): a change that no
    /// insertion makes, done by StubPlanEditor.
    std::vector<FieldRename> renames;

    /// The code that goes into the module's code window, as Finish delivers it: the
    /// procedures one after the other, blank lines tidied.
    std::string CodeWindowText() const;
};

/// The lines that make the Public fields of `renames` Private under their new names, found in
/// `module` (Windows-1252) as it is now: a statement of several variables is split into one
/// line each; the line's indent and comment stay. Fails when a field is no longer where it
/// was, or its statement shares its line or goes on over the next.
Result<std::vector<LineReplacement>> RenameLines(std::string_view module,
                                                 const std::vector<FieldRename>& renames);

/// The change of a module that a plan makes: its renames, and its code inserted as an
/// insertion places it, as the code window takes it with `options` (tabs as blanks).
ModuleEditor StubPlanEditor(const StubPlan& plan, const WizardOptions& options);

/// What can be generated in `target`, a module of `project`.
MembersListing ListMembers(const ProjectDeclarations& project, const ProjectModule& target,
                           const StubSettings& settings);

/// The stubs of the interfaces `target` implements (all, or the one named by `only`) for every
/// member not implemented yet.
StubPlan PlanImplement(const ProjectDeclarations& project, const ProjectModule& target,
                       const std::vector<std::string>& interfaces, const StubSettings& settings);

/// Which events to handle: `objects` names the event sources (empty: every one), `events`
/// the events (empty: the default of a control or module, every one not handled of a
/// WithEvents variable), `allEvents` every event of each source.
struct HandlerRequest {
    std::vector<std::string> objects;
    std::vector<std::string> events;
    bool allEvents = false;
};

/// The handlers asked for that `target` has not yet.
StubPlan PlanHandlers(const ProjectDeclarations& project, const ProjectModule& target,
                      const HandlerRequest& request, const StubSettings& settings);

/// Which properties to write: `fields` names the fields (empty: every field without one),
/// `names` the property of each where given ("m_Name=Title"); `readOnly` or `writeOnly`.
struct EncapsulateRequest {
    std::vector<std::string> fields;
    bool readOnly = false;
    bool writeOnly = false;
};

/// The properties of the fields asked for.
StubPlan PlanEncapsulate(const ProjectDeclarations& project, const ProjectModule& target,
                         const EncapsulateRequest& request, const StubSettings& settings);

/// The name a property of `field` gets: the inverse of `privatePropTemplate` ("m_%P") where
/// the field fits it, else the field without its prefix (lower-case letters before an upper
/// case one, or up to an underscore: "mCount", "s_Name"), else the field itself.
std::string PropertyNameOfField(std::string_view field, std::string_view privatePropTemplate);

}  // namespace stubsmith

namespace stubsmith {

/// The listing as lines of text for a person, in UTF-8.
std::string MembersText(const MembersListing& listing);

/// The listing as JSON (UTF-8), as `help members-schema` describes it.
std::string MembersJson(const MembersListing& listing);

/// The JSON Schema (draft 2020-12) of MembersJson.
std::string_view MembersSchema();

}  // namespace stubsmith
