// The declarations of a module read with their signatures and branches.
#include "formats/module_declarations.h"

#include <gtest/gtest.h>

#include <string>

namespace stubsmith {
namespace {

// Whole module texts are read by ReadModuleDeclarations, and the structure it returns is checked
// field by field. One pass over a text yields the module's kind and name, its controls, variables,
// types, events and procedures, and the conditional blocks that the declarations refer to by
// index. Line numbers count physical lines from 1, header included. Faults in the text are
// collected as problems beside what was read. The size of a list is asserted before its elements
// are indexed, so a short list ends the test instead of reading past its end.
TEST(ModuleDeclarationsTest, AClassWithEveryKindOfPublicMember) {
    const std::string text =
        "VERSION 1.0 CLASS\r\n"
        "BEGIN\r\n"
        "  MultiUse = -1  'True\r\n"
        "END\r\n"
        "Attribute VB_Name = \"IShape\"\r\n"
        "Option Explicit\r\n"
        "Public Name As String, Tag ' a Variant\r\n"
        "Public Owner As Object\r\n"
        "Private mArea As Double\r\n"
        "Public Event Changed(ByVal What As String, Cancel As Boolean)\r\n"
        "Public Function Area(Optional ByVal Scale As Double = 1.5, _\r\n"
        "                     ParamArray Extra() As Variant) As Double\r\n"
        "Attribute Area.VB_Description = \"The area.\"\r\n"
        "End Function\r\n"
        "Sub Draw(hDC As Long, Optional Flags)\r\n"
        "End Sub\r\n"
        "Friend Sub Hidden()\r\n"
        "End Sub\r\n"
        "Public Property Get Colour() As Long: End Property\r\n"
        "Public Property Let Colour(ByVal RHS As Long)\r\n"
        "End Property\r\n"
        "Public Function Points() As Long()\r\n"
        "End Function\r\n";
    const ModuleDeclarations m = ReadModuleDeclarations(text);
    EXPECT_EQ(m.kind, ModuleKind::kClass);
    EXPECT_EQ(m.name, "IShape");
    ASSERT_EQ(m.variables.size(), 4u);
    EXPECT_EQ(m.variables[0].name, "Name");
    EXPECT_EQ(m.variables[0].type, "String");
    // Name and Tag come from one statement, and the count of 2 tells a maintainer's code that the
    // line declares more than this variable, so it can't be treated as Name's alone.
    EXPECT_EQ(m.variables[0].statementCount, 2);
    EXPECT_EQ(m.variables[1].name, "Tag");
    // A missing As clause stays an empty type; the reader doesn't put in the Variant that the
    // language implies.
    EXPECT_EQ(m.variables[1].type, "");
    EXPECT_EQ(m.variables[3].scope, DeclaredScope::kPrivate);
    ASSERT_EQ(m.events.size(), 1u);
    EXPECT_EQ(ParameterListText(m.events[0].parameters), "ByVal What As String, Cancel As Boolean");
    // The six are Area, Draw, Hidden, the Get and the Let of Colour, and Points: the two halves of
    // a property are separate procedures. The Get closes on its own line after a colon, so the Let
    // below it isn't read as part of its body.
    ASSERT_EQ(m.procedures.size(), 6u);
    const DeclaredProcedure& area = m.procedures[0];
    EXPECT_EQ(area.name, "Area");
    EXPECT_EQ(area.kind, MemberKind::kFunction);
    EXPECT_EQ(area.First().returnType, "Double");
    EXPECT_EQ(area.First().line, 11);
    EXPECT_EQ(area.endLine, 14);
    // The list is put together from the parsed parameters, so the run of blanks left by the
    // continued line shrinks to one after the comma, while the default value is kept.
    EXPECT_EQ(ParameterListText(area.First().parameters),
              "Optional ByVal Scale As Double = 1.5, ParamArray Extra() As Variant");
    // Draw has no scope keyword. That is kept apart from Public, although VB makes such a
    // procedure public.
    EXPECT_EQ(m.procedures[1].Scope(), DeclaredScope::kUnsaid);
    EXPECT_EQ(m.procedures[2].Scope(), DeclaredScope::kFriend);
    EXPECT_EQ(m.procedures[3].kind, MemberKind::kPropertyGet);
    EXPECT_EQ(m.procedures[4].kind, MemberKind::kPropertyLet);
    EXPECT_TRUE(m.procedures[5].First().returnsArray);
    EXPECT_TRUE(m.problems.empty());
}

// One member may have several declarations, one for each arm that declares it. A Branch pairs the
// index of a block with the index of an arm in it, both counted from 0.
TEST(ModuleDeclarationsTest, AMemberDeclaredInTheArmsOfAnIfAboveOneBody) {
    const std::string text =
        "Attribute VB_Name = \"ISubclass\"\r\n"
        "#If VBA7 Then\r\n"
        "Public Function Message(ByVal hWnd As LongPtr) As LongPtr\r\n"
        "Attribute Message.VB_Description = \"x\"\r\n"
        "#Else\r\n"
        "Public Function Message(ByVal hWnd As Long) As Long\r\n"
        "#End If\r\n"
        "End Function\r\n"
        "#If Win64 Then\r\n"
        "Public Sub Only64()\r\n"
        "End Sub\r\n"
        "#End If\r\n"
        "#If A Then\r\n"
        "Public Sub Split()\r\n"
        "End Sub\r\n"
        "#ElseIf B Then\r\n"
        "Public Sub Split(x)\r\n"
        "End Sub\r\n"
        "#End If\r\n";
    const ModuleDeclarations m = ReadModuleDeclarations(text);
    ASSERT_EQ(m.procedures.size(), 3u);
    const DeclaredProcedure& message = m.procedures[0];
    ASSERT_EQ(message.declarations.size(), 2u);
    // Both arms declare Message and share the End Function below the block, so the member as a
    // whole belongs to no single arm; the branches sit on its declarations instead.
    EXPECT_TRUE(message.branches.empty());
    EXPECT_EQ(message.declarations[0].returnType, "LongPtr");
    EXPECT_EQ(message.declarations[1].returnType, "Long");
    // Block 0 is #If VBA7 and arm 1 its #Else.
    EXPECT_EQ(message.declarations[1].branches, (std::vector<Branch>{{0, 1}}));
    ASSERT_EQ(m.blocks.size(), 3u);
    EXPECT_EQ(m.blocks[0].armLines, (std::vector<std::string>{"#If VBA7 Then", "#Else"}));
    EXPECT_TRUE(m.blocks[0].hasElse);
    // Only64 has a single declaration, so the member itself carries the branch: block 1, arm 0.
    EXPECT_EQ(m.procedures[1].branches, (std::vector<Branch>{{1, 0}}));
    // Separate bodies in the arms of one block are one member too.
    EXPECT_EQ(m.procedures[2].declarations.size(), 2u);
    // Empty branches don't prove that a member is there in every build: with neither A nor B set,
    // no Split is compiled. The block's hasElse has to be read as well to tell the two cases
    // apart.
    EXPECT_TRUE(m.procedures[2].branches.empty());
    EXPECT_FALSE(m.blocks[2].hasElse);
}

// Read without every signature, a procedure whose name has no underscore keeps all but its
// parameters and text; an implementation or a handler keeps its signature whole, in every
// arm; the rest of the module reads the same.
TEST(ModuleDeclarationsTest, SignaturesOfImplementationsAndHandlersAlone) {
    const std::string text =
        "Attribute VB_Name = \"F\"\r\nPrivate mCount As Long\r\n"
        "Private Function Helper(ByVal y As Long) As Integer\r\nEnd Function\r\n"
        "#If A Then\r\nPrivate Sub cmdOK_Click(ByVal x As Integer)\r\n#Else\r\n"
        "Private Sub cmdOK_Click()\r\n#End If\r\nEnd Sub\r\n";
    const ModuleDeclarations full = ReadModuleDeclarations(text);
    // The false turns off the signatures of ordinary procedures; the full reading above is the
    // yardstick for what has to stay equal.
    const ModuleDeclarations lean = ReadModuleDeclarations(text, DeclarationsReading{false});
    ASSERT_EQ(lean.procedures.size(), 2u);
    const ProcedureDeclaration& helper = lean.procedures[0].First();
    EXPECT_EQ(lean.procedures[0].name, "Helper");
    EXPECT_TRUE(helper.parameters.empty());
    EXPECT_TRUE(helper.text.empty());
    EXPECT_EQ(helper.returnType, "Integer");
    EXPECT_EQ(helper.line, full.procedures[0].First().line);
    EXPECT_EQ(lean.procedures[0].endLine, full.procedures[0].endLine);
    // The full reading does find the parameter, so the empty list in the lean one comes from the
    // option and not from a failure to parse.
    EXPECT_EQ(full.procedures[0].First().parameters.size(), 1u);
    ASSERT_EQ(lean.procedures[1].declarations.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(lean.procedures[1].declarations[i].parameters,
                  full.procedures[1].declarations[i].parameters);
        EXPECT_EQ(lean.procedures[1].declarations[i].text, full.procedures[1].declarations[i].text);
    }
    EXPECT_EQ(lean.variables.size(), full.variables.size());
    EXPECT_EQ(lean.blocks.size(), full.blocks.size());
}

// The outermost Begin decides the kind, whether it names a VB class or, for a UserForm, a class id
// in braces. The same body follows each header, so only that line can make the rows differ.
TEST(ModuleDeclarationsTest, FormHeadersGiveTheKindAndTheControls) {
    struct Row {
        const char* name;
        std::string header;
        ModuleKind kind;
    };
    const Row rows[] = {
        {"form", "VERSION 5.00\r\nBegin VB.Form frmMain \r\n", ModuleKind::kForm},
        {"mdi", "VERSION 5.00\r\nBegin VB.MDIForm mdiMain \r\n", ModuleKind::kMdiForm},
        {"usercontrol", "VERSION 5.00\r\nBegin VB.UserControl ucX \r\n", ModuleKind::kUserControl},
        {"page", "VERSION 5.00\r\nBegin VB.PropertyPage ppX \r\n", ModuleKind::kPropertyPage},
        {"document", "VERSION 5.00\r\nBegin VB.UserDocument udX \r\n", ModuleKind::kUserDocument},
        {"userform", "VERSION 5.00\r\nBegin {C62A69F0-16DC-11CE-9E98-00AA00574A4F} UserForm1 \r\n",
         ModuleKind::kUserForm},
    };
    for (const Row& row : rows) {
        const std::string text = row.header +
                                 "   Caption = \"x\"\r\n"
                                 "   Begin VB.CommandButton cmdOK \r\n"
                                 "      Caption = \"OK\"\r\n"
                                 "      BeginProperty Font \r\n"
                                 "         Index = 7\r\n"
                                 "      EndProperty\r\n"
                                 "   End\r\n"
                                 "   Begin VB.Frame fra \r\n"
                                 "      Begin VB.TextBox txtField \r\n"
                                 "         Index = 2\r\n"
                                 "      End\r\n"
                                 "   End\r\n"
                                 "End\r\n"
                                 "Attribute VB_Name = \"X\"\r\n"
                                 "Private Sub cmdOK_Click()\r\n"
                                 "End Sub\r\n";
        const ModuleDeclarations m = ReadModuleDeclarations(text);
        EXPECT_EQ(m.kind, row.kind) << row.name;
        // The three are cmdOK, fra and the txtField nested in fra; the outermost object isn't
        // counted among its own controls.
        ASSERT_EQ(m.controls.size(), 3u) << row.name;
        EXPECT_EQ(m.controls[0].type, "VB.CommandButton") << row.name;
        // The Index = 7 inside the Font property block belongs to the font, so cmdOK must not pass
        // for an element of a control array.
        EXPECT_FALSE(m.controls[0].index.has_value()) << row.name;
        EXPECT_EQ(m.controls[2].name, "txtField") << row.name;
        EXPECT_EQ(m.controls[2].index, 2) << row.name;
        ASSERT_EQ(m.procedures.size(), 1u) << row.name;
        EXPECT_EQ(m.procedures[0].First().line, 17) << row.name;
    }
}

// A document class shows the forms that a declaration can take: several variables in one Dim,
// arrays, a type suffix, New, WithEvents, and the members of a Type.
TEST(ModuleDeclarationsTest, FieldsTypesImplementsWithEventsAndDeclares) {
    const std::string text =
        "VERSION 1.0 CLASS\r\n"
        "BEGIN\r\n"
        "END\r\n"
        "Attribute VB_Name = \"Sheet1\"\r\n"
        "Attribute VB_Base = \"0{00020820-0000-0000-C000-000000000046}\"\r\n"
        "Implements IShape\r\n"
        "Implements OLEGuids.IObjectSafety\r\n"
        "Private WithEvents m_oSocket As cAsyncSocket\r\n"
        "Dim mItems As New Collection, mGrid(1 To 3, 2) As Long, mName$\r\n"
        "Private Const LIMIT = 1\r\n"
        "Private Type TState\r\n"
        "    Name As String * 20\r\n"
        "    Items() As Long\r\n"
        "End Type\r\n"
        "Private this As TState\r\n"
        "Private Declare PtrSafe Function GetTick Lib \"kernel32\" Alias \"GetTickCount\" () As "
        "Long\r\n"
        "Public Enum E\r\n"
        "    A = 1\r\n"
        "End Enum\r\n";
    const ModuleDeclarations m = ReadModuleDeclarations(text);
    EXPECT_EQ(m.base, "0{00020820-0000-0000-C000-000000000046}");
    ASSERT_EQ(m.implementsLines.size(), 2u);
    EXPECT_EQ(m.implementsLines[1].name, "OLEGuids.IObjectSafety");
    // The five are m_oSocket, mItems, mGrid, mName and this. The constant, the fields of TState
    // and the values of the Enum aren't variables of the module.
    ASSERT_EQ(m.variables.size(), 5u);
    EXPECT_TRUE(m.variables[0].withEvents);
    EXPECT_EQ(m.variables[0].type, "cAsyncSocket");
    EXPECT_TRUE(m.variables[1].isNew);
    EXPECT_EQ(m.variables[1].scope, DeclaredScope::kDim);
    // Bounds are kept as written, parentheses included, so an array without bounds gives "()" and
    // remains distinct from a plain variable, whose dimensions are empty.
    EXPECT_EQ(m.variables[2].dimensions, "(1 To 3, 2)");
    EXPECT_EQ(m.variables[3].suffix, '$');
    EXPECT_EQ(m.variables[4].type, "TState");
    ASSERT_EQ(m.types.size(), 1u);
    ASSERT_EQ(m.types[0].members.size(), 2u);
    // The fixed length stays part of the type's text.
    EXPECT_EQ(m.types[0].members[0].type, "String * 20");
    EXPECT_EQ(m.types[0].members[1].dimensions, "()");
    ASSERT_EQ(m.externals.size(), 1u);
    EXPECT_TRUE(m.externals[0].ptrSafe);
    EXPECT_EQ(m.externals[0].library, "kernel32");
    EXPECT_EQ(m.externals[0].alias, "GetTickCount");
    EXPECT_EQ(m.externals[0].returnType, "Long");
}

// The text ends with both the procedure and the #If still open, and each gives a problem. The
// procedure is reported at the line that opened it, not at the end of the text where the lack
// shows.
TEST(ModuleDeclarationsTest, FaultsAreNamedNotGuessed) {
    const ModuleDeclarations m = ReadModuleDeclarations(
        "Public Sub Open()\r\n"
        "#If A Then\r\n");
    ASSERT_EQ(m.problems.size(), 2u);
    EXPECT_EQ(m.problems[0], "line 1: a procedure without its End line");
}

TEST(ModuleDeclarationsTest, CommentsAndContinuationsAsTheLanguageReadsThem) {
    // A comment ends a line even after " _"; a colon splits statements; "'" in a string is not
    // a comment.
    const ModuleDeclarations m = ReadModuleDeclarations(
        "Public A As String ' _\r\n"
        "Public B As Long: Public C As Long\r\n"
        "Public Event E(ByVal Text As String) ' \"x\r\n"
        "Public Sub S(Optional ByVal Q As String = \"it's, here\")\r\n"
        "End Sub\r\n");
    ASSERT_EQ(m.variables.size(), 3u);
    EXPECT_EQ(m.variables[1].name, "B");
    ASSERT_EQ(m.procedures.size(), 1u);
    // The comma inside the default string separates nothing, so Q remains one parameter, and its
    // default keeps the quotes.
    ASSERT_EQ(m.procedures[0].First().parameters.size(), 1u);
    EXPECT_EQ(m.procedures[0].First().parameters[0].defaultValue, "\"it's, here\"");
}

}  // namespace
}  // namespace stubsmith
