// Tests of the scripted and stream message-box services.
#include "system/message_box.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/test_services.h"

namespace stubsmith {
namespace {

using enum MessageAnswer;
constexpr MessageButtons kOkBox = MessageButtons::kOk;
constexpr MessageButtons kYesNoBox = MessageButtons::kYesNo;

TEST(ScriptedMessageBoxTest, AnswersInOrderAndRecordsEveryMessage) {
    ScriptedMessageBoxService boxes({kOk, kYes, kYes});
    MessageSink& sink = boxes;  // generation and pages see only the sink

    sink.ShowMessage("Please type a valid VB identificator", MessageIcon::kExclamation);
    EXPECT_EQ(boxes.Show("Are you sure you wish to exit?", kYesNoBox, MessageIcon::kInformation),
              kYes);
    EXPECT_EQ(boxes.Show("Saved", kOkBox, MessageIcon::kInformation), kOk)
        << "a Yes that an OK box cannot give";
    EXPECT_EQ(boxes.Show("Again?", kYesNoBox, MessageIcon::kQuestion), kNo)
        << "the script has run out";
    EXPECT_EQ(boxes.Show("Notice", kOkBox, MessageIcon::kNone), kOk);

    const std::string title(kMessageTitle);
    const std::vector<ShownMessage> expected = {
        {title, "Please type a valid VB identificator", kOkBox, MessageIcon::kExclamation, kOk},
        {title, "Are you sure you wish to exit?", kYesNoBox, MessageIcon::kInformation, kYes},
        {title, "Saved", kOkBox, MessageIcon::kInformation, kOk},
        {title, "Again?", kYesNoBox, MessageIcon::kQuestion, kNo},
        {title, "Notice", kOkBox, MessageIcon::kNone, kOk},
    };
    EXPECT_EQ(boxes.Shown(), expected);
    EXPECT_EQ(boxes.MismatchedAnswers(), 1);
    EXPECT_EQ(boxes.RemainingAnswers(), 0u);
}

TEST(StreamMessageBoxTest, WritesOnePrefixedUtf8LinePerLine) {
    struct Row {
        const char* name;
        std::string text;  // Windows-1252
        MessageButtons buttons;
        std::string output;
        MessageAnswer answer;
    };
    const Row rows[] = {
        {"one line", "\"a b\" is not a valid VB identificator", kOkBox,
         "w: \"a b\" is not a valid VB identificator\n", kOk},
        {"lines joined by CR", "Unable to add.\rCopied instead.", kOkBox,
         "w: Unable to add.\nw: Copied instead.\n", kOk},
        {"lines joined by CR LF", "one\r\ntwo", kOkBox, "w: one\nw: two\n", kOk},
        {"Windows-1252 letters", "caf\xe9 \x80", kOkBox, "w: caf\u00e9 \u20ac\n", kOk},
        {"a question cannot be answered", "Exit?", kYesNoBox, "w: Exit?\n", kNo},
        {"empty text", "", kOkBox, "w: \n", kOk},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::ostringstream out;
        StreamMessageBoxService boxes(out, "w: ");
        EXPECT_EQ(boxes.Show(row.text, row.buttons, MessageIcon::kExclamation), row.answer);
        EXPECT_EQ(out.str(), row.output);
    }
}

}  // namespace
}  // namespace stubsmith
