// The output accumulators and the text that Finish delivers.
#include "wizard/finish.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/generator/generator_fixture.h"

namespace stubsmith {
namespace {

using namespace testing_support;

TEST(AccumulatorTest, QueuesProceduresAndKeepsTheFirstBody) {
    SourceAccumulator acc;
    const ProcedureTexts first = Generate(Procedure("One", ProcType::kSub));
    const ProcedureTexts second = Generate(Procedure("Two", ProcType::kSub));
    acc.Append(first);
    EXPECT_EQ(acc.GeneratedCount(), 1);
    EXPECT_EQ(acc.GeneratedBody(), first.BodyOnly());
    acc.Append(second);
    EXPECT_EQ(acc.GeneratedCount(), 2);
    EXPECT_EQ(acc.GeneratedBody(), "");
    EXPECT_EQ(acc.GeneratedProcedures(), first.procedureText + second.procedureText);
    // With two procedures queued the body-only request delivers the full text.
    EXPECT_EQ(acc.DeliveryText(FinishMode::kBodyOnly, Destination::kClipboard),
              TidyBlankLines(acc.GeneratedProcedures()));
    acc.Clear();
    EXPECT_EQ(acc.GeneratedCount(), 0);
    EXPECT_EQ(acc.GeneratedProcedures(), "");
}

TEST(AccumulatorTest, BodyOnlyOnlyForTheClipboardAndWithoutDeclarations) {
    SourceAccumulator acc;
    ProcedureTexts texts = Generate(Procedure("One", ProcType::kFunction));
    acc.Append(texts);
    EXPECT_EQ(acc.DeliveryText(FinishMode::kBodyOnly, Destination::kClipboard),
              TidyBlankLines(texts.BodyOnly()));
    EXPECT_EQ(acc.DeliveryText(FinishMode::kBodyOnly, Destination::kCodeWindow),
              TidyBlankLines(texts.procedureText));
    EXPECT_EQ(acc.DeliveryText(FinishMode::kPlain, Destination::kClipboard),
              TidyBlankLines(texts.procedureText));

    SourceAccumulator withDeclarations;
    texts.declarations = "Private m_One As Integer\r\n\r\n";
    withDeclarations.Append(texts);
    EXPECT_EQ(withDeclarations.DeliveryText(FinishMode::kBodyOnly | FinishMode::kKeepOpen,
                                            Destination::kClipboard),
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
