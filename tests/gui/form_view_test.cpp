// Tests of the binder: the demo form in a window on Qt's offscreen platform, driven by keys and
// clicks as a user drives it, and changed by the model as a program changes it.
#include "gui/form_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/control_widgets.h"
#include "gui/qt_screen.h"
#include "gui/text_bridge.h"
#include "tests/gui/form_view_fixture.h"

namespace stubsmith {
namespace {

using test_support::DemoForm;
using test_support::FormViewTest;

// The widget ends a line with one paragraph separator where the model has "\r\n". Turning it into
// '\n' keeps one character for each widget position, so "a\r\n b" in the model is compared with
// "a\n b" here. The raw text is used because the plain text would also turn non-breaking spaces
// into ordinary ones.
QString Lines(const QPlainTextEdit& edit) {
    return edit.document()->toRawText().replace(QChar(QChar::ParagraphSeparator), u'\n');
}

// --- Keys reach the model first -------------------------------------------------------------

TEST_F(FormViewTest, AKeyPressHandlerTypesAtTheCaretAndItsZeroedKeyNeverReachesTheWidget) {
    demo_.txtParams.SetText("ByVal a As Long\r\nb");
    Focus(demo_.txtParams);
    demo_.txtParams.SetSelStart(6);  // after "ByVal "
    auto* edit = WidgetOf<QPlainTextEdit>(demo_.txtParams);
    ASSERT_EQ(edit->textCursor().position(), 6);

    // The handler inserts "ParamArray ", 11 characters, at the caret: 6 + 11 = 17 in model and
    // widget alike, since no line break lies before it. Had the widget also handled the key, its
    // text or caret would differ from the model's.
    Press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(demo_.txtParams.Text(), "ByVal ParamArray a As Long\r\nb");
    EXPECT_EQ(demo_.txtParams.SelStart(), 17);
    EXPECT_EQ(Lines(*edit), "ByVal ParamArray a As Long\nb");
    EXPECT_EQ(edit->textCursor().position(), 17);
    EXPECT_FALSE(edit->textCursor().hasSelection());

    // Qt's editor would select everything on Ctrl+A; the handler discards the key first.
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(edit->textCursor().hasSelection());
    // The caret is still at 17 from the step before, so the discarded key has neither moved it nor
    // opened a selection in the model.
    EXPECT_EQ(demo_.txtParams.SelStart(), 17);
    EXPECT_EQ(demo_.txtParams.SelLength(), 0);
    EXPECT_EQ(demo_.txtParams.Text(), "ByVal ParamArray a As Long\r\nb");
}

TEST_F(FormViewTest, CtrlEnterBreaksTheLineWhileEnterAndEscPressTheModelsButtons) {
    demo_.txtParams.SetText("a b");
    Focus(demo_.txtParams);
    // The caret stands between "a" and the space, so a break made here leaves " b" on the second
    // line and shows that the insertion happens at the caret and not at the end.
    demo_.txtParams.SetSelStart(1);
    auto* edit = WidgetOf<QPlainTextEdit>(demo_.txtParams);

    Press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(demo_.txtParams.Text(), "a\r\n b");
    // The break is two characters in the model, so its caret goes from 1 to 3, while the widget's
    // text has grown by a single character.
    EXPECT_EQ(demo_.txtParams.SelStart(), 3);
    EXPECT_EQ(Lines(*edit), "a\n b");
    // Ctrl+Enter must be kept apart from plain Enter: if the default button also took it, this
    // count would already be 1.
    EXPECT_EQ(demo_.finishClicks, 0);

    // Inside the multi-line box too, Enter is the default button's.
    Press(Qt::Key_Return);
    EXPECT_EQ(demo_.finishClicks, 1);
    EXPECT_EQ(demo_.txtParams.Text(), "a\r\n b");
    EXPECT_EQ(Lines(*edit), "a\n b");

    Press(Qt::Key_Escape);
    EXPECT_EQ(demo_.cancelClicks, 1);
    // Esc goes to the cancel button alone; the count of the default button stays at the one click
    // that Enter made.
    EXPECT_EQ(demo_.finishClicks, 1);
}

// The walk begins on the name box and its list ends there, so the eleventh Tab also proves that
// the order wraps round from the last stop to the first.
TEST_F(FormViewTest, TabFollowsTheModelsTabOrder) {
    Focus(demo_.txtName);
    // Of the option buttons only the selected one is a stop; the multi-line box takes no Tab.
    const std::vector<Control*> order = {&demo_.cboType,    &demo_.optSub,   &demo_.chkPublic,
                                         &demo_.chkStatic,  &demo_.cboScope, &demo_.txtParams,
                                         &demo_.cmdOptions, &demo_.cmdHelp,  &demo_.cmdCancel,
                                         &demo_.cmdFinish,  &demo_.txtName};
    for (Control* expected : order) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(demo_.form.ActiveControl(), expected) << expected->DisplayName();
        // Both sides are checked at each stop. If Qt's own focus chain also handled the key, the
        // widget's focus would run ahead of the model's active control.
        EXPECT_EQ(QApplication::focusWidget(), view_->WidgetOf(*expected))
            << expected->DisplayName();
    }
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
    // From the name box it wraps backwards to the last stop.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(demo_.form.ActiveControl(), &demo_.cmdFinish);
    EXPECT_EQ(QApplication::focusWidget(), view_->WidgetOf(demo_.cmdFinish));
    EXPECT_EQ(demo_.txtParams.Text(), "") << "no tab was typed on the way";
}

TEST_F(FormViewTest, AltWithALetterIsTheModelsAccessKeyAndActsOnce) {
    // The focus starts far from the name box, so the first access key has to move it for the
    // checks to hold.
    Focus(demo_.cmdHelp);
    Press(Qt::Key_N, Qt::AltModifier);  // "&Name:" reaches the box after it
    EXPECT_EQ(demo_.form.ActiveControl(), &demo_.txtName);
    EXPECT_EQ(QApplication::focusWidget(), view_->WidgetOf(demo_.txtName));

    Press(Qt::Key_U, Qt::AltModifier);  // "F&unction"
    EXPECT_TRUE(demo_.optFunction.Value());
    // One entry means one click. Qt knows the "&" in the caption as a shortcut too, and if both it
    // and the model acted on the key there would be two entries.
    EXPECT_EQ(demo_.kindClicks, std::vector<int>{1});
    EXPECT_TRUE(WidgetOf<QRadioButton>(demo_.optFunction)->isChecked());
    EXPECT_FALSE(WidgetOf<QRadioButton>(demo_.optSub)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), view_->WidgetOf(demo_.optFunction));

    Press(Qt::Key_B, Qt::AltModifier);  // "Pu&blic"
    // The box was checked, so a single action leaves 0. Acting twice on the same key would turn it
    // back to 1 and hide the fault from a test that only looked for a click.
    EXPECT_EQ(demo_.chkPublic.Value(), 0);
    EXPECT_EQ(WidgetOf<QCheckBox>(demo_.chkPublic)->checkState(), Qt::Unchecked);

    Press(Qt::Key_F, Qt::AltModifier);  // "&Finish"
    EXPECT_EQ(demo_.finishClicks, 1);

    Press(Qt::Key_A, Qt::AltModifier);  // "P&arameters:"
    EXPECT_EQ(QApplication::focusWidget(), view_->WidgetOf(demo_.txtParams));
    // The letter of an access key must not end up as text in the box that it has just given the
    // focus.
    EXPECT_EQ(demo_.txtParams.Text(), "");
}

// --- Text boxes both ways -------------------------------------------------------------------

TEST_F(FormViewTest, TypingIsMirroredIntoTheModelWithCaretAndSelection) {
    Focus(demo_.txtName);
    Type("Calc");
    EXPECT_EQ(demo_.txtName.Text(), "Calc");
    EXPECT_EQ(demo_.txtName.SelStart(), 4);

    // A selection made backwards: the model has its start and length.
    Press(Qt::Key_Left, Qt::ShiftModifier);
    // The caret walks from 4 to 2 while the anchor stays at 4. The model keeps no direction, only
    // start 2 and length 2; the widget must still have its caret at the left end, or the next
    // Shift+Left would shrink the selection instead of extending it.
    Press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(demo_.txtName.SelStart(), 2);
    EXPECT_EQ(demo_.txtName.SelLength(), 2);
    auto* line = WidgetOf<QLineEdit>(demo_.txtName);
    EXPECT_EQ(line->cursorPosition(), 2) << "the selection keeps its direction";
    EXPECT_EQ(line->selectedText(), "lc");

    // The two characters replace the selected "lc". The model holds one byte per character: the
    // first becomes 0xE9, the second has no byte and becomes '?'. The caret ends at 2 + 2 = 4.
    Type(QString::fromUtf16(u"\u00e9\u4e2d"));
    EXPECT_EQ(demo_.txtName.Text(), "Ca\xe9?");
    EXPECT_EQ(line->text(), QString::fromUtf16(u"Ca\u00e9?"))
        << "the model's text comes back where the code page has no character";
    EXPECT_EQ(demo_.txtName.SelStart(), 4);

    Focus(demo_.txtParams);
    // The count is taken after the focus has moved and just before typing, so only the four key
    // strokes that follow are measured.
    const int changes = demo_.paramChanges;
    Type("ab");
    Press(Qt::Key_Return, Qt::ControlModifier);
    Type("c");
    EXPECT_EQ(demo_.txtParams.Text(), "ab\r\nc");
    EXPECT_EQ(demo_.txtParams.SelStart(), 5);
    // The strokes are "a", "b", Ctrl+Enter and "c". The break counts as one change although it
    // adds two characters to the model's text.
    EXPECT_EQ(demo_.paramChanges, changes + 4) << "one Change per key, none echoed";

    // Backwards over the line break: two characters of the widget, three of the model.
    Press(Qt::Key_Left, Qt::ShiftModifier);
    Press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(demo_.txtParams.SelStart(), 2);
    // The widget's selection runs from 2 to 4 over the break and "c". In the model the same
    // stretch is '\r', '\n' and 'c', so its length is 3 while its start, which lies before the
    // break, is 2 on both sides.
    EXPECT_EQ(demo_.txtParams.SelLength(), 3);
    auto* edit = WidgetOf<QPlainTextEdit>(demo_.txtParams);
    EXPECT_EQ(edit->textCursor().position(), 2) << "the selection keeps its direction";
    EXPECT_EQ(edit->textCursor().anchor(), 4);
}

TEST_F(FormViewTest, ModelTextAndSelectionAreMirroredWithoutEcho) {
    // Every change the model announces; an echo of the widget's would add changes.
    std::vector<ControlChange> changes;
    // The connections are declared after the vector that their callbacks write to, so they are
    // destroyed before it.
    std::vector<Connection> listeners;
    // Both boxes report into the same list. It is therefore cleared between the two halves, and
    // each half can be compared with its full expected sequence.
    for (TextBox* box : {&demo_.txtName, &demo_.txtParams}) {
        listeners.push_back(box->Changed().Connect(
            [&](Control&, ControlChange change) { changes.push_back(change); }));
    }
    using enum ControlChange;

    auto* line = WidgetOf<QLineEdit>(demo_.txtName);
    demo_.txtName.SetText("Calc");
    EXPECT_EQ(line->text(), "Calc");
    // Setting the text of a line edit puts Qt's caret at the end, here 4. The binder has to place
    // it at the model's 0 afterwards and must not report the passing 4 as a selection made by the
    // user.
    EXPECT_EQ(line->cursorPosition(), 0);
    EXPECT_EQ(demo_.txtName.SelStart(), 0) << "Qt's caret at the end did not come back";
    demo_.txtName.SetSelStart(1);
    demo_.txtName.SetSelLength(2);
    EXPECT_EQ(line->selectedText(), "al");
    EXPECT_EQ(line->selectionStart(), 1);
    // Three setter calls give four announcements, one for text and three for selection. Comparing
    // the whole sequence catches an extra one and also a wrong order, which a count of text
    // changes alone would miss.
    EXPECT_EQ(changes, (std::vector<ControlChange>{kText, kSelection, kSelection, kSelection}));
    changes.clear();

    auto* edit = WidgetOf<QPlainTextEdit>(demo_.txtParams);
    const int paramChanges = demo_.paramChanges;
    demo_.txtParams.SetText("one\r\ntwo");
    demo_.txtParams.SetSelStart(5);
    demo_.txtParams.SetSelLength(3);
    EXPECT_EQ(Lines(*edit), "one\ntwo");
    EXPECT_EQ(edit->textCursor().selectedText(), "two");
    // The model's 5 lies after "one\r\n" and the widget's 4 after "one\n". Each break before a
    // position makes the model's number one larger than the widget's.
    EXPECT_EQ(edit->textCursor().selectionStart(), 4);
    EXPECT_EQ(demo_.txtParams.SelStart(), 5);
    EXPECT_EQ(demo_.txtParams.SelLength(), 3);
    // Only the new text counts as a change for the box's handler; the two selection setters that
    // follow add nothing.
    EXPECT_EQ(demo_.paramChanges, paramChanges + 1);
    EXPECT_EQ(changes, (std::vector<ControlChange>{kText, kSelection, kSelection, kSelection}));
}

TEST_F(FormViewTest, SingleLineBoxesHaveNoLengthLimit) {
    // Past Qt's 32,767 characters, from the model and from the keyboard.
    const std::string text(40000, 'x');
    // A line edit cuts longer text silently at its maximum length. If the binder left Qt's
    // default, the mirrored text would be shorter than the model's, and the next key typed could
    // carry the cut text back.
    auto* line = WidgetOf<QLineEdit>(demo_.txtName);
    demo_.txtName.SetText(text);
    EXPECT_EQ(line->text().size(), 40000);
    Focus(demo_.txtName);
    // Text set by the model leaves the caret at the start, so without this key "yz" would be typed
    // in front of the 40,000 characters.
    Press(Qt::Key_End);
    Type("yz");
    EXPECT_EQ(demo_.txtName.Text(), text + "yz");

    // An editable combo box has a line edit inside it with a length limit of its own, so it is
    // tested apart from the plain text box.
    auto* type = WidgetOf<QComboBox>(demo_.cboType);
    demo_.cboType.SetText(text);
    EXPECT_EQ(type->currentText().size(), 40000);
    Focus(demo_.cboType);
    // Passing false moves the caret without marking. It also drops a selection that may exist, so
    // the typing appends instead of replacing the text.
    type->lineEdit()->end(false);
    Type("yz");
    EXPECT_EQ(demo_.cboType.Text(), text + "yz");
}

// --- Clicks ---------------------------------------------------------------------------------

TEST_F(FormViewTest, ClicksOnOptionsAndChecksAreTheModelsToDecide) {
    auto* property = WidgetOf<QRadioButton>(demo_.optProperty);
    QTest::mouseClick(property, Qt::LeftButton);
    EXPECT_TRUE(demo_.optProperty.Value());
    EXPECT_FALSE(demo_.optSub.Value());
    EXPECT_TRUE(property->isChecked());
    EXPECT_FALSE(WidgetOf<QRadioButton>(demo_.optSub)->isChecked());
    EXPECT_EQ(demo_.form.ActiveControl(), &demo_.optProperty) << "the click took the focus";
    // Clicking the option that is already selected must not clear it, yet the model still reports
    // the click: the list holds 2 twice.
    QTest::mouseClick(property, Qt::LeftButton);
    EXPECT_TRUE(property->isChecked()) << "a selected option stays selected";
    EXPECT_EQ(demo_.kindClicks, (std::vector<int>{2, 2}));

    auto* check = WidgetOf<QCheckBox>(demo_.chkStatic);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(demo_.chkStatic.Value(), 1);
    EXPECT_EQ(check->checkState(), Qt::Checked);
    // The numbers differ on the two sides: the model's 2 is the greyed state and its 1 is checked,
    // whereas Qt::PartiallyChecked is 1 and Qt::Checked is 2. A plain cast between them would swap
    // the two states.
    demo_.chkStatic.SetValue(2);
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(demo_.chkStatic.Value(), 1) << "a greyed box becomes checked";
    // The widget has to show the state that the model chose. In the model a click takes 0 to 1, 1
    // to 0 and 2 to 1, while a three-state box of Qt's goes round through the partial state.
    EXPECT_EQ(check->checkState(), Qt::Checked);

    // Space on the focused box is the widget's own click.
    Press(Qt::Key_Space);
    EXPECT_EQ(demo_.chkStatic.Value(), 0);
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
}

TEST_F(FormViewTest, CombosChooseAndTypeThroughTheModel) {
    auto* scope = WidgetOf<QComboBox>(demo_.cboScope);
    // The two combo boxes differ in kind: this one only chooses from its list, so its text always
    // follows from the index, while the other also takes typed text.
    EXPECT_FALSE(scope->isEditable());
    Focus(demo_.cboScope);
    Press(Qt::Key_Down);
    EXPECT_EQ(demo_.cboScope.ListIndex(), 1);
    EXPECT_EQ(demo_.cboScope.Text(), "Project");
    EXPECT_EQ(scope->currentIndex(), 1);

    auto* type = WidgetOf<QComboBox>(demo_.cboType);
    EXPECT_TRUE(type->isEditable());
    Focus(demo_.cboType);
    // Selecting the old text makes the first typed letter replace it, so the model ends with
    // exactly "Long".
    type->lineEdit()->selectAll();
    Type("Long");
    EXPECT_EQ(demo_.cboType.Text(), "Long");
    // Typed text that equals an item selects it in the model: "Long" is item 1. With three more
    // letters the text matches no item, and the index falls to -1 although the text stays.
    EXPECT_EQ(demo_.cboType.ListIndex(), 1);
    Type("Ptr");
    EXPECT_EQ(demo_.cboType.Text(), "LongPtr");
    EXPECT_EQ(demo_.cboType.ListIndex(), -1);
    Press(Qt::Key_Return);  // the default button's; the list gains nothing
    EXPECT_EQ(demo_.finishClicks, 1);
    // By default an editable combo box of Qt's adds its text to the list on Return. The count
    // staying at 4 shows that the key went to the model and never reached the box.
    EXPECT_EQ(type->count(), 4);

    demo_.cboType.AddItem("Boolean");
    // The list had four items, so the added one has index 4. Adding it has to reach the widget
    // before the index does, or the widget would have no such row to select.
    demo_.cboType.SetListIndex(4);
    EXPECT_EQ(type->count(), 5);
    EXPECT_EQ(type->currentIndex(), 4);
    EXPECT_EQ(type->currentText(), "Boolean");
    demo_.cboType.SetText("Custom");
    EXPECT_EQ(type->currentText(), "Custom");
    EXPECT_EQ(type->currentIndex(), -1);
}

TEST_F(FormViewTest, ButtonPressesCarryTheirButtonAndModifiersAndClickOnce) {
    auto* options = WidgetOf<QPushButton>(demo_.cmdOptions);
    QTest::mouseClick(options, Qt::LeftButton, Qt::ShiftModifier);
    // Two modifiers at once must arrive as both mask bits together in one MouseDown, not as one of
    // them or as two calls.
    QTest::mouseClick(options, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    using Down = std::pair<MouseButton, int>;
    EXPECT_EQ(demo_.optionsMouseDowns,
              (std::vector<Down>{{MouseButton::kLeft, kShiftMask},
                                 {MouseButton::kLeft, kCtrlMask | kAltMask}}));
    EXPECT_EQ(demo_.optionsClicks, 2) << "the release clicks no second time";

    // The mouse clicks have given the button the focus, and Space depends on it: without the focus
    // the key would go to another widget.
    ASSERT_EQ(QApplication::focusWidget(), options);
    Press(Qt::Key_Space);
    EXPECT_EQ(demo_.optionsClicks, 3);
    // A click made by the keyboard is no mouse press, so the number of MouseDown calls stays at
    // the two from the mouse.
    EXPECT_EQ(demo_.optionsMouseDowns.size(), 2u);
}

TEST_F(FormViewTest, AButtonClicksWhenReleasedOverItAndAPressLetGoOffItClicksNothing) {
    auto* options = WidgetOf<QPushButton>(demo_.cmdOptions);
    const QPoint inside = options->rect().center();
    // One full width to the right of the centre is half a width past the edge. For a button 100
    // wide, the centre is x = 49, the last column 99 and this point 149.
    const QPoint outside = inside + QPoint(options->width(), 0);
    using Down = std::pair<MouseButton, int>;

    QTest::mousePress(options, Qt::LeftButton, Qt::ShiftModifier, inside);
    EXPECT_EQ(demo_.optionsMouseDowns, (std::vector<Down>{{MouseButton::kLeft, kShiftMask}}))
        << "MouseDown at the press";
    EXPECT_EQ(demo_.optionsClicks, 0) << "no click before the release";
    // The pointer has to travel in a step of its own, with the button held, because a pressed
    // button follows the pointer by its move events.
    QTest::mouseMove(options, outside);
    QTest::mouseRelease(options, Qt::LeftButton, Qt::ShiftModifier, outside);
    EXPECT_EQ(demo_.optionsClicks, 0) << "let go off the button";
    // The model is told that the press has ended without a click; otherwise it would go on holding
    // a press that no release will finish.
    EXPECT_EQ(demo_.optionsPressesCancelled, 1);
    EXPECT_FALSE(options->isDown());

    // Off the button and back before the release: a click.
    QTest::mousePress(options, Qt::LeftButton, {}, inside);
    QTest::mouseMove(options, outside);
    QTest::mouseMove(options, inside);
    QTest::mouseRelease(options, Qt::LeftButton, {}, inside);
    EXPECT_EQ(demo_.optionsClicks, 1);
    // The count is still the one from the first press. Leaving the button for a moment does not
    // cancel; what counts is where the release happens.
    EXPECT_EQ(demo_.optionsPressesCancelled, 1);
    EXPECT_EQ(demo_.optionsMouseDowns.size(), 2u);
}

// --- The other states, and the focus --------------------------------------------------------

TEST_F(FormViewTest, ModelStatesAreMirrored) {
    auto* help = WidgetOf<QPushButton>(demo_.cmdHelp);
    auto* finish = WidgetOf<QPushButton>(demo_.cmdFinish);
    EXPECT_EQ(help->text(), "&Help");
    EXPECT_TRUE(finish->isDefault());
    demo_.cmdHelp.SetDefault(true);
    EXPECT_TRUE(help->isDefault());
    // There is one default button at a time. Setting it on one button has to clear it on the other
    // widget too, or both would be drawn as the default.
    EXPECT_FALSE(finish->isDefault());
    demo_.cmdHelp.SetCaption("&Help me");
    EXPECT_EQ(help->text(), "&Help me");
    demo_.cmdHelp.SetVisible(false);
    EXPECT_FALSE(help->isVisible());
    demo_.chkStatic.SetEnabled(false);
    EXPECT_FALSE(WidgetOf<QCheckBox>(demo_.chkStatic)->isEnabled());
    demo_.fraScope.SetEnabled(false);
    // The combo box itself was never disabled. It counts as disabled because its widget is a child
    // of the frame's widget, and Qt disables children along with their parent.
    EXPECT_FALSE(WidgetOf<QComboBox>(demo_.cboScope)->isEnabled()) << "inside a disabled frame";

    auto* name = WidgetOf<QLabel>(demo_.lblName);
    EXPECT_EQ(name->text(), "&Name:");
    EXPECT_EQ(name->buddy(), view_->WidgetOf(demo_.txtName));
    EXPECT_EQ(WidgetOf<QGroupBox>(demo_.fraKind)->title(), "Kind");
    EXPECT_EQ(WidgetOf<QGroupBox>(demo_.fraScope)->title(), "");

    // The caption is in bytes of the model's code page: 0x96 is an en dash and 0xE9 an accented e,
    // and both must come out as their Unicode characters in the window title. The space after \x96
    // also ends the escape.
    demo_.form.SetCaption("Demo \x96 Caf\xe9");
    EXPECT_EQ(view_->Window()->windowTitle(), QString::fromUtf16(u"Demo \u2013 Caf\u00e9"));
    EXPECT_FALSE(view_->Window()->windowIcon().isNull());
}

TEST_F(FormViewTest, FocusFollowsTheModelAndTheUsersFocusReachesIt) {
    Focus(demo_.chkStatic);
    // When the focused widget is disabled, Qt by itself passes the focus to the next widget in its
    // chain. The model has no active control then, so the binder must keep the focus from settling
    // on a neighbour.
    demo_.chkStatic.SetEnabled(false);
    EXPECT_EQ(demo_.form.ActiveControl(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), view_->Window()) << "the window itself holds it";

    QTest::mouseClick(WidgetOf<QLineEdit>(demo_.txtName), Qt::LeftButton);
    EXPECT_EQ(demo_.form.ActiveControl(), &demo_.txtName);

    Focus(demo_.cmdCancel);
    demo_.form.ClearFocus();
    EXPECT_EQ(QApplication::focusWidget(), view_->Window());
    Type("x");  // to the window: the form takes it, nothing types it
    EXPECT_EQ(demo_.txtName.Text(), "");
}

TEST_F(FormViewTest, TheUsersCloseAndMoveReachTheModel) {
    QWidget* window = view_->Window();
    window->close();
    EXPECT_FALSE(demo_.form.Visible()) << "without a handler the close hides the form";
    EXPECT_FALSE(window->isVisible());
    demo_.form.Show();
    EXPECT_TRUE(window->isVisible());

    int requests = 0;
    // Once a handler is set, closing no longer hides the form by itself: this handler only counts,
    // so form and window stay visible after the request.
    view_->onCloseRequest = [&] { ++requests; };
    window->close();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(demo_.form.Visible()) << "the handler decides";
    EXPECT_TRUE(window->isVisible());

    window->move(300, 150);
    // A pixel is 15 twips at this font size: 300 x 15 = 4500 and 150 x 15 = 2250. The move leaves
    // the size at 7200 x 3900, which is the window's 480 x 260 pixels.
    EXPECT_EQ(demo_.form.Geometry(), (Rect{4500, 2250, 7200, 3900}));
}

TEST_F(FormViewTest, AControlMadeAfterTheViewIsShownFromTheNextTurnOn) {
    {
        // The control is local to this block, while the form and the view are members of the
        // fixture and outlive it. This is why the view has to be released inside the block.
        CommandButton extra(demo_.form, "cmdExtra");
        extra.SetCaption("E&xtra");
        extra.SetContainer(&demo_.fraScope);
        extra.SetGeometry({120, 1200, 900, 90});
        int clicks = 0;
        extra.onClick = [&] { ++clicks; };
        // The widget is made with the next turn of the event loop, so the caption, container and
        // geometry set until then are already there when it is built.
        QCoreApplication::processEvents();
        auto* button = WidgetOf<QPushButton>(extra);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), "E&xtra");
        EXPECT_EQ(button->parentWidget(), view_->WidgetOf(demo_.fraScope));
        // Twips divided by 15, relative to the frame: 120, 1200, 900 and 90 become 8, 80, 60 and
        // 6.
        EXPECT_EQ(button->geometry(), QRect(8, 80, 60, 6));
        EXPECT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(clicks, 1);
        view_.reset();  // before the control goes
    }
}

TEST_F(FormViewTest, WhatIsHiddenIsMadeWhenShownWithTheStateItCameToHold) {
    // The view made by the fixture has built its widgets already. Dropping it before hiding
    // anything lets the new view start from a form that has hidden parts; the form itself is still
    // shown, so the new window appears without another Show.
    view_.reset();
    demo_.fraScope.SetVisible(false);
    demo_.cmdHelp.SetVisible(false);
    view_ = std::make_unique<FormView>(demo_.form, FormViewSettings{resources_.path()});
    QWidget* window = view_->Window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The search goes through all descendants of the window, so an empty result means that the
    // widgets do not exist yet, not merely that they are invisible.
    EXPECT_TRUE(window->findChildren<QCheckBox*>().isEmpty()) << "inside a hidden frame";
    EXPECT_EQ(window->findChildren<QPushButton*>().size(), 3) << "all buttons but Help";

    // While hidden, the model changes; shown, the widgets hold the model's state.
    demo_.chkPublic.SetCaption("P&rivate");
    demo_.chkStatic.SetValue(1);
    demo_.chkStatic.SetEnabled(false);
    demo_.cboScope.SetListIndex(1);
    demo_.cboScope.SetGeometry({120, 840, 1500, 315});
    // Showing the frame is what makes its widgets, with the state collected above. No turn of the
    // event loop is needed here, unlike for a control created later.
    demo_.fraScope.SetVisible(true);
    auto* frame = WidgetOf<QGroupBox>(demo_.fraScope);
    auto* publicBox = WidgetOf<QCheckBox>(demo_.chkPublic);
    auto* staticBox = WidgetOf<QCheckBox>(demo_.chkStatic);
    auto* scope = WidgetOf<QComboBox>(demo_.cboScope);
    // The lookup only records a failure and still returns null, so this check stops the test
    // before the pointers are used.
    ASSERT_TRUE(frame && publicBox && staticBox && scope);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(publicBox->text(), "P&rivate");
    EXPECT_EQ(staticBox->checkState(), Qt::Checked);
    EXPECT_FALSE(staticBox->isEnabled());
    EXPECT_EQ(scope->currentText(), "Project");
    // The geometry set while hidden is in twips: 120, 840, 1500 and 315 divided by 15 give 8, 56,
    // 100 and 21.
    EXPECT_EQ(scope->geometry(), QRect(8, 56, 100, 21));
    for (QWidget* widget : {static_cast<QWidget*>(publicBox), static_cast<QWidget*>(staticBox),
                            static_cast<QWidget*>(scope)}) {
        EXPECT_EQ(widget->parentWidget(), frame);
        EXPECT_TRUE(widget->isVisible());
    }
    // Made later, the frame stacks among the window's widgets where the form has it.
    const QObjectList stack = window->children();
    // Qt stacks sibling widgets in the order of the parent's child list, later ones on top. A
    // frame made late would simply be appended, so its place between an earlier and a later
    // control has to be restored.
    EXPECT_LT(stack.indexOf(view_->WidgetOf(demo_.fraKind)), stack.indexOf(frame));
    EXPECT_LT(stack.indexOf(frame), stack.indexOf(view_->WidgetOf(demo_.lblParams)));
    // A model's focus on what was hidden reaches the widget.
    Focus(demo_.chkPublic);

    // Asked for, a hidden control's widget is made as the model has it: hidden.
    demo_.cmdHelp.SetCaption("&Guide");
    // Asking is enough to have the widget made: the caption that was changed while hidden is
    // already on it, and ControlOf finds the way back from widget to control.
    auto* help = WidgetOf<QPushButton>(demo_.cmdHelp);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), "&Guide");
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(view_->ControlOf(help), &demo_.cmdHelp);
    demo_.cmdHelp.SetVisible(true);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(window->findChildren<QPushButton*>().size(), 4);
}

// --- Letting go of the form ----------------------------------------------------------------

TEST_F(FormViewTest, AViewThatHasLetGoOfTheFormHearsNeitherItsWidgetsNorTheModel) {
    // Each row is one way for a view to let go, and tells whether the window itself is deleted by
    // it. An unloading form keeps its view object alive, so the window remains until the view is
    // reset at the end of the loop.
    struct Row {
        const char* name;
        std::function<void()> letGo;
        bool windowGoes;
    };
    const Row rows[] = {
        {"the view destroyed", [this] { view_.reset(); }, true},
        {"the form unloading", [this] { demo_.form.RequestUnload([] {}); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first row destroys the fixture's view, so the second one needs a new view on the
        // same form.
        if (!view_)
            view_ = std::make_unique<FormView>(demo_.form, FormViewSettings{resources_.path()});
        demo_.form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view_->Window()));
        int closeRequests = 0;
        view_->onCloseRequest = [&] { ++closeRequests; };
        // These pointers turn null when Qt deletes the widget. After the view is gone they are the
        // only way to tell whether the window still exists.
        const QPointer<QWidget> window = view_->Window();
        const QPointer<QPushButton> options = WidgetOf<QPushButton>(demo_.cmdOptions);
        const QPointer<QPushButton> help = WidgetOf<QPushButton>(demo_.cmdHelp);
        const QPointer<QCheckBox> check = WidgetOf<QCheckBox>(demo_.chkStatic);
        const QPointer<QLineEdit> name = WidgetOf<QLineEdit>(demo_.txtName);
        const QPointer<QComboBox> type = WidgetOf<QComboBox>(demo_.cboType);
        // The form is shared by the rows, so its state is recorded before letting go and compared
        // with itself afterwards, not with fixed numbers.
        const Rect geometry = demo_.form.Geometry();
        const int finishClicks = demo_.finishClicks;
        const int cancelClicks = demo_.cancelClicks;
        const int optionsClicks = demo_.optionsClicks;
        const std::size_t optionsMouseDowns = demo_.optionsMouseDowns.size();
        const int checked = demo_.chkStatic.Value();
        const std::string typeText = demo_.cboType.Text();
        const std::string helpCaption = demo_.cmdHelp.Caption();

        row.letGo();
        // Every kind of signal and event that the binder heard, made once more.
        QTest::mouseClick(options, Qt::LeftButton);
        // The mouse click before goes through the press and release events, while this call emits
        // the button's signal directly. Both paths must be cut.
        options->click();
        check->click();
        name->setText("typed");
        type->lineEdit()->setText("Typed");
        QTest::keyClick(name, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_Escape);
        // Moving and closing are heard through the window's events, not through a signal of a
        // control; the geometry and the close counter below show whether they still reach the form
        // or the handler.
        window->move(window->pos() + QPoint(30, 15));
        window->close();
        EXPECT_EQ(demo_.optionsClicks, optionsClicks);
        EXPECT_EQ(demo_.optionsMouseDowns.size(), optionsMouseDowns);
        EXPECT_EQ(demo_.chkStatic.Value(), checked);
        EXPECT_EQ(demo_.txtName.Text(), "");
        EXPECT_EQ(demo_.cboType.Text(), typeText);
        EXPECT_EQ(demo_.finishClicks, finishClicks);
        EXPECT_EQ(demo_.cancelClicks, cancelClicks);
        EXPECT_EQ(demo_.form.Geometry(), geometry);
        EXPECT_EQ(closeRequests, 0);
        // Nor does a change of the model reach the widgets.
        demo_.cmdHelp.SetCaption("&Gone");
        demo_.txtName.SetText("model");
        EXPECT_EQ(help->text(), ToQString(helpCaption));
        // The widget keeps the text typed into it after the break, although the model has since
        // been given another text.
        EXPECT_EQ(name->text(), "typed");
        // Puts the caption and the empty text back, because the next row reads them as its
        // starting state.
        demo_.cmdHelp.SetCaption(helpCaption);
        demo_.txtName.SetText("");

        // A widget handed to deleteLater dies only when its deferred-delete event is delivered.
        // Sending those events by hand stands in for the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.isNull(), row.windowGoes) << "the window goes with the next turn";
        view_.reset();
    }
}

// The demo form held as the wizard holds its controls: the unload that a handler asks for
// destroys the view, the form and every control, and the user's action that ran the handler
// is still being handled by Qt then.
TEST(FormViewUnloadTest, AnUnloadAskedForByTheUsersActionDestroysTheViewFromItsOwnHandler) {
    // View and form live on the heap, so a handler can destroy them while the test still holds
    // this struct. The form is declared first because the view is built from it, and so it is also
    // destroyed last.
    struct Unloadable {
        std::unique_ptr<DemoForm> demo = std::make_unique<DemoForm>();
        std::unique_ptr<FormView> view = std::make_unique<FormView>(demo->form);
        // The returned function keeps a pointer to this struct, which therefore must stay where it
        // is until the action is over. The rows receive it by reference for that reason.
        std::function<void()> Unload() {
            return [this] {
                demo->form.RequestUnload([this] {
                    // The view goes first, since it refers to the form and its controls. The
                    // handler that asked for the unload belongs to one of the two objects
                    // destroyed here.
                    view.reset();
                    demo.reset();
                });
            };
        }
        QWidget* WidgetOf(const Control& control) const { return view->WidgetOf(control); }
    };
    struct Row {
        const char* name;
        // Makes the user's action the one that unloads, and makes it.
        std::function<void(Unloadable&)> act;
    };
    const Row rows[] = {
        {"a click",
         [](Unloadable& u) {
             u.demo->cmdOptions.onClick = u.Unload();
             QTest::mouseClick(u.WidgetOf(u.demo->cmdOptions), Qt::LeftButton);
         }},
        {"Space on the focused button",
         [](Unloadable& u) {
             u.demo->cmdOptions.onClick = u.Unload();
             // Space acts on the focused button, so the model's focus is set before the key is
             // sent.
             ASSERT_TRUE(u.demo->form.SetFocus(u.demo->cmdOptions));
             QTest::keyClick(u.WidgetOf(u.demo->cmdOptions), Qt::Key_Space);
         }},
        {"Enter for the default button",
         [](Unloadable& u) {
             // The key is sent to a text box but runs the handler of another control, the default
             // button; the box that received the key is destroyed along with it.
             u.demo->cmdFinish.onClick = u.Unload();
             QTest::keyClick(u.WidgetOf(u.demo->txtName), Qt::Key_Return);
         }},
        {"a key that the key preview takes",
         [](Unloadable& u) {
             u.demo->form.SetKeyPreview(true);
             // The handler keeps its own copy of the unload function. The key is zeroed first to
             // mark it as taken, and the unload comes last because it can destroy the form
             // together with this handler and that copy.
             u.demo->form.onKeyDown = [unload = u.Unload()](int& keyCode, int) {
                 if (keyCode != keys::kF1) return;
                 keyCode = 0;
                 unload();
             };
             QTest::keyClick(u.WidgetOf(u.demo->txtName), Qt::Key_F1);
         }},
        {"typing into a box",
         [](Unloadable& u) {
             // The change is announced in the middle of mirroring the typed letter, so the binder
             // is still at work on this box when its view and model disappear.
             u.demo->txtName.onChange = u.Unload();
             QTest::keyClick(u.WidgetOf(u.demo->txtName), Qt::Key_X);
         }},
        {"choosing from a list",
         [](Unloadable& u) {
             u.demo->cboScope.onClick = u.Unload();
             ASSERT_TRUE(u.demo->form.SetFocus(u.demo->cboScope));
             QTest::keyClick(u.WidgetOf(u.demo->cboScope), Qt::Key_Down);
         }},
        {"the close button of the window",
         [](Unloadable& u) {
             // Here the handler belongs to the view and not to a control, so the view destroys the
             // function that is running.
             u.view->onCloseRequest = u.Unload();
             u.view->Window()->close();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a form and a view of its own, because the row before it has destroyed
        // both.
        Unloadable u;
        u.demo->form.Show();
        const QPointer<QWidget> window = u.view->Window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const QPointer<QWidget> page = u.WidgetOf(u.demo->picPage);

        row.act(u);
        EXPECT_EQ(u.view, nullptr);
        EXPECT_EQ(u.demo, nullptr);
        // The view is gone but its window must outlive it, hidden, until the event is over:
        // deleting it at once would leave Qt returning into a widget that no longer exists.
        ASSERT_FALSE(window.isNull()) << "Qt may still be handling the action in a widget";
        EXPECT_FALSE(window->isVisible());
        // What the window showed it still paints, from its own copy.
        ASSERT_FALSE(page.isNull());
        EXPECT_FALSE(page->grab().isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "the window goes with the next turn";
    }
}

// --- Pictures -------------------------------------------------------------------------------

// Whether some pixel of `area` of `image` is close to the colour `rgb`.
bool HasColor(const QImage& image, QRect area, QRgb rgb) {
    // The bottom and right of a QRect are its last row and column, not one past them, so both
    // loops include them. The area has to lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Smoothed text has few pixels of the pure colour, so each channel may be off by up to
            // 47. For 0xC0 = 192 that admits 145 to 239, which still keeps the artwork's full red,
            // 255, and black apart from it.
            if (std::abs(pixel.red() - qRed(rgb)) < 48 &&
                std::abs(pixel.green() - qGreen(rgb)) < 48 &&
                std::abs(pixel.blue() - qBlue(rgb)) < 48) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(FormViewTest, APictureBoxPaintsItsRunsInTheirColoursAndAnImageItsArtwork) {
    QWidget* page = view_->WidgetOf(demo_.picPage);
    const auto shot = [&] { return page->grab().toImage(); };
    // A grabbed image is in device pixels while the layout is in logical ones; at a ratio of 2 the
    // 390 columns of text become 780 in the image.
    const double ratio = page->devicePixelRatioF();
    // The text lies left of the image.
    const QRect text(0, 0, static_cast<int>(390 * ratio), static_cast<int>(page->height() * ratio));
    QImage image = shot();
    EXPECT_TRUE(HasColor(image, text, qRgb(0xC0, 0, 0)));
    EXPECT_TRUE(HasColor(image, text, qRgb(0, 0, 0xC0)));
    EXPECT_TRUE(HasColor(image, text, qRgb(0, 0, 0)));

    QWidget* art = view_->WidgetOf(demo_.imgArt);
    EXPECT_EQ(art->parentWidget(), page);
    const QImage artwork = art->grab().toImage();
    EXPECT_EQ(artwork.pixel(artwork.width() / 2, artwork.height() / 2), qRgb(0xff, 0, 0));
    // A point near the lower left corner is red only if the 10 x 10 drawing has been stretched
    // over the whole widget; the centre alone would not prove it.
    EXPECT_EQ(artwork.pixel(1, artwork.height() - 2), qRgb(0xff, 0, 0)) << "scaled to its size";

    demo_.picPage.Cls();
    demo_.picPage.Print({{"Again", 0x006000}});
    image = shot();
    // After Cls the old runs must be gone and not just painted over in part, so the former red may
    // not be found anywhere in the text area.
    EXPECT_FALSE(HasColor(image, text, qRgb(0xC0, 0, 0)));
    EXPECT_TRUE(HasColor(image, text, qRgb(0, 0x60, 0)));

    demo_.imgArt.SetPicture("");
    EXPECT_NE(art->grab().toImage().pixel(artwork.width() / 2, artwork.height() / 2),
              qRgb(0xff, 0, 0));
}

TEST_F(FormViewTest, TheWindowsIconIsItsSvgFileDrawnAtEachSizeOnceForEveryWindow) {
    const std::filesystem::path file = resources_.path() / "icons" / "stubsmith.svg";
    const QIcon icon = SvgIcon(file);
    ASSERT_FALSE(icon.isNull());
    // Equal cache keys mean that both calls share one icon, so the file is not turned into a
    // separate icon for each window that shows it.
    EXPECT_EQ(icon.cacheKey(), SvgIcon(file).cacheKey()) << "one icon for the file";
    EXPECT_EQ(view_->Window()->windowIcon().cacheKey(), icon.cacheKey());
    for (const int size : {16, 32, 64, 128}) {
        const QImage drawn = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(drawn.size(), QSize(size, size));
        // The last pixel of the last row is red only when the drawing fills the whole pixmap at
        // that size.
        EXPECT_EQ(drawn.pixel(size - 1, size - 1), qRgb(0xff, 0, 0)) << size;
    }
    const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
    EXPECT_NE(disabled.pixel(16, 16), qRgb(0xff, 0, 0)) << "the style's rendering of it";
    EXPECT_TRUE(SvgIcon(resources_.path() / "icons" / "missing.svg").isNull());
}

// --- The system font's size -------------------------------------------------------------------

// Whether each caption of the demo, as its widget asks for room, fits its widget.
std::vector<bool> CaptionsFit(const FormView& view, const DemoForm& demo) {
    // The answers come in a fixed order of controls, so the result for one font can be compared
    // with that for another, caption by caption.
    std::vector<bool> fit;
    for (const Control* control : std::initializer_list<const Control*>{
             &demo.optSub, &demo.optFunction, &demo.optProperty, &demo.chkPublic, &demo.chkStatic,
             &demo.cmdOptions, &demo.cmdHelp, &demo.cmdCancel, &demo.cmdFinish, &demo.lblName,
             &demo.lblType, &demo.lblParams}) {
        const QWidget* widget = view.WidgetOf(*control);
        fit.push_back(widget->sizeHint().width() <= widget->width());
    }
    return fit;
}

TEST_F(FormViewTest, ALargerSystemFontGivesALargerFormWithNothingClippedThatFitted) {
    // The result at 8 points is the yardstick: a caption that is already too wide there may stay
    // so, but one that fitted must fit at the larger size as well.
    const std::vector<bool> fitAtEight = CaptionsFit(*view_, demo_);
    const QFont eight = QApplication::font();
    // 12 points, given in points or in pixels (16 at 96 dpi): half as large again.
    for (const bool inPixels : {false, true}) {
        SCOPED_TRACE(inPixels ? "in pixels" : "in points");
        QFont larger = eight;
        if (inPixels) {
            // A font given in pixels reports no point size, so the scale cannot be read from the
            // points alone. Both ways of giving 12 points must lead to 12 / 8 = 1.5.
            larger.setPixelSize(16);
        } else {
            larger.setPointSizeF(12);
        }
        QApplication::setFont(larger);
        EXPECT_DOUBLE_EQ(FormFontScale(), 1.5);
        {
            DemoForm demo;
            FormView view(demo.form, FormViewSettings{resources_.path()});
            QWidget* window = view.Window();
            EXPECT_EQ(window->size(), QSize(720, 390));  // 480 x 260 at 8 points
            EXPECT_EQ(window->pos(), QPoint(120, 90));
            EXPECT_EQ(QFontInfo(window->font()).pointSizeF(), 12);
            // The geometry at 8 points, (8, 40, 140, 17), times 1.5 is (12, 60, 210, 25.5), and
            // the half pixel is rounded up to 26.
            EXPECT_EQ(view.WidgetOf(demo.optFunction)->geometry(), QRect(12, 60, 210, 26));
            window->show();
            EXPECT_EQ(CaptionsFit(view, demo), fitAtEight);
        }
        // The font belongs to the whole application, so it is put back after each pass, once the
        // larger window is gone.
        QApplication::setFont(eight);
    }
    EXPECT_DOUBLE_EQ(FormFontScale(), 1.0);
}

TEST_F(FormViewTest, AWindowFollowsTheSystemFontWhenItChangesWhileOpen) {
    const QFont eight = QApplication::font();
    QFont twelve = eight;
    twelve.setPointSizeF(12);
    QApplication::setFont(twelve);
    QApplication::processEvents();  // Qt tells the widgets with the next turn of the loop
    QWidget* window = view_->Window();
    EXPECT_EQ(window->size(), QSize(720, 390));
    EXPECT_EQ(QFontInfo(window->font()).pointSizeF(), 12);
    EXPECT_EQ(view_->WidgetOf(demo_.optFunction)->geometry(), QRect(12, 60, 210, 26));
    QApplication::setFont(eight);
    QApplication::processEvents();
    // Going back must give the exact sizes from before. Scaling the already rounded pixels would
    // let errors build up, such as the height of 26 that came from 25.5.
    EXPECT_EQ(window->size(), QSize(480, 260));
    EXPECT_EQ(view_->WidgetOf(demo_.optFunction)->geometry(), QRect(8, 40, 140, 17));
}

// --- Geometry and the focus, at the scale factor that the test runs with --------------------

class FormViewGeometryTest : public FormViewTest {
  protected:
    /// QT_SCALE_FACTOR, which the second run of these tests sets to 2.
    static int Factor() {
        const char* factor = std::getenv("QT_SCALE_FACTOR");
        // Without the variable the factor is 1. Only whole factors work here, because the
        // conversion drops a fraction.
        return factor != nullptr ? std::atoi(factor) : 1;
    }
};

TEST_F(FormViewGeometryTest, TwipsBecomePixelsAndTheScaleMultipliesThem) {
    const int f = Factor();
    QWidget* window = view_->Window();
    EXPECT_EQ(window->size(), QSize(480, 260));  // 7200 x 3900 twips
    // The logical size stays at 480 x 260 whatever the factor; only the grabbed image grows, to
    // 960 x 520 at a factor of 2.
    EXPECT_EQ(window->grab().size(), QSize(480 * f, 260 * f));
    EXPECT_EQ(window->pos(), QPoint(80, 60));

    // A control inside a frame sits in the frame's widget, relative to it.
    QWidget* function = view_->WidgetOf(demo_.optFunction);
    EXPECT_EQ(function->parentWidget(), view_->WidgetOf(demo_.fraKind));
    EXPECT_EQ(function->geometry(), QRect(8, 40, 140, 17));
    // The option is at (8, 40) inside its frame and at (16, 156) in the window, which puts the
    // frame at (8, 116).
    EXPECT_EQ(function->mapTo(window, QPoint(0, 0)), QPoint(16, 156));

    // The rule is one pixel high at any scale.
    QWidget* rule = view_->WidgetOf(demo_.linRule);
    EXPECT_EQ(rule->geometry(), QRect(8, 214, 465, 1));
    EXPECT_EQ(rule->grab().toImage().pixel(10 * f, 0), qRgb(0x80, 0x80, 0x80));

    demo_.form.SetGeometry({3000, 1500, 6000, 4500});
    // Later changes use the same 15 twips to a pixel: 3000 and 1500 give 200 and 100, and 6000 x
    // 4500 gives 400 x 300.
    EXPECT_EQ(window->pos(), QPoint(200, 100));
    EXPECT_EQ(window->size(), QSize(400, 300));
    demo_.cmdFinish.Move(4800, 3600);
    EXPECT_EQ(view_->WidgetOf(demo_.cmdFinish)->pos(), QPoint(320, 240));
}

TEST_F(FormViewGeometryTest, TheFocusShowsOnEveryControlThatTabReachesAndGoesWithIt) {
    Focus(demo_.txtName);
    const std::vector<Control*> order = {&demo_.cboType,    &demo_.optSub,   &demo_.chkPublic,
                                         &demo_.chkStatic,  &demo_.cboScope, &demo_.txtParams,
                                         &demo_.cmdOptions, &demo_.cmdHelp,  &demo_.cmdCancel,
                                         &demo_.cmdFinish,  &demo_.txtName};
    std::vector<std::pair<QWidget*, QImage>> unfocused;
    for (Control* control : order) {
        QWidget* widget = view_->WidgetOf(*control);
        // The picture is taken before the Tab, while the focus is still on the previous stop, so
        // it shows the control without the focus.
        const QImage without = widget->grab().toImage();
        Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), widget) << control->DisplayName();
        EXPECT_NE(widget->grab().toImage(), without) << control->DisplayName() << " looks the same";
        if (control->Kind() != ControlKind::kTextBox && control->Kind() != ControlKind::kComboBox) {
            unfocused.emplace_back(widget, without);
        }
    }
    // Buttons, options and check boxes look as before once the focus has moved on.
    for (const auto& [widget, without] : unfocused) {
        // The walk has ended on the name box, so none of the collected widgets has the focus now
        // and each must match its earlier picture exactly, pixel for pixel.
        EXPECT_EQ(widget->grab().toImage(), without) << view_->ControlOf(widget)->DisplayName();
    }
    // A click shows the focus where it lands too.
    auto* help = WidgetOf<QPushButton>(demo_.cmdHelp);
    const QImage without = help->grab().toImage();
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), help);
    EXPECT_NE(help->grab().toImage(), without);
}

TEST_F(FormViewGeometryTest, AFormTheSizeOfTheScreenFillsIt) {
    const Size screen = QtScreen().ScreenSize();
    // The screen size is taken in the model's units and turned back into pixels by the window, so
    // a rounding loss in either direction would leave the window a pixel short or over.
    demo_.form.SetGeometry({0, 0, screen.width, screen.height});
    EXPECT_EQ(view_->Window()->size(), view_->Window()->screen()->size());
}

TEST_F(FormViewGeometryTest, TheWindowRendersToAPngAtDevicePixels) {
    const int f = Factor();
    test_support::TemporaryDirectory out;
    const std::filesystem::path file = out / "demo.png";
    ASSERT_TRUE(SaveWindowImage(*view_, file).ok());
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(file.string()), "PNG"));
    EXPECT_EQ(image.size(), QSize(480 * f, 260 * f));
    // The folder is not created on demand: saving into one that does not exist reports a failure.
    EXPECT_FALSE(SaveWindowImage(*view_, out / "missing" / "demo.png").ok());

    // For a person to look at: STUBSMITH_SCREENSHOT_DIR keeps a copy.
    if (const char* keep = std::getenv("STUBSMITH_SCREENSHOT_DIR"); keep != nullptr) {
        // The factor is part of the name, so a run at 1 and a run at 2 leave two files side by
        // side, demo-scale-1.png and demo-scale-2.png.
        const std::string name = "demo-scale-" + std::to_string(f) + ".png";
        ASSERT_TRUE(SaveWindowImage(*view_, std::filesystem::path(keep) / name).ok());
    }
}

}  // namespace
}  // namespace stubsmith
