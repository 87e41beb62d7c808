// The keys of the wizard's window as every desktop has them: Enter on a focused button
// presses that button, the arrow keys move within a group of option buttons, Ctrl+C, Ctrl+V
// and Ctrl+A copy, paste and select all in the boxes, and Enter and Space on the warning list
// open the selected warning.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <memory>
#include <string>

#include "gui/control_widgets.h"
#include "tests/gui/desktop_fixture.h"

namespace stubsmith {
namespace {

using test_support::WhenOpen;
using KeysWindowTest = test_support::DesktopTest;

constexpr int kGuardMilliseconds = 10000;  // only against a hang; never what a test checks

// QTest::toString hands over a string made with new[]: this takes it back.
template <typename Key>
std::string KeyName(const Key& key) {
    const std::unique_ptr<char[]> text(QTest::toString(key));
    return text.get();
}

TEST_F(KeysWindowTest, EnterPressesTheFocusedButtonAndTheDefaultOneElsewhere) {
    frmRoutineWiz& wizard = StartStandalone();
    wizard.Window().Move(0, 0);
    WizardControls& c = wizard.Controls();
    Type("Calc");
    Press(Qt::Key_Return);  // in the name box: Next, the default button (a Sub has no page 2)
    ASSERT_EQ(wizard.State().currentPage, 3);
    ASSERT_TRUE(c.Button(WizardButton::kNext).IsDefault());

    // Back has the focus: Enter goes back, not on.
    ASSERT_TRUE(wizard.Window().SetFocus(c.Button(WizardButton::kBack)));
    ASSERT_EQ(QApplication::focusWidget(), WidgetOf<QPushButton>(c.Button(WizardButton::kBack)));
    Press(Qt::Key_Return);
    EXPECT_EQ(wizard.State().currentPage, 1);

    // "?": the page's help, not the next page.
    ASSERT_TRUE(c.Button(WizardButton::kHelp).Visible());
    ASSERT_TRUE(wizard.Window().SetFocus(c.Button(WizardButton::kHelp)));
    Press(Qt::Key_Return);
    ASSERT_NE(help.Browser(), nullptr);
    EXPECT_TRUE(help.Browser()->isVisible());
    help.Browser()->hide();
    EXPECT_EQ(wizard.State().currentPage, 1);

    // The Keyword List of page 4 opens its menu.
    WizardWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
    ASSERT_TRUE(wizard.Window().SetFocus(c.txtProcName));
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    ASSERT_EQ(wizard.State().currentPage, 4);
    bool menu = false;
    ASSERT_TRUE(wizard.Window().SetFocus(c.cmdKeywords));
    WhenOpen([&](QWidget& popup) {
        menu = qobject_cast<QMenu*>(&popup) != nullptr;
        QTest::keyClick(&popup, Qt::Key_Escape);
    });
    Press(Qt::Key_Return);
    EXPECT_TRUE(menu);
    EXPECT_EQ(wizard.State().currentPage, 4);

    // In the multi-line box Enter is still the default button's.
    WizardWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
    ASSERT_TRUE(wizard.Window().SetFocus(c.txtParameters));
    Press(Qt::Key_Return);
    EXPECT_EQ(wizard.State().currentPage, 5);
}

// Enter on a focused Exit asks the exit question, and the next Enter answers it in the box:
// the box has the keys by then, so that the question is never asked again inside itself. The
// box is answered as a person would, through whatever has the focus once it is the active
// window: before that, on every platform, the focus is still Exit's, and a key sent there
// straight (as QTest sends it, past Qt's modal block) would press Exit once more.
TEST_F(KeysWindowTest, EnterOnAFocusedExitAsksAndTheNextEnterAnswersInTheBox) {
    frmRoutineWiz& wizard = StartStandalone();
    WizardControls& c = wizard.Controls();
    Type("Calc");
    const struct {
        Qt::Key answer;
        bool loadedAfter;
    } rounds[] = {{Qt::Key_Escape, true}, {Qt::Key_Return, false}};
    for (const auto& round : rounds) {
        WizardWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
        ASSERT_TRUE(wizard.Window().SetFocus(c.Button(WizardButton::kExit)));
        ASSERT_EQ(QApplication::focusWidget(),
                  WidgetOf<QPushButton>(c.Button(WizardButton::kExit)));
        int boxes = 0;
        QString question;
        WhenOpen([&](QWidget& box) {
            ++boxes;
            question = static_cast<QMessageBox&>(box).text();
            // Its window is "active" at once, as the transient of the active wizard; the
            // keys come to it only once it is the application's active window.
            const bool active = QTest::qWaitFor(
                [&] { return QApplication::activeWindow() == &box; }, kGuardMilliseconds);
            if (!active || QApplication::focusWidget() == nullptr ||
                QApplication::focusWidget()->window() != &box) {
                ADD_FAILURE() << "the box does not have the keys";
                static_cast<QMessageBox&>(box).reject();
                return;
            }
            Press(round.answer);
        });
        Press(Qt::Key_Return);
        EXPECT_EQ(boxes, 1) << KeyName(round.answer);
        EXPECT_EQ(question, "Are you sure you wish to exit?");
        EXPECT_EQ(wizard.Loaded(), round.loadedAfter) << KeyName(round.answer);
    }
}

TEST_F(KeysWindowTest, ArrowKeysMoveTheSelectionWithinAGroupAndTabLeavesIt) {
    frmRoutineWiz& wizard = StartStandalone();
    WizardControls& c = wizard.Controls();
    ASSERT_TRUE(wizard.Window().SetFocus(c.optProcType(0)));
    const auto selected = [&] { return c.optProcType.Selected(); };
    const auto focused = [&] { return wizard.Window().ActiveControl(); };
    // In the design's order: Sub, Function, Property, Read-only, Write-only, and round.
    const struct {
        Qt::Key key;
        int after;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 3}, {Qt::Key_Down, 4},
                 {Qt::Key_Down, 0}, {Qt::Key_Up, 4},    {Qt::Key_Left, 3}, {Qt::Key_Up, 2}};
    for (const auto& step : steps) {
        Press(step.key);
        EXPECT_EQ(selected(), step.after) << KeyName(step.key);
        EXPECT_EQ(focused(), &c.optProcType(step.after));
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf<QRadioButton>(c.optProcType(step.after)));
    }
    // Tab leaves the group for the Language list, the page's last stop.
    Press(Qt::Key_Tab);
    EXPECT_EQ(focused(), &c.cboLanguage);
    EXPECT_EQ(selected(), 2);
}

TEST_F(KeysWindowTest, CtrlCVAAreCopyPasteAndSelectAllInTheBoxes) {
    frmRoutineWiz& wizard = StartStandalone();
    GoToCalcsParameters(wizard);
    if (HasFatalFailure()) return;
    TextBox& box = wizard.Controls().txtParameters;
    auto* edit = WidgetOf<QPlainTextEdit>(box);
    Type("first");
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.SelLength(), 5) << "all selected";
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "first");
    Press(Qt::Key_End);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), "firstfirst");
    // The clauses a Shift away.
    Press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->toPlainText(), "firstfirst As Date\n");
}

TEST_F(KeysWindowTest, EnterAndSpaceOnTheWarningListOpenTheSelectedWarning) {
    frmRoutineWiz& wizard = StartStandalone();
    WizardControls& c = wizard.Controls();
    GoToCalcsParameters(wizard);
    if (HasFatalFailure()) return;
    Type("Date As Date");
    desktop.previews.Flush();
    ASSERT_FALSE(c.lstWarnings.List().empty());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(KeyName(key));
        // On the next page, the list has the focus and its first line selected.
        ASSERT_TRUE(wizard.Window().SetFocus(c.Button(WizardButton::kNext)));
        Press(Qt::Key_Space);
        ASSERT_EQ(wizard.State().currentPage, 5);
        ASSERT_TRUE(wizard.Window().SetFocus(c.lstWarnings));
        auto* list = WidgetOf<QListWidget>(c.lstWarnings);
        ASSERT_EQ(QApplication::focusWidget(), list);
        list->setCurrentRow(-1);
        list->setCurrentRow(0);
        EXPECT_EQ(c.lstWarnings.ListIndex(), 0);
        Press(key);
        EXPECT_EQ(wizard.State().currentPage, 4) << "the warning's page, not Next";
        EXPECT_EQ(wizard.Window().ActiveControl(), &c.txtParameters);
    }
}

TEST_F(KeysWindowTest, FinishsArrowAndItsKeysOpenTheMenuOfItsVariants) {
    frmRoutineWiz& wizard = StartStandalone();
    wizard.Window().Move(0, 0);
    FillCalcByKeyboard(wizard);
    if (HasFatalFailure()) return;
    auto* finish = WidgetOf<CommandButtonWidget>(wizard.Controls().Button(WizardButton::kFinish));
    ASSERT_TRUE(finish->Split());
    // A left press on the arrow: the menu under the button, and no Finish.
    QStringList items;
    WhenOpen([&](QWidget& popup) {
        for (const QAction* action : static_cast<QMenu&>(popup).actions()) items << action->text();
        QTest::keyClick(&popup, Qt::Key_Escape);
    });
    QTest::mouseClick(finish, Qt::LeftButton, {}, finish->ArrowRect().center());
    EXPECT_EQ(items.size(), 4);
    ASSERT_TRUE(wizard.Loaded());
    EXPECT_EQ(wizard.State().currentPage, 12);
    // With the focus on Finish: Alt+Down, the Menu key and Shift+F10; "&don't exit" by its
    // access key.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Down, Qt::AltModifier},
                {Qt::Key_Menu, Qt::NoModifier},
                {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& key : keys) {
        SCOPED_TRACE(KeyName(key.key));
        WizardWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
        ASSERT_TRUE(wizard.Window().SetFocus(wizard.Controls().Button(WizardButton::kFinish)));
        QGuiApplication::clipboard()->clear();
        bool opened = false;
        WhenOpen([&](QWidget& popup) {
            opened = true;
            QTest::keyClick(&popup, Qt::Key_D);
        });
        Press(key.key, key.modifiers);
        EXPECT_TRUE(opened);
        ASSERT_TRUE(wizard.Loaded()) << "Create code, don't exit";
        EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
    }
}

}  // namespace
}  // namespace stubsmith
