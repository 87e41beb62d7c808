// The module-level members of a module's text.
#include "formats/module_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stubsmith {
namespace {

using K = MemberKind;

std::vector<ModuleMember> M(std::vector<ModuleMember> members) { return members; }

TEST(ModuleMembersTest, DeclarationsOfEveryKindWithTheirLines) {
    const std::string form =
        "VERSION 5.00\r\n"
        "Begin VB.Form frmMain \r\n"
        "   Caption = \"Sub Fake\"\r\n"
        "   Begin VB.CommandButton cmdOK \r\n"
        "      BeginProperty Font \r\n"
        "         Name = \"Dim Hidden\"\r\n"
        "      EndProperty\r\n"
        "   End\r\n"
        "End\r\n"
        "Attribute VB_Name = \"frmMain\"\r\n"
        "Option Explicit\r\n"
        "' Sub InAComment()\r\n"
        "Rem Function InARem()\r\n"
        "Private mCount As Long, mNames() As String, WithEvents mTimer As Timer\r\n"
        "Public Const LIMIT As Long = 10, OTHER = \"a, b\"\r\n"
        "Global gFlag%\r\n"
        "Private Declare PtrSafe Function GetTick Lib \"kernel32\" _\r\n"
        "    Alias \"GetTickCount\" () As Long\r\n"
        "Public Enum Colours\r\n"
        "    Red = 1\r\n"
        "End Enum\r\n"
        "Private Type TPoint\r\n"
        "    X As Long\r\n"
        "End Type\r\n"
        "Public Event Changed(ByVal what As String)\r\n"
        "Private Sub Form_Load() ' it's here\r\n"
        "    Dim local As Integer\r\n"
        "    Const INNER = 1\r\n"
        "End Sub\r\n"
        "Public Static Function RowCount() As Long\r\n"
        "End Function\r\n"
        "Friend Property Get Colour() As Long\r\n"
        "End Property\r\n"
        "Property Let Colour(ByVal v As Long)\r\n"
        "End Property\r\n"
        "Public Property Set Picture(ByVal p As Object): End Property\r\n";
    EXPECT_EQ(ModuleMembers(form), M({{"mCount", K::kVariable, 14},
                                      {"mNames", K::kVariable, 14},
                                      {"mTimer", K::kVariable, 14},
                                      {"LIMIT", K::kConstant, 15},
                                      {"OTHER", K::kConstant, 15},
                                      {"gFlag", K::kVariable, 16},
                                      {"GetTick", K::kDeclare, 17},
                                      {"Colours", K::kEnum, 19},
                                      {"TPoint", K::kType, 22},
                                      {"Changed", K::kEvent, 25},
                                      {"Form_Load", K::kSub, 26},
                                      {"RowCount", K::kFunction, 30},
                                      {"Colour", K::kPropertyGet, 32},
                                      {"Colour", K::kPropertyLet, 34},
                                      {"Picture", K::kPropertySet, 36}}));
}

TEST(ModuleMembersTest, EveryLineEndCountsLines) {
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(end == "\r" ? "CR" : end == "\n" ? "LF" : "CR LF");
        const std::string text = "Option Explicit" + end + end + "Sub A()" + end + "End Sub" + end +
                                 "Function B()" + end + "End Function";
        EXPECT_EQ(ModuleMembers(text), M({{"A", K::kSub, 3}, {"B", K::kFunction, 5}}));
    }
}

TEST(ModuleMembersTest, WhatDeclaresNothingIsPassedOver) {
    EXPECT_TRUE(ModuleMembers("").empty());
    EXPECT_TRUE(ModuleMembers("Option Explicit\r\nImplements IThing\r\nDefInt A-Z\r\n#If VBA7 "
                              "Then\r\n#End If\r\n")
                    .empty());
    // An unfinished procedure hides nothing after it but its own body.
    EXPECT_EQ(ModuleMembers("Sub A()\r\n    Dim x\r\n"), M({{"A", K::kSub, 1}}));
    // A line ending in an underscore without a blank before it does not go on.
    EXPECT_EQ(ModuleMembers("Dim a_\r\nDim b\r\n"),
              M({{"a_", K::kVariable, 1}, {"b", K::kVariable, 2}}));
}

}  // namespace
}  // namespace stubsmith
