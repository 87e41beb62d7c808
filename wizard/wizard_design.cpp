// The design of the wizard form: every control with its caption, list, design state,
// geometry in twips and tab order, as the form starts at each load.
#include "wizard/wizard_form.h"

namespace stubsmith {

const std::array<std::string_view, 10> kBasicTypes = {"Integer", "Long",   "String", "Boolean",
                                                      "Variant", "Single", "Double", "Currency",
                                                      "Byte",    "Date"};

const std::array<std::string_view, 47> kVBObjects = {
    "CheckBox",    "ComboBox",    "CommandButton", "CommonDialog", "Control",      "Collection",
    "Data",        "DBCombo",     "DBGrid",        "DBList",       "DirListBox",   "DriveListBox",
    "FileListBox", "Form",        "Grid",          "HScrollBar",   "Image",        "ImageList",
    "Label",       "Line",        "ListBox",       "ListView",     "MaskEdBox",    "MDIForm",
    "Menu",        "MSRDC",       "Object",        "OLE",          "OptionButton", "PictureBox",
    "ProgressBar", "RichTextBox", "Shape",         "Slider",       "SSChech",      "SSCommand",
    "SSFrame",     "SSOption",    "SSPanel",       "SSRibbon",     "SSTab",        "TabStrip",
    "TextBox",     "Timer",       "Toolbar",       "TreeView",     "VScrollBar"};

namespace {

// The design's geometry, in twips. The form is 7170 by 4320 inside; the pictures stand at
// the left of the pages, and the pages leave room at their top for the explanation.
constexpr int kFormWidth = 7170;
constexpr int kFormHeight = 4320;
constexpr int kButtonTop = 3975;
constexpr int kButtonWidth = 990;
constexpr int kButtonHeight = 315;
constexpr int kPictureWidth = 1325;
constexpr int kPageTop = 200;
constexpr int kPageLeft = 1725;
constexpr int kPageWidth = 5245;
constexpr int kPageHeight = 3600;
constexpr int kRow = 285;      // an option button or check box
constexpr int kField = 315;    // a single-line text box or combo box
constexpr int kLineGap = 225;  // a line of the explanation

// Where a page's controls start: below its explanation of `lines` lines.
constexpr int Below(int lines) { return lines * kLineGap + 120; }

// The pictures of the design, by page (1 to 12); empty for a page without one.
constexpr std::array<std::string_view, 12> kPagePictures = {
    "page01", "", "", "", "page05", "page06", "", "page08", "", "", "page11", "page12"};

// Tab indexes are given in the order of the calls, so the order of the pages' tables is
// the order of Tab.
class TabOrder {
  public:
    void Next(Control& control) { control.SetTabIndex(next_++); }

  private:
    int next_ = 0;
};

void Place(Control& control, Control* container, int left, int top, int width, int height) {
    control.SetContainer(container);
    control.SetGeometry({left, top, width, height});
}

}  // namespace

WizardControls::WizardControls()
    : form("frmRoutineWiz", std::string(kWizardTitle), {0, 0, kFormWidth, kFormHeight}) {
    form.SetKeyPreview(true);
    TabOrder tab;

    // The pages and their pictures stand on the form; the layout puts them in their place.
    for (int n = 0; n < 12; ++n) {
        PictureBox& page = picPage(n);
        Place(page, nullptr, kPageLeft, kPageTop, kPageWidth, kPageHeight);
        page.SetTabStop(false);
        Image& slide = imgSlide(n);
        Place(slide, nullptr, 200, kPageTop, kPictureWidth, kPageHeight);
        slide.SetPicture(std::string(kPagePictures[static_cast<std::size_t>(n)]));
    }
    // The separator above the buttons: a dark line and a light one below it.
    wizLine(0).SetEnds(0, 3870, kFormWidth, 3870);
    wizLine(0).SetColor(0x808080);
    wizLine(1).SetEnds(0, 3885, kFormWidth, 3885);
    wizLine(1).SetColor(0xFFFFFF);

    // Page 1: the name, and the kind in an untitled frame (two columns).
    PictureBox* page = &picPage(0);
    Place(txtProcName, page, 0, Below(7), 3615, kField);
    tab.Next(txtProcName);
    Place(fraProcType, page, 0, Below(7) + 480, kPageWidth, 1230);
    static constexpr std::array<std::string_view, 5> kKinds = {
        "&Sub", "F&unction", "&Property", "&Read-only Property", "&Write-only Property"};
    for (int i = 0; i < 5; ++i) {
        OptionButton& option = optProcType(i);
        option.SetCaption(std::string(kKinds[static_cast<std::size_t>(i)]));
        const bool left = i < 2;
        Place(option, &fraProcType, left ? 240 : 2640, 240 + 300 * (left ? i : i - 2),
              left ? 2160 : 2400, kRow);
        tab.Next(option);
    }

    // Page 2: the return type; each category's input to the right of its option.
    page = &picPage(1);
    static constexpr std::array<std::string_view, 4> kCategories = {
        "Basic &Data type", "&User Defined Type", "VB &Object", "&Class object"};
    Control* inputs[4] = {&cboBasicType, &txtUDT, &cboVBObject, &cboClassObject};
    for (int i = 0; i < 4; ++i) {
        OptionButton& option = optReturnType(i);
        option.SetCaption(std::string(kCategories[static_cast<std::size_t>(i)]));
        const int top = Below(2) + 240 + 480 * i;
        Place(option, page, 0, top + 15, 2055, kRow);
        tab.Next(option);
        Place(*inputs[i], page, 2160, top, 2655, kField);
        tab.Next(*inputs[i]);
    }
    cboBasicType.SetStyle(ComboStyle::kDropDownList);
    cboVBObject.SetStyle(ComboStyle::kDropDownList);
    cboClassObject.SetStyle(ComboStyle::kDropDownCombo);

    // Page 3: scope, and the two switches, each group in an untitled frame.
    page = &picPage(2);
    Place(fraScope, page, 0, Below(5), kPageWidth, 765);
    optScope(0).SetCaption("&Public");
    optScope(1).SetCaption("Pri&vate");
    Place(optScope(0), &fraScope, 240, 270, 2160, kRow);
    Place(optScope(1), &fraScope, 2640, 270, 2160, kRow);
    tab.Next(optScope(0));
    tab.Next(optScope(1));
    Place(fraSwitches, page, 0, Below(5) + 885, kPageWidth, 1005);
    chkStatic.SetCaption("All variables declared as &Static");
    chkPreventRecorsive.SetCaption("Prevent &Recursive calls");
    Place(chkStatic, &fraSwitches, 240, 270, 4800, kRow);
    Place(chkPreventRecorsive, &fraSwitches, 240, 600, 4800, kRow);
    tab.Next(chkStatic);
    tab.Next(chkPreventRecorsive);

    // Page 4: the parameters, the keyword button at the box's top right, the switch below.
    page = &picPage(3);
    Place(txtParameters, page, 0, Below(7), 2865, 1440);
    txtParameters.SetMultiLine(true);
    txtParameters.SetScrollBars(ScrollBars::kBoth);
    tab.Next(txtParameters);
    cmdKeywords.SetCaption("&Keyword List");
    Place(cmdKeywords, page, 2985, Below(7), 1455, 345);
    tab.Next(cmdKeywords);
    chkMissingValues.SetCaption("Process &Missing Values");
    Place(chkMissingValues, page, 0, Below(7) + 1500, 2865, kRow);
    chkMissingValues.SetValue(1);
    chkMissingValues.SetEnabled(false);
    tab.Next(chkMissingValues);

    // Page 5: the remark, the parameter template switch, the placement below them.
    page = &picPage(4);
    Place(txtRemark, page, 0, Below(3), kPageWidth, 1020);
    txtRemark.SetMultiLine(true);
    txtRemark.SetScrollBars(ScrollBars::kVertical);
    tab.Next(txtRemark);
    chkParamDescription.SetCaption("Add &Parameter description template");
    Place(chkParamDescription, page, 0, Below(3) + 1110, kPageWidth, kRow);
    tab.Next(chkParamDescription);
    static constexpr std::array<std::string_view, 3> kPlacements = {
        "&1. Do not add remark banner", "&2. Add remarks Before the first line of the routine",
        "&3. Add remarks After the first line of the routine"};
    for (int i = 0; i < 3; ++i) {
        optRemark(i).SetCaption(std::string(kPlacements[static_cast<std::size_t>(i)]));
        Place(optRemark(i), page, 0, Below(3) + 1485 + 330 * i, kPageWidth, kRow);
        tab.Next(optRemark(i));
    }

    // Pages 6 and 7: the error handlers, the label to the right of "On Error Goto".
    static constexpr std::array<std::string_view, 3> kHandlers = {
        "&1. No error handler", "&2. On Error Resume Next", "&3. On Error Goto"};
    const auto handlerPage = [&](ControlArray<OptionButton>& options, TextBox& label,
                                 PictureBox& container, int lines) {
        for (int i = 0; i < 3; ++i) {
            options(i).SetCaption(std::string(kHandlers[static_cast<std::size_t>(i)]));
            Place(options(i), &container, 0, Below(lines) + 120 + 390 * i, i == 2 ? 1935 : 3600,
                  kRow);
            tab.Next(options(i));
        }
        Place(label, &container, 2040, Below(lines) + 120 + 390 * 2 - 15, 2775, kField);
        tab.Next(label);
    };
    handlerPage(optErrorHandler, txtErrorHandlerLabel, picPage(5), 2);
    handlerPage(optErrorHandler2, txtErrorHandlerLabel2, picPage(6), 5);

    // Page 8: the local variables and their keyword button.
    page = &picPage(7);
    Place(txtVariables, page, 0, Below(7), 2865, 1590);
    txtVariables.SetMultiLine(true);
    txtVariables.SetScrollBars(ScrollBars::kBoth);
    tab.Next(txtVariables);
    cmdKeywords2.SetCaption("&Keyword List");
    Place(cmdKeywords2, page, 2985, Below(7), 1455, 345);
    tab.Next(cmdKeywords2);

    // Page 9: the private member variable, its name to the right of "Yes".
    page = &picPage(8);
    optPrivateVar(0).SetCaption("&No");
    optPrivateVar(1).SetCaption("&Yes");
    Place(optPrivateVar(0), page, 0, Below(5) + 120, 1200, kRow);
    tab.Next(optPrivateVar(0));
    Place(optPrivateVar(1), page, 0, Below(5) + 510, 1200, kRow);
    tab.Next(optPrivateVar(1));
    Place(txtPrivateVar, page, 1320, Below(5) + 495, 2775, kField);
    tab.Next(txtPrivateVar);

    // Page 10: the values, and to their right the switches and the first value.
    page = &picPage(9);
    Place(txtEnumValues, page, 0, Below(7), 2865, 1755);
    txtEnumValues.SetMultiLine(true);
    txtEnumValues.SetScrollBars(ScrollBars::kBoth);
    tab.Next(txtEnumValues);
    chkCaseSensitive.SetCaption("&Case-sensitive values");
    Place(chkCaseSensitive, page, 3000, Below(7), 2245, kRow);
    tab.Next(chkCaseSensitive);
    chkEnumConst.SetCaption("Use &Symbolic constants");
    Place(chkEnumConst, page, 3000, Below(7) + 360, 2245, kRow);
    tab.Next(chkEnumConst);
    Label1.SetCaption("First &Value is");
    Place(Label1, page, 3000, Below(7) + 780, 1275, kRow);
    tab.Next(Label1);
    txtFirstValue.SetText("0");
    txtFirstValue.SetAlignment(Alignment::kRight);
    Place(txtFirstValue, page, 4320, Below(7) + 735, 540, kField);
    tab.Next(txtFirstValue);

    // Page 11: the trace mode, then the five switches in two columns.
    page = &picPage(10);
    static constexpr std::array<std::string_view, 3> kTraces = {
        "&1. Do not add trace information", "&2. Add Debug.Print statements",
        "&3. Add calls to user-defined Trace procedure"};
    for (int i = 0; i < 3; ++i) {
        optTrace(i).SetCaption(std::string(kTraces[static_cast<std::size_t>(i)]));
        Place(optTrace(i), page, 0, Below(6) + 300 * i, kPageWidth, kRow);
        tab.Next(optTrace(i));
    }
    const int switches = Below(6) + 1005;
    chkTraceEnter.SetCaption("&4. Trace Enter");
    chkTraceExit.SetCaption("&5. Trace Exit");
    chkTraceErrors.SetCaption("&6. Trace Errors");
    chkTraceRem.SetCaption("&7. Insert as comment");
    chkTraceDebug.SetCaption("&8. Enclose in #If block");
    Place(chkTraceEnter, page, 240, switches, 2280, kRow);
    Place(chkTraceExit, page, 240, switches + 300, 2280, kRow);
    Place(chkTraceErrors, page, 240, switches + 600, 2280, kRow);
    Place(chkTraceRem, page, 2640, switches, 2600, kRow);
    Place(chkTraceDebug, page, 2640, switches + 300, 2600, kRow);
    for (CheckBox* box :
         {&chkTraceEnter, &chkTraceExit, &chkTraceErrors, &chkTraceRem, &chkTraceDebug}) {
        tab.Next(*box);
    }

    // Page 12: the destination in its frame, and the two buttons beside it.
    page = &picPage(11);
    fraCopyTo.SetCaption("Copy To ");
    Place(fraCopyTo, page, 0, Below(5), 3015, 1005);
    optCopyTo(0).SetCaption("&Clipboard");
    optCopyTo(1).SetCaption("Current Code &Window");
    Place(optCopyTo(0), &fraCopyTo, 240, 300, 2655, kRow);
    Place(optCopyTo(1), &fraCopyTo, 240, 615, 2655, kRow);
    tab.Next(optCopyTo(0));
    tab.Next(optCopyTo(1));
    cmdAddNew.SetCaption("&Add New");
    cmdSaveSettings.SetCaption("&Save Settings");
    Place(cmdAddNew, page, 3255, Below(5) + 90, 1575, 345);
    Place(cmdSaveSettings, page, 3255, Below(5) + 540, 1575, 345);
    tab.Next(cmdAddNew);
    tab.Next(cmdSaveSettings);

    // The wizard buttons, left to right.
    static constexpr std::array<std::string_view, 5> kButtons = {"?", "E&xit", "&Back", "&Next",
                                                                 "&Finish"};
    static constexpr std::array<int, 5> kButtonLefts = {1725, 2775, 3975, 4950, 6150};
    for (int i = 0; i < 5; ++i) {
        CommandButton& button = cmdWizard(i);
        button.SetCaption(std::string(kButtons[static_cast<std::size_t>(i)]));
        Place(button, nullptr, kButtonLefts[static_cast<std::size_t>(i)], kButtonTop, kButtonWidth,
              kButtonHeight);
        tab.Next(button);
    }
    cmdWizard(3).SetDefault(true);
    cmdWizard(1).SetCancel(true);
    cmdWizard(2).SetEnabled(false);
    cmdWizard(4).SetEnabled(false);

    // The keyword list of pages 4 and 8.
    for (std::string_view caption :
         {"&ByVal", "O&ptional", "Para&mArray", "-", "As &Integer", "As &Long", "As &String",
          "As Bool&ean", "As &Variant", "As Sin&gle", "As &Double", "As &Currency", "As B&yte",
          "As D&ate", "-", "As &Object", "As Collectio&n", "As &Form", "As Cont&rol"}) {
        mnuKeywords.AddItem(std::string(caption));
    }
    // The variants of Finish.
    for (std::string_view caption :
         {"Create code and exit", "Create code, don't exit", "Create code and restart wizard",
          "Create Procedure body only"}) {
        mnuExit.AddItem(std::string(caption));
    }
}

WizardControls::~WizardControls() = default;

}  // namespace stubsmith
