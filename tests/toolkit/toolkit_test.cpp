// The form toolkit without a display: what its controls do when code or a user acts on them,
// the focus and the keys, access keys, popup menus, and the changes a view hears of.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/signal.h"
#include "tests/support/scripted_popup_menu.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"

namespace stubsmith {
namespace {

// A small form: a page with two groups of options (one in a frame), a check box, a
// single-line and a multi-line box, a combo box, a label before the single-line box, and
// the default and cancel buttons.
class ToolkitTest : public testing::Test {
  protected:
    ToolkitTest() {
        frame.SetContainer(&page);
        for (OptionButton* o : {&inFrame0, &inFrame1}) o->SetContainer(&frame);
        for (Control* c : std::initializer_list<Control*>{&onPage0, &onPage1, &check, &label,
                                                          &single, &multi, &combo}) {
            c->SetContainer(&page);
        }
        int tab = 0;
        for (Control* c :
             std::initializer_list<Control*>{&inFrame0, &inFrame1, &onPage0, &onPage1, &check,
                                             &label, &single, &multi, &combo, &ok, &cancel}) {
            c->SetTabIndex(tab++);
        }
        inFrame0.SetCaption("&Alpha");
        inFrame1.SetCaption("&Beta");
        onPage0.SetCaption("&Gamma");
        onPage1.SetCaption("&Delta");
        check.SetCaption("&Check");
        label.SetCaption("&Name is");
        ok.SetCaption("&OK");
        cancel.SetCaption("Cance&l");
        multi.SetMultiLine(true);
        ok.SetDefault(true);
        cancel.SetCancel(true);
        ok.onClick = [this] { clicks.push_back("ok"); };
        cancel.onClick = [this] { clicks.push_back("cancel"); };
        inFrame0.onClick = [this](int) { clicks.push_back("alpha"); };
        inFrame1.onClick = [this](int) { clicks.push_back("beta"); };
        check.onClick = [this] { clicks.push_back("check " + std::to_string(check.Value())); };
    }

    Form form{"frmTest", "Test", {0, 0, 6000, 4000}};
    PictureBox page{form, "picPage", 0};
    Frame frame{form, "fraGroup"};
    OptionButton inFrame0{form, "optInFrame", 0};
    OptionButton inFrame1{form, "optInFrame", 1};
    OptionButton onPage0{form, "optOnPage", 0};
    OptionButton onPage1{form, "optOnPage", 1};
    CheckBox check{form, "chkCheck"};
    Label label{form, "lblName"};
    TextBox single{form, "txtSingle"};
    TextBox multi{form, "txtMulti"};
    ComboBox combo{form, "cboCombo"};
    CommandButton ok{form, "cmdOk"};
    CommandButton cancel{form, "cmdCancel"};
    std::vector<std::string> clicks;
};

TEST_F(ToolkitTest, OptionsExcludeEachOtherWithinTheirContainerAndCodeRunsTheClick) {
    inFrame0.SetValue(true);
    onPage1.SetValue(true);
    EXPECT_TRUE(inFrame0.Value());
    EXPECT_TRUE(onPage1.Value()) << "another container keeps its own selection";
    inFrame1.SetValue(true);
    EXPECT_FALSE(inFrame0.Value());
    EXPECT_TRUE(onPage1.Value());
    // Selecting in code runs the handler, also when the option is selected already.
    inFrame1.SetValue(true);
    EXPECT_EQ(clicks, (std::vector<std::string>{"alpha", "beta", "beta"}));
    // A hidden or disabled option does not take the user's click.
    page.SetVisible(false);
    inFrame0.Click();
    page.SetVisible(true);
    frame.SetEnabled(false);
    inFrame0.Click();
    EXPECT_TRUE(inFrame1.Value());
}

TEST_F(ToolkitTest, CheckBoxStatesAndClicks) {
    check.SetValue(2);
    check.SetValue(2);  // no change, no click
    check.Click();      // greyed becomes checked
    check.Click();      // checked becomes unchecked
    check.SetValue(7);  // outside the states: the nearest one
    EXPECT_EQ(clicks, (std::vector<std::string>{"check 2", "check 1", "check 0", "check 2"}));
    // A disabled box, or one whose container is disabled or hidden, takes no user's click.
    clicks.clear();
    check.SetEnabled(false);
    check.Click();
    check.SetEnabled(true);
    page.SetEnabled(false);
    check.Click();
    page.SetEnabled(true);
    page.SetVisible(false);
    check.Click();
    EXPECT_EQ(check.Value(), 2);
    EXPECT_TRUE(clicks.empty());
    page.SetVisible(true);
    CheckBox framed{form, "chkFramed"};
    framed.SetContainer(&frame);
    frame.SetEnabled(false);
    framed.Click();
    EXPECT_EQ(framed.Value(), 0) << "a disabled frame keeps its box as it is";
    frame.SetEnabled(true);
    framed.Click();
    EXPECT_EQ(framed.Value(), 1);
}

TEST(SignalTest, ConnectionsAreScoped) {
    Signal<int> signal;
    std::vector<std::string> heard;
    Connection first =
        signal.Connect([&](int n) { heard.push_back("first " + std::to_string(n)); });
    {
        const Connection second =
            signal.Connect([&](int n) { heard.push_back("second " + std::to_string(n)); });
        signal.Emit(1);
    }
    signal.Emit(2);  // the second connection has gone, and its listener with it
    Connection moved = std::move(first);
    signal.Emit(3);
    moved.Disconnect();
    signal.Emit(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "first 2", "first 3"}));
    EXPECT_TRUE(signal.Empty());
}

TEST(SignalTest, AListenerDisconnectedDuringAnEmissionIsNotCalledAgain) {
    Signal<> signal;
    std::vector<std::string> heard;
    Connection later;
    const Connection first = signal.Connect([&] {
        heard.push_back("first");
        later.Disconnect();  // its owner goes, say
    });
    later = signal.Connect([&] { heard.push_back("later"); });
    signal.Emit();
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST(SignalTest, AConnectionMayOutliveItsSignal) {
    Connection connection;
    {
        Signal<> signal;
        connection = signal.Connect([] {});
        EXPECT_TRUE(connection.Connected());
    }
    connection.Disconnect();  // nothing to reach, and nothing happens
    EXPECT_FALSE(connection.Connected());
}

// A form whose controls its owner makes and destroys, as a designed form does.
struct OwnedForm {
    struct Controls {
        Form form{"frmOwned", "Owned", {0, 0, 3000, 2000}};
        CommandButton close{form, "cmdClose"};
        CommandButton other{form, "cmdOther"};
    };
    std::unique_ptr<Controls> controls = std::make_unique<Controls>();
    std::vector<std::string> events;
    void Unload() {
        controls->form.RequestUnload([this] {
            events.push_back("unloaded");
            controls.reset();
        });
    }
};

TEST(EventScopeTest, AnUnloadAskedForInsideAnEventWaitsForTheOutermostOne) {
    OwnedForm owned;
    const Connection heard =
        owned.controls->form.Unloading.Connect([&] { owned.events.push_back("unloading"); });
    owned.controls->close.onClick = [&] {
        owned.Unload();
        // The handler goes on with its controls in place.
        owned.events.push_back(owned.controls ? "still loaded" : "gone");
        owned.controls->other.Click();
    };
    owned.controls->other.onClick = [&] { owned.events.push_back("other"); };
    owned.controls->form.PressKey(KeyStroke::Key(keys::kSpace));  // nothing has the focus
    ASSERT_TRUE(owned.controls->form.SetFocus(owned.controls->close));
    owned.controls->form.PressKey(KeyStroke::Key(keys::kSpace));
    EXPECT_EQ(owned.controls, nullptr);
    EXPECT_EQ(owned.events,
              (std::vector<std::string>{"still loaded", "other", "unloading", "unloaded"}));
}

TEST(EventScopeTest, AnUnloadOutsideAnyEventRunsAtOnce) {
    OwnedForm owned;
    owned.Unload();
    EXPECT_EQ(owned.controls, nullptr);
    EXPECT_EQ(owned.events, std::vector<std::string>{"unloaded"});
}

TEST_F(ToolkitTest, TextBoxSelectionAndChange) {
    int changes = 0;
    single.onChange = [&changes] { ++changes; };
    single.SetText("Dim x");
    EXPECT_EQ(single.SelStart(), 0);
    single.SetSelStart(4);
    single.SetSelLength(10);  // clamped to the text
    EXPECT_EQ(single.SelLength(), 1);
    EXPECT_EQ(single.SelText(), "x");
    single.SetSelText("total");
    EXPECT_EQ(single.Text(), "Dim total");
    EXPECT_EQ(single.SelStart(), 9);
    single.SetText("Dim total");  // the same text changes nothing
    single.SetSelStart(99);
    EXPECT_EQ(single.SelStart(), 9);
    single.UserEdited("Dim totals", 10, 0);
    EXPECT_EQ(changes, 3);
}

TEST_F(ToolkitTest, ComboBoxListTextAndEvents) {
    std::vector<std::string> events;
    combo.onClick = [&] { events.push_back("click " + combo.Text()); };
    combo.onChange = [&] { events.push_back("change " + combo.Text()); };
    combo.AddItem("CItem");
    combo.AddItem("CList");
    combo.SetText("COther");  // typed: no item
    EXPECT_EQ(combo.ListIndex(), -1);
    combo.Choose(1);
    EXPECT_EQ(combo.Text(), "CList");
    combo.SetText("CItem");  // typing an item's text selects it
    EXPECT_EQ(combo.ListIndex(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"change COther", "click CList", "change CList",
                                                "change CItem"}));
    combo.SetStyle(ComboStyle::kDropDownList);
    combo.SetText("Nothing of the list");
    EXPECT_EQ(combo.Text(), "CItem") << "a list takes only its own items";
}

TEST_F(ToolkitTest, FocusNeedsAControlThatCanTakeIt) {
    EXPECT_TRUE(form.SetFocus(single));
    EXPECT_FALSE(form.SetFocus(label)) << "a label takes no focus";
    EXPECT_FALSE(form.SetFocus(frame));
    EXPECT_EQ(form.ActiveControl(), &single);
    page.SetVisible(false);
    EXPECT_EQ(form.ActiveControl(), nullptr) << "a control that is hidden gives its focus up";
    EXPECT_FALSE(form.SetFocus(multi));
    page.SetVisible(true);
    single.SetEnabled(false);
    EXPECT_FALSE(form.SetFocus(single));
}

TEST_F(ToolkitTest, KeysReachPreviewThenTheFormThenTheControl) {
    std::vector<std::string> seen;
    form.SetKeyPreview(true);
    form.onKeyDown = [&](int& keyCode, int) {
        seen.push_back("preview " + std::to_string(keyCode));
        if (keyCode == keys::kF1) keyCode = 0;
    };
    multi.onKeyPress = [&](KeyPressEvent& event) {
        seen.push_back("press " + std::to_string(event.keyAscii));
        if (event.keyAscii == 16) {  // Ctrl+P: the handler's own insertion
            event.keyAscii = 0;
            multi.SetSelText("Optional ");
        }
    };
    ASSERT_TRUE(form.SetFocus(multi));
    form.Type("ab");
    multi.SetSelStart(1);
    form.PressKey(KeyStroke::Ctrl('P'));
    EXPECT_EQ(multi.Text(), "aOptional b");
    EXPECT_EQ(form.OfferKey(KeyStroke::Key(keys::kF1)), KeyOutcome::kHandled);
    // Enter presses the default button, also in a multi-line box; Ctrl+Enter types a line.
    form.PressKey(KeyStroke::Key(keys::kReturn));
    form.PressKey(KeyStroke::Key(keys::kReturn, kCtrlMask));
    EXPECT_EQ(multi.Text(), "aOptional \r\nb");
    form.PressKey(KeyStroke::Key(keys::kEscape));
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "cancel"}));
    // Backspace takes a line break as one.
    form.PressKey(KeyStroke::Key(keys::kBack));
    EXPECT_EQ(multi.Text(), "aOptional b");
    EXPECT_EQ(seen.front(), "preview 65") << seen.front();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "press 10"), seen.end()) << "Ctrl+Enter";
    EXPECT_NE(std::find(seen.begin(), seen.end(), "press 8"), seen.end()) << "Backspace";
}

TEST_F(ToolkitTest, TabFollowsTheTabOrderAndStopsOnceInAGroupOfOptions) {
    inFrame1.SetValue(true);
    ASSERT_TRUE(form.SetFocus(inFrame1));
    std::vector<std::string> order;
    for (int i = 0; i < 7; ++i) {
        form.PressKey(KeyStroke::Key(keys::kTab));
        order.push_back(form.ActiveControl()->DisplayName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"optOnPage(0)", "chkCheck", "txtSingle", "txtMulti",
                                               "cboCombo", "cmdOk", "cmdCancel"}));
    form.PressKey(KeyStroke::Key(keys::kTab, kShiftMask));
    EXPECT_EQ(form.ActiveControl(), &ok);
}

TEST_F(ToolkitTest, AccessKeysActOnTheirControl) {
    form.PressKey(KeyStroke::Alt('B'));
    EXPECT_TRUE(inFrame1.Value());
    EXPECT_EQ(form.ActiveControl(), &inFrame1);
    form.PressKey(KeyStroke::Alt('c'));
    EXPECT_EQ(check.Value(), 1);
    // A label's access key moves the focus to the control after it in tab order.
    form.PressKey(KeyStroke::Alt('N'));
    EXPECT_EQ(form.ActiveControl(), &single);
    form.PressKey(KeyStroke::Alt('O'));
    EXPECT_EQ(clicks.back(), "ok");
    // Two controls with one key: the key moves between them and acts on neither.
    onPage0.SetCaption("&Omega");
    const std::size_t before = clicks.size();
    form.PressKey(KeyStroke::Alt('O'));
    const Control* first = form.ActiveControl();
    form.PressKey(KeyStroke::Alt('O'));
    EXPECT_NE(form.ActiveControl(), first);
    EXPECT_EQ(clicks.size(), before);
    EXPECT_FALSE(onPage0.Value());
}

TEST_F(ToolkitTest, MouseDownComesBeforeTheClickWithItsModifiers) {
    std::vector<std::string> events;
    ok.onMouseDown = [&](MouseButton button, int shift, int, int) {
        events.push_back("down " + std::to_string(static_cast<int>(button)) + " " +
                         std::to_string(shift));
    };
    ok.onClick = [&] { events.push_back("click"); };
    ok.Press(MouseButton::kLeft, kShiftMask | kAltMask);
    ok.Press(MouseButton::kRight, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"down 1 5", "click", "down 2 0"}));
}

TEST_F(ToolkitTest, AMouseClickIsAPressAndAReleaseOverTheButton) {
    std::vector<std::string> events;
    ok.onMouseDown = [&](MouseButton button, int shift, int, int) {
        events.push_back("down " + std::to_string(static_cast<int>(button)) + " " +
                         std::to_string(shift));
    };
    ok.onClick = [&] { events.push_back("click"); };
    ok.onPressCancelled = [&] { events.push_back("cancelled"); };
    struct Row {
        const char* name;
        std::function<void()> user;
        std::vector<std::string> events;
    };
    const Row rows[] = {
        {"released over it",
         [&] {
             ok.MouseDown(MouseButton::kLeft, kCtrlMask);
             ok.MouseUp(MouseButton::kLeft, true);
         },
         {"down 1 2", "click"}},
        {"released off it",
         [&] {
             ok.MouseDown(MouseButton::kLeft, kShiftMask);
             ok.MouseUp(MouseButton::kLeft, false);
         },
         {"down 1 1", "cancelled"}},
        {"the right button",
         [&] {
             ok.MouseDown(MouseButton::kRight, 0);
             ok.MouseUp(MouseButton::kRight, true);
         },
         {"down 2 0"}},
        {"a release without a press", [&] { ok.MouseUp(MouseButton::kLeft, true); }, {}},
        {"released twice",
         [&] {
             ok.Press(MouseButton::kLeft, 0);
             ok.MouseUp(MouseButton::kLeft, true);
         },
         {"down 1 0", "click"}},
        {"disabled while pressed",
         [&] {
             ok.MouseDown(MouseButton::kLeft, 0);
             ok.SetEnabled(false);
             ok.MouseUp(MouseButton::kLeft, true);
             ok.SetEnabled(true);
         },
         {"down 1 0", "cancelled"}},
        {"a hidden button",
         [&] {
             ok.SetVisible(false);
             ok.Press(MouseButton::kLeft, 0);
             ok.SetVisible(true);
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        events.clear();
        row.user();
        EXPECT_EQ(events, row.events);
        EXPECT_FALSE(ok.Pressed());
    }
}

TEST_F(ToolkitTest, PopupReturnsAfterTheChosenItemRan) {
    Menu menu("mnuTest", "Test");
    for (const char* caption : {"&One", "-", "T&wo", "&Three"}) menu.AddItem(caption);
    std::vector<int> chosen;
    menu.onClick = [&](int index) { chosen.push_back(index); };
    menu.SetItemEnabled(2, false);
    ScriptedPopupMenuService popups;
    popups.Choose("Two");  // disabled: the menu is dismissed
    popups.Choose("Three");
    popups.Dismiss();
    for (int i = 0; i < 3; ++i) form.PopupMenu(menu, {10, 20, i == 1}, popups);
    EXPECT_EQ(chosen, std::vector<int>{3});
    ASSERT_EQ(popups.Shown().size(), 3u);
    EXPECT_FALSE(popups.Shown()[0].items[2].enabled) << "the state at the time of the popup";
    EXPECT_EQ(popups.Shown()[1].place, (PopupPlace{10, 20, true}));
}

TEST_F(ToolkitTest, OnlyASizableFormIsResizedByTheUserAndNeverBelowItsLeastSize) {
    int resized = 0;
    form.onResize = [&] { ++resized; };
    form.Resize(8000, 5000);
    EXPECT_EQ(form.Geometry(), (Rect{0, 0, 6000, 4000})) << "a fixed window keeps its size";
    EXPECT_EQ(resized, 0);
    form.SetSizable(true);
    form.SetMinimumSize(6000, 4000);
    form.Resize(8000, 5000);
    EXPECT_EQ(form.Geometry(), (Rect{0, 0, 8000, 5000}));
    form.Resize(100, 4500);
    EXPECT_EQ(form.Geometry(), (Rect{0, 0, 6000, 4500})) << "at least the least width";
    form.Resize(6000, 4500);
    EXPECT_EQ(resized, 2) << "a size that changes nothing runs no Resize";
}

TEST_F(ToolkitTest, ASplitterAsksItsHandlerWhereToGoWhileItCanBeUsed) {
    Splitter bar{form, "splBar"};
    bar.SetGeometry({0, 1000, 6000, 90});
    std::vector<int> asked;
    bar.onDrag = [&](int top) { asked.push_back(top); };
    bar.DragTo(800);
    EXPECT_EQ(asked, std::vector<int>{800});
    EXPECT_EQ(bar.Top(), 1000) << "the handler places it";
    EXPECT_FALSE(bar.Focusable());
    bar.SetEnabled(false);
    bar.DragTo(700);
    bar.SetEnabled(true);
    bar.SetVisible(false);
    bar.DragTo(600);
    EXPECT_EQ(asked, std::vector<int>{800});
}

TEST_F(ToolkitTest, EveryChangeIsHeard) {
    std::vector<ControlChange> heard;
    const Connection controlListener =
        single.Changed().Connect([&](Control&, ControlChange change) { heard.push_back(change); });
    std::vector<FormChange> formHeard;
    const Connection formListener =
        form.Changed.Connect([&](FormChange change) { formHeard.push_back(change); });
    single.SetText("x");
    single.SetEnabled(false);
    single.SetVisible(false);
    single.Move(10, 20);
    form.SetCaption("Other");
    EXPECT_EQ(heard, (std::vector<ControlChange>{ControlChange::kText, ControlChange::kSelection,
                                                 ControlChange::kEnabled, ControlChange::kVisible,
                                                 ControlChange::kGeometry}));
    EXPECT_EQ(formHeard, std::vector<FormChange>{FormChange::kCaption});
}

TEST(CaptionTest, AccessKeysAndShownText) {
    EXPECT_EQ(AccessKeyOf("Para&mArray"), 'M');
    EXPECT_EQ(AccessKeyOf("Fish && &Chips"), 'C');
    EXPECT_EQ(AccessKeyOf("?"), 0);
    EXPECT_EQ(CaptionText("Para&mArray"), "ParamArray");
    EXPECT_EQ(CaptionText("Fish && &Chips"), "Fish & Chips");
}

}  // namespace
}  // namespace stubsmith
