// The page rules: the state after loading, the names filled in from templates, the checks
// the pages make before Next, the walks of Next and Back, the buttons, the state's own
// bookkeeping, the keyword hotkeys and the Finish variants.
#include "wizard/pages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "toolkit/controls.h"

namespace stubsmith {
namespace {

TemplateContext Context(std::string nameBox = "Color") {
    return {std::move(nameBox), "Ann", [] { return LocalTime{1997, 2, 3, 9, 5, 0}; }};
}

TEST(PagesTest, StateAfterLoadFollowsTheOptions) {
    EXPECT_EQ(DescriptionAfterLoad(BuiltInOptions()), ProcedureDescription{})
        << "a new description is the state after loading with the built-in options";
    WizardOptions o = BuiltInOptions();
    o.RemarkBanner = 7;  // read as taken from the file: placed after the first line
    o.TraceEnter = 0;
    o.TraceRem = 2;
    o.AddEnumConst = 0;
    o.EnumFirstValue = -1;
    o.AddParamDescription = 0;
    const ProcedureDescription d = DescriptionAfterLoad(o);
    EXPECT_EQ(d.remarkPlacement, RemarkPlacement::kAfter);
    EXPECT_FALSE(d.traceEnter);
    EXPECT_TRUE(d.traceAsComment);
    EXPECT_FALSE(d.enumUseConstants);
    EXPECT_EQ(d.enumFirstValue, "-1");
    EXPECT_FALSE(d.addParamDescription);
    EXPECT_EQ(d.returnTypeName, "Integer");
}

TEST(PagesTest, NamesFilledInFromTemplates) {
    const WizardOptions o = BuiltInOptions();
    EXPECT_EQ(ErrorLabelFromTemplate(o, Context(), "Color"), "Color_Err");
    EXPECT_EQ(PrivateVariableFromTemplate(o, Context(), "Color"), "m_Color");
    const struct {
        ProcType kind;
        ReturnType type;
        const char* label;
    } rows[] = {
        {ProcType::kProperty, ReturnType::kBasic, "ColorLet_Err"},
        {ProcType::kProperty, ReturnType::kUserType, "ColorLet_Err"},
        {ProcType::kProperty, ReturnType::kVBObject, "ColorSet_Err"},
        {ProcType::kProperty, ReturnType::kClass, "ColorSet_Err"},
        {ProcType::kWriteOnlyProperty, ReturnType::kBasic, "Color_Err"},
        {ProcType::kWriteOnlyProperty, ReturnType::kClass, "Color_Err"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ErrorLabel2FromTemplate(o, Context(), "Color", row.kind, row.type), row.label)
            << static_cast<int>(row.kind) << " " << static_cast<int>(row.type);
    }
    WizardOptions dated = o;
    dated.ErrorLabelTemplate = "%P_%A_%T";
    EXPECT_EQ(ErrorLabelFromTemplate(dated, Context("Other"), "Color"), "Color_Ann_09:05")
        << "the name given wins over the name box";
}

TEST(PagesTest, MissingValuesSwitch) {
    const struct {
        const char* text;
        bool enabled;
    } rows[] = {
        {"Optional x As Integer", true},
        {"optional x", true},
        {"a\r\nPARAMARRAY rest", true},
        {"ByVal Optional x", false},
        {"  Optional x", false},
        {"a\r\nOptional", false},
        {"Optionalx", false},
        {"", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(MissingValuesSwitchEnabled(row.text), row.enabled) << row.text;
    }
}

TEST(PagesTest, PropertiesRefuseOptionalAndParamArrayAsTheGeneratorSeesThem) {
    const struct {
        const char* text;
        bool refused;
    } rows[] = {
        {"Optional x As Integer", true},
        {"ByVal Optional x", true},  // the switch stays off, but the generator writes Optional
        {"  optional x", true},      // lines are trimmed before the keyword is read
        {"ParamArray rest", true},
        {"Optional ", true},  // the switch is on: the line reads as the keyword alone
        {"x As Integer\r\nOptional", false},
        {"ByVal x As Long", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PropertyRefusesParameters(ProcType::kProperty, row.text), row.refused)
            << row.text;
        EXPECT_EQ(PropertyRefusesParameters(ProcType::kWriteOnlyProperty, row.text), row.refused)
            << row.text;
        EXPECT_FALSE(PropertyRefusesParameters(ProcType::kFunction, row.text)) << row.text;
    }
}

TEST(PagesTest, EachPageChecksItsOwnField) {
    using Change = void (*)(ProcedureDescription&);
    const struct {
        const char* name;
        int page;
        Change change;
        std::optional<PageFault> fault;
    } rows[] = {
        {"a good name", kPageName, [](ProcedureDescription&) {}, std::nullopt},
        {"blanks around a name are trimmed", kPageName,
         [](ProcedureDescription& d) { d.procName = "  Calc "; }, std::nullopt},
        {"a name with a blank", kPageName, [](ProcedureDescription& d) { d.procName = "My Proc"; },
         PageFault{1, Field::kProcName, PageFault::Kind::kInvalidName, "My Proc",
                   "\"My Proc\" is not a valid VB identificator"}},
        {"a name of blanks", kPageName, [](ProcedureDescription& d) { d.procName = "   "; },
         PageFault{1, Field::kProcName, PageFault::Kind::kEmptyName, "",
                   "Please type a valid VB identificator"}},
        {"a suffix on the procedure name", kPageName,
         [](ProcedureDescription& d) { d.procName = "Name$"; },
         PageFault{1, Field::kProcName, PageFault::Kind::kInvalidName, "Name$",
                   "\"Name$\" is not a valid VB identificator"}},
        {"a basic type is not a name", kPageReturnType,
         [](ProcedureDescription& d) { d.returnTypeName = "String * 10"; }, std::nullopt},
        {"a user type is", kPageReturnType,
         [](ProcedureDescription& d) {
             d.returnType = ReturnType::kUserType;
             d.returnTypeName = "1Point";
         },
         PageFault{2, Field::kReturnTypeName, PageFault::Kind::kInvalidName, "1Point",
                   "\"1Point\" is not a valid VB identificator"}},
        {"a class too", kPageReturnType,
         [](ProcedureDescription& d) {
             d.returnType = ReturnType::kClass;
             d.returnTypeName = "";
         },
         PageFault{2, Field::kReturnTypeName, PageFault::Kind::kEmptyName, "",
                   "Please type a valid VB identificator"}},
        {"Optional in a property", kPageParameters,
         [](ProcedureDescription& d) {
             d.procType = ProcType::kReadOnlyProperty;
             d.parameterText = "ByVal Optional x";
         },
         PageFault{4, Field::kParameterText, PageFault::Kind::kPropertyParameters, "",
                   "Property procedures can't accept Optional or ParamArray parameters"}},
        {"a label only with Goto", kPageErrorHandler,
         [](ProcedureDescription& d) {
             d.errorHandler = ErrorHandling::kResumeNext;
             d.errorLabel = "bad label";
         },
         std::nullopt},
        {"the Goto label", kPageErrorHandler,
         [](ProcedureDescription& d) {
             d.errorHandler = ErrorHandling::kGoTo;
             d.errorLabel = "bad label";
         },
         PageFault{6, Field::kErrorLabel, PageFault::Kind::kInvalidName, "bad label",
                   "\"bad label\" is not a valid VB identificator"}},
        {"the second Goto label", kPageErrorHandler2,
         [](ProcedureDescription& d) {
             d.errorHandler2 = ErrorHandling::kGoTo;
             d.errorLabel2 = "";
         },
         PageFault{7, Field::kErrorLabel2, PageFault::Kind::kEmptyName, "",
                   "Please type a valid VB identificator"}},
        {"a private array variable", kPagePrivateVariable,
         [](ProcedureDescription& d) {
             d.usePrivateVariable = true;
             d.privateVariableName = "m_Arr()";
         },
         std::nullopt},
        {"a suffix before the brackets", kPagePrivateVariable,
         [](ProcedureDescription& d) {
             d.usePrivateVariable = true;
             d.privateVariableName = "m_Arr$()";
         },
         PageFault{9, Field::kPrivateVariableName, PageFault::Kind::kInvalidName, "m_Arr$()",
                   "\"m_Arr$()\" is not a valid VB identificator"}},
        {"pages without checks", kPageRemark,
         [](ProcedureDescription& d) { d.procName = "My Proc"; }, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProcedureDescription d;
        d.procName = "Calc";
        row.change(d);
        EXPECT_EQ(CheckPage(row.page, d), row.fault);
    }
}

TEST(PagesTest, CheckDescriptionReportsTheFirstPageInOrder) {
    ProcedureDescription d;
    d.procName = "Calc";
    EXPECT_EQ(CheckDescription(d), std::nullopt);
    d.usePrivateVariable = true;
    d.privateVariableName = "bad name";
    d.errorHandler = ErrorHandling::kGoTo;
    d.errorLabel = "also bad";
    ASSERT_TRUE(CheckDescription(d).has_value());
    EXPECT_EQ(CheckDescription(d)->page, kPageErrorHandler);
    d.procName = "";
    EXPECT_EQ(CheckDescription(d)->page, kPageName);
}

TEST(PagesTest, TheStateKeepsItsProcedureInStepWithItsInputs) {
    WizardOptions o = BuiltInOptions();
    o.TraceRem = 2;
    o.RemarkBanner = 9;
    WizardState state = StateAfterLoad(o, {"CItem"});
    EXPECT_EQ(state.OptionCheckState(OptionCheck::kTraceRem), 2) << "greyed, as the file says";
    EXPECT_TRUE(state.procedure.traceAsComment);
    EXPECT_EQ(state.procedure.remarkPlacement, RemarkPlacement::kAfter);
    EXPECT_EQ(state.classNames, std::vector<std::string>{"CItem"});
    // The type name is the selected category's input, whichever changes.
    state.SetReturnTypeInput(ReturnType::kUserType, "TPoint");
    EXPECT_EQ(state.procedure.returnTypeName, "Integer");
    state.SelectReturnType(ReturnType::kUserType);
    EXPECT_EQ(state.procedure.returnTypeName, "TPoint");
    state.SetReturnTypeInput(ReturnType::kUserType, "TRect");
    EXPECT_EQ(state.procedure.returnTypeName, "TRect");
    state.SetOptionCheck(OptionCheck::kTraceRem, 0);
    EXPECT_FALSE(state.procedure.traceAsComment);
    // Reset empties one procedure, keeps the series' choices and the selected input.
    state.procedure.procName = "Calc";
    state.procedure.parameterText = "x";
    state.procedure.usePrivateVariable = true;
    state.SetReturnTypeInput(ReturnType::kVBObject, "Form");
    state.currentPage = kPageTrace;
    ResetProcedure(state);
    EXPECT_EQ(state.currentPage, kPageName);
    EXPECT_EQ(state.procedure.procName, "");
    EXPECT_EQ(state.procedure.parameterText, "");
    EXPECT_FALSE(state.procedure.usePrivateVariable);
    EXPECT_EQ(state.procedure.returnTypeName, "TRect");
    EXPECT_EQ(state.ReturnTypeInput(ReturnType::kVBObject), "CheckBox")
        << "the object list starts again at its first entry";
    EXPECT_EQ(state.procedure.remarkPlacement, RemarkPlacement::kAfter);
}

TEST(PagesTest, TheWalksSelectNoWherePageNineIsNotNeeded) {
    const WizardOptions o = BuiltInOptions();
    WizardState state = StateAfterLoad(o);
    state.procedure.procType = ProcType::kProperty;
    state.procedure.usePrivateVariable = true;
    state.procedure.parameterText = "Key As String\r\nIndex As Integer";
    state.currentPage = kPageLocals;
    StepForward(state, o);
    EXPECT_EQ(state.currentPage, kPageTrace) << "past 9 and 10";
    EXPECT_FALSE(state.procedure.usePrivateVariable);
    // Back does the same on its way down.
    state.procedure.usePrivateVariable = true;
    state.currentPage = kPageTrace;
    StepBack(state, o);
    EXPECT_EQ(state.currentPage, kPageLocals);
    EXPECT_FALSE(state.procedure.usePrivateVariable);
    // A walk that does not pass page 9 leaves the choice alone.
    state.procedure.usePrivateVariable = true;
    state.currentPage = kPageName;
    StepForward(state, o);
    EXPECT_EQ(state.currentPage, kPageReturnType);
    EXPECT_TRUE(state.procedure.usePrivateVariable);
}

TEST(PagesTest, ButtonsFollowThePage) {
    struct Row {
        int page;
        bool named;
        ButtonStates buttons;
    };
    const Row rows[] = {
        {1, false, {false, false, false, WizardButton::kNext}},
        {1, true, {false, true, false, WizardButton::kNext}},
        {2, true, {true, true, false, WizardButton::kNext}},
        {3, false, {true, true, true, WizardButton::kNext}},
        {12, true, {true, false, true, WizardButton::kFinish}},
    };
    for (const Row& row : rows) {
        WizardState state;
        state.currentPage = row.page;
        state.procedure.procName = row.named ? "Calc" : "";
        EXPECT_EQ(ButtonStatesOf(state), row.buttons) << "page " << row.page;
    }
}

TEST(PagesTest, KeywordHotkeysAndInsertions) {
    std::vector<std::string> captions(kKeywordCaptions.begin(), kKeywordCaptions.end());
    const auto item = [&](int keyAscii, int keyCode = 0, int first = 0) {
        return KeywordHotkeyItem(captions, keyAscii, keyCode, first);
    };
    EXPECT_EQ(item('P' - 64), kKeywordOptional);
    EXPECT_EQ(item('I' - 64), 4) << "As Integer";
    EXPECT_EQ(item('I' - 64, keys::kTab), std::nullopt) << "Tab, not Ctrl+I";
    EXPECT_EQ(item('M' - 64, keys::kReturn), std::nullopt) << "Enter, not Ctrl+M";
    EXPECT_EQ(item('H' - 64, keys::kBack), std::nullopt) << "Backspace, not Ctrl+H";
    EXPECT_EQ(item('Z' - 64), std::nullopt) << "Ctrl+Z is no hotkey";
    // Copy, paste and select all are the box's; their clauses take Shift too.
    for (const auto& [letter, keyword] :
         {std::pair{'C', "As Currency"}, std::pair{'V', "As Variant"}, std::pair{'A', "As Date"}}) {
        EXPECT_EQ(item(letter - 64, letter), std::nullopt) << "Ctrl+" << letter;
        const std::optional<int> shifted =
            KeywordHotkeyItem(captions, letter - 64, letter, 0, kShiftMask | kCtrlMask);
        ASSERT_TRUE(shifted.has_value()) << "Ctrl+Shift+" << letter;
        EXPECT_EQ(KeywordInsertion(captions[static_cast<std::size_t>(*shifted)]),
                  " " + std::string(keyword) + "\r\n");
        EXPECT_EQ(KeywordHotkeyText(captions, *shifted, 0), std::string("Ctrl+Shift+") + letter);
    }
    EXPECT_EQ(KeywordHotkeyText(captions, 4, 0), "Ctrl+I") << "the others as before";
    EXPECT_EQ(item('B' - 64, 0, kFirstLocalKeyword), std::nullopt) << "no ByVal for locals";
    captions[kKeywordStatic] = std::string(kStaticCaption);
    EXPECT_EQ(item('T' - 64), kKeywordStatic) << "while the popup calls it Static";
    EXPECT_EQ(KeywordInsertion("As &Integer"), " As Integer\r\n");
    EXPECT_EQ(KeywordInsertion("O&ptional"), "Optional ");
    EXPECT_TRUE(OptionalKeywordsOffered(ProcType::kSub));
    EXPECT_TRUE(OptionalKeywordsOffered(ProcType::kFunction));
    EXPECT_FALSE(OptionalKeywordsOffered(ProcType::kReadOnlyProperty));
}

TEST(PagesTest, FinishVariants) {
    EXPECT_EQ(FinishModeOfShift(kShiftMask | kCtrlMask),
              FinishMode::kBodyOnly | FinishMode::kKeepOpen);
    EXPECT_EQ(FinishModeOfShift(kAltMask), FinishMode::kRestart);
    EXPECT_TRUE(Has(FinishMode::kBodyOnly | FinishMode::kRestart, FinishMode::kRestart));
    EXPECT_FALSE(Has(FinishMode::kPlain, FinishMode::kPlain));
    WizardState state;
    state.procedure.procType = ProcType::kFunction;
    EXPECT_TRUE(BodyOnlyOffered(state, 0));
    EXPECT_FALSE(BodyOnlyOffered(state, 1)) << "a procedure is queued";
    state.destination = Destination::kCodeWindow;
    EXPECT_FALSE(BodyOnlyOffered(state, 0));
    state.destination = Destination::kClipboard;
    state.procedure.procType = ProcType::kProperty;
    EXPECT_FALSE(BodyOnlyOffered(state, 0)) << "a Get and Let pair has no one body";
}

}  // namespace
}  // namespace stubsmith
