// The level that a project file or a module alone shows.
#include "formats/language_detection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace stubsmith {
namespace {

// Small project and module texts go through two detectors, and the optional level each returns is
// compared with the row's. A project is judged by its keys and the kinds of thing it lists, a
// module by its 64-bit words and the conditional blocks around them. An empty optional means that
// the text shows no level, which differs from showing level 6. Each row is read on its own, and a
// mismatch prints the row's name and lets the later rows run.
TEST(LanguageDetectionTest, AProjectInVb6sFormatShowsLevel6) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<LanguageLevel> level;
    };
    // A key counts in any letter case, with blanks around its equals sign and after any of the
    // line ends CR LF, LF or CR. It has to be the whole key, so MyCompilationType shows nothing,
    // and it has to stand before a section such as [Add] begins.
    const Row rows[] = {
        {"VB4's keys only", "Type=Exe\r\nModule=M; M.bas\r\nName=\"P\"\r\n", std::nullopt},
        {"the native compiler's CompilationType", "Type=Exe\r\nCompilationType=0\r\n",
         LanguageLevel::kVb6},
        {"OptimizationType in another case", "type=Exe\nOPTIMIZATIONTYPE = 0\n",
         LanguageLevel::kVb6},
        {"NoAliasing", "Type=Exe\rNoAliasing=0\r", LanguageLevel::kVb6},
        {"a control project", "Type=Control\r\nName=\"P\"\r\n", LanguageLevel::kVb6},
        {"a user control's line", "Type=OleDll\r\nUserControl=Dial.ctl\r\n", LanguageLevel::kVb6},
        {"after a byte-order mark", "\xEF\xBB\xBFType=Exe\r\nBoundsCheck=0\r\n",
         LanguageLevel::kVb6},
        {"an add-in's section is not the project's", "Type=Exe\r\n[Add]\r\nCompilationType=0\r\n",
         std::nullopt},
        {"a key that only contains one", "Type=Exe\r\nMyCompilationType=0\r\n", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ProjectLanguageLevel(row.text), row.level) << row.name;
    }
}

// A 64-bit word outside the guarding blocks gives level 7. The same word under a condition on VBA7
// or Win64 gives level 6, since such a guard is written for code that older compilers read too.
// Without any such word the result stays empty.
TEST(LanguageDetectionTest, AModuleShows7OnlyFor64BitCodeOutsideTheBlocksThatGuardIt) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<LanguageLevel> level;
    };
    // In the Enum row the last line uses LongPtr outside every block, yet the level is 6: the
    // module declares that name itself, so the word is no longer the built-in type. A #Const
    // passes its guard on only when its own value is made of VBA7; Dbg = 1 guards nothing.
    const Row rows[] = {
        {"nothing of 64 bits", "Option Explicit\r\nPrivate x As Long\r\n", std::nullopt},
        {"LongPtr outside every block", "Private h As LongPtr\r\n", LanguageLevel::kVba7},
        {"PtrSafe outside every block",
         "Private Declare PtrSafe Sub Sleep Lib \"kernel32\" (ByVal ms As Long)\r\n",
         LanguageLevel::kVba7},
        {"LongLong in any case", "Dim n As longlong\r\n", LanguageLevel::kVba7},
        {"everything under #If VBA7",
         "#If VBA7 Then\r\nPrivate Declare PtrSafe Sub Sleep Lib \"k\" (ByVal ms As Long)\r\n"
         "#Else\r\nPrivate Declare Sub Sleep Lib \"k\" (ByVal ms As Long)\r\n#End If\r\n",
         LanguageLevel::kVb6},
        {"under #If Win64, nested",
         "#If DEBUG Then\r\n  #If Win64 Then\r\n    Dim p As LongPtr\r\n  #End If\r\n#End If\r\n",
         LanguageLevel::kVb6},
        {"under an #ElseIf that names VBA7",
         "#If Mac Then\r\n#ElseIf VBA7 Then\r\nDim p As LongPtr\r\n#End If\r\n",
         LanguageLevel::kVb6},
        {"after the block closed", "#If VBA7 Then\r\n#End If\r\nDim p As LongPtr\r\n",
         LanguageLevel::kVba7},
        {"the VB6 idiom: an Enum named LongPtr",
         "#If (VBA7 = 0) Then\r\nPrivate Enum LongPtr\r\n    [_]\r\nEnd Enum\r\n#End If\r\n"
         "Private h As LongPtr\r\n",
         LanguageLevel::kVb6},
        {"a Type named LongLong outside any block",
         "Private Type LongLong\r\n    Lo As Long\r\n    Hi As Long\r\nEnd Type\r\n"
         "Private n As LongLong\r\n",
         LanguageLevel::kVb6},
        {"a #Const made of VBA7",
         "#Const HasPtrSafe = (VBA7 <> 0)\r\n#If HasPtrSafe Then\r\n"
         "Private Declare PtrSafe Sub S Lib \"k\" ()\r\n#End If\r\n",
         LanguageLevel::kVb6},
        {"a #Const of something else",
         "#Const Dbg = 1\r\n#If Dbg Then\r\nDim p As LongPtr\r\n#End If\r\n", LanguageLevel::kVba7},
        {"in a string or a remark",
         "Const S = \"LongPtr\" ' PtrSafe\r\nRem LongLong\r\nDim x As Long\r\n", std::nullopt},
        {"a string with doubled quotes", "Const S = \"a \"\"LongPtr\"\" b\"\r\n", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ModuleLanguageLevel(row.text), row.level) << row.name;
    }
}

}  // namespace
}  // namespace stubsmith
