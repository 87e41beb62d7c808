// Property procedures: the private member variable, assignments and enumerated values.
#include <gtest/gtest.h>

#include <ostream>

#include "generator_fixture.h"

namespace stubsmith {
namespace {

using namespace testing_support;

// A description backed by a private variable. Both fields are needed: with usePrivateVariable off,
// the generator writes no declaration, whatever the name holds.
ProcedureDescription Backed(std::string name, ProcType procType, std::string type,
                            std::string variable) {
    ProcedureDescription d = Procedure(std::move(name), procType, std::move(type));
    d.usePrivateVariable = true;
    d.privateVariableName = std::move(variable);
    return d;
}

// The starting point of the enumeration tests, which change one or two fields of it. The property
// is a String to its callers, while its variable stores a number.
ProcedureDescription Color() {
    ProcedureDescription d = Backed("Color", ProcType::kProperty, "String", "m_Color");
    // One value per line, numbered upwards from enumFirstValue: Red is 1, Green 2 and Blue 3.
    d.enumValuesText = "Red\r\nGreen\r\nBlue";
    // Held as text and read the way VB's Val reads it, so rows below can pass "5 apples" or
    // "1e300".
    d.enumFirstValue = "1";
    d.enumUseConstants = true;
    // Makes the Let compare LCase$(newValue) with lowercased values, hence Case "red" for Red.
    d.enumCaseSensitive = false;
    return d;
}

// Compares the complete texts, blank lines included, so a change of layout in the generator shows
// up here. The tests further down look for single lines instead.
TEST(PropertyTest, EnumeratedColorProperty) {
    const ProcedureTexts t = Generate(Color());
    // The variable is an Integer although the property is a String, because it holds the number of
    // the value. The constants follow in the order of the values.
    EXPECT_EQ(t.declarations, Text({"' Form-level variable used by Color Property",
                                    "Private m_Color As Integer", "", "Const Color_Red = 1",
                                    "Const Color_Green = 2", "Const Color_Blue = 3", ""}));
    // The Get turns the stored number into its text and the Let turns the text back into the
    // number; both use the same constants. A value that fits no case reaches Case Else, which
    // holds only a comment, so the Let then leaves m_Color as it was.
    EXPECT_EQ(t.procedureText, Text({"Public Property Get Color() As String",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "\tSelect Case m_Color",
                                     "\tCase Color_Red",
                                     "\t\tColor = \"Red\"",
                                     "\tCase Color_Green",
                                     "\t\tColor = \"Green\"",
                                     "\tCase Color_Blue",
                                     "\t\tColor = \"Blue\"",
                                     "\tCase Else",
                                     "\t\t' Invalid value",
                                     "\tEnd Select",
                                     "",
                                     "",
                                     "End Property",
                                     "",
                                     "",
                                     "Public Property Let Color(newValue As String)",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "\tSelect Case LCase$(newValue)",
                                     "\tCase \"red\"",
                                     "\t\tm_Color = Color_Red",
                                     "\tCase \"green\"",
                                     "\t\tm_Color = Color_Green",
                                     "\tCase \"blue\"",
                                     "\t\tm_Color = Color_Blue",
                                     "\tCase Else",
                                     "\t\t' Invalid value",
                                     "\tEnd Select",
                                     "",
                                     "",
                                     "End Property",
                                     ""}));
}

// Each parameter adds one dimension with upper bound 0, so row and col give "(0, 0)". The Get and
// the Let index the array with the parameter names in the order of the list.
TEST(PropertyTest, ArrayBackedPropertyIndexesWithItsParameters) {
    ProcedureDescription d = Backed("Cell", ProcType::kProperty, "Long", "m_Cell");
    d.parameterText = "row As Integer\r\ncol As Integer";
    const ProcedureTexts t = Generate(d);
    EXPECT_EQ(t.declarations,
              Text({"' Form-level variable used by Cell Property (modify as needed)",
                    "Private m_Cell(0, 0) As Long", ""}));
    EXPECT_TRUE(HasLines(t.procedureText, {"", "\tCell = m_Cell(row, col)", ""}));
    EXPECT_TRUE(HasLines(t.procedureText, {"", "\tm_Cell(row, col) = newValue", ""}));
    // "result" is what the Get assigns when there is no private variable, so its absence shows
    // that the array is really used.
    EXPECT_EQ(t.procedureText.find("result"), std::string::npos);
}

// HasLines matches whole lines, so "Private m_Caption$" is not satisfied by "Private m_Caption$ As
// String". That is what makes these rows able to detect a surplus As clause.
TEST(PropertyTest, APrivateVariableWithATypeCharacterIsDeclaredByTheCharacterAlone) {
    // "Private m_Caption$ As String" does not compile: the character is the type.
    struct Row {
        const char* name;
        std::string variable;
        std::string type;
        std::string parameters;
        int level;
        std::string declared;
    };
    // The two ^ rows belong together: at level 7 the character stands for LongLong and replaces
    // the As clause, while at level 6 it stays in the name as typed and "As Long" follows. In the
    // array row the bounds come after the character.
    const Row rows[] = {
        {"a String", "m_Caption$", "String", "", 4, "Private m_Caption$"},
        {"an array keeps its bounds", "m_Cell&", "Long", "row As Integer\r\ncol As Integer", 4,
         "Private m_Cell&(0, 0)"},
        {"a LongLong at level 7", "m_Count^", "LongLong", "", 7, "Private m_Count^"},
        {"^ is no type character below level 7", "m_Count^", "Long", "", 6,
         "Private m_Count^ As Long"},
        {"no type character", "m_Caption", "String", "", 4, "Private m_Caption As String"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProcedureDescription d = Backed("P", ProcType::kProperty, row.type, row.variable);
        d.parameterText = row.parameters;
        WizardOptions o = TestOptions();
        o.LanguageLevel = static_cast<std::int16_t>(row.level);
        EXPECT_TRUE(HasLines(Generate(d, o).declarations, {row.declared}))
            << Generate(d, o).declarations;
    }
}

// A collection is chosen only when three things hold: the key is a String, the property is
// read-only, and the type is not a user type. The later steps break one condition at a time and
// expect an array instead.
TEST(PropertyTest, StringKeyedReadOnlyPropertyUsesACollection) {
    ProcedureDescription d = Backed("Item", ProcType::kReadOnlyProperty, "Variant", "m_Item");
    d.parameterText = "key As String";
    EXPECT_EQ(Generate(d).declarations,
              Text({"' Form-level variable used by Item Property (modify as needed)",
                    "Private m_Item As New Collection", ""}));
    EXPECT_TRUE(HasLines(Generate(d).procedureText, {"\tItem = m_Item(key)"}));

    // Now there is a Let too. An item of a VB Collection cannot be assigned in place, whereas an
    // array element can.
    d.procType = ProcType::kProperty;
    EXPECT_TRUE(HasLines(Generate(d).declarations, {"Private m_Item(0) As Variant"}));
    // Back to read-only, so that the user type is the only thing that differs from the first case.
    d.procType = ProcType::kReadOnlyProperty;
    d.returnType = ReturnType::kUserType;
    d.returnTypeName = "TItem";
    EXPECT_TRUE(HasLines(Generate(d).declarations, {"Private m_Item(0) As TItem"}));
}

// VB assigns object references with Set, so all three places must change together: the Get's
// assignment, the second procedure's kind, which is Property Set instead of Let, and the
// assignment inside it.
TEST(PropertyTest, ObjectPropertyUsesSetOnBothSides) {
    ProcedureDescription d = Backed("Picture", ProcType::kProperty, "StdPicture", "m_Picture");
    // Set explicitly because Backed() fills in only the type's name and leaves its category at the
    // default.
    d.returnType = ReturnType::kVBObject;
    const ProcedureTexts t = Generate(d);
    EXPECT_TRUE(HasLines(t.declarations, {"Private m_Picture As StdPicture"}));
    EXPECT_TRUE(HasLines(t.procedureText, {"\tSet Picture = m_Picture"}));
    EXPECT_TRUE(HasLines(t.procedureText, {"Public Property Set Picture(newValue As StdPicture)"}));
    EXPECT_TRUE(HasLines(t.procedureText, {"\tSet m_Picture = newValue"}));
}

// Each half is recognised by its own assignment: "m_Size = newValue" belongs to the Let and "Size
// = m_Size" to the Get. One must be present and the other absent.
TEST(PropertyTest, WriteOnlyAndReadOnlyGetOneSideEach) {
    ProcedureDescription d = Backed("Size", ProcType::kWriteOnlyProperty, "Long", "m_Size");
    std::string text = Generate(d).procedureText;
    EXPECT_TRUE(HasLines(text, {"\tm_Size = newValue"}));
    EXPECT_EQ(text.find("Size = m_Size"), std::string::npos);
    d.procType = ProcType::kReadOnlyProperty;
    text = Generate(d).procedureText;
    EXPECT_TRUE(HasLines(text, {"\tSize = m_Size"}));
    // The name newValue occurs only as the parameter of the Let, so no part of that procedure is
    // left.
    EXPECT_EQ(text.find("newValue"), std::string::npos);
}

// The enumeration fields of Color() stay filled in, which shows that they have no effect without
// the variable: no constants and no Select Case, and the Get falls back to assigning "result".
TEST(PropertyTest, NoPrivateVariableMeansNoDeclarations) {
    ProcedureDescription d = Color();
    d.usePrivateVariable = false;
    const ProcedureTexts t = Generate(d);
    EXPECT_EQ(t.declarations, "");
    EXPECT_EQ(t.procedureText.find("Select Case"), std::string::npos);
    EXPECT_TRUE(HasLines(t.procedureText, {"\tColor = result"}));
}

// One change to Color() and the lines it must produce. Both lists are matched as blocks, so their
// lines have to follow each other directly in the text.
struct EnumRow {
    const char* name;
    // A plain function pointer, so the lambdas in the rows cannot capture anything; what they
    // change has to come in through the two arguments.
    void (*change)(ProcedureDescription&, WizardOptions&);
    std::vector<std::string> declarationLines;  // consecutive lines of the declarations
    std::vector<std::string> bodyLines;         // consecutive lines of the procedure text
};

// The row as a test's name and its failures name it.
void PrintTo(const EnumRow& row, std::ostream* out) { *out << row.name; }

class EnumTest : public testing::TestWithParam<EnumRow> {};

TEST_P(EnumTest, Lines) {
    const EnumRow& row = GetParam();
    WizardOptions o = TestOptions();
    // Built anew for each row, before the change is applied, so rows cannot influence each other.
    ProcedureDescription d = Color();
    row.change(d, o);
    const ProcedureTexts t = Generate(d, o);
    // An empty list means that the row makes no statement about the declarations.
    if (!row.declarationLines.empty()) {
        EXPECT_TRUE(HasLines(t.declarations, row.declarationLines)) << t.declarations;
    }
    EXPECT_TRUE(HasLines(t.procedureText, row.bodyLines)) << t.procedureText;
}

// The last number decides the variable's type: 32765 with three values ends at 32767 and fits an
// Integer, while 32766 ends at 32768 and needs a Long. At the top of the Long range the start
// moves down until the values fit: 2147483647 with three values starts at 2147483645. For "2.5",
// one is taken off first, 1.5 rounds to the even 2, and adding one gives 3. In constant names
// quotes vanish and blanks become underscores, while string literals double their quotes.
INSTANTIATE_TEST_SUITE_P(
    Rows, EnumTest,
    testing::Values(
        EnumRow{"QuotesDoubledAndRemovedFromConstants",
                [](ProcedureDescription& d, WizardOptions&) { d.enumValuesText = "Say \"Hi\""; },
                {"Const Color_Say_Hi = 1"},
                {"\tCase Color_Say_Hi", "\t\tColor = \"Say \"\"Hi\"\"\""}},
        EnumRow{"QuotesInTheLetCase",
                [](ProcedureDescription& d, WizardOptions&) { d.enumValuesText = "Say \"Hi\""; },
                {},
                {"\tCase \"say \"\"hi\"\"\"", "\t\tm_Color = Color_Say_Hi"}},
        EnumRow{"NumbersWithoutConstants",
                [](ProcedureDescription& d, WizardOptions&) { d.enumUseConstants = false; },
                {"Private m_Color As Integer", ""},
                {"\tCase 1", "\t\tColor = \"Red\"", "\tCase 2"}},
        EnumRow{"LetAssignsNumbersWithoutConstants",
                [](ProcedureDescription& d, WizardOptions&) { d.enumUseConstants = false; },
                {},
                {"\tCase \"red\"", "\t\tm_Color = 1"}},
        EnumRow{"FirstValueZero",
                [](ProcedureDescription& d, WizardOptions&) { d.enumFirstValue = "0"; },
                {"Const Color_Red = 0", "Const Color_Green = 1"},
                {"\tCase Color_Red"}},
        EnumRow{"FirstValueReadAsVal",
                [](ProcedureDescription& d, WizardOptions&) { d.enumFirstValue = "5 apples"; },
                {"Const Color_Red = 5", "Const Color_Green = 6", "Const Color_Blue = 7"},
                {"\tCase Color_Blue"}},
        EnumRow{"FirstValueMinusOneRoundsHalfToEven",
                [](ProcedureDescription& d, WizardOptions&) { d.enumFirstValue = "2.5"; },
                {"Const Color_Red = 3"},
                {"\tCase Color_Red"}},
        EnumRow{"NegativeFirstValue",
                [](ProcedureDescription& d, WizardOptions&) { d.enumFirstValue = "-1"; },
                {"Const Color_Red = -1", "Const Color_Green = 0", "Const Color_Blue = 1"},
                {"\tCase Color_Red"}},
        EnumRow{"CounterTemplate",
                [](ProcedureDescription&, WizardOptions& o) { o.EnumConstTemplate = "%P_%N"; },
                {"Const Color_1 = 1", "Const Color_2 = 2"},
                {"\tCase Color_1", "\t\tColor = \"Red\""}},
        EnumRow{"EmptyValueLineCountsToo",
                [](ProcedureDescription& d, WizardOptions&) {
                    // Between Red and Blue stand two empty lines, yet the row expects one empty
                    // value: it gets number 2, and Blue gets 3.
                    d.enumValuesText = "Red\r\n\r\n\r\nBlue";
                    // With plain numbers in the Case lines, the numbering can be read directly
                    // from the procedure text.
                    d.enumUseConstants = false;
                },
                {},
                {"\tCase 2", "\t\tColor = \"\"", "\tCase 3", "\t\tColor = \"Blue\""}},
        EnumRow{"CaseSensitiveKeepsCase",
                [](ProcedureDescription& d, WizardOptions&) { d.enumCaseSensitive = true; },
                {},
                {"\tSelect Case newValue", "\tCase \"Red\""}},
        EnumRow{"BlanksAroundValuesAreKept",
                [](ProcedureDescription& d, WizardOptions&) { d.enumValuesText = " Dark Red "; },
                {"Const Color__Dark_Red = 1"},
                {"\tCase Color__Dark_Red", "\t\tColor = \" Dark Red \""}},
        EnumRow{"NumbersEndingAtTheTopOfTheIntegerRangeFitAnInteger",
                [](ProcedureDescription& d, WizardOptions&) { d.enumFirstValue = "32765"; },
                {"Private m_Color As Integer", "", "Const Color_Red = 32765",
                 "Const Color_Green = 32766", "Const Color_Blue = 32767"},
                {"\tCase Color_Blue"}},
        EnumRow{"NumbersStartingAtTheBottomOfTheIntegerRangeFitAnInteger",
                [](ProcedureDescription& d, WizardOptions&) { d.enumFirstValue = "-32768"; },
                {"Private m_Color As Integer", "", "Const Color_Red = -32768"},
                {"\tCase Color_Red"}},
        EnumRow{"NumbersPastTheIntegerRangeNeedALong",
                [](ProcedureDescription& d, WizardOptions&) { d.enumFirstValue = "32766"; },
                {"Private m_Color As Long", "", "Const Color_Red = 32766",
                 "Const Color_Green = 32767", "Const Color_Blue = 32768"},
                {"\tCase Color_Blue"}},
        EnumRow{"FirstValuePastTheLongRangeIsClamped",
                [](ProcedureDescription& d, WizardOptions&) {
                    // Far beyond a Long, so it is cut to 2147483647 rather than overflowing.
                    d.enumFirstValue = "1e300";
                    // A single value, so the highest Long can itself be the first number. With
                    // three values the start would have to move down by two.
                    d.enumValuesText = "Red";
                },
                {"Private m_Color As Long", "", "Const Color_Red = 2147483647"},
                {"\tCase Color_Red"}},
        EnumRow{"LastValueAtTheTopOfTheLongRange",
                [](ProcedureDescription& d, WizardOptions&) { d.enumFirstValue = "2147483647"; },
                {"Private m_Color As Long", "", "Const Color_Red = 2147483645",
                 "Const Color_Green = 2147483646", "Const Color_Blue = 2147483647"},
                {"\tCase Color_Blue"}},
        EnumRow{"FirstValueBelowTheLongRangeIsTheLowestLong",
                [](ProcedureDescription& d, WizardOptions&) { d.enumFirstValue = "-1e300"; },
                {"Private m_Color As Long", "", "Const Color_Red = -2147483648",
                 "Const Color_Green = -2147483647"},
                {"\tCase Color_Red"}},
        EnumRow{"LowestLongWithoutConstants",
                [](ProcedureDescription& d, WizardOptions&) {
                    // The lowest Long must be accepted unchanged and written with its sign as a
                    // plain number; the next value counts up towards zero, to -2147483647.
                    d.enumFirstValue = "-2147483648";
                    d.enumUseConstants = false;
                },
                {"Private m_Color As Long"},
                {"\tCase -2147483648", "\t\tColor = \"Red\"", "\tCase -2147483647"}}),
    [](const auto& rowInfo) { return rowInfo.param.name; });

// Two ways for a constant's name to end up empty, of which only one is reported.
TEST(PropertyTest, EmptyConstantNameShowsTheMessage) {
    ProcedureDescription d = Color();
    // The first value is three blanks and the second three dots.
    d.enumValuesText = "   \r\n...";
    WizardOptions o = TestOptions();
    // The value alone forms the name. With the property's name in the template, the result would
    // not be empty.
    o.EnumConstTemplate = "%V";
    const ProcedureTexts t = Generate(d, o);
    // A name of blanks is refused with the message; one of faulty characters is repaired to
    // nothing silently.
    EXPECT_TRUE(HasLines(t.declarations, {"Const  = 1", "Const  = 2"}));
    // Two constants lost their names but just one notice is expected. The ASSERT also guards the
    // access to notices[0] below.
    ASSERT_EQ(t.notices.size(), 1u);
    EXPECT_EQ(t.notices[0].text, "Please type a valid VB identificator");
}

}  // namespace
}  // namespace stubsmith
