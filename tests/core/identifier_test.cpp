// The identifier check.
#include "core/identifier.h"

#include <gtest/gtest.h>

#include <ostream>

namespace stubsmith {
namespace {

struct IdentifierRow {
    const char* name;
    const char* input;
    SuffixMode suffix;
    ReportMode report;
    bool expectedOk;
    const char* expectedText;
    const char* expectedMessage;  // empty: no message
};

// The row as a test's name and its failures name it.
void PrintTo(const IdentifierRow& row, std::ostream* out) { *out << row.name; }

class CheckIdentifierTest : public testing::TestWithParam<IdentifierRow> {};

TEST_P(CheckIdentifierTest, Verdict) {
    const IdentifierRow& r = GetParam();
    std::string name = r.input;
    CollectingSink sink;
    EXPECT_EQ(CheckIdentifier(name, r.suffix, r.report, &sink), r.expectedOk);
    EXPECT_EQ(name, r.expectedText);
    // The check without a copy judges every input as the silent check does.
    std::string silent = r.input;
    EXPECT_EQ(IsIdentifier(r.input, r.suffix), CheckIdentifier(silent, r.suffix));
    if (*r.expectedMessage) {
        ASSERT_EQ(sink.notices.size(), 1u);
        EXPECT_EQ(sink.notices[0].text, r.expectedMessage);
        EXPECT_EQ(sink.notices[0].icon, MessageIcon::kExclamation);
    } else {
        EXPECT_TRUE(sink.notices.empty());
    }
}

constexpr SuffixMode kPlain = SuffixMode::kNone;
constexpr SuffixMode kSuffix = SuffixMode::kTypeSuffix;
constexpr ReportMode kSilent = ReportMode::kSilent;
constexpr ReportMode kReport = ReportMode::kReport;
constexpr ReportMode kRepair = ReportMode::kRepair;

INSTANTIATE_TEST_SUITE_P(
    Rows, CheckIdentifierTest,
    testing::Values(
        IdentifierRow{"LeadingDigit", "1Proc", kPlain, kSilent, false, "1Proc", ""},
        IdentifierRow{"LeadingUnderscore", "_Proc", kPlain, kSilent, false, "_Proc", ""},
        IdentifierRow{"InnerDigitAndUnderscore", "Proc_1", kPlain, kSilent, true, "Proc_1", ""},
        IdentifierRow{"TrimmedEvenWhenSilent", "  Calc  ", kPlain, kSilent, true, "Calc", ""},
        IdentifierRow{"SuffixRefusedWithoutMode", "Name$", kPlain, kSilent, false, "Name$", ""},
        IdentifierRow{"SuffixAccepted", "Name$", kSuffix, kSilent, true, "Name$", ""},
        IdentifierRow{"ArrayAccepted", "m_Arr()", kSuffix, kSilent, true, "m_Arr()", ""},
        IdentifierRow{"SuffixBeforeArrayRefused", "m_Arr$()", kSuffix, kSilent, false, "m_Arr$()",
                      ""},
        IdentifierRow{"InnerParensRefused", "a(b)", kSuffix, kSilent, false, "a(b)", ""},
        IdentifierRow{"SuffixNotLastRefused", "a$b", kSuffix, kSilent, false, "a$b", ""},
        IdentifierRow{"HighCharacterRefused", "caf\xE9", kPlain, kSilent, false, "caf\xE9", ""},
        IdentifierRow{"ReportQuotesTrimmedName", " My Proc ", kPlain, kReport, false, "My Proc",
                      "\"My Proc\" is not a valid VB identificator"},
        IdentifierRow{"ReportEmpty", "   ", kPlain, kReport, false, "",
                      "Please type a valid VB identificator"},
        IdentifierRow{"SilentEmpty", "", kPlain, kSilent, false, "", ""},
        IdentifierRow{"RepairBlank", "My Proc", kPlain, kRepair, true, "My_Proc", ""},
        IdentifierRow{"RepairRemovesDots", "a..b", kPlain, kRepair, true, "ab", ""},
        IdentifierRow{"RepairRemovesLeadingDigits", "12ab", kPlain, kRepair, true, "ab", ""},
        IdentifierRow{"RepairSuffixBeforeArray", "v#()", kSuffix, kRepair, true, "v()", ""},
        IdentifierRow{"RepairToNothingIsStillTrue", "..", kPlain, kRepair, true, "", ""},
        IdentifierRow{"RepairEmptyReports", "  ", kSuffix, kRepair, false, "",
                      "Please type a valid VB identificator"},
        IdentifierRow{"RepairQuotes", "say \"hi\"", kPlain, kRepair, true, "say_hi", ""}),
    [](const auto& rowInfo) { return rowInfo.param.name; });

}  // namespace
}  // namespace stubsmith
