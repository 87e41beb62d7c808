// The windows against the free area of the screen they open on: the wizard with its preview
// and the host. Run also on the screens of a 1366 x 768 laptop at 125 % and a 1920 x 1200
// monitor at 200 % (tests/gui/CMakeLists.txt), where the preview once went off the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <map>
#include <string>

#include "environment/host_session.h"
#include "gui/host_window.h"
#include "gui/qt_message_box.h"
#include "gui/twips.h"
#include "tests/gui/desktop_fixture.h"

namespace stubsmith {
namespace {

using ScreenWindowTest = test_support::DesktopTest;

// Inside the free area; a window wider or taller than it starts at its edge.
void ExpectInside(const QRect& window, const QRect& free, const char* what) {
    if (window.width() <= free.width()) {
        EXPECT_GE(window.left(), free.left()) << what;
        EXPECT_LE(window.right(), free.right()) << what;
    } else {
        EXPECT_EQ(window.left(), free.left()) << what;
    }
    if (window.height() <= free.height()) {
        EXPECT_GE(window.top(), free.top()) << what;
        EXPECT_LE(window.bottom(), free.bottom()) << what;
    } else {
        EXPECT_EQ(window.top(), free.top()) << what;
    }
}

TEST_F(ScreenWindowTest, TheWizardWithItsPreviewStaysInsideTheFreeArea) {
    frmRoutineWiz& wizard = StartStandalone();
    QWidget* window = WizardWindow();
    const QRect free = window->screen()->availableGeometry();
    ExpectInside(window->frameGeometry(), free, "on opening");
    wizard.Controls().chkPreview.Click();
    desktop.previews.Flush();
    QApplication::processEvents();
    ExpectInside(window->frameGeometry(), free, "with the preview");
    EXPECT_EQ(window->width(),
              TwipScale::OfWidget(*window).ToPixels(wizard.Window().Geometry().width));
}

TEST_F(ScreenWindowTest, TheHostOpensAtItsSizeCutToTheFreeArea) {
    HostSession session(registry, App());
    QtMessageBoxService messages(nullptr, "Stubsmith Host");
    HostWindow host(session, messages);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(host.size(), QSize(1040, 700).boundedTo(free.size()));
    session.Close();
}

TEST_F(ScreenWindowTest, TheCodeForListShowsItsLongestEntryWhole) {
    frmRoutineWiz& wizard = StartStandalone();
    auto* list = WidgetOf<QComboBox>(wizard.Controls().cboLanguage);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    EXPECT_LE(list->sizeHint().width(), list->width());
}

// Whether each caption on each page of the wizard fits its widget, by the room the widget asks
// for: a Property with a private variable and enumerated values, which shows every page.
std::map<std::string, bool> CaptionsFitOnEveryPage(frmRoutineWiz& wizard, const FormView& view) {
    WizardControls& c = wizard.Controls();
    c.txtProcName.SetText("Level");
    c.optProcType(2).Click();
    std::map<std::string, bool> fit;
    for (int guard = 0; guard < 14; ++guard) {
        const int page = wizard.State().currentPage;
        for (const Control* control : c.form.Controls()) {
            const ControlKind kind = control->Kind();
            const bool captioned = kind == ControlKind::kCommandButton ||
                                   kind == ControlKind::kOptionButton ||
                                   kind == ControlKind::kCheckBox || kind == ControlKind::kLabel;
            if (!control->Shown() || !captioned) continue;
            const QWidget* widget = view.WidgetOf(*control);
            fit[std::to_string(page) + " " + control->DisplayName()] =
                widget->sizeHint().width() <= widget->width();
        }
        if (page == 9) c.optPrivateVar(1).Click();
        if (page == 10 && c.txtEnumValues.Text().empty()) c.txtEnumValues.SetText("Low");
        if (page == 12) break;
        c.Button(WizardButton::kNext).Click();
    }
    return fit;
}

TEST_F(ScreenWindowTest, ALargerSystemFontGivesALargerWizardWithNothingClippedThatFitted) {
    QSettings().setValue("wizard/previewShown", false);  // the pages alone, in either size
    frmRoutineWiz& small = StartStandalone();
    const QSize eightPoints = WizardWindow()->size();
    const std::map<std::string, bool> fitAtEight =
        CaptionsFitOnEveryPage(small, *wizardWindows->View());
    ASSERT_GT(fitAtEight.size(), 40u);
    program->End();
    QApplication::processEvents();

    const QFont eight = QApplication::font();
    QFont twelve = eight;
    twelve.setPointSizeF(12);
    QApplication::setFont(twelve);
    frmRoutineWiz& large = StartStandalone();
    QWidget* window = WizardWindow();
    const QSize size = window->size();
    ExpectInside(window->frameGeometry(), window->screen()->availableGeometry(), "at 12 points");
    EXPECT_NEAR(size.width(), eightPoints.width() * 1.5, 1);
    EXPECT_NEAR(size.height(), eightPoints.height() * 1.5, 1);
    EXPECT_EQ(QFontInfo(WizardWindow()->font()).pointSizeF(), 12);
    // The styles' least widths of buttons ignore the font: a button may only come to fit.
    const std::map<std::string, bool> fitAtTwelve =
        CaptionsFitOnEveryPage(large, *wizardWindows->View());
    EXPECT_EQ(fitAtTwelve.size(), fitAtEight.size());
    for (const auto& [control, fit] : fitAtEight) {
        const auto at = fitAtTwelve.find(control);
        ASSERT_NE(at, fitAtTwelve.end()) << control;
        if (fit) {
            EXPECT_TRUE(at->second) << control << " is clipped at 12 points";
        }
    }
    // The preview beside the larger pages: narrower where the free area has no room for it.
    large.Controls().chkPreview.Click();
    desktop.previews.Flush();
    QApplication::processEvents();
    ExpectInside(window->frameGeometry(), window->screen()->availableGeometry(),
                 "with the preview at 12 points");
    program->End();
    QApplication::processEvents();
    QApplication::setFont(eight);
}

}  // namespace
}  // namespace stubsmith
