// Stubs whose declarations the project dictates, written with the user's skeleton settings.
#include "generator/stub_procedures.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "generator/declare_statement.h"
#include "generator/event_tables.h"
#include "generator_fixture.h"

namespace stubsmith {
namespace {

using testing_support::FixedClock;
using testing_support::TestOptions;

// Builds a request with a single arm whose condition text is empty, so no #If line is written
// around the declaration. An empty returnType, the default, gives a declaration without an As
// clause. Tests that need a public stub, an array result or a field change the returned request
// afterwards.
StubRequest Stub(StubKind kind, std::string name, std::string parameters,
                 std::string returnType = {}) {
    StubRequest r;
    r.kind = kind;
    r.name = std::move(name);
    r.arms.push_back({{}, ReadParameterList(parameters), std::move(returnType), false});
    return r;
}

// Each row is checked twice: on its own through StubDeclarationText, then as the start of the
// complete stub from MakeStubTexts. A change that reaches one path and not the other fails here.
TEST(StubProceduresTest, DeclarationsAreWrittenAsTheProjectDeclaresThem) {
    struct Row {
        const char* name;
        StubRequest request;
        std::string declaration;
    };
    // The expected texts keep what the parameter list spelled out: ByVal and ByRef, the default
    // 1.5, the suffix in x$ and the empty parentheses of Args(). Normalizing one of them would
    // make the stub differ from the declaration it has to match.
    const Row rows[] = {
        {"optional defaults and passing kept",
         Stub(StubKind::kFunction, "IShape_Area",
              "Optional ByVal Scale As Double = 1.5, ByRef Count As Long, x$", "Double"),
         "Private Function IShape_Area(Optional ByVal Scale As Double = 1.5, ByRef Count As "
         "Long, x$) As Double"},
        {"param array", Stub(StubKind::kSub, "IShape_Draw", "hDC As Long, ParamArray Args()"),
         "Private Sub IShape_Draw(hDC As Long, ParamArray Args())"},
        {"let of a variable", Stub(StubKind::kPropertyLet, "IShape_Name", "ByVal RHS As String"),
         "Private Property Let IShape_Name(ByVal RHS As String)"},
        {"array result",
         [] {
             // The array flag belongs to the arm, not to the request, so it is set after the arm
             // exists. The type stays "Long"; the flag adds the parentheses, giving "As Long()".
             StubRequest r = Stub(StubKind::kFunction, "IShape_Points", "", "Long");
             r.arms[0].returnsArray = true;
             return r;
         }(),
         "Private Function IShape_Points() As Long()"},
        {"handler",
         Stub(StubKind::kSub, "txtField_KeyDown",
              "Index As Integer, KeyCode As Integer, Shift As Integer"),
         "Private Sub txtField_KeyDown(Index As Integer, KeyCode As Integer, Shift As Integer)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(StubDeclarationText(row.request), row.declaration) << row.name;
        const ProcedureTexts texts = MakeStubTexts(
            row.request, ProcedureDescription{}, TestOptions(), StubBody::kSkeleton, FixedClock());
        // The line break is part of the comparison: without it, a declaration that ran on with
        // further text would still pass.
        EXPECT_TRUE(texts.procedureText.starts_with(row.declaration + "\r\n")) << row.name;
        // Stubs go into an existing module, and these need no module-level text beside the
        // procedure.
        EXPECT_TRUE(texts.declarations.empty()) << row.name;
    }
}

// Returns the procedure text and drops the declarations, so a test that also checks those calls
// MakeStubTexts itself. The default skeleton is an untouched ProcedureDescription.
std::string Text(const StubRequest& request, const ProcedureDescription& skeleton = {},
                 StubBody body = StubBody::kSkeleton, WizardOptions options = TestOptions()) {
    return MakeStubTexts(request, skeleton, options, body, FixedClock()).procedureText;
}

// A plain, case-sensitive substring search. An EXPECT_FALSE on it therefore rules out just the
// spelling given, so the pieces searched for are kept short.
bool Has(const std::string& text, std::string_view piece) {
    return text.find(piece) != std::string::npos;
}

// The skeleton supplies the kind of error handling and the trace mode, while names come from the
// stub. With the template "%P_Err", the Let of IShape_Name expands to IShape_NameLet_Err and the
// function IShape_Area to IShape_Area_Err. The Let suffix keeps the label of a Let apart from that
// of a Get of the same name.
TEST(StubProceduresTest, BodiesFollowTheSkeletonSettings) {
    ProcedureDescription skeleton;
    skeleton.errorHandler = ErrorHandling::kGoTo;
    // A label that no stub would produce by itself, planted so that its absence below shows the
    // label was rebuilt from the template.
    skeleton.errorLabel = "SkeletonLabel";
    skeleton.traceMode = TraceMode::kDebugPrint;
    WizardOptions options = TestOptions();
    options.ErrorLabelTemplate = "%P_Err";
    // The Let of an interface's variable: the value is RHS in the trace, the error handler is
    // the skeleton's with the stub's own label.
    const std::string let =
        Text(Stub(StubKind::kPropertyLet, "IShape_Name", "Index As Long, ByVal RHS As String"),
             skeleton, StubBody::kSkeleton, options);
    EXPECT_TRUE(Has(let, "On Error Goto IShape_NameLet_Err\r\n")) << let;
    EXPECT_TRUE(Has(let, "\r\nIShape_NameLet_Err:\r\n")) << let;
    // The piece starts at the closing quote of the trace message and ends at the line break, which
    // pins both the order, Index before RHS, and RHS as the last value printed.
    EXPECT_TRUE(Has(let, "\" & Index & \", \" & RHS\r\n")) << let;
    // newValue is the name the generator gives the value of a property it writes itself. Here the
    // declaration dictates RHS, and a leftover newValue would be an undeclared variable in the
    // stub.
    EXPECT_FALSE(Has(let, "newValue")) << let;
    EXPECT_FALSE(Has(let, "SkeletonLabel")) << let;
    const std::string function = Text(Stub(StubKind::kFunction, "IShape_Area", "", "Double"),
                                      skeleton, StubBody::kSkeleton, options);
    EXPECT_TRUE(Has(function, "On Error Goto IShape_Area_Err\r\n")) << function;
}

// In Visual Basic, IsMissing can report True just for an Optional Variant without a default. A is
// a Long and B falls back to 3, so a test on them would be dead code. C has no type and is thus a
// Variant, like D, which says so. The ParamArray E is walked by its bounds instead, and that loop
// runs zero times when no arguments are passed.
TEST(StubProceduresTest, OnlyAnOptionalVariantWithoutDefaultIsTestedForMissing) {
    const std::string text =
        Text(Stub(StubKind::kSub, "IShape_Draw",
                  "Optional ByVal A As Long, Optional B = 3, Optional C, Optional D As Variant, "
                  "ParamArray E()"));
    EXPECT_FALSE(Has(text, "IsMissing(A)")) << text;
    EXPECT_FALSE(Has(text, "IsMissing(B)")) << text;
    EXPECT_TRUE(Has(text, "If IsMissing(C) Then")) << text;
    EXPECT_TRUE(Has(text, "If IsMissing(D) Then")) << text;
    EXPECT_TRUE(Has(text, "For i = LBound(E) To UBound(E)")) << text;
}

// Both arms declare the same procedure, and the compiler keeps one of them, so the body and its
// End Function must follow after #End If, once, and serve both signatures.
TEST(StubProceduresTest, DeclarationsSplitByIfStandAboveOneBody) {
    StubRequest s;
    s.kind = StubKind::kFunction;
    s.name = "ISubclass_Message";
    // The condition lines are given whole, "#If VBA7 Then" and "#Else", and are written as they
    // stand. The closing #End If is not part of an arm; the generator adds it.
    s.arms.push_back({"#If VBA7 Then", ReadParameterList("ByVal hWnd As LongPtr"), "LongPtr"});
    s.arms.push_back({"#Else", ReadParameterList("ByVal hWnd As Long"), "Long"});
    for (StubBody body : {StubBody::kSkeleton, StubBody::kNotImplemented}) {
        const std::string text = Text(s, {}, body);
        EXPECT_TRUE(text.starts_with(
            "#If VBA7 Then\r\n"
            "Private Function ISubclass_Message(ByVal hWnd As LongPtr) As LongPtr\r\n"
            "#Else\r\n"
            "Private Function ISubclass_Message(ByVal hWnd As Long) As Long\r\n"
            "#End If\r\n"))
            << text;
        // The first and the last "End Function" are the same one. A body written per arm would put
        // them at different positions.
        EXPECT_EQ(text.find("End Function"), text.rfind("End Function")) << text;
        // Comparing the two booleans tests both directions: the Err.Raise line has to be there for
        // kNotImplemented and has to be absent for kSkeleton.
        EXPECT_EQ(Has(text, "\tErr.Raise 445"), body == StubBody::kNotImplemented) << text;
    }
}

// A request with a field gets a body that passes the value to or from that field. The form of the
// assignment depends on the kind of procedure and on what the field can hold.
TEST(StubProceduresTest, PropertiesOfFieldsReadAndWriteTheField) {
    struct Row {
        const char* name;
        StubKind kind;
        std::string type;
        bool object;
        bool variant;
        // The leading tab is significant: "\tName = m_Name" does not match inside "\tSet Name =
        // m_Name", so a wrongly added Set is caught.
        std::string statement;
    };
    // A Variant may hold an object or a plain value, and Visual Basic needs Set for the former, so
    // its Get decides at run time with IsObject. The Set row has a Variant field too but needs no
    // such test, because a Property Set receives an object.
    const Row rows[] = {
        {"get of a string", StubKind::kPropertyGet, "String", false, false, "\tName = m_Name\r\n"},
        {"get of an object", StubKind::kPropertyGet, "Collection", true, false,
         "\tSet Name = m_Name\r\n"},
        {"get of a variant", StubKind::kPropertyGet, "Variant", false, true,
         "\tIf IsObject(m_Name) Then\r\n\t\tSet Name = m_Name\r\n\tElse\r\n\t\tName = "
         "m_Name\r\n\tEnd If\r\n"},
        {"let", StubKind::kPropertyLet, "String", false, false, "\tm_Name = newValue\r\n"},
        {"set", StubKind::kPropertySet, "Variant", false, true, "\tSet m_Name = newValue\r\n"},
    };
    for (const Row& row : rows) {
        const bool writes = row.kind != StubKind::kPropertyGet;
        // A Get has no parameters and returns the type; a Let or Set takes the type as its
        // newValue parameter and returns nothing.
        StubRequest r = Stub(row.kind, "Name", writes ? "ByVal newValue As " + row.type : "",
                             writes ? "" : row.type);
        r.isPublic = true;
        r.field = "m_Name";
        r.objectValue = row.object;
        r.variantField = row.variant;
        const ProcedureTexts texts =
            MakeStubTexts(r, {}, TestOptions(), StubBody::kSkeleton, FixedClock());
        EXPECT_TRUE(Has(texts.procedureText, row.statement)) << row.name << texts.procedureText;
        // The field is taken as already declared in the module; declaring m_Name again would be a
        // duplicate definition.
        EXPECT_TRUE(texts.declarations.empty()) << row.name;
    }
}

// The request is written once with VBA7 types and cut down per level. For VB4 and VB6, LongPtr
// becomes Long in the parameters and the result, and PtrSafe is left out, since those compilers
// know neither. VBA7 output carries both forms under #If, and its #Else arm must equal the plain
// text exactly.
TEST(DeclareStatementTest, EachLevelGetsTheDeclareItCompiles) {
    DeclareRequest r;
    r.name = "SendMessage";
    r.library = "user32";
    r.alias = "SendMessageA";
    r.parameters = ReadParameterList("ByVal hWnd As LongPtr, ByVal wMsg As Long, lParam As Any");
    r.returnType = "LongPtr";
    const std::string plain =
        "Private Declare Function SendMessage Lib \"user32\" Alias \"SendMessageA\" (ByVal hWnd "
        "As Long, ByVal wMsg As Long, lParam As Any) As Long\r\n";
    EXPECT_EQ(DeclareText(r, LanguageLevel::kVb4), plain);
    EXPECT_EQ(DeclareText(r, LanguageLevel::kVb6), plain);
    EXPECT_EQ(DeclareText(r, LanguageLevel::kVba7),
              "#If VBA7 Then\r\n"
              "Private Declare PtrSafe Function SendMessage Lib \"user32\" Alias \"SendMessageA\" "
              "(ByVal hWnd As LongPtr, ByVal wMsg As Long, lParam As Any) As LongPtr\r\n"
              "#Else\r\n" +
                  plain + "#End If\r\n");
    // The same request is reused with parts removed. returnType still holds "LongPtr" here, so the
    // expected text also shows that a Sub ignores it. An empty alias drops the Alias clause, and
    // an empty parameter list still writes "()".
    r.isPublic = true;
    r.isFunction = false;
    r.alias.clear();
    r.parameters.clear();
    EXPECT_EQ(DeclareText(r, LanguageLevel::kVb6),
              "Public Declare Sub SendMessage Lib \"user32\" ()\r\n");
}

// Rows look up a table by type name and then an event in it. The pair "VB.TextBox" and
// "vb.textbox" shows that the type is matched without regard to case, and the two TextBox tables
// differ in their signatures: Integer arguments in one, MSForms objects in the other.
TEST(EventTablesTest, SignaturesAndDefaultsOfTheTables) {
    struct Row {
        const char* type;
        // Passed on to FindEventTable; it lets a bare name such as "TextBox" mean the MSForms
        // control.
        bool msForms;
        const char* event;  // null: the default event
        const char* expected;
    };
    const Row rows[] = {
        {"VB.CommandButton", false, nullptr, "Click()"},
        {"vb.textbox", false, nullptr, "Change()"},
        {"VB.TextBox", false, "KeyDown", "KeyDown(KeyCode As Integer, Shift As Integer)"},
        {"VB.TextBox", false, "Validate", "Validate(Cancel As Boolean)"},
        {"Form", false, nullptr, "Load()"},
        {"Form", false, "QueryUnload", "QueryUnload(Cancel As Integer, UnloadMode As Integer)"},
        {"MDIForm", false, "QueryUnload", "QueryUnload(Cancel As Integer, UnloadMode As Integer)"},
        {"UserForm", false, nullptr, "Initialize()"},
        {"UserForm", false, "QueryClose", "QueryClose(Cancel As Integer, CloseMode As Integer)"},
        {"UserForm", false, "Load", ""},
        {"TextBox", true, "KeyPress", "KeyPress(ByVal KeyAscii As MSForms.ReturnInteger)"},
        {"CommandButton", true, "Exit", "Exit(ByVal Cancel As MSForms.ReturnBoolean)"},
        {"Class", false, nullptr, "Initialize()"},
        {"Extender", false, "DragOver",
         "DragOver(Source As Control, X As Single, Y As Single, State As Integer)"},
        {"Workbook", false, nullptr, "Open()"},
        {"Workbook", false, "BeforeSave",
         "BeforeSave(ByVal SaveAsUI As Boolean, Cancel As Boolean)"},
        {"Worksheet", false, "Change", "Change(ByVal Target As Range)"},
        {"Document", false, nullptr, "New()"},
        {"VB.Timer", false, nullptr, "Timer()"},
    };
    for (const Row& row : rows) {
        const EventTable* table = FindEventTable(row.type, row.msForms);
        // Fatal, because the next statement dereferences the table.
        ASSERT_NE(table, nullptr) << row.type;
        const EventEntry* entry = table->Find(row.event ? row.event : table->defaultEvent);
        // An event the table lacks is shown as an empty string. The row for UserForm and "Load"
        // expects just that, as a UserForm has Initialize instead.
        const std::string shown =
            entry ? std::string(entry->name) + "(" + std::string(entry->parameters) + ")" : "";
        EXPECT_EQ(shown, row.expected) << row.type << " " << (row.event ? row.event : "default");
    }
    EXPECT_EQ(FindEventTable("MSComctlLib.ListView"), nullptr);
    EXPECT_EQ(FindEventTable("TextBox"), nullptr);  // an MSForms name only where asked for
    // Every table's default event is one of its own, and no event is listed twice.
    for (const EventTable& table : EventTables()) {
        // A table may have no default event; its name is then empty and there is nothing to look
        // up.
        if (!table.defaultEvent.empty()) {
            EXPECT_NE(table.Find(table.defaultEvent), nullptr) << table.type;
        }
        // Strictly ascending lower-case names prove the order and the absence of duplicates
        // together, since equal neighbours fail the less-than, even when they differ in case.
        // Starting at 1 also skips tables with fewer than two events.
        for (std::size_t i = 1; i < table.events.size(); ++i) {
            EXPECT_LT(LowerCase1252(table.events[i - 1].name), LowerCase1252(table.events[i].name))
                << table.type;
        }
    }
}

}  // namespace
}  // namespace stubsmith
