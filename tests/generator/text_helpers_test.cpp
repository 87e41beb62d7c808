// Replacement, template expansion, line-break tidying and the identifier check.
#include "generator/text_helpers.h"

#include <gtest/gtest.h>

#include <ostream>

namespace stubsmith {
namespace {

// The splice loop the replacement must agree with: copy, splice, resume after the insert.
std::string SpliceLoop(std::string s, const std::string& search, const std::string& replace,
                       bool caseSensitive) {
    // An empty search would match at each position without consuming text, so the loop below would
    // insert the replacement forever.
    if (search.empty()) return s;
    std::size_t pos = 0;
    while (true) {
        std::size_t found = std::string::npos;
        // Written as a sum because s.size() - search.size() would wrap to a huge unsigned value
        // when the search is longer than the text.
        for (std::size_t i = pos; i + search.size() <= s.size(); ++i) {
            bool match = true;
            for (std::size_t k = 0; k < search.size() && match; ++k) {
                char a = s[i + k];
                char b = search[k];
                match = caseSensitive ? a == b : LowerCase1252(a) == LowerCase1252(b);
            }
            if (match) {
                found = i;
                break;
            }
        }
        if (found == std::string::npos) return s;
        s = s.substr(0, found) + replace + s.substr(found + search.size());
        // Resuming behind the insert is what ends the loop when the replacement contains the
        // search. For "aaa" with "a" to "aa", the text grows to "aaaa", "aaaaa" and "aaaaaa" while
        // pos goes 2, 4, 6, where no room is left for a match.
        pos = found + replace.size();
    }
}

// The name becomes part of the test's name in GoogleTest, so it must be unique among the rows and
// made of letters and digits.
struct ReplaceRow {
    const char* name;
    const char* source;
    const char* search;
    const char* replace;
    bool caseSensitive;
    const char* expected;
};

// The row as a test's name and its failures name it.
void PrintTo(const ReplaceRow& row, std::ostream* out) { *out << row.name; }

class ReplaceStringTest : public testing::TestWithParam<ReplaceRow> {};

// The loop is held to the handwritten results as well, which is what allows the generated test
// below to use it as the source of its expected values.
TEST_P(ReplaceStringTest, MatchesTheSpliceLoop) {
    const ReplaceRow& r = GetParam();
    EXPECT_EQ(ReplaceString(r.source, r.search, r.replace, r.caseSensitive), r.expected);
    EXPECT_EQ(SpliceLoop(r.source, r.search, r.replace, r.caseSensitive), r.expected);
}

// In OverlapIsNotRescanned, three spaces become two: the first pair shrinks to one space, and that
// space is not paired again with the third. FourBreaksHalve follows the same rule with line
// breaks, two pairs giving two breaks.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplaceStringTest,
    testing::Values(ReplaceRow{"ReplacementContainsSearch", "aaa", "a", "aa", true, "aaaaaa"},
                    ReplaceRow{"EmptyReplacement", "a&b&&c", "&", "", true, "abc"},
                    ReplaceRow{"CaseSensitiveMisses", "ABC", "b", "x", true, "ABC"},
                    ReplaceRow{"CaseInsensitiveHits", "ABC", "b", "x", false, "AxC"},
                    ReplaceRow{"OverlapIsNotRescanned", "a   b", "  ", " ", true, "a  b"},
                    ReplaceRow{"EmptySearchLeavesSource", "abc", "", "x", true, "abc"},
                    ReplaceRow{"NoOccurrence", "abc", "z", "y", true, "abc"},
                    ReplaceRow{"WholeText", "%P", "%P", "Calc", true, "Calc"},
                    ReplaceRow{"AccentedLettersFold", "\xC9t\xE9", "\xE9", "e", false, "ete"},
                    ReplaceRow{"FourBreaksHalve", "\r\n\r\n\r\n\r\n", "\r\n\r\n", "\r\n", true,
                               "\r\n\r\n"}),
    [](const auto& rowInfo) { return rowInfo.param.name; });

// The parameterized tests run under the name Rows/ReplaceStringTest, so this plain test can share
// the suite's name without mixing fixtures.
TEST(ReplaceStringTest, AgreesWithTheSpliceLoopOnGeneratedTexts) {
    // Small alphabets make many overlapping and adjacent occurrences.
    const std::string searches[] = {"a", "ab", "aa", "aba", "B"};
    const std::string replaces[] = {"", "a", "b", "aab", "xyz"};
    // A fixed seed gives the same texts on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    unsigned seed = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string source;
        // Lengths run from 0 to 16, so the empty source is covered, as are sources shorter than
        // the search.
        for (int i = 0; i < round % 17; ++i) {
            seed = seed * 1103515245 + 12345;
            // The letter is taken from the higher bits because the low bits of such a generator
            // repeat after very few steps.
            source += "abAB"[(seed >> 16) % 4];
        }
        for (const std::string& search : searches) {
            for (const std::string& replace : replaces) {
                for (bool cs : {true, false}) {
                    const std::string expected = SpliceLoop(source, search, replace, cs);
                    ASSERT_EQ(ReplaceString(source, search, replace, cs), expected)
                        << source << " / " << search << " / " << replace << " / " << cs;
                    // ReplaceStringInPlace takes no case flag, so it is compared with the
                    // case-sensitive result alone.
                    if (cs) {
                        // The in-place form, for every replacement short or long.
                        std::string inPlace = source;
                        ReplaceStringInPlace(inPlace, search, replace);
                        ASSERT_EQ(inPlace, expected)
                            << source << " / " << search << " / " << replace << " (in place)";
                    }
                }
            }
        }
    }
}

// The clock captures the time by value, so it stays valid after this function has returned.
TemplateContext ContextAt(LocalTime t, std::string nameBox = "Calc", std::string author = "Ann") {
    return TemplateContext{std::move(nameBox), std::move(author), [t] { return t; }};
}

// One-digit fields show the padding with zeros, different values for month and day expose a swap,
// and 59 seconds show that 09:05 is cut off rather than rounded up.
constexpr LocalTime kMorning{1997, 2, 3, 9, 5, 59};

// The optional third argument takes the place of the name box for %P. Placeholders are
// case-sensitive, and an unknown one or a lone percent sign at the end stays as it is.
TEST(UseTemplateTest, ExpandsThePlaceholders) {
    const TemplateContext c = ContextAt(kMorning);
    EXPECT_EQ(UseTemplate("%P_Err", c), "Calc_Err");
    EXPECT_EQ(UseTemplate("%P_Err", c, "CalcLet"), "CalcLet_Err");
    EXPECT_EQ(UseTemplate("%p_Err", c), "%p_Err");
    EXPECT_EQ(UseTemplate("%P%P", c, "A"), "AA");
    EXPECT_EQ(UseTemplate("callInProgress", c), "callInProgress");
    EXPECT_EQ(UseTemplate("%T", c), "09:05");
    EXPECT_EQ(UseTemplate("%D", c), "02-03-1997");
    EXPECT_EQ(UseTemplate("by %A on %D %T", c), "by Ann on 02-03-1997 09:05");
    EXPECT_EQ(UseTemplate("%T", ContextAt({1997, 2, 3, 21, 5, 0})), "21:05");
    EXPECT_EQ(UseTemplate("%Q and 100%", c), "%Q and 100%");
}

TEST(UseTemplateTest, NameBoxIsUsedAsTyped) {
    EXPECT_EQ(UseTemplate("[%P]", ContextAt(kMorning, " Calc ")), "[ Calc ]");
}

// Pins the order name, author, date: "%P" becomes "n%A", then "nAnn %D", then "nAnn 02-03-1997".
// With the date expanded before the author, the %D brought in by the author would be left
// standing.
TEST(UseTemplateTest, LaterPlaceholdersExpandInsideEarlierInsertions) {
    // The procedure name may carry %A, the author %D; each later step sees them.
    const TemplateContext c = ContextAt(kMorning, "x", "Ann %D");
    EXPECT_EQ(UseTemplate("%P", c, "n%A"), "nAnn 02-03-1997");
    // What a step inserts is not expanded by that same step.
    EXPECT_EQ(UseTemplate("%P", c, "%P"), "%P");
}

TEST(UseTemplateTest, ReadsTheClockOnlyForDateAndTime) {
    int reads = 0;
    TemplateContext c{"Calc", "Ann", [&reads] {
                          ++reads;
                          return kMorning;
                      }};
    UseTemplate("%P_Err", c);
    EXPECT_EQ(reads, 0);
    UseTemplate("%D %T", c);
    // Two reads, as the date and the time each ask the clock for themselves.
    EXPECT_EQ(reads, 2);
}

// Leading breaks are removed altogether; elsewhere each pair becomes one break in a single pass.
// Three breaks are a pair and a single and leave two, five are two pairs and a single and leave
// three. A lone \n or \r does not count as a break.
TEST(CollapseLineBreaksTest, Cases) {
    EXPECT_EQ(CollapseLineBreaks("\r\n\r\nA\r\n\r\nB\r\n"), "A\r\nB\r\n");
    EXPECT_EQ(CollapseLineBreaks("A\r\n\r\n\r\nB"), "A\r\n\r\nB");
    EXPECT_EQ(CollapseLineBreaks("A\r\n\r\n\r\n\r\n\r\nB"), "A\r\n\r\n\r\nB");
    EXPECT_EQ(CollapseLineBreaks("\r\n\r\n\r\n"), "");
    EXPECT_EQ(CollapseLineBreaks("A\nB\r"), "A\nB\r");
}

}  // namespace
}  // namespace stubsmith
