// Tests of the Qt services: the popup menu over the demo form, the message box, the help
// window, and the clipboard, each answered as a user answers it.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "gui/form_view.h"
#include "gui/qt_clipboard.h"
#include "gui/qt_help.h"
#include "gui/qt_message_box.h"
#include "gui/qt_popup_menu.h"
#include "gui/text_bridge.h"
#include "tests/gui/form_view_fixture.h"

namespace stubsmith {
namespace {

using test_support::FormViewTest;

// Runs `user` on the popup or modal window once it is open: the test's stand-in for a person.
void WhenOpen(std::function<void(QWidget& window)> user) {
    QTimer::singleShot(0, [user = std::move(user)] {
        QWidget* window = QApplication::activePopupWidget();
        if (window == nullptr) window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr) << "nothing opened";
        user(*window);
    });
}

struct SeenItem {
    QString text;
    bool separator;
    bool enabled;
    bool visible;
    bool operator==(const SeenItem&) const = default;
};

class PopupMenuTest : public FormViewTest {
  protected:
    void SetUp() override {
        FormViewTest::SetUp();
        popups_ = std::make_unique<QtPopupMenuService>(*view_);
        demo_.popups = popups_.get();
    }
    std::unique_ptr<QtPopupMenuService> popups_;
};

TEST_F(PopupMenuTest, ARightPressOpensTheMenuWhereTheFormSaysAndTheKeysChoose) {
    std::vector<SeenItem> seen;
    QPoint at;
    WhenOpen([&](QWidget& window) {
        auto& menu = static_cast<QMenu&>(window);
        at = menu.pos();
        for (const QAction* action : menu.actions()) {
            seen.push_back(
                {action->text(), action->isSeparator(), action->isEnabled(), action->isVisible()});
        }
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    QTest::mouseClick(WidgetOf<QPushButton>(demo_.cmdOptions), Qt::RightButton);

    EXPECT_EQ(demo_.menuChoices, std::vector<int>{1});  // "C&opy"
    EXPECT_EQ(demo_.optionsClicks, 0) << "a right press is no click";
    ASSERT_EQ(demo_.optionsMouseDowns.size(), 1u);
    EXPECT_EQ(demo_.optionsMouseDowns[0].first, MouseButton::kRight);
    const std::vector<SeenItem> expected =
        {
            {"&Cut", false, true, true},
            {"C&opy", false, true, true},
            {"", true, true, true},
            {"&Paste", false, false, true},
            {"Hidden", false, false, false},  // Qt counts a hidden action as disabled too
            {"Select &All", false, true, true},
        };
    EXPECT_EQ(seen, expected);
    // Below the button: its bottom-left corner in the form's twips.
    EXPECT_EQ(at, view_->ToGlobal(demo_.cmdOptions.Left(),
                                  demo_.cmdOptions.Top() + demo_.cmdOptions.Height()));
}

TEST_F(PopupMenuTest, TheRightButtonChoosesOnlyWhenThePlaceAllowsIt) {
    const auto rightClickSelectAll = [](QWidget& window, bool thenEscape) {
        auto& menu = static_cast<QMenu&>(window);
        QAction* selectAll = menu.actions().at(5);
        QTest::mouseClick(&menu, Qt::RightButton, {}, menu.actionGeometry(selectAll).center());
        if (thenEscape && menu.isVisible()) QTest::keyClick(&menu, Qt::Key_Escape);
    };
    auto* options = WidgetOf<QPushButton>(demo_.cmdOptions);

    WhenOpen([&](QWidget& window) { rightClickSelectAll(window, false); });
    QTest::mouseClick(options, Qt::RightButton);
    EXPECT_EQ(demo_.menuChoices, std::vector<int>{5});

    demo_.menuTakesRightButton = false;
    WhenOpen([&](QWidget& window) { rightClickSelectAll(window, true); });
    QTest::mouseClick(options, Qt::RightButton);
    EXPECT_EQ(demo_.menuChoices, std::vector<int>{5}) << "dismissed: nothing more chosen";
}

TEST_F(FormViewTest, AMessageBoxShowsTheTextAndReturnsTheAnswer) {
    struct Row {
        const char* name;
        std::string text;  // Windows-1252
        MessageButtons buttons;
        MessageIcon icon;
        Qt::Key key;  // how the user answers
        QString shown;
        QMessageBox::Icon qtIcon;
        MessageAnswer answer;
    };
    const Row rows[] = {
        {"Enter answers Yes", "Overwrite Calc?\r\nIt exists.", MessageButtons::kYesNo,
         MessageIcon::kQuestion, Qt::Key_Return, "Overwrite Calc?\nIt exists.",
         QMessageBox::Question, MessageAnswer::kYes},
        {"Esc answers No", "Exit?", MessageButtons::kYesNo, MessageIcon::kInformation,
         Qt::Key_Escape, "Exit?", QMessageBox::Information, MessageAnswer::kNo},
        {"lines joined by CR", "Unable to add.\rCopied instead.", MessageButtons::kOk,
         MessageIcon::kExclamation, Qt::Key_Return, "Unable to add.\nCopied instead.",
         QMessageBox::Warning, MessageAnswer::kOk},
        {"Windows-1252 and markup shown as they are", "<b>caf\xe9</b> \x80", MessageButtons::kOk,
         MessageIcon::kNone, Qt::Key_Escape, QString::fromUtf16(u"<b>caf\u00e9</b> \u20ac"),
         QMessageBox::NoIcon, MessageAnswer::kOk},
    };
    QtMessageBoxService boxes(view_->Window());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        QWidget* parent = nullptr;
        WhenOpen([&](QWidget& window) {
            auto& box = static_cast<QMessageBox&>(window);
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            format = box.textFormat();
            parent = box.parentWidget();
            QTest::keyClick(&box, row.key);
        });
        EXPECT_EQ(boxes.Show(row.text, row.buttons, row.icon), row.answer);
        EXPECT_EQ(title, "The Stubsmith");
        EXPECT_EQ(text, row.shown);
        EXPECT_EQ(icon, row.qtIcon);
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(parent, view_->Window());
    }
}

TEST(HelpServiceTest, ShowsTheTopicsPageInOneBrowserWindow) {
    test_support::TemporaryDirectory help;
    test_support::WriteBytes(help / "08.html",
                             "<html><head><title>Parameters</title></head><body>"
                             "<h1>Parameters</h1><p>One per line.</p>"
                             "<p><a href=\"15.html\">Trace</a></p></body></html>");
    test_support::WriteBytes(help / "15.html",
                             "<html><head><title>Trace</title></head><body>"
                             "<p>Trace statements.</p></body></html>");
    QtHelpService service;
    EXPECT_EQ(service.Browser(), nullptr);

    service.ShowTopic(help.path().string(), 8);
    QTextBrowser* browser = service.Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->source().fileName(), "08.html");
    EXPECT_TRUE(browser->toPlainText().contains("One per line."));
    EXPECT_EQ(browser->windowTitle(), "Parameters");

    service.ShowTopic(help.path().string(), 15);
    EXPECT_EQ(service.Browser(), browser) << "the same window";
    EXPECT_EQ(browser->source().fileName(), "15.html");
    EXPECT_EQ(browser->windowTitle(), "Trace");

    service.ShowTopic(help.path().string(), 3);
    EXPECT_EQ(browser->toPlainText(), QString::fromStdString("There is no help topic 03.html in " +
                                                             help.path().string() + "."));
}

TEST(HelpServiceTest, TheProgramsOwnTopicsAreBuiltInWithTheirStyleSheet) {
    const std::string builtIn = (DefaultResourceDir() / "help").string();
    QtHelpService service;
    for (int context = 8; context <= 20; ++context) {
        SCOPED_TRACE(context);
        service.ShowTopic(builtIn, context);
        QTextBrowser* browser = service.Browser();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(
            browser->source(),
            QUrl(QStringLiteral("qrc:/stubsmith/help/%1.html").arg(context, 2, 10, QChar('0'))));
        EXPECT_NE(browser->windowTitle(), ToQString(kMessageTitle)) << "a page with its title";
        // The links of a page resolve among the built-in pages: its style sheet, say.
        EXPECT_TRUE(browser->loadResource(QTextDocument::StyleSheetResource, QUrl("help.css"))
                        .toByteArray()
                        .contains("body"));
    }
    service.ShowTopic(builtIn, 3);
    EXPECT_EQ(service.Browser()->toPlainText(),
              "The program's built-in help has no topic 03.html.");
    EXPECT_EQ(service.Browser()->windowTitle(), ToQString(kMessageTitle));
}

// Run once more at twice the scale, where the window's usual size is larger than the
// offscreen screen.
TEST(HelpWindowGeometryTest, TheWindowFitsTheScreensFreeAreaAndEscClosesIt) {
    test_support::TemporaryDirectory help;
    test_support::WriteBytes(help / "08.html", "<html><body><p>Parameters.</p></body></html>");
    QtHelpService service;
    service.ShowTopic(help.path().string(), 8);
    QTextBrowser* browser = service.Browser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
    const QRect free = browser->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(browser->frameGeometry()))
        << browser->frameGeometry().width() << "x" << browser->frameGeometry().height() << " on "
        << free.width() << "x" << free.height();
    const QSize usual(640, 560);
    EXPECT_EQ(browser->size(), usual.boundedTo(browser->size()))
        << "never larger than its usual size";

    ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
    QTest::keyClick(browser, Qt::Key_Escape);
    EXPECT_FALSE(browser->isVisible());
    service.ShowTopic(help.path().string(), 8);
    EXPECT_TRUE(browser->isVisible()) << "help opens it again";
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
    QTest::keyClick(browser->viewport(), Qt::Key_Escape);
    EXPECT_FALSE(browser->isVisible()) << "also from the page itself";
}

TEST(ClipboardTest, TextGoesThereFromWindows1252AndComesBack) {
    QtClipboard clipboard;
    const std::string code = "Sub Caf\xe9()\r\n\tDebug.Print \"\x80\"\r\nEnd Sub\r\n";
    clipboard.SetText(code);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf16(u"Sub Caf\u00e9()\r\n\tDebug.Print \"\u20ac\"\r\nEnd Sub\r\n"));
    EXPECT_EQ(clipboard.Text(), code);

    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"x\u4e2dy"));
    EXPECT_EQ(clipboard.Text(), "x?y");
}

}  // namespace
}  // namespace stubsmith
