// Trace statements in both modes: prefix, arguments, qualification note and blocks.
#include <gtest/gtest.h>

#include <ostream>

#include "generator_fixture.h"

namespace stubsmith {
namespace {

using namespace testing_support;

// Switches on the entry, exit and error traces together with a GoTo handler, which gives the error
// trace a block to stand in. The mode is a plain number so that table rows can carry it: 0 writes
// no trace, 1 writes Debug.Print, 2 calls the trace routine.
ProcedureDescription Traced(int mode, std::string parameters) {
    ProcedureDescription d = Procedure("Calc", ProcType::kFunction, "Long");
    d.traceMode = static_cast<TraceMode>(mode);
    d.traceEnter = d.traceExit = d.traceErrors = true;
    d.errorHandler = ErrorHandling::kGoTo;
    d.errorLabel = "Calc_Err";
    d.parameterText = std::move(parameters);
    return d;
}

// A Form cannot be printed usefully, so its Name stands in for it. For a plain Object no property
// is known; it is printed bare and the note tells the user to complete it. The error block prints
// Err instead of the arguments and therefore has no note. The entry trace comes before On Error,
// the exit trace directly under the Calc_Exit label.
TEST(TraceTest, DebugPrintBlocks) {
    const std::string text =
        Generate(Traced(1, "a As Integer\r\nf As Form\r\no As Object")).procedureText;
    const std::string args = " & a & \", \" & f.Name & \", \" & o";
    EXPECT_TRUE(
        HasLines(text, {"\tDebug.Print \"Entering Calc \"" + args,
                        "\t' NOTE: you must qualify parameter o", "\tOn Error Goto Calc_Err"}));
    EXPECT_TRUE(HasLines(text, {"Calc_Exit:", "\tDebug.Print \"Exiting Calc \"" + args,
                                "\t' NOTE: you must qualify parameter o", "\tExit Function"}));
    EXPECT_TRUE(HasLines(text, {"Calc_Err:",
                                "\tDebug.Print \"Error in Calc. ErrCode = \" & Err & \" (\" & "
                                "Err.Description & \")\"",
                                "\tResume Next"}));
}

// In this mode the values are passed as arguments rather than joined into one string, so the
// message ends without the trailing space that Debug.Print output has.
TEST(TraceTest, TraceRoutineBlocks) {
    WizardOptions o = TestOptions();
    // The trailing spaces are deliberate: the expected calls have a single space after LogIt, so
    // the name has to be trimmed.
    o.TraceRoutine = "LogIt  ";
    const std::string text =
        Generate(Traced(2, "a As Integer\r\nf As Form\r\no As Object"), o).procedureText;
    EXPECT_TRUE(HasLines(text, {"\tLogIt \"Entering Calc\", a, f.Name, o",
                                "\t' NOTE: you must qualify parameter o"}));
    EXPECT_TRUE(HasLines(text, {"\tLogIt \"Error in Calc\", Err"}));
}

struct ArgumentRow {
    const char* name;
    int mode;
    const char* parameters;
    const char* entryLine;
    const char* note;  // empty: no note line
};

// The row as a test's name and its failures name it.
void PrintTo(const ArgumentRow& row, std::ostream* out) { *out << row.name; }

class TraceArgumentTest : public testing::TestWithParam<ArgumentRow> {};

// Looks for the entry statement as a complete line and then examines the line after it, where a
// qualification note would stand.
TEST_P(TraceArgumentTest, EntryStatement) {
    const ArgumentRow& r = GetParam();
    ProcedureDescription d = Traced(r.mode, r.parameters);
    // Without a handler there is no On Error statement and no error block, leaving the entry
    // statement and its note as the subject.
    d.errorHandler = ErrorHandling::kNone;
    const std::vector<std::string> lines = Lines(Generate(d).procedureText);
    auto entry = std::find(lines.begin(), lines.end(), std::string(r.entryLine));
    // Fatal, because the iterator is advanced and dereferenced next.
    ASSERT_NE(entry, lines.end()) << Text(lines);
    const std::string next = entry + 1 == lines.end() ? "" : *(entry + 1);
    // Tests the first character: an empty note means that the following line may be anything but a
    // NOTE.
    if (*r.note) {
        EXPECT_EQ(next, r.note);
    } else {
        EXPECT_EQ(next.find("NOTE"), std::string::npos) << next;
    }
}

// Debug.Print guards an Optional parameter with IsMissing, since joining a missing argument into a
// string fails at run time, while the routine receives it as it is. A ParamArray has no length
// known in advance, so Debug.Print shows items 0 to 2, each guarded, and the routine gets the
// whole array as r(). An untyped v is listed in the note, but an untyped Optional or ParamArray is
// not, and neither is ctl, whose Name is used.
INSTANTIATE_TEST_SUITE_P(
    Rows, TraceArgumentTest,
    testing::Values(
        ArgumentRow{"NoParametersDebugPrint", 1, "", "\tDebug.Print \"Entering Calc \"", ""},
        ArgumentRow{"NoParametersRoutine", 2, "", "\tTrace \"Entering Calc\"", ""},
        ArgumentRow{"OptionalDebugPrint", 1, "Optional b As String",
                    "\tDebug.Print \"Entering Calc \" & IIf(IsMissing(b), \"\", b)", ""},
        ArgumentRow{"OptionalRoutine", 2, "Optional b", "\tTrace \"Entering Calc\", b", ""},
        ArgumentRow{"ParamArrayShowsThreeItems", 1, "x&\r\nParamArray r",
                    "\tDebug.Print \"Entering Calc \" & x& & \", \" & IIf(IsMissing(r(0)), \"\", "
                    "r(0)) & \", \" & IIf(IsMissing(r(1)), \"\", r(1)) & \", \" & "
                    "IIf(IsMissing(r(2)), \"\", r(2))",
                    ""},
        ArgumentRow{"ParamArrayRoutine", 2, "ParamArray r", "\tTrace \"Entering Calc\", r()", ""},
        ArgumentRow{"UntypedCollectionAndObjectQualified", 2,
                    "v\r\nc As Collection\r\nctl As Control\r\nk As Object",
                    "\tTrace \"Entering Calc\", v, c, ctl.Name, k",
                    "\t' NOTE: you must qualify parameter v, c, k"},
        ArgumentRow{"SuffixTypedIsNotQualified", 1, "s$", "\tDebug.Print \"Entering Calc \" & s$",
                    ""}),
    [](const auto& rowInfo) { return rowInfo.param.name; });

// The three trace flags are still set and the Object parameter would call for a note, so the mode
// alone has to suppress everything. The Calc_Exit label goes too, although the GoTo handler
// remains.
TEST(TraceTest, ModeZeroGeneratesNothing) {
    ProcedureDescription d = Traced(0, "o As Object");
    const std::string text = Generate(d).procedureText;
    EXPECT_EQ(text.find("Debug.Print"), std::string::npos);
    EXPECT_EQ(text.find("Trace"), std::string::npos);
    EXPECT_EQ(text.find("NOTE"), std::string::npos);
    EXPECT_EQ(text.find("Calc_Exit"), std::string::npos);
}

// The two options combine: the trace statement is commented out inside the #If block. The note is
// a comment already and gets no second quote mark. On Error and Resume Next stay outside the
// block, so error handling is compiled whether or not Trace is defined.
TEST(TraceTest, CommentAndConditionalBlock) {
    ProcedureDescription d = Traced(1, "o As Object");
    d.traceAsComment = true;
    d.traceInIfBlock = true;
    const std::string text = Generate(d).procedureText;
    EXPECT_TRUE(HasLines(
        text, {"#If Trace Then", "\t' Debug.Print \"Entering Calc \" & o",
               "\t' NOTE: you must qualify parameter o", "#End If", "\tOn Error Goto Calc_Err"}));
    EXPECT_TRUE(HasLines(text, {"Calc_Err:", "#If Trace Then",
                                "\t' Debug.Print \"Error in Calc. ErrCode = \" & Err & \" (\" & "
                                "Err.Description & \")\"",
                                "#End If", "\tResume Next"}));
}

// One description yields two procedures. The fields ending in 2 belong to the writing half, and
// the traces tell the halves apart by the words Get, Let and Set before the name.
TEST(TraceTest, PropertyPairNamesItsProcedures) {
    ProcedureDescription d = Procedure("Color", ProcType::kProperty, "String");
    d.traceMode = TraceMode::kDebugPrint;
    d.traceEnter = d.traceErrors = true;
    d.traceExit = false;
    d.errorHandler = d.errorHandler2 = ErrorHandling::kGoTo;
    d.errorLabel = "Color_Err";
    d.errorLabel2 = "ColorLet_Err";
    const std::string text = Generate(d).procedureText;
    EXPECT_TRUE(HasLines(text, {"\tDebug.Print \"Entering Get Color \""}));
    // The Let list starts with the separator, not with " & ".
    EXPECT_TRUE(HasLines(text, {"\tDebug.Print \"Entering Let Color \" & \", \" & newValue"}));
    EXPECT_TRUE(HasLines(text, {"\tDebug.Print \"Error in Get Color. ErrCode = \" & Err & \" (\" & "
                                "Err.Description & \")\""}));
    EXPECT_TRUE(HasLines(text, {"\tDebug.Print \"Error in Let Color. ErrCode = \" & Err & \" (\" & "
                                "Err.Description & \")\""}));

    // The same description is generated again with an object type, which turns the Let into a Set.
    // The untyped key is listed in the note, whereas newValue is not, even though it holds an
    // object.
    d.traceMode = TraceMode::kRoutine;
    d.returnType = ReturnType::kVBObject;
    d.returnTypeName = "Picture";
    d.parameterText = "key";
    const std::string objectText = Generate(d).procedureText;
    EXPECT_TRUE(HasLines(objectText, {"\tTrace \"Entering Set Color\", key, newValue",
                                      "\t' NOTE: you must qualify parameter key"}));
}

// The template replaces the whole message, "Entering" included, and takes the author and the clock
// from the options and the fixture. With no parameters, nothing follows the closing quote.
TEST(TraceTest, TemplatesExpandAuthorAndClock) {
    WizardOptions o = TestOptions();
    o.TraceEnterTemplate = "%P by %A at %D %T";
    ProcedureDescription d = Traced(2, "");
    const std::string text = Generate(d, o).procedureText;
    EXPECT_TRUE(HasLines(text, {"\tTrace \"Calc by Ann at 02-03-1997 09:05\""}));
}

}  // namespace
}  // namespace stubsmith
