// Procedure bodies: local declarations, recursion guard, error trapping, missing values,
// result line, exit label and error handler section.
#include <gtest/gtest.h>

#include <ostream>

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

// The row as a test's name and its failures name it.
void PrintTo(const BodyRow& row, std::ostream* out) { *out << row.name; }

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

TEST(BodyTest, TheErrorHandlersStatementTakesTheLabelsPlaceholders) {
    // %P is the name the body's labels use; a statement that names the exit label gets the
    // label where the body has no exit section; each line of a statement of several lines
    // is indented as the first.
    struct Row {
        const char* name;
        ProcType type;
        bool preventRecursion;
        std::string statement;
        std::vector<std::string> tail;  // from the exit label or the Exit line to the end
    };
    const Row rows[] = {
        {"Resume to the exit label, no exit section",
         ProcType::kSub,
         false,
         "Resume %P_Exit",
         {"Calc_Exit:", "\tExit Sub", "", "Calc_Err:", "\tResume Calc_Exit", "", "End Sub"}},
        {"with an exit section of its own",
         ProcType::kSub,
         true,
         "Resume %P_Exit",
         {"Calc_Exit:", "\tcallInProgress = False", "\tExit Sub", "",
          "Calc_Err:", "\tResume Calc_Exit", "", "End Sub"}},
        {"a statement that names no label",
         ProcType::kSub,
         false,
         "MsgBox \"%P failed\"",
         {"\tExit Sub", "", "Calc_Err:", "\tMsgBox \"Calc failed\"", "", "End Sub"}},
        {"a label that only begins the same",
         ProcType::kSub,
         false,
         "Resume %P_ExitNow",
         {"\tExit Sub", "", "Calc_Err:", "\tResume Calc_ExitNow", "", "End Sub"}},
        {"two lines",
         ProcType::kSub,
         false,
         "Log \"%P\"\r\nResume %P_Exit",
         {"Calc_Exit:", "\tExit Sub", "", "Calc_Err:", "\tLog \"Calc\"", "\tResume Calc_Exit", "",
          "End Sub"}},
        {"a property's Let",
         ProcType::kWriteOnlyProperty,
         false,
         "Resume %P_Exit",
         {"CalcLet_Exit:", "\tExit Property", "", "Calc_Err:", "\tResume CalcLet_Exit", "",
          "End Property"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProcedureDescription d = Procedure("Calc", row.type);
        d.preventRecursion = row.preventRecursion;
        d.errorHandler = ErrorHandling::kGoTo;
        d.errorLabel = "Calc_Err";
        d.errorHandler2 = ErrorHandling::kGoTo;
        d.errorLabel2 = "Calc_Err";
        WizardOptions o = TestOptions();
        o.ErrorHandlerStatement = row.statement;
        const std::string text = Generate(d, o).procedureText;
        std::vector<std::string> lines = Lines(text);
        ASSERT_GE(lines.size(), row.tail.size() + 1);
        lines.pop_back();  // the blank line after End
        const std::vector<std::string> tail(
            lines.end() - static_cast<std::ptrdiff_t>(row.tail.size()), lines.end());
        EXPECT_EQ(tail, row.tail) << text;
        EXPECT_EQ(text.find("%P"), std::string::npos);
    }
}

TEST(BodyTest, ALineOfSeveralNamesDeclaresEachOnALineOfItsOwn) {
    // At the top-level commas only, in the order typed, each with the line's keyword; the
    // outline notes the line, for the warning that each name needs its own As.
    struct Row {
        const char* name;
        std::string variables;
        std::vector<std::string> declared;
        std::vector<std::string> split;
    };
    const Row rows[] = {
        {"two names, one As", "x, y As Long", {"\tDim x", "\tDim y As Long"}, {"x, y As Long"}},
        {"Static kept for each", "Static a, b", {"\tStatic a", "\tStatic b"}, {"a, b"}},
        // (bounds in a local's name are repaired as before; their comma splits nothing)
        {"an array's bounds are no separator",
         "cell(1, 2) As Long, n",
         {"\tDim cell1_2 As Long", "\tDim n"},
         {"cell(1, 2) As Long, n"}},
        {"one name", "total As Currency", {"\tDim total As Currency"}, {}},
        {"a comma left over", "x,", {"\tDim x"}, {"x,"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProcedureDescription d = Procedure("Calc", ProcType::kSub);
        d.variableText = row.variables;
        ProcedureOutline outline;
        const std::string text =
            MakeProcedureTexts(d, TestOptions(), FixedClock(), &outline).procedureText;
        std::vector<std::string> declared;
        for (const std::string& line : Lines(text)) {
            if (line.starts_with("\tDim ") || line.starts_with("\tStatic ")) {
                declared.push_back(line);
            }
        }
        EXPECT_EQ(declared, row.declared) << text;
        EXPECT_EQ(outline.splitVariableLines, row.split);
        EXPECT_EQ(outline.locals.size(), row.declared.size());
    }
    // Parameter lines alike: "ByVal a, b As Long" is ByVal a, then b As Long.
    ProcedureDescription d = Procedure("Calc", ProcType::kSub);
    d.parameterText = "ByVal a, b As Long\r\nOptional s As String = \"x, y\"";
    ProcedureOutline outline;
    const std::string text =
        MakeProcedureTexts(d, TestOptions(), FixedClock(), &outline).procedureText;
    EXPECT_TRUE(text.starts_with("Public Sub Calc(ByVal a, b As Long, Optional s As Variant)\r\n"))
        << text;
    EXPECT_NE(text.find("If IsMissing(s) Then s = \"x, y\"\r\n"), std::string::npos) << text;
    EXPECT_EQ(outline.splitParameterLines, std::vector<std::string>{"ByVal a, b As Long"});
}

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
