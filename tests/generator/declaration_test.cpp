// Declaration lines, parameter normalisation, assembly and the output accumulators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/procedure_model.h"
#include "generator_fixture.h"

namespace stubsmith {
namespace {

using namespace testing_support;

WizardOptions Options() { return TestOptions(); }

ProcedureDescription Describe(std::string name, int procType, std::string parameters,
                              std::string typeName = "Integer", int returnType = kReturnBasic) {
    ProcedureDescription d = Procedure(std::move(name), procType, std::move(typeName));
    d.parameterText = std::move(parameters);
    d.returnType = returnType;
    return d;
}

/// The declaration lines of a generated text: every line that opens a procedure.
std::vector<std::string> DeclarationLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (line.rfind("Public ", 0) == 0 || line.rfind("Private ", 0) == 0) lines.push_back(line);
        pos = end + 2;
    }
    return lines;
}

struct DeclarationRow {
    const char* name;
    ProcedureDescription description;
    std::vector<std::string> expected;
};

class DeclarationTest : public testing::TestWithParam<DeclarationRow> {};

TEST_P(DeclarationTest, Lines) {
    const DeclarationRow& row = GetParam();
    const ProcedureTexts texts = MakeProcedureTexts(row.description, Options());
    EXPECT_EQ(DeclarationLines(texts.procedureText), row.expected);
}

ProcedureDescription With(ProcedureDescription d, void (*change)(ProcedureDescription&)) {
    change(d);
    return d;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeclarationTest,
    testing::Values(
        DeclarationRow{"FunctionKeepsTypedKeywords",
                       Describe("Calc", kProcFunction, "byval a as integer\r\nb%", "Long"),
                       {"Public Function Calc(byval a as integer, b%) As Long"}},
        DeclarationRow{"ByRefOptionalIsReordered",
                       Describe("F", kProcSub, "ByRef Optional x As Integer"),
                       {"Public Sub F(Optional ByRef x As Variant)"}},
        DeclarationRow{"OptionalByValKeepsOrder",
                       Describe("F", kProcSub, "optional byval x"),
                       {"Public Sub F(optional byval x As Variant)"}},
        DeclarationRow{"ParamArrayGetsParensAndVariant",
                       Describe("F", kProcSub, "ParamArray args"),
                       {"Public Sub F(ParamArray args() As Variant)"}},
        DeclarationRow{"ParamArrayTypedIsVariant",
                       Describe("F", kProcSub, "paramarray args() as String"),
                       {"Public Sub F(paramarray args() As Variant)"}},
        DeclarationRow{"SuffixDroppedBeforeAsClause",
                       Describe("F", kProcSub, "n% As Integer"),
                       {"Public Sub F(n As Integer)"}},
        DeclarationRow{"SuffixDroppedBeforeArrayParens",
                       Describe("F", kProcSub, "v#() As Double"),
                       {"Public Sub F(v() As Double)"}},
        DeclarationRow{
            "SuffixKeptWithoutAsClause", Describe("F", kProcSub, "s$"), {"Public Sub F(s$)"}},
        DeclarationRow{"OptionalSuffixDropped",
                       Describe("F", kProcSub, "Optional n%"),
                       {"Public Sub F(Optional n As Variant)"}},
        DeclarationRow{"ParamArraySuffixDropped",
                       Describe("F", kProcSub, "ParamArray a$"),
                       {"Public Sub F(ParamArray a() As Variant)"}},
        DeclarationRow{"ParamArraySuffixBeforeParensDropped",
                       Describe("F", kProcSub, "ParamArray a$()"),
                       {"Public Sub F(ParamArray a() As Variant)"}},
        DeclarationRow{"InnerBlankRepaired",
                       Describe("F", kProcSub, "my value As Long"),
                       {"Public Sub F(my_value As Long)"}},
        DeclarationRow{"ThreeBlanksBecomeTwoThenRepair",
                       Describe("F", kProcSub, "a   b As Long"),
                       {"Public Sub F(a__b As Long)"}},
        DeclarationRow{"LinesAreTrimmedButTabsStay",
                       Describe("F", kProcSub, "   a As Long   \r\n  b"),
                       {"Public Sub F(a As Long, b)"}},
        DeclarationRow{"EmptyAndParenOnlyLinesSkipped",
                       Describe("F", kProcSub, "a\r\n\r\n\r\n\r\n   \r\nOptional ()\r\nb"),
                       {"Public Sub F(a, b)"}},
        DeclarationRow{
            "SubIgnoresReturnType", Describe("S", kProcSub, "", "Long"), {"Public Sub S()"}},
        DeclarationRow{"ReadWriteProperty",
                       Describe("Color", kProcProperty, "", "String"),
                       {"Public Property Get Color() As String",
                        "Public Property Let Color(newValue As String)"}},
        DeclarationRow{"ReadWritePropertyWithParameter",
                       Describe("Color", kProcProperty, "idx As Integer", "String"),
                       {"Public Property Get Color(idx As Integer) As String",
                        "Public Property Let Color(idx As Integer, newValue As String)"}},
        DeclarationRow{"ObjectPropertyUsesSet",
                       Describe("Pic", kProcProperty, "", "Picture", kReturnVBObject),
                       {"Public Property Get Pic() As Picture",
                        "Public Property Set Pic(newValue As Picture)"}},
        DeclarationRow{"ClassPropertyUsesSet",
                       Describe("Owner", kProcWriteOnlyProperty, "", "CPerson", kReturnClass),
                       {"Public Property Set Owner(newValue As CPerson)"}},
        DeclarationRow{"UserTypePropertyUsesLet",
                       Describe("Pt", kProcReadOnlyProperty, "", "POINTAPI", kReturnUserType),
                       {"Public Property Get Pt() As POINTAPI"}},
        DeclarationRow{"PrivateStaticFunction",
                       With(Describe("Calc", kProcFunction, "", "Long"),
                            [](ProcedureDescription& d) {
                                d.isPublic = false;
                                d.isStatic = true;
                            }),
                       {"Private Static Function Calc() As Long"}}),
    [](const auto& rowInfo) { return rowInfo.param.name; });

TEST(AssemblyTest, FunctionOpensWithItsDeclarationAndEndsWithItsClosingLine) {
    const ProcedureTexts t =
        MakeProcedureTexts(Describe("Calc", kProcFunction, "", "Long"), Options());
    EXPECT_EQ(t.procedureText.rfind("Public Function Calc() As Long\r\n\r\n", 0), 0u);
    EXPECT_TRUE(t.procedureText.ends_with("\r\nEnd Function\r\n\r\n"));
    EXPECT_EQ(t.BodyOnly(), t.procedureText.substr(34, t.procedureText.size() - 34 - 18));
}

TEST(AssemblyTest, ReadWritePropertyHasNoBodyOnlyText) {
    const ProcedureTexts pair = MakeProcedureTexts(Describe("Color", kProcProperty, ""), Options());
    EXPECT_EQ(pair.BodyOnly(), "");
    const ProcedureTexts get =
        MakeProcedureTexts(Describe("Color", kProcReadOnlyProperty, ""), Options());
    EXPECT_NE(get.BodyOnly(), "");
    EXPECT_EQ(get.BodyOnly().find("Property Get"), std::string::npos);
}

TEST(AccumulatorTest, QueuesProceduresAndKeepsTheFirstBody) {
    SourceAccumulator acc;
    const ProcedureTexts first = MakeProcedureTexts(Describe("One", kProcSub, ""), Options());
    const ProcedureTexts second = MakeProcedureTexts(Describe("Two", kProcSub, ""), Options());
    acc.Append(first);
    EXPECT_EQ(acc.GeneratedCount(), 1);
    EXPECT_EQ(acc.GeneratedBody(), first.BodyOnly());
    acc.Append(second);
    EXPECT_EQ(acc.GeneratedCount(), 2);
    EXPECT_EQ(acc.GeneratedBody(), "");
    EXPECT_EQ(acc.GeneratedProcedures(), first.procedureText + second.procedureText);
    // With two procedures queued the body-only request delivers the full text.
    EXPECT_EQ(acc.DeliveryText(kFinishBodyOnly, true), TidyBlankLines(acc.GeneratedProcedures()));
    acc.Clear();
    EXPECT_EQ(acc.GeneratedCount(), 0);
    EXPECT_EQ(acc.GeneratedProcedures(), "");
}

TEST(AccumulatorTest, BodyOnlyOnlyForTheClipboardAndWithoutDeclarations) {
    SourceAccumulator acc;
    ProcedureTexts texts = MakeProcedureTexts(Describe("One", kProcFunction, ""), Options());
    acc.Append(texts);
    EXPECT_EQ(acc.DeliveryText(kFinishBodyOnly, true), TidyBlankLines(texts.BodyOnly()));
    EXPECT_EQ(acc.DeliveryText(kFinishBodyOnly, false), TidyBlankLines(texts.procedureText));
    EXPECT_EQ(acc.DeliveryText(0, true), TidyBlankLines(texts.procedureText));

    SourceAccumulator withDeclarations;
    texts.declarations = "Private m_One As Integer\r\n\r\n";
    withDeclarations.Append(texts);
    EXPECT_EQ(withDeclarations.DeliveryText(kFinishBodyOnly | kFinishKeepOpen, true),
              TidyBlankLines(texts.declarations + texts.procedureText));
}

TEST(TidyBlankLinesTest, Cases) {
    EXPECT_EQ(TidyBlankLines("a\r\n\r\n\r\n\r\nb"), "a\r\n\r\nb");
    EXPECT_EQ(TidyBlankLines("a\r\n\t\r\nb"), "a\r\n\r\nb");
    // Two passes only: seven breaks become five, then four.
    EXPECT_EQ(TidyBlankLines("a\r\n\r\n\r\n\r\n\r\n\r\n\r\nb"), "a\r\n\r\n\r\n\r\nb");
    EXPECT_EQ(TidyBlankLines("a\r\n\tb\r\n"), "a\r\n\tb\r\n");
    EXPECT_EQ(TidyBlankLines("a\r\n\r\nb"), "a\r\n\r\nb");
}

}  // namespace
}  // namespace stubsmith
