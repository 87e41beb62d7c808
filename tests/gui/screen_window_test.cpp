// The windows against the free area of the screen they open on: the wizard with its preview
// and the host. Run also on the screens of a 1366 x 768 laptop at 125 % and a 1920 x 1200
// monitor at 200 % (tests/gui/CMakeLists.txt), where the preview once went off the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QWidget>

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

}  // namespace
}  // namespace stubsmith
