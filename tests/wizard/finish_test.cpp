// The output accumulators and the text that Finish delivers.
#include "wizard/finish.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The delivery text written in pieces is the delivery text, whatever the pieces cut: runs of
// line breaks and tab lines at the joins of the pieces, of the declarations and the
// procedures, and of the reader's own pieces.
TEST(AccumulatorTest, WritesTheDeliveryTextInPiecesAsItIs) {
    const std::string_view bits[] = {"\r\n", "\r\n", "\r\n", "\t", "x", "\r", "\n", " "};
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        unsigned state = seed;
        const auto text = [&state, &bits](std::size_t size) {
            std::string out;
            while (out.size() < size) {
                state = state * 1103515245u + 12345u;
                out += bits[(state >> 16) % std::size(bits)];
            }
            return out;
        };
        ProcedureTexts texts;
        texts.declarations = text(seed * 1000);
        texts.procedureText = text(200 * 1000 + seed);
        SourceAccumulator acc;
        acc.Append(texts);
        for (const FinishMode mode : {FinishMode::kPlain, FinishMode::kBodyOnly}) {
            std::string written;
            std::size_t pieces = 0;
            EXPECT_TRUE(
                acc.WriteDeliveryText(mode, Destination::kClipboard, [&](std::string_view piece) {
                    written += piece;
                    ++pieces;
                    return true;
                }));
            EXPECT_EQ(written, acc.DeliveryText(mode, Destination::kClipboard));
            EXPECT_GT(pieces, 1u);
        }
    }
    // A refused piece ends the writing.
    SourceAccumulator acc;
    acc.Append(Generate(Procedure("One", ProcType::kSub)));
    int calls = 0;
    EXPECT_FALSE(acc.WriteDeliveryText(FinishMode::kPlain, Destination::kClipboard,
                                       [&calls](std::string_view) { return ++calls > 5; }));
    EXPECT_EQ(calls, 1);
}

// Procedures generated in runs and tidied run by run deliver what one accumulator given them
// all delivers, wherever the runs and their declarations cut the text: in the middle of runs
// of line breaks and tabs too, or all of a run being such a run.
TEST(AccumulatorTest, RunsTidiedOnTheirOwnDeliverWhatOneAccumulatorDelivers) {
    const std::string_view bits[] = {"\r\n", "\r\n", "\r\n", "\t", "x", "\r", "\n"};
    // Seeds 7 and 8 make texts larger than the pieces in which the delivery is written, which
    // go out as they are.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        const unsigned longest = seed >= 7 ? 60000 : 40;
        unsigned state = seed;
        const auto random = [&state](unsigned below) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % below;
        };
        SourceAccumulator one;
        std::vector<TidiedRun> runs;
        for (int run = 0; run < 12; ++run) {
            SourceAccumulator part;
            for (int procedure = 0; procedure < 3; ++procedure) {
                ProcedureTexts texts;
                const unsigned length = random(4) == 0 ? 1 : random(longest);
                for (unsigned i = 0; i < length; ++i) texts.procedureText += bits[random(7)];
                if (random(3) == 0) texts.declarations = std::string(bits[random(7)]) + "\r\n";
                one.Append(texts);
                part.Append(std::move(texts));
            }
            runs.push_back(part.TakeRun());
            EXPECT_EQ(part.GeneratedCount(), 0);
        }
        std::string written;
        EXPECT_TRUE(WriteRunsDeliveryText(runs, [&written](std::string_view piece) {
            written += piece;
            return true;
        }));
        ASSERT_EQ(written, one.DeliveryText(FinishMode::kPlain, Destination::kClipboard));
    }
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

namespace stubsmith {
namespace {

TEST(DescriptionAttributeTest, EachMemberGetsItsLineAfterItsFirstDeclaration) {
    struct Row {
        const char* name;
        ProcType procType;
        RemarkPlacement banner;
        std::string description;
        std::vector<std::string> afterDeclaration;  // the line after each declaration line
    };
    const Row rows[] = {
        {"function",
         ProcType::kFunction,
         RemarkPlacement::kAfter,
         "Adds \"up\" things",
         {"Attribute Calc.VB_Description = \"Adds \"\"up\"\" things\""}},
        {"banner before",
         ProcType::kSub,
         RemarkPlacement::kBefore,
         "Runs",
         {"Attribute Calc.VB_Description = \"Runs\""}},
        {"a pair: after its first only",
         ProcType::kProperty,
         RemarkPlacement::kNone,
         "Level",
         {"Attribute Calc.VB_Description = \"Level\"", ""}},
        {"none", ProcType::kSub, RemarkPlacement::kNone, "", {""}},
    };
    for (const Row& row : rows) {
        ProcedureDescription d;
        d.procName = "Calc";
        d.procType = row.procType;
        d.remarkPlacement = row.banner;
        d.description = row.description;
        ProcedureDescription other;
        other.procName = "Other";
        SourceAccumulator accumulator;
        CollectingSink sink;
        accumulator.Generate(d, BuiltInOptions(), {}, sink);
        accumulator.Generate(other, BuiltInOptions(), {}, sink);
        const std::string plain =
            accumulator.DeliveryText(FinishMode::kPlain, Destination::kCodeWindow);
        const std::vector<ProcedureDescription> both = {d, other};
        const std::string text = WithDescriptionAttributes(plain, both);
        // What follows each declaration of Calc, and Other's declaration has nothing.
        std::vector<std::string> after;
        std::size_t at = 0;
        while ((at = text.find("Calc(", at)) != std::string::npos) {
            const std::size_t next = text.find("\r\n", at) + 2;
            const std::string line = text.substr(next, text.find("\r\n", next) - next);
            after.push_back(line.starts_with("Attribute") ? line : "");
            at = next;
        }
        EXPECT_EQ(after, row.afterDeclaration) << row.name << "\n" << text;
        EXPECT_EQ(text.find("Attribute Other"), std::string::npos) << row.name;
        if (row.description.empty()) {
            EXPECT_EQ(text, plain) << row.name;
        }
    }
}

}  // namespace
}  // namespace stubsmith
