// The code of each language level: Optional parameters with their types and defaults from
// VB5 on, the missing-value code only where IsMissing works, Friend, "GoTo", and VBA7's
// LongLong and LongPtr; level 4 writes what it always wrote.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "generator/procedure_model.h"
#include "generator_fixture.h"

namespace stubsmith {
namespace {

using namespace testing_support;

WizardOptions AtLevel(int level) {
    WizardOptions o = TestOptions();
    o.LanguageLevel = static_cast<std::int16_t>(level);
    return o;
}

bool StartsWith(const std::string& line, std::string_view head) {
    return line.compare(0, head.size(), head) == 0;
}

// The lines of a text that start (after the indentation) with one of `heads`.
std::vector<std::string> LinesStarting(const std::string& text,
                                       std::initializer_list<std::string_view> heads) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(text)) {
        const std::string bare = line.substr(line.find_first_not_of('\t') == std::string::npos
                                                 ? line.size()
                                                 : line.find_first_not_of('\t'));
        for (std::string_view head : heads) {
            if (StartsWith(bare, head)) found.push_back(bare);
        }
    }
    return found;
}

struct ParameterRow {
    const char* name;
    int level;
    const char* parameters;
    const char* declaration;                ///< the Sub's declaration line
    std::vector<std::string> missingLines;  ///< the missing-value code, unindented
    const char* traced;                     ///< the Debug.Print entry's argument part
};

// The row as a test's name and its failures name it.
void PrintTo(const ParameterRow& row, std::ostream* out) { *out << row.name; }

class LevelParameterTest : public testing::TestWithParam<ParameterRow> {};

TEST_P(LevelParameterTest, DeclarationMissingValuesAndTrace) {
    const ParameterRow& row = GetParam();
    ProcedureDescription d = Procedure("F", ProcType::kSub);
    d.parameterText = row.parameters;
    d.traceMode = TraceMode::kDebugPrint;
    const std::string text = Generate(d, AtLevel(row.level)).procedureText;
    EXPECT_EQ(LinesStarting(text, {"Public Sub"}), std::vector<std::string>{row.declaration});
    EXPECT_EQ(LinesStarting(text, {"If IsMissing", "For i", "Next"}), row.missingLines);
    const std::vector<std::string> entry = LinesStarting(text, {"Debug.Print \"Entering F \""});
    ASSERT_EQ(entry.size(), 1u) << text;
    EXPECT_EQ(entry[0].substr(std::string_view("Debug.Print \"Entering F \"").size()), row.traced);
}

const char* const kEmpty = "\"\"";

INSTANTIATE_TEST_SUITE_P(
    Rows, LevelParameterTest,
    testing::Values(
        // Level 4: an Optional is a Variant, whatever was typed; a default typed is the
        // missing value's fill (a mend: it was dropped, or became part of the name).
        ParameterRow{"Vb4TypedWithDefaultKeepsTheDefaultAsTheFill",
                     4,
                     "Optional x As Long = 5",
                     "Public Sub F(Optional x As Variant)",
                     {"If IsMissing(x) Then x = 5"},
                     " & IIf(IsMissing(x), \"\", x)"},
        ParameterRow{"Vb4DefaultWithoutTypeIsTheFill",
                     4,
                     "Optional v=3",
                     "Public Sub F(Optional v As Variant)",
                     {"If IsMissing(v) Then v = 3"},
                     " & IIf(IsMissing(v), \"\", v)"},
        ParameterRow{"Vb4DefaultInQuotesKeepsItsEqualsSign",
                     4,
                     "Optional s As String = \"a=b\"",
                     "Public Sub F(Optional s As Variant)",
                     {"If IsMissing(s) Then s = \"a=b\""},
                     " & IIf(IsMissing(s), \"\", s)"},
        ParameterRow{"Vb4DefaultNothingIsSet",
                     4,
                     "Optional o As Object = Nothing",
                     "Public Sub F(Optional o As Variant)",
                     {"If IsMissing(o) Then Set o = Nothing"},
                     " & IIf(IsMissing(o), \"\", o)"},
        ParameterRow{"Vb4TypedKeepsItsDefaultValue",
                     4,
                     "Optional d As Date",
                     "Public Sub F(Optional d As Variant)",
                     {"If IsMissing(d) Then d = 0"},
                     " & IIf(IsMissing(d), \"\", d)"},
        ParameterRow{"Vb4LongLongIsNoTypeWord",
                     4,
                     "x As LongLong",
                     "Public Sub F(x As LongLong)",
                     {},
                     " & x"},
        // Level 6: the type and the default stay; IsMissing only for a bare Variant.
        ParameterRow{"Vb6TypedWithDefault",
                     6,
                     "Optional x As Long = 5",
                     "Public Sub F(Optional x As Long = 5)",
                     {},
                     " & x"},
        ParameterRow{"Vb6DefaultWithoutBlanks",
                     6,
                     "Optional x As Long=5",
                     "Public Sub F(Optional x As Long = 5)",
                     {},
                     " & x"},
        ParameterRow{"Vb6TypedString",
                     6,
                     "Optional s As String",
                     "Public Sub F(Optional s As String)",
                     {},
                     " & s"},
        ParameterRow{"Vb6VariantAlone",
                     6,
                     "Optional v",
                     "Public Sub F(Optional v As Variant)",
                     {std::string("If IsMissing(v) Then v = ") + kEmpty},
                     " & IIf(IsMissing(v), \"\", v)"},
        ParameterRow{"Vb6VariantTyped",
                     6,
                     "Optional v As Variant",
                     "Public Sub F(Optional v As Variant)",
                     {std::string("If IsMissing(v) Then v = ") + kEmpty},
                     " & IIf(IsMissing(v), \"\", v)"},
        ParameterRow{"Vb6VariantWithDefault",
                     6,
                     "Optional v = 3",
                     "Public Sub F(Optional v As Variant = 3)",
                     {},
                     " & v"},
        ParameterRow{"Vb6SuffixStays", 6, "Optional n%", "Public Sub F(Optional n%)", {}, " & n%"},
        ParameterRow{"Vb6SuffixWithDefault",
                     6,
                     "Optional n% = 1",
                     "Public Sub F(Optional n% = 1)",
                     {},
                     " & n%"},
        ParameterRow{"Vb6ByValBeforeOptionalIsReordered",
                     6,
                     "ByVal Optional x As Long = 5",
                     "Public Sub F(Optional ByVal x As Long = 5)",
                     {},
                     " & x"},
        ParameterRow{"Vb6ByRefAfterOptional",
                     6,
                     "Optional ByRef o As Object",
                     "Public Sub F(Optional ByRef o As Object)",
                     {},
                     " & o"},
        ParameterRow{"Vb6OptionalFormShowsItsName",
                     6,
                     "Optional f As Form",
                     "Public Sub F(Optional f As Form)",
                     {},
                     " & f.Name"},
        ParameterRow{"Vb6ParamArrayAsBefore",
                     6,
                     "ParamArray args",
                     "Public Sub F(ParamArray args() As Variant)",
                     {"For i = LBound(args) To UBound(args)", "Next"},
                     " & IIf(IsMissing(args(0)), \"\", args(0)) & \", \" & "
                     "IIf(IsMissing(args(1)), \"\", args(1)) & \", \" & "
                     "IIf(IsMissing(args(2)), \"\", args(2))"},
        ParameterRow{"Vb6CaretIsNoSuffix",
                     6,
                     "Optional n^",
                     "Public Sub F(Optional n As Variant)",
                     {std::string("If IsMissing(n) Then n = ") + kEmpty},
                     " & IIf(IsMissing(n), \"\", n)"},
        // Level 7: LongLong and LongPtr are simple types, ^ is LongLong's suffix.
        ParameterRow{"Vba7LongLongParameter",
                     7,
                     "x As LongLong\r\np As LongPtr",
                     "Public Sub F(x As LongLong, p As LongPtr)",
                     {},
                     " & x & \", \" & p"},
        ParameterRow{
            "Vba7CaretSuffix", 7, "Optional n^ = 1", "Public Sub F(Optional n^ = 1)", {}, " & n^"},
        ParameterRow{"Vba7CaretBeforeAsIsDropped",
                     7,
                     "n^ As LongLong",
                     "Public Sub F(n As LongLong)",
                     {},
                     " & n"}),
    [](const auto& rowInfo) { return rowInfo.param.name; });

TEST(LanguageLevelTest, Level4IsWhatAnUnsetOrUnknownLevelWrites) {
    // Every field that the levels change, at once.
    ProcedureDescription d = Procedure("Calc", ProcType::kFunction, "Long");
    d.isFriend = true;
    d.parameterText = "Optional x As Long = 5\r\nOptional v=3\r\nn^ As LongLong\r\nParamArray r";
    d.errorHandler = ErrorHandling::kGoTo;
    d.errorLabel = "Calc_Err";
    d.traceMode = TraceMode::kDebugPrint;
    d.preventRecursion = true;
    WizardOptions unset = TestOptions();
    const std::string today = Generate(d, unset).procedureText;
    for (int level : {4, 0, 3, 8, -1}) {
        EXPECT_EQ(Generate(d, AtLevel(level)).procedureText, today) << level;
    }
    // 5, as a VB5 user writes it, is 6.
    EXPECT_EQ(Generate(d, AtLevel(5)).procedureText, Generate(d, AtLevel(6)).procedureText);
    EXPECT_NE(today.find("Public Function Calc(Optional x As Variant, Optional v As Variant, "
                         "n As LongLong, ParamArray r() As Variant) As Long"),
              std::string::npos)
        << today;
    EXPECT_NE(today.find("\tOn Error Goto Calc_Err\r\n"), std::string::npos);
    EXPECT_NE(today.find("' NOTE: you must qualify parameter n"), std::string::npos)
        << "LongLong is no type word at level 4";
}

TEST(LanguageLevelTest, FriendInEveryKindFromLevel6) {
    struct Row {
        ProcType type;
        bool isStatic;
        std::vector<std::string> declarations;
    };
    const Row rows[] = {
        {ProcType::kSub, false, {"Friend Sub P()"}},
        {ProcType::kSub, true, {"Friend Static Sub P()"}},
        {ProcType::kFunction, false, {"Friend Function P() As Integer"}},
        {ProcType::kProperty,
         false,
         {"Friend Property Get P() As Integer", "Friend Property Let P(newValue As Integer)"}},
        {ProcType::kReadOnlyProperty, false, {"Friend Property Get P() As Integer"}},
        {ProcType::kWriteOnlyProperty, false, {"Friend Property Let P(newValue As Integer)"}},
    };
    for (const Row& row : rows) {
        ProcedureDescription d = Procedure("P", row.type);
        d.isFriend = true;
        d.isPublic = false;  // Friend wins over either scope
        d.isStatic = row.isStatic;
        for (int level : {6, 7}) {
            EXPECT_EQ(LinesStarting(Generate(d, AtLevel(level)).procedureText, {"Friend "}),
                      row.declarations)
                << static_cast<int>(row.type) << " at " << level;
        }
        EXPECT_TRUE(LinesStarting(Generate(d, AtLevel(4)).procedureText, {"Friend "}).empty());
    }
}

TEST(LanguageLevelTest, OnErrorGoToIsWrittenAsTheEditorWritesItFromLevel6) {
    ProcedureDescription d = Procedure("P", ProcType::kProperty);
    d.errorHandler = ErrorHandling::kGoTo;
    d.errorLabel = "P_Err";
    d.errorHandler2 = ErrorHandling::kGoTo;
    d.errorLabel2 = "PLet_Err";
    for (int level : {6, 7}) {
        const std::string text = Generate(d, AtLevel(level)).procedureText;
        EXPECT_EQ(LinesStarting(text, {"On Error"}),
                  (std::vector<std::string>{"On Error GoTo P_Err", "On Error GoTo PLet_Err"}));
    }
}

TEST(LanguageLevelTest, LongLongAndLongPtrAreSimpleTypesAtLevel7) {
    // A read-only property keyed by one parameter: a collection for a String key, an array
    // for a simple one.
    ProcedureDescription d = Procedure("Item", ProcType::kReadOnlyProperty, "LongPtr");
    d.parameterText = "key As LongLong";
    d.usePrivateVariable = true;
    d.privateVariableName = "m_Item";
    const ProcedureTexts at7 = Generate(d, AtLevel(7));
    EXPECT_NE(at7.declarations.find("Private m_Item(0) As LongPtr"), std::string::npos)
        << at7.declarations;
    EXPECT_NE(at7.procedureText.find("Public Property Get Item(key As LongLong) As LongPtr"),
              std::string::npos);
    d.parameterText = "key As String";
    EXPECT_NE(Generate(d, AtLevel(7)).declarations.find("Private m_Item As New Collection"),
              std::string::npos);
    // Traced, a LongLong is shown as it is; at level 6 it is a type the generator does not
    // know, whose value must be qualified by hand.
    d.parameterText = "key As LongLong";
    d.traceMode = TraceMode::kRoutine;
    const std::string note = "' NOTE: you must qualify parameter key";
    EXPECT_EQ(Generate(d, AtLevel(7)).procedureText.find(note), std::string::npos);
    EXPECT_NE(Generate(d, AtLevel(6)).procedureText.find(note), std::string::npos);
}

}  // namespace
}  // namespace stubsmith
