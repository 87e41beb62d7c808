// Tests of the texts between the model and Qt: Windows-1252 and CR LF on one side, QString
// and "\n" on the other, and the caret positions between them.
#include "gui/text_bridge.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <string>
#include <vector>

#include "gui/key_stroke.h"

namespace stubsmith {
namespace {

// The text is UTF-16 and is read up to its terminating zero, so a zero inside a literal would cut
// it short. A character beyond the basic plane takes two units here, which the tests of "?" and of
// the caret positions count on.
QString Q(const char16_t* text) { return QString::fromUtf16(text); }

// Each row goes from the model to the widget's text and back with the same `multiLine` flag. The
// way back has a column of its own because it isn't always the identity: "a\rb\nc" shows as three
// lines and returns as "a\r\nb\r\nc", with each lone break widened to CR LF.
TEST(BoxTextTest, ModelTextsReachTheWidgetAndComeBack) {
    struct Row {
        const char* name;
        std::string model;
        bool multiLine;
        QString widget;
        std::string back;  // the model's text after the widget's text comes back
    };
    const Row rows[] = {
        {"Windows-1252 letters", "Caf\xe9 \x80 \x9f", false, Q(u"Caf\u00e9 \u20ac \u0178"),
         "Caf\xe9 \x80 \x9f"},
        {"an undefined byte survives", "a\x81z", false, Q(u"a\u0081z"), "a\x81z"},
        {"CR LF is one break", "one\r\ntwo", true, Q(u"one\ntwo"), "one\r\ntwo"},
        {"a lone CR and LF are breaks too", "a\rb\nc", true, Q(u"a\nb\nc"), "a\r\nb\r\nc"},
        {"a single line keeps CR LF as characters", "a\r\nb", false, Q(u"a\r\nb"), "a\r\nb"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BoxText model = BoxText::FromModel(row.model, row.multiLine);
        EXPECT_EQ(model.Widget(), row.widget);
        // This starts from the text that was just produced, not from `row.widget`, so it checks
        // the round trip itself.
        EXPECT_EQ(BoxText::FromWidget(model.Widget(), row.multiLine).Model(), row.back);
    }
}

// Only the way from the widget to the model is checked, since these texts lose something on it:
// once U+4E2D has become "?", nothing can bring it back.
TEST(BoxTextTest, WidgetTextsBecomeWindows1252) {
    struct Row {
        const char* name;
        QString widget;
        bool multiLine;
        std::string model;
    };
    const Row rows[] = {
        {"a character the code page lacks", Q(u"x\u4e2dy"), false, "x?y"},
        {"a character beyond the plane is one", Q(u"a\U0001F600b"), false, "a?b"},
        {"a document's separators", Q(u"a\u2029b\u2028c"), true, "a\r\nb\r\nc"},
        {"CR LF typed as one", Q(u"a\r\nb"), true, "a\r\nb"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BoxText::FromWidget(row.widget, row.multiLine).Model(), row.model);
    }
}

TEST(BoxTextTest, PositionsMapAcrossLineBreaksAndWideCharacters) {
    // "ab\r\ncd": model positions 0..6, widget "ab\ncd" 0..5.
    const BoxText lines = BoxText::FromModel("ab\r\ncd", true);
    // Position 3 lies between CR and LF, a place the widget doesn't have, so it falls back to 2,
    // the end of the first line.
    const std::vector<int> widgetOf = {0, 1, 2, 2, 3, 4, 5};  // 3 is inside the CR LF
    for (int m = 0; m <= 6; ++m) EXPECT_EQ(lines.WidgetPosition(m), widgetOf[m]) << m;
    // The inverse never lands inside the CR LF: widget position 2 is before the break and 3 is
    // after it, which is model position 4.
    const std::vector<int> modelOf = {0, 1, 2, 4, 5, 6};
    for (int w = 0; w <= 5; ++w) EXPECT_EQ(lines.ModelPosition(w), modelOf[w]) << w;

    // A surrogate pair is two widget positions and one model character.
    const BoxText wide = BoxText::FromWidget(Q(u"a\U0001F600b"), false);
    // The widget's text is "a", two surrogate halves and "b", and the model's is "a?b". Position
    // 3, just after the pair, is therefore 2 in the model, and the end, 4, is 3.
    EXPECT_EQ(wide.ModelPosition(3), 2);
    EXPECT_EQ(wide.ModelPosition(4), 3);
    EXPECT_EQ(wide.WidgetPosition(2), 3);
}

TEST(KeyStrokeTest, QtKeyPressesBecomeTheFormsStrokes) {
    struct Row {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        KeyStroke stroke;
    };
    // Rows with a bare {0, 0, character} expect the stroke to come from the event's text alone,
    // with no key code. Ctrl and Alt rows expect the opposite: the text that Qt sends along, such
    // as "\x10" for Ctrl+P, must not be typed. Shift+Tab arrives from Qt as a key of its own,
    // Key_Backtab, and must become Tab with the shift bit.
    const Row rows[] = {
        {"a letter", Qt::Key_A, Qt::NoModifier, "a", KeyStroke::Char('a')},
        {"a capital", Qt::Key_A, Qt::ShiftModifier, "A", KeyStroke::Char('A')},
        {"a digit", Qt::Key_7, Qt::NoModifier, "7", KeyStroke::Char('7')},
        {"a Windows-1252 letter", Qt::Key_Eacute, Qt::NoModifier, Q(u"\u00e9"), {0, 0, '\xe9'}},
        {"the euro sign", Qt::Key_unknown, Qt::NoModifier, Q(u"\u20ac"), {0, 0, '\x80'}},
        {"Ctrl with a letter types nothing", Qt::Key_P, Qt::ControlModifier, "\x10",
         KeyStroke::Ctrl('P')},
        {"Alt with a letter", Qt::Key_N, Qt::AltModifier, "n", KeyStroke::Alt('N')},
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", KeyStroke::Key(keys::kReturn)},
        {"Enter of the keypad", Qt::Key_Enter, Qt::KeypadModifier, "\r",
         KeyStroke::Key(keys::kReturn)},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, "\r",
         KeyStroke::Key(keys::kReturn, kCtrlMask)},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, {}, KeyStroke::Key(keys::kTab, 1)},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, "\x1b", KeyStroke::Key(keys::kEscape)},
        {"Space", Qt::Key_Space, Qt::NoModifier, " ", KeyStroke::Char(' ')},
        {"F1", Qt::Key_F1, Qt::NoModifier, {}, KeyStroke::Key(keys::kF1)},
        {"all three modifiers",
         Qt::Key_Delete,
         Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier,
         {},
         KeyStroke::Key(keys::kDelete, kShiftMask | kCtrlMask | kAltMask)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, row.text);
        const std::optional<KeyStroke> stroke = KeyStrokeOf(event);
        // The lines below dereference the optional, so an empty one has to end the test here.
        ASSERT_TRUE(stroke.has_value());
        EXPECT_EQ(stroke->keyCode, row.stroke.keyCode);
        EXPECT_EQ(stroke->shift, row.stroke.shift);
        EXPECT_EQ(stroke->character, row.stroke.character);
    }
    // This event offers neither a known key nor a character of the code page. An empty optional is
    // expected, not a "?" as in the conversion of whole texts.
    const QKeyEvent chinese(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Q(u"\u4e2d"));
    EXPECT_FALSE(KeyStrokeOf(chinese))
        << "a key without a code that types no Windows-1252 character is not the form's";
}

}  // namespace
}  // namespace stubsmith
