// Built-in defaults of the options record and its key table.
#include "options/wizard_options.h"

#include <gtest/gtest.h>

#include <set>

namespace stubsmith {
namespace {

TEST(WizardOptionsTest, NewRecordIsEmpty) {
    WizardOptions o;
    EXPECT_EQ(o.IndentTabs, 0);
    EXPECT_EQ(o.ErrorLabelTemplate, "");
    for (const std::string& line : o.RemarkLines) EXPECT_EQ(line, "");
}

TEST(WizardOptionsTest, BuiltInDefaults) {
    const WizardOptions o = BuiltInOptions();
    EXPECT_EQ(o.ShowLocalVariables, 1);
    EXPECT_EQ(o.ShowTrace, 1);
    EXPECT_EQ(o.ErrorLabelTemplate, "%P_Err");
    EXPECT_EQ(o.ErrorHandlerStatement, "Resume Next");
    EXPECT_EQ(o.TraceRoutine, "Trace");
    EXPECT_EQ(o.TraceEnterTemplate, "Entering %P");
    EXPECT_EQ(o.TraceExitTemplate, "Exiting %P");
    EXPECT_EQ(o.TraceErrorTemplate, "Error in %P");
    EXPECT_EQ(o.TraceEnter, 1);
    EXPECT_EQ(o.TraceExit, 1);
    EXPECT_EQ(o.TraceErrors, 1);
    EXPECT_EQ(o.TraceRem, 0);
    EXPECT_EQ(o.TraceIfBlock, 0);
    EXPECT_EQ(o.IndentTabs, 1);
    EXPECT_EQ(o.TabSpaces, 4);
    EXPECT_EQ(o.ExitLabelTemplate, "%P_Exit");
    EXPECT_EQ(o.RecursionVariableTemplate, "callInProgress");
    EXPECT_EQ(o.PrivatePropTemplate, "m_%P");
    EXPECT_EQ(o.AddEnumConst, 1);
    EXPECT_EQ(o.EnumFirstValue, 1);
    EXPECT_EQ(o.EnumConstTemplate, "%P_%V");
    EXPECT_EQ(o.RemarkBanner, 0);
    EXPECT_EQ(o.RemarkMaxLength, 60);
    EXPECT_EQ(o.AddParamDescription, 1);

    const std::string rule(60, '-');
    const std::string expected[] = {rule,
                                    " %R",
                                    "",
                                    " Author:     %A",
                                    " Created on: %D %T",
                                    "",
                                    " Parameters%N%L%NReturn Value:",
                                    rule};
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(o.RemarkLine(n), expected[n - 1]) << "line " << n;
    for (int n = 9; n <= 20; ++n) EXPECT_EQ(o.RemarkLine(n), "") << "line " << n;
}

TEST(WizardOptionsTest, DefaultsKeepLaterRemarkLinesAndAuthor) {
    WizardOptions o;
    o.RemarkLine(3) = "changed";
    o.RemarkLine(9) = "kept nine";
    o.RemarkLine(20) = "kept twenty";
    o.AuthorName = "Ann";
    o.TabSpaces = 8;
    ApplyBuiltInDefaults(o);
    EXPECT_EQ(o.RemarkLine(3), "");
    EXPECT_EQ(o.RemarkLine(9), "kept nine");
    EXPECT_EQ(o.RemarkLine(20), "kept twenty");
    EXPECT_EQ(o.AuthorName, "Ann");
    EXPECT_EQ(o.TabSpaces, 4);
}

TEST(OptionKeysTest, EveryKeyReachesItsOwnField) {
    // Setting each key to a distinct value must change exactly one field, and a second lookup
    // by any case of the name must find the same key.
    std::set<std::string> names;
    for (const OptionKey& key : OptionKeys()) {
        EXPECT_TRUE(names.insert(std::string(key.name)).second) << key.name;
        WizardOptions o = BuiltInOptions();
        const WizardOptions before = o;
        if (key.type == OptionType::kText) {
            GetText(o, key) = "x";
            EXPECT_EQ(GetText(o, key), "x");
        } else {
            SetNumber(o, key, key.maxValue);
            EXPECT_EQ(GetNumber(o, key), key.maxValue) << key.name;
        }
        EXPECT_NE(o, before) << key.name;
        std::string upper(key.name);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(FindOptionKey(upper), &key);
    }
    EXPECT_EQ(names.size(), 26u);
    // The reader's second name for the banner placement.
    EXPECT_EQ(FindOptionKey("addremark"), FindOptionKey("RemarkBanner"));
    EXPECT_EQ(FindOptionKey("RemarkLines"), nullptr);
    EXPECT_EQ(FindOptionKey("AuthorName"), nullptr);
}

}  // namespace
}  // namespace stubsmith
