// Tests of the preview in the wizard's window: remembered between runs, following the keys
// held over Finish and the item under the pointer in Finish's menu, and a large state made
// away from the typing.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <string>

#include "gui/text_bridge.h"
#include "gui/twips.h"
#include "tests/gui/desktop_fixture.h"

namespace stubsmith {
namespace {

using test_support::DesktopTest;
using test_support::WhenOpen;

// Both ends of a test's life clear the remembered switch, so each test starts as on a first run
// and leaves nothing for the next one; the settings store is shared by the tests of the program.
class PreviewWindowTest : public DesktopTest {
  protected:
    PreviewWindowTest() { QSettings().remove("wizard/previewShown"); }
    ~PreviewWindowTest() override { QSettings().remove("wizard/previewShown"); }

    // Reads the widget and not the model's control, so a check on this text also covers the way
    // from the model to the screen.
    QString PreviewText(frmRoutineWiz& wizard) const {
        return WidgetOf<QPlainTextEdit>(wizard.Controls().txtPreview)->toPlainText();
    }
};

TEST_F(PreviewWindowTest, ShownOrHiddenAsTheUserLastHadIt) {
    frmRoutineWiz& wizard = StartStandalone();
    EXPECT_FALSE(WidgetOf<QPlainTextEdit>(wizard.Controls().txtPreview)->isVisible())
        << "hidden on a first run";
    // The width without the preview is the baseline for both runs: the window must be wider after
    // F4, and again after the second start.
    const int narrow = WizardWindow()->width();
    Press(Qt::Key_F4);
    EXPECT_TRUE(WidgetOf<QPlainTextEdit>(wizard.Controls().txtPreview)->isVisible());
    EXPECT_GT(WizardWindow()->width(), narrow);
    program->End();

    // No key is pressed between this start and the checks below, so the preview can only show
    // because the first run's choice was remembered.
    frmRoutineWiz& again = StartStandalone();
    EXPECT_EQ(again.Controls().chkPreview.Value(), 1);
    EXPECT_TRUE(WidgetOf<QPlainTextEdit>(again.Controls().txtPreview)->isVisible());
    EXPECT_GT(WizardWindow()->width(), narrow);
    EXPECT_FALSE(again.Controls().txtPreview.Text().empty())
        << "the Name page's default already makes a procedure";

    // The switch with its access key, from a text box.
    Press(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(again.Controls().chkPreview.Value(), 0);
    program->End();
    EXPECT_FALSE(QSettings().value("wizard/previewShown").toBool());
}

TEST_F(PreviewWindowTest, FollowsTheVariantOfFinishWhileItIsUnderThePointer) {
    frmRoutineWiz& wizard = StartStandalone();
    wizard.Window().Move(0, 0);  // the menu needs room where it opens
    Press(Qt::Key_F4);
    FillCalcByKeyboard(wizard);
    // The whole procedure is the reference text; the preview must come back to exactly this after
    // each variant is left.
    const QString plain = PreviewText(wizard);
    ASSERT_TRUE(plain.startsWith("Public Function Calc")) << plain.toStdString();
    auto* finish = WidgetOf<QPushButton>(wizard.Controls().cmdWizard(4));

    // Shift held over Finish: the body only, until the key goes up or the pointer leaves.
    QTest::mouseMove(finish);
    // A press without its release keeps Shift held, so the preview has to be read before the
    // keyRelease below.
    QTest::keyPress(finish, Qt::Key_Shift, Qt::ShiftModifier);
    const QString body = PreviewText(wizard);
    EXPECT_FALSE(body.contains("Function Calc")) << body.toStdString();
    EXPECT_TRUE(body.contains("Dim x As Long"));
    QTest::keyRelease(finish, Qt::Key_Shift);
    EXPECT_EQ(PreviewText(wizard), plain);

    // The last item of Finish's menu under the pointer: the body only, while the menu is open.
    QString shownWhileOpen;
    // Set up before the right click that opens the menu. The callback closes the menu itself and
    // keeps what it read for the check after the click; had it not run, the text would be empty
    // and differ from the body.
    WhenOpen([&](QWidget& window) {
        auto& menu = static_cast<QMenu&>(window);
        menu.setActiveAction(menu.actions().last());
        shownWhileOpen = PreviewText(wizard);
        // Escape closes the menu without triggering the active item, which the last check of the
        // test relies on.
        QTest::keyClick(&menu, Qt::Key_Escape);
    });
    QTest::mouseClick(finish, Qt::RightButton);
    EXPECT_EQ(shownWhileOpen, body);
    QTest::mouseMove(WizardWindow(), QPoint(5, 5));
    EXPECT_EQ(PreviewText(wizard), plain);
    EXPECT_TRUE(wizard.Loaded()) << "nothing was chosen";
}

TEST_F(PreviewWindowTest, ALargeStateIsShownAfterAPauseAndTheTypingGoesOn) {
    frmRoutineWiz& wizard = StartStandalone();
    Press(Qt::Key_F4);
    GoToCalcsParameters(wizard);
    // A fatal assertion in a helper leaves only the helper, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    std::string lines;
    // The names run from parameter0 to parameter3999, 114,890 characters in all, so finding
    // parameter3999 in the preview shows that the list was worked through to its end.
    for (int k = 0; k < 4000; ++k) lines += "ByVal parameter" + std::to_string(k) + " As Long\r\n";
    wizard.Controls().txtParameters.SetText(lines);  // as pasted
    EXPECT_FALSE(PreviewText(wizard).contains("parameter3999")) << "not made while typing";
    Type("x");
    const std::string typed = wizard.Controls().txtParameters.Text();
    EXPECT_EQ(typed.size(), lines.size() + 1) << "the typing went on";
    // Brings the pending preview about now, so the test need not sit out the pause.
    desktop.previews.Flush();
    EXPECT_TRUE(PreviewText(wizard).contains("ByVal parameter3999 As Long"));
    // The x was typed after the large text was set, so a preview of the state before it would
    // differ from one made directly from the wizard's present state.
    EXPECT_EQ(wizard.Controls().txtPreview.Text(), MakePreview(wizard.MakePreviewRequest()).text)
        << "the latest state's";
}

TEST_F(PreviewWindowTest, TheUsersSizeAndDragReachTheModelAndThePanesFollowWithTheirCaptions) {
    frmRoutineWiz& wizard = StartStandalone();
    WizardControls& c = wizard.Controls();
    wizard.Window().Move(0, 0);
    Press(Qt::Key_F4);
    desktop.previews.Flush();
    QApplication::processEvents();
    QWidget* window = WizardWindow();
    const QSize least = window->size();
    EXPECT_EQ(window->minimumSize(), least) << "never smaller than today's";
    // QWIDGETSIZE_MAX is Qt's default maximum, which means that the window has no upper limit.
    EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // The panes' captions show, the same texts as the panes' names.
    auto* previewCaption = WidgetOf<QLabel>(c.lblPreview);
    auto* warningsCaption = WidgetOf<QLabel>(c.lblWarnings);
    auto* preview = WidgetOf<QPlainTextEdit>(c.txtPreview);
    auto* warnings = WidgetOf<QListWidget>(c.lstWarnings);
    ASSERT_TRUE(previewCaption && warningsCaption && preview && warnings);
    EXPECT_TRUE(previewCaption->isVisible() && warningsCaption->isVisible());
    EXPECT_EQ(previewCaption->text(), preview->accessibleName());
    EXPECT_EQ(warningsCaption->text(), warnings->accessibleName());
    EXPECT_EQ(warningsCaption->text(), "Warnings (0)");
    // QRect's bottom() is top + height - 1: a caption at 10 with a height of 20 ends at 29, and
    // the pane touching it starts at 30.
    EXPECT_EQ(previewCaption->geometry().bottom() + 1, preview->geometry().top());

    // The user makes the window larger: the model hears it, the preview takes the room.
    const QSize before = preview->size();
    const int listHeight = warnings->height();
    window->resize(least + QSize(150, 90));
    QApplication::processEvents();
    const TwipScale scale = wizardWindows->View()->Scale();
    // The model keeps its width in another unit than the widget, so it is converted with the
    // view's own scale before comparing.
    EXPECT_EQ(scale.ToPixels(wizard.Window().Geometry().width), least.width() + 150);
    EXPECT_NEAR(preview->width(), before.width() + 150, 1);
    EXPECT_NEAR(preview->height(), before.height() + 90, 1);
    // The 90 extra pixels of height go to the preview alone; the list keeps its height until the
    // bar is dragged.
    EXPECT_NEAR(warnings->height(), listHeight, 1);

    // The bar between the panes, dragged up by 40 pixels: the list 40 taller.
    QWidget* bar = wizardWindows->View()->WidgetOf(c.splPreview);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(bar->accessibleName(), "Between the preview and the warnings");
    EXPECT_EQ(bar->geometry().top(), preview->geometry().bottom() + 1);
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip - QPoint(0, 40));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip - QPoint(0, 40));
    EXPECT_NEAR(warnings->height(), listHeight + 40, 1);
    // What the list gains the preview loses: of the 90 pixels won by resizing, 50 remain.
    EXPECT_NEAR(preview->height(), before.height() + 90 - 40, 1);
    EXPECT_EQ(warningsCaption->geometry().bottom() + 1, warnings->geometry().top());
}

TEST_F(PreviewWindowTest, ItsTabsStandAtTheCellsOfTheCodeWindows) {
    frmRoutineWiz& wizard = StartStandalone();
    Press(Qt::Key_F4);
    desktop.previews.Flush();
    auto* preview = WidgetOf<QPlainTextEdit>(wizard.Controls().txtPreview);
    const qreal cell = QFontMetricsF(preview->font()).horizontalAdvance(QLatin1Char(' '));
    EXPECT_DOUBLE_EQ(preview->tabStopDistance(), wizard.Controls().txtPreview.TabColumns() * cell);
    // The widget already exists, so a change in the model has to reach it at once: with a cell of
    // 8 pixels the stops would move to 24.
    wizard.Controls().txtPreview.SetTabColumns(3);
    EXPECT_DOUBLE_EQ(preview->tabStopDistance(), 3 * cell);
}

}  // namespace
}  // namespace stubsmith
