// The warnings: each kind, from what the generator reads of the procedures, and the names
// that must not warn.
#include "wizard/warnings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/text.h"
#include "wizard/pages.h"

namespace stubsmith {
namespace {

struct Expected {
    std::size_t procedure;
    Field field;
    std::string says;  // a part of the message
};

struct Row {
    const char* name;
    std::vector<ProcedureDescription> procedures;
    std::optional<std::string> module;
    std::vector<Expected> expected;  // in order; empty: no warning at all
    LanguageLevel level = LanguageLevel::kVb4;
};

// The row as a test's name and its failures name it.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

ProcedureDescription P(std::string name, void (*set)(ProcedureDescription&) = nullptr) {
    ProcedureDescription d = DescriptionAfterLoad(BuiltInOptions());
    d.procName = std::move(name);
    if (set) set(d);
    return d;
}

std::vector<Warning> WarningsOf(const Row& row) {
    std::vector<ProcedureOutline> outlines(row.procedures.size());
    std::vector<WarnedProcedure> warned;
    WizardOptions options = BuiltInOptions();
    options.LanguageLevel = static_cast<std::int16_t>(row.level);
    for (std::size_t i = 0; i < row.procedures.size(); ++i) {
        (void)MakeProcedureTexts(row.procedures[i], options, {}, &outlines[i]);
        warned.push_back({row.procedures[i], outlines[i]});
    }
    return Warnings(warned, row.level, row.module);
}

const std::string kModule =
    "Attribute VB_Name = \"Module1\"\r\n"
    "Private mRows As Long\r\n"
    "Public Const LIMIT = 5\r\n"
    "Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"
    "Public Function RowCount() As Long\r\n"
    "End Function\r\n"
    "Property Get Colour() As Long\r\n"
    "End Property\r\n";

class WarningsTest : public testing::TestWithParam<Row> {};

TEST_P(WarningsTest, SaysWhatWouldNotCompile) {
    const Row& row = GetParam();
    const std::vector<Warning> warnings = WarningsOf(row);
    ASSERT_EQ(warnings.size(), row.expected.size()) << [&] {
        std::string all;
        for (const Warning& w : warnings) all += "\n  " + w.message;
        return all;
    }();
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        EXPECT_EQ(warnings[i].procedure, row.expected[i].procedure) << i;
        EXPECT_EQ(warnings[i].field, row.expected[i].field) << i;
        EXPECT_NE(warnings[i].message.find(row.expected[i].says), std::string::npos)
            << warnings[i].message;
    }
}

using F = Field;

INSTANTIATE_TEST_SUITE_P(
    Rows, WarningsTest,
    testing::Values(
        // Reserved words, wherever a name is declared.
        Row{"ReservedProcedureName",
            {P("Print")},
            std::nullopt,
            {{0, F::kProcName, "\"Print\" is a reserved word"}}},
        Row{"ReservedParameterLocalAndPrivateVariable",
            {P("Calc",
               [](ProcedureDescription& d) {
                   d.procType = ProcType::kProperty;
                   d.parameterText = "Date As Long";
                   d.variableText = "Next\r\nDim$";
                   d.usePrivateVariable = true;
                   d.privateVariableName = "String$";
               })},
            std::nullopt,
            {{0, F::kParameterText, "\"Date\""},
             {0, F::kVariableText, "\"Next\""},
             {0, F::kVariableText, "\"Dim\""},
             {0, F::kPrivateVariableName, "\"String\""},
             {0, F::kPrivateVariableName,
              "the type character of the private variable \"String$\" does not match the "
              "\"Integer\""}}},
        Row{"LaterWordsAreFreeInVb4Code",
            {P("Friend", [](ProcedureDescription& d) { d.parameterText = "LongPtr\r\nEnum"; })},
            std::nullopt,
            {}},
        Row{"NamesLikeKeywordsAreFine",
            {P("Printer",
               [](ProcedureDescription& d) {
                   d.parameterText = "Dates As Long\r\nRowCount";
                   d.variableText = "Nexts";
               })},
            kModule,
            {}},
        // Names the code repairs.
        Row{"RepairedNames",
            {P("Calc",
               [](ProcedureDescription& d) {
                   d.parameterText = "my var\r\n1abc\r\n = 0";
                   d.variableText = "a-b\r\n=";
               })},
            std::nullopt,
            {{0, F::kParameterText,
              "\"my var\" is not a valid name for a parameter; the code "
              "declares \"my_var\""},
             {0, F::kParameterText, "\"1abc\""},
             {0, F::kParameterText, "declares \"_0\""},
             {0, F::kVariableText, "declares \"ab\""},
             {0, F::kVariableText,
              "\"=\" is not a valid name for a local variable, and "
              "nothing of it is left"}}},
        // The target module and the queue.
        Row{"AFunctionTheModuleHas",
            {P("rowcount", [](ProcedureDescription& d) { d.procType = ProcType::kFunction; })},
            kModule,
            {{0, F::kProcName, "already has a Function \"RowCount\" (line 5)"}}},
        Row{"ASubNamedLikeAVariableAConstantADeclare",
            {P("mRows"), P("Limit"), P("GetTickCount")},
            kModule,
            {{0, F::kProcName, "a variable \"mRows\" (line 2)"},
             {1, F::kProcName, "a constant \"LIMIT\" (line 3)"},
             {2, F::kProcName, "a Declare \"GetTickCount\" (line 4)"}}},
        Row{"ALetBesideAGetIsSound",
            {P("Colour",
               [](ProcedureDescription& d) { d.procType = ProcType::kWriteOnlyProperty; })},
            kModule,
            {}},
        Row{"AGetBesideAGetIsNot",
            {P("Colour", [](ProcedureDescription& d) { d.procType = ProcType::kProperty; })},
            kModule,
            {{0, F::kProcName, "a Property Get \"Colour\""}}},
        Row{"TheQueueClashesToo",
            {P("Calc"),
             P("CALC", [](ProcedureDescription& d) { d.procType = ProcType::kFunction; })},
            std::nullopt,
            {{1, F::kProcName, "procedure 1 of this Finish is a Sub \"CALC\""}}},
        Row{"TheEarliestClashOfTheQueueIsNamed",
            {P("Pic", [](ProcedureDescription& d) { d.procType = ProcType::kWriteOnlyProperty; }),
             P("Pic", [](ProcedureDescription& d) { d.procType = ProcType::kReadOnlyProperty; }),
             P("PIC", [](ProcedureDescription& d) { d.procType = ProcType::kReadOnlyProperty; }),
             P("pic", [](ProcedureDescription& d) { d.procType = ProcType::kProperty; })},
            std::nullopt,
            {{2, F::kProcName, "procedure 2 of this Finish is a Property Get \"PIC\""},
             {3, F::kProcName, "procedure 1 of this Finish is a Property Let \"pic\""}}},
        Row{"AGetAndASetInTheQueueAreSound",
            {P("Pic",
               [](ProcedureDescription& d) {
                   d.procType = ProcType::kReadOnlyProperty;
                   d.returnType = ReturnType::kVBObject;
               }),
             P("Pic",
               [](ProcedureDescription& d) {
                   d.procType = ProcType::kWriteOnlyProperty;
                   d.returnType = ReturnType::kVBObject;
               })},
            std::nullopt,
            {}},
        // Local variables that hide others.
        Row{"LocalsThatAreParametersOrTheCodesOwn",
            {P("Calc",
               [](ProcedureDescription& d) {
                   d.parameterText = "x As Long\r\nParamArray rest";
                   d.variableText = "X As Long\r\ni\r\ncallInProgress";
                   d.preventRecursion = true;
               })},
            std::nullopt,
            {{0, F::kVariableText, "\"X\" is also a parameter"},
             {0, F::kVariableText, "\"i\" is also the index of the ParamArray's loop"},
             {0, F::kVariableText, "\"callInProgress\" is also the recursion guard's flag"}}},
        Row{"ALocalNamedLikeThePrivateVariable",
            {P("Level",
               [](ProcedureDescription& d) {
                   d.procType = ProcType::kProperty;
                   d.usePrivateVariable = true;
                   d.privateVariableName = "m_Level";
                   d.variableText = "m_level";
               })},
            std::nullopt,
            {{0, F::kVariableText, "hides the private variable"}}},
        // The order of the parameters.
        Row{"RequiredAfterOptional",
            {P("Calc", [](ProcedureDescription& d) { d.parameterText = "Optional x\r\nByVal y"; })},
            std::nullopt,
            {{0, F::kParameterText,
              "the required parameter \"y\" follows the Optional "
              "parameter \"x\""}}},
        Row{"AParamArrayNotLastAndWithOptional",
            {P("Calc",
               [](ProcedureDescription& d) {
                   d.parameterText = "Optional a\r\nParamArray rest\r\nOptional b";
               })},
            std::nullopt,
            {{0, F::kParameterText, "\"rest\" is not the last parameter"},
             {0, F::kParameterText, "\"rest\" goes with the Optional parameter \"a\""}}},
        // What the generator drops.
        Row{"ATypedOptionalLosesItsTypeAndKeepsItsDefaultAsTheFill",
            {P("Calc",
               [](ProcedureDescription& d) {
                   d.parameterText =
                       "Optional x As Long = 5\r\nOptional v As Variant\r\nOptional w";
               })},
            std::nullopt,
            {{0, F::kParameterText,
              "is declared \"Optional x As Variant\": an Optional parameter is a Variant in VB4 "
              "code, and \"As Long\" is dropped"}}},
        // Code that does not compile, or means otherwise, that the pages accept.
        Row{"AnEmptyDefault",
            {P("Calc", [](ProcedureDescription& d) { d.parameterText = "Optional b As Long ="; })},
            std::nullopt,
            {{0, F::kParameterText, "\"b\" has nothing after its \"=\""}},
            LanguageLevel::kVb6},
        Row{"CharactersLeftOver",
            {P("Calc",
               [](ProcedureDescription& d) {
                   d.parameterText = "a As Long)";
                   d.variableText =
                       "t As String * 10\r\nr As ADODB.Recordset\r\nc As New "
                       "Collection";
               })},
            std::nullopt,
            {{0, F::kParameterText, "\"Long)\" is no type, and the characters left over"}}},
        Row{"NearMissesOfBasicTypes",
            {P("Calc",
               [](ProcedureDescription& d) {
                   d.procType = ProcType::kFunction;
                   d.returnTypeName = "Lng";
                   d.parameterText = "a As Intger\r\nb As Recordset\r\nc As TextBox";
                   d.variableText = "s As Strin\r\nv As Varaint";
               })},
            std::nullopt,
            {{0, F::kParameterText,
              "\"Intger\", which Visual Basic does not know (did you mean "
              "\"Integer\"?)"},
             {0, F::kVariableText, "(did you mean \"String\"?)"},
             {0, F::kVariableText, "(did you mean \"Variant\"?)"},
             {0, F::kReturnTypeName, "(did you mean \"Long\"?)"}}},
        Row{"SixtyFourBitTypesBelowLevel7AndPtrSafe",
            {P("Calc",
               [](ProcedureDescription& d) {
                   d.parameterText = "h As LongPtr\r\nPtrSafe p As Long";
                   d.variableText = "n As LongLong";
               })},
            std::nullopt,
            {{0, F::kParameterText, "declares \"PtrSafe_p\""},
             {0, F::kParameterText, "\"h\" is a LongPtr, a type of VBA7"},
             {0, F::kParameterText, "holds PtrSafe, which belongs to a Declare statement"},
             {0, F::kVariableText, "\"n\" is a LongLong, a type of VBA7"}},
            LanguageLevel::kVb6},
        Row{"ALongPtrOfTheModulesOwnIsSound",
            {P("Calc", [](ProcedureDescription& d) { d.parameterText = "h As LongPtr"; })},
            std::string("#If VBA7 = 0 Then\r\nPrivate Enum LongPtr\r\n[_]\r\nEnd Enum\r\n"
                        "#End If\r\n"),
            {},
            LanguageLevel::kVb6},
        Row{"NamesThatClashWithinTheProcedure",
            {P("Total",
               [](ProcedureDescription& d) {
                   d.procType = ProcType::kFunction;
                   d.parameterText = "a As Long\r\nA As Long\r\ntotal As Long";
                   d.variableText = "a\r\na";
               })},
            std::nullopt,
            {{0, F::kVariableText, "the local variable \"a\" is also a parameter"},
             {0, F::kParameterText, "two parameters are named \"A\""},
             {0, F::kParameterText, "\"total\" is named like the Function"}}},
        Row{"AParameterThatHidesThePrivateVariable",
            {P("Level",
               [](ProcedureDescription& d) {
                   d.procType = ProcType::kProperty;
                   d.usePrivateVariable = true;
                   d.privateVariableName = "m_Level";
                   d.processMissing = false;
                   d.parameterText = "m_level As Integer";
               })},
            std::nullopt,
            {{0, F::kParameterText, "\"m_level\" hides the private variable"}}},
        Row{"SeveralNamesOnALine",
            {P("Calc",
               [](ProcedureDescription& d) {
                   d.parameterText = "a, b As Long";
                   d.variableText = "x, y As Long";
               })},
            std::nullopt,
            {{0, F::kParameterText, "the line \"a, b As Long\" declares several names"},
             {0, F::kVariableText, "in VB each name needs its own As"}}},
        Row{"TwoLabelsOfOneName",
            {P("Calc",
               [](ProcedureDescription& d) {
                   d.preventRecursion = true;
                   d.errorHandler = ErrorHandling::kGoTo;
                   d.errorLabel = "Calc_Exit";
               })},
            std::nullopt,
            {{0, F::kErrorLabel, "\"calc_exit\" is the exit label too"}}},
        // From VB5 on the type and the default stay; what VB refuses is an Optional array
        // and an Optional of a user-defined type.
        Row{"Vb6KeepsTypedOptionals",
            {P("Calc",
               [](ProcedureDescription& d) {
                   d.parameterText = "Optional x As Long = 5\r\nOptional s As String";
               })},
            std::nullopt,
            {},
            LanguageLevel::kVb6},
        Row{"OptionalArraysAndUserTypes",
            {P("Plot",
               [](ProcedureDescription& d) {
                   d.parameterText = "Optional a() As Long\r\nOptional p As point";
               })},
            kModule + "Private Type Point\r\n    x As Long\r\nEnd Type\r\n",
            {{0, F::kParameterText, "\"a\" is an array: Visual Basic refuses it"},
             {0, F::kParameterText,
              "\"p\" is of the user-defined type \"Point\": Visual Basic refuses it (\"Invalid "
              "optional parameter type\")"}},
            LanguageLevel::kVb6},
        // Friend belongs to class and form modules.
        Row{"FriendInAStandardModule",
            {P("Reset", [](ProcedureDescription& d) { d.isFriend = true; })},
            kModule,
            {{0, F::kProcName, "a standard module (.bas) has no Friend procedures"}},
            LanguageLevel::kVb6},
        Row{"FriendInAClassModule",
            {P("Reset", [](ProcedureDescription& d) { d.isFriend = true; })},
            "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\n" + kModule,
            {},
            LanguageLevel::kVb6},
        // The words of each version.
        Row{"Vb5WordsAreReservedInVb6CodeButNotVba7s",
            {P("Friend", [](ProcedureDescription& d) { d.parameterText = "LongPtr\r\nEnum"; })},
            std::nullopt,
            {{0, F::kProcName, "\"Friend\" is a reserved word"},
             {0, F::kParameterText, "\"Enum\" is a reserved word"}},
            LanguageLevel::kVb6},
        // LongLong exists only in 64-bit hosts.
        Row{"LongLongWarnsLongPtrDoesNot",
            {P("Ticks",
               [](ProcedureDescription& d) {
                   d.procType = ProcType::kFunction;
                   d.returnTypeName = "LongLong";
                   d.parameterText = "n^\r\nh As LongPtr";
                   d.variableText = "total As LongLong\r\nhandle As LongPtr";
               })},
            std::nullopt,
            {{0, F::kReturnTypeName, "returns a LongLong: LongLong compiles only in 64-bit"},
             {0, F::kParameterText, "the parameter \"n\" is a LongLong"},
             {0, F::kVariableText, "the local variable \"total\" is a LongLong"}},
            LanguageLevel::kVba7},
        // Constants of enumerated values.
        Row{"ConstantsThatClashOrAreRepaired",
            {P("Colour",
               [](ProcedureDescription& d) {
                   d.procType = ProcType::kProperty;
                   d.returnTypeName = "String";
                   d.usePrivateVariable = true;
                   d.privateVariableName = "m_Colour";
                   d.enumCaseSensitive = true;
                   d.enumValuesText = "Red\r\nRED\r\na b\r\na_b";
               })},
            std::nullopt,
            {{0, F::kEnumValuesText, "the values \"Red\" and \"RED\" give the same constant"},
             {0, F::kEnumValuesText, "\"Colour_a b\" is not a valid name"},
             {0, F::kEnumValuesText,
              "the values \"a b\" and \"a_b\" give the same constant "
              "\"Colour_a_b\""}}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(WarningsTest, AClashThatKeepsTheModuleFromCompilingSaysSoInASentence) {
    // The sentence that the refusal of an insertion and the question at Finish are made of;
    // every other warning has none.
    const struct {
        const char* name;
        Row row;
        std::vector<std::string> clashes;  // of each warning, in order
    } rows[] = {
        {"a Function the module has",
         Row{"",
             {P("rowcount", [](ProcedureDescription& d) { d.procType = ProcType::kFunction; })},
             kModule,
             {}},
         {"The module already has a Function RowCount (line 5)"}},
        {"a constant the module has",
         Row{"", {P("Limit")}, kModule, {}},
         {"The module already has a constant LIMIT (line 3)"}},
        {"a Let beside a Get compiles",
         Row{"",
             {P("Colour",
                [](ProcedureDescription& d) { d.procType = ProcType::kWriteOnlyProperty; })},
             kModule,
             {}},
         {}},
        {"the queue",
         Row{"",
             {P("Calc"),
              P("CALC", [](ProcedureDescription& d) { d.procType = ProcType::kFunction; })},
             std::nullopt,
             {}},
         {"Procedure 1 of this Finish is a Sub CALC too"}},
        {"a reserved word is no clash", Row{"", {P("Print")}, kModule, {}}, {""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<Warning> warnings = WarningsOf(row.row);
        std::vector<std::string> clashes;
        for (const Warning& w : warnings) clashes.push_back(w.clash);
        EXPECT_EQ(clashes, row.clashes);
        const Warning* first = FirstClash(warnings);
        EXPECT_EQ(first != nullptr, !row.clashes.empty() && !row.clashes.front().empty());
    }
}

TEST(WarningsTest, ALongQueueFindsEachClashWithTheEarliestOfItsKind) {
    // Enough names that the queue's table grows many times over, names of every length (one
    // past the short form of a name's length, and one larger than a block of names), and names
    // of two kinds (a Get and a Let of one name do not clash): each name met again clashes with
    // the earliest of its kind, however far back.
    const auto kinds = [](ProcType type) {
        ProcedureDescription d = P("x");
        d.procType = type;
        return WarningChecker::QueueKinds(d);
    };
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("Name" + std::to_string(i));
    names.push_back(std::string(254, 'a'));
    names.push_back(std::string(255, 'b'));
    names.push_back(std::string(300, 'c'));
    names.push_back(std::string((1 << 20) + 10, 'd'));
    WarningChecker checker;
    std::size_t next = 0;
    const auto find = [&](const std::string& name, ProcType type) {
        ++next;
        return checker.FindQueueClash({name, LowerCase1252(name), kinds(type)});
    };
    for (const std::string& name : names) ASSERT_FALSE(find(name, ProcType::kSub)) << name.size();
    // Two kinds of a few names, the Let first.
    constexpr std::size_t kPairs = 100;
    const std::size_t firstPair = next;
    for (std::size_t i = 0; i < kPairs; ++i) {
        ASSERT_FALSE(find("Pair" + std::to_string(i), ProcType::kWriteOnlyProperty));
        ASSERT_FALSE(find("PAIR" + std::to_string(i), ProcType::kReadOnlyProperty));
    }
    // Each again, in upper case and of another kind.
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string upper = names[i];
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::optional<QueueClash> clash = find(upper, ProcType::kFunction);
        ASSERT_TRUE(clash) << i;
        EXPECT_EQ(clash->earlier, i);
        EXPECT_EQ(
            WarningChecker::QueueClashWarning(next - 1, upper, *clash).clash,
            "Procedure " + std::to_string(i + 1) + " of this Finish is a Sub " + upper + " too");
    }
    for (std::size_t i = 0; i < kPairs; ++i) {
        const std::optional<QueueClash> get = find("pair" + std::to_string(i), ProcType::kProperty);
        ASSERT_TRUE(get) << i;
        EXPECT_EQ(get->earlier, firstPair + 2 * i);  // the Let, the earlier of the two
    }
}

TEST(WarningsTest, EachFieldHasItsPage) {
    EXPECT_EQ(RowOf(Field::kProcName).page, kPageName);
    EXPECT_EQ(RowOf(Field::kReturnTypeName).page, kPageReturnType);
    EXPECT_EQ(RowOf(Field::kParameterText).page, kPageParameters);
    EXPECT_EQ(RowOf(Field::kVariableText).page, kPageLocals);
    EXPECT_EQ(RowOf(Field::kPrivateVariableName).page, kPagePrivateVariable);
    EXPECT_EQ(RowOf(Field::kEnumValuesText).page, kPageEnumValues);
}

}  // namespace
}  // namespace stubsmith
