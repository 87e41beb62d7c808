// The input pages of the wizard form, driven as a user would: the state after loading, the
// kind and type pages, the checks and fill-ins on Next, the parameter and local-variable
// pages with their keyword list and hotkeys, and the option pages with their enabling rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_services.h"
#include "tests/wizard/wizard_fixture.h"

namespace stubsmith {
namespace {

using test_support::WizardHarness;

// Each TEST_F gets a new fixture and so a new harness, which keeps one test's form, options and
// messages out of the next. The fixture does not show the form: a test first writes its options
// and then calls h.Show(), or Load() when only the loaded state matters. Tests that walk a table
// of cases build a separate WizardHarness for each row instead of using h.
class WizardPagesTest : public testing::Test {
  protected:
    frmRoutineWiz& W() { return h.Wizard(); }
    WizardControls& C() { return h.C(); }
    /// Goes to `page` as a user would.
    void Open(int page) { h.Reach(page); }
    /// The messages shown so far, their texts.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const ShownMessage& m : h.messages.Shown()) texts.push_back(m.text);
        return texts;
    }

    WizardHarness h;
};

TEST_F(WizardPagesTest, TheFormStartsFromItsDesignAndTheOptions) {
    // The options must be written before Load, since the checks below expect them in the controls:
    // EnumFirstValue 7 comes back as the text "7" and RemarkBanner 2 as the third remark button.
    WizardOptions o = BuiltInOptions();
    o.TraceEnter = 0;
    o.TraceRem = 2;
    o.AddEnumConst = 0;
    o.EnumFirstValue = 7;
    o.RemarkBanner = 2;
    o.AddParamDescription = 0;
    h.WriteOptions(o);
    MemoryEnvironment environment;
    MemoryProject& project = environment.OpenProject();
    // Of these four components just CItem and CList may reach the class list. CItem shows that the
    // extension is matched whatever its case, and CList that a component with several files still
    // counts through its .cls; the module and the form are left out.
    project.AddComponent("Module1", {"Module1.bas"});
    project.AddComponent("CItem", {"Classes\\CItem.CLS"});
    project.AddComponent("frmMain", {"frmMain.frm"});
    project.AddComponent("CList", {"clist.cls", "clist.frx"});
    // The environment is a local of this test, so the shared pointer gets a deleter that does
    // nothing. With the default one it would delete an object on the stack.
    h.vbInstance.Set(std::shared_ptr<VBEnvironment>(&environment, [](VBEnvironment*) {}));
    // Loaded without being shown, so what follows is the effect of loading alone. That is also why
    // no control may hold the focus at the end.
    h.Wizard().Load();

    EXPECT_TRUE(C().optProcType(0).Value());
    EXPECT_EQ(W().State().procedure.procType, ProcType::kSub);
    EXPECT_TRUE(C().optReturnType(0).Value());
    EXPECT_EQ(C().cboBasicType.Text(), "Integer");
    EXPECT_EQ(C().cboBasicType.ListCount(), 10);
    EXPECT_EQ(C().cboVBObject.Text(), "Object");
    EXPECT_EQ(C().cboVBObject.ListIndex(), 26);
    EXPECT_EQ(C().cboVBObject.ListCount(), 47);
    EXPECT_EQ(C().cboClassObject.List(), (std::vector<std::string>{"CItem", "CList"}));
    EXPECT_TRUE(C().optScope(0).Value());
    EXPECT_EQ(C().chkStatic.Value(), 0);
    // The box starts checked but disabled because the parameter text is still empty.
    // TheMissingValueSwitchFollowsTheParameterText covers when it opens.
    EXPECT_TRUE(C().chkMissingValues.Value() == 1 && !C().chkMissingValues.Enabled());
    EXPECT_TRUE(C().optPrivateVar(0).Value());
    EXPECT_FALSE(C().txtPrivateVar.Enabled());
    EXPECT_TRUE(C().optErrorHandler(0).Value() && C().optErrorHandler2(0).Value());
    EXPECT_FALSE(C().txtErrorHandlerLabel.Enabled());
    EXPECT_EQ(C().chkEnumConst.Value(), 0);
    EXPECT_EQ(C().txtFirstValue.Text(), "7");
    EXPECT_TRUE(C().optTrace(0).Value());
    // Tracing starts switched off, which disables all five boxes. They still carry the values of
    // the option file, as the next two checks show with 0 for TraceEnter and 2 for TraceRem.
    for (CheckBox* box : {&C().chkTraceEnter, &C().chkTraceExit, &C().chkTraceErrors,
                          &C().chkTraceRem, &C().chkTraceDebug}) {
        EXPECT_FALSE(box->Enabled()) << box->Name();
    }
    EXPECT_EQ(C().chkTraceEnter.Value(), 0);
    EXPECT_EQ(C().chkTraceRem.Value(), 2);
    EXPECT_TRUE(C().optRemark(2).Value());
    EXPECT_EQ(C().chkParamDescription.Value(), 0);
    // Enabled because a banner other than 0 is selected; choosing banner 0 disables it, as
    // AnOptionFileBannerOutsideItsRangeSelectsNothing shows.
    EXPECT_TRUE(C().chkParamDescription.Enabled());
    EXPECT_TRUE(C().optCopyTo(0).Value());
    // The only inputs shown on page 2 are those of the selected category.
    EXPECT_TRUE(C().cboBasicType.Visible());
    EXPECT_FALSE(C().txtUDT.Visible() || C().cboVBObject.Visible() || C().cboClassObject.Visible());
    EXPECT_EQ(h.Window().ActiveControl(), nullptr) << "no focus moves while the form loads";
}

// With no environment set, the class list stays empty and an insertion fails. The failure comes
// back as a status alone: the last check finds no message from it, nor from validating a class
// name that is in no list.
TEST_F(WizardPagesTest, NoEnvironmentNoClassesAndATypedClassStillWorks) {
    h.Show();
    EXPECT_EQ(C().cboClassObject.ListCount(), 0);
    EXPECT_EQ(W().GetCodeModuleName(), "");
    EXPECT_FALSE(W().InsertIntoCodeModule("Sub A()\r\nEnd Sub\r\n").ok());
    C().optProcType(ProcType::kFunction).Click();
    Open(kPageReturnType);
    C().optReturnType(3).Click();
    C().cboClassObject.SetText("CAnything");
    EXPECT_TRUE(W().ValidatePage(kPageReturnType));
    EXPECT_TRUE(h.messages.Shown().empty());
}

TEST_F(WizardPagesTest, AnOptionFileBannerOutsideItsRangeSelectsNothing) {
    WizardOptions o = BuiltInOptions();
    // 7 matches no button of the group, so Selected() gives -1, while the generated code still
    // needs a place for the remark and gets kAfter.
    o.RemarkBanner = 7;
    h.WriteOptions(o);
    h.Show();
    EXPECT_EQ(C().optRemark.Selected(), -1);
    C().txtProcName.SetText("Calc");
    C().txtRemark.SetText("Why.");
    // The banner goes where the generator reads the option: after the first line.
    EXPECT_EQ(W().State().procedure.remarkPlacement, RemarkPlacement::kAfter);
    Open(kPageRemark);
    // A click writes the button's index into the options, so the stray 7 gives way to 1. Banner 0
    // then also switches off the parameter descriptions, which any stored value other than 0 seen
    // in these tests leaves on.
    C().optRemark(1).Click();
    EXPECT_EQ(W().Options().RemarkBanner, 1);
    EXPECT_TRUE(C().chkParamDescription.Enabled());
    C().optRemark(0).Click();
    EXPECT_EQ(W().Options().RemarkBanner, 0);
    EXPECT_FALSE(C().chkParamDescription.Enabled());
}

TEST_F(WizardPagesTest, ReturnCategoryShowsItsInputAndTakesTheFocusOnceShown) {
    h.Show();
    C().optProcType(ProcType::kFunction).Click();
    Open(kPageReturnType);
    // Now that the form is shown, choosing a category both swaps the visible input and moves the
    // focus to it. During loading the same choice moves no focus.
    C().optReturnType(1).Click();
    EXPECT_EQ(W().State().procedure.returnType, ReturnType::kUserType);
    EXPECT_TRUE(C().txtUDT.Visible());
    EXPECT_FALSE(C().cboBasicType.Visible());
    EXPECT_EQ(h.Window().ActiveControl(), &C().txtUDT);
    // The page is incomplete while the type's name is empty.
    EXPECT_FALSE(C().cmdWizard(3).Enabled());
    // Type sends its keys to the active control, so this reaches txtUDT just because the click
    // above moved the focus there.
    h.Window().Type("TPoint");
    EXPECT_TRUE(C().cmdWizard(3).Enabled());
    // Next is judged by the input of the category now selected: the filled type name no longer
    // counts and the empty class box disables Next until it gets a text.
    C().optReturnType(3).Click();
    EXPECT_FALSE(C().cmdWizard(3).Enabled());
    C().cboClassObject.SetText("CItem");
    EXPECT_TRUE(C().cmdWizard(3).Enabled());
}

TEST_F(WizardPagesTest, NamesAreCheckedOnNextWithTheirMessage) {
    h.Show();
    struct Row {
        const char* name;
        int page;
        // A plain function pointer, so a row cannot capture a form; it receives the controls of
        // the harness built for that row.
        void (*set)(WizardControls&);
        // The messages Next must show, in order. An empty list means that the page is accepted.
        std::vector<std::string> messages;
    };
    const Row rows[] = {
        {"blanks around a name",
         kPageName,
         [](WizardControls& c) { c.txtProcName.SetText(" Calc "); },
         {}},
        {"a blank inside",
         kPageName,
         [](WizardControls& c) { c.txtProcName.SetText("My Proc"); },
         {"\"My Proc\" is not a valid VB identificator"}},
        {"a digit first",
         kPageName,
         [](WizardControls& c) { c.txtProcName.SetText("1Proc"); },
         {"\"1Proc\" is not a valid VB identificator"}},
        {"an underscore first",
         kPageName,
         [](WizardControls& c) { c.txtProcName.SetText("_Proc"); },
         {"\"_Proc\" is not a valid VB identificator"}},
        {"a type suffix on the name",
         kPageName,
         [](WizardControls& c) { c.txtProcName.SetText("Name$"); },
         {"\"Name$\" is not a valid VB identificator"}},
        {"blanks only",
         kPageName,
         [](WizardControls& c) { c.txtProcName.SetText("   "); },
         {"Please type a valid VB identificator"}},
        {"an array private variable",
         kPagePrivateVariable,
         [](WizardControls& c) {
             // A private variable may end in brackets or in a type suffix, but not in both:
             // "m_Arr()" and "Name$" pass, "m_Arr$()" does not. The brackets must be empty and
             // last, so "a(b)" fails as well. A procedure name may have no suffix at all.
             c.optPrivateVar(1).SetValue(true);
             c.txtPrivateVar.SetText("m_Arr()");
         },
         {}},
        {"a suffix on a private variable",
         kPagePrivateVariable,
         [](WizardControls& c) {
             c.optPrivateVar(1).SetValue(true);
             c.txtPrivateVar.SetText("Name$");
         },
         {}},
        {"a suffix before brackets",
         kPagePrivateVariable,
         [](WizardControls& c) {
             c.optPrivateVar(1).SetValue(true);
             c.txtPrivateVar.SetText("m_Arr$()");
         },
         {"\"m_Arr$()\" is not a valid VB identificator"}},
        {"brackets inside",
         kPagePrivateVariable,
         [](WizardControls& c) {
             c.optPrivateVar(1).SetValue(true);
             c.txtPrivateVar.SetText("a(b)");
         },
         {"\"a(b)\" is not a valid VB identificator"}},
        {"an empty Goto label",
         kPageErrorHandler,
         [](WizardControls& c) {
             // Emptied first: the option's handler does not disable Next.
             c.txtErrorHandlerLabel.SetText("");
             // With Goto already chosen, a user who empties the label finds Next disabled and
             // could not reach the check. In this order Next stays enabled and the check on Next
             // has to catch the empty label.
             c.optErrorHandler(2).SetValue(true);
         },
         {"Please type a valid VB identificator"}},
        {"an Optional parameter of a property",
         kPageParameters,
         [](WizardControls& c) {
             // The kind is switched while the parameter page is already open, so the check has to
             // go by the kind in force when Next is pressed, not by the one the page was opened
             // with.
             c.optProcType(2).SetValue(true);
             c.txtParameters.SetText("Optional x As Integer");
         },
         {"Property procedures can't accept Optional or ParamArray parameters"}},
        {"ByVal Optional in a property",
         kPageParameters,
         [](WizardControls& c) {
             // A ByVal in front does not hide the Optional from this check. The missing-value
             // switch is stricter about position and ignores the same text.
             c.optProcType(3).SetValue(true);
             c.txtParameters.SetText("ByVal Optional x");
         },
         {"Property procedures can't accept Optional or ParamArray parameters"}},
        {"Optional in a function",
         kPageParameters,
         [](WizardControls& c) {
             // The same text as in the property row, now accepted: the kind of procedure decides,
             // not the keyword alone.
             c.optProcType(1).SetValue(true);
             c.txtParameters.SetText("Optional x As Integer");
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A harness for each row, since the rows change the kind, the options and the messages,
        // and a later row must not inherit them.
        WizardHarness fresh;
        fresh.Show();
        fresh.Reach(row.page);
        row.set(fresh.C());
        // Read before Next so that any trimming done there would show: " Calc " passes the check
        // but must still have both blanks in the box afterwards.
        const std::string typed = fresh.C().txtProcName.Text();
        fresh.Next();
        std::vector<std::string> shown;
        for (const ShownMessage& m : fresh.messages.Shown()) {
            shown.push_back(m.text);
            EXPECT_EQ(m.icon, MessageIcon::kExclamation);
            EXPECT_EQ(m.buttons, MessageButtons::kOk);
            EXPECT_EQ(m.title, "The Stubsmith");
        }
        EXPECT_EQ(shown, row.messages);
        // Compares two booleans, so it fails both when a rejected page is left and when an
        // accepted page is not.
        EXPECT_EQ(fresh.Page() != row.page, row.messages.empty())
            << "Next moves on only from an accepted page";
        EXPECT_EQ(fresh.C().txtProcName.Text(), typed) << "the box keeps what the user typed";
    }
}

TEST_F(WizardPagesTest, EnteringAPageFillsEmptyBoxesFromTheTemplates) {
    h.Show();
    C().txtProcName.SetText("Color");
    C().optProcType(2).Click();
    // The pages are prepared directly rather than by moving through the form, so that the same
    // page can be prepared again below after the name or the kind has changed.
    W().PreparePage(kPageErrorHandler);
    W().PreparePage(kPageErrorHandler2);
    W().PreparePage(kPagePrivateVariable);
    EXPECT_EQ(C().txtErrorHandlerLabel.Text(), "Color_Err");
    EXPECT_EQ(C().txtErrorHandlerLabel2.Text(), "ColorLet_Err");
    EXPECT_EQ(C().txtPrivateVar.Text(), "m_Color");
    // What the user changed survives; a new name does not reach boxes already filled.
    C().txtErrorHandlerLabel.SetText("Oops");
    // The new name would give "Size_Err", but a template is applied just to an empty box, so
    // "Oops" stays. For the same reason the second label is emptied before each further check.
    C().txtProcName.SetText("Size");
    W().PreparePage(kPageErrorHandler);
    EXPECT_EQ(C().txtErrorHandlerLabel.Text(), "Oops");
    // An object property's second label carries Set; a write-only one none.
    C().txtErrorHandlerLabel2.SetText("");
    // Return category 2 is the object one, which turns the infix from Let to Set: "Size" gives
    // "SizeSet_Err".
    C().optReturnType(2).SetValue(true);
    W().PreparePage(kPageErrorHandler2);
    EXPECT_EQ(C().txtErrorHandlerLabel2.Text(), "SizeSet_Err");
    C().txtErrorHandlerLabel2.SetText("");
    // Kind 4 is the write-only property. The object category is still selected here, yet the label
    // drops the infix and becomes "Size_Err".
    C().optProcType(4).SetValue(true);
    W().PreparePage(kPageErrorHandler2);
    EXPECT_EQ(C().txtErrorHandlerLabel2.Text(), "Size_Err");
    // Case-sensitive values mean nothing to a read-only property.
    C().optProcType(3).SetValue(true);
    W().PreparePage(kPageEnumValues);
    EXPECT_FALSE(C().chkCaseSensitive.Enabled());
    // Going back to kind 2 must enable the box again: preparing the page works out the state
    // afresh each time instead of only ever disabling it.
    C().optProcType(2).SetValue(true);
    W().PreparePage(kPageEnumValues);
    EXPECT_TRUE(C().chkCaseSensitive.Enabled());
}

TEST_F(WizardPagesTest, KeywordPopupOfTheParameterPage) {
    h.Show();
    C().optProcType(2).Click();
    Open(kPageParameters);
    C().txtParameters.SetText("x");
    C().txtParameters.SetSelStart(1);
    // The choice is set up before the click, because the click opens the popup and acts on the
    // choice before it returns.
    h.popups.Choose("As Integer");
    C().cmdKeywords.Click();
    ASSERT_EQ(h.popups.Shown().size(), 1u);
    const ShownPopup& popup = h.popups.Shown()[0];
    EXPECT_EQ(popup.menu, "mnuKeywords");
    // At the button's lower-left corner, in the form's coordinates.
    const PictureBox& page = C().picPage(3);
    const CommandButton& button = C().cmdKeywords;
    // The button's position is relative to its page, so the page's own Left and Top are added to
    // get form coordinates.
    EXPECT_EQ(popup.place, (PopupPlace{button.Left() + page.Left(),
                                       button.Top() + button.Height() + page.Top(), false}));
    // The recorded popup holds the items as they were while it was open. The live menu, checked
    // next, already has them enabled again, so the two must not be confused.
    EXPECT_FALSE(popup.items[1].enabled || popup.items[2].enabled)
        << "no Optional or ParamArray for a property";
    EXPECT_TRUE(C().mnuKeywords.Item(1).enabled && C().mnuKeywords.Item(2).enabled)
        << "restored after the popup";
    // A type keyword brings a blank before it and a line break after it. "x As Integer" has 12
    // characters and the break 2, hence the caret at 14.
    EXPECT_EQ(C().txtParameters.Text(), "x As Integer\r\n");
    EXPECT_EQ(C().txtParameters.SelStart(), 14) << "the caret goes on the new line";
    EXPECT_EQ(h.Window().ActiveControl(), &C().txtParameters);
}

TEST_F(WizardPagesTest, ASubAndAFunctionAreOfferedOptionalAndParamArray) {
    for (const ProcType kind : {ProcType::kSub, ProcType::kFunction}) {
        WizardHarness fresh;
        fresh.Show();
        fresh.C().optProcType(kind).Click();
        fresh.Reach(kPageParameters);
        fresh.popups.Choose("ParamArray");
        fresh.C().cmdKeywords.Click();
        const ShownPopup& popup = fresh.popups.Shown().at(0);
        EXPECT_TRUE(popup.items[kKeywordOptional].enabled &&
                    popup.items[kKeywordParamArray].enabled)
            << static_cast<int>(kind);
        // A modifier such as ParamArray ends in a blank and adds no line break, because the
        // parameter's name is still to be typed after it.
        EXPECT_EQ(fresh.C().txtParameters.Text(), "ParamArray ") << static_cast<int>(kind);
    }
}

TEST_F(WizardPagesTest, KeywordPopupOfTheLocalVariablePage) {
    h.Show();
    Open(kPageLocals);
    h.popups.Choose("Static");
    C().cmdKeywords2.Click();
    const ShownPopup& popup = h.popups.Shown().at(0);
    // Both pages share one menu, mnuKeywords. For local variables the first two items are hidden
    // and the third is renamed from ParamArray to Static while the popup is open; all of this must
    // be undone afterwards, or the parameter page would offer the wrong items.
    EXPECT_FALSE(popup.items[0].visible || popup.items[1].visible);
    EXPECT_EQ(popup.items[2].caption, "S&tatic");
    EXPECT_EQ(C().txtVariables.Text(), "Static ");
    EXPECT_EQ(h.Window().ActiveControl(), &C().txtVariables);
    EXPECT_EQ(C().mnuKeywords.Item(2).caption, "Para&mArray");
    EXPECT_TRUE(C().mnuKeywords.Item(0).visible && C().mnuKeywords.Item(1).visible);
    // The next popup of the parameter page shows ParamArray again.
    h.Back();
    h.Back();
    h.Back();
    ASSERT_EQ(h.Page(), kPageParameters);
    // Closes the popup without a choice. It is still recorded, as the second one of this test,
    // which is why the check below reads index 1.
    h.popups.Dismiss();
    C().cmdKeywords.Click();
    EXPECT_EQ(h.popups.Shown().at(1).items[2].caption, "Para&mArray");
}

TEST_F(WizardPagesTest, TheKeywordPopupsShowTheKeyThatInsertsEachItem) {
    // Beside each item of the parameter page's popup; the local-variable page's shows the
    // same from "As Integer" on, and nothing before it: no key inserts "S&tatic" there, nor
    // the hidden ByVal and Optional.
    const std::vector<std::string> parameterKeys = {
        "Ctrl+B", "Ctrl+P",       "Ctrl+M", "",       "Ctrl+I",       "Ctrl+L", "Ctrl+S",
        "Ctrl+E", "Ctrl+Shift+V", "Ctrl+G", "Ctrl+D", "Ctrl+Shift+C", "Ctrl+Y", "Ctrl+Shift+A",
        "",       "Ctrl+O",       "Ctrl+N", "Ctrl+F", "Ctrl+R"};
    h.Show();
    for (const int page : {kPageParameters, kPageLocals}) {
        SCOPED_TRACE(page);
        Open(page);
        const bool parameters = page == kPageParameters;
        TextBox& box = parameters ? C().txtParameters : C().txtVariables;
        // The popup is wanted just for its list of items, so it is dismissed and inserts nothing
        // into the box.
        h.popups.Dismiss();
        (parameters ? C().cmdKeywords : C().cmdKeywords2).Click();
        const std::vector<MenuItem> items = h.popups.Shown().back().items;
        ASSERT_EQ(items.size(), parameterKeys.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(items[i].caption);
            // On the local-variable page the items before kFirstLocalKeyword must show no key,
            // even though the same positions have one on the parameter page.
            const bool unnamed = !parameters && i < kFirstLocalKeyword;
            EXPECT_EQ(items[i].shortcutText, unnamed ? "" : parameterKeys[i]);
            // Items that are hidden or have no key cannot be tried from the keyboard, so they end
            // here once their text has been compared.
            if (!items[i].visible || items[i].shortcutText.empty()) continue;
            // The key shown is the key that inserts the item.
            box.SetText("");
            const bool shifted = items[i].shortcutText.find("Shift") != std::string::npos;
            // The key is rebuilt from the text shown: the last character is the letter and "Shift"
            // adds the shift mask, so "Ctrl+Shift+V" becomes V with both masks. This works as long
            // as each shortcut ends in a single letter.
            h.Window().PressKey(KeyStroke::Key(items[i].shortcutText.back(),
                                               kCtrlMask | (shifted ? kShiftMask : 0)));
            // The expected text comes from the item's caption, so a key that inserts another
            // item's keyword fails here even if the list of keys above matches.
            EXPECT_EQ(box.Text(), KeywordInsertion(items[i].caption));
        }
        EXPECT_EQ(C().mnuKeywords.Item(kKeywordStatic).shortcutText, "Ctrl+M")
            << "the parameter page's keys again after the popup";
    }
}

TEST_F(WizardPagesTest, KeywordHotkeys) {
    struct Row {
        const char* name;
        ProcType kind;
        bool parameters;  // the parameter box, else the local-variable box
        std::string before;
        // Offset of the caret in `before`. With "ab" and 1 the keyword goes between the letters,
        // giving "aOptional b".
        int caret;
        KeyStroke key;
        std::string after;
    };
    // The rows cover three outcomes: the key inserts its keyword, it is swallowed because the
    // keyword is barred for this kind of procedure, or it keeps the text box's own meaning. Date,
    // Currency and Variant therefore need Shift, since Ctrl+A, Ctrl+C and Ctrl+V already belong to
    // the box.
    const Row rows[] = {
        {"Ctrl+P mid-line in a function", ProcType::kFunction, true, "ab", 1, KeyStroke::Ctrl('P'),
         "aOptional b"},
        {"Ctrl+P swallowed for a property", ProcType::kProperty, true, "ab", 1,
         KeyStroke::Ctrl('P'), "ab"},
        {"Ctrl+M swallowed for a property", ProcType::kWriteOnlyProperty, true, "", 0,
         KeyStroke::Ctrl('M'), ""},
        {"Ctrl+B for a property", ProcType::kProperty, true, "", 0, KeyStroke::Ctrl('B'), "ByVal "},
        {"Ctrl+I at the end of a line", ProcType::kSub, true, "x", 1, KeyStroke::Ctrl('I'),
         "x As Integer\r\n"},
        {"Ctrl+Shift+C is Currency", ProcType::kSub, true, "c", 1,
         KeyStroke::Key('C', kCtrlMask | kShiftMask), "c As Currency\r\n"},
        {"Ctrl+Shift+V is Variant", ProcType::kSub, false, "v", 1,
         KeyStroke::Key('V', kCtrlMask | kShiftMask), "v As Variant\r\n"},
        {"Ctrl+C is the box's copy", ProcType::kSub, true, "c", 1, KeyStroke::Ctrl('C'), "c"},
        {"Ctrl+V is the box's paste", ProcType::kSub, false, "v", 1, KeyStroke::Ctrl('V'), "v"},
        {"Ctrl+A is the box's select-all", ProcType::kSub, true, "d", 1, KeyStroke::Ctrl('A'), "d"},
        {"Ctrl+R is Control", ProcType::kSub, false, "k", 1, KeyStroke::Ctrl('R'),
         "k As Control\r\n"},
        {"Ctrl+Shift+A is Date", ProcType::kSub, true, "d", 1,
         KeyStroke::Key('A', kCtrlMask | kShiftMask), "d As Date\r\n"},
        {"Ctrl+B is no hotkey for locals", ProcType::kSub, false, "x", 1, KeyStroke::Ctrl('B'),
         "x"},
        {"Ctrl+T is no hotkey for locals", ProcType::kSub, false, "x", 1, KeyStroke::Ctrl('T'),
         "x"},
        {"Ctrl+Z is no hotkey", ProcType::kSub, true, "x", 1, KeyStroke::Ctrl('Z'), "x"},
        {"Backspace is not Ctrl+H", ProcType::kSub, true, "xy", 2, KeyStroke::Key(keys::kBack),
         "x"},
        {"Ctrl+Enter is a line break", ProcType::kSub, true, "xy", 1,
         KeyStroke::Key(keys::kReturn, kCtrlMask), "x\r\ny"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WizardHarness fresh;
        fresh.Show();
        fresh.C().optProcType(row.kind).Click();
        fresh.Reach(row.parameters ? kPageParameters : kPageLocals);
        TextBox& box = row.parameters ? fresh.C().txtParameters : fresh.C().txtVariables;
        // PressKey goes to the control with the focus, so without it the row would test nothing;
        // hence an assertion that stops the test.
        ASSERT_TRUE(fresh.Window().SetFocus(box));
        box.SetText(row.before);
        // Set after the text, because the offset refers to that text.
        box.SetSelStart(row.caret);
        fresh.Window().PressKey(row.key);
        EXPECT_EQ(box.Text(), row.after);
    }
    // A hotkey that inserts never reaches the box; one that is no hotkey does.
    h.Show();
    Open(kPageLocals);
    ASSERT_TRUE(h.Window().SetFocus(C().txtVariables));
    EXPECT_EQ(h.Window().OfferKey(KeyStroke::Key('C', kCtrlMask | kShiftMask)),
              KeyOutcome::kHandled);
    // Ctrl+P stands for Optional, which the local-variable page does not offer, so here the key is
    // passed on to the box.
    EXPECT_EQ(h.Window().OfferKey(KeyStroke::Ctrl('P')), KeyOutcome::kPassed);
    EXPECT_EQ(h.Window().OfferKey(KeyStroke::Ctrl('C')), KeyOutcome::kPassed) << "the box's copy";
}

TEST_F(WizardPagesTest, TheMissingValueSwitchFollowsTheParameterText) {
    h.Show();
    Open(kPageParameters);
    // The switch opens when some line starts with Optional or ParamArray, in any case, followed by
    // a blank. A keyword after ByVal or after leading blanks does not count, nor does "Optional"
    // alone on the last line.
    const struct {
        const char* text;
        bool enabled;
    } rows[] = {
        {"Optional x As Integer", true},
        {"optional x", true},
        {"a\r\nParamArray rest", true},
        {"ByVal Optional x", false},
        {"  Optional x", false},
        {"a\r\nOptional", false},
        {"", false},
    };
    // Typed first so that the box is enabled when it is clicked. The click takes it from its
    // initial 1 to 0, and the rows then check that enabling and disabling never bring the 1 back.
    h.TypeInto(C().txtParameters, "Optional x");
    C().chkMissingValues.Click();  // the user's choice is kept whatever the text
    for (const auto& row : rows) {
        h.TypeInto(C().txtParameters, row.text);
        EXPECT_EQ(C().chkMissingValues.Enabled(), row.enabled) << row.text;
        EXPECT_EQ(C().chkMissingValues.Value(), 0) << row.text;
    }
}

TEST_F(WizardPagesTest, ErrorHandlerAndTraceEnablingRules) {
    h.Show();
    C().optProcType(2).Click();
    Open(kPageErrorHandler);
    // This box needs two things at once: tracing switched on, and Goto, index 2, chosen in at
    // least one of the two handler groups. The steps below change one condition at a time.
    CheckBox& errors = C().chkTraceErrors;
    C().optErrorHandler(2).Click();
    EXPECT_TRUE(C().txtErrorHandlerLabel.Enabled());
    EXPECT_EQ(h.Window().ActiveControl(), &C().txtErrorHandlerLabel) << "after activation";
    EXPECT_FALSE(errors.Enabled()) << "tracing is off";
    C().optTrace(1).SetValue(true);
    EXPECT_TRUE(C().chkTraceEnter.Enabled() && C().chkTraceExit.Enabled() &&
                C().chkTraceRem.Enabled() && C().chkTraceDebug.Enabled());
    EXPECT_TRUE(errors.Enabled());
    C().optErrorHandler(0).Click();
    EXPECT_FALSE(errors.Enabled());
    EXPECT_FALSE(C().txtErrorHandlerLabel.Enabled());
    // The first handler is at 0 now, so the second one alone has to enable the box.
    C().optErrorHandler2(2).SetValue(true);
    EXPECT_TRUE(errors.Enabled()) << "the second handler counts too";
    C().optErrorHandler2(1).SetValue(true);
    EXPECT_FALSE(errors.Enabled());
    C().optTrace(2).SetValue(true);
    EXPECT_FALSE(errors.Enabled());
    // Switching tracing off disables the boxes but keeps what they hold.
    C().chkTraceExit.SetValue(C().chkTraceExit.Value() == 1 ? 0 : 1);
    const int exit = C().chkTraceExit.Value();
    C().optTrace(0).SetValue(true);
    EXPECT_FALSE(C().chkTraceExit.Enabled());
    EXPECT_EQ(C().chkTraceExit.Value(), exit);
    // The option handlers do not decide whether Next works: the label box does.
    C().txtErrorHandlerLabel.SetText("");
    C().optErrorHandler(2).Click();
    EXPECT_TRUE(C().cmdWizard(3).Enabled());
    h.Window().Type("x");
    h.Window().PressKey(KeyStroke::Key(keys::kBack));
    EXPECT_FALSE(C().cmdWizard(3).Enabled());
}

TEST_F(WizardPagesTest, YesSelectsThePrivateVariablesNameForTyping) {
    h.Show();
    C().txtProcName.SetText("Color");
    C().optProcType(2).Click();
    Open(kPagePrivateVariable);
    C().optPrivateVar(1).Click();
    EXPECT_TRUE(C().txtPrivateVar.Enabled());
    EXPECT_EQ(h.Window().ActiveControl(), &C().txtPrivateVar);
    // Opening the page filled in "m_Color" from the template, and Yes selects all of it, so the
    // typing below replaces the name instead of adding to it.
    EXPECT_EQ(C().txtPrivateVar.SelText(), "m_Color");
    h.Window().Type("mColor");
    EXPECT_EQ(C().txtPrivateVar.Text(), "mColor");
}

TEST_F(WizardPagesTest, TheFirstValueTakesOnlyNumbersAndNoLineBreaks) {
    h.Show();
    Open(kPageEnumValues);
    // Unwanted characters are dropped one by one as they are typed: "a-5b" leaves "-5". Brackets
    // and a decimal point are let through, so the filter does not make sure that the result is a
    // number.
    h.TypeInto(C().txtFirstValue, "a-5b");
    EXPECT_EQ(C().txtFirstValue.Text(), "-5");
    h.TypeInto(C().txtFirstValue, "(2)1.5");
    EXPECT_EQ(C().txtFirstValue.Text(), "(2)1.5");
    // A paste reaches the box unfiltered; its line breaks are taken out.
    C().txtFirstValue.UserEdited("12\r\n34", 6, 0);
    EXPECT_EQ(C().txtFirstValue.Text(), "1234");
}

// The procedure's state and the accumulator belong to the form object and survive Unload; the
// controls do not. Showing the form again selects Sub as part of loading, which overwrites the
// kind that had survived, while the queued code is untouched.
TEST_F(WizardPagesTest, FormLevelValuesOutliveTheFormAndTheControlsStartAgain) {
    h.Show();
    C().optProcType(3).Click();
    C().optReturnType(2).Click();
    C().txtProcName.SetText("Color");
    W().MakeSourceCode();
    W().Unload();
    EXPECT_FALSE(W().FormActivated());
    EXPECT_EQ(W().State().procedure.procType, ProcType::kReadOnlyProperty);
    EXPECT_EQ(W().Accumulator().GeneratedCount(), 1);
    h.Show();
    EXPECT_EQ(C().txtProcName.Text(), "") << "the controls start from their design";
    EXPECT_EQ(W().State().procedure.procType, ProcType::kSub) << "the load selects Sub again";
    EXPECT_EQ(W().Accumulator().GeneratedCount(), 1) << "the queue is still there";
}

TEST_F(WizardPagesTest, TheLanguageListOffersWhatEachVersionHas) {
    h.Show();
    WizardControls& c = C();
    EXPECT_EQ(c.cboLanguage.List(),
              (std::vector<std::string>{"Visual Basic 4", "Visual Basic 5 and 6",
                                        "VBA 7 (Office 2010 and later)"}));
    EXPECT_EQ(c.cboLanguage.Text(), "Visual Basic 4");
    // A row of its own on the page, below the kinds' frame, captioned for what it is.
    EXPECT_EQ(c.lblLanguage.Caption(), "&Code for:");
    EXPECT_EQ(c.cboLanguage.Container(), &c.picPage(0));
    const Rect frame = c.fraProcType.Geometry();
    EXPECT_GE(c.cboLanguage.Top(), frame.top + frame.height);
    EXPECT_LE(c.cboLanguage.Top() + c.cboLanguage.Height(), c.picPage(0).Height());
    EXPECT_LE(c.picPage(0).Top() + c.picPage(0).Height(), c.Button(WizardButton::kNext).Top())
        << "the buttons moved down with the form";
    EXPECT_FALSE(c.cboLanguage.ToolTip().empty());
    // No control of the page or of its frame may come after the language list in the tab order, so
    // Tab reaches the list last.
    for (const Control* control : h.Window().Controls()) {
        if (control->Container() == &c.fraProcType || control->Container() == &c.picPage(0)) {
            EXPECT_LE(control->TabIndex(), c.cboLanguage.TabIndex()) << control->DisplayName();
        }
    }
    // The C comes from the "&Code for:" caption. A label cannot take the focus, so its access key
    // hands it to the list.
    h.Window().PressKey(KeyStroke::Alt('C'));
    EXPECT_EQ(h.Window().ActiveControl(), &c.cboLanguage);
    EXPECT_FALSE(c.optScope(2).Visible()) << "no Friend in VB4";
    EXPECT_EQ(c.cboBasicType.ListCount(), 10);

    // The list index is not the stored level: entries 0, 1 and 2 stand for levels 4, 6 and 7. The
    // change takes effect at once, adding Friend to the scopes and two types to the ten of VB4.
    c.cboLanguage.Choose(2);  // VBA7
    EXPECT_EQ(W().Options().LanguageLevel, 7);
    EXPECT_TRUE(c.optScope(2).Visible());
    ASSERT_EQ(c.cboBasicType.ListCount(), 12);
    EXPECT_EQ(c.cboBasicType.List()[10], "LongLong");
    EXPECT_EQ(c.cboBasicType.List()[11], "LongPtr");
    // The name is typed first because Next does not accept the page without one. The walk then
    // picks LongLong at index 10 and Friend, the two choices that VB4 does not have.
    h.TypeInto(c.txtProcName, "Ticks");
    c.optProcType(ProcType::kFunction).Click();
    h.Next();
    c.cboBasicType.Choose(10);
    h.Next();
    c.optScope(2).Click();
    EXPECT_TRUE(W().State().procedure.isFriend);

    // Back to VB4: Public in place of Friend, Integer in place of LongLong.
    while (h.Page() > kPageName) h.Back();
    // Lowering the level must repair both the controls and the stored procedure. If just the list
    // were refilled, the state would keep a Friend or a LongLong that the chosen language lacks.
    c.cboLanguage.Choose(0);
    EXPECT_EQ(W().Options().LanguageLevel, 4);
    EXPECT_FALSE(W().State().procedure.isFriend);
    EXPECT_TRUE(W().State().procedure.isPublic);
    EXPECT_TRUE(c.optScope(0).Value());
    EXPECT_FALSE(c.optScope(2).Visible());
    EXPECT_EQ(W().State().procedure.returnTypeName, "Integer");
    EXPECT_EQ(c.cboBasicType.Text(), "Integer");
    EXPECT_EQ(c.cboBasicType.ListCount(), 10);
    // VB5/VB6 keeps a Friend, and has no LongLong either.
    c.cboLanguage.Choose(1);
    h.GoTo(kPageScope);
    c.optScope(2).Click();
    while (h.Page() > kPageName) h.Back();
    // Raising the level takes nothing away, so the Friend chosen under VB5 and VB6 stays.
    c.cboLanguage.Choose(2);
    EXPECT_TRUE(W().State().procedure.isFriend);
}

TEST_F(WizardPagesTest, SaveSettingsKeepsTheLanguageLevelForTheNextRun) {
    h.Show();
    C().cboLanguage.Choose(1);  // VB5/VB6
    h.TypeInto(C().txtProcName, "Calc");
    h.Reach(kLastPage);
    C().cmdSaveSettings.Click();
    // Read as raw bytes so that the line ends can be compared too. The file must hold the level 6,
    // not the list index 1, below its own comment line.
    const std::string saved = test_support::ReadBytes(h.Home() / "SBW.INI");
    EXPECT_NE(saved.find("\r\nRecursionVariableTemplate=callInProgress\r\n"
                         "; language level (4=VB4, 6=VB5/VB6, 7=VBA7)\r\nLanguageLevel=6\r\n"),
              std::string::npos)
        << saved;
    // Unloading and showing again makes the form start from the saved file, as the next run would.
    W().Unload();
    h.Show();
    EXPECT_EQ(C().cboLanguage.Text(), "Visual Basic 5 and 6");
    EXPECT_TRUE(C().optScope(2).Visible());
}

TEST_F(WizardPagesTest, EveryPageIsLaidOutTidily) {
    // On each page the controls stand inside the page, below its explanation, and none
    // overlaps another (the option inputs of page 2 and a frame's own children apart).
    h.Wizard().Load();
    // Height of one line of the explanation. Each entry of PageDescription counts as one line, so
    // four entries keep the top 900 units free.
    const int lineGap = 225;
    for (int n = 1; n <= kLastPage; ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        // Pages are numbered from 1 but the picture boxes from 0.
        const PictureBox& page = C().picPage(n - 1);
        const int textBottom = static_cast<int>(W().PageDescription(n).size()) * lineGap;
        std::vector<const Control*> on;
        for (const Control* control : h.Window().Controls()) {
            if (control->Container() == &page) on.push_back(control);
        }
        // With nothing on the page the loops below would pass without checking anything.
        ASSERT_FALSE(on.empty());
        for (const Control* a : on) {
            const Rect& r = a->Geometry();
            EXPECT_GE(r.left, 0) << a->DisplayName();
            EXPECT_GE(r.top, textBottom) << a->DisplayName() << " covers the explanation";
            EXPECT_LE(r.left + r.width, page.Width()) << a->DisplayName();
            EXPECT_LE(r.top + r.height, page.Height()) << a->DisplayName();
            for (const Control* b : on) {
                // Comparing the addresses skips the control itself and takes each pair just once.
                if (a >= b) continue;
                const Rect& s = b->Geometry();
                // Two controls are apart when one ends at or before the start of the other in
                // either direction. Touching edges are allowed: one ending at 300 and one starting
                // at 300 do not overlap.
                const bool apart = r.left + r.width <= s.left || s.left + s.width <= r.left ||
                                   r.top + r.height <= s.top || s.top + s.height <= r.top;
                EXPECT_TRUE(apart) << a->DisplayName() << " overlaps " << b->DisplayName();
            }
            // A frame's children stand inside it.
            for (const Control* child : h.Window().Controls()) {
                if (child->Container() != a) continue;
                const Rect& c = child->Geometry();
                // A child's position is relative to its frame, so it is compared with the frame's
                // width and height and not with its place on the page.
                EXPECT_TRUE(c.left >= 0 && c.top >= 0 && c.left + c.width <= r.width &&
                            c.top + c.height <= r.height)
                    << child->DisplayName() << " leaves " << a->DisplayName();
            }
        }
    }
}

}  // namespace
}  // namespace stubsmith
