// Tests of finding where generated code goes in a module and of inserting it there.
#include "formats/module_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/module_texts.h"

namespace stubsmith {
namespace {

using test_support::kClassHeaderVb6;
using test_support::kDeclarationPart;
using test_support::kFunctionPart;
using test_support::kSub;
using test_support::WithLf;

// Generated text with one declaration, then a banner and a procedure.
const std::string kDeclarationAndFunction = kDeclarationPart + kFunctionPart;

const std::string kBasHeader = "Attribute VB_Name = \"Module1\"\r\n";

const std::string kClassHeaderVb4 =
    "VERSION 1.0 CLASS\r\n"
    "BEGIN\r\n"
    "  MultiUse = -1  'True\r\n"
    "END\r\n"
    "Attribute VB_Name = \"Class1\"\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_Exposed = False\r\n";

// Nested controls, a property block, and lines inside the blocks that would mean something
// in code ("End", a caption that reads like a procedure).
const std::string kFormHeader =
    "VERSION 5.00\r\n"
    "Object = \"{F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.2#0\"; \"COMDLG32.OCX\"\r\n"
    "Object=\"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\"\r\n"
    "Begin VB.Form frmMain \r\n"
    "   Caption         =   \"Sub Main()\"\r\n"
    "   ClientHeight    =   3195\r\n"
    "   BeginProperty Font \r\n"
    "      Name            =   \"MS Sans Serif\"\r\n"
    "      Size            =   8.25\r\n"
    "   EndProperty\r\n"
    "   Begin VB.Frame fraOptions \r\n"
    "      Caption         =   \"Options\"\r\n"
    "      Begin VB.CommandButton cmdOK \r\n"
    "         Caption         =   \"OK\"\r\n"
    "      End\r\n"
    "   End\r\n"
    "   Begin MSComDlg.CommonDialog dlgOpen \r\n"
    "      Left            =   120\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"frmMain\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n";

// `text` with a CR alone at the end of each line, as some editors of the system write them.
std::string WithCr(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != '\n') out += c;
    }
    return out;
}

// Declarations that exist only under a condition, as modules shared by 32- and 64-bit hosts
// have them.
const std::string kConditionalDeclare =
    "#If VBA7 Then\r\n"
    "Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long\r\n"
    "#Else\r\n"
    "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"
    "#End If\r\n";

struct InsertionRow {
    const char* name;
    std::string module;
    std::string inserted;
    std::string expected;
};

TEST(ModuleTextTest, InsertsDeclarationsAndProceduresWhereTheyBelong) {
    const InsertionRow rows[] = {
        {"bas with declarations and a procedure",
         kBasHeader + "Option Explicit\r\n\r\nPrivate mCount As Long\r\n\r\nPublic Sub Main()\r\n" +
             "    mCount = 1\r\nEnd Sub\r\n",
         kDeclarationAndFunction,
         kBasHeader + "Option Explicit\r\n\r\nPrivate mCount As Long\r\n" + kDeclarationPart +
             "\r\nPublic Sub Main()\r\n    mCount = 1\r\nEnd Sub\r\n" + kFunctionPart},
        {"bas with only a header", kBasHeader, kDeclarationAndFunction,
         kBasHeader + kDeclarationPart + kFunctionPart},
        {"procedure without a banner into a header-only bas", kBasHeader, kSub,
         kBasHeader + "\r\n" + kSub},
        {"empty module", "", kDeclarationAndFunction, kDeclarationAndFunction},
        {"text without declarations leaves the declarations alone",
         kBasHeader + "Option Explicit\r\nDim a As Integer\r\n", kSub,
         kBasHeader + "Option Explicit\r\nDim a As Integer\r\n\r\n" + kSub},
        {"cls of VB6 with a property and its attribute",
         kClassHeaderVb6 + "Option Explicit\r\n\r\nPublic Property Get Value() As Long\r\n" +
             "Attribute Value.VB_UserMemId = 0\r\n    Value = 1\r\nEnd Property\r\n",
         kDeclarationAndFunction,
         kClassHeaderVb6 + "Option Explicit\r\n" + kDeclarationPart +
             "\r\nPublic Property Get Value() As Long\r\n" +
             "Attribute Value.VB_UserMemId = 0\r\n    Value = 1\r\nEnd Property\r\n" +
             kFunctionPart},
        {"cls of VB4 whose first procedure has a comment block above it",
         kClassHeaderVb4 + "' One item of a list\r\n'\r\nPublic Sub Reset()\r\nEnd Sub\r\n",
         kDeclarationAndFunction,
         kClassHeaderVb4 + kDeclarationPart +
             "' One item of a list\r\n'\r\nPublic Sub Reset()\r\nEnd Sub\r\n" + kFunctionPart},
        {"frm with objects, nested blocks and a Declare Function",
         kFormHeader + "Option Explicit\r\n" +
             "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n" +
             "\r\nRem Loading\r\nPrivate Sub Form_Load()\r\nEnd Sub\r\n",
         kDeclarationAndFunction,
         kFormHeader + "Option Explicit\r\n" +
             "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n" +
             kDeclarationPart + "\r\nRem Loading\r\nPrivate Sub Form_Load()\r\nEnd Sub\r\n" +
             kFunctionPart},
        {"frm without code", kFormHeader, kSub, kFormHeader + "\r\n" + kSub},
        {"Type block and a declaration continued onto a line that reads like a procedure",
         kBasHeader + "Private Type TItem\r\n    Name As String\r\nEnd Type\r\n" +
             "Private Declare _\r\n    Function GetTickCount Lib \"kernel32\" () As Long\r\n" +
             "' Entry point\r\nSub Main()\r\nEnd Sub\r\n",
         kDeclarationAndFunction,
         kBasHeader + "Private Type TItem\r\n    Name As String\r\nEnd Type\r\n" +
             "Private Declare _\r\n    Function GetTickCount Lib \"kernel32\" () As Long\r\n" +
             kDeclarationPart + "' Entry point\r\nSub Main()\r\nEnd Sub\r\n" + kFunctionPart},
        {"a continued comment hides the line after it",
         kBasHeader + "Option Explicit\r\n' see below _\r\nSub NotAProcedure()\r\n" +
             "Function Real()\r\nEnd Function\r\n",
         kDeclarationAndFunction,
         kBasHeader + "Option Explicit\r\n" + kDeclarationPart +
             "' see below _\r\nSub NotAProcedure()\r\nFunction Real()\r\nEnd Function\r\n" +
             kFunctionPart},
        {"declarations after the last one, comments at the end of a module without procedures",
         kBasHeader + "Option Explicit\r\n' the end\r\n", kDeclarationAndFunction,
         kBasHeader + "Option Explicit\r\n" + kDeclarationPart + "' the end\r\n" + kFunctionPart},
        {"module ending with a blank line gets no second one", "Sub A()\r\nEnd Sub\r\n\r\n", kSub,
         "Sub A()\r\nEnd Sub\r\n\r\n" + kSub},
        {"module whose last line has no line end", kBasHeader + "Sub A()\r\nEnd Sub", kSub,
         kBasHeader + "Sub A()\r\nEnd Sub\r\n\r\n" + kSub},
        {"declarations placed at an end without a line end", kBasHeader + "Option Explicit",
         kDeclarationAndFunction,
         kBasHeader + "Option Explicit\r\n" + kDeclarationPart + kFunctionPart},
        {"module with LF line ends", WithLf(kBasHeader + "Dim a\r\n\r\nSub A()\r\nEnd Sub\r\n"),
         kDeclarationAndFunction,
         WithLf(kBasHeader + "Dim a\r\n" + kDeclarationPart + "\r\nSub A()\r\nEnd Sub\r\n" +
                kFunctionPart)},
        {"LF text into a CR LF module", kBasHeader, WithLf(kSub), kBasHeader + "\r\n" + kSub},
        {"module with CR line ends", WithCr(kBasHeader + "Dim a\r\n\r\nSub A()\r\nEnd Sub\r\n"),
         kDeclarationAndFunction,
         WithCr(kBasHeader + "Dim a\r\n" + kDeclarationPart + "\r\nSub A()\r\nEnd Sub\r\n" +
                kFunctionPart)},
        {"module with CR line ends and a last line without one",
         WithCr(kBasHeader + "Sub A()\r\nEnd Sub"), kSub,
         WithCr(kBasHeader + "Sub A()\r\nEnd Sub\r\n\r\n" + kSub)},
        {"first procedure inside #If VBA7 Then",
         kBasHeader + "Option Explicit\r\n\r\n#If VBA7 Then\r\nPublic Sub Main()\r\nEnd Sub\r\n" +
             "#Else\r\nPublic Sub Main()\r\nEnd Sub\r\n#End If\r\n",
         kDeclarationAndFunction,
         kBasHeader + "Option Explicit\r\n" + kDeclarationPart +
             "\r\n#If VBA7 Then\r\nPublic Sub Main()\r\nEnd Sub\r\n" +
             "#Else\r\nPublic Sub Main()\r\nEnd Sub\r\n#End If\r\n" + kFunctionPart},
        {"whole module body inside #If DEBUG_BUILD Then",
         kBasHeader + "#If DEBUG_BUILD Then\r\nPrivate mLog As String\r\n\r\nSub Log()\r\n" +
             "End Sub\r\n#End If\r\n",
         kDeclarationAndFunction,
         kBasHeader + kDeclarationPart +
             "#If DEBUG_BUILD Then\r\nPrivate mLog As String\r\n\r\nSub Log()\r\n" +
             "End Sub\r\n#End If\r\n" + kFunctionPart},
        {"declarations after a closed #If block of declarations",
         kBasHeader + kConditionalDeclare + "\r\nSub A()\r\nEnd Sub\r\n", kDeclarationAndFunction,
         kBasHeader + kConditionalDeclare + kDeclarationPart + "\r\nSub A()\r\nEnd Sub\r\n" +
             kFunctionPart},
        {"text without procedures is appended whole", kBasHeader + "Sub A()\r\nEnd Sub\r\n",
         "' note\r\nPrivate mFlag As Boolean\r\n",
         kBasHeader + "Sub A()\r\nEnd Sub\r\n\r\n' note\r\nPrivate mFlag As Boolean\r\n"},
        {"text whose last line has no line end", kBasHeader, "Sub B()\r\nEnd Sub",
         kBasHeader + "\r\nSub B()\r\nEnd Sub\r\n"},
        {"empty text changes nothing", kBasHeader + "Sub A()", "", kBasHeader + "Sub A()"},
        {"blank lines after the last procedure are dropped, so insertions do not pile them up",
         kBasHeader + "Sub A()\r\nEnd Sub\r\n", kSub + "\r\n\t\r\n",
         kBasHeader + "Sub A()\r\nEnd Sub\r\n\r\n" + kSub},
        {"text of blank lines only", kBasHeader + "Sub A()", "\r\n\r\n",
         kBasHeader + "Sub A()\r\n"},
    };
    for (const InsertionRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string out = InsertIntoModuleText(row.module, row.inserted);
        EXPECT_EQ(out, row.expected);

        // Independently of the expected text: the module is whole on both sides of the
        // inserted declarations.
        const std::size_t at = AnalyzeModule(row.module).declarationsEnd;
        EXPECT_EQ(out.substr(0, at), row.module.substr(0, at));
        const std::string rest = row.module.substr(at);
        EXPECT_NE(out.find(rest, at), std::string::npos);

        // Where the inserted bytes went: runs that neither touch nor overlap, and without
        // them the module, byte for byte.
        const PlacedInsertion placed = PlaceIntoModuleText(row.module, row.inserted);
        EXPECT_EQ(placed.text, out);
        std::string outside;
        std::size_t from = 0;
        for (const ByteRange& range : placed.inserted) {
            EXPECT_LT(range.begin, range.end);
            EXPECT_TRUE(from == 0 || from < range.begin) << "runs that touch are one";
            ASSERT_LE(range.end, out.size());
            outside += out.substr(from, range.begin - from);
            from = range.end;
        }
        EXPECT_EQ(outside + out.substr(from), row.module);
    }
}

TEST(ModuleTextTest, SaysWhereTheInsertedBytesWent) {
    struct Row {
        const char* name;
        std::string module;
        std::string inserted;
        std::vector<std::string> runs;  // the bytes of each inserted run, in order
    };
    const std::string code = kBasHeader + "Option Explicit\r\n\r\nSub A()\r\nEnd Sub\r\n";
    const Row rows[] = {
        {"declarations in the middle, procedures at the end",
         code,
         kDeclarationAndFunction,
         {kDeclarationPart, kFunctionPart}},
        {"procedures only, one blank line before them", code, kSub, {"\r\n" + kSub}},
        {"the line end that a last line without one gains",
         kBasHeader + "Sub A()\r\nEnd Sub",
         kSub,
         {"\r\n\r\n" + kSub}},
        {"declarations at the end of a module of declarations without a last line end",
         kBasHeader + "Option Explicit",
         kDeclarationAndFunction,
         {"\r\n" + kDeclarationPart + kFunctionPart}},
        {"an empty module", "", kDeclarationAndFunction, {kDeclarationAndFunction}},
        {"LF line ends",
         WithLf(code),
         kDeclarationAndFunction,
         {WithLf(kDeclarationPart), WithLf(kFunctionPart)}},
        {"nothing to insert", code, "", {}},
        {"blank lines only", code, "\r\n\r\n", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PlacedInsertion placed = PlaceIntoModuleText(row.module, row.inserted);
        std::vector<std::string> runs;
        for (const ByteRange& range : placed.inserted) {
            runs.push_back(placed.text.substr(range.begin, range.end - range.begin));
        }
        EXPECT_EQ(runs, row.runs);
    }
}

TEST(ModuleTextTest, TellsTheLinesThatLieWithinRanges) {
    // Lines ended by CR LF, LF and a CR alone, and a last line without a line end.
    const std::string text = "zero\r\none\ntwo\rthree\r\nfour";
    struct Row {
        const char* name;
        std::vector<ByteRange> ranges;
        std::vector<std::size_t> lines;
    };
    const Row rows[] = {
        {"none", {}, {}},
        {"one line with its line end", {{6, 10}}, {1}},
        {"a line without its line end is not within", {{6, 9}}, {}},
        {"only a line end is not a line", {{4, 6}}, {}},
        {"two ranges that touch cover a line together", {{10, 12}, {12, 14}}, {2}},
        {"the last line, which has no line end", {{21, 25}}, {4}},
        {"everything", {{0, 25}}, {0, 1, 2, 3, 4}},
        {"ranges apart", {{0, 6}, {14, 21}}, {0, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LinesWithin(text, row.ranges), row.lines);
    }
}

TEST(ModuleTextTest, FindsTheHeaderDeclarationsAndFirstProcedure) {
    struct Row {
        const char* name;
        std::string module;
        std::string header;        // the module's first bytes that form its header
        std::string declarations;  // the bytes up to where declarations go
        std::string procedure;     // text of the first procedure line, empty for none
    };
    const std::string formCode = "Option Explicit\r\nDim n\r\n\r\n' banner\r\nSub Form_Load()\r\n";
    const Row rows[] = {
        {"form", kFormHeader + formCode, kFormHeader, kFormHeader + "Option Explicit\r\nDim n\r\n",
         "Sub Form_Load()"},
        {"class of VB4 with nothing but a procedure", kClassHeaderVb4 + "Sub A()\r\n",
         kClassHeaderVb4, kClassHeaderVb4, "Sub A()"},
        {"no header at all", "Option Explicit\r\nFriend Static Function F()\r\n", "",
         "Option Explicit\r\n", "Friend Static Function F()"},
        {"a blank line inside the header", "VERSION 1.0 CLASS\r\n\r\nAttribute VB_Name = \"C\"\r\n",
         "VERSION 1.0 CLASS\r\n\r\nAttribute VB_Name = \"C\"\r\n",
         "VERSION 1.0 CLASS\r\n\r\nAttribute VB_Name = \"C\"\r\n", ""},
        {"an attribute of a variable is a declaration",
         kBasHeader + "Private WithEvents mForm As Form\r\nAttribute mForm.VB_VarHelpID = -1\r\n",
         kBasHeader,
         kBasHeader + "Private WithEvents mForm As Form\r\nAttribute mForm.VB_VarHelpID = -1\r\n",
         ""},
        {"the block holding the first procedure keeps the declarations before its #If",
         kBasHeader + "Option Explicit\r\n' 64-bit hosts\r\n#If VBA7 Then\r\nDim p As LongPtr\r\n" +
             "Sub A()\r\n",
         kBasHeader, kBasHeader + "Option Explicit\r\n", "Sub A()"},
        {"nested blocks with #ElseIf and #Else, in any case and with blanks before and after #",
         std::string(
             "  # if A then\r\nDim x\r\n#ElseIf B Then\r\n\t#If C Then\r\nDim y\r\n#else\r\n") +
             "Dim z\r\n  #end  if\r\n#End If ' B\r\nDim w\r\n#If D Then\r\n#If E Then\r\n" +
             "Dim v\r\n#End If\r\nSub P()\r\n",
         "",
         std::string(
             "  # if A then\r\nDim x\r\n#ElseIf B Then\r\n\t#If C Then\r\nDim y\r\n#else\r\n") +
             "Dim z\r\n  #end  if\r\n#End If ' B\r\nDim w\r\n",
         "Sub P()"},
        {"#EndIf written as one word closes its block; a stray #End If opens nothing",
         "#End If\r\n#If A Then\r\nDim x\r\n#EndIf\r\nDim y\r\n#Iffy = 1\r\nSub P()\r\n", "",
         "#End If\r\n#If A Then\r\nDim x\r\n#EndIf\r\nDim y\r\n#Iffy = 1\r\n", "Sub P()"},
        {"a module without procedures that ends inside an open block",
         "Dim a\r\n#If A Then\r\nDim b\r\n", "", "Dim a\r\n", ""},
        {"#Const and a continued #If line",
         "#Const DEBUG_BUILD = 1\r\n#If DEBUG_BUILD _\r\n    Then\r\nDim b\r\nSub P()\r\n", "",
         "#Const DEBUG_BUILD = 1\r\n", "Sub P()"},
        {"lines that end with a CR alone",
         WithCr(kBasHeader + "Dim a\r\n\r\nSub A()\r\nEnd Sub\r\n"), WithCr(kBasHeader),
         WithCr(kBasHeader + "Dim a\r\n"), "Sub A()"},
        {"a Begin block that never closes is all header",
         "VERSION 5.00\r\nBegin VB.Form f\r\nSub A()\r\n",
         "VERSION 5.00\r\nBegin VB.Form f\r\nSub A()\r\n",
         "VERSION 5.00\r\nBegin VB.Form f\r\nSub A()\r\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.module.starts_with(row.declarations));
        const ModuleLayout layout = AnalyzeModule(row.module);
        EXPECT_EQ(layout.headerEnd, row.header.size());
        EXPECT_EQ(layout.declarationsEnd, row.declarations.size());
        if (row.procedure.empty()) {
            EXPECT_FALSE(layout.firstProcedure.has_value());
        } else {
            ASSERT_TRUE(layout.firstProcedure.has_value());
            EXPECT_EQ(row.module.substr(*layout.firstProcedure, row.procedure.size()),
                      row.procedure);
        }
    }
}

TEST(ModuleTextTest, TellsLineEndsAndTheLastLine) {
    struct Row {
        const char* name;
        std::string module;
        bool endsWithLineEnd;
        bool endsWithBlankLine;
        std::string_view lineEnd;
    };
    const Row rows[] = {
        {"empty", "", true, false, "\r\n"},
        {"CR LF", "Sub A()\r\nEnd Sub\r\n", true, false, "\r\n"},
        {"LF", "Sub A()\nEnd Sub\n", true, false, "\n"},
        {"mixed counts as CR LF", "Sub A()\nEnd Sub\r\n", true, false, "\r\n"},
        {"blank last line", "End Sub\r\n \t\r\n", true, true, "\r\n"},
        {"last line without a line end", "End Sub\r\nx", false, false, "\r\n"},
        {"blank last line without a line end", "End Sub\n  ", false, true, "\n"},
        {"CR alone", "Sub A()\rEnd Sub\r", true, false, "\r"},
        {"blank last line after CRs", "End Sub\r \r", true, true, "\r"},
        {"CR alone without a last line end", "Sub A()\rEnd Sub", false, false, "\r"},
        {"CR and LF alone count as CR LF", "Sub A()\rEnd Sub\n", true, false, "\r\n"},
        {"one line without a line end", "Sub A()", false, false, "\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ModuleLayout layout = AnalyzeModule(row.module);
        EXPECT_EQ(layout.endsWithLineEnd, row.endsWithLineEnd);
        EXPECT_EQ(layout.endsWithBlankLine, row.endsWithBlankLine);
        EXPECT_EQ(layout.LineEnd(), row.lineEnd);
    }
}

TEST(ModuleTextTest, ReadsTheNameFromTheStartOfAModuleWhereverItIsCut) {
    struct Row {
        const char* name;
        std::string module;
        std::string expected;   // what ModuleNameFromText says
        std::size_t decidedBy;  // the length of the start that suffices: up to the CR (or LF)
                                // that ends the line which decides
    };
    const std::string formName = kFormHeader.substr(0, kFormHeader.find("Attribute VB_Name"));
    const Row rows[] = {
        {"form: the name after its blocks", kFormHeader + "Option Explicit\r\nSub A()\r\n",
         "frmMain", formName.size() + std::string("Attribute VB_Name = \"frmMain\"\r").size()},
        {"bas", kBasHeader + "Option Explicit\r\n", "Module1", kBasHeader.size() - 1},
        {"LF line ends", WithLf(kBasHeader + "Dim a\r\n"), "Module1", kBasHeader.size() - 1},
        {"no name: the first line after the header decides",
         "VERSION 1.0 CLASS\r\nAttribute VB_Exposed = False\r\nOption Explicit\r\nDim a\r\n", "",
         std::string("VERSION 1.0 CLASS\r\nAttribute VB_Exposed = False\r\nOption Explicit\r")
             .size()},
        {"CR line ends", WithCr(kBasHeader + "Sub A()\r\n"), "Module1", kBasHeader.size() - 1},
        {"a name after the code is no name", "Sub A()\r\nAttribute VB_Name = \"Late\"\r\n", "",
         std::string("Sub A()\r").size()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(ModuleNameFromText(row.module), row.expected);
        for (std::size_t cut = 0; cut <= row.module.size(); ++cut) {
            SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
            const std::string_view start = std::string_view(row.module).substr(0, cut);
            const std::optional<std::string> partial = ModuleNameFromStart(start, false);
            if (partial) {
                EXPECT_EQ(*partial, row.expected);
            }
            EXPECT_EQ(partial.has_value(), cut >= row.decidedBy);
            EXPECT_EQ(ModuleNameFromStart(start, true), ModuleNameFromText(start));
        }
    }
}

TEST(ModuleTextTest, RecognisesProcedureLines) {
    struct Row {
        std::string line;
        bool procedure;
    };
    const Row rows[] = {
        {"Sub Main()", true},
        {"  private static function F() As Long", true},
        {"\tPublic\tSub T()", true},
        {"Friend Property Let X(v As Long)", true},
        {"Public Property Set Y(o As Object)", true},
        {"PROPERTY GET Z()", true},
        {"Public Static Sub S()", true},
        {"Private Declare Function GetTickCount Lib \"kernel32\" () As Long", false},
        {"Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)", false},
        {"Public Event Changed()", false},
        {"Public Property Value As Long", false},
        {"End Sub", false},
        {"Exit Function", false},
        {"' Sub Commented()", false},
        {"Rem Sub Commented()", false},
        {"Dim Subtotal As Long", false},
        {"Function_Count = 1", false},
        {"Sub", false},
        {"Public Private Sub P()", false},
        {"Static Private Sub P()", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsProcedureLine(row.line), row.procedure) << row.line;
    }
}

TEST(ModuleTextTest, SplitsGeneratedTextAfterItsLastDeclaration) {
    struct Row {
        const char* name;
        std::string text;
        std::string declarations;
    };
    const Row rows[] = {
        {"declaration, banner, procedure", kDeclarationAndFunction, kDeclarationPart},
        {"banner before the first line travels with its procedure",
         "'---\r\n' Clear\r\n'---\r\nSub Clear()\r\nEnd Sub\r\n", ""},
        {"comments between declarations stay with them",
         "' used by Color\r\nPrivate m_Color As Integer\r\n\r\nConst Color_Red = 1\r\n\r\n"
         "Public Property Get Color() As String\r\nEnd Property\r\n",
         "' used by Color\r\nPrivate m_Color As Integer\r\n\r\nConst Color_Red = 1\r\n"},
        {"Rem without text is a comment", "Dim a\r\nRem\r\nSub A()\r\n", "Dim a\r\n"},
        {"no procedure: nothing is a declaration", "Private mFlag As Boolean\r\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const InsertedTextParts parts = SplitInsertedText(row.text);
        EXPECT_EQ(parts.declarations, row.declarations);
        EXPECT_EQ(std::string(parts.declarations) + std::string(parts.procedures), row.text);
    }
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// The code page of a module, and the code of an insertion in it: the core's Windows-1252 as
// made, or UTF-8 after its mark, each converted to the module's own bytes.
TEST(ModuleEncodingTest, TheCodeGoesInTheModulesOwnCodePage) {
    const std::string utf8Module =
        "' Gr\xC3\xBC\xC3\x9F"
        "e\r\n";
    const std::string plainModule = "Option Explicit\r\n";
    const std::string module1251 = "' \xD0\xE0\xF1\xF7\xB8\xF2\r\n";  // Расчёт
    EXPECT_EQ(ModuleCodePage(utf8Module), kUtf8CodePage);
    EXPECT_EQ(ModuleCodePage("\xEF\xBB\xBF" + plainModule, 1251), kUtf8CodePage);
    EXPECT_EQ(ModuleCodePage(plainModule), kWindows1252);
    EXPECT_EQ(ModuleCodePage(plainModule, 1251), 1251);
    EXPECT_EQ(ModuleCodePage(module1251, 1251), 1251);

    const std::string mark(kUtf8CodeMark);
    struct Row {
        const char* name;
        std::string module;
        int codePage;
        std::string code;
        std::string written;  // empty: refused with `error`
        std::string error;
    };
    const Row rows[] = {
        {"Windows-1252 as it is", plainModule, kWindows1252, "' caf\xE9", "' caf\xE9", ""},
        {"Windows-1252 into UTF-8", utf8Module, kWindows1252, "' caf\xE9", "' caf\xC3\xA9", ""},
        {"UTF-8 into UTF-8", utf8Module, kWindows1252, mark + "' \xD0\x96", "' \xD0\x96", ""},
        {"UTF-8 into Windows-1251", module1251, 1251, mark + "' \xD0\x96", "' \xC6", ""},
        {"UTF-8 into Windows-1252", plainModule, kWindows1252, mark + "' caf\xC3\xA9", "' caf\xE9",
         ""},
        {"Windows-1252 into Windows-1251", plainModule, 1251, "' x\xE9", "",
         "character U+00E9 cannot be written in Windows-1251, the module's encoding"},
        {"Cyrillic into Windows-1252", plainModule, kWindows1252, mark + "' \xD0\x96", "",
         "character U+0416 cannot be written in Windows-1252, the module's encoding"},
    };
    for (const Row& row : rows) {
        const Result<std::string> code = CodeInModuleEncoding(row.module, row.code, row.codePage);
        if (row.written.empty()) {
            ASSERT_FALSE(code.ok()) << row.name;
            EXPECT_EQ(code.error().message, row.error) << row.name;
        } else {
            ASSERT_TRUE(code.ok()) << row.name << ": " << code.error().message;
            EXPECT_EQ(*code, row.written) << row.name;
        }
    }
}

}  // namespace
}  // namespace stubsmith
