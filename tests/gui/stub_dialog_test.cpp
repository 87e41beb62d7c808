// The host's Tools menu and code-window menu items of the stubs the project dictates: the
// dialog's checklist, its preview and warnings, and OK inserting the checked set as one
// insertion that one undo takes back.
#include "gui/stub_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "gui/declare_dialog.h"
#include "gui/host_window.h"
#include "gui/qt_message_box.h"
#include "tests/gui/desktop_fixture.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::DesktopTest;
using test_support::ReadBytes;

// Fixture for the stub and declare dialogs: each test gets a project opened in a real, shown host
// window. The tests drive a dialog through the callback they pass to the host, then compare the
// bytes of module files on disk, so a result counts only once it has reached the file.
class StubDialogTest : public DesktopTest {
  protected:
    // EXPECT rather than ASSERT, because the fatal macros return from the enclosing function and a
    // constructor does not allow that. A project that fails to open is therefore reported and the
    // test body still runs.
    StubDialogTest() : session(registry, App()), host(session, hostMessages) {
        EXPECT_TRUE(host.OpenProject(project / "Inventory.vbp").ok());
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // The body runs before the members are destroyed, so the session is closed while the host
    // window that refers to it still exists.
    ~StubDialogTest() override { session.Close(); }

    fs::path Form() const { return project / "Forms" / "frmMain.frm"; }

    // Declaration order matters: members are built top to bottom, so the message service and the
    // session exist before the host that takes both, and on the way out the host goes first.
    QtMessageBoxService hostMessages{nullptr, "Stubsmith Host"};
    HostSession session;
    HostWindow host;
};

TEST_F(StubDialogTest, TheToolsMenuHasTheFourItems) {
    QStringList items;
    for (QAction* menu : host.menuBar()->actions()) {
        if (menu->text() != "&Tools") continue;
        for (QAction* action : menu->menu()->actions()) items << action->text();
    }
    // The comparison covers order and mnemonics as well as wording. Without a Tools menu the list
    // stays empty and fails here too.
    EXPECT_EQ(items, (QStringList{"&Implement Interface...", "Event &Handlers...",
                                  "&Properties from Fields...", "&Declare..."}));
}

TEST_F(StubDialogTest, CheckedHandlersGoInAsOneInsertionThatOneUndoTakesBack) {
    const std::string before = ReadBytes(Form());
    std::string preview;
    // Starts at a value no count can have, so the check for 0 below also fails if the callback
    // never runs.
    int warnings = -1;
    host.ShowStubDialog(static_cast<int>(StubDialogKind::kHandlers), "frmMain",
                        [&](QDialog& shown) {
                            // The callback receives a plain QDialog and the cast is unchecked, so
                            // it holds only as long as ShowStubDialog passes a StubDialog.
                            auto& dialog = static_cast<StubDialog&>(shown);
                            // Handled already: not offered.
                            EXPECT_FALSE(dialog.SetChecked("cmdRefresh_Click Sub", true));
                            EXPECT_TRUE(dialog.SetChecked("cmdRefresh_GotFocus Sub", true));
                            EXPECT_TRUE(dialog.SetChecked("Form_QueryUnload Sub", true));
                            // Preview and warnings are copied out before accept(), while the
                            // dialog is certain to be there; the checks after the call use the
                            // copies.
                            preview = dialog.Preview()->toPlainText().toStdString();
                            warnings = dialog.Warnings()->count();
                            dialog.accept();
                        });
    EXPECT_NE(preview.find("Private Sub Form_QueryUnload(Cancel As Integer, UnloadMode As "
                           "Integer)"),
              std::string::npos)
        << preview;
    EXPECT_EQ(warnings, 0);
    const std::string after = ReadBytes(Form());
    // The old text must survive whole as a prefix, so the new handlers may only follow it.
    EXPECT_TRUE(after.starts_with(before));
    EXPECT_NE(after.find("Private Sub cmdRefresh_GotFocus()\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("Private Sub Form_QueryUnload(Cancel As Integer, UnloadMode As "
                         "Integer)\r\n"),
              std::string::npos);
    // Fatal on purpose: triggering a disabled action does nothing, and the byte comparison would
    // then blame the undo itself.
    ASSERT_TRUE(host.UndoAction()->isEnabled());
    host.UndoAction()->trigger();
    EXPECT_EQ(ReadBytes(Form()), before);
    // Two handlers went in, yet one undo leaves nothing more to undo, which shows they were a
    // single step.
    EXPECT_FALSE(host.UndoAction()->isEnabled());
}

// The host's own insertions into a module outside the project's folder: one question over the
// host window, Cancel the default, and nothing after Cancel, the user's own choice.
TEST_F(StubDialogTest, AModuleOutsideTheProjectIsAskedAboutOnceWithVerbs) {
    test_support::TemporaryDirectory elsewhere;
    // The directory is resolved first because the temporary path may itself run through a link,
    // and the question is compared with this exact path. Only the directory is resolved, as
    // canonical() needs an existing path and the file is not copied yet.
    const fs::path outside = fs::canonical(elsewhere.path()) / "frmMain.frm";
    fs::copy_file(Form(), outside);
    fs::remove(Form());
    // The link takes the form's old name, so the copy has to come before the removal and the
    // removal before the link, which cannot replace an existing file.
    fs::create_symlink(outside, Form());
    const std::string before = ReadBytes(outside);
    // The service was built with no parent; without this the check that the box sits over the host
    // window would fail.
    hostMessages.SetParent(&host);
    // Cancel goes first, as it must leave the file untouched; both passes can then be measured
    // against the same starting bytes.
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "Write Outside the Project" : "Cancel");
        QString question;
        QString title;
        QStringList verbs;
        bool cancelByDefault = false;
        bool overTheHost = false;
        test_support::FollowingBoxes followers;
        host.ShowStubDialog(
            static_cast<int>(StubDialogKind::kHandlers), "frmMain", [&](QDialog& shown) {
                auto& dialog = static_cast<StubDialog&>(shown);
                EXPECT_TRUE(dialog.SetChecked("Form_QueryUnload Sub", true));
                // Set up before accept(), since the question follows from accepting and needs
                // somebody to press its button.
                test_support::WhenOpen([&](QWidget& window) {
                    auto& box = static_cast<QMessageBox&>(window);
                    question = box.text();
                    title = box.windowTitle();
                    for (const QAbstractButton* button : box.buttons()) verbs << button->text();
                    cancelByDefault = box.defaultButton() == test_support::ButtonOf(box, "Cancel");
                    overTheHost = box.parentWidget() == &host;
                    // Watching begins while the question is already open and before the click, so
                    // that whatever is recorded comes after the answer.
                    followers.Watch();
                    test_support::ButtonOf(box, write ? "&Write Outside the Project" : "Cancel")
                        ->click();
                });
                dialog.accept();
            });
        // Gives a message queued behind the answer the chance to appear before the watch ends.
        QApplication::processEvents();
        followers.Stop();
        EXPECT_EQ(title, "Stubsmith Host");
        EXPECT_TRUE(overTheHost);
        EXPECT_EQ(question,
                  QString::fromStdString("frmMain lies outside the project's folder:\n" +
                                         outside.string() + "\nWrite the code there anyway?"));
        // Qt orders the buttons of a box by platform, so they are sorted before comparing; the
        // ampersand sorts ahead of the letter C.
        verbs.sort();
        EXPECT_EQ(verbs, (QStringList{"&Write Outside the Project", "Cancel"}));
        EXPECT_TRUE(cancelByDefault);
        EXPECT_EQ(followers.Shown(), QStringList()) << "no message follows the answer";
        // One check serves both passes: the bytes must be unchanged when write is false and
        // changed when it is true.
        EXPECT_EQ(ReadBytes(outside) != before, write);
    }
}

TEST_F(StubDialogTest, PropertiesFromFieldsAreCheckedAndPreviewedAtOnce) {
    // The field is added after the fixture opened the project, so the dialog has to work from the
    // file's current text. m_Price is expected to be offered as Price, without its prefix.
    test_support::WriteBytes(
        project / "Classes" / "citem.CLS",
        ReadBytes(project / "Classes" / "citem.CLS") + "Private m_Price As Currency\r\n");
    host.ShowStubDialog(
        static_cast<int>(StubDialogKind::kEncapsulate), "CItem", [&](QDialog& shown) {
            auto& dialog = static_cast<StubDialog&>(shown);
            EXPECT_EQ(dialog.Offered(),
                      (std::vector<std::string>{"Price Property Get", "Price Property Let"}));
            // No box was ticked here, so finding the Property Let in the preview proves that a
            // Private field starts out checked.
            EXPECT_NE(dialog.Preview()->toPlainText().indexOf(
                          "Public Property Let Price(ByVal newValue As Currency)"),
                      -1);
            dialog.reject();
        });
}

TEST_F(StubDialogTest, TheStubsTakeTheOptionsAsTheWizardInTheProjectTakesThem) {
    // The user's file says no banner; the project's own file, read over it, says one before.
    test_support::WriteBytes(home.path() / "SBW.INI", "RemarkBanner=0\r\n");
    test_support::WriteBytes(project / "Stubsmith.ini", "RemarkBanner=1\r\n");
    std::string preview;
    host.ShowStubDialog(static_cast<int>(StubDialogKind::kHandlers), "frmMain",
                        [&](QDialog& shown) {
                            auto& dialog = static_cast<StubDialog&>(shown);
                            EXPECT_TRUE(dialog.SetChecked("Form_QueryUnload Sub", true));
                            preview = dialog.Preview()->toPlainText().toStdString();
                            dialog.reject();
                        });
    // The banner appears as a comment line of dashes. Had the 0 from the user's file won, the
    // preview would lack it.
    EXPECT_NE(preview.find("'-----"), std::string::npos) << preview;
}

// A Public field is offered unchecked; checked, it becomes Private under its new name in the
// same change as its properties, which the preview names first and one undo takes back.
TEST_F(StubDialogTest, APublicFieldCheckedBecomesPrivateInTheSameUndoStep) {
    const fs::path file = project / "Classes" / "citem.CLS";
    // The added field is part of the reference text, so undo must bring back the Public line and
    // not the class as the fixture shipped it.
    const std::string before = ReadBytes(file) + "Public Title As String\r\n";
    test_support::WriteBytes(file, before);
    std::string preview;
    host.ShowStubDialog(
        static_cast<int>(StubDialogKind::kEncapsulate), "CItem", [&](QDialog& shown) {
            auto& dialog = static_cast<StubDialog&>(shown);
            EXPECT_EQ(dialog.Offered(),
                      (std::vector<std::string>{"Title Property Get", "Title Property Let"}));
            EXPECT_TRUE(dialog.CheckedText().empty()) << "a Public field is never taken unasked";
            dialog.SetChecked("Title Property Get", true);
            dialog.SetChecked("Title Property Let", true);
            preview = dialog.Preview()->toPlainText().toStdString();
            dialog.accept();
        });
    // The line number depends on the length of the fixture's class, because the field is appended
    // at its end; adding lines to that class moves it.
    EXPECT_TRUE(preview.starts_with("' line 15: the Public field Title becomes Private m_Title\n"))
        << preview;
    const std::string after = ReadBytes(file);
    // The leading line break shows that the declaration starts its own line. Together with the
    // next check it proves the field was rewritten in place of the Public one, not added beside
    // it.
    EXPECT_NE(after.find("\r\nPrivate m_Title As String\r\n"), std::string::npos) << after;
    EXPECT_EQ(after.find("Public Title As String"), std::string::npos) << after;
    EXPECT_NE(after.find("Public Property Let Title(ByVal newValue As String)"), std::string::npos);
    ASSERT_TRUE(host.UndoAction()->isEnabled());
    host.UndoAction()->trigger();
    EXPECT_EQ(ReadBytes(file), before);
}

// The Declare dialog writes the statement as the module takes it: Private in a class, with a
// warning, among the declarations; one undo takes it back.
TEST_F(StubDialogTest, TheDeclareDialogPutsTheStatementAmongTheDeclarations) {
    const fs::path file = project / "Classes" / "citem.CLS";
    const std::string before = ReadBytes(file);
    std::string preview;
    std::string pair;
    QStringList warnings;
    // Starts true so that the check for false fails if the callback never runs.
    bool insertWithoutName = true;
    host.ShowDeclareDialog("CItem", [&](QDialog& shown) {
        auto& dialog = static_cast<DeclareDialog&>(shown);
        // Read before the name is filled in, as an empty name is what must keep the button
        // disabled.
        insertWithoutName = dialog.InsertButton()->isEnabled();
        dialog.NameBox()->setText("SendMessage");
        dialog.LibraryBox()->setText("user32");
        dialog.AliasBox()->setText("SendMessageA");
        // One parameter per line here; the statement joins them with a comma and a space.
        dialog.ParametersBox()->setPlainText("ByVal hWnd As LongPtr\nByVal wMsg As Long");
        dialog.ReturnTypeBox()->setText("LongPtr");
        // Asks for what a class module cannot have, which produces the warning and the Private
        // checked below.
        dialog.PublicBox()->setChecked(true);
        // For VBA 7 the pair that compiles in 32 and 64 bits and before VBA 7.
        dialog.LevelBox()->setCurrentIndex(2);
        pair = dialog.Preview()->toPlainText().toStdString();
        // Back to the first level before the warnings are read and the dialog accepted, since the
        // file is expected to hold this form. At this level LongPtr is written as Long and PtrSafe
        // is left out.
        dialog.LevelBox()->setCurrentIndex(0);
        preview = dialog.Preview()->toPlainText().toStdString();
        for (int row = 0; row < dialog.Warnings()->count(); ++row) {
            warnings << dialog.Warnings()->item(row)->text();
        }
        dialog.accept();
    });
    EXPECT_FALSE(insertWithoutName);
    const std::string statement =
        "Private Declare Function SendMessage Lib \"user32\" Alias \"SendMessageA\" (ByVal hWnd "
        "As Long, ByVal wMsg As Long) As Long";
    EXPECT_EQ(preview, statement + "\n");
    // The #Else branch is the very statement of the first level, so both expectations share one
    // string.
    EXPECT_EQ(pair,
              "#If VBA7 Then\nPrivate Declare PtrSafe Function SendMessage Lib \"user32\" Alias "
              "\"SendMessageA\" (ByVal hWnd As LongPtr, ByVal wMsg As Long) As LongPtr\n#Else\n" +
                  statement + "\n#End If\n");
    EXPECT_EQ(warnings, (QStringList{"Declare SendMessage: a Declare is Public only in a standard "
                                     "module; written Private"}));
    // Exact equality: the file gains this one line with its CRLF and nothing else, although the
    // preview ends its lines with a bare newline.
    EXPECT_EQ(ReadBytes(file), before + statement + "\r\n");
    ASSERT_TRUE(host.UndoAction()->isEnabled());
    host.UndoAction()->trigger();
    EXPECT_EQ(ReadBytes(file), before);
}

}  // namespace
}  // namespace stubsmith
