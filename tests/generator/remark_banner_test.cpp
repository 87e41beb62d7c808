// The remark banner: template lines, placeholders, parameter list and wrapping.
#include "generator/remark_banner.h"

#include <gtest/gtest.h>

#include <ostream>

#include "generator_fixture.h"

namespace stubsmith {
namespace {

using namespace testing_support;

// An apostrophe and 60 dashes. A rule has no blank to break at, so wrapping leaves it whole.
const std::string kRule = "'" + std::string(60, '-');
constexpr std::string_view kTwoParameters = "  a : \r\n  b : \r\n";

// The values for the placeholders: the procedure's name, the author and the clock, which is fixed
// so that the date in the banner never changes.
TemplateContext Context() { return TemplateContext{"Calc", "Ann", FixedClock()}; }

// The tab is the indentation put in front of each comment line, which is why expectations are
// passed through Tabbed(). The parameter list arrives ready-made, each entry ending in CRLF.
std::string Banner(const RemarkState& state, std::string_view params = kTwoParameters,
                   const WizardOptions& o = TestOptions()) {
    return GetRemarks("\t", params, state, o, Context());
}

std::vector<std::string> Tabbed(std::vector<std::string> lines) {
    for (std::string& line : lines) line = "\t" + line;
    return lines;
}

// The fixed time 1997, 2, 3, 9, 5, 59 appears as "02-03-1997 09:05": month before day, and the 59
// seconds are cut off, not rounded up.
TEST(RemarkBannerTest, FunctionWithParameters) {
    const RemarkState state{RemarkPlacement::kAfter, true, "Adds two numbers.",
                            ProcType::kFunction};
    EXPECT_EQ(Banner(state),
              Text(Tabbed({kRule, "' Adds two numbers.", "' ", "' Author:     Ann",
                           "' Created on: 02-03-1997 09:05", "' ", "' Parameters", "' ",
                           "'   a : ", "'   b : ", "' ", "' Return Value:", kRule})));
}

// The separator line in front of "Return Value:" goes with it, so the closing rule follows the
// last parameter directly.
TEST(RemarkBannerTest, SubDropsTheReturnValue) {
    const RemarkState state{RemarkPlacement::kBefore, true, "Adds two numbers.", ProcType::kSub};
    EXPECT_EQ(Banner(state), Text(Tabbed({kRule, "' Adds two numbers.", "' ", "' Author:     Ann",
                                          "' Created on: 02-03-1997 09:05", "' ", "' Parameters",
                                          "' ", "'   a : ", "'   b : ", kRule})));
}

TEST(RemarkBannerTest, PropertiesDropTheReturnValueToo) {
    const RemarkState state{RemarkPlacement::kBefore, true, "x", ProcType::kProperty};
    EXPECT_EQ(Banner(state).find("Return Value"), std::string::npos);
}

// The "Return Value:" heading disappears along with the list, even though both states describe a
// Function.
TEST(RemarkBannerTest, NoParametersOrNoDescriptionDropsTheListLine) {
    const std::string expected = Text(Tabbed({kRule, "' Adds.", "' ", "' Author:     Ann",
                                              "' Created on: 02-03-1997 09:05", "' ", kRule}));
    EXPECT_EQ(Banner({RemarkPlacement::kAfter, true, "Adds.", ProcType::kFunction}, ""), expected);
    // Here the parameters are passed in, and the false in the state alone suppresses them.
    EXPECT_EQ(Banner({RemarkPlacement::kAfter, false, "Adds.", ProcType::kFunction}), expected);
}

// The full banner of the Function above has 13 lines, so 12 remain. The separator moves up to
// index 1, right below the rule.
TEST(RemarkBannerTest, EmptyRemarkDropsItsLine) {
    const std::string banner = Banner({RemarkPlacement::kAfter, true, "", ProcType::kFunction});
    EXPECT_EQ(Lines(banner).size(), 12u);
    EXPECT_EQ(Lines(banner)[1], "\t' ");
}

// Neither template nor parameters are used, and no blank follows the apostrophe. An empty remark
// gives an empty text, not a lone apostrophe.
TEST(RemarkBannerTest, PlacementZeroShowsTheRemarkAlone) {
    EXPECT_EQ(Banner({RemarkPlacement::kNone, true, "first\r\nsecond", ProcType::kFunction}),
              Text({"\t'first", "\t'second"}));
    EXPECT_EQ(Banner({RemarkPlacement::kNone, true, "", ProcType::kFunction}), "");
}

TEST(RemarkBannerTest, TemplateLinesAndLeads) {
    WizardOptions o = TestOptions();
    // Clears the built-in template first, so that only the lines set below can appear.
    for (std::string& line : o.RemarkLines) line.clear();
    o.RemarkLine(1) = "top %P";
    o.RemarkLine(3) = "   ";
    o.RemarkLine(4) = "  %R";
    o.RemarkLine(5) = "";
    o.RemarkLine(6) = "";
    const RemarkState state{RemarkPlacement::kAfter, true, "a %P b%N\r\nc\r\n",
                            ProcType::kFunction};
    // Line 2 empty gives "' "; three blanks give four; the remark keeps its own %P and %N and
    // its lines take the lead; a final line break adds no line; lines past the last are gone.
    EXPECT_EQ(GetRemarks("", "", state, o, Context()),
              Text({"'top Calc", "' ", "'    ", "'  a %P b%N", "'  c"}));

    for (std::string& line : o.RemarkLines) line.clear();
    EXPECT_EQ(GetRemarks("", "", state, o, Context()), "");
    // Lines are numbered from 1, and empty ones count as long as a filled one follows: the 19
    // before this one are all written.
    o.RemarkLine(20) = "last";
    EXPECT_EQ(Lines(GetRemarks("", "", state, o, Context())).size(), 20u);
}

// One final break merely ends the last line, as the test above shows; only the second one opens a
// new, empty line.
TEST(RemarkBannerTest, TwoFinalLineBreaksAddOneEmptyLine) {
    EXPECT_EQ(Banner({RemarkPlacement::kNone, true, "x\r\n\r\n", ProcType::kSub}),
              Text({"\t'x", "\t'"}));
}

struct WrapRow {
    const char* name;
    // Passed on as it is, so zero and negative widths also reach the wrapping code.
    int maxLength;
    std::string remark;
    std::vector<std::string> expected;  // comment lines without tb and apostrophe
};

// The row as a test's name and its failures name it.
void PrintTo(const WrapRow& row, std::ostream* out) { *out << row.name; }

class WrapTest : public testing::TestWithParam<WrapRow> {};

TEST_P(WrapTest, Lines) {
    const WrapRow& row = GetParam();
    WizardOptions o = TestOptions();
    o.RemarkMaxLength = static_cast<std::int16_t>(row.maxLength);
    std::vector<std::string> expected;
    for (const std::string& line : row.expected) expected.push_back("'" + line);
    // Placement kNone keeps the template out, so the output is nothing but the wrapped remark.
    EXPECT_EQ(GetRemarks("", "", {RemarkPlacement::kNone, true, row.remark, ProcType::kSub}, o,
                         Context()),
              Text(expected));
}

const std::string k29(29, 'a');
const std::string k40(40, 'b');
// 29 + 1 + 29 = 59 characters, one below the width of 60, while k60 reaches it exactly. Together
// they mark the border between keeping a piece and breaking it.
const std::string k59 = std::string(29, 'x') + " " + std::string(29, 'y');
const std::string k60 = std::string(30, 'x') + " " + std::string(29, 'y');

// A piece shorter than the width stays whole. Otherwise it breaks at the last blank within the
// width, and that blank opens the next line: "aa bb cc dd ee" at 10 breaks at the blank at index 8
// into "aa bb cc" and " dd ee". Without a usable blank there, the next one further on is taken, so
// long words are never cut. A blank at the very start does not count, as breaking there would give
// an empty piece.
INSTANTIATE_TEST_SUITE_P(
    Rows, WrapTest,
    testing::Values(
        WrapRow{"ShorterPieceIsKept", 60, k59, {k59}},
        WrapRow{"PieceAtTheWidthBreaksAtItsBlank",
                60,
                k60,
                {std::string(30, 'x'), " " + std::string(29, 'y')}},
        WrapRow{"RuleWithoutBlankIsKept", 60, std::string(60, '-'), {std::string(60, '-')}},
        WrapRow{"SeventyWithBlankAtThirty", 60, k29 + " " + k40, {k29, " " + k40}},
        WrapRow{"LastBlankWithinTheWidth", 10, "aa bb cc dd ee", {"aa bb cc", " dd ee"}},
        WrapRow{"LongWordBreaksAtTheNextBlank",
                10,
                std::string(15, 'w') + " tail",
                {std::string(15, 'w'), " tail"}},
        WrapRow{"LeadingBlankPieceBreaksAfterItsWord",
                5,
                "aaaa bbbbbbbb cc",
                {"aaaa", " bbbbbbbb", " cc"}},
        WrapRow{"WidthZeroBreaksAtEveryBlank", 0, "ab cd ef", {"ab", " cd", " ef"}},
        WrapRow{"WidthOneBreaksAtEveryBlank", 1, "ab cd", {"ab", " cd"}},
        WrapRow{"NegativeWidthActsAsZero", -5, "ab cd", {"ab", " cd"}},
        WrapRow{"RunOfBlanksBreaksWithinTheWidth", 2, "x    ", {"x", " ", " ", " ", " "}},
        WrapRow{"InnerRunOfBlanks", 4, "ab    cd", {"ab ", "  ", " cd"}}),
    [](const auto& rowInfo) { return rowInfo.param.name; });

TEST(RemarkBannerTest, WrappingKeepsEveryCharacter) {
    // Whatever the width, the comment lines put back together are the remark.
    const std::string remark = "  one two  three\r\n   four five six seven eight nine ten  ";
    for (int width : {0, 1, 2, 3, 5, 8, 13, 60}) {
        WizardOptions o = TestOptions();
        o.RemarkMaxLength = static_cast<std::int16_t>(width);
        const std::string banner = GetRemarks(
            "", "", {RemarkPlacement::kNone, true, remark, ProcType::kSub}, o, Context());
        std::string joined;
        for (const std::string& line : Lines(banner)) {
            // Checked before the first character is taken off, so that a line without an
            // apostrophe cannot lose a character of the remark unnoticed.
            ASSERT_EQ(line[0], '\'');
            joined += line.substr(1);
        }
        std::string expected = remark;
        // The remark's only line break became a border between comment lines, which joining
        // removes, so it has to go from the expected text too.
        expected.erase(expected.find("\r\n"), 2);
        EXPECT_EQ(joined, expected) << "width " << width;
    }
}

TEST(RemarkBannerTest, GeneratorPlacesTheBanner) {
    ProcedureDescription d = Procedure("Calc", ProcType::kSub);
    d.remark = "Hello.";
    d.remarkPlacement = RemarkPlacement::kBefore;
    WizardOptions o = TestOptions();
    for (std::string& line : o.RemarkLines) line.clear();
    o.RemarkLine(1) = "%R";
    // Above the declaration the banner is still indented by a tab, and one empty line follows it.
    EXPECT_TRUE(
        Generate(d, o).procedureText.starts_with("\t'Hello.\r\n\r\nPublic Sub Calc()\r\n\r\n\r\n"));
    d.remarkPlacement = RemarkPlacement::kAfter;
    EXPECT_TRUE(
        Generate(d, o).procedureText.starts_with("Public Sub Calc()\r\n\r\n\r\n\t'Hello.\r\n\r\n"));
    d.remarkPlacement = RemarkPlacement::kNone;
    // With kNone the template must not show, yet the remark lands in the same place as with
    // kAfter.
    o.RemarkLine(1) = "ignored %R";
    EXPECT_TRUE(
        Generate(d, o).procedureText.starts_with("Public Sub Calc()\r\n\r\n\r\n\t'Hello.\r\n\r\n"));
    // Both procedures of a pair carry the same banner.
    d.procType = ProcType::kProperty;
    const std::string pair = Generate(d, o).procedureText;
    // The first and the last occurrence differ only if there are at least two. With none at all,
    // both searches give npos and the check fails as well.
    EXPECT_NE(pair.find("\t'Hello."), pair.rfind("\t'Hello."));
}

}  // namespace
}  // namespace stubsmith
