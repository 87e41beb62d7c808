// Leading-number reading and half-to-even rounding.
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace stubsmith {
namespace {

struct NumberRow {
    const char* name;
    const char* text;
    NumberBlanks blanks;
    double expected;
};

// The row as a test's name and its failures name it.
void PrintTo(const NumberRow& row, std::ostream* out) { *out << row.name; }

class LeadingNumberTest : public testing::TestWithParam<NumberRow> {};

TEST_P(LeadingNumberTest, Reads) {
    const NumberRow& row = GetParam();
    EXPECT_EQ(LeadingNumber(row.text, row.blanks), row.expected) << row.text;
}

constexpr NumberBlanks kLead = NumberBlanks::kLeadingOnly;
constexpr NumberBlanks kAny = NumberBlanks::kAnywhere;

INSTANTIATE_TEST_SUITE_P(
    Rows, LeadingNumberTest,
    testing::Values(
        NumberRow{"Plain", "42", kLead, 42}, NumberRow{"Empty", "", kLead, 0},
        NumberRow{"NoNumber", "abc", kLead, 0}, NumberRow{"LeadingBlanks", "   7", kLead, 7},
        NumberRow{"TrailingText", "5 apples", kLead, 5}, NumberRow{"Negative", "-12", kLead, -12},
        NumberRow{"PlusSign", "+3", kLead, 3}, NumberRow{"Fraction", "2.5", kLead, 2.5},
        NumberRow{"FractionOnly", ".5", kLead, 0.5}, NumberRow{"DotAlone", ".", kLead, 0},
        NumberRow{"TrailingDot", "3.", kLead, 3}, NumberRow{"Exponent", "1e3", kLead, 1000},
        NumberRow{"NegativeExponent", "25E-1", kLead, 2.5},
        NumberRow{"ExponentWithoutDigits", "4e", kLead, 4},
        NumberRow{"InnerBlankEndsNumber", "1 2", kLead, 1},
        NumberRow{"InnerBlankSkippedByVal", "1 2", kAny, 12},
        NumberRow{"TabSkippedByVal", "\t-\t3", kAny, -3},
        NumberRow{"TabNotSkippedInFile", "\t3", kLead, 0},
        NumberRow{"ValExponentD", "2d2", kAny, 200},
        NumberRow{"FileExponentDIsText", "2d2", kLead, 2},
        NumberRow{"Underflow", "1e-99999", kLead, 0},
        NumberRow{"ManyZeros", "0.000000000000000000000000000000000000000001e-400", kLead, 0}),
    [](const auto& rowInfo) { return rowInfo.param.name; });

TEST(LeadingNumberTest, HugeValuesBecomeInfinities) {
    EXPECT_EQ(LeadingNumber("1e99999", kLead), INFINITY);
    EXPECT_EQ(LeadingNumber("-1e99999999999999999999", kLead), -INFINITY);
    EXPECT_EQ(LeadingNumber(std::string(400, '9'), kLead), INFINITY);
    EXPECT_EQ(LeadingNumber("0.001e400", kLead), INFINITY);
    // Exponents at the edge of a 64-bit integer.
    EXPECT_EQ(LeadingNumber("1e9223372036854775807", kLead), INFINITY);
    EXPECT_EQ(LeadingNumber("-5e9223372036854775807", kLead), -INFINITY);
    EXPECT_EQ(LeadingNumber("1e-9223372036854775808", kLead), 0);
    EXPECT_EQ(LeadingNumber("0.0001e-9223372036854775807", kLead), 0);
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
    EXPECT_EQ(RoundHalfEven(-0.4), 0);
}

}  // namespace
}  // namespace stubsmith
