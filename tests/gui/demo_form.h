// A small form built from the toolkit's controls, with handlers that record what they saw: the
// form that the binder's tests show.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"

namespace stubsmith::test_support {

/// A page of a wizard: a picture box with drawn lines and an image, a titled and an untitled
/// frame, option buttons, check boxes, a single-line and a multi-line text box, an editable
/// and a list-only combo box, buttons with access keys, a default and a cancel button, a line,
/// and a popup menu that a right press on the Options button opens.
struct DemoForm {
    Form form{"frmDemo", "Demo Procedure", {1200, 900, 7200, 3900}};

    PictureBox picPage{form, "picPage"};
    Image imgArt{form, "imgArt"};
    Label lblName{form, "lblName"};
    TextBox txtName{form, "txtName"};
    Label lblType{form, "lblType"};
    ComboBox cboType{form, "cboType"};
    Frame fraKind{form, "fraKind"};
    OptionButton optSub{form, "optKind", 0};
    OptionButton optFunction{form, "optKind", 1};
    OptionButton optProperty{form, "optKind", 2};
    Frame fraScope{form, "fraScope"};
    CheckBox chkPublic{form, "chkPublic"};
    CheckBox chkStatic{form, "chkStatic"};
    ComboBox cboScope{form, "cboScope"};
    Label lblParams{form, "lblParams"};
    TextBox txtParams{form, "txtParams"};
    Line linRule{form, "linRule"};
    CommandButton cmdOptions{form, "cmdOptions"};
    CommandButton cmdHelp{form, "cmdHelp"};
    CommandButton cmdCancel{form, "cmdCancel"};
    CommandButton cmdFinish{form, "cmdFinish"};
    Menu mnuEdit{"mnuEdit", "&Edit"};

    // What the handlers saw.
    int finishClicks = 0;
    int cancelClicks = 0;
    int optionsClicks = 0;
    int optionsPressesCancelled = 0;
    std::vector<std::pair<MouseButton, int>> optionsMouseDowns;  // button, shift
    std::vector<int> kindClicks;
    std::vector<int> menuChoices;
    int paramChanges = 0;

    /// The service that the right press on Options pops the menu up with, and whether the
    /// right button may choose from it.
    PopupMenuService* popups = nullptr;
    bool menuTakesRightButton = true;

    DemoForm() {
        picPage.SetGeometry({120, 120, 6960, 1080});
        picPage.Print({{"Name the procedure and choose its kind.", 0x000000}});
        picPage.Print({{"Ctrl+P", 0xC00000},
                       {" in the parameters types ", 0x000000},
                       {"ParamArray", 0x0000C0},
                       {".", 0x000000}});
        picPage.Print({{"Caf\xe9 cr\xe8me \x80 5", 0x006000}});
        imgArt.SetContainer(&picPage);
        imgArt.SetGeometry({6000, 60, 900, 900});
        imgArt.SetPicture("demo");

        lblName.SetCaption("&Name:");
        lblName.SetGeometry({120, 1350, 1200, 255});
        txtName.SetGeometry({1380, 1290, 3000, 315});
        lblType.SetCaption("T&ype:");
        lblType.SetGeometry({4500, 1350, 600, 255});
        cboType.SetGeometry({5160, 1290, 1920, 315});
        for (const char* type : {"Integer", "Long", "String", "Variant"}) cboType.AddItem(type);
        cboType.SetText("Integer");

        fraKind.SetCaption("Kind");
        fraKind.SetGeometry({120, 1740, 2400, 1320});
        for (OptionButton* option : {&optSub, &optFunction, &optProperty}) {
            option->SetContainer(&fraKind);
            option->onClick = [this](int index) { kindClicks.push_back(index); };
        }
        optSub.SetCaption("&Sub");
        optSub.SetGeometry({120, 300, 2100, 255});
        optFunction.SetCaption("F&unction");
        optFunction.SetGeometry({120, 600, 2100, 255});
        optProperty.SetCaption("&Property");
        optProperty.SetGeometry({120, 900, 2100, 255});
        optSub.SetValue(true);
        kindClicks.clear();

        fraScope.SetGeometry({2640, 1740, 1860, 1320});  // a frame without a title
        chkPublic.SetContainer(&fraScope);
        chkPublic.SetCaption("Pu&blic");
        chkPublic.SetGeometry({120, 180, 1620, 255});
        chkPublic.SetValue(1);
        chkStatic.SetContainer(&fraScope);
        chkStatic.SetCaption("S&tatic");
        chkStatic.SetGeometry({120, 480, 1620, 255});
        cboScope.SetContainer(&fraScope);
        cboScope.SetStyle(ComboStyle::kDropDownList);
        cboScope.SetGeometry({120, 840, 1620, 315});
        cboScope.AddItem("Module");
        cboScope.AddItem("Project");
        cboScope.SetListIndex(0);

        lblParams.SetCaption("P&arameters:");
        lblParams.SetGeometry({4620, 1740, 2460, 255});
        txtParams.SetMultiLine(true);
        txtParams.SetScrollBars(ScrollBars::kVertical);
        txtParams.SetGeometry({4620, 2010, 2460, 1050});
        txtParams.onChange = [this] { ++paramChanges; };
        // Ctrl with a letter types no control character: three of them type a keyword.
        txtParams.onKeyPress = [this](KeyPressEvent& event) {
            const bool ctrl = (event.shift & kCtrlMask) != 0;
            if (!ctrl || event.keyCode < 'A' || event.keyCode > 'Z') return;
            if (event.keyCode == 'P') txtParams.SetSelText("ParamArray ");
            if (event.keyCode == 'O') txtParams.SetSelText("Optional ");
            if (event.keyCode == 'B') txtParams.SetSelText("ByVal ");
            event.keyAscii = 0;
        };

        linRule.SetEnds(120, 3210, 7080, 3210);

        cmdOptions.SetCaption("&Options...");
        cmdOptions.SetGeometry({120, 3360, 1215, 375});
        cmdOptions.onClick = [this] { ++optionsClicks; };
        cmdOptions.onPressCancelled = [this] { ++optionsPressesCancelled; };
        cmdOptions.onMouseDown = [this](MouseButton button, int shift, int, int) {
            optionsMouseDowns.emplace_back(button, shift);
            if (button == MouseButton::kRight && popups != nullptr) {
                form.PopupMenu(mnuEdit,
                               {cmdOptions.Left(), cmdOptions.Top() + cmdOptions.Height(),
                                menuTakesRightButton},
                               *popups);
            }
        };
        cmdHelp.SetCaption("&Help");
        cmdHelp.SetGeometry({1455, 3360, 1215, 375});
        cmdCancel.SetCaption("Cancel");
        cmdCancel.SetCancel(true);
        cmdCancel.SetGeometry({4545, 3360, 1215, 375});
        cmdCancel.onClick = [this] { ++cancelClicks; };
        cmdFinish.SetCaption("&Finish");
        cmdFinish.SetDefault(true);
        cmdFinish.SetGeometry({5865, 3360, 1215, 375});
        cmdFinish.onClick = [this] { ++finishClicks; };

        for (const char* item : {"&Cut", "C&opy", "-", "&Paste", "Hidden", "Select &All"}) {
            mnuEdit.AddItem(item);
        }
        mnuEdit.SetItemEnabled(3, false);
        mnuEdit.SetItemVisible(4, false);
        mnuEdit.onClick = [this](int index) { menuChoices.push_back(index); };

        // Tab order: each label just before the control its access key reaches.
        int tab = 0;
        for (Control* control : std::initializer_list<Control*>{
                 &lblName, &txtName, &lblType, &cboType, &fraKind, &optSub, &optFunction,
                 &optProperty, &fraScope, &chkPublic, &chkStatic, &cboScope, &lblParams, &txtParams,
                 &cmdOptions, &cmdHelp, &cmdCancel, &cmdFinish}) {
            control->SetTabIndex(tab++);
        }
        form.SetFocus(txtName);
    }
};

}  // namespace stubsmith::test_support
