// The wizard's navigation and commands, driven as a user would: the layout at load, the step
// caption and the explanations, the pages each kind needs, Back and Next, the buttons, help,
// Exit, the reset, and Finish with its variants, Add New and Save Settings.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tests/support/test_services.h"
#include "tests/wizard/wizard_fixture.h"

namespace stubsmith {
namespace {

using test_support::ReadBytes;
using test_support::WizardHarness;

std::string Joined(const DrawnLine& line) {
    std::string text;
    for (const TextRun& run : line) text += run.text;
    return text;
}

TEST(WizardLayoutTest, PicturesPresentAndAbsent) {
    for (const bool pictures : {true, false}) {
        SCOPED_TRACE(pictures ? "with pictures" : "without pictures");
        WizardHarness h;
        h.pictures = pictures;
        h.Wizard().Load();
        frmRoutineWiz& w = h.Wizard();
        WizardControls& c = h.C();
        EXPECT_EQ(w.HasPictures(), pictures);
        EXPECT_EQ(w.WizardTitle(), "The Stubsmith");
        EXPECT_EQ(h.Page(), 1);
        const int shift = pictures ? 0 : 1725;
        EXPECT_EQ(h.Window().Geometry().width, 7170 - shift);
        const int lefts[] = {1725, 2775, 3975, 4950, 6150};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(c.cmdWizard(i).Left(), lefts[i] - shift) << i;
        for (int n = 0; n < 12; ++n) {
            EXPECT_FALSE(c.picPage(n).Visible());
            EXPECT_EQ(c.picPage(n).Container(), nullptr);
            EXPECT_EQ(c.picPage(n).Top(), 200);
            EXPECT_EQ(c.picPage(n).Left(), pictures ? 200 + 200 + c.imgSlide(n).Width() : 200);
        }
        // Centred on the screen.
        const Rect g = h.Window().Geometry();
        EXPECT_EQ(g.left, (1024 * 15 - g.width) / 2);
        EXPECT_EQ(g.top, (768 * 15 - g.height) / 2);
    }
}

TEST(WizardLayoutTest, HelpOnlyWithAHelpFileAndF1OpensThePagesTopic) {
    WizardHarness without;
    without.Show();
    EXPECT_FALSE(without.Wizard().HelpAvailable());
    EXPECT_FALSE(without.C().cmdWizard(0).Visible());
    without.Window().PressKey(KeyStroke::Key(keys::kF1));
    EXPECT_TRUE(without.help.Requests().empty()) << "no help file: F1 does nothing";

    WizardHarness with(std::map<std::string, std::string>{{"STUBSMITH_HELP", "/opt/help"}});
    with.Show();
    EXPECT_TRUE(with.Wizard().HelpAvailable());
    EXPECT_TRUE(with.C().cmdWizard(0).Visible());
    EXPECT_EQ(with.Window().HelpContextID(), 8);
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(with.C().picPage(n - 1).HelpContextID(), 8 + n);
    with.Window().PressKey(KeyStroke::Key(keys::kF1));
    with.C().txtProcName.SetText("Calc");
    with.Next();
    with.C().cmdWizard(0).Click();
    using Request = RecordingHelpService::Request;
    EXPECT_EQ(with.help.Requests(), (std::vector<Request>{{"/opt/help", 9}, {"/opt/help", 11}}));
}

TEST(WizardLayoutTest, EachPageExplainsItselfLineByLine) {
    WizardHarness h;
    h.Show();
    // Page 1 greets in blue; the others are black, with the words that depend on the kind.
    const std::vector<DrawnLine> first = h.C().picPage(0).Drawn();
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first[0], (DrawnLine{{"Welcome to ", 0}, {"The Stubsmith", 0x0000FF}, {".", 0}}));
    EXPECT_EQ(Joined(first[6]), "procedure and select its type. ") << "trailing blank kept";
    frmRoutineWiz& w = h.Wizard();
    EXPECT_EQ(Joined(w.PageDescription(6)[1]), "generic error handler to the routine.");
    h.C().optProcType(ProcType::kProperty).Click();
    EXPECT_EQ(Joined(w.PageDescription(6)[1]),
              "generic error handler to the Property Get routine.");
    EXPECT_EQ(Joined(w.PageDescription(7)[4]),
              "generic error handler to the Property Let routine.");
    h.C().optReturnType(ReturnType::kClass).SetValue(true);
    EXPECT_EQ(Joined(w.PageDescription(7)[4]),
              "generic error handler to the Property Set routine.");
    EXPECT_EQ(Joined(w.PageDescription(7)[0]), "") << "three empty lines first";
    EXPECT_EQ(Joined(w.PageDescription(10)[1]),
              "that deals with \"enumerated\" properties, that return");
    EXPECT_EQ(Joined(w.PageDescription(4)[1]),
              "the routine. Type each parameter on a separate line, ");
    for (int page = 2; page <= 12; ++page) {
        for (const DrawnLine& line : w.PageDescription(page)) {
            for (const TextRun& run : line) EXPECT_EQ(run.color, 0u) << page;
        }
    }
}

// One row of the navigation table: a procedure set up on page 1, the commands pressed, and
// what the wizard shows then.
struct NavigationRow {
    const char* name;
    ProcType kind;
    std::string parameters;
    std::function<void(WizardHarness&)> set;  // more of the pages, before the walk
    std::vector<int> walk;                    // the pages Next goes through from page 1
    bool noSelected;                          // "&No" of page 9 selected at the end
};

// The row as a test's name and its failures name it.
void PrintTo(const NavigationRow& row, std::ostream* out) { *out << row.name; }

class NavigationTest : public testing::TestWithParam<NavigationRow> {};

TEST_P(NavigationTest, NextVisitsThePagesTheKindNeedsAndBackReturns) {
    const NavigationRow& row = GetParam();
    WizardHarness h;
    h.Show();
    frmRoutineWiz& w = h.Wizard();
    WizardControls& c = h.C();
    h.TypeInto(c.txtProcName, "Thing");
    c.optProcType(row.kind).Click();
    ASSERT_EQ(w.State().procedure.procType, row.kind);
    c.txtParameters.SetText(row.parameters);
    // A private variable is asked for: where page 9 is not needed, "No" is selected.
    c.optPrivateVar(1).SetValue(true);
    c.txtPrivateVar.SetText("m_Thing");
    if (row.set) row.set(h);
    std::vector<int> visited = {h.Page()};
    while (h.Page() != 12) {
        h.Next();
        visited.push_back(h.Page());
        ASSERT_LT(visited.size(), 14u);
    }
    EXPECT_EQ(visited, row.walk);
    EXPECT_EQ(c.optPrivateVar(0).Value(), row.noSelected);
    // Back goes through the same pages the other way.
    std::vector<int> back = {h.Page()};
    while (h.Page() != 1) {
        h.Back();
        back.push_back(h.Page());
        ASSERT_LT(back.size(), 14u);
    }
    EXPECT_EQ(std::vector<int>(back.rbegin(), back.rend()), row.walk);
}

// Options that hide pages, read again as a load would read them.
std::function<void(WizardHarness&)> WithPages(int locals, int trace) {
    return [locals, trace](WizardHarness& h) {
        WizardOptions o = BuiltInOptions();
        o.ShowLocalVariables = static_cast<std::int16_t>(locals);
        o.ShowTrace = static_cast<std::int16_t>(trace);
        h.WriteOptions(o);
        h.Wizard().LoadDefaults();
    };
}

std::function<void(WizardHarness&)> WithBasicType(int index) {
    return [index](WizardHarness& h) { h.C().cboBasicType.Choose(index); };
}

INSTANTIATE_TEST_SUITE_P(Rows, NavigationTest,
                         testing::Values(NavigationRow{"SubSkipsTheReturnType",
                                                       ProcType::kSub,
                                                       "",
                                                       nullptr,
                                                       {1, 3, 4, 5, 6, 8, 11, 12},
                                                       true},
                                         NavigationRow{"FunctionShowsIt",
                                                       ProcType::kFunction,
                                                       "",
                                                       nullptr,
                                                       {1, 2, 3, 4, 5, 6, 8, 11, 12},
                                                       true},
                                         NavigationRow{"ReadWritePropertyHasBothHandlers",
                                                       ProcType::kProperty,
                                                       "",
                                                       nullptr,
                                                       {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12},
                                                       false},
                                         NavigationRow{"WriteOnlyPropertySkipsTheGetHandler",
                                                       ProcType::kWriteOnlyProperty,
                                                       "",
                                                       nullptr,
                                                       {1, 2, 3, 4, 5, 7, 8, 9, 11, 12},
                                                       false},
                                         NavigationRow{"ReadOnlyPropertyHasNoLetHandler",
                                                       ProcType::kReadOnlyProperty,
                                                       "",
                                                       nullptr,
                                                       {1, 2, 3, 4, 5, 6, 8, 9, 11, 12},
                                                       false},
                                         NavigationRow{"IntegerIndexAllowsAPrivateVariable",
                                                       ProcType::kProperty,
                                                       "Index As Integer",
                                                       nullptr,
                                                       {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12},
                                                       false},
                                         NavigationRow{"StringBeforeIntegerRulesItOut",
                                                       ProcType::kProperty,
                                                       "Key As String\r\nIndex As Integer",
                                                       nullptr,
                                                       {1, 2, 3, 4, 5, 6, 7, 8, 11, 12},
                                                       true},
                                         NavigationRow{"StringLastIsAllowed",
                                                       ProcType::kProperty,
                                                       "Index As Integer\r\nKey As String",
                                                       nullptr,
                                                       {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12},
                                                       false},
                                         NavigationRow{"AnObjectRulesItOut",
                                                       ProcType::kProperty,
                                                       "f As Form",
                                                       nullptr,
                                                       {1, 2, 3, 4, 5, 6, 7, 8, 11, 12},
                                                       true},
                                         NavigationRow{"StringPropertyOffersEnumeratedValues",
                                                       ProcType::kProperty,
                                                       "",
                                                       WithBasicType(2),
                                                       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                                       false},
                                         NavigationRow{"LongPropertyDoesNot",
                                                       ProcType::kProperty,
                                                       "",
                                                       WithBasicType(1),
                                                       {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12},
                                                       false},
                                         NavigationRow{"NoEnumeratedValuesWithParameters",
                                                       ProcType::kProperty,
                                                       "i As Long",
                                                       WithBasicType(4),
                                                       {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12},
                                                       false},
                                         NavigationRow{"NoLocalsOrTracePages",
                                                       ProcType::kFunction,
                                                       "",
                                                       WithPages(0, 0),
                                                       {1, 2, 3, 4, 5, 6, 12},
                                                       true},
                                         NavigationRow{"NoLocalsOrTraceAfterTheValues",
                                                       ProcType::kProperty,
                                                       "",
                                                       [](WizardHarness& h) {
                                                           WithPages(0, 0)(h);
                                                           WithBasicType(2)(h);
                                                       },
                                                       {1, 2, 3, 4, 5, 6, 7, 9, 10, 12},
                                                       false},
                                         NavigationRow{"AnyNonZeroShowsThem",
                                                       ProcType::kSub,
                                                       "",
                                                       WithPages(5, -1),
                                                       {1, 3, 4, 5, 6, 8, 11, 12},
                                                       true}),
                         [](const auto& rowInfo) { return rowInfo.param.name; });

TEST(WizardNavigationTest, CaptionButtonsAndDefaultFollowThePage) {
    WizardHarness h;
    h.Show();
    frmRoutineWiz& w = h.Wizard();
    WizardControls& c = h.C();
    EXPECT_EQ(h.Window().Caption(), "The Stubsmith - Step 1 of 12");
    EXPECT_EQ(h.Window().ActiveControl(), &c.txtProcName) << "the page's first control";
    EXPECT_FALSE(c.cmdWizard(2).Enabled());
    EXPECT_FALSE(c.cmdWizard(3).Enabled()) << "no name yet";
    EXPECT_FALSE(c.cmdWizard(4).Enabled());
    h.Window().Type("Calc");
    EXPECT_TRUE(c.cmdWizard(3).Enabled());
    c.optProcType(1).Click();
    h.Window().PressKey(KeyStroke::Key(keys::kReturn));  // Enter presses Next
    EXPECT_EQ(h.Window().Caption(), "The Stubsmith - Step 2 of 12");
    EXPECT_FALSE(c.cmdWizard(4).Enabled()) << "Finish only from page 3";
    EXPECT_TRUE(c.cmdWizard(2).Enabled());
    c.optReturnType(1).Click();
    EXPECT_FALSE(c.cmdWizard(3).Enabled()) << "an empty type name";
    h.Window().Type("TPoint");
    h.Next();
    EXPECT_EQ(h.Page(), 3);
    EXPECT_TRUE(c.cmdWizard(4).Enabled());
    // From page 3 on Finish can be used even while Next cannot.
    h.GoTo(6);
    c.optErrorHandler(ErrorHandling::kGoTo).Click();
    c.txtErrorHandlerLabel.SetSelLength(99);
    h.Window().PressKey(KeyStroke::Key(keys::kBack));
    ASSERT_EQ(c.txtErrorHandlerLabel.Text(), "");
    EXPECT_FALSE(c.cmdWizard(3).Enabled());
    EXPECT_TRUE(c.cmdWizard(4).Enabled());
    h.TypeInto(c.txtErrorHandlerLabel, "Oops");
    // On the last page Finish is the default button and has the focus.
    h.GoTo(12);
    EXPECT_FALSE(c.cmdWizard(3).Enabled());
    EXPECT_TRUE(c.cmdWizard(4).IsDefault());
    EXPECT_FALSE(c.cmdWizard(3).IsDefault());
    EXPECT_EQ(h.Window().ActiveControl(), &c.optCopyTo(0));
    EXPECT_EQ(h.Window().Caption(), "The Stubsmith - Step 12 of 12");
    // The picture of the nearest earlier page that has one.
    EXPECT_TRUE(c.imgSlide(11).Visible());
    h.Back();
    h.Back();
    ASSERT_EQ(h.Page(), 8);
    h.Back();
    EXPECT_EQ(h.Page(), 6);
    EXPECT_TRUE(c.imgSlide(5).Visible());
    for (int n : {0, 4, 7, 10, 11}) EXPECT_FALSE(c.imgSlide(n).Visible()) << n;
    h.Back();
    EXPECT_EQ(h.Page(), 5);
    h.Back();
    EXPECT_EQ(h.Page(), 4);
    EXPECT_TRUE(c.imgSlide(0).Visible()) << "pages 2 to 4 have none: page 1's";
    (void)w;
}

TEST(WizardNavigationTest, ExitAsksAndOnlyYesCloses) {
    WizardHarness h;
    h.Show();
    h.C().txtProcName.SetText("Calc");
    h.Wizard().MakeSourceCode();  // a queued procedure survives the Exit
    h.messages.Script(MessageAnswer::kNo);
    h.Window().PressKey(KeyStroke::Key(keys::kEscape));
    ASSERT_EQ(h.messages.Shown().size(), 1u);
    EXPECT_EQ(
        h.messages.Shown()[0],
        (ShownMessage{"The Stubsmith", "Are you sure you wish to exit?", MessageButtons::kYesNo,
                      MessageIcon::kInformation, MessageAnswer::kNo}));
    EXPECT_TRUE(h.Wizard().Loaded());
    EXPECT_EQ(h.C().txtProcName.Text(), "Calc");
    h.messages.Script(MessageAnswer::kYes);
    h.C().cmdWizard(1).Click();
    EXPECT_FALSE(h.Wizard().Loaded());
    EXPECT_TRUE(h.clipboard.History().empty()) << "nothing is delivered";
    EXPECT_EQ(h.Wizard().Accumulator().GeneratedCount(), 1);
    // The next load shows its page again, and the queue is delivered by the next Finish.
    h.Show();
    EXPECT_EQ(h.Window().Caption(), "The Stubsmith - Step 1 of 12");
    h.C().txtProcName.SetText("Second");
    h.Wizard().WizardCommand(WizardButton::kFinish);
    ASSERT_EQ(h.clipboard.History().size(), 1u);
    const std::string& delivered = h.clipboard.Text();
    EXPECT_LT(delivered.find("Sub Calc("), delivered.find("Sub Second(")) << delivered;
}

TEST(WizardNavigationTest, ResetEmptiesOneProceduresEntriesAndKeepsTheChoices) {
    WizardHarness h;
    h.Show();
    frmRoutineWiz& w = h.Wizard();
    WizardControls& c = h.C();
    c.txtProcName.SetText("Calc");
    c.optProcType(2).SetValue(true);
    c.optReturnType(2).SetValue(true);
    c.cboVBObject.Choose(13);  // Form
    c.cboBasicType.Choose(3);
    c.txtUDT.SetText("TPoint");
    c.cboClassObject.SetText("CItem");
    c.optScope(1).SetValue(true);
    c.chkStatic.SetValue(1);
    c.chkPreventRecorsive.SetValue(1);
    c.txtParameters.SetText("Optional x");
    c.chkMissingValues.SetValue(0);
    c.txtRemark.SetText("Why");
    c.optRemark(2).SetValue(true);
    c.optErrorHandler(2).SetValue(true);
    c.txtErrorHandlerLabel.SetText("E1");
    c.optErrorHandler2(1).SetValue(true);
    c.txtErrorHandlerLabel2.SetText("E2");
    c.txtVariables.SetText("x");
    c.optPrivateVar(1).SetValue(true);
    c.txtPrivateVar.SetText("m_x");
    c.txtEnumValues.SetText("Red");
    c.txtFirstValue.SetText("5");
    c.optTrace(1).SetValue(true);
    h.GoTo(3);
    w.ResetWizard();
    EXPECT_EQ(h.Page(), 1);
    EXPECT_EQ(h.Window().Caption(), "The Stubsmith - Step 1 of 12");
    for (const TextBox* box :
         {&c.txtProcName, &c.txtUDT, &c.txtParameters, &c.txtRemark, &c.txtErrorHandlerLabel,
          &c.txtErrorHandlerLabel2, &c.txtVariables, &c.txtPrivateVar, &c.txtEnumValues}) {
        EXPECT_EQ(box->Text(), "") << box->Name();
    }
    EXPECT_EQ(c.cboBasicType.Text(), "Integer");
    EXPECT_EQ(c.cboVBObject.Text(), "Form") << "the selected category keeps its input";
    EXPECT_EQ(c.cboClassObject.Text(), "");
    EXPECT_EQ(c.chkStatic.Value() + c.chkPreventRecorsive.Value(), 0);
    EXPECT_TRUE(c.optErrorHandler(0).Value() && c.optErrorHandler2(0).Value() &&
                c.optPrivateVar(0).Value());
    EXPECT_FALSE(c.chkMissingValues.Enabled()) << "the emptied text turns the switch off";
    // What a series of similar procedures shares stays.
    EXPECT_EQ(w.State().procedure.procType, ProcType::kProperty);
    EXPECT_TRUE(c.optScope(1).Value());
    EXPECT_TRUE(c.optRemark(2).Value());
    EXPECT_TRUE(c.optTrace(1).Value());
    EXPECT_EQ(c.txtFirstValue.Text(), "5");
    EXPECT_EQ(c.chkMissingValues.Value(), 0);
    // Another category selected: the object list starts again at its first entry.
    c.optReturnType(0).SetValue(true);
    w.ResetWizard();
    EXPECT_EQ(c.cboVBObject.Text(), "CheckBox");
    // The state the form keeps is the one its controls show.
    EXPECT_EQ(test_support::StateShown(h), w.State());
}

// A procedure Calc filled on its pages up to the last, then Finish in some way.
struct FinishRun {
    void Start(ProcType kind = ProcType::kFunction) {
        h.Show();
        h.TypeInto(h.C().txtProcName, "Calc");
        h.C().optProcType(kind).Click();
        h.GoTo(12);
    }
    /// The command line's text for a description, as bytes.
    static std::string Cli(const std::string& json) {
        std::istringstream in(json);
        std::ostringstream out;
        std::ostringstream err;
        CliEnvironment environment;
        environment.authorName = [] { return std::string("Ann"); };
        environment.clock = [] { return LocalTime{1997, 2, 3, 9, 5, 59}; };
        EXPECT_EQ(stubsmith::Run({"generate", "-"}, in, out, err, environment), kExitSuccess)
            << err.str();
        return out.str();
    }
    WizardHarness h;
};

class FinishTest : public testing::Test, public FinishRun {};

TEST_F(FinishTest, AWholeRunByTheUserDeliversTheCommandLinesText) {
    h.Show();
    WizardControls& c = h.C();
    h.TypeInto(c.txtProcName, "Calc");
    c.optProcType(1).Click();
    h.Next();
    c.optReturnType(0).Click();
    c.cboBasicType.Choose(1);  // Long
    h.Next();
    c.chkPreventRecorsive.Click();
    h.Next();
    h.Window().Type("ByVal a As Integer\r\nOptional b");
    h.Window().PressKey(KeyStroke::Ctrl('S'));
    h.Next();
    h.Window().Type("Adds things up.");
    c.optRemark(2).Click();
    h.Next();
    c.optErrorHandler(2).Click();
    h.Next();
    h.Window().Type("x As Long");
    h.Next();
    c.optTrace(1).Click();
    h.Next();
    ASSERT_EQ(h.Page(), 12);
    h.Window().PressKey(KeyStroke::Key(keys::kReturn));  // Finish, the default button now
    EXPECT_FALSE(h.Wizard().Loaded()) << "a plain Finish closes the wizard";
    EXPECT_TRUE(h.messages.Shown().empty());
    EXPECT_EQ(h.clipboard.Text(), Cli(R"({"now": "1997-02-03T09:05:59", "procedures": [{
        "procName": "Calc", "procType": 1, "returnTypeName": "Long", "preventRecursion": true,
        "parameterText": "ByVal a As Integer\nOptional b As String\n", "remark": "Adds things up.",
        "remarkPlacement": 2, "errorHandler": 2, "variableText": "x As Long", "traceMode": 1}]})"));
}

TEST_F(FinishTest, VariantsByModifierAndByMenu) {
    struct Row {
        const char* name;
        ProcType kind;
        std::function<void(WizardControls&)> finish;
        bool bodyOnly;  // the clipboard holds the body alone
        bool loaded;    // the wizard stays
        int page;       // the page shown after, when it stays
        bool nameKept;  // the entries stay
    };
    const Row rows[] = {
        {"plain", ProcType::kFunction,
         [](WizardControls& c) { c.cmdWizard(4).Press(MouseButton::kLeft, 0); }, false, false, 0,
         false},
        {"Shift: the body only", ProcType::kFunction,
         [](WizardControls& c) { c.cmdWizard(4).Press(MouseButton::kLeft, kShiftMask); }, true,
         false, 0, false},
        {"Shift for a pair: both procedures", ProcType::kProperty,
         [](WizardControls& c) { c.cmdWizard(4).Press(MouseButton::kLeft, kShiftMask); }, false,
         false, 0, false},
        {"Ctrl: keeps the wizard open", ProcType::kFunction,
         [](WizardControls& c) { c.cmdWizard(4).Press(MouseButton::kLeft, kCtrlMask); }, false,
         true, 12, true},
        {"Alt: restarts it", ProcType::kFunction,
         [](WizardControls& c) { c.cmdWizard(4).Press(MouseButton::kLeft, kAltMask); }, false, true,
         1, false},
        {"Ctrl+Shift: body only, kept open", ProcType::kFunction,
         [](WizardControls& c) {
             c.cmdWizard(4).Press(MouseButton::kLeft, kCtrlMask | kShiftMask);
         },
         true, true, 12, true},
        {"menu: create code and exit", ProcType::kFunction,
         [](WizardControls& c) { c.mnuExit.Choose(0); }, false, false, 0, false},
        {"menu: don't exit", ProcType::kFunction, [](WizardControls& c) { c.mnuExit.Choose(1); },
         false, true, 12, true},
        {"menu: restart", ProcType::kFunction, [](WizardControls& c) { c.mnuExit.Choose(2); },
         false, true, 1, false},
        {"menu: body only", ProcType::kFunction, [](WizardControls& c) { c.mnuExit.Choose(3); },
         true, false, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FinishRun fresh;
        fresh.Start(row.kind);
        row.finish(fresh.h.C());
        frmRoutineWiz& w = fresh.h.Wizard();
        ASSERT_EQ(fresh.h.clipboard.History().size(), 1u);
        const std::string& text = fresh.h.clipboard.Text();
        EXPECT_EQ(text.find("Public ") == std::string::npos, row.bodyOnly) << text;
        EXPECT_EQ(w.Loaded(), row.loaded);
        EXPECT_EQ(w.State().finishMode, FinishMode::kPlain) << "the variant is used up";
        EXPECT_EQ(w.Accumulator().GeneratedCount(), 0);
        if (row.loaded) {
            EXPECT_EQ(fresh.h.Page(), row.page);
            EXPECT_EQ(fresh.h.C().txtProcName.Text() == "Calc", row.nameKept);
            EXPECT_EQ(w.State().procedure.procType, row.kind) << "the kind stays chosen";
        }
    }
}

TEST_F(FinishTest, ThePopupNamesTheKeysWhoseLeftClickAsksForEachVariant) {
    Start(ProcType::kFunction);
    CommandButton& finish = h.C().cmdWizard(4);
    h.popups.Dismiss();
    finish.Press(MouseButton::kRight, 0);
    ASSERT_EQ(h.popups.Shown().size(), 1u);
    const std::vector<MenuItem>& items = h.popups.Shown()[0].items;
    std::vector<std::string> keys;
    for (const MenuItem& item : items) keys.push_back(item.shortcutText);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "Ctrl+Click", "Alt+Click", "Shift+Click"}));
    // An access key each, all different.
    std::vector<std::string> captions;
    for (const MenuItem& item : items) captions.push_back(item.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{
                            "Create code and e&xit", "Create code, &don't exit",
                            "Create code and &restart wizard", "Create Procedure &body only"}));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].caption);
        int shift = 0;
        if (items[i].shortcutText.find("Shift") != std::string::npos) shift |= kShiftMask;
        if (items[i].shortcutText.find("Ctrl") != std::string::npos) shift |= kCtrlMask;
        if (items[i].shortcutText.find("Alt") != std::string::npos) shift |= kAltMask;
        finish.MouseDown(MouseButton::kLeft, shift);
        EXPECT_EQ(h.Wizard().State().finishMode, kFinishMenuModes[i]);
        finish.MouseUp(MouseButton::kLeft, false);  // let go off the button: nothing delivered
    }
    EXPECT_TRUE(h.clipboard.History().empty());
}

TEST_F(FinishTest, FinishIsASplitButtonWhoseKeysOpenTheMenuWhileItHasTheFocus) {
    Start(ProcType::kFunction);
    CommandButton& finish = h.C().cmdWizard(4);
    EXPECT_TRUE(finish.HasMenu());
    EXPECT_FALSE(h.C().cmdWizard(3).HasMenu());
    ASSERT_TRUE(h.Window().SetFocus(finish));
    const KeyStroke opening[] = {KeyStroke::Key(keys::kDown, kAltMask), KeyStroke::Key(keys::kApps),
                                 KeyStroke::Key(keys::kF10, kShiftMask)};
    for (const KeyStroke& key : opening) {
        h.popups.Dismiss();
        const std::size_t before = h.popups.Shown().size();
        EXPECT_EQ(h.Window().OfferKey(key), KeyOutcome::kHandled) << key.keyCode;
        ASSERT_EQ(h.popups.Shown().size(), before + 1) << key.keyCode;
        EXPECT_EQ(h.popups.Shown().back().place.y, finish.Top() + finish.Height());
        EXPECT_FALSE(h.popups.Shown().back().place.rightButton);
    }
    // Elsewhere the keys open nothing: Alt+Down is no access key, F10 alone nothing.
    ASSERT_TRUE(h.Window().SetFocus(h.C().cmdWizard(2)));
    const std::size_t before = h.popups.Shown().size();
    h.Window().PressKey(KeyStroke::Key(keys::kApps));
    EXPECT_EQ(h.popups.Shown().size(), before);
    // The arrow: the menu, and its item runs Finish in its variant.
    h.popups.Choose("Create code, don't exit");
    finish.OpenMenu();
    EXPECT_TRUE(h.Wizard().Loaded()) << "kept open";
    EXPECT_EQ(h.clipboard.History().size(), 1u);
}

TEST_F(FinishTest, APressLetGoOffFinishFinishesNothingAndAsksForNoVariant) {
    Start(ProcType::kFunction);
    CommandButton& finish = h.C().cmdWizard(4);
    finish.MouseDown(MouseButton::kLeft, kShiftMask);
    EXPECT_EQ(h.Wizard().State().finishMode, FinishMode::kBodyOnly) << "asked for at the press";
    EXPECT_TRUE(h.clipboard.History().empty()) << "nothing at the press";
    finish.MouseUp(MouseButton::kLeft, false);
    EXPECT_TRUE(h.clipboard.History().empty());
    ASSERT_TRUE(h.Wizard().Loaded());
    EXPECT_EQ(h.Wizard().State().finishMode, FinishMode::kPlain) << "as it was before the press";
    // Enter then delivers the whole procedure and closes the wizard.
    h.Window().PressKey(KeyStroke::Key(keys::kReturn));
    ASSERT_EQ(h.clipboard.History().size(), 1u);
    EXPECT_NE(h.clipboard.Text().find("Public Function Calc("), std::string::npos)
        << h.clipboard.Text();
    EXPECT_FALSE(h.Wizard().Loaded());
}

TEST_F(FinishTest, ThePopupOffersTheBodyOnlyWhereItCanBeHad) {
    Start(ProcType::kFunction);
    WizardControls& c = h.C();
    h.popups.Dismiss();
    c.cmdWizard(4).Press(MouseButton::kRight, 0);
    ASSERT_EQ(h.popups.Shown().size(), 1u);
    const ShownPopup& first = h.popups.Shown()[0];
    EXPECT_EQ(first.menu, "mnuExit");
    const CommandButton& finish = c.cmdWizard(4);
    EXPECT_EQ(first.place, (PopupPlace{finish.Left(), finish.Top() + finish.Height(), true}));
    EXPECT_TRUE(first.items[3].enabled);
    EXPECT_TRUE(h.clipboard.History().empty()) << "a dismissed menu finishes nothing";
    // Not to a code window, not for a pair, not with procedures queued.
    struct Case {
        const char* name;
        std::function<void(WizardHarness&)> set;
    };
    const Case cases[] = {
        {"code window", [](WizardHarness& w) { w.C().optCopyTo(1).SetValue(true); }},
        {"a pair", [](WizardHarness& w) { w.C().optProcType(2).SetValue(true); }},
        {"queued", [](WizardHarness& w) { w.Wizard().MakeSourceCode(); }},
    };
    for (const Case& each : cases) {
        FinishRun fresh;
        fresh.Start();
        each.set(fresh.h);
        fresh.h.popups.Choose("Create Procedure body only");
        fresh.h.C().cmdWizard(4).Press(MouseButton::kRight, 0);
        EXPECT_FALSE(fresh.h.popups.Shown().at(0).items[3].enabled) << each.name;
        EXPECT_FALSE(fresh.h.popups.Shown().at(0).chosen.has_value()) << each.name;
    }
    // The menu's choice runs Finish at once; the right button may choose.
    h.popups.Choose("Create code, don't exit");
    c.cmdWizard(4).Press(MouseButton::kRight, 0);
    EXPECT_EQ(h.clipboard.History().size(), 1u);
    EXPECT_TRUE(h.Wizard().Loaded());
}

TEST_F(FinishTest, AddNewQueuesAndFinishDeliversDeclarationsFirst) {
    h.Show();
    WizardControls& c = h.C();
    h.TypeInto(c.txtProcName, "Calc");
    c.optProcType(ProcType::kProperty).Click();
    // A backed property whose declaration goes to the declarations section.
    h.GoTo(9);
    c.optPrivateVar(1).Click();
    h.TypeInto(c.txtPrivateVar, "m_Calc");
    h.GoTo(12);
    c.cmdAddNew.Click();
    EXPECT_EQ(h.Page(), 1);
    EXPECT_EQ(h.Wizard().Accumulator().GeneratedCount(), 1);
    EXPECT_TRUE(h.clipboard.History().empty()) << "Add New delivers nothing";
    h.TypeInto(c.txtProcName, "Other");
    c.optProcType(0).Click();
    h.GoTo(12);
    c.cmdWizard(4).Press(MouseButton::kLeft, kShiftMask);  // the body only cannot be had now
    const std::string& text = h.clipboard.Text();
    const std::size_t declaration = text.find("Private m_Calc As Integer");
    const std::size_t first = text.find("Property Get Calc(");
    const std::size_t second = text.find("Public Sub Other(");
    ASSERT_NE(declaration, std::string::npos) << text;
    EXPECT_LT(declaration, first);
    EXPECT_LT(first, second);
}

TEST_F(FinishTest, CtrlFinishTwiceDeliversTheSameProcedureTwice) {
    Start();
    WizardControls& c = h.C();
    c.cmdWizard(4).Press(MouseButton::kLeft, kCtrlMask);
    c.cmdWizard(4).Press(MouseButton::kLeft, kCtrlMask);
    ASSERT_EQ(h.clipboard.History().size(), 2u);
    EXPECT_EQ(h.clipboard.History()[0], h.clipboard.History()[1]);
    EXPECT_EQ(h.clipboard.History()[0].find("Function Calc("),
              h.clipboard.History()[0].rfind("Function Calc("))
        << "one procedure each time";
}

TEST_F(FinishTest, ToTheCodeWindowAndItsFallback) {
    MemoryEnvironment environment;
    MemoryProject& project = environment.OpenProject();
    MemoryComponent& module = project.AddComponent("Module1", {"Module1.bas"});
    project.Select({"Module1"});
    environment.OpenCodeWindow("Module1");
    h.vbInstance.Set(std::shared_ptr<VBEnvironment>(&environment, [](VBEnvironment*) {}));
    Start();
    WizardControls& c = h.C();
    ASSERT_TRUE(c.optCopyTo(1).Enabled()) << "a code window can receive the text";
    c.optCopyTo(1).Click();
    c.cmdWizard(4).Press(MouseButton::kLeft, kCtrlMask);
    ASSERT_EQ(module.Inserted().size(), 1u);
    EXPECT_NE(module.Inserted()[0].find("Public Function Calc() As Integer"), std::string::npos);
    EXPECT_EQ(module.Inserted()[0].find('\t'), std::string::npos) << "tabs became blanks";
    EXPECT_TRUE(h.clipboard.History().empty());
    EXPECT_TRUE(h.messages.Shown().empty());

    // When the insertion fails, the user is told and the text goes to the clipboard.
    environment.CloseCodeWindow("Module1");
    c.cmdWizard(4).Press(MouseButton::kLeft, kCtrlMask);
    ASSERT_EQ(h.messages.Shown().size(), 1u);
    EXPECT_EQ(h.messages.Shown()[0].text,
              "Unable to add to current code window.\rThe code has been copied to the Clipboard "
              "instead.\rthe code window of Module1 is not open");
    EXPECT_EQ(h.messages.Shown()[0].icon, MessageIcon::kNone);
    ASSERT_EQ(h.clipboard.History().size(), 1u);
    EXPECT_NE(h.clipboard.Text().find("\tCalc = result"), std::string::npos)
        << "the clipboard keeps the tabs";
    EXPECT_EQ(module.Inserted().size(), 1u);
}

// A module outside the project's folder: the preview says so before Finish, and Finish asks
// in one box with three verbs. Each row answers it one way.
TEST_F(FinishTest, AModuleOutsideTheProjectIsOneQuestionWithThreeVerbs) {
    const std::filesystem::path far = "/elsewhere/Module1.bas";
    const struct {
        const char* name;
        std::optional<std::size_t> choice;  // none: the box closed (Escape)
        bool inserted;
        bool onClipboard;
        bool loadedAfter;
    } rows[] = {
        {"Write Outside the Project", 0, true, false, false},
        {"Copy to Clipboard", 1, false, true, false},
        {"Cancel", 2, false, false, true},
        {"closed: Cancel", std::nullopt, false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WizardHarness w;
        MemoryEnvironment environment;
        MemoryProject& project = environment.OpenProject();
        MemoryComponent& module = project.AddComponent("Module1", {"Module1.bas"});
        module.outside = far;
        project.Select({"Module1"});
        environment.OpenCodeWindow("Module1");
        w.vbInstance.Set(std::shared_ptr<VBEnvironment>(&environment, [](VBEnvironment*) {}));
        w.Show();
        w.TypeInto(w.C().txtProcName, "Calc");
        w.C().optProcType(1).Click();
        w.GoTo(12);
        w.C().optCopyTo(1).Click();
        const std::vector<std::string>& warnings = w.C().lstWarnings.List();
        ASSERT_FALSE(warnings.empty());
        EXPECT_EQ(warnings.front(),
                  "Current Code Window: the module lies outside the project's folder, at "
                  "/elsewhere/Module1.bas; Finish asks before writing there");
        if (row.choice) w.messages.ScriptChoice(*row.choice);
        w.Window().PressKey(KeyStroke::Key(keys::kReturn));  // Finish
        ASSERT_EQ(w.messages.Choices().size(), 1u);
        const ShownChoice& asked = w.messages.Choices()[0];
        EXPECT_EQ(asked.text,
                  "Module1 lies outside the project's folder:\r/elsewhere/Module1.bas\rWrite "
                  "the code there anyway, or copy it to the Clipboard instead?");
        EXPECT_EQ(asked.choice.verbs, (std::vector<std::string>{"&Write Outside the Project",
                                                                "&Copy to Clipboard", "Cancel"}));
        EXPECT_EQ(asked.choice.defaultVerb, 1u);
        EXPECT_EQ(asked.choice.escapeVerb, 2u);
        EXPECT_EQ(asked.icon, MessageIcon::kExclamation);
        EXPECT_TRUE(w.messages.Shown().empty()) << "no message follows the user's own choice";
        EXPECT_EQ(module.Inserted().size(), row.inserted ? 1u : 0u);
        EXPECT_EQ(module.Agreements(), row.inserted ? std::vector<std::filesystem::path>{far}
                                                    : std::vector<std::filesystem::path>{});
        // Copy to Clipboard gives what the Clipboard option gives.
        EXPECT_EQ(w.clipboard.Text(), row.onClipboard ? Cli(R"({"now": "1997-02-03T09:05:59",
            "procedures": [{"procName": "Calc", "procType": 1}]})")
                                                      : std::string());
        EXPECT_EQ(w.Wizard().Loaded(), row.loadedAfter);
        if (row.loadedAfter) {
            EXPECT_EQ(w.Page(), 12);
            EXPECT_TRUE(w.C().optCopyTo(1).Value()) << "the pages as they were";
        }
    }
}

// Agreed to, a write outside that then fails is told as every failed insertion is, and the
// code goes to the clipboard.
TEST_F(FinishTest, AWriteOutsideThatFailsStillSaysSoAndCopiesTheCode) {
    MemoryEnvironment environment;
    MemoryProject& project = environment.OpenProject();
    MemoryComponent& module = project.AddComponent("Module1", {"Module1.bas"});
    module.outside = "/elsewhere/Module1.bas";
    module.refuseInsert = true;
    project.Select({"Module1"});
    environment.OpenCodeWindow("Module1");
    h.vbInstance.Set(std::shared_ptr<VBEnvironment>(&environment, [](VBEnvironment*) {}));
    Start();
    h.C().optCopyTo(1).Click();
    h.messages.ScriptChoice(0);  // Write Outside the Project
    h.Window().PressKey(KeyStroke::Key(keys::kReturn));
    ASSERT_EQ(h.messages.Choices().size(), 1u);
    ASSERT_EQ(h.messages.Shown().size(), 1u);
    EXPECT_TRUE(h.messages.Shown()[0].text.starts_with("Unable to add to current code window.\r"))
        << h.messages.Shown()[0].text;
    EXPECT_NE(h.clipboard.Text().find("Public Function Calc() As Integer"), std::string::npos);
    EXPECT_FALSE(h.Wizard().Loaded());
}

// The warning's line goes to page 12's option, where the code's way is chosen.
TEST_F(FinishTest, TheOutsideWarningLeadsToTheCodeWindowOption) {
    MemoryEnvironment environment;
    MemoryProject& project = environment.OpenProject();
    MemoryComponent& module = project.AddComponent("Module1", {"Module1.bas"});
    module.outside = "/elsewhere/Module1.bas";
    project.Select({"Module1"});
    environment.OpenCodeWindow("Module1");
    h.vbInstance.Set(std::shared_ptr<VBEnvironment>(&environment, [](VBEnvironment*) {}));
    Start();
    h.C().optCopyTo(1).Click();
    while (h.Page() > 1) h.Back();
    ASSERT_FALSE(h.C().lstWarnings.List().empty());
    h.C().lstWarnings.Choose(0);
    EXPECT_EQ(h.Page(), 12);
    EXPECT_EQ(h.Window().ActiveControl(), &h.C().optCopyTo(1));
    // The Clipboard option: nothing is written, nothing to warn about.
    h.C().optCopyTo(0).Click();
    EXPECT_TRUE(h.C().lstWarnings.List().empty());
}

TEST_F(FinishTest, TheCodeWindowIsOfferedOnlyWhenOneCanReceive) {
    Start();
    EXPECT_FALSE(h.C().optCopyTo(1).Enabled()) << "started by itself: the clipboard only";
    // Its tip says why.
    EXPECT_EQ(h.C().optCopyTo(1).ToolTip(),
              "No project is open: the wizard was started by itself, so the code goes to the "
              "Clipboard.");
}

TEST_F(FinishTest, TheCodeWindowsTipSaysWhereTheCodeGoesOrWhyItCannot) {
    MemoryEnvironment environment;
    MemoryProject& project = environment.OpenProject();
    project.AddComponent("Module1", {"Module1.bas"});
    project.Select({"Module1"});
    h.vbInstance.Set(std::shared_ptr<VBEnvironment>(&environment, [](VBEnvironment*) {}));
    // The module's code window is closed: not offered, and the tip says so.
    Start();
    OptionButton& codeWindow = h.C().optCopyTo(1);
    EXPECT_FALSE(codeWindow.Enabled());
    EXPECT_EQ(codeWindow.ToolTip(),
              "No code window can take the code: the code window of Module1 is not open.");
    // Open: offered, with where the code goes.
    environment.OpenCodeWindow("Module1");
    h.Wizard().WizardCommand(WizardButton::kBack);
    h.Wizard().WizardCommand(WizardButton::kNext);
    EXPECT_TRUE(codeWindow.Enabled());
    EXPECT_EQ(codeWindow.ToolTip(), "The code goes into the code window of Module1.");
}

TEST_F(FinishTest, SaveSettingsWritesWhatTheNextLoadReads) {
    Start(ProcType::kProperty);
    WizardControls& c = h.C();
    EXPECT_EQ(c.txtErrorHandlerLabel.Text(), "Calc_Err") << "filled in on the way";
    c.txtErrorHandlerLabel.SetText("ErrCalc");
    c.txtPrivateVar.SetText("mCalc");
    c.chkTraceRem.SetValue(1);
    c.chkEnumConst.SetValue(0);
    c.txtFirstValue.SetText("3");
    c.optRemark(1).SetValue(true);
    c.cmdSaveSettings.Click();
    ASSERT_EQ(h.messages.Shown().size(), 1u);
    EXPECT_EQ(h.messages.Shown()[0].text,
              "Current Options have been correctly saved in SBW.INI file");
    const std::string saved = ReadBytes(h.Home() / "SBW.INI");
    EXPECT_NE(saved.find("ErrorLabelTemplate=Err%P\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("PrivatePropTemplate=m%P\r\n"), std::string::npos);
    EXPECT_NE(saved.find("RemarkBanner= 1 \r\n"), std::string::npos);
    // The next load starts from what was saved, and fills names from the new templates.
    h.Wizard().Unload();
    h.Show();
    WizardControls& next = h.C();
    EXPECT_EQ(next.chkTraceRem.Value(), 1);
    EXPECT_EQ(next.chkEnumConst.Value(), 0);
    EXPECT_EQ(next.txtFirstValue.Text(), "3");
    EXPECT_TRUE(next.optRemark(1).Value());
    h.TypeInto(next.txtProcName, "Size");
    next.optProcType(ProcType::kProperty).Click();
    h.GoTo(9);
    EXPECT_EQ(next.txtErrorHandlerLabel.Text(), "ErrSize");
    EXPECT_EQ(next.txtPrivateVar.Text(), "mSize");
}

}  // namespace
}  // namespace stubsmith
