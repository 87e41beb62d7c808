// The desktop program's parts as the program puts them together, over temporary folders:
// the server of the add-in with its wizard windows, the Qt services, and a person's keys and
// clicks.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "addin/stubsmith_addin.h"
#include "cli/cli.h"
#include "gui/desktop_program.h"
#include "gui/form_view.h"
#include "gui/text_bridge.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_application.h"

namespace stubsmith::test_support {

/// Runs `user` on the popup or modal window once it is open: the test's stand-in for a person
/// answering a menu or a message box.
inline void WhenOpen(std::function<void(QWidget& window)> user) {
    QTimer::singleShot(0, [user = std::move(user)] {
        QWidget* window = QApplication::activePopupWidget();
        if (window == nullptr) window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr) << "nothing opened";
        user(*window);
    });
}

/// A button of a message box by its caption, as the box shows it (with its "&").
inline QPushButton* ButtonOf(QMessageBox& box, const QString& caption) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == caption) return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

/// The message boxes that open while it watches, each closed as soon as it shows: what follows
/// a box the test answers.
class FollowingBoxes final : public QObject {
  public:
    void Watch() { qApp->installEventFilter(this); }
    void Stop() { qApp->removeEventFilter(this); }
    const QStringList& Shown() const { return shown_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            shown_ << box->text();
            QTimer::singleShot(0, box, [box] { box->done(0); });
        }
        return false;
    }

  private:
    QStringList shown_;
};

/// A double-click as a mouse makes it: press, release, the second press (which Qt's widgets
/// get as a double-click), release. Qt 6.4's QTest::mouseDClick on a widget sends the
/// double-click event alone and then counts the button as held until some release comes, so
/// that every later test's pointer drags: no widget hears that the pointer came over it.
inline void DoubleClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// The command line's text for the answers, as the clipboard holds it; `flags` go before the
// description ("--language", "6").
inline QString CliText(const std::string& json, std::vector<std::string> flags = {}) {
    std::istringstream in(json);
    std::ostringstream out;
    std::ostringstream err;
    CliEnvironment environment;
    environment.authorName = [] { return std::string("Ann"); };
    std::vector<std::string> args = {"generate"};
    args.insert(args.end(), flags.begin(), flags.end());
    args.push_back("-");
    EXPECT_EQ(Run(args, in, out, err, environment), kExitSuccess) << err.str();
    return ToQString(out.str());
}

// The answers of the run below, as the command line takes them.
inline constexpr char kCalcJson[] = R"({"now": "1997-02-03T09:05:59", "procedures": [{
    "procName": "Calc", "procType": 1, "returnTypeName": "Long", "preventRecursion": true,
    "parameterText": "ByVal a As Integer\nOptional b As String\n", "remark": "Adds things up.",
    "remarkPlacement": 2, "errorHandler": 2, "variableText": "x As Long", "traceMode": 1}]})";

class DesktopTest : public testing::Test {
  protected:
    DesktopTest() {
        std::filesystem::copy(
            std::filesystem::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory",
            project.path(), std::filesystem::copy_options::recursive);
    }
    ~DesktopTest() override {
        // A button left held makes the pointer of the tests after this one drag.
        EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton) << "a mouse button is still down";
        if (std::shared_ptr<StubsmithProgram> running = server->Program()) running->End();
        QApplication::processEvents();
        if (help.Browser() != nullptr) help.Browser()->hide();
    }

    /// Starts the program by itself and waits for its wizard's window.
    frmRoutineWiz& StartStandalone() {
        program = server->Start(StartMode::kStandalone);
        EXPECT_NE(wizardWindows->View(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
        return program->RoutineWizard();
    }
    QWidget* WizardWindow() const {
        return wizardWindows->View() != nullptr ? wizardWindows->View()->Window() : nullptr;
    }
    /// The widget of a control of the wizard, as the kind of widget it must be.
    template <typename Widget>
    Widget* WidgetOf(const Control& control) const {
        auto* widget = qobject_cast<Widget*>(wizardWindows->View()->WidgetOf(control));
        EXPECT_NE(widget, nullptr) << control.DisplayName();
        return widget;
    }
    /// Where a key goes: the focus widget, or the wizard's window.
    static QWidget* KeyTarget(QWidget* window) {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : window;
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(KeyTarget(WizardWindow()), key, modifiers);
    }
    void Type(const QString& text) const {
        for (const QChar c : text) {
            QTest::keyClick(KeyTarget(WizardWindow()), static_cast<char>(c.unicode()));
        }
    }

    /// Names a Sub "Calc" by keyboard and goes on to its parameter page (a Sub has no page
    /// for a return type).
    void GoToCalcsParameters(const frmRoutineWiz& wizard) {
        Type("Calc");
        Press(Qt::Key_Return);
        Press(Qt::Key_Return);
        ASSERT_EQ(wizard.State().currentPage, 4);
    }

    // Fills the pages of kCalcJson by keyboard alone, up to the last page.
    void FillCalcByKeyboard(frmRoutineWiz& wizard) {
        Type("Calc");
        Press(Qt::Key_U, Qt::AltModifier);  // F&unction
        Press(Qt::Key_Return);              // Next, the default button
        ASSERT_EQ(wizard.State().currentPage, 2);
        Press(Qt::Key_Tab);  // from "Basic &Data type" to its list
        ASSERT_EQ(QApplication::focusWidget(), WidgetOf<QComboBox>(wizard.Controls().cboBasicType));
        Press(Qt::Key_Down);  // Integer to Long
        Press(Qt::Key_Return);
        ASSERT_EQ(wizard.State().currentPage, 3);
        Press(Qt::Key_R, Qt::AltModifier);  // Prevent &Recursive calls
        Press(Qt::Key_Return);
        ASSERT_EQ(wizard.State().currentPage, 4);
        Type("ByVal a As Integer");
        Press(Qt::Key_Return, Qt::ControlModifier);  // a line break, not Next
        Type("Optional b");
        Press(Qt::Key_S, Qt::ControlModifier);  // As &String
        Press(Qt::Key_Return);
        ASSERT_EQ(wizard.State().currentPage, 5);
        Type("Adds things up.");
        Press(Qt::Key_3, Qt::AltModifier);  // &3. Add remarks After the first line
        Press(Qt::Key_Return);
        ASSERT_EQ(wizard.State().currentPage, 6);
        Press(Qt::Key_3, Qt::AltModifier);  // &3. On Error Goto
        Press(Qt::Key_Return);
        ASSERT_EQ(wizard.State().currentPage, 8);
        Type("x As Long");
        Press(Qt::Key_Return);
        ASSERT_EQ(wizard.State().currentPage, 11);
        Press(Qt::Key_2, Qt::AltModifier);  // &2. Add Debug.Print statements
        Press(Qt::Key_Return);
        ASSERT_EQ(wizard.State().currentPage, 12);
    }

    TemporaryDirectory home;
    TemporaryDirectory windows;
    TemporaryDirectory project;

  private:
    Application application_ = ApplicationWith({{"STUBSMITH_HOME", home.path().string()},
                                                {"STUBSMITH_WINDIR", windows.path().string()},
                                                {"STUBSMITH_AUTHOR", "Ann"}});

  protected:
    Application& App() { return application_; }

    DesktopProgram desktop{application_, [] { return LocalTime{1997, 2, 3, 9, 5, 59}; }};
    ClassRegistry& registry = desktop.registry;
    QtHelpService& help = desktop.help;
    StubsmithServer* const server = &desktop.server;
    WizardWindows* const wizardWindows = &desktop.windows;
    std::shared_ptr<StubsmithProgram> program;
};

}  // namespace stubsmith::test_support
