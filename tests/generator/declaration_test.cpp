// Declaration lines, parameter normalisation and the assembly of the procedure texts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "generator/procedure_model.h"
#include "generator_fixture.h"

namespace stubsmith {
namespace {

using namespace testing_support;

WizardOptions Options() { return TestOptions(); }

ProcedureDescription Describe(std::string name, ProcType procType, std::string parameters,
                              std::string typeName = "Integer",
                              ReturnType returnType = ReturnType::kBasic) {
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

// The row as a test's name and its failures name it.
void PrintTo(const DeclarationRow& row, std::ostream* out) { *out << row.name; }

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
                       Describe("Calc", ProcType::kFunction, "byval a as integer\r\nb%", "Long"),
                       {"Public Function Calc(byval a as integer, b%) As Long"}},
        DeclarationRow{"ByRefOptionalIsReordered",
                       Describe("F", ProcType::kSub, "ByRef Optional x As Integer"),
                       {"Public Sub F(Optional ByRef x As Variant)"}},
        DeclarationRow{"OptionalByValKeepsOrder",
                       Describe("F", ProcType::kSub, "optional byval x"),
                       {"Public Sub F(optional byval x As Variant)"}},
        DeclarationRow{"ParamArrayGetsParensAndVariant",
                       Describe("F", ProcType::kSub, "ParamArray args"),
                       {"Public Sub F(ParamArray args() As Variant)"}},
        DeclarationRow{"ParamArrayTypedIsVariant",
                       Describe("F", ProcType::kSub, "paramarray args() as String"),
                       {"Public Sub F(paramarray args() As Variant)"}},
        DeclarationRow{"SuffixDroppedBeforeAsClause",
                       Describe("F", ProcType::kSub, "n% As Integer"),
                       {"Public Sub F(n As Integer)"}},
        DeclarationRow{"SuffixDroppedBeforeArrayParens",
                       Describe("F", ProcType::kSub, "v#() As Double"),
                       {"Public Sub F(v() As Double)"}},
        DeclarationRow{
            "SuffixKeptWithoutAsClause", Describe("F", ProcType::kSub, "s$"), {"Public Sub F(s$)"}},
        DeclarationRow{"OptionalSuffixDropped",
                       Describe("F", ProcType::kSub, "Optional n%"),
                       {"Public Sub F(Optional n As Variant)"}},
        DeclarationRow{"ParamArraySuffixDropped",
                       Describe("F", ProcType::kSub, "ParamArray a$"),
                       {"Public Sub F(ParamArray a() As Variant)"}},
        DeclarationRow{"ParamArraySuffixBeforeParensDropped",
                       Describe("F", ProcType::kSub, "ParamArray a$()"),
                       {"Public Sub F(ParamArray a() As Variant)"}},
        DeclarationRow{"InnerBlankRepaired",
                       Describe("F", ProcType::kSub, "my value As Long"),
                       {"Public Sub F(my_value As Long)"}},
        DeclarationRow{"ThreeBlanksBecomeTwoThenRepair",
                       Describe("F", ProcType::kSub, "a   b As Long"),
                       {"Public Sub F(a__b As Long)"}},
        DeclarationRow{"LinesAreTrimmedButTabsStay",
                       Describe("F", ProcType::kSub, "   a As Long   \r\n  b"),
                       {"Public Sub F(a As Long, b)"}},
        DeclarationRow{"EmptyAndParenOnlyLinesSkipped",
                       Describe("F", ProcType::kSub, "a\r\n\r\n\r\n\r\n   \r\nOptional ()\r\nb"),
                       {"Public Sub F(a, b)"}},
        DeclarationRow{
            "SubIgnoresReturnType", Describe("S", ProcType::kSub, "", "Long"), {"Public Sub S()"}},
        DeclarationRow{"ReadWriteProperty",
                       Describe("Color", ProcType::kProperty, "", "String"),
                       {"Public Property Get Color() As String",
                        "Public Property Let Color(newValue As String)"}},
        DeclarationRow{"ReadWritePropertyWithParameter",
                       Describe("Color", ProcType::kProperty, "idx As Integer", "String"),
                       {"Public Property Get Color(idx As Integer) As String",
                        "Public Property Let Color(idx As Integer, newValue As String)"}},
        DeclarationRow{"ObjectPropertyUsesSet",
                       Describe("Pic", ProcType::kProperty, "", "Picture", ReturnType::kVBObject),
                       {"Public Property Get Pic() As Picture",
                        "Public Property Set Pic(newValue As Picture)"}},
        DeclarationRow{
            "ClassPropertyUsesSet",
            Describe("Owner", ProcType::kWriteOnlyProperty, "", "CPerson", ReturnType::kClass),
            {"Public Property Set Owner(newValue As CPerson)"}},
        DeclarationRow{
            "UserTypePropertyUsesLet",
            Describe("Pt", ProcType::kReadOnlyProperty, "", "POINTAPI", ReturnType::kUserType),
            {"Public Property Get Pt() As POINTAPI"}},
        DeclarationRow{"PrivateStaticFunction",
                       With(Describe("Calc", ProcType::kFunction, "", "Long"),
                            [](ProcedureDescription& d) {
                                d.isPublic = false;
                                d.isStatic = true;
                            }),
                       {"Private Static Function Calc() As Long"}}),
    [](const auto& rowInfo) { return rowInfo.param.name; });

TEST(AssemblyTest, FunctionOpensWithItsDeclarationAndEndsWithItsClosingLine) {
    const ProcedureTexts t =
        MakeProcedureTexts(Describe("Calc", ProcType::kFunction, "", "Long"), Options());
    EXPECT_EQ(t.procedureText.rfind("Public Function Calc() As Long\r\n\r\n", 0), 0u);
    EXPECT_TRUE(t.procedureText.ends_with("\r\nEnd Function\r\n\r\n"));
    EXPECT_EQ(t.BodyOnly(), t.procedureText.substr(34, t.procedureText.size() - 34 - 18));
}

TEST(AssemblyTest, ReadWritePropertyHasNoBodyOnlyText) {
    const ProcedureTexts pair =
        MakeProcedureTexts(Describe("Color", ProcType::kProperty, ""), Options());
    EXPECT_EQ(pair.BodyOnly(), "");
    const ProcedureTexts get =
        MakeProcedureTexts(Describe("Color", ProcType::kReadOnlyProperty, ""), Options());
    EXPECT_NE(get.BodyOnly(), "");
    EXPECT_EQ(get.BodyOnly().find("Property Get"), std::string::npos);
}

}  // namespace
}  // namespace stubsmith
