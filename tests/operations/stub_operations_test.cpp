// Members, implement, handlers and encapsulate over small projects in memory.
#include "operations/stub_operations.h"

#include <gtest/gtest.h>

#include <string>

namespace stubsmith {
namespace {

// Builds a module as a project would hold it, but from text in memory: the declarations are read
// from `text` itself, and no file stands behind the name.
ProjectModule Module(std::string name, const std::string& text) {
    ProjectModule m;
    m.name = std::move(name);
    // Read from the field, not from the parameter: `name` was moved from in the line before and
    // may be empty by now.
    m.file = m.name;
    m.declarations = ReadModuleDeclarations(text);
    return m;
}

// The settings the tests share. The body chosen here is what puts the `Err.Raise 445` line into
// the stubs. A test that needs another body or an object type changes its own copy.
StubSettings Settings() {
    StubSettings s;
    s.options = BuiltInOptions();
    s.body = StubBody::kNotImplemented;
    return s;
}

const std::string kClassHeader = "VERSION 1.0 CLASS\r\nBEGIN\r\nEND\r\n";

// Covers what each sort of interface member turns into, and the members that must stay out: a
// Friend procedure and an event silently, a name with an underscore and a procedure already there
// with a warning.
TEST(StubOperationsTest, ImplementWritesEveryMissingMemberOfTheInterface) {
    ProjectDeclarations project;
    project.modules.push_back(Module(
        "IShape", kClassHeader +
                      "Public Name As String\r\n"
                      "Public Owner As Object\r\n"
                      "Public Tag\r\n"
                      "Public Function Area(Optional ByVal Scale As Double = 1.5) As Double\r\n"
                      "End Function\r\n"
                      "Sub Draw(ParamArray Args())\r\nEnd Sub\r\n"
                      "Friend Sub Hidden()\r\nEnd Sub\r\n"
                      "Public Sub Bad_Name()\r\nEnd Sub\r\n"
                      "Public Sub Moved(ByVal X As Long)\r\nEnd Sub\r\n"
                      "Public Event Changed()\r\n"));
    // `IShape_Moved` exists but leaves out the ByVal of the interface, so its parameter goes by
    // reference. It must be neither written again nor passed over in silence. The second
    // Implements line names a class that no module of this project declares.
    project.modules.push_back(Module("cCircle", kClassHeader +
                                                    "Implements IShape\r\n"
                                                    "Implements OLEGuids.IObjectSafety\r\n"
                                                    "Private Sub IShape_Moved(X As Long)\r\n"
                                                    "End Sub\r\n"));
    // No interface is named, so the plan covers the Implements lines of the class: the procedures
    // below come from the first, the note from the second.
    const StubPlan plan = PlanImplement(project, project.modules[1], {}, Settings());
    // The whole list is compared, so an extra procedure fails as well as a missing one. A Public
    // field becomes a Get with a Let for a String, a Set for an Object, and both for a field
    // without a type: 2 + 2 + 3 for the three fields, and Area and Draw make nine. The order is
    // not that of the interface, where the fields come first.
    EXPECT_EQ(
        plan.procedures,
        (std::vector<std::string>{
            "IShape_Area Function", "IShape_Draw Sub", "IShape_Name Property Get",
            "IShape_Name Property Let", "IShape_Owner Property Get", "IShape_Owner Property Set",
            "IShape_Tag Property Get", "IShape_Tag Property Let", "IShape_Tag Property Set"}));
    // The list above gives names and kinds alone; signatures and bodies can be checked just in the
    // text.
    const std::string text = plan.CodeWindowText();
    for (const char* line : {
             "Private Function IShape_Area(Optional ByVal Scale As Double = 1.5) As Double\r\n",
             "Private Sub IShape_Draw(ParamArray Args())\r\n",
             "Private Property Let IShape_Name(ByVal RHS As String)\r\n",
             "Private Property Set IShape_Owner(ByVal RHS As Object)\r\n",
             "Private Property Get IShape_Tag() As Variant\r\n",
             "\tErr.Raise 445 ' Object doesn't support this action\r\n",
         }) {
        // The rows end in a line break, so a declaration with something more after it would not
        // match.
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    // Exactly two: `Hidden` and `Changed` give no warning. It is an assertion because the lines
    // below index into the list.
    ASSERT_EQ(plan.warnings.size(), 2u);
    EXPECT_EQ(plan.warnings[0],
              "IShape_Bad_Name: not written: its name has an underscore: the "
              "language cannot implement it");
    EXPECT_NE(plan.warnings[1].find("implemented with a different signature"), std::string::npos);
    // An interface from outside the project is a note and not a warning, as there is nothing in
    // the module to put right.
    ASSERT_EQ(plan.notes.size(), 1u);
    EXPECT_NE(plan.notes[0].find("OLEGuids.IObjectSafety (line 5): not a class of the project"),
              std::string::npos);
}

// What a request without event names means depends on the source: a control gets its default
// event, a WithEvents variable the events it does not handle yet.
TEST(StubOperationsTest, HandlersByKindOfSource) {
    ProjectDeclarations project;
    project.modules.push_back(
        Module("cSocket", kClassHeader + "Public Event OnResolve(IpAddress As String)\r\n"
                                         "Public Event OnError(ByVal Code As Long)\r\n"));
    // The form holds one source of each kind. `txtField` stands twice with an Index, which makes
    // it a control array; `lvw` comes from another library; `m_oSocket` already handles OnResolve,
    // so OnError is all that is left for it.
    project.modules.push_back(Module("frmMain",
                                     "VERSION 5.00\r\n"
                                     "Begin VB.Form frmMain\r\n"
                                     "   Begin VB.CommandButton cmdOK\r\n   End\r\n"
                                     "   Begin VB.TextBox txtField\r\n      Index = 0\r\n   End\r\n"
                                     "   Begin VB.TextBox txtField\r\n      Index = 1\r\n   End\r\n"
                                     "   Begin MSComctlLib.ListView lvw\r\n   End\r\n"
                                     "End\r\n"
                                     "Attribute VB_Name = \"frmMain\"\r\n"
                                     "Private WithEvents m_oSocket As cSocket\r\n"
                                     "Private Sub m_oSocket_OnResolve(IpAddress As String)\r\n"
                                     "End Sub\r\n"));
    // The request gives the objects, the events wanted, and whether every event is to be written.
    // `written` is the full list expected, `warnings` just a number.
    struct Row {
        const char* name;
        HandlerRequest request;
        std::vector<std::string> written;
        std::size_t warnings;
    };
    const Row rows[] = {
        {"default event of a button", {{"cmdOK"}, {}, false}, {"cmdOK_Click Sub"}, 0},
        {"control array", {{"txtField"}, {"KeyPress"}, false}, {"txtField_KeyPress Sub"}, 0},
        {"form by its kind", {{"Form"}, {"QueryUnload"}, false}, {"Form_QueryUnload Sub"}, 0},
        {"withevents: every event not handled",
         {{"m_oSocket"}, {}, false},
         {"m_oSocket_OnError Sub"},
         0},
        {"another library's control", {{"lvw"}, {}, false}, {}, 1},
        {"no such event", {{"cmdOK"}, {"Change"}, false}, {}, 1},
    };
    // The rows do not affect one another: a plan leaves the project as it was, so the same module
    // serves them all.
    for (const Row& row : rows) {
        const StubPlan plan = PlanHandlers(project, project.modules[1], row.request, Settings());
        EXPECT_EQ(plan.procedures, row.written) << row.name;
        EXPECT_EQ(plan.warnings.size(), row.warnings) << row.name;
    }
    // With the last flag set, `txtField` gets its other events too, not the default one alone;
    // KeyDown below shows it. Two objects in one request end up in one text.
    const std::string text =
        PlanHandlers(project, project.modules[1], {{"txtField", "m_oSocket"}, {}, true}, Settings())
            .CodeWindowText();
    // The handler of a control array takes `Index As Integer` ahead of the event's own parameters.
    // A single text box would start with KeyCode.
    EXPECT_NE(text.find("Private Sub txtField_KeyDown(Index As Integer, KeyCode As Integer, Shift "
                        "As Integer)\r\n"),
              std::string::npos);
    // The signature comes from the event as `cSocket` declares it, ByVal included.
    EXPECT_NE(text.find("Private Sub m_oSocket_OnError(ByVal Code As Long)\r\n"),
              std::string::npos);
}

// Two ways to learn what kind of document a module is: from its VB_Base attribute, or from the
// type the settings name when the module has no such attribute.
TEST(StubOperationsTest, DocumentModulesByTheirBaseOrTheTypeNamed) {
    ProjectDeclarations project;
    project.modules.push_back(Module(
        "Sheet1", kClassHeader +
                      "Attribute VB_Name = \"Sheet1\"\r\n"
                      "Attribute VB_Base = \"0{00020820-0000-0000-C000-000000000046}\"\r\n"));
    project.modules.push_back(Module("ThisWorkbook", kClassHeader));
    StubSettings settings = Settings();
    // Planned before an object type is set, so the attribute alone must lead to the Worksheet
    // events.
    StubPlan sheet =
        PlanHandlers(project, project.modules[0], {{"Worksheet"}, {"Change"}, false}, settings);
    EXPECT_NE(sheet.CodeWindowText().find("Private Sub Worksheet_Change(ByVal Target As Range)"),
              std::string::npos);
    // `ThisWorkbook` is nothing but the header here. Without this line nothing in its text would
    // tell which events it has.
    settings.objectType = "Workbook";
    StubPlan book = PlanHandlers(project, project.modules[1], {{"Workbook"}, {}, false}, settings);
    // No event was named, so the default one is written and no other.
    EXPECT_EQ(book.procedures, (std::vector<std::string>{"Workbook_Open Sub"}));
}

TEST(StubOperationsTest, EncapsulateNamesPropertiesByTheTemplateAndReadsThePrivateTypePattern) {
    ProjectDeclarations project;
    // Fields in several styles: members of a private type held in `this`, an `m_` prefix, a bare
    // `m` prefix, and one without a type. `Title` is Public and `m_Timer` is WithEvents; neither
    // may turn up unless asked for.
    project.modules.push_back(Module("cPerson", kClassHeader +
                                                    "Private Type TPerson\r\n"
                                                    "    Age As Integer\r\n"
                                                    "    Items As Collection\r\n"
                                                    "End Type\r\n"
                                                    "Private this As TPerson\r\n"
                                                    "Private m_Name As String\r\n"
                                                    "Dim mCount As Long\r\n"
                                                    "Private m_Value\r\n"
                                                    "Public Title As String\r\n"
                                                    "Private WithEvents m_Timer As Timer\r\n"));
    const StubPlan plan = PlanEncapsulate(project, project.modules[0], {}, Settings());
    // `this` gives no property of its own; the members of its type do. Accessors follow the type:
    // Let for Integer, Set for Collection, both for the untyped `m_Value`. That makes 2 for each
    // of four fields and 3 for the last, eleven in all.
    EXPECT_EQ(plan.procedures, (std::vector<std::string>{
                                   "Age Property Get", "Age Property Let", "Items Property Get",
                                   "Items Property Set", "Name Property Get", "Name Property Let",
                                   "Count Property Get", "Count Property Let", "Value Property Get",
                                   "Value Property Let", "Value Property Set"}));
    // The assignments checked below are looked for in skeleton bodies, so this part changes the
    // body on a copy and leaves `Settings()` to the other plans.
    StubSettings skeleton = Settings();
    skeleton.body = StubBody::kSkeleton;
    const std::string text =
        PlanEncapsulate(project, project.modules[0], {{"this.Age"}}, skeleton).CodeWindowText();
    // A member of the private type is reached through its variable: `this.Age`, not `Age`, which
    // inside the property would mean the property itself.
    EXPECT_NE(text.find("\tAge = this.Age\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tthis.Age = newValue\r\n"), std::string::npos) << text;
    // The first flag asks for a property that can be read only, so the Let is left out.
    const StubPlan readOnly =
        PlanEncapsulate(project, project.modules[0], {{"m_Name"}, true, false}, Settings());
    EXPECT_EQ(readOnly.procedures, (std::vector<std::string>{"Name Property Get"}));
    // A Public field asked for keeps its name for the property, and becomes Private under
    // the template's name; it is never taken without being named.
    const StubPlan publicField =
        PlanEncapsulate(project, project.modules[0], {{"Title"}}, Settings());
    EXPECT_EQ(publicField.procedures,
              (std::vector<std::string>{"Title Property Get", "Title Property Let"}));
    EXPECT_TRUE(publicField.warnings.empty());
    // The property takes over the name `Title`, so the field has to give it up; the rename tells
    // the caller which declaration to change.
    ASSERT_EQ(publicField.renames.size(), 1u);
    EXPECT_EQ(publicField.renames[0].field, "Title");
    EXPECT_EQ(publicField.renames[0].newName, "m_Title");
    // The first plan named no field and so left `Title` alone: no Public field taken, nothing to
    // rename.
    EXPECT_TRUE(plan.renames.empty());
}

TEST(StubOperationsTest, PropertyNamesFromFields) {
    struct Row {
        const char* field;
        const char* templ;
        const char* name;
    };
    // The template is tried, but common prefixes go even when it does not fit: `mCount` loses its
    // `m` and `s_Title` its `s_` under `m_%P`, and `m_Name` is stripped with no template at all.
    // `m_` stays whole, since taking the prefix off would leave no name.
    const Row rows[] = {
        {"m_Name", "m_%P", "Name"}, {"mCount", "m_%P", "Count"}, {"s_Title", "m_%P", "Title"},
        {"_Tag", "m_%P", "Tag"},    {"Plain", "m_%P", "Plain"},  {"pName_", "p%P_", "Name"},
        {"m_", "m_%P", "m_"},       {"m_Name", "", "Name"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PropertyNameOfField(row.field, row.templ), row.name) << row.field;
    }
}

TEST(StubOperationsTest, AClashWithTheModuleIsRefused) {
    ProjectDeclarations project;
    // The variable `cmdOK_Click` already holds the name that the handler of the button would need.
    project.modules.push_back(Module("frmMain",
                                     "VERSION 5.00\r\nBegin VB.Form frmMain\r\n"
                                     "   Begin VB.CommandButton cmdOK\r\n   End\r\nEnd\r\n"
                                     "Private cmdOK_Click As Long\r\n"));
    const StubPlan plan =
        PlanHandlers(project, project.modules[0], {{"cmdOK"}, {}, false}, Settings());
    // Refused means that no code is planned and the clash is counted, so a caller can tell it from
    // a request that had nothing to write.
    EXPECT_TRUE(plan.procedures.empty());
    EXPECT_EQ(plan.clashes, 1);
}

TEST(StubOperationsTest, MembersListsAndItsJsonFollowsTheSchema) {
    ProjectDeclarations project;
    project.modules.push_back(Module("IShape", kClassHeader + "Public Sub Draw()\r\nEnd Sub\r\n"));
    project.modules.push_back(Module("cCircle", kClassHeader + "Implements IShape\r\n"
                                                               "Private m_R As Double\r\n"));
    // Listing the members plans nothing; the declaration of the missing `Draw` is given as it
    // would be written.
    const MembersListing listing = ListMembers(project, project.modules[1], Settings());
    ASSERT_EQ(listing.interfaces.size(), 1u);
    EXPECT_EQ(listing.interfaces[0].members.at(0).declaration, "Private Sub IShape_Draw()");
    // The class itself counts as a source of events, so the list has an entry although no
    // WithEvents variable is declared.
    EXPECT_EQ(listing.eventSources.at(0).object, "Class");
    EXPECT_EQ(listing.fields.at(0).property, "R");
    const std::string json = MembersJson(listing);
    // The space after the colon is part of what is looked for: this JSON is not the compact form.
    EXPECT_NE(json.find("\"declaration\": \"Private Sub IShape_Draw()\""), std::string::npos);
    EXPECT_NE(json.find("\"field\": \"m_R\""), std::string::npos);
    EXPECT_NE(MembersSchema().find("\"eventSources\""), std::string_view::npos);
}

}  // namespace
}  // namespace stubsmith
