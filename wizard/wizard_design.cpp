// The design of the wizard form as tables: every control with its page, container,
// rectangle, caption and place in the tab order; the lists; and the explanation at the top
// of each page. The form starts from it at each load.
#include <string>
#include <vector>

#include "wizard/pages.h"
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

// The design's geometry, in twips. The form is 7170 by 4320 inside, and 405 taller for the
// row of page 1's language; the pictures stand at the left of the pages, and the pages leave
// room at their top for the explanation.
constexpr int kLanguageRow = 405;  // page 1's "Code for:" below the kinds' frame
constexpr int kFormWidth = 7170;
constexpr int kFormHeight = 4320 + kLanguageRow;
constexpr int kButtonTop = 3975 + kLanguageRow;
constexpr int kButtonWidth = 990;
constexpr int kButtonHeight = 315;
constexpr int kPictureWidth = 1325;
constexpr int kPageTop = 200;
constexpr int kPageLeft = 1725;
constexpr int kPageWidth = 5245;
constexpr int kPageHeight = 3600 + kLanguageRow;
constexpr int kPictureHeight = 3600;  // the artwork keeps its proportions
constexpr int kRow = 285;             // an option button or check box
constexpr int kField = 315;           // a single-line text box or combo box
constexpr int kLineGap = 225;         // a line of the explanation

// Where a page's controls start: below its explanation of `lines` lines.
constexpr int Below(int lines) { return lines * kLineGap + 120; }

// The pictures of the design, by page; empty for a page without one.
struct PagePicture {
    WizardPage page;
    std::string_view picture;
};
constexpr PagePicture kPagePictures[] = {
    {kPageName, "page01"},   {kPageRemark, "page05"}, {kPageErrorHandler, "page06"},
    {kPageLocals, "page08"}, {kPageTrace, "page11"},  {kPageDestination, "page12"},
};

// The page of the form itself, in the design rows: the buttons, the preview.
constexpr int kOnForm = 0;

// How a control deviates from its kind's defaults.
enum class Style {
    kPlain,
    kLines,          // a multi-line text box with both scroll bars
    kLinesVertical,  // a multi-line text box with a vertical scroll bar
    kList,           // a combo box that takes only its list's items
    kEditableList,   // a combo box with a box to type in
    kRightAligned,   // a single-line text box whose text stands at the right
};

// One control of the design. `container` empty: the page (the form for page 0); else the
// frame of that name on the page. Controls with `tab` take the next place in the tab order,
// in the order of the rows. The access key is the letter after the caption's "&".
struct DesignRow {
    std::string_view control;
    int index;  // within its control array; -1 for a single control
    int page;   // a WizardPage; kOnForm for the form
    std::string_view container;
    Rect rect;
    std::string_view caption;
    bool tab;
    Style style = Style::kPlain;
};

// The option buttons of the two error-handler pages, and their label, below `lines` lines.
constexpr int HandlerTop(int lines, int option) { return Below(lines) + 120 + 390 * option; }
// The trace switches' first row.
constexpr int kSwitches = Below(6) + 1005;
// Page 2's rows: a category's option and its input.
constexpr int CategoryTop(int category) { return Below(2) + 240 + 480 * category; }

// clang-format off
constexpr DesignRow kDesign[] = {
    // Page 1: the name, and the kind in an untitled frame (two columns).
    {"txtProcName", -1, kPageName, "", {0, Below(7), 3615, kField}, "", true},
    {"fraProcType", -1, kPageName, "", {0, Below(7) + 480, kPageWidth, 1230}, "", false},
    {"optProcType", 0, kPageName, "fraProcType", {240, 240, 2160, kRow}, "&Sub", true},
    {"optProcType", 1, kPageName, "fraProcType", {240, 540, 2160, kRow}, "F&unction", true},
    {"optProcType", 2, kPageName, "fraProcType", {2640, 240, 2400, kRow}, "&Property", true},
    {"optProcType", 3, kPageName, "fraProcType", {2640, 540, 2400, kRow}, "&Read-only Property", true},
    {"optProcType", 4, kPageName, "fraProcType", {2640, 840, 2400, kRow}, "&Write-only Property", true},
    // The language, in the frame's free corner, last in the page's tab order.
    // The language the code is written for, in a row of its own below the frame; last in the
    // page's tab order.
    {"lblLanguage", -1, kPageName, "", {0, Below(7) + 1800, 960, kRow}, "&Code for:", true},
    {"cboLanguage", -1, kPageName, "", {960, Below(7) + 1755, 3000, kField}, "", true, Style::kList},
    // Page 2: the return type; each category's input to the right of its option.
    {"optReturnType", 0, kPageReturnType, "", {0, CategoryTop(0) + 15, 2055, kRow}, "Basic &Data type", true},
    {"cboBasicType", -1, kPageReturnType, "", {2160, CategoryTop(0), 2655, kField}, "", true, Style::kList},
    {"optReturnType", 1, kPageReturnType, "", {0, CategoryTop(1) + 15, 2055, kRow}, "&User Defined Type", true},
    {"txtUDT", -1, kPageReturnType, "", {2160, CategoryTop(1), 2655, kField}, "", true},
    {"optReturnType", 2, kPageReturnType, "", {0, CategoryTop(2) + 15, 2055, kRow}, "VB &Object", true},
    {"cboVBObject", -1, kPageReturnType, "", {2160, CategoryTop(2), 2655, kField}, "", true, Style::kList},
    {"optReturnType", 3, kPageReturnType, "", {0, CategoryTop(3) + 15, 2055, kRow}, "&Class object", true},
    {"cboClassObject", -1, kPageReturnType, "", {2160, CategoryTop(3), 2655, kField},
     "", true, Style::kEditableList},
    // Page 3: scope, and the two switches, each group in an untitled frame.
    {"fraScope", -1, kPageScope, "", {0, Below(5), kPageWidth, 765}, "", false},
    {"optScope", 0, kPageScope, "fraScope", {240, 270, 2160, kRow}, "&Public", true},
    {"optScope", 1, kPageScope, "fraScope", {2640, 270, 1320, kRow}, "Pri&vate", true},
    // Shown from VB5 on.
    {"optScope", 2, kPageScope, "fraScope", {4080, 270, 1080, kRow}, "Fr&iend", true},
    {"fraSwitches", -1, kPageScope, "", {0, Below(5) + 885, kPageWidth, 1005}, "", false},
    {"chkStatic", -1, kPageScope, "fraSwitches", {240, 270, 4800, kRow},
     "All variables declared as &Static", true},
    {"chkPreventRecorsive", -1, kPageScope, "fraSwitches", {240, 600, 4800, kRow},
     "Prevent &Recursive calls", true},
    // Page 4: the parameters, the keyword button at the box's top right, the switch below.
    {"txtParameters", -1, kPageParameters, "", {0, Below(7), 2865, 1440}, "", true, Style::kLines},
    {"cmdKeywords", -1, kPageParameters, "", {2985, Below(7), 1455, 345}, "&Keyword List", true},
    {"chkMissingValues", -1, kPageParameters, "", {0, Below(7) + 1500, 2865, kRow},
     "Process &Missing Values", true},
    // Page 5: the remark, the parameter template switch, the placement below them.
    // The remark keeps the page's first focus; the member's one-line description stands
    // above it, after it in the tab order, and takes one row of the remark's height.
    {"txtRemark", -1, kPageRemark, "", {0, Below(3) + 390, kPageWidth, 630}, "", true, Style::kLinesVertical},
    {"lblDescription", -1, kPageRemark, "", {0, Below(3) + 45, 1200, kRow}, "&Description:", true},
    {"txtDescription", -1, kPageRemark, "", {1260, Below(3), kPageWidth - 1260, kField}, "", true},
    {"chkParamDescription", -1, kPageRemark, "", {0, Below(3) + 1110, kPageWidth, kRow},
     "Add &Parameter description template", true},
    {"optRemark", 0, kPageRemark, "", {0, Below(3) + 1485, kPageWidth, kRow},
     "&1. Do not add remark banner", true},
    {"optRemark", 1, kPageRemark, "", {0, Below(3) + 1815, kPageWidth, kRow},
     "&2. Add remarks Before the first line of the routine", true},
    {"optRemark", 2, kPageRemark, "", {0, Below(3) + 2145, kPageWidth, kRow},
     "&3. Add remarks After the first line of the routine", true},
    // Pages 6 and 7: the error handlers, the label to the right of "On Error Goto".
    {"optErrorHandler", 0, kPageErrorHandler, "", {0, HandlerTop(2, 0), 3600, kRow}, "&1. No error handler", true},
    {"optErrorHandler", 1, kPageErrorHandler, "", {0, HandlerTop(2, 1), 3600, kRow},
     "&2. On Error Resume Next", true},
    {"optErrorHandler", 2, kPageErrorHandler, "", {0, HandlerTop(2, 2), 1935, kRow}, "&3. On Error Goto", true},
    {"txtErrorHandlerLabel", -1, kPageErrorHandler, "", {2040, HandlerTop(2, 2) - 15, 2775, kField}, "", true},
    {"optErrorHandler2", 0, kPageErrorHandler2, "", {0, HandlerTop(5, 0), 3600, kRow}, "&1. No error handler", true},
    {"optErrorHandler2", 1, kPageErrorHandler2, "", {0, HandlerTop(5, 1), 3600, kRow},
     "&2. On Error Resume Next", true},
    {"optErrorHandler2", 2, kPageErrorHandler2, "", {0, HandlerTop(5, 2), 1935, kRow}, "&3. On Error Goto", true},
    {"txtErrorHandlerLabel2", -1, kPageErrorHandler2, "", {2040, HandlerTop(5, 2) - 15, 2775, kField}, "", true},
    // Page 8: the local variables and their keyword button.
    {"txtVariables", -1, kPageLocals, "", {0, Below(7), 2865, 1590}, "", true, Style::kLines},
    {"cmdKeywords2", -1, kPageLocals, "", {2985, Below(7), 1455, 345}, "&Keyword List", true},
    // Page 9: the private member variable, its name to the right of "Yes".
    {"optPrivateVar", 0, kPagePrivateVariable, "", {0, Below(5) + 120, 1200, kRow}, "&No", true},
    {"optPrivateVar", 1, kPagePrivateVariable, "", {0, Below(5) + 510, 1200, kRow}, "&Yes", true},
    {"txtPrivateVar", -1, kPagePrivateVariable, "", {1320, Below(5) + 495, 2775, kField}, "", true},
    // Page 10: the values, and to their right the switches and the first value.
    {"txtEnumValues", -1, kPageEnumValues, "", {0, Below(7), 2865, 1755}, "", true, Style::kLines},
    {"chkCaseSensitive", -1, kPageEnumValues, "", {3000, Below(7), 2245, kRow}, "&Case-sensitive values", true},
    {"chkEnumConst", -1, kPageEnumValues, "", {3000, Below(7) + 360, 2245, kRow},
     "Use &Symbolic constants", true},
    {"Label1", -1, kPageEnumValues, "", {3000, Below(7) + 780, 1275, kRow}, "First &Value is", true},
    {"txtFirstValue", -1, kPageEnumValues, "", {4320, Below(7) + 735, 540, kField},
     "", true, Style::kRightAligned},
    // Page 11: the trace mode, then the five switches in two columns.
    {"optTrace", 0, kPageTrace, "", {0, Below(6), kPageWidth, kRow},
     "&1. Do not add trace information", true},
    {"optTrace", 1, kPageTrace, "", {0, Below(6) + 300, kPageWidth, kRow},
     "&2. Add Debug.Print statements", true},
    {"optTrace", 2, kPageTrace, "", {0, Below(6) + 600, kPageWidth, kRow},
     "&3. Add calls to user-defined Trace procedure", true},
    {"chkTraceEnter", -1, kPageTrace, "", {240, kSwitches, 2280, kRow}, "&4. Trace Enter", true},
    {"chkTraceExit", -1, kPageTrace, "", {240, kSwitches + 300, 2280, kRow}, "&5. Trace Exit", true},
    {"chkTraceErrors", -1, kPageTrace, "", {240, kSwitches + 600, 2280, kRow}, "&6. Trace Errors", true},
    {"chkTraceRem", -1, kPageTrace, "", {2640, kSwitches, 2600, kRow}, "&7. Insert as comment", true},
    {"chkTraceDebug", -1, kPageTrace, "", {2640, kSwitches + 300, 2600, kRow},
     "&8. Enclose in #If block", true},
    // Page 12: the destination in its frame, and the two buttons beside it.
    {"fraCopyTo", -1, kPageDestination, "", {0, Below(5), 3015, 1005}, "Copy To ", false},
    {"optCopyTo", 0, kPageDestination, "fraCopyTo", {240, 300, 2655, kRow}, "&Clipboard", true},
    {"optCopyTo", 1, kPageDestination, "fraCopyTo", {240, 615, 2655, kRow}, "Current Code &Window", true},
    {"cmdAddNew", -1, kPageDestination, "", {3255, Below(5) + 90, 1575, 345}, "&Add New", true},
    {"cmdSaveSettings", -1, kPageDestination, "", {3255, Below(5) + 540, 1575, 345}, "&Save Settings", true},
    // The wizard buttons, left to right.
    {"cmdWizard", 0, kOnForm, "", {1725, kButtonTop, kButtonWidth, kButtonHeight}, "?", true},
    {"cmdWizard", 1, kOnForm, "", {2775, kButtonTop, kButtonWidth, kButtonHeight}, "E&xit", true},
    {"cmdWizard", 2, kOnForm, "", {3975, kButtonTop, kButtonWidth, kButtonHeight}, "&Back", true},
    {"cmdWizard", 3, kOnForm, "", {4950, kButtonTop, kButtonWidth, kButtonHeight}, "&Next", true},
    {"cmdWizard", 4, kOnForm, "", {6150, kButtonTop, kButtonWidth, kButtonHeight}, "&Finish", true},
    // The preview: its switch left of the buttons, where the pictures' column ends; the
    // preview and the warnings find their place when they are shown.
    {"chkPreview", -1, kOnForm, "", {120, kButtonTop + 15, 1485, kRow}, "Pr&eview", true},
    {"txtPreview", -1, kOnForm, "", {kFormWidth, kPageTop, 0, 0}, "", true},
    {"lstWarnings", -1, kOnForm, "", {kFormWidth, kPageTop, 0, 0}, "", true},
    // The panes' captions and the bar between them, in no place of the tab order.
    {"lblPreview", -1, kOnForm, "", {kFormWidth, kPageTop, 0, 0}, "Preview", false},
    {"lblWarnings", -1, kOnForm, "", {kFormWidth, kPageTop, 0, 0}, "Warnings (0)", false},
    {"splPreview", -1, kOnForm, "", {kFormWidth, kPageTop, 0, 0}, "", false},
};
// clang-format on

void ApplyStyle(Control& control, Style style) {
    switch (style) {
        case Style::kPlain:
            break;
        case Style::kLines:
        case Style::kLinesVertical: {
            auto& box = static_cast<TextBox&>(control);
            box.SetMultiLine(true);
            box.SetScrollBars(style == Style::kLines ? ScrollBars::kBoth : ScrollBars::kVertical);
            break;
        }
        case Style::kList:
        case Style::kEditableList:
            static_cast<ComboBox&>(control).SetStyle(
                style == Style::kList ? ComboStyle::kDropDownList : ComboStyle::kDropDownCombo);
            break;
        case Style::kRightAligned:
            static_cast<TextBox&>(control).SetAlignment(Alignment::kRight);
            break;
    }
}

// --- The explanations at the top of the pages -----------------------------------------------

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;

// When a run of an explanation is drawn.
enum class When { kAlways, kProperty, kLet, kSet };

struct ExplanationRun {
    std::string_view text;
    std::uint32_t color = kBlack;
    When when = When::kAlways;
};
// One line of an explanation; a run whose condition does not hold is left out.
struct ExplanationLine {
    std::vector<ExplanationRun> runs;
};
struct Explanation {
    int page;
    std::vector<ExplanationLine> lines;
};

ExplanationLine Plain(std::string_view text) { return {{ExplanationRun{text}}}; }

const std::vector<Explanation>& Explanations() {
    static const std::vector<Explanation> explanations = {
        {kPageName,
         {{{ExplanationRun{"Welcome to "}, ExplanationRun{kWizardTitle, kBlue},
            ExplanationRun{"."}}},
          Plain(""),
          Plain("This wizard automates the process of"),
          Plain("creating a new Sub, Function or Property."),
          Plain(""),
          Plain("Please enter the name of your"),
          Plain("procedure and select its type. ")}},
        {kPageReturnType,
         {Plain("Please select the type of the value"),
          Plain("returned by this function or property.")}},
        {kPageScope,
         {Plain("Please select the scope of visibility of the"),
          Plain("new routine and if their variables are Static by default."), Plain(""),
          Plain("You can also decide if you wish to prevent"),
          Plain("recursive calls to this routine.")}},
        {kPageParameters,
         {Plain("You may now specify which arguments are passed to"),
          Plain("the routine. Type each parameter on a separate line, "),
          Plain("adding auxiliary keywords (e.g. Optional or As Integer) at will."), Plain(""),
          Plain("You may also automatically insert these auxiliary keywords"),
          Plain("by clicking on the Keyword List button or by pressing the"),
          Plain("CTRL key plus its hotkey (CTRL+SHIFT with C, V and A).")}},
        {kPageRemark,
         {Plain("You may add a remark for the purpose of this routine,"),
          Plain("and have the Wizard automatically add other information,"),
          Plain("such as author name and creation date.")}},
        {kPageErrorHandler,
         {Plain("You may have this Wizard automatically add a"),
          {{ExplanationRun{"generic error handler to the "},
            ExplanationRun{"Property Get ", kBlack, When::kProperty},
            ExplanationRun{"routine."}}}}},
        {kPageErrorHandler2,
         {Plain(""),
          Plain(""),
          Plain(""),
          Plain("You may have this Wizard automatically add a"),
          {{ExplanationRun{"generic error handler to the "}, ExplanationRun{"Property "},
            ExplanationRun{"Let", kBlack, When::kLet}, ExplanationRun{"Set", kBlack, When::kSet},
            ExplanationRun{" routine."}}}}},
        {kPageLocals,
         {Plain("You may now specify which local variables should be"),
          Plain("declared on top of the routine. Type each variable on a"),
          Plain("separate line, adding 'As' clauses at will."), Plain(""),
          Plain("You may also automatically insert clauses by clicking"),
          Plain("on the Keyword List button or by pressing the CTRL key"),
          Plain("plus its hotkey (CTRL+SHIFT with C, V and A).")}},
        {kPagePrivateVariable,
         {Plain("You can create a Private variable and generate"),
          Plain("the code that assigns or returns this variable when"),
          Plain("the Property Let or Get procedure is called."), Plain(""),
          Plain("Do you wish to create this Private variable?")}},
        {kPageEnumValues,
         {Plain("This wizard can automatically create all the code"),
          {{ExplanationRun{"that deals with "}, ExplanationRun{"\"enumerated\""},
            ExplanationRun{" properties, that return"}}},
          Plain("only values from a well defined set of strings."),
          Plain(""),
          Plain("If you wish to make this property an enumerated property"),
          Plain("write all possible string values in this textbox."),
          Plain("")}},
        {kPageTrace,
         {Plain("You may add tracing information to this routine."), Plain(""),
          Plain("If you select Yes this wizard will add statements at the"),
          Plain("beginning and end of the procedure that will print various"),
          Plain("information to the Debug window when the procedure is"),
          Plain("entered or exited, or when an error occurs.")}},
        {kPageDestination,
         {Plain("Your routine is completed."), Plain(""),
          Plain("Click the Finish button to generate its source code"),
          Plain("or click the Add New button to create another routine."), Plain("")}},
    };
    return explanations;
}

bool Drawn(When when, ProcType procType, ReturnType returnType) {
    const bool let = returnType == ReturnType::kBasic || returnType == ReturnType::kUserType;
    switch (when) {
        case When::kAlways:
            return true;
        case When::kProperty:
            return IsProperty(procType);
        case When::kLet:
            return let;
        case When::kSet:
            return !let;
    }
    return true;
}

}  // namespace

std::vector<DrawnLine> PageExplanation(int page, ProcType procType, ReturnType returnType) {
    std::vector<DrawnLine> lines;
    for (const Explanation& explanation : Explanations()) {
        if (explanation.page != page) continue;
        for (const ExplanationLine& line : explanation.lines) {
            DrawnLine drawn;
            for (const ExplanationRun& run : line.runs) {
                if (!Drawn(run.when, procType, returnType)) continue;
                drawn.push_back(TextRun{std::string(run.text), run.color});
            }
            lines.push_back(std::move(drawn));
        }
    }
    return lines;
}

WizardControls::WizardControls()
    : form("frmRoutineWiz", std::string(kWizardTitle), {0, 0, kFormWidth, kFormHeight}) {
    form.SetKeyPreview(true);

    // The pages and their pictures stand on the form; the layout puts them in their place.
    for (int page = kPageName; page <= kLastPage; ++page) {
        PictureBox& box = Page(page);
        box.SetGeometry({kPageLeft, kPageTop, kPageWidth, kPageHeight});
        box.SetTabStop(false);
        Image& slide = Slide(page);
        slide.SetGeometry({200, kPageTop, kPictureWidth, kPictureHeight});
        slide.SetPicture("");
    }
    for (const PagePicture& picture : kPagePictures) {
        Slide(picture.page).SetPicture(std::string(picture.picture));
    }
    // The separator above the buttons: a dark line and a light one below it.
    wizLine(0).SetEnds(0, kButtonTop - 105, kFormWidth, kButtonTop - 105);
    wizLine(0).SetColor(0x808080);
    wizLine(1).SetEnds(0, kButtonTop - 90, kFormWidth, kButtonTop - 90);
    wizLine(1).SetColor(0xFFFFFF);

    int tabIndex = 0;
    for (const DesignRow& row : kDesign) {
        Control* control = form.Find(row.control, row.index);
        Control* container = row.page == kOnForm ? nullptr : &Page(row.page);
        if (!row.container.empty()) container = form.Find(row.container);
        control->SetContainer(container);
        control->SetGeometry(row.rect);
        if (!row.caption.empty())
            static_cast<CaptionedControl*>(control)->SetCaption(std::string(row.caption));
        if (row.tab) control->SetTabIndex(tabIndex++);
        ApplyStyle(*control, row.style);
    }

    cboLanguage.SetToolTip(
        "The version of Visual Basic the code is written for: it decides the types of page 2 "
        "(LongPtr and LongLong from VBA 7), Friend on page 3 (from Visual Basic 5) and how "
        "missing values are tested.");

    // The states the design gives.
    chkMissingValues.SetValue(1);
    chkMissingValues.SetEnabled(false);
    txtFirstValue.SetText("0");
    Button(WizardButton::kNext).SetDefault(true);
    Button(WizardButton::kExit).SetCancel(true);
    Button(WizardButton::kBack).SetEnabled(false);
    Button(WizardButton::kFinish).SetEnabled(false);
    txtPreview.SetVisible(false);
    lblPreview.SetVisible(false);
    splPreview.SetVisible(false);
    lstWarnings.SetCaption("Warnings (0)");
    // The user may give the window more room, which the preview and the warnings take.
    form.SetSizable(true);

    for (std::string_view caption : kKeywordCaptions) mnuKeywords.AddItem(std::string(caption));
    ShowKeywordHotkeys(0);
    for (std::size_t i = 0; i < kFinishMenuCaptions.size(); ++i) {
        mnuExit.AddItem(std::string(kFinishMenuCaptions[i]));
        mnuExit.SetItemShortcutText(static_cast<int>(i), FinishModeKeysText(kFinishMenuModes[i]));
    }
}

WizardControls::~WizardControls() = default;

void WizardControls::ShowKeywordHotkeys(int firstItem) {
    std::vector<std::string> captions;
    for (const MenuItem& item : mnuKeywords.Items()) captions.push_back(item.caption);
    for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
        mnuKeywords.SetItemShortcutText(i, KeywordHotkeyText(captions, i, firstItem));
    }
}

}  // namespace stubsmith
