// Procedure bodies: local declarations, recursion guard, error trapping, missing values,
// result line, exit label and error handler section.
#include <gtest/gtest.h>

#include "generator_fixture.h"

namespace stubsmith {
namespace {

using namespace testing_support;

ProcedureDescription Calc() {
    ProcedureDescription d = Procedure("Calc", ProcType::kFunction, "Long");
    d.preventRecursion = true;
    d.parameterText = "ByVal a As Integer\r\nOptional b As String\r\nParamArray rest";
    d.variableText = "x As Long";
    d.errorHandler = ErrorHandling::kGoTo;
    d.errorLabel = "Calc_Err";
    d.remarkPlacement = RemarkPlacement::kAfter;
    return d;
}

TEST(BodyTest, CalcFunctionLineByLine) {
    // With an empty banner template the banner text is empty and the function is 31 lines.
    WizardOptions o = TestOptions();
    for (std::string& line : o.RemarkLines) line.clear();
    const std::string expected = Text({
        "Public Function Calc(ByVal a As Integer, Optional b As Variant, ParamArray rest() As "
        "Variant) As Long",
        "",
        "",
        "",
        "\tDim i As Integer",
        "\tStatic callInProgress As Boolean",
        "\tDim x As Long",
        "",
        "\tIf callInProgress Then Exit Function",
        "\tcallInProgress = True",
        "",
        "\tOn Error Goto Calc_Err",
        "",
        "\tIf IsMissing(b) Then b = \"\"",
        "\tFor i = LBound(rest) To UBound(rest)",
        "\t\t' process parameter array items ",
        "\tNext",
        "",
        "\tCalc = result",
        "",
        "",
        "Calc_Exit:",
        "\tcallInProgress = False",
        "\tExit Function",
        "",
        "Calc_Err:",
        "\tResume Next",
        "",
        "End Function",
        "",
    });
    const ProcedureTexts t = Generate(Calc(), o);
    EXPECT_EQ(t.procedureText, expected);
    EXPECT_EQ(t.declarations, "");
    EXPECT_TRUE(t.notices.empty());
}

struct BodyRow {
    const char* name;
    void (*change)(ProcedureDescription&, WizardOptions&);
    std::vector<std::string> present;  // consecutive lines that must appear
    std::vector<std::string> absent;   // lines that must not appear anywhere
};

class BodyEdgeTest : public testing::TestWithParam<BodyRow> {};

TEST_P(BodyEdgeTest, Lines) {
    const BodyRow& row = GetParam();
    WizardOptions o = TestOptions();
    ProcedureDescription d = Procedure("Calc", ProcType::kFunction, "Long");
    row.change(d, o);
    const std::string text = Generate(d, o).procedureText;
    EXPECT_TRUE(HasLines(text, row.present)) << text;
    for (const std::string& line : row.absent) {
        EXPECT_FALSE(HasLines(text, {line})) << line << "\n" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BodyEdgeTest,
    testing::Values(
        BodyRow{"NothingToDeclareLeavesOneEmptyLine",
                [](ProcedureDescription&, WizardOptions&) {},
                {"Public Function Calc() As Long", "", "", "", "", "", "\tCalc = result"},
                {"Calc_Exit:"}},
        BodyRow{"RecursionGuardAloneResetsAfterTheExitLabel",
                [](ProcedureDescription& d, WizardOptions&) { d.preventRecursion = true; },
                {"", "Calc_Exit:", "\tcallInProgress = False", "", "End Function"},
                {"\tExit Function"}},
        BodyRow{"ExitTraceAloneHasNoReset",
                [](ProcedureDescription& d, WizardOptions&) {
                    d.traceMode = TraceMode::kDebugPrint;
                    d.traceEnter = false;
                    d.traceExit = true;
                },
                {"Calc_Exit:", "\tDebug.Print \"Exiting Calc \"", "", "End Function"},
                {"\tcallInProgress = False"}},
        BodyRow{"ResumeNextHasNoHandlerSection",
                [](ProcedureDescription& d, WizardOptions&) {
                    d.errorHandler = ErrorHandling::kResumeNext;
                },
                {"\tOn Error Resume Next", "", "", "\tCalc = result"},
                {"\tExit Function", "\tResume Next"}},
        BodyRow{"EmptyHandlerStatementEndsWithTheLabel",
                [](ProcedureDescription& d, WizardOptions& o) {
                    d.errorHandler = ErrorHandling::kGoTo;
                    d.errorLabel = "Oops";
                    o.ErrorHandlerStatement = "";
                },
                {"\tExit Function", "", "Oops:", "", "End Function"},
                {}},
        BodyRow{"StaticKeywordKeptAsTyped",
                [](ProcedureDescription& d, WizardOptions&) {
                    d.variableText = "static counter as integer\r\nDIM y\r\ntotal";
                },
                {"\tstatic counter as integer", "\tDIM y", "\tDim total", ""},
                {}},
        BodyRow{"IncompleteAsClauseKeptAsTyped",
                [](ProcedureDescription& d, WizardOptions&) {
                    d.variableText = "x as\r\nStatic y As\r\nz asx";
                },
                {"\tDim x as", "\tStatic y As", "\tDim z_asx"},
                {"\tDim x_as"}},
        BodyRow{"AllStaticDoesNotChangeLocalLines",
                [](ProcedureDescription& d, WizardOptions&) {
                    d.isStatic = true;
                    d.variableText = "n";
                },
                {"Public Static Function Calc() As Long", "", "", "", "\tDim n"},
                {}},
        BodyRow{"VariableNamesRepaired",
                [](ProcedureDescription& d, WizardOptions&) {
                    d.variableText = "my total As Long\r\nStatic 2x# As Double\r\nv()";
                },
                {"\tDim my_total As Long", "\tStatic x# As Double", "\tDim v()"},
                {}},
        BodyRow{"OptionalDefaultsByType",
                [](ProcedureDescription& d, WizardOptions&) {
                    d.parameterText =
                        "Optional d As Date\r\nOptional o As Object\r\nOptional c As "
                        "Control\r\nOptional v\r\nOptional s$\r\nOptional n%\r\nOptional k As "
                        "Collection\r\nOptional w As Variant\r\nOptional f As Form\r\nOptional t "
                        "As Boolean\r\nOptional y As Byte";
                },
                {"\tIf IsMissing(d) Then d = 0", "\tIf IsMissing(o) Then Set o = Nothing",
                 "\tIf IsMissing(c) Then Set c = Nothing", "\tIf IsMissing(v) Then v = \"\"",
                 "\tIf IsMissing(s) Then s = \"\"", "\tIf IsMissing(n) Then n = 0",
                 "\tIf IsMissing(k) Then Set k = Nothing", "\tIf IsMissing(w) Then w = \"\"",
                 "\tIf IsMissing(f) Then Set f = Nothing", "\tIf IsMissing(t) Then t = 0",
                 "\tIf IsMissing(y) Then y = 0"},
                {}},
        BodyRow{"NoMissingValueCodeWhenNotProcessed",
                [](ProcedureDescription& d, WizardOptions&) {
                    d.processMissing = false;
                    d.parameterText = "Optional b\r\nParamArray r";
                },
                {"Public Function Calc(Optional b As Variant, ParamArray r() As Variant) As Long",
                 "", "", "", "", "", "\tCalc = result"},
                {"\tDim i As Integer", "\tNext"}},
        BodyRow{"ParamArraySuffixDroppedEverywhere",
                [](ProcedureDescription& d, WizardOptions&) { d.parameterText = "ParamArray a$"; },
                {"\tFor i = LBound(a) To UBound(a)"},
                {}},
        BodyRow{"ObjectFunctionSetsItsResult",
                [](ProcedureDescription& d, WizardOptions&) {
                    d.returnType = ReturnType::kClass;
                    d.returnTypeName = "CItem";
                },
                {"\tSet Calc = result"},
                {}},
        BodyRow{"IndentFollowsTheOption",
                [](ProcedureDescription& d, WizardOptions& o) {
                    o.IndentTabs = 2;
                    d.preventRecursion = true;
                },
                {"\t\tIf callInProgress Then Exit Function", "\t\tcallInProgress = True"},
                {}},
        BodyRow{"NoIndentAtZero",
                [](ProcedureDescription& d, WizardOptions& o) {
                    o.IndentTabs = 0;
                    d.errorHandler = ErrorHandling::kResumeNext;
                },
                {"On Error Resume Next"},
                {}},
        BodyRow{"TemplatesExpandTheName",
                [](ProcedureDescription& d, WizardOptions& o) {
                    o.RecursionVariableTemplate = "busy%P";
                    o.ExitLabelTemplate = "Done_%P";
                    d.preventRecursion = true;
                },
                {"Done_Calc:", "\tbusyCalc = False"},
                {}}),
    [](const auto& rowInfo) { return rowInfo.param.name; });

TEST(BodyTest, ReadWritePropertyBodies) {
    ProcedureDescription d = Procedure("Color", ProcType::kProperty, "String");
    d.preventRecursion = true;
    d.errorHandler = ErrorHandling::kGoTo;
    d.errorLabel = "Color_Err";
    d.errorHandler2 = ErrorHandling::kResumeNext;
    const std::string text = Generate(d).procedureText;
    EXPECT_TRUE(HasLines(text, {"\tIf callInProgress Then Exit Property"}));
    EXPECT_TRUE(HasLines(text, {"Color_Exit:", "\tcallInProgress = False", "\tExit Property", "",
                                "Color_Err:", "\tResume Next", "", "End Property"}));
    // The Let has its own exit label, the same flag, and no handler section.
    EXPECT_TRUE(HasLines(text, {"\tOn Error Resume Next", "", "",
                                "ColorLet_Exit:", "\tcallInProgress = False", "", "End Property"}));
    EXPECT_EQ(text.find("Color_Err:"), text.rfind("Color_Err:"));
    // Without a private variable the Get carries the result line and the Let nothing.
    EXPECT_TRUE(HasLines(text, {"\tColor = result"}));
    EXPECT_EQ(text.find("= result"), text.rfind("= result"));
}

TEST(BodyTest, WriteOnlyObjectPropertyLabelsCarrySet) {
    ProcedureDescription d = Procedure("Owner", ProcType::kWriteOnlyProperty, "CPerson");
    d.returnType = ReturnType::kClass;
    d.preventRecursion = true;
    d.errorHandler2 = ErrorHandling::kGoTo;
    d.errorLabel2 = "Owner_Err";
    const ProcedureTexts t = Generate(d);
    EXPECT_TRUE(HasLines(t.procedureText, {"Public Property Set Owner(newValue As CPerson)"}));
    EXPECT_TRUE(HasLines(t.procedureText, {"OwnerSet_Exit:"}));
    EXPECT_TRUE(HasLines(t.procedureText, {"\tOn Error Goto Owner_Err"}));
    EXPECT_EQ(t.procedureText.find("result"), std::string::npos);
}

TEST(BodyTest, EmptyVariableNameIsGeneratedWithAMessage) {
    ProcedureDescription d = Procedure("Calc", ProcType::kSub);
    d.variableText = " As Integer\r\nok";
    const ProcedureTexts t = Generate(d);
    EXPECT_TRUE(HasLines(t.procedureText, {"\tDim  As Integer", "\tDim ok"}));
    ASSERT_EQ(t.notices.size(), 1u);
    EXPECT_EQ(t.notices[0].text, "Please type a valid VB identificator");
}

}  // namespace
}  // namespace stubsmith
