// Tests of the wizard's window as a person uses it: keys, the mouse on Finish, the keyword
// hotkeys, help, the Exit question, and the clipboard against the command line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <string>
#include <vector>

#include "gui/text_bridge.h"
#include "tests/gui/desktop_fixture.h"

namespace stubsmith {
namespace {

using test_support::DesktopTest;
using test_support::WhenOpen;

using test_support::CliText;
using test_support::kCalcJson;
using WizardWindowTest = DesktopTest;

// Walks the wizard from page 1 to page 12 by key presses and compares the clipboard with what the
// command line makes of the same description, kCalcJson. The expected text is computed, not
// written out here, so a change in the generated code needs no change in this test as long as both
// ways agree.
TEST_F(WizardWindowTest, ARunByKeyboardAloneDeliversTheCommandLinesTextToTheClipboard) {
    frmRoutineWiz& wizard = StartStandalone();
    EXPECT_EQ(WizardWindow()->windowTitle(), "The Stubsmith - Step 1 of 12");
    FillCalcByKeyboard(wizard);
    EXPECT_EQ(WizardWindow()->windowTitle(), "The Stubsmith - Step 12 of 12");
    Press(Qt::Key_Return);  // Finish is the default button now
    EXPECT_FALSE(wizard.Loaded());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), CliText(kCalcJson));
    // The window may already be deleted or merely hidden at this point; either counts as closed,
    // so the null check comes first.
    EXPECT_FALSE(WizardWindow() != nullptr && WizardWindow()->isVisible());
}

// Exit unloads the wizard while the button's own click is still being handled. The view must be
// gone from the bookkeeping at once, but the window and its button must outlive the click, so
// their deletion waits for the event loop. The checks before and after the turn of the loop pin
// down both halves.
TEST_F(WizardWindowTest, ExitClickedDropsTheViewAtOnceAndItsWindowWithTheNextTurn) {
    frmRoutineWiz& wizard = StartStandalone();
    std::vector<StartMode> ended;
    wizardWindows->onUnloaded = [&](StartMode mode) { ended.push_back(mode); };
    // A QPointer turns null when its object is destroyed, so it can tell a window that is hidden
    // from one that is deleted. A plain pointer would dangle here.
    const QPointer<QWidget> window = WizardWindow();
    const QPointer<QPushButton> exit = WidgetOf<QPushButton>(wizard.Controls().cmdWizard(1));
    // The answer is arranged before the click, because the question is opened and answered inside
    // it; the line after the click runs when the box has already closed.
    WhenOpen([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });  // Yes
    // The unload comes inside the click, whose release Qt delivers after it.
    QTest::mouseClick(exit, Qt::LeftButton);
    EXPECT_FALSE(wizard.Loaded());
    EXPECT_EQ(wizardWindows->View(), nullptr);
    EXPECT_EQ(wizardWindows->Wizard(), nullptr);
    // The window still exists here, hidden: deleting it inside the click would leave Qt delivering
    // the release to a destroyed button.
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(ended.empty()) << "told from the event loop";

    QCoreApplication::processEvents();
    // processEvents() alone does not carry out deleteLater() outside a running event loop, so the
    // deferred deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Exactly one entry: the unload is reported once, with the mode that the wizard was started
    // in.
    EXPECT_EQ(ended, std::vector<StartMode>{StartMode::kStandalone});

    // The next load has a view and a window of its own.
    wizard.Show();
    ASSERT_NE(WizardWindow(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
    EXPECT_EQ(wizardWindows->Wizard(), &wizard);
    // The callback holds a reference to the local `ended`, which no longer exists when the fixture
    // unloads the wizard, so it must be removed before the test returns.
    wizardWindows->onUnloaded = nullptr;  // the fixture's end unloads it once more
}

// Covers two ways to a finish variant: the menu of the right button, and a modifier held with the
// left click. The menu part comes first because its choice keeps the wizard loaded on page 12,
// where the second click needs it.
TEST_F(WizardWindowTest, ShiftClickOnFinishAndTheRightButtonsMenuChooseTheVariant) {
    frmRoutineWiz& wizard = StartStandalone();
    // At the screen's top left, so that the menu has room where it opens.
    wizard.Window().Move(0, 0);
    FillCalcByKeyboard(wizard);
    auto* finish = WidgetOf<QPushButton>(wizard.Controls().cmdWizard(4));

    // The right button: the menu of the variants at the button's lower-left corner. "Create
    // code, don't exit" keeps the wizard open where it is.
    QPoint at;
    QStringList items;
    WhenOpen([&](QWidget& window) {
        auto& menu = static_cast<QMenu&>(window);
        at = menu.pos();
        for (const QAction* action : menu.actions()) items << action->text();
        // The first Down highlights the first entry and the second Down the next one, so Return
        // chooses "Create code, don't exit".
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    QTest::mouseClick(finish, Qt::RightButton);
    // Each variant with the key that a left click holds for it, where a menu shows keys.
    EXPECT_EQ(items, (QStringList{"Create code and e&xit", "Create code, &don't exit\tCtrl+Click",
                                  "Create code and &restart wizard\tAlt+Click",
                                  "Create Procedure &body only\tShift+Click"}));
    // The position was recorded while the menu was open, since it is gone after the click. (0,
    // height) in the button's coordinates is its lower-left corner.
    EXPECT_EQ(at, finish->mapToGlobal(QPoint(0, finish->height())));
    ASSERT_TRUE(wizard.Loaded());
    EXPECT_EQ(wizard.State().currentPage, 12);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), CliText(kCalcJson));

    // Shift with a left click: the body only, and the wizard closes.
    QTest::mouseClick(finish, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(wizard.Loaded());
    std::string bodyOnly = kCalcJson;
    // Inserted at index 1, just behind the opening brace, so the description gains a first member
    // and the trailing comma joins it to the rest. This relies on kCalcJson starting with the
    // brace and having at least one member.
    bodyOnly.insert(1, R"("finishMode": 1, )");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), CliText(bodyOnly));
}

// A press with Shift that is released outside the button must neither finish nor leave the Shift
// variant behind for the next finish. The Enter at the end would deliver the body only if the
// variant chosen at the press were remembered.
TEST_F(WizardWindowTest, APressLetGoOffFinishDeliversNothingAndEnterThenThePlainFinish) {
    frmRoutineWiz& wizard = StartStandalone();
    FillCalcByKeyboard(wizard);
    // Emptied first, so that any text found after the release could only come from a finish that
    // should not have happened.
    QGuiApplication::clipboard()->clear();
    auto* finish = WidgetOf<QPushButton>(wizard.Controls().cmdWizard(4));
    // Left of the button at half its height: for a button of 80 by 24 this is (-40, 12), which
    // lies outside its rectangle.
    const QPoint off(-finish->width() / 2, finish->height() / 2);
    QTest::mousePress(finish, Qt::LeftButton, Qt::ShiftModifier, finish->rect().center());
    QTest::mouseMove(finish, off);
    QTest::mouseRelease(finish, Qt::LeftButton, Qt::ShiftModifier, off);
    ASSERT_TRUE(wizard.Loaded()) << "no Finish";
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    // Not the body only that Shift asked for at the press: the plain Finish.
    Press(Qt::Key_Return);
    EXPECT_FALSE(wizard.Loaded());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), CliText(kCalcJson));
}

// On page 9 two controls answer to Alt+N, so the key must move the focus between them and press
// neither. The test also compares pictures of both, because a focus that moves without a visible
// change is useless to a person at the keyboard.
TEST_F(WizardWindowTest, AltNMovesAFocusThatShowsBetweenNoAndNextOnPage9) {
    frmRoutineWiz& wizard = StartStandalone();
    Type("Level");
    Press(Qt::Key_P, Qt::AltModifier);  // &Property
    // The guard limits the loop to 12 presses, so a page that refuses to advance ends in the
    // assertion below and not in an endless loop.
    for (int guard = 0; wizard.State().currentPage != 9 && guard < 12; ++guard) {
        Press(Qt::Key_Return);
    }
    ASSERT_EQ(wizard.State().currentPage, 9);
    WizardControls& c = wizard.Controls();
    QWidget* no = wizardWindows->View()->WidgetOf(c.optPrivateVar(0));
    QWidget* next = wizardWindows->View()->WidgetOf(c.Button(WizardButton::kNext));
    const auto shot = [](QWidget* widget) { return widget->grab().toImage(); };
    Press(Qt::Key_N, Qt::AltModifier);
    Control* first = wizard.Window().ActiveControl();
    // Which of the two gets the focus first is left open; the test needs only that it is one of
    // them and that the next Alt+N goes to the other.
    ASSERT_TRUE(first == &c.optPrivateVar(0) || first == &c.Button(WizardButton::kNext));
    // Both are pictured in the same state, one with the focus and one without. After the second
    // key the roles are swapped, so each picture must differ from its earlier one.
    const QImage noThen = shot(no);
    const QImage nextThen = shot(next);
    Press(Qt::Key_N, Qt::AltModifier);
    ASSERT_NE(wizard.Window().ActiveControl(), first) << "the key moves between the two";
    EXPECT_EQ(wizard.State().currentPage, 9) << "and acts on neither";
    EXPECT_NE(shot(no), noThen) << "\"No\" looks the same with the focus and without";
    EXPECT_NE(shot(next), nextThen) << "\"Next\" looks the same with the focus and without";
}

// The text box has its own meaning for several of these keys, such as paste for Ctrl+V or a tab
// for Ctrl+I. The form must see them first and insert a clause at the caret, after which the box
// and the control behind it hold the same text.
TEST_F(WizardWindowTest, TheKeywordHotkeysReachTheFormBeforeTheBox) {
    frmRoutineWiz& wizard = StartStandalone();
    GoToCalcsParameters(wizard);
    // A fatal assertion in a helper returns from the helper only, so the test has to stop itself
    // when page 4 was not reached.
    if (HasFatalFailure()) return;
    auto* box = WidgetOf<QPlainTextEdit>(wizard.Controls().txtParameters);
    ASSERT_EQ(QApplication::focusWidget(), box);
    Type("ab");
    // Moves the caret between "a" and "b": the clause and its line break go in at the caret, not
    // at the end of the text, and "b" is pushed to the next line.
    Press(Qt::Key_Left);
    Press(Qt::Key_I, Qt::ControlModifier);  // As &Integer, not a tab
    EXPECT_EQ(box->toPlainText(), "a As Integer\nb");
    // The Qt box separates lines with a bare line feed, while the control's Text() gives carriage
    // return and line feed, so the same content is compared in two spellings.
    EXPECT_EQ(wizard.Controls().txtParameters.Text(), "a As Integer\r\nb");
    // Ctrl+Shift+V and Ctrl+Shift+C are the form's: clauses, not the clipboard.
    QGuiApplication::clipboard()->setText("pasted");
    // The caret stands before "b" after the insertion; End takes it behind "b", where the next
    // clause belongs.
    Press(Qt::Key_End);
    Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    Type("c");
    Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box->toPlainText(), "a As Integer\nb As Variant\nc As Currency\n");
    // Ctrl+Enter breaks the line; Enter alone is Next.
    Type("d");
    Press(Qt::Key_Return, Qt::ControlModifier);
    Type("e");
    EXPECT_EQ(wizard.Controls().txtParameters.Text(),
              "a As Integer\r\nb As Variant\r\nc As Currency\r\nd\r\ne");
    EXPECT_EQ(wizard.State().currentPage, 4);
    Press(Qt::Key_Return);
    EXPECT_EQ(wizard.State().currentPage, 5);
}

// The list shows the keys as text after a tab, which a Qt menu draws in its shortcut column
// without registering a shortcut. Real shortcuts on the actions would compete with the form for
// the same keys.
TEST_F(WizardWindowTest, TheKeywordListShowsTheCtrlKeysThatTheBoxKeepsForItself) {
    frmRoutineWiz& wizard = StartStandalone();
    wizard.Window().Move(0, 0);
    GoToCalcsParameters(wizard);
    if (HasFatalFailure()) return;
    Type("n");
    QStringList items;
    QStringList shortcuts;
    bool stayedOpen = false;
    WhenOpen([&](QWidget& window) {
        auto& menu = static_cast<QMenu&>(window);
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator()) continue;
            items << action->text();
            if (!action->shortcut().isEmpty()) shortcuts << action->shortcut().toString();
        }
        // Ctrl+L is no key of the menu: it chooses nothing there.
        QTest::keyClick(&menu, Qt::Key_L, Qt::ControlModifier);
        // Read before Escape is sent, since Escape closes the menu and would hide whether Ctrl+L
        // had closed it already.
        stayedOpen = menu.isVisible();
        QTest::keyClick(&menu, Qt::Key_Escape);
    });
    QTest::mouseClick(WidgetOf<QPushButton>(wizard.Controls().cmdKeywords), Qt::LeftButton);
    EXPECT_EQ(items,
              (QStringList{"&ByVal\tCtrl+B", "O&ptional\tCtrl+P", "Para&mArray\tCtrl+M",
                           "As &Integer\tCtrl+I", "As &Long\tCtrl+L", "As &String\tCtrl+S",
                           "As Bool&ean\tCtrl+E", "As &Variant\tCtrl+Shift+V", "As Sin&gle\tCtrl+G",
                           "As &Double\tCtrl+D", "As &Currency\tCtrl+Shift+C", "As B&yte\tCtrl+Y",
                           "As D&ate\tCtrl+Shift+A", "As &Object\tCtrl+O", "As Collectio&n\tCtrl+N",
                           "As &Form\tCtrl+F", "As Cont&rol\tCtrl+R"}));
    EXPECT_TRUE(shortcuts.isEmpty()) << shortcuts.join(' ').toStdString();
    EXPECT_TRUE(stayedOpen);
    // Neither Ctrl+L inside the open menu nor Escape has inserted anything.
    EXPECT_EQ(wizard.Controls().txtParameters.Text(), "n");
    // The keys stay the box's: one insertion each, by the form.
    Press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(wizard.Controls().txtParameters.Text(), "n As Long\r\n");
}

// Each insertion must be one undo step of the box, separate from the typing around it. Three steps
// take back the Long clause, the "c" and the Integer clause in turn, and a last part checks an
// insertion that also replaced a selection.
TEST_F(WizardWindowTest, CtrlZTakesBackEachKeywordInsertionAsOneStep) {
    frmRoutineWiz& wizard = StartStandalone();
    wizard.Window().Move(0, 0);
    GoToCalcsParameters(wizard);
    if (HasFatalFailure()) return;
    TextBox& parameters = wizard.Controls().txtParameters;
    Type("ab");
    Press(Qt::Key_I, Qt::ControlModifier);  // " As Integer" and a line break
    Type("c");
    Press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(parameters.Text(), "ab As Integer\r\nc As Long\r\n");
    // Newest first, one insertion a step, the typing between them kept apart.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(parameters.Text(), "ab As Integer\r\nc");
    // Counted in the control's text, where a line break takes two characters: 13 for "ab As
    // Integer", 2 for the break and 1 for "c" make 16.
    EXPECT_EQ(parameters.SelStart(), 16) << "the caret where the insertion was";
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(parameters.Text(), "ab As Integer\r\n");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(parameters.Text(), "ab");

    // In the variable box, an item of the keyword list that replaces a selection.
    for (int guard = 0; wizard.State().currentPage != 8 && guard < 12; ++guard) {
        Press(Qt::Key_Return);
    }
    ASSERT_EQ(wizard.State().currentPage, 8);
    TextBox& variables = wizard.Controls().txtVariables;
    Type("x y");
    Press(Qt::Key_Left, Qt::ShiftModifier);                              // "y" selected
    WhenOpen([](QWidget& menu) { QTest::keyClick(&menu, Qt::Key_S); });  // As &String
    QTest::mouseClick(WidgetOf<QPushButton>(wizard.Controls().cmdKeywords2), Qt::LeftButton);
    // Two spaces: one was typed after "x", the other begins the clause that took the place of "y".
    ASSERT_EQ(variables.Text(), "x  As String\r\n");
    // The offscreen platform gives no window back its activation when a popup closes.
    WizardWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
    ASSERT_EQ(QApplication::focusWidget(), WidgetOf<QPlainTextEdit>(variables));
    Press(Qt::Key_Z, Qt::ControlModifier);
    // One step brings back the replaced "y" together with removing the clause; two separate steps
    // would leave "x " here.
    EXPECT_EQ(variables.Text(), "x y");
}

// Checks where the keyword list opens and that a menu entry can be chosen with the right button,
// the same button that opened Finish's menu.
TEST_F(WizardWindowTest, TheKeywordListOpensAtItsButtonAndTheRightButtonChoosesInFinishsMenu) {
    frmRoutineWiz& wizard = StartStandalone();
    wizard.Window().Move(0, 0);
    Type("Calc");
    Press(Qt::Key_Return);
    // With the procedure type left as it is, the first Enter goes from page 1 to page 3 and the
    // second to page 4.
    Press(Qt::Key_Return);
    ASSERT_EQ(wizard.State().currentPage, 4);
    Type("n");
    auto* keywords = WidgetOf<QPushButton>(wizard.Controls().cmdKeywords);
    QPoint at;
    WhenOpen([&](QWidget& window) {
        at = window.pos();
        QTest::keyClick(&window, Qt::Key_L);  // As &Long
    });
    QTest::mouseClick(keywords, Qt::LeftButton);
    EXPECT_EQ(at, keywords->mapToGlobal(QPoint(0, keywords->height())));
    EXPECT_EQ(wizard.Controls().txtParameters.Text(), "n As Long\r\n");

    // In Finish's menu the right button chooses too: "Create code, don't exit".
    for (int guard = 0; wizard.State().currentPage != 12 && guard < 12; ++guard)
        Press(Qt::Key_Return);
    ASSERT_EQ(wizard.State().currentPage, 12);
    auto* finish = WidgetOf<QPushButton>(wizard.Controls().cmdWizard(4));
    WhenOpen([&](QWidget& window) {
        auto& menu = static_cast<QMenu&>(window);
        // The entry at index 1 is "Create code, don't exit", so the wizard must still be loaded
        // afterwards.
        QTest::mouseClick(&menu, Qt::RightButton, {},
                          menu.actionGeometry(menu.actions().at(1)).center());
    });
    QTest::mouseClick(finish, Qt::RightButton);
    EXPECT_TRUE(wizard.Loaded()) << "kept open";
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Public Sub Calc(n As Long)"))
        << QGuiApplication::clipboard()->text().toStdString();
}

// Both F1 and the "?" button must show the topic that belongs to the current page, here page 3.
TEST_F(WizardWindowTest, F1OpensTheHelpTopicOfThePage) {
    frmRoutineWiz& wizard = StartStandalone();
    Type("Calc");
    Press(Qt::Key_Return);
    ASSERT_EQ(wizard.State().currentPage, 3);
    Press(Qt::Key_F1);
    ASSERT_NE(help.Browser(), nullptr);
    EXPECT_TRUE(help.Browser()->isVisible());
    // The program's own topic, built into it.
    EXPECT_EQ(help.Browser()->source(), QUrl("qrc:/stubsmith/help/11.html"))
        << help.Browser()->source().toString().toStdString();
    EXPECT_FALSE(help.Browser()->toPlainText().isEmpty());
    // "?" opens the same page's topic.
    help.Browser()->hide();
    QTest::mouseClick(WidgetOf<QPushButton>(wizard.Controls().cmdWizard(0)), Qt::LeftButton);
    EXPECT_TRUE(help.Browser()->isVisible());
    EXPECT_EQ(help.Browser()->source(), QUrl("qrc:/stubsmith/help/11.html"));
}

// Builds a program of its own in place of the fixture's, because the help folder is named by an
// environment variable that must be set when the application is made.
TEST(WizardHelpTest, StubsmithHelpNamesAFolderThatStandsInForTheBuiltInTopics) {
    test_support::TemporaryDirectory home;
    test_support::TemporaryDirectory topics;
    // The wizard starts on its first page, whose topic is 09.html, so this one file is enough for
    // the F1 below.
    test_support::WriteBytes(
        topics / "09.html", "<html><head><title>Own topic</title></head><body>Ours.</body></html>");
    Application application =
        test_support::ApplicationWith({{"STUBSMITH_HOME", home.path().string()},
                                       {"STUBSMITH_WINDIR", home.path().string()},
                                       {"STUBSMITH_HELP", topics.path().string()}});
    DesktopProgram desktop(application);
    const std::shared_ptr<StubsmithProgram> program = desktop.server.Start(StartMode::kStandalone);
    ASSERT_NE(desktop.windows.View(), nullptr);
    QWidget* window = desktop.windows.View()->Window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Falls back to the window when no widget has the focus, since a key cannot be sent to a null
    // widget.
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window,
                    Qt::Key_F1);
    ASSERT_NE(desktop.help.Browser(), nullptr);
    EXPECT_EQ(desktop.help.Browser()->source(),
              QUrl::fromLocalFile(QString::fromStdString((topics / "09.html").string())));
    EXPECT_EQ(desktop.help.Browser()->windowTitle(), "Own topic");
    desktop.help.Close();
    // No fixture ends this program, so the test closes the help window and ends the program itself
    // while `desktop` still exists.
    program->End();
}

TEST_F(WizardWindowTest, ThePicturesAndTheIconAreDrawnFromTheProgramsOwnArtwork) {
    frmRoutineWiz& wizard = StartStandalone();
    const auto* picture = WidgetOf<QLabel>(wizard.Controls().imgSlide(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_FALSE(picture->pixmap().isNull()) << "the first page's picture";
    EXPECT_FALSE(WizardWindow()->windowIcon().isNull());
    // Every picture of the design is among the program's resources, and draws.
    for (int n = 0; n < 12; ++n) {
        const Image& slide = wizard.Controls().imgSlide(n);
        if (!slide.HasPicture()) continue;
        const QString file = QString::fromStdString(
            (DefaultResourceDir() / "pictures" / (slide.Picture() + ".svg")).string());
        // The renderer is invalid both when the file is missing and when it cannot be parsed as
        // SVG, so one check covers both.
        EXPECT_TRUE(QSvgRenderer(file).isValid()) << file.toStdString();
    }
}

// Escape in the wizard asks before closing, and Escape in the question means No. After No the
// page, the window and the name typed on page 1 must be as before; the close button then goes
// through the same question with Yes.
TEST_F(WizardWindowTest, EscAsksBeforeExitAndNoKeepsEverything) {
    frmRoutineWiz& wizard = StartStandalone();
    Type("Calc");
    Press(Qt::Key_U, Qt::AltModifier);  // F&unction
    Press(Qt::Key_Return);
    ASSERT_EQ(wizard.State().currentPage, 2);
    QString question;
    QString title;
    WhenOpen([&](QWidget& window) {
        auto& box = static_cast<QMessageBox&>(window);
        // Copied out while the box is open, because it no longer exists when the key press
        // returns.
        question = box.text();
        title = box.windowTitle();
        QTest::keyClick(&box, Qt::Key_Escape);  // No
    });
    Press(Qt::Key_Escape);
    EXPECT_EQ(question, "Are you sure you wish to exit?");
    EXPECT_EQ(title, "The Stubsmith");
    ASSERT_TRUE(wizard.Loaded());
    EXPECT_EQ(wizard.State().currentPage, 2);
    EXPECT_TRUE(WizardWindow()->isVisible());
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    wizard.Controls().cmdWizard(2).Click();
    EXPECT_EQ(wizard.Controls().txtProcName.Text(), "Calc");

    // The close button asks the same question; Yes closes.
    WhenOpen([&](QWidget& window) { QTest::keyClick(&window, Qt::Key_Return); });  // Yes
    // The close event brings up the question itself, so close() comes back after the answer has
    // been given.
    WizardWindow()->close();
    EXPECT_FALSE(wizard.Loaded());
}

}  // namespace
}  // namespace stubsmith
