// The preview and the warnings in the wizard: the preview is what Finish delivers, in every
// variant, with a queue or without, to the clipboard and into a code window; the warnings
// follow the pages, and going to one goes to its page as the user would; F4 and the switch
// show the preview without moving anything the pages show.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/wizard/wizard_fixture.h"
#include "wizard/code_delivery.h"

namespace stubsmith {
namespace {

using test_support::ReadBytes;
using test_support::WizardHarness;
using test_support::WriteBytes;

// A Function with a parameter and a local, its pages filled as a user would.
void FillCalc(WizardHarness& h, ProcType kind = ProcType::kFunction) {
    ProcedureDescription d = DescriptionAfterLoad(h.Wizard().Options());
    d.procName = "Calc";
    d.procType = kind;
    d.returnTypeName = "Long";
    d.parameterText = "ByVal a As Integer";
    d.variableText = "total As Long";
    d.errorHandler = ErrorHandling::kGoTo;
    d.errorLabel = "Calc_Err";
    d.errorHandler2 = ErrorHandling::kGoTo;
    d.errorLabel2 = "CalcLet_Err";
    std::string why;
    ASSERT_TRUE(test_support::FillPages(h, d, why)) << why;
}

TEST(PreviewTest, ThePreviewIsWhatFinishDeliversInEveryVariant) {
    struct Row {
        const char* name;
        ProcType kind;
        bool queued;  // one procedure queued with Add New before
        FinishMode variant;
    };
    const Row rows[] = {
        {"plain", ProcType::kFunction, false, FinishMode::kPlain},
        {"body only", ProcType::kFunction, false, FinishMode::kBodyOnly},
        {"body only of a pair gives both", ProcType::kProperty, false, FinishMode::kBodyOnly},
        {"keep open", ProcType::kFunction, false, FinishMode::kKeepOpen},
        {"restart", ProcType::kSub, false, FinishMode::kRestart},
        {"with a queue", ProcType::kFunction, true, FinishMode::kPlain},
        {"body only with a queue gives all", ProcType::kFunction, true, FinishMode::kBodyOnly},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WizardHarness h;
        h.Show();
        if (row.queued) {
            FillCalc(h, ProcType::kProperty);
            h.C().cmdAddNew.Click();
        }
        FillCalc(h, row.kind);
        frmRoutineWiz& w = h.Wizard();
        w.SetPreviewVariant(row.variant);
        const std::string previewed = w.Preview().text;
        EXPECT_TRUE(w.Preview().marks.empty()) << "nothing to mark on the clipboard";
        // Finish in that variant, kept open so that the wizard can be asked again.
        const int shift = static_cast<int>(row.variant) | kCtrlMask;
        h.C().Button(WizardButton::kFinish).Press(MouseButton::kLeft, shift);
        ASSERT_FALSE(h.clipboard.History().empty());
        EXPECT_EQ(previewed, h.clipboard.Text());
        // The accumulators were left alone by the preview: the queue went with the Finish.
        EXPECT_EQ(w.Accumulator().GeneratedCount(), 0);
    }
}

TEST(PreviewTest, ForACodeWindowItShowsTheModuleAroundTheNewLinesMarked) {
    WizardHarness h;
    test_support::TemporaryDirectory project;
    const std::string module =
        "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n\r\nPrivate mItems As "
        "Collection\r\n\r\nPublic Sub Main()\r\nEnd Sub\r\n";
    WriteBytes(project / "Module1.bas", module);
    MemoryEnvironment environment;
    MemoryProject& memory = environment.OpenProject();
    memory.AddComponent("Module1", {(project / "Module1.bas").string()});
    memory.Select({"Module1"});
    environment.OpenCodeWindow("Module1");
    h.vbInstance.Set(std::shared_ptr<VBEnvironment>(&environment, [](VBEnvironment*) {}));
    h.Show();
    ProcedureDescription d = DescriptionAfterLoad(h.Wizard().Options());
    d.procName = "Level";
    d.procType = ProcType::kProperty;
    d.usePrivateVariable = true;
    d.privateVariableName = "m_Level";
    std::string why;
    ASSERT_TRUE(test_support::FillPages(h, d, why)) << why;
    h.C().optCopyTo(Destination::kCodeWindow).Click();
    const PreviewResult& preview = h.Wizard().Preview();
    // The declaration after the module's own, the procedures at its end, each marked.
    ASSERT_EQ(preview.marks.size(), 2u);
    std::vector<std::string> lines;
    std::string_view rest = preview.text;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        lines.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 2);
    }
    EXPECT_EQ(lines[static_cast<std::size_t>(preview.marks[0].first) - 1],
              "Private mItems As Collection");
    EXPECT_NE(lines[static_cast<std::size_t>(preview.marks[0].first) + 1].find("m_Level"),
              std::string::npos);
    const auto [first, count] = preview.marks[1];
    EXPECT_EQ(first + count, static_cast<int>(lines.size()) - 0) << "the procedures end it";
    EXPECT_EQ(lines[static_cast<std::size_t>(first) - 1], "End Sub");
    // The marked lines are what the module will hold: blanks where Finish's text has tabs.
    std::string marked;
    for (int k = first; k < first + count; ++k) marked += lines[static_cast<std::size_t>(k)];
    EXPECT_EQ(marked.find('\t'), std::string::npos);
    EXPECT_NE(marked.find("Public Property Get Level()"), std::string::npos);
}

TEST(PreviewTest, WarningsFollowThePagesAndGoToTheirField) {
    WizardHarness h;
    h.Show();
    frmRoutineWiz& w = h.Wizard();
    WizardControls& c = h.C();
    EXPECT_TRUE(w.Preview().warnings.empty());
    // The list has its room under the pages while nothing warns, so that nothing moves
    // under the user's hands as warnings come and go.
    EXPECT_TRUE(c.lstWarnings.Visible());
    EXPECT_EQ(c.lblWarnings.Caption(), "Warnings (0)");
    const Rect size = h.Window().Geometry();
    std::vector<Rect> before;
    for (const Control* control : h.Window().Controls()) before.push_back(control->Geometry());
    h.TypeInto(c.txtProcName, "Print");
    c.optProcType(ProcType::kFunction).Click();
    ASSERT_EQ(c.lstWarnings.List().size(), 1u);
    EXPECT_EQ(c.lstWarnings.List()[0],
              "Name: \"Print\" is a reserved word of Visual Basic: a procedure of that name does "
              "not compile");
    EXPECT_TRUE(c.lstWarnings.Visible());
    EXPECT_EQ(c.lblWarnings.Caption(), "Warnings (1)");
    EXPECT_EQ(c.lstWarnings.Caption(), c.lblWarnings.Caption()) << "its name is its caption";
    EXPECT_EQ(h.Window().Geometry(), size) << "the window neither grows nor moves";
    std::size_t i = 0;
    for (const Control* control : h.Window().Controls()) {
        EXPECT_EQ(control->Geometry(), before[i++]) << control->DisplayName();
    }
    EXPECT_GE(c.lstWarnings.Top(),
              c.Button(WizardButton::kNext).Top() + c.Button(WizardButton::kNext).Height())
        << "the list under the pages and the buttons";
    h.GoTo(kPageLocals);
    h.TypeInto(c.txtVariables, "Next");
    ASSERT_EQ(c.lstWarnings.List().size(), 2u);
    // To an earlier page as Back goes, the field with the focus.
    c.lstWarnings.Choose(0);
    EXPECT_EQ(h.Page(), kPageName);
    EXPECT_EQ(h.Window().ActiveControl(), &c.txtProcName);
    // To a later one as Next goes.
    c.lstWarnings.Choose(1);
    EXPECT_EQ(h.Page(), kPageLocals);
    EXPECT_EQ(h.Window().ActiveControl(), &c.txtVariables);
    // Next stops where a page refuses: a label made invalid on page 6 on the way.
    h.Back();  // a Function has no second handler page
    ASSERT_EQ(h.Page(), kPageErrorHandler);
    c.optErrorHandler(ErrorHandling::kGoTo).Click();
    h.TypeInto(c.txtErrorHandlerLabel, "Bad Label");
    h.Back();
    c.lstWarnings.Choose(1);
    EXPECT_EQ(h.Page(), kPageErrorHandler) << "the invalid label keeps Next there";
    EXPECT_EQ(h.messages.Shown().size(), 1u) << "and the user hears why";
}

TEST(PreviewTest, TheSwitchAndF4ShowThePreviewBesideEverythingThatStaysInPlace) {
    WizardHarness h;
    // A screen with room for the preview where the window stands.
    h.screen = FixedScreen({1920 * 15, 1200 * 15});
    h.Show();
    WizardControls& c = h.C();
    std::vector<Rect> before;
    for (const Control* control : h.Window().Controls()) before.push_back(control->Geometry());
    const Rect size = h.Window().Geometry();
    EXPECT_FALSE(c.txtPreview.Visible()) << "hidden on a first run";
    h.Window().PressKey(KeyStroke::Key(keys::kF4));
    EXPECT_TRUE(c.txtPreview.Visible());
    EXPECT_EQ(c.chkPreview.Value(), 1);
    EXPECT_GT(h.Window().Geometry().width, size.width) << "the window grows to the right";
    EXPECT_EQ(h.Window().Geometry().left, size.left);
    EXPECT_EQ(h.Window().Geometry().top, size.top);
    // The warnings stand under the preview, beside the pages: no room for them below.
    EXPECT_LT(h.Window().Geometry().height, size.height);
    EXPECT_GE(h.Window().Geometry().height,
              c.Button(WizardButton::kNext).Top() + c.Button(WizardButton::kNext).Height());
    EXPECT_LE(c.lstWarnings.Top() + c.lstWarnings.Height(), h.Window().Geometry().height);
    EXPECT_GE(c.txtPreview.Left(), size.width) << "beside the pages";
    EXPECT_GE(c.lstWarnings.Left(), size.width) << "beside the pages";
    std::size_t i = 0;
    for (const Control* control : h.Window().Controls()) {
        if (control != &c.txtPreview && control != &c.lstWarnings && control != &c.lblPreview &&
            control != &c.lblWarnings && control != &c.splPreview) {
            EXPECT_EQ(control->Geometry(), before[i]) << control->DisplayName();
        }
        ++i;
    }
    EXPECT_TRUE(c.txtPreview.Text().rfind("Public Sub ()", 0) == 0) << c.txtPreview.Text();
    // Alt+E, the switch's access key, hides it again.
    h.Window().PressKey(KeyStroke::Alt('E'));
    EXPECT_FALSE(c.txtPreview.Visible());
    EXPECT_EQ(h.Window().Geometry(), size);
    // F4 in a combo box is the box's: its list opens, the preview stays as it is.
    c.optProcType(ProcType::kFunction).Click();
    h.TypeInto(c.txtProcName, "Calc");
    h.Next();
    ASSERT_TRUE(h.Window().SetFocus(c.cboBasicType));
    EXPECT_EQ(h.Window().OfferKey(KeyStroke::Key(keys::kF4)), KeyOutcome::kPassed);
    EXPECT_FALSE(c.txtPreview.Visible());
}

// Beside the pages, in the window's twips: the bottom of a control.
int Bottom(const Control& control) { return control.Top() + control.Height(); }

TEST(PreviewTest, AResizedWindowGivesItsRoomToThePreviewAndTheWarningsAndKeepsIt) {
    WizardHarness h;
    h.screen = FixedScreen({1920 * 15, 1200 * 15});
    h.Show();
    WizardControls& c = h.C();
    Form& form = h.Window();
    EXPECT_TRUE(form.Sizable());
    h.Window().PressKey(KeyStroke::Key(keys::kF4));
    ASSERT_TRUE(c.txtPreview.Visible());
    const Rect least = form.Geometry();
    EXPECT_EQ(least.width, form.MinWidth());
    EXPECT_EQ(least.height, form.MinHeight());
    std::vector<Rect> before;
    for (const Control* control : form.Controls()) before.push_back(control->Geometry());
    const Rect preview = c.txtPreview.Geometry();
    const Rect warnings = c.lstWarnings.Geometry();

    // Each pane stands under its caption, the bar between them.
    EXPECT_EQ(c.lblPreview.Caption(), "Preview");
    EXPECT_TRUE(c.lblPreview.Visible() && c.splPreview.Visible() && c.lblWarnings.Visible());
    EXPECT_EQ(Bottom(c.lblPreview), c.txtPreview.Top());
    EXPECT_EQ(Bottom(c.txtPreview), c.splPreview.Top());
    EXPECT_EQ(Bottom(c.splPreview), c.lblWarnings.Top());
    EXPECT_EQ(Bottom(c.lblWarnings), c.lstWarnings.Top());
    EXPECT_LE(Bottom(c.lstWarnings), least.height);

    // Larger: the preview takes the width and the height; the list keeps its height.
    form.Resize(least.width + 3000, least.height + 1500);
    EXPECT_EQ(form.Geometry().width, least.width + 3000);
    EXPECT_EQ(c.txtPreview.Width(), preview.width + 3000);
    EXPECT_EQ(c.txtPreview.Height(), preview.height + 1500);
    EXPECT_EQ(c.lstWarnings.Height(), warnings.height);
    EXPECT_EQ(c.lstWarnings.Width(), warnings.width + 3000);
    EXPECT_LE(Bottom(c.lstWarnings), form.Geometry().height);
    std::size_t i = 0;
    for (const Control* control : form.Controls()) {
        const bool pane = control == &c.txtPreview || control == &c.lstWarnings ||
                          control == &c.lblPreview || control == &c.lblWarnings ||
                          control == &c.splPreview;
        if (!pane) {
            EXPECT_EQ(control->Geometry(), before[i]) << control->DisplayName();
        }
        ++i;
    }

    // Never smaller than its least size.
    form.Resize(least.width - 2000, least.height - 2000);
    EXPECT_EQ(form.Geometry().width, least.width);
    EXPECT_EQ(form.Geometry().height, least.height);

    // The size the user gave is kept while the preview is hidden and shown again.
    form.Resize(least.width + 1200, least.height + 600);
    h.Window().PressKey(KeyStroke::Key(keys::kF4));
    ASSERT_FALSE(c.txtPreview.Visible());
    EXPECT_FALSE(c.lblPreview.Visible() || c.splPreview.Visible());
    EXPECT_EQ(form.Geometry().height, form.MinHeight() + 600) << "the added height stays";
    EXPECT_GT(form.MinHeight(), least.height) << "the warnings' room below the pages";
    EXPECT_EQ(Bottom(c.lblWarnings), c.lstWarnings.Top());
    EXPECT_EQ(c.lstWarnings.Width(), form.Geometry().width - 2 * c.lstWarnings.Left());
    h.Window().PressKey(KeyStroke::Key(keys::kF4));
    EXPECT_EQ(form.Geometry().width, least.width + 1200);
    EXPECT_EQ(form.Geometry().height, least.height + 600);
}

TEST(PreviewTest, TheBarSharesTheRoomBetweenThePanesEachKeepingALineOrTwo) {
    WizardHarness h;
    h.screen = FixedScreen({1920 * 15, 1200 * 15});
    h.Show();
    WizardControls& c = h.C();
    h.Window().PressKey(KeyStroke::Key(keys::kF4));
    const int total = c.txtPreview.Height() + c.lstWarnings.Height();
    const int top = c.splPreview.Top();
    // Up by 600: the list 600 taller, the preview 600 shorter, the bar where it was asked.
    c.splPreview.DragTo(top - 600);
    EXPECT_EQ(c.splPreview.Top(), top - 600);
    EXPECT_EQ(c.txtPreview.Height() + c.lstWarnings.Height(), total);
    EXPECT_EQ(Bottom(c.txtPreview), c.splPreview.Top());
    // Far past either end: each pane keeps its least height.
    c.splPreview.DragTo(0);
    const int least = c.txtPreview.Height();
    EXPECT_GT(least, 0);
    EXPECT_GE(c.txtPreview.Top(), Bottom(c.lblPreview));
    c.splPreview.DragTo(100000);
    EXPECT_EQ(c.lstWarnings.Height(), least);
    EXPECT_LE(Bottom(c.lstWarnings), h.Window().Geometry().height);
    // The share stays as the window grows: the preview takes the new height.
    const int list = c.lstWarnings.Height();
    h.Window().Resize(h.Window().Geometry().width, h.Window().Geometry().height + 900);
    EXPECT_EQ(c.lstWarnings.Height(), list);
}

TEST(PreviewTest, ItsTabsStandWhereTheCodeWindowsPutThem) {
    // TabSpaces blanks for a tab; four where the options keep the tabs or take them out.
    for (const auto& [spaces, columns] : {std::pair{2, 2}, {8, 8}, {0, 4}, {-1, 4}}) {
        SCOPED_TRACE("TabSpaces=" + std::to_string(spaces));
        WizardHarness h;
        WizardOptions o = BuiltInOptions();
        o.TabSpaces = static_cast<std::int16_t>(spaces);
        h.WriteOptions(o);
        h.Show();
        h.Window().PressKey(KeyStroke::Key(keys::kF4));
        EXPECT_EQ(h.C().txtPreview.TabColumns(), columns);
    }
}

// The screens of a laptop at 125 % and of a large monitor at twice the pixels, in twips as the
// windows see them (the logical pixels of the scaled screen, 15 twips each), with a panel at
// the top or the left taking part of them.
struct ScreenCase {
    const char* name;
    Size screen;
    ScreenArea free;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) { *out << screen.name; }

class PreviewOnScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PreviewOnScreenTest, TheWindowWithItsPreviewAndWarningsStaysInTheFreeArea) {
    const ScreenCase& row = GetParam();
    WizardHarness h;
    h.screen = FixedScreen(row.screen, row.free);
    h.Show();
    const auto inside = [&](const Rect& r) {
        return r.left >= row.free.left && r.top >= row.free.top &&
               r.left + r.width <= row.free.left + row.free.width &&
               r.top + r.height <= row.free.top + row.free.height;
    };
    EXPECT_TRUE(inside(h.Window().Geometry())) << "centred on the free area";
    // The preview: the window grows, and comes back onto the free area whole.
    h.Window().PressKey(KeyStroke::Key(keys::kF4));
    ASSERT_TRUE(h.C().txtPreview.Visible());
    const Rect shown = h.Window().Geometry();
    EXPECT_TRUE(inside(shown)) << shown.left << "," << shown.top << " " << shown.width << "x"
                               << shown.height;
    // Hidden again, it stays where it is; warnings below the pages fit too.
    h.Window().PressKey(KeyStroke::Key(keys::kF4));
    EXPECT_EQ(h.Window().Geometry().left, shown.left);
    h.TypeInto(h.C().txtProcName, "Date");  // a reserved word: a warning
    h.Window().Settled.Emit();
    EXPECT_TRUE(inside(h.Window().Geometry()));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PreviewOnScreenTest,
    ::testing::Values(
        // 1366 x 768 at 125 %: 1093 x 614 logical pixels, a 27-pixel panel at the top.
        ScreenCase{"Laptop1366x768At125", {1093 * 15, 614 * 15}, {0, 27 * 15, 1093 * 15, 587 * 15}},
        // 1920 x 1200 at 200 %: 960 x 600 logical pixels, a dock of 40 at the left.
        ScreenCase{
            "Monitor1920x1200At200", {960 * 15, 600 * 15}, {40 * 15, 0, 920 * 15, 600 * 15}}),
    [](const ::testing::TestParamInfo<ScreenCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// A description goes only into a module: the preview of a module shows its Attribute line,
// and the preview of the clipboard or of a body alone says that it is left out.
TEST(PreviewTest, ItSaysWhereTheDescriptionIsLeftOut) {
    struct Row {
        const char* name;
        Destination destination;
        FinishMode mode;
        bool shown;  // the Attribute line in the text
        bool told;   // the warning that says it is left out
    };
    const Row rows[] = {
        {"the clipboard", Destination::kClipboard, FinishMode::kPlain, false, true},
        {"a body alone", Destination::kClipboard, FinishMode::kBodyOnly, false, true},
        {"a module", Destination::kCodeWindow, FinishMode::kPlain, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PreviewRequest request;
        request.options = BuiltInOptions();
        request.clock = [] { return LocalTime{1997, 2, 3, 9, 5, 59}; };
        request.current = DescriptionAfterLoad(request.options);
        request.current.procName = "Grow";
        request.current.description = "Makes it larger";
        request.destination = row.destination;
        request.mode = row.mode;
        if (row.destination == Destination::kCodeWindow) {
            request.module = "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n";
        }
        const PreviewResult preview = MakePreview(request);
        EXPECT_EQ(preview.text.find("Attribute Grow.VB_Description = \"Makes it larger\"") !=
                      std::string::npos,
                  row.shown)
            << preview.text;
        const bool told =
            std::any_of(preview.warnings.begin(), preview.warnings.end(), [](const Warning& w) {
                return w.field == Field::kDescription &&
                       w.message.find("left out") != std::string::npos;
            });
        EXPECT_EQ(told, row.told);
        // Without a description there is nothing to say.
        request.current.description.clear();
        for (const Warning& w : MakePreview(request).warnings) {
            EXPECT_NE(w.field, Field::kDescription) << w.message;
        }
    }
}

}  // namespace
}  // namespace stubsmith
