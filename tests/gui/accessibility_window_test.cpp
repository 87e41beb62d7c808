// The wizard's window as a screen reader meets it, through Qt's accessibility interface:
// every control with its role and a name, the pages' prompts as their descriptions, and the
// preview and the warning list by names of their own.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QWidget>
#include <string>

#include "tests/gui/desktop_fixture.h"

namespace stubsmith {
namespace {

using AccessibilityWindowTest = test_support::DesktopTest;

// The defaults stand for a widget that announces nothing. NoRole and the empty name differ from
// the expected values below, so such a widget fails a comparison.
struct Announced {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
};

// Reads the three values afresh on each call, so it has to be called again after the window
// changes. Qt manages the interface object itself; it must not be deleted here.
Announced Announce(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (face == nullptr) return {};
    return {face->role(), face->text(QAccessible::Name), face->text(QAccessible::Description)};
}

// The rows go from the wizard's own control to the Qt widget that shows it and then to what Qt
// announces for that widget. The expected names are bare words, without the ampersand that marks a
// shortcut key.
TEST_F(AccessibilityWindowTest, Page1sControlsHaveTheirRolesAndNames) {
    frmRoutineWiz& wizard = StartStandalone();
    WizardControls& c = wizard.Controls();
    const struct {
        const Control* control;
        QAccessible::Role role;
        const char* name;
    } rows[] = {
        {&c.txtProcName, QAccessible::EditableText, "Procedure name"},
        {&c.optProcType(0), QAccessible::RadioButton, "Sub"},
        {&c.optProcType(1), QAccessible::RadioButton, "Function"},
        {&c.optProcType(3), QAccessible::RadioButton, "Read-only Property"},
        {&c.cboLanguage, QAccessible::ComboBox, "Code for"},
        {&c.Button(WizardButton::kHelp), QAccessible::Button, "Help"},
        {&c.Button(WizardButton::kExit), QAccessible::Button, "Exit"},
        {&c.Button(WizardButton::kNext), QAccessible::Button, "Next"},
        {&c.Button(WizardButton::kFinish), QAccessible::Button, "Finish"},
        {&c.chkPreview, QAccessible::CheckBox, "Preview"},
    };
    for (const auto& row : rows) {
        QWidget* widget = wizardWindows->View()->WidgetOf(*row.control);
        const Announced said = Announce(widget);
        EXPECT_EQ(said.role, row.role) << row.control->DisplayName();
        // A combo box is read by its value and its label on Linux, as Qt gives it: its own
        // name is the widget's.
        EXPECT_EQ(row.role == QAccessible::ComboBox ? widget->accessibleName() : said.name,
                  row.name)
            << row.control->DisplayName();
    }
    // An option button says whether it is the one chosen.
    QAccessibleInterface* sub =
        QAccessible::queryAccessibleInterface(wizardWindows->View()->WidgetOf(c.optProcType(0)));
    // Fatal, as the state is read through this pointer next.
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->state().checkable);
    EXPECT_TRUE(sub->state().checked);
    QAccessibleInterface* function =
        QAccessible::queryAccessibleInterface(wizardWindows->View()->WidgetOf(c.optProcType(1)));
    EXPECT_FALSE(function->state().checked);
    // Presses the button through the accessibility interface, as assistive software does, and then
    // reads the wizard's own control. This covers the way back, from the Qt widget to the wizard's
    // state.
    function->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(c.optProcType.Selected(), 1) << "pressed as a click does";
    // The painted prompt is the page's description.
    const Announced page = Announce(wizardWindows->View()->WidgetOf(c.Page(1)));
    EXPECT_EQ(page.name, "Step 1");
    EXPECT_EQ(page.description,
              "Welcome to The Stubsmith. This wizard automates the process of creating a new "
              "Sub, Function or Property. Please enter the name of your procedure and select "
              "its type.");
}

// Walks the pages with Next and examines on each the controls that are shown and can take the
// focus, since those are where a keyboard user stops.
TEST_F(AccessibilityWindowTest, EveryControlThatTakesTheFocusOnEveryPageHasAName) {
    frmRoutineWiz& wizard = StartStandalone();
    WizardControls& c = wizard.Controls();
    // A Property with a private variable and enumerated values shows every kind of page.
    Type("Level");
    c.optProcType(2).Click();
    c.optPrivateVar(1).Click();
    // The count is a limit, not the number of pages. Twelve passes are enough when each moves one
    // page on, and two remain for a page that is visited again. A wizard that gets stuck ends the
    // loop instead of hanging the test.
    for (int guard = 0; guard < 14; ++guard) {
        const int page = wizard.State().currentPage;
        for (Control* control : c.form.Controls()) {
            if (!control->Shown() || !control->Focusable()) continue;
            const Announced said = Announce(wizardWindows->View()->WidgetOf(*control));
            EXPECT_FALSE(said.name.isEmpty()) << "page " << page << ": " << control->DisplayName();
            // Qt marks the shortcut letter in a caption with an ampersand, which must not end up
            // in the spoken name.
            EXPECT_FALSE(said.name.contains('&')) << control->DisplayName();
            EXPECT_NE(said.role, QAccessible::NoRole) << control->DisplayName();
        }
        const Announced prompt = Announce(wizardWindows->View()->WidgetOf(c.Page(page)));
        // Compared with the wizard's own page text, so rewording a prompt needs no change here.
        // The literal wording is pinned for page 1 in the test above.
        EXPECT_EQ(prompt.description.toStdString(), PromptText(wizard.PageDescription(page)));
        // Leaves before pressing Next, so that the last page has been examined and is still the
        // current one for the final check.
        if (page == 12) break;
        c.Button(WizardButton::kNext).Click();
        // page still holds the number read before the click, so the value is filled in after Next
        // was pressed on page 10 with an empty box. Later passes then find a value there.
        if (page == 10 && c.txtEnumValues.Text().empty()) c.txtEnumValues.SetText("Low");
    }
    // The loop also ends when its passes run out; this line tells that case from having reached
    // the last page.
    EXPECT_EQ(wizard.State().currentPage, 12);
}

TEST_F(AccessibilityWindowTest, ThePreviewAndTheWarningsHaveNamesOfTheirOwn) {
    frmRoutineWiz& wizard = StartStandalone();
    WizardControls& c = wizard.Controls();
    GoToCalcsParameters(wizard);
    // A fatal failure inside a helper returns from the helper alone, so the test has to stop
    // itself before it types into the wrong page.
    if (HasFatalFailure()) return;
    // A parameter named Date, like the built-in type and function, gives the warning list an entry
    // to announce.
    Type("Date As Date");
    c.chkPreview.Click();
    // Flushed before the reads, because the preview and the warnings are examined right after,
    // without waiting.
    desktop.previews.Flush();
    const Announced preview = Announce(wizardWindows->View()->WidgetOf(c.txtPreview));
    EXPECT_EQ(preview.name, "Preview");
    EXPECT_EQ(preview.role, QAccessible::EditableText);
    const Announced warnings = Announce(wizardWindows->View()->WidgetOf(c.lstWarnings));
    ASSERT_FALSE(c.lstWarnings.List().empty());
    // The name carries the number of entries, so a listener hears how many there are before
    // entering the list; a single entry gives "Warnings (1)". The check above rules out an empty
    // list, for which the number would show little.
    EXPECT_EQ(warnings.name, QString("Warnings (%1)").arg(c.lstWarnings.List().size()));
    EXPECT_EQ(warnings.role, QAccessible::List);
}

}  // namespace
}  // namespace stubsmith
