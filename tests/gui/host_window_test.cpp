// Tests of the host's window as a person uses it: the Add-In Manager, the project window,
// code windows, and the wizard from the Add-Ins menu delivering into a module's file.
#include "gui/host_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text.h"
#include "gui/code_text_view.h"
#include "gui/lock_wait_box.h"
#include "tests/gui/desktop_fixture.h"
#include "tests/support/processes.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ButtonOf;
using test_support::CliText;
using test_support::DesktopTest;
using test_support::FollowingBoxes;
using test_support::kCalcJson;
using test_support::ReadBytes;
using test_support::WhenOpen;

class HostWindowTest : public DesktopTest {
  protected:
    // A constructor cannot use ASSERT, which returns from the function it stands in, so these
    // checks note a failure and go on. The window must be exposed before a test clicks in it, as
    // row positions come from its layout.
    HostWindowTest() : session(registry, App()), host(session, hostMessages) {
        EXPECT_TRUE(session.Start().empty());
        EXPECT_TRUE(host.OpenProject(project / "Inventory.vbp").ok());
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // This body runs before the members are destroyed, so the session closes while the host window
    // still exists.
    ~HostWindowTest() override { session.Close(); }

    fs::path Module1() const { return project / "Modules" / "Module1.bas"; }
    // The text of kCalcJson in the Inventory project, whose file is in the format of VB5 and
    // VB6: the wizard there starts at level 6, as insert writes into it.
    static QString InventoryText() { return CliText(kCalcJson, {"--language", "6"}); }

    // Checks the add-in in the Add-In Manager, as the user does: Space on its row, then OK.
    void ConnectInTheAddInManager() {
        QStringList listed;
        WhenOpen([&](QWidget& window) {
            auto* list = window.findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
            list->setFocus();
            list->setCurrentRow(0);
            QTest::keyClick(list, Qt::Key_Space);
            QTest::keyClick(list, Qt::Key_Return);  // OK, the default button
        });
        host.AddInManagerAction()->trigger();
        // The add-in's description; VB.INI still gets its identifier (ConnectsFromTheManager).
        EXPECT_EQ(listed, QStringList{"Stubsmith: procedure wizard"});
    }
    // The row of the project window that shows `component`; invalid when none does.
    QModelIndex Row(const QString& component) const {
        const QAbstractItemModel* rows = host.ProjectTree()->model();
        const QModelIndexList found =
            rows->match(rows->index(0, 0), Qt::DisplayRole, component, 1, Qt::MatchExactly);
        return found.isEmpty() ? QModelIndex() : found.front();
    }
    QPoint Centre(const QModelIndex& row) const {
        return host.ProjectTree()->visualRect(row).center();
    }
    // The components that the project window lists, in its order.
    QStringList Listed() const {
        const QAbstractItemModel* rows = host.ProjectTree()->model();
        QStringList listed;
        for (int i = 0; i < rows->rowCount(); ++i) listed << rows->index(i, 0).data().toString();
        return listed;
    }
    // Selects a component and opens its code window with a double-click.
    void OpenModule(const std::string& name) {
        const QModelIndex row = Row(QString::fromStdString(name));
        ASSERT_TRUE(row.isValid());
        QWidget* viewport = host.ProjectTree()->viewport();
        test_support::DoubleClick(viewport, Centre(row));
        EXPECT_EQ(session.Environment().Project()->Selection(), std::vector<std::string>{name});
        ASSERT_NE(host.CodeView(name), nullptr);
    }
    void OpenModule1() { OpenModule("Module1"); }
    QAction* MenuItem(const QString& text) const {
        for (QAction* action : host.AddInsMenu()->actions()) {
            if (action->text() == text) return action;
        }
        return nullptr;
    }
    // Chooses Add-Ins > &Stubsmith and fills the wizard by keyboard, up to its last page.
    frmRoutineWiz& WizardFromTheMenu() {
        QAction* item = MenuItem("&Stubsmith");
        EXPECT_NE(item, nullptr);
        item->trigger();
        EXPECT_NE(WizardWindow(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
        frmRoutineWiz& wizard = server->Program()->RoutineWizard();
        FillCalcByKeyboard(wizard);
        return wizard;
    }

    // Inserts `text` into Module1 as the add-in's delivery does: through the component's
    // InsertFile, which the host hears of.
    void InsertInto(const std::string& component, const std::string& text) {
        const fs::path file = texts.path() / "insert.txt";
        test_support::WriteBytes(file, text);
        const Result<std::shared_ptr<DiskComponent>> found =
            session.Environment().FindComponent(component);
        ASSERT_TRUE(found.ok());
        const Result<void> inserted = (*found)->InsertFile(file);
        ASSERT_TRUE(inserted.ok()) << inserted.error().Describe();
    }
    void InsertIntoModule1(const std::string& text) { InsertInto("Module1", text); }
    // Opens a copy of an Office fixture as the project; false when the fixtures are not here.
    bool OpenDocument(const std::string& fixture, const std::string& name) {
        const fs::path from = fs::path(STUBSMITH_OFFICE_FIXTURES) / fixture;
        if (!fs::exists(from)) return false;
        const fs::path book = texts.path() / name;
        fs::copy_file(from, book);
        fs::permissions(book, fs::perms::owner_read | fs::perms::owner_write);
        const Result<void> opened = host.OpenProject(book);
        EXPECT_TRUE(opened.ok()) << opened.error().Describe();
        return opened.ok();
    }
    // Edit > Undo Insertion, as the menu bar holds it.
    QAction* EditMenuUndo() const {
        for (QAction* menu : host.menuBar()->actions()) {
            if (menu->text() != "&Edit") continue;
            for (QAction* item : menu->menu()->actions()) {
                if (item->text().startsWith("&Undo Insertion")) return item;
            }
        }
        return nullptr;
    }
    // The lines that the view shows, read through its index of line starts.
    static QStringList ShownLines(const CodeTextView& view) {
        QStringList lines;
        for (std::size_t n = 0; n < view.LineCount(); ++n) lines << view.LineText(n);
        return lines;
    }

    // Members are built in this order and destroyed in reverse. The window holds on to the session
    // and the message service, so both must stand above it.
    test_support::TemporaryDirectory texts;
    QtMessageBoxService hostMessages{nullptr, "Stubsmith Host"};
    HostSession session;
    HostWindow host;
};

// A declaration for the declarations section and a function with its banner for the end.
const std::string kDeclarationAndFunction =
    "Private mTotal As Long\r\n\r\n' Adds up\r\nPublic Function Total() As Long\r\n"
    "    Total = mTotal\r\nEnd Function\r\n";

TEST_F(HostWindowTest, TheWizardFromTheAddInsMenuPutsTheCodeIntoTheModuleAndItsWindow) {
    // The project window lists the components in the project's order.
    EXPECT_EQ(Listed(), (QStringList{"frmMain", "Module1", "CItem"}));
    EXPECT_EQ(host.windowTitle(), "Inventory - Stubsmith Host");
    EXPECT_EQ(MenuItem("&Stubsmith"), nullptr) << "not connected yet";

    ConnectInTheAddInManager();
    EXPECT_NE(ReadBytes(windows / "VB.INI").find("Stubsmith.Connector=1"), std::string::npos);
    ASSERT_NE(MenuItem("&Stubsmith"), nullptr);

    OpenModule1();
    QMdiSubWindow* window = host.CodeWindow("Module1");
    EXPECT_EQ(window->windowTitle(), "Module1");
    const std::string before = ReadBytes(Module1());
    EXPECT_EQ(host.CodeView("Module1")->Text(), before);
    EXPECT_EQ(ShownLines(*host.CodeView("Module1")).join('\n'), ToDisplayLines(before));

    QGuiApplication::clipboard()->clear();
    frmRoutineWiz& wizard = WizardFromTheMenu();
    Press(Qt::Key_W, Qt::AltModifier);  // Current Code &Window
    ASSERT_TRUE(wizard.Controls().optCopyTo(1).Value());
    Press(Qt::Key_Return);  // Finish
    EXPECT_FALSE(wizard.Loaded());

    // The module's file has the code, with blanks for tabs; so does its code window, which
    // shows the new code.
    const std::string after = ReadBytes(Module1());
    ASSERT_TRUE(after.starts_with(before)) << after;
    // What the clipboard would have had, with blanks for tabs and without its last blank line.
    QString expected = InventoryText().replace('\t', "    ");
    while (expected.endsWith("\r\n\r\n")) expected.chop(2);
    EXPECT_EQ(ToQString(after.substr(before.size())), "\r\n" + expected);
    CodeTextView* view = host.CodeView("Module1");
    EXPECT_EQ(view->Text(), after);
    EXPECT_FALSE(view->MarkedLines().empty()) << "the new lines stand out";
    EXPECT_GT(view->Caret().line, 10u) << "the view went to the new code";
    EXPECT_TRUE(view->CaretRect().intersects(view->viewport()->rect()));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "nothing on the clipboard";

    // Closing the code window closes it in the session too.
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(host.CodeView("Module1"), nullptr);
    EXPECT_TRUE(session.Environment().OpenCodeWindows().empty());
}

TEST_F(HostWindowTest, AFailedInsertionShowsTheWizardsMessageAndLeavesTheCodeOnTheClipboard) {
    ConnectInTheAddInManager();
    OpenModule1();
    // The module's file becomes a directory behind the host's back.
    fs::remove(Module1());
    fs::create_directory(Module1());
    QGuiApplication::clipboard()->clear();

    frmRoutineWiz& wizard = WizardFromTheMenu();
    Press(Qt::Key_W, Qt::AltModifier);
    QString shown;
    WhenOpen([&](QWidget& box) {
        shown = static_cast<QMessageBox&>(box).text();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    Press(Qt::Key_Return);
    // The fixed two lines, and the reason as the command line gives it.
    EXPECT_EQ(shown,
              "Unable to add to current code window.\nThe code has been copied to the Clipboard "
              "instead.\n" +
                  QString::fromStdString(Module1().string()) + ": Is a directory");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), InventoryText());
    EXPECT_TRUE(fs::is_directory(Module1()));
    EXPECT_FALSE(wizard.Loaded());
}

// The captions of a box's buttons from left to right, as they are laid out.
QStringList ButtonsInRow(const QMessageBox& box) {
    QList<QAbstractButton*> buttons = box.buttons();
    std::sort(buttons.begin(), buttons.end(),
              [](const QAbstractButton* a, const QAbstractButton* b) {
                  return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
              });
    QStringList captions;
    for (const QAbstractButton* button : buttons) captions << button->text();
    return captions;
}

TEST_F(HostWindowTest, AModuleOutsideTheProjectsFolderIsWrittenOnlyWhenTheUserSaysSo) {
    // Module1's file is a link to a file outside the project's folder.
    test_support::TemporaryDirectory elsewhere;
    const fs::path outside = fs::canonical(elsewhere.path()) / "Module1.bas";
    fs::copy_file(Module1(), outside);
    fs::remove(Module1());
    fs::create_symlink(outside, Module1());
    const std::string before = ReadBytes(outside);
    ConnectInTheAddInManager();
    OpenModule1();
    // One box over the wizard, with a verb for each way on; each row answers it one way.
    const struct {
        const char* name;
        const char* click;  // the button clicked; none: the key pressed in the box
        Qt::Key key;
        bool written;
        bool onClipboard;
        bool wizardStays;
    } rows[] = {
        {"Write Outside the Project", "&Write Outside the Project", Qt::Key_unknown, true, false,
         false},
        {"Copy to Clipboard", "&Copy to Clipboard", Qt::Key_unknown, false, true, false},
        {"Enter: Copy to Clipboard, the default", nullptr, Qt::Key_Return, false, true, false},
        {"Cancel", "Cancel", Qt::Key_unknown, false, false, true},
        {"Escape: Cancel", nullptr, Qt::Key_Escape, false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QGuiApplication::clipboard()->clear();
        frmRoutineWiz& wizard = WizardFromTheMenu();
        Press(Qt::Key_W, Qt::AltModifier);
        // The preview said so beforehand, first among the warnings.
        const std::string warning =
            "Current Code Window: the module lies outside the project's "
            "folder, at " +
            outside.string() + "; Finish asks before writing there";
        ASSERT_FALSE(wizard.Controls().lstWarnings.List().empty());
        EXPECT_EQ(wizard.Controls().lstWarnings.List().front(), warning);
        int boxes = 0;
        FollowingBoxes followers;
        QString question;
        QString title;
        QStringList verbs;
        bool overTheWizard = false;
        bool copyByDefault = false;
        bool cancelOnEscape = false;
        WhenOpen([&](QWidget& window) {
            auto& box = static_cast<QMessageBox&>(window);
            question = box.text();
            title = box.windowTitle();
            verbs = ButtonsInRow(box);
            overTheWizard =
                box.parentWidget() != nullptr && box.parentWidget()->window() == WizardWindow();
            copyByDefault = box.defaultButton() == ButtonOf(box, "&Copy to Clipboard");
            cancelOnEscape = box.escapeButton() == ButtonOf(box, "Cancel");
            boxes = 1;
            followers.Watch();
            if (row.click != nullptr) {
                ASSERT_NE(ButtonOf(box, row.click), nullptr);
                ButtonOf(box, row.click)->click();
            } else {
                QTest::keyClick(&box, row.key);
            }
        });
        Press(Qt::Key_Return);  // Finish
        QApplication::processEvents();
        followers.Stop();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(followers.Shown(), QStringList()) << "no box follows the user's own choice";
        EXPECT_EQ(title, "The Stubsmith");
        EXPECT_TRUE(overTheWizard);
        EXPECT_EQ(question, QString::fromStdString("Module1 lies outside the project's folder:\n" +
                                                   outside.string() +
                                                   "\nWrite the code there anyway, or copy it "
                                                   "to the Clipboard instead?"));
        EXPECT_EQ(verbs,
                  (QStringList{"&Write Outside the Project", "&Copy to Clipboard", "Cancel"}));
        EXPECT_TRUE(copyByDefault);
        EXPECT_TRUE(cancelOnEscape);
        EXPECT_EQ(ReadBytes(outside) != before, row.written);
        EXPECT_TRUE(fs::is_symlink(Module1()));
        // The clipboard gets what the Clipboard option gives.
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  row.onClipboard ? InventoryText() : QString());
        EXPECT_EQ(wizard.Loaded(), row.wizardStays);
        if (row.wizardStays) {
            // Back on the pages as they were: Finish again is the same question.
            EXPECT_EQ(wizard.State().currentPage, 12);
            EXPECT_TRUE(wizard.Controls().optCopyTo(1).Value());
            WhenOpen(
                [](QWidget& box) { ButtonOf(static_cast<QMessageBox&>(box), "Cancel")->click(); });
            Press(Qt::Key_Return);
            ASSERT_TRUE(wizard.Loaded());
            WhenOpen([](QWidget& box) {
                static_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click();
            });
            Press(Qt::Key_Escape);
            EXPECT_FALSE(wizard.Loaded());
        }
        if (row.written) {
            // Written once; the environment did not ask again, and asks the next time.
            EXPECT_EQ(ReadBytes(outside).substr(0, before.size()), before);
            test_support::WriteBytes(outside, before);
        }
    }
}

TEST_F(HostWindowTest, FinishAsksBeforeItInsertsAProcedureTheModuleHasAlready) {
    // Module1 has a Function Calc at line 15, and its file is a link out of the project's
    // folder: the clash is asked about first, then the place.
    test_support::TemporaryDirectory elsewhere;
    const fs::path outside = fs::canonical(elsewhere.path()) / "Module1.bas";
    test_support::WriteBytes(outside, ReadBytes(Module1()) +
                                          "\r\n\r\nPublic Function Calc() As Long\r\n"
                                          "End Function\r\n");
    fs::remove(Module1());
    fs::create_symlink(outside, Module1());
    const std::string before = ReadBytes(outside);
    ConnectInTheAddInManager();
    OpenModule1();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No, the default");
        frmRoutineWiz& wizard = WizardFromTheMenu();
        Press(Qt::Key_W, Qt::AltModifier);
        QStringList questions;
        QStringList titles;
        bool noByDefault = false;
        bool exclamation = false;
        WhenOpen([&](QWidget& box) {
            auto& message = static_cast<QMessageBox&>(box);
            questions << message.text();
            titles << message.windowTitle();
            noByDefault = message.defaultButton() == message.button(QMessageBox::No);
            exclamation = message.icon() == QMessageBox::Warning;
            if (!yes) {
                QTest::keyClick(&box, Qt::Key_Return);
                return;
            }
            // Yes: the question about the place follows, answered Write Outside the Project.
            WhenOpen([&](QWidget& next) {
                auto& place = static_cast<QMessageBox&>(next);
                questions << place.text();
                titles << place.windowTitle();
                ButtonOf(place, "&Write Outside the Project")->click();
            });
            message.button(QMessageBox::Yes)->click();
        });
        Press(Qt::Key_Return);  // Finish
        ASSERT_FALSE(questions.isEmpty());
        EXPECT_EQ(questions.front().toStdString(),
                  "The module already has a Function Calc (line 15). Insert anyway?");
        EXPECT_EQ(titles.front(), "The Stubsmith");
        EXPECT_TRUE(noByDefault);
        EXPECT_TRUE(exclamation);
        if (!yes) {
            EXPECT_EQ(questions.size(), 1) << "No asks nothing more";
            EXPECT_TRUE(wizard.Loaded()) << "the wizard stays as it was";
            EXPECT_TRUE(wizard.Controls().optCopyTo(1).Value());
            EXPECT_EQ(ReadBytes(outside), before) << "nothing written";
            // Leave the wizard without a trace: Esc asks, Yes exits.
            WhenOpen([](QWidget& box) {
                static_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click();
            });
            Press(Qt::Key_Escape);
            EXPECT_FALSE(wizard.Loaded());
        } else {
            ASSERT_EQ(questions.size(), 2);
            EXPECT_TRUE(questions[1].startsWith("Module1 lies outside the project's folder:"))
                << questions[1].toStdString();
            EXPECT_EQ(titles[1], "The Stubsmith") << "the wizard's own box, over it";
            EXPECT_FALSE(wizard.Loaded());
            EXPECT_NE(ReadBytes(outside), before) << "written as the user said";
        }
    }
}

// Compares whole files as bytes, so a line end changed by the insertion or by the undo would show.
TEST_F(HostWindowTest, CtrlZUndoesTheWizardsInsertionByteForByte) {
    ConnectInTheAddInManager();
    OpenModule1();
    QAction* undo = host.UndoAction();
    // The menu holds the very action that the host hands out, so its text and enabled state cannot
    // differ between the two.
    EXPECT_EQ(EditMenuUndo(), undo);
    EXPECT_FALSE(undo->isEnabled()) << "nothing to undo yet";
    EXPECT_EQ(undo->text(), "&Undo Insertion");
    const std::string before = test_support::ReadBytes(Module1());

    frmRoutineWiz& wizard = WizardFromTheMenu();
    Press(Qt::Key_W, Qt::AltModifier);  // Current Code &Window
    Press(Qt::Key_Return);              // Finish
    ASSERT_FALSE(wizard.Loaded());
    ASSERT_NE(test_support::ReadBytes(Module1()), before);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo Insertion into Module1");

    // The shortcut belongs to the host's window and the wizard was the active one, so the host
    // must be active again before the key is sent.
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    CodeTextView* view = host.CodeView("Module1");
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(test_support::ReadBytes(Module1()), before) << "CR LF and all";
    EXPECT_EQ(view->Text(), before) << "the code window follows";
    EXPECT_TRUE(view->MarkedLines().empty());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo Insertion");
}

// The state between the two insertions is kept in `once`: the first undo must lead exactly there
// and the second to the original. Undoing in the wrong order would miss `once`.
TEST_F(HostWindowTest, InsertionsAreUndoneNewestFirst) {
    OpenModule1();
    const std::string original = test_support::ReadBytes(Module1());
    InsertIntoModule1(kDeclarationAndFunction);
    const std::string once = test_support::ReadBytes(Module1());
    InsertIntoModule1("Public Sub Clear()\r\nEnd Sub\r\n");
    ASSERT_EQ(host.Insertions().Size(), 2u);

    // Triggering the action directly needs no active window, unlike the key.
    host.UndoAction()->trigger();
    EXPECT_EQ(test_support::ReadBytes(Module1()), once);
    EXPECT_EQ(host.CodeView("Module1")->Text(), once);
    EXPECT_TRUE(host.UndoAction()->isEnabled()) << "the first insertion is left";
    host.UndoAction()->trigger();
    EXPECT_EQ(test_support::ReadBytes(Module1()), original);
    EXPECT_EQ(host.CodeView("Module1")->Text(), original);
    EXPECT_FALSE(host.UndoAction()->isEnabled());
}

TEST_F(HostWindowTest, AModuleChangedSinceTheInsertionIsLeftAsItIs) {
    OpenModule1();
    InsertIntoModule1(kDeclarationAndFunction);
    // Written straight to the disk, past the session, as another program would. Putting the old
    // text back now would lose this line, so the undo has to refuse.
    const std::string changed = test_support::ReadBytes(Module1()) + "' saved by an editor\r\n";
    test_support::WriteBytes(Module1(), changed);
    QString shown;
    QString title;
    // The refusal is a message box that opens inside trigger(), so its handler must be waiting
    // beforehand.
    WhenOpen([&](QWidget& box) {
        shown = static_cast<QMessageBox&>(box).text();
        title = box.windowTitle();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    host.UndoAction()->trigger();
    EXPECT_EQ(title, "Stubsmith Host");
    EXPECT_EQ(shown, QString::fromStdString("Cannot undo the insertion into Module1:\n" +
                                            Module1().string() +
                                            " has changed since the insertion; it is left as it "
                                            "is, and the insertion can no longer be undone"));
    EXPECT_EQ(test_support::ReadBytes(Module1()), changed);
    // The entry is dropped although nothing was undone. As it was the only one, the action is
    // disabled.
    EXPECT_FALSE(host.UndoAction()->isEnabled()) << "the insertion went from the list";
}

// A person at the host while another process holds a module's lock. Each time the box of a
// wait shows, they read it, let the window run a while, then `act` (press Cancel, or the
// other process lets go); every message they answer with Return, keeping its text.
class LockWaitWatcher {
  public:
    explicit LockWaitWatcher(std::function<void(QProgressDialog&)> act) : act_(std::move(act)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Look(); });
        poll_.start(20);  // a timer of the window's thread: it fires only while events run
    }

    int boxes = 0;
    QString label;
    QString cancelText;
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    // Polls of the window's thread seen while the box showed, before `act`.
    int pollsWhileShown = 0;
    QStringList messages;

  private:
    void Look() {
        if (auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages << message->text();
            QTest::keyClick(message, Qt::Key_Return);
            return;
        }
        QProgressDialog* box = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* each = qobject_cast<QProgressDialog*>(widget); each && each->isVisible()) {
                box = each;
            }
        }
        if (box == nullptr) return;
        if (box != shown_) {
            shown_ = box;
            ++boxes;
            label = box->labelText();
            const auto* cancel = box->findChild<QPushButton*>();
            cancelText = cancel != nullptr ? cancel->text() : QString();
            parent = box->parentWidget();
            modality = box->windowModality();
            pollsWhileShown = 0;
            return;
        }
        if (++pollsWhileShown == 5) act_(*box);
    }

    std::function<void(QProgressDialog&)> act_;
    QPointer<QProgressDialog> shown_;
    QTimer poll_;
};

// Presses the box's Cancel as the user does.
void PressCancel(QProgressDialog& box) {
    auto* cancel = box.findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
}

// STUBSMITH_LOCK_WAIT set for as long as it lives.
struct LockWaitVariable {
    explicit LockWaitVariable(const char* seconds) { ::setenv("STUBSMITH_LOCK_WAIT", seconds, 1); }
    ~LockWaitVariable() { ::unsetenv("STUBSMITH_LOCK_WAIT"); }
};

TEST_F(HostWindowTest, FinishWaitsForAnotherProcesssLockInABoxWithCancel) {
    ConnectInTheAddInManager();
    OpenModule1();
    const std::string before = ReadBytes(Module1());
    const QString failed =
        "Unable to add to current code window.\nThe code has been copied to the Clipboard "
        "instead.\n";

    {  // Nobody cancels: the bound that STUBSMITH_LOCK_WAIT gives ends the wait.
        const LockWaitVariable variable("0.3");
        const HostLockWaits waits(host);
        test_support::LockHeldByAnotherProcess lock(Module1());
        LockWaitWatcher person([](QProgressDialog&) {});
        WizardFromTheMenu();
        Press(Qt::Key_W, Qt::AltModifier);  // Current Code &Window
        Press(Qt::Key_Return);              // Finish
        EXPECT_EQ(person.boxes, 1);
        ASSERT_EQ(person.messages.size(), 1);
        EXPECT_EQ(person.messages[0], failed + "the lock on " + ToQString(Module1().string()) +
                                          " is held by another process; gave up waiting after "
                                          "0.3 s");
        EXPECT_EQ(ReadBytes(Module1()), before);
    }

    const HostLockWaits waits(host);
    {  // Cancel: a failed insertion, the code on the clipboard, nothing written.
        test_support::LockHeldByAnotherProcess lock(Module1());
        LockWaitWatcher person(PressCancel);
        QGuiApplication::clipboard()->clear();
        frmRoutineWiz& wizard = WizardFromTheMenu();
        Press(Qt::Key_W, Qt::AltModifier);
        Press(Qt::Key_Return);
        EXPECT_EQ(person.boxes, 1);
        EXPECT_EQ(person.label, "Waiting for the lock on Module1.bas...");
        EXPECT_EQ(person.cancelText, "Cancel");
        EXPECT_EQ(person.parent, &host) << "the box is the host window's";
        EXPECT_EQ(person.modality, Qt::ApplicationModal);
        EXPECT_EQ(person.pollsWhileShown, 5) << "the window's thread ran its events meanwhile";
        ASSERT_EQ(person.messages.size(), 1);
        EXPECT_TRUE(person.messages[0].startsWith(failed)) << person.messages[0].toStdString();
        EXPECT_TRUE(person.messages[0].contains("was cancelled"))
            << person.messages[0].toStdString();
        EXPECT_FALSE(wizard.Loaded());
        EXPECT_EQ(ReadBytes(Module1()), before) << "Cancel writes nothing";
        EXPECT_EQ(host.CodeView("Module1")->Text(), before);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), InventoryText());
        EXPECT_FALSE(host.UndoAction()->isEnabled());
    }

    {  // The other process lets go while the box shows: the insertion goes on.
        test_support::LockHeldByAnotherProcess lock(Module1());
        LockWaitWatcher person([&lock](QProgressDialog&) { lock.Release(); });
        QGuiApplication::clipboard()->clear();
        frmRoutineWiz& wizard = WizardFromTheMenu();
        Press(Qt::Key_W, Qt::AltModifier);
        Press(Qt::Key_Return);
        EXPECT_EQ(person.boxes, 1);
        EXPECT_TRUE(person.messages.isEmpty()) << person.messages.join('\n').toStdString();
        EXPECT_FALSE(wizard.Loaded());
        const std::string after = ReadBytes(Module1());
        EXPECT_TRUE(after.starts_with(before) && after.size() > before.size());
        EXPECT_EQ(host.CodeView("Module1")->Text(), after);
        EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
        EXPECT_TRUE(host.UndoAction()->isEnabled());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(widget) && widget->isVisible())
            << "a box stays after its wait";
    }
}

TEST_F(HostWindowTest, UndoInsertionWaitsForAnotherProcesssLockInABoxWithCancel) {
    OpenModule1();
    const std::string original = ReadBytes(Module1());
    InsertIntoModule1(kDeclarationAndFunction);
    const std::string inserted = ReadBytes(Module1());
    const HostLockWaits waits(host);

    {  // Cancel: the module and the history stay as they are.
        test_support::LockHeldByAnotherProcess lock(Module1());
        LockWaitWatcher person(PressCancel);
        host.UndoAction()->trigger();
        EXPECT_EQ(person.boxes, 1);
        EXPECT_EQ(person.label, "Waiting for the lock on Module1.bas...");
        EXPECT_EQ(person.parent, &host);
        EXPECT_EQ(person.modality, Qt::ApplicationModal);
        EXPECT_EQ(person.pollsWhileShown, 5);
        ASSERT_EQ(person.messages.size(), 1);
        EXPECT_TRUE(person.messages[0].startsWith("Cannot undo the insertion into Module1:\n"))
            << person.messages[0].toStdString();
        EXPECT_TRUE(person.messages[0].contains("was cancelled"))
            << person.messages[0].toStdString();
        EXPECT_EQ(ReadBytes(Module1()), inserted) << "Cancel writes nothing";
        EXPECT_EQ(host.CodeView("Module1")->Text(), inserted);
        EXPECT_TRUE(host.UndoAction()->isEnabled()) << "the insertion can still be undone";
    }

    {  // The other process lets go while the box shows: the undo goes on.
        test_support::LockHeldByAnotherProcess lock(Module1());
        LockWaitWatcher person([&lock](QProgressDialog&) { lock.Release(); });
        host.UndoAction()->trigger();
        EXPECT_EQ(person.boxes, 1);
        EXPECT_TRUE(person.messages.isEmpty()) << person.messages.join('\n').toStdString();
        EXPECT_EQ(ReadBytes(Module1()), original);
        EXPECT_EQ(host.CodeView("Module1")->Text(), original);
        EXPECT_FALSE(host.UndoAction()->isEnabled());
    }
}

TEST_F(HostWindowTest, CtrlZInAnotherWindowIsThatWindowsOwn) {
    OpenModule1();
    InsertIntoModule1(kDeclarationAndFunction);
    const std::string inserted = test_support::ReadBytes(Module1());
    // Without a parent this is a window of its own. The layout, box and button belong to it and go
    // with it at the end of the test.
    QWidget other;
    auto* layout = new QVBoxLayout(&other);
    auto* box = new QLineEdit(&other);
    auto* button = new QPushButton("OK", &other);
    layout->addWidget(box);
    layout->addWidget(button);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    box->setFocus();
    QTest::keyClicks(box, "abc");
    // The line edit handles this key itself. Typing without a pause is one undo step, so a single
    // Ctrl+Z takes "abc" back to an empty text.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "") << "the box undid its typing";
    // Nor does the host's window hear it from anything else of the other window.
    button->setFocus();
    // A button has no use for Ctrl+Z, so the key is free to be matched with shortcuts. The host's
    // must still not fire, as its window is not the active one.
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(test_support::ReadBytes(Module1()), inserted);
    EXPECT_TRUE(host.UndoAction()->isEnabled());

    other.hide();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    // Sent to the project tree rather than a code view: the shortcut holds for the host's window,
    // not just for the editor in it.
    QTest::keyClick(host.ProjectTree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(test_support::ReadBytes(Module1()), inserted) << "in the host's window it undoes";
}

TEST_F(HostWindowTest, TheNewLinesMarkedAreExactlyTheInsertedOnes) {
    OpenModule1();
    // Behind the host's back, a line of the module changes: it is not the insertion's.
    const std::string edited = ReplaceString(test_support::ReadBytes(Module1()), "Option Explicit",
                                             "Option Explicit ' edited");
    // Changed before the insertion, so a view that compared its old text with the new file would
    // wrongly mark this line too.
    test_support::WriteBytes(Module1(), edited);
    InsertIntoModule1(kDeclarationAndFunction);

    // The declaration lands in the middle, after the module's own; the function at the end.
    const CodeTextView* view = host.CodeView("Module1");
    const QStringList lines = ShownLines(*view);
    ASSERT_TRUE(lines.contains("Option Explicit ' edited")) << "the view shows the file";
    const int declaration = static_cast<int>(lines.indexOf("Private mTotal As Long"));
    ASSERT_EQ(lines[declaration - 1], "Private mItems As Collection");
    // Built in ascending order, the declaration first and then the function's lines, because the
    // comparison with MarkedLines() is by position.
    std::vector<std::size_t> expected = {static_cast<std::size_t>(declaration)};
    for (qsizetype line = lines.lastIndexOf("End Sub") + 1;
         line < lines.size() && !(line == lines.size() - 1 && lines[line].isEmpty()); ++line) {
        expected.push_back(static_cast<std::size_t>(line));
    }
    // Makes sure that the loop ended on the function's last line before its result is used as the
    // measure.
    ASSERT_EQ(lines[static_cast<qsizetype>(expected.back())], "End Function");
    EXPECT_EQ(view->MarkedLines(), expected);
}

TEST_F(HostWindowTest, ACodeWindowsCloseIsTheSessionsAndOneTheSessionClosedClosesByItself) {
    OpenModule1();
    // The user's close: the session closes the window, which goes with the next turn.
    const QPointer<QMdiSubWindow> closedByUser = host.CodeWindow("Module1");
    // close() returns false when the window refuses the close event. The user's wish still takes
    // effect, by way of the session, as the next checks show.
    EXPECT_FALSE(closedByUser->close()) << "the session decides, and takes the window away";
    EXPECT_EQ(host.CodeWindow("Module1"), nullptr);
    EXPECT_TRUE(session.Environment().OpenCodeWindows().empty());
    ASSERT_FALSE(closedByUser.isNull());
    EXPECT_FALSE(closedByUser->isVisible());

    // A window that the session has closed asks nobody: it closes as any window does.
    host.ViewCode("Module1");
    const QPointer<QMdiSubWindow> closedBySession = host.CodeWindow("Module1");
    ASSERT_NE(closedBySession, nullptr);
    // Closing in the session does not delete the sub-window at once, so its own close() can still
    // be called below.
    ASSERT_TRUE(session.CloseCodeWindow("Module1").ok());
    ASSERT_FALSE(closedBySession.isNull());
    EXPECT_TRUE(closedBySession->close());
    EXPECT_TRUE(session.Environment().OpenCodeWindows().empty());

    // Deletions put off with deleteLater() normally wait for the event loop. Sending these events
    // by hand carries them out now, so that both pointers can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closedByUser.isNull());
    EXPECT_TRUE(closedBySession.isNull());
}

TEST_F(HostWindowTest, NewCodeWindowsCascadeInsideTheArea) {
    // Sub-windows are placed in the coordinates of the area's viewport, so their geometry can be
    // compared with this rectangle directly.
    const QRect area = host.CodeArea()->viewport()->rect();
    std::vector<QRect> placed;
    for (const char* component : {"frmMain", "Module1", "CItem"}) {
        host.ViewCode(component);
        QMdiSubWindow* window = host.CodeWindow(component);
        ASSERT_NE(window, nullptr) << component;
        EXPECT_TRUE(area.contains(window->geometry()))
            << component << " at " << window->x() << "," << window->y() << " " << window->width()
            << "x" << window->height() << " in " << area.width() << "x" << area.height();
        if (!placed.empty()) {
            // A step down and to the right of the one before, its title bar in sight.
            EXPECT_GT(window->x(), placed.back().x()) << component;
            EXPECT_GT(window->y(), placed.back().y()) << component;
        }
        placed.push_back(window->geometry());
    }
    // A window that closes leaves its place to the next one.
    ASSERT_TRUE(session.CloseCodeWindow("Module1").ok());
    host.ViewCode("Module1");
    // Three windows took places 0, 1 and 2. Closing Module1 frees place 1, and the reopened window
    // must get exactly that one, not a fourth step further down.
    EXPECT_EQ(host.CodeWindow("Module1")->geometry(), placed[1]);
}

TEST_F(HostWindowTest, FileOpenOpensAnotherProject) {
    // The entry's folder and file are in lower case with a backslash, while the file on disk is
    // Modules/Module1.bas. The component is named Strings, so no name is shared with the first
    // project.
    test_support::WriteBytes(
        project / "Tools.vbp",
        "Type=Exe\r\nModule=Strings; modules\\module1.bas\r\nName=\"Tools\"\r\n");
    // Opened in the old project, so that the last check has a window whose disappearance it can
    // show.
    OpenModule1();
    WhenOpen([&](QWidget& window) {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString((project / "Tools.vbp").string()));
        // QFileDialog's accept() is protected; calling it by name as a slot gets round that and
        // closes the dialog as its Open button would.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QAction* open = nullptr;
    for (QAction* action : host.menuBar()->actions()) {
        if (action->text() != "&File") continue;
        for (QAction* item : action->menu()->actions()) {
            if (item->text() == "&Open Project...") open = item;
        }
    }
    ASSERT_NE(open, nullptr);
    open->trigger();
    EXPECT_EQ(host.windowTitle(), "Tools - Stubsmith Host");
    EXPECT_EQ(Listed(), QStringList{"Strings"});
    EXPECT_EQ(host.CodeView("Module1"), nullptr) << "the other project's windows went with it";
}

TEST_F(HostWindowTest, TheProjectWindowTellsWhereEachFileIsAndFollowsTheSelectionBothWays) {
    // Its rows are made as the view asks for them: the file's column still tells which
    // module's file was found, and where.
    test_support::WriteBytes(
        project / "Three.vbp",
        "Type=Exe\r\nModule=Here; MODULES\\module1.bas\r\n"
        "Module=Gone; modules\\gone.bas\r\nClass=Third; classes\\CITEM.cls\r\n");
    ASSERT_TRUE(host.OpenProject(project / "Three.vbp").ok());
    ASSERT_EQ(Listed(), (QStringList{"Here", "Gone", "Third"}));
    const QAbstractItemModel* rows = host.ProjectTree()->model();
    // Column 2 holds the file as the project writes it, with the resolved path or the complaint as
    // its tooltip; column 1 holds the component's kind.
    const auto file = [&](int row, int role) { return rows->index(row, 2).data(role); };
    EXPECT_EQ(file(0, Qt::DisplayRole).toString(), "MODULES\\module1.bas");
    EXPECT_EQ(file(0, Qt::ToolTipRole).toString(),
              QString::fromStdString((project / "Modules" / "Module1.bas").string()));
    // An invalid value leaves the text in the view's usual colour; only the missing file in row 1
    // gets a colour of its own.
    EXPECT_FALSE(file(0, Qt::ForegroundRole).isValid());
    EXPECT_EQ(file(1, Qt::ToolTipRole).toString(), "The module's file is missing");
    EXPECT_EQ(file(1, Qt::ForegroundRole).value<QColor>(), QColor(0xB0, 0x00, 0x00));
    EXPECT_EQ(rows->index(2, 1).data().toString(), "Class Module");

    // The environment's selection shows as the rows selected, and the user's goes back to
    // the environment in the project's order.
    const auto selectedRows = [&] {
        std::vector<int> selected;
        for (const QModelIndex& row : host.ProjectTree()->selectionModel()->selectedRows()) {
            selected.push_back(row.row());
        }
        // Qt promises no order for selectedRows(), so the rows are sorted before they are
        // compared.
        std::sort(selected.begin(), selected.end());
        return selected;
    };
    // The names differ in case from the project's and come in reverse order: "third" is row 2 and
    // "HERE" is row 0, yet both are found.
    ASSERT_TRUE(session.Select({"third", "HERE"}).ok());
    EXPECT_EQ(selectedRows(), (std::vector<int>{0, 2}));
    QWidget* viewport = host.ProjectTree()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, Centre(Row("Third")));
    // The plain click on Third sets the anchor, and the click with Shift extends the selection
    // upwards to Gone. The environment still gets Gone first, by the project's order and not by
    // that of the clicks.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, Centre(Row("Gone")));
    EXPECT_EQ(session.Environment().Project()->Selection(),
              (std::vector<std::string>{"Gone", "Third"}));
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2}));
}

TEST_F(HostWindowTest, FileOpenTellsWhyAProjectCannotBeOpened) {
    // A directory with a project's name exists but cannot be read as a file, so the message must
    // carry the system's reason and not speak of a missing file.
    fs::create_directory(project / "Folder.vbp");
    QString shown;
    QString title;
    WhenOpen([&](QWidget& box) {
        shown = static_cast<QMessageBox&>(box).text();
        title = box.windowTitle();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    // The failure is told twice: to the user in the message box, which is answered during this
    // call, and to the caller in the result.
    EXPECT_FALSE(host.OpenProject(project / "Folder.vbp").ok());
    EXPECT_TRUE(shown.startsWith("Cannot open the project ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Is a directory")) << shown.toStdString();
    EXPECT_EQ(title, "Stubsmith Host");
    EXPECT_EQ(host.windowTitle(), "Inventory - Stubsmith Host") << "the open project stays";
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// The host over an Office document: its modules as the project, a module's source in its code
// window, an insertion into the document and its undoing.
TEST_F(HostWindowTest, ADocumentOpensAsAProjectAndAnInsertionIntoItIsUndone) {
    const fs::path fixture = fs::path(STUBSMITH_OFFICE_FIXTURES) / "poi-simplemacro.xlsm";
    if (!fs::exists(fixture)) GTEST_SKIP() << "the Office fixtures are not here";
    const fs::path book = texts.path() / "Book.xlsm";
    fs::copy_file(fixture, book);
    fs::permissions(book, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(host.OpenProject(book).ok());
    EXPECT_EQ(Listed(), (QStringList{"Module1", "ThisWorkbook", "Sheet1", "Sheet2", "Sheet3"}));
    OpenModule1();
    const std::string source(host.CodeView("Module1")->Text());
    EXPECT_NE(source.find("Sub TestMacro()"), std::string::npos) << "the module's source";

    InsertIntoModule1(kDeclarationAndFunction);
    const std::string inserted(host.CodeView("Module1")->Text());
    EXPECT_NE(inserted.find("Public Function Total() As Long"), std::string::npos);
    EXPECT_FALSE(host.CodeView("Module1")->MarkedLines().empty());
    const Result<std::shared_ptr<DiskComponent>> module1 =
        session.Environment().FindComponent("Module1");
    ASSERT_TRUE(module1.ok());
    EXPECT_EQ((*module1)->ReadCode().value(), inserted) << "the document holds it";
    ASSERT_TRUE(host.UndoAction()->isEnabled());

    host.UndoAction()->trigger();
    EXPECT_EQ((*module1)->ReadCode().value(), source) << "the module's source is back";
    EXPECT_EQ(host.CodeView("Module1")->Text(), source);
    EXPECT_TRUE(host.statusBar()->currentMessage().contains("written anew"))
        << host.statusBar()->currentMessage().toStdString();
    EXPECT_FALSE(host.UndoAction()->isEnabled());
}

TEST_F(HostWindowTest, ACodeWindowShowsTheModuleInTheCodePageItIsStoredIn) {
    // A document of code page 1251: its Cyrillic comments, not "?" nor the bytes as
    // Windows-1252, before the insertion, after it with exactly the new lines marked, and
    // after its undo.
    if (!OpenDocument("poi-cyrillic.docm", "Letter.docm")) GTEST_SKIP() << "no Office fixtures";
    OpenModule("NewMacros");
    CodeTextView* view = host.CodeView("NewMacros");
    const QString comment =
        QString::fromUtf8(u8"' Конфиденциальная информация, сокрытая в макросе");
    EXPECT_TRUE(ShownLines(*view).contains(comment)) << ShownLines(*view).join('\n').toStdString();
    EXPECT_EQ(view->CodePage(), 1251);
    const QStringList before = ShownLines(*view);

    InsertInto("NewMacros", kDeclarationAndFunction);
    QStringList marked;
    for (const std::size_t n : view->MarkedLines()) marked << view->LineText(n);
    EXPECT_EQ(marked.join('\n'), ToDisplayLines(kDeclarationAndFunction).chopped(1));
    EXPECT_TRUE(ShownLines(*view).contains(comment));

    host.UndoAction()->trigger();
    EXPECT_EQ(ShownLines(*view), before);

    // A module file in UTF-8, as editors leave exported modules, is shown as UTF-8.
    ASSERT_TRUE(host.OpenProject(project / "Inventory.vbp").ok());
    const std::string utf8 =
        "Attribute VB_Name = \"Module1\"\r\n' Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC\r\n";
    test_support::WriteBytes(Module1(), utf8);
    OpenModule1();
    view = host.CodeView("Module1");
    EXPECT_EQ(view->LineText(1), QString::fromUtf8(u8"' Grüße — 日本"));
    InsertIntoModule1(kDeclarationAndFunction);
    EXPECT_TRUE(ShownLines(*view).contains(QString::fromUtf8(u8"' Grüße — 日本")));
    EXPECT_FALSE(view->MarkedLines().empty());
    EXPECT_EQ(view->LineText(view->MarkedLines().front()), "Private mTotal As Long");
}

TEST_F(HostWindowTest, TheWizardReadsAnOfficeDocumentsModulesForItsClassesAndItsWarnings) {
    // The class list is the document's class modules; the module that would receive the code
    // is read from the document, so the clash with a Function Calc is asked about.
    if (!OpenDocument("vbaweb-blank.xlsm", "Web.xlsm")) GTEST_SKIP() << "no Office fixtures";
    ConnectInTheAddInManager();
    OpenModule("WebHelpers");
    {
        frmRoutineWiz& wizard = WizardFromTheMenu();
        EXPECT_EQ(wizard.Controls().cboClassObject.List(),
                  (std::vector<std::string>{"IWebAuthenticator", "WebRequest", "WebClient",
                                            "WebResponse", "Dictionary"}));
        WhenOpen(
            [](QWidget& box) { static_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click(); });
        Press(Qt::Key_Escape);
        EXPECT_FALSE(wizard.Loaded());
    }
    InsertInto("WebHelpers", "Public Function Calc() As Long\r\nEnd Function\r\n");
    frmRoutineWiz& wizard = WizardFromTheMenu();
    Press(Qt::Key_W, Qt::AltModifier);  // Current Code &Window
    ASSERT_TRUE(wizard.Controls().optCopyTo(1).Value());
    QString question;
    WhenOpen([&](QWidget& box) {
        auto& message = static_cast<QMessageBox&>(box);
        question = message.text();
        message.button(QMessageBox::No)->click();
    });
    Press(Qt::Key_Return);  // Finish
    EXPECT_TRUE(question.startsWith("The module already has a Function Calc (line "))
        << question.toStdString();
    EXPECT_TRUE(wizard.Loaded());
    WhenOpen(
        [](QWidget& box) { static_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click(); });
    Press(Qt::Key_Escape);
}

// --- The options of a project, as the wizard in the host reads and saves them.

// The Inventory project without the keys of VB5's native-code compiler: a project file as VB4
// writes it, which shows no level.
std::string WithoutCompilerKeys(const std::string& vbp) {
    static constexpr std::string_view kKeys[] = {
        "CompilationType=", "OptimizationType=", "FavorPentiumPro(tm)=", "CodeViewDebugInfo=",
        "NoAliasing=",      "BoundsCheck=",      "OverflowCheck=",       "FlPointCheck=",
        "FDIVCheck=",       "UnroundedFP="};
    std::string kept;
    std::size_t at = 0;
    while (at < vbp.size()) {
        const std::size_t end = vbp.find("\r\n", at);
        const std::size_t next = end == std::string::npos ? vbp.size() : end + 2;
        const std::string_view line = std::string_view(vbp).substr(at, next - at);
        if (std::none_of(std::begin(kKeys), std::end(kKeys),
                         [&](std::string_view key) { return line.starts_with(key); })) {
            kept += line;
        }
        at = next;
    }
    return kept;
}

TEST_F(HostWindowTest, TheWizardInAProjectStartsAtTheLevelThatApplies) {
    const fs::path inventory = project / "Inventory.vbp";
    const fs::path old = project / "Old.vbp";
    test_support::WriteBytes(old, WithoutCompilerKeys(ReadBytes(inventory)));
    struct Row {
        const char* name;
        fs::path vbp;
        const char* userFile;     // SBW.INI; null: none
        const char* projectFile;  // the project's Stubsmith.ini; null: none
        QString shown;            // page 1's "Code for:"
    };
    const Row rows[] = {
        {"a project in the format of VB5 and VB6 shows 6", inventory, nullptr, nullptr,
         "Visual Basic 5 and 6"},
        {"a project as VB4 writes it shows nothing: 4", old, nullptr, nullptr, "Visual Basic 4"},
        {"the user's SBW.INI over the level shown", inventory, "LanguageLevel=7\r\n", nullptr,
         "VBA 7 (Office 2010 and later)"},
        {"the project's Stubsmith.ini over the user's file", inventory, "LanguageLevel=7\r\n",
         "LanguageLevel=4\r\n", "Visual Basic 4"},
        {"5 in the project's file means 6", old, nullptr, "LanguageLevel=5\r\n",
         "Visual Basic 5 and 6"},
    };
    ConnectInTheAddInManager();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(home.path() / "SBW.INI");
        fs::remove(project / "Stubsmith.ini");
        if (row.userFile != nullptr)
            test_support::WriteBytes(home.path() / "SBW.INI", row.userFile);
        if (row.projectFile != nullptr) {
            test_support::WriteBytes(project / "Stubsmith.ini", row.projectFile);
        }
        ASSERT_TRUE(host.OpenProject(row.vbp).ok());
        MenuItem("&Stubsmith")->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
        frmRoutineWiz& wizard = server->Program()->RoutineWizard();
        EXPECT_EQ(WidgetOf<QComboBox>(wizard.Controls().cboLanguage)->currentText(), row.shown);
        // Leave the wizard as the user does: Esc asks, Yes exits.
        WhenOpen(
            [](QWidget& box) { static_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click(); });
        Press(Qt::Key_Escape);
        ASSERT_FALSE(wizard.Loaded());
    }
}

TEST_F(HostWindowTest, InAProjectSaveSettingsLeavesTheProjectsOptionsToItAndTheLevelChosenLasts) {
    // The team's options in the project's root, and the user's own in SBW.INI.
    const std::string team = "TabSpaces=2\r\nTraceRoutine=Log.Trace\r\n";
    test_support::WriteBytes(project / "Stubsmith.ini", team);
    const fs::path userFile = home.path() / "SBW.INI";
    test_support::WriteBytes(userFile, "TabSpaces=8\r\n");
    ConnectInTheAddInManager();
    OpenModule1();
    MenuItem("&Stubsmith")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
    frmRoutineWiz& wizard = server->Program()->RoutineWizard();
    QComboBox* language = WidgetOf<QComboBox>(wizard.Controls().cboLanguage);
    EXPECT_EQ(language->currentText(), "Visual Basic 5 and 6") << "the level the project shows";
    EXPECT_EQ(wizard.Options().TabSpaces, 2) << "the project's file over the user's";
    EXPECT_EQ(wizard.Options().TraceRoutine, "Log.Trace");

    // The user chooses VB4, fills the pages and saves the settings.
    Press(Qt::Key_C, Qt::AltModifier);  // &Code for:
    Press(Qt::Key_Up);
    ASSERT_EQ(language->currentText(), "Visual Basic 4");
    QTest::mouseClick(WidgetOf<QLineEdit>(wizard.Controls().txtProcName), Qt::LeftButton);
    FillCalcByKeyboard(wizard);
    QString saved;
    WhenOpen([&](QWidget& box) {
        saved = static_cast<QMessageBox&>(box).text();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    Press(Qt::Key_S, Qt::AltModifier);  // &Save Settings
    EXPECT_FALSE(saved.isEmpty());
    const std::string written = ReadBytes(userFile);
    // The level lasts although it is 4; the user's own TabSpaces stays; what the project
    // gives at its value is not copied into the user's file.
    EXPECT_NE(written.find("\r\nLanguageLevel=4\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nTabSpaces=8\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("TraceRoutine="), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nTraceErrors="), std::string::npos) << "the rest as always";
    EXPECT_EQ(ReadBytes(project / "Stubsmith.ini"), team) << "the project's file is read only";

    // Finish writes what insert writes into the same project with the same files.
    const std::string before = ReadBytes(Module1());
    Press(Qt::Key_W, Qt::AltModifier);  // Current Code &Window
    Press(Qt::Key_Return);              // Finish
    ASSERT_FALSE(wizard.Loaded());
    const std::string after = ReadBytes(Module1());
    ASSERT_TRUE(after.starts_with(before));
    test_support::TemporaryDirectory other;
    fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory", other.path(),
             fs::copy_options::recursive);
    test_support::WriteBytes(other.path() / "Stubsmith.ini", team);
    test_support::WriteBytes(other.path() / "calc.json", kCalcJson);
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    CliEnvironment environment;
    environment.authorName = [] { return std::string("Ann"); };
    environment.programDirectory = [this] { return home.path().string(); };
    ASSERT_EQ(stubsmith::Run({"insert", "--project", (other.path() / "Inventory.vbp").string(),
                              "--component", "Module1", (other.path() / "calc.json").string()},
                             in, out, err, environment),
              kExitSuccess)
        << err.str();
    const std::string inserted = ReadBytes(other.path() / "Modules" / "Module1.bas");
    EXPECT_EQ(after.substr(before.size()), inserted.substr(before.size()));
    EXPECT_NE(after.find("\r\n  "), std::string::npos)
        << "two blanks for a tab, as the project says";
    EXPECT_EQ(after.find("\r\n    "), before.find("\r\n    ")) << "never four in the new code";

    // The next run of the wizard starts at the level chosen.
    MenuItem("&Stubsmith")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
    EXPECT_EQ(WidgetOf<QComboBox>(server->Program()->RoutineWizard().Controls().cboLanguage)
                  ->currentText(),
              "Visual Basic 4");
}

TEST_F(HostWindowTest, AProjectsOptionsFileThatStopsAtALineIsToldWithTheLineAndWhy) {
    test_support::WriteBytes(project / "Stubsmith.ini", "TabSpaces=2\r\nTabSpaces=70000\r\n");
    ConnectInTheAddInManager();
    QString told;
    WhenOpen([&](QWidget& box) {
        told = static_cast<QMessageBox&>(box).text();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    MenuItem("&Stubsmith")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WizardWindow()));
    EXPECT_EQ(told.toStdString(), "Error while loading file " +
                                      (project / "Stubsmith.ini").string() +
                                      ":2: value 70000 for TabSpaces does not fit a 16-bit option");
    EXPECT_EQ(server->Program()->RoutineWizard().Options().TabSpaces, 2) << "the lines before it";
}

}  // namespace
}  // namespace stubsmith
