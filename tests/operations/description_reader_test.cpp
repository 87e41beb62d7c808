// Tests of the description reader: defaults, conversions, and every kind of refusal.
#include "operations/description_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "operations/parallel_runs.h"
#include "wizard/pages.h"

namespace stubsmith {
namespace {

// Given to the reader as the default author and put in AuthorName by DefaultOptions. The two must
// be the same text, or the comparisons of whole options would fail.
constexpr std::string_view kAuthor = "Default Author";

// Reads with the test's author. The clock is for descriptions that write no "now" but whose
// templates show the time; the other tests leave it out.
Result<GenerationRequest> Read(const std::string& json, const ClockFunction& clock = {}) {
    return ReadDescription(json, kAuthor, clock);
}

// A description with one procedure "Calc" whose further fields stand on line 3 from column 1.
std::string Procedure(const std::string& fields, const std::string& options = "{}") {
    return "{\"options\": " + options + ", \"procedures\": [{\n\"procName\": \"Calc\",\n" + fields +
           "}]}";
}

WizardOptions DefaultOptions() {
    // The default author comes from the reader's caller, so it is set on top of the built-in
    // values. The result is returned by value, and a test may change it without touching another
    // test's options.
    WizardOptions o = BuiltInOptions();
    o.AuthorName = std::string(kAuthor);
    return o;
}

// The description the wizard holds after loading with `options` and typing the name "Calc".
ProcedureDescription Calc(const WizardOptions& options = DefaultOptions()) {
    // The name of the return type follows from the category as loaded. A row that changes
    // returnType afterwards must set returnTypeName too, as nothing here works it out again: for
    // category 2 it becomes "Object".
    ProcedureDescription d = DescriptionAfterLoad(options);
    d.procName = "Calc";
    d.returnTypeName = InitialReturnTypeName(d.returnType);
    return d;
}

TEST(DescriptionReaderTest, DefaultsAreTheWizardsStateAfterLoading) {
    const Result<GenerationRequest> result = Read(R"({"procedures": [{"procName": "Calc"}]})");
    // ASSERT leaves the test on a refusal, so that *result below is read only when there is a
    // value.
    ASSERT_TRUE(result.ok()) << result.error().message;
    const GenerationRequest& request = *result;
    EXPECT_EQ(request.options, DefaultOptions());
    EXPECT_EQ(request.finishMode, 0);
    // A clock and an options file that were not written stay empty, which lets a caller tell them
    // from ones that were.
    EXPECT_FALSE(request.now.has_value());
    EXPECT_FALSE(request.optionsFile.has_value());
    ASSERT_EQ(request.procedures.size(), 1u);
    EXPECT_EQ(request.procedures[0], Calc());
}

TEST(DescriptionReaderTest, ReadsFieldsAndFillsWhatThePagesWouldFill) {
    using Change = std::function<void(ProcedureDescription&)>;
    // One row is the JSON fields and the change they must make to Calc(). Since the whole
    // description is compared, a field that the reader touches without reason fails the row as
    // well.
    struct Row {
        const char* name;
        std::string fields;
        Change change;
    };
    // The line break row ends in four breaks: LF, LF, CR and a CR LF that already belongs
    // together, so four CR LF come out and not five. In the Windows-1252 row the euro sign becomes
    // byte 0x80, while the e acute and U+00FF keep their numbers as bytes.
    const Row rows[] = {
        {"every kind of field",
         R"("procType": 1, "returnType": 0, "returnTypeName": "Long", "isPublic": false,
            "isStatic": true, "preventRecursion": true, "parameterText": "a As Integer",
            "processMissing": false, "variableText": "x", "remarkPlacement": 1,
            "traceMode": 2, "traceEnter": false, "traceExit": true, "traceErrors": true,
            "traceAsComment": true, "traceInIfBlock": true, "enumValuesText": "Red",
            "enumUseConstants": false, "enumFirstValue": "0", "enumCaseSensitive": true,
            "remark": "Sums", "addParamDescription": false)",
         [](ProcedureDescription& d) {
             // The numbers written stand for the enumerators set here: 1 for a function, 1 for a
             // remark placed before and 2 for the trace routine. The returnType of 0 has no line,
             // since Calc() already holds that category.
             d.procType = ProcType::kFunction;
             d.returnTypeName = "Long";
             d.isPublic = false;
             d.isStatic = true;
             d.preventRecursion = true;
             d.parameterText = "a As Integer";
             d.processMissing = false;
             d.variableText = "x";
             d.remarkPlacement = RemarkPlacement::kBefore;
             d.traceMode = TraceMode::kRoutine;
             d.traceEnter = false;
             d.traceExit = d.traceErrors = d.traceAsComment = d.traceInIfBlock = true;
             d.enumValuesText = "Red";
             d.enumUseConstants = false;
             // The first value is held as text. The number -3 in a later row therefore becomes
             // "-3", and a text such as " 5 apples" is stored as it came, leading blank included.
             d.enumFirstValue = "0";
             d.enumCaseSensitive = true;
             d.remark = "Sums";
             d.addParamDescription = false;
         }},
        {"check-box states count as truth values",
         R"("isPublic": 0, "isStatic": 2, "processMissing": 0, "traceExit": 1)",
         [](ProcedureDescription& d) {
             // State 0 is false, and 1 and 2 are both true: isStatic is written as 2 and traceExit
             // as 1.
             d.isPublic = false;
             d.isStatic = true;
             d.processMissing = false;
             d.traceExit = true;
         }},
        {"a bare line feed or carriage return becomes CR LF",
         R"("parameterText": "a\nb\r\nc\rd\n\n\r\r\n")",
         [](ProcedureDescription& d) { d.parameterText = "a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n"; }},
        {"texts become Windows-1252", "\"remark\": \"\u20ac caf\u00e9 \\u00ff\"",
         [](ProcedureDescription& d) { d.remark = "\x80 caf\xe9 \xff"; }},
        {"escapes are decoded", R"("remark": "\"\\\/\b\f\n\r\t \u00e9\u20AC a\u0000b")",
         [](ProcedureDescription& d) {
             // The length of 17 is given because the string holds a NUL, at which a string made
             // from the bare literal would stop. The \n and the \r of the JSON stand as LF then
             // CR, which are two line breaks and come out as two CR LF pairs, so four of the 17
             // bytes are theirs.
             d.remark = std::string("\"\\/\b\f\r\n\r\n\t \xe9\x80 a\0b", 17);
         }},
        {"long texts are read a run at a time up to each escape and character",
         "\"remark\": \"abcdefghijklmnop\\nabcdefg\u00e9hijklmnopqrstuvw\\\\xyz012345678\x7f"
         "9\"",
         [](ProcedureDescription& d) {
             // The stretches before the first three stops are 16, 7 and 16 characters long, ended
             // by an escape, a two-byte character and an escape. Byte 0x7F may stand unescaped in
             // JSON and passes through. The 9 has a literal of its own, as it would otherwise be
             // read as a further digit of \x7f.
             d.remark =
                 "abcdefghijklmnop\r\nabcdefg\xe9hijklmnopqrstuvw\\xyz012345678\x7f"
                 "9";
         }},
        {"keys may be written with escapes", R"("proc\u0054ype": 1, "\u0072emark": "x")",
         [](ProcedureDescription& d) {
             d.procType = ProcType::kFunction;
             d.remark = "x";
         }},
        {"first value as a number", R"("enumFirstValue": -3)",
         [](ProcedureDescription& d) { d.enumFirstValue = "-3"; }},
        {"first value text kept as typed", R"("enumFirstValue": " 5 apples")",
         [](ProcedureDescription& d) { d.enumFirstValue = " 5 apples"; }},
        {"object category loads Object", R"("returnType": 2)",
         [](ProcedureDescription& d) {
             // Only returnType is written; the first type name of the object category takes the
             // place of the basic one. A user type has no such name to load and is refused when
             // returnTypeName is left out.
             d.returnType = ReturnType::kVBObject;
             d.returnTypeName = "Object";
         }},
        {"basic types are not checked as names", R"("returnTypeName": "String * 10")",
         [](ProcedureDescription& d) { d.returnTypeName = "String * 10"; }},
        {"error label from the template", R"("errorHandler": 2)",
         [](ProcedureDescription& d) {
             // The label is made from the built-in template and the procedure's name, because the
             // handler is 2 and no errorLabel is written.
             d.errorHandler = ErrorHandling::kGoTo;
             d.errorLabel = "Calc_Err";
         }},
        {"Let label of a property", R"("procType": 2, "errorHandler2": 2)",
         [](ProcedureDescription& d) {
             // The second handler is for the procedure that assigns the property. Its label puts
             // Let after the name, which keeps it apart from the Calc_Err of the first handler.
             d.procType = ProcType::kProperty;
             d.errorHandler2 = ErrorHandling::kGoTo;
             d.errorLabel2 = "CalcLet_Err";
         }},
        {"Let label of a user-defined type",
         R"("procType": 2, "returnType": 1, "returnTypeName": "Point", "errorHandler2": 2)",
         [](ProcedureDescription& d) {
             // A user type is assigned with Let as a basic type is, so the label is CalcLet_Err
             // again. The name Point has to be written, as this category brings none.
             d.procType = ProcType::kProperty;
             d.returnType = ReturnType::kUserType;
             d.returnTypeName = "Point";
             d.errorHandler2 = ErrorHandling::kGoTo;
             d.errorLabel2 = "CalcLet_Err";
         }},
        {"Set label of an object property", R"("procType": 2, "returnType": 2, "errorHandler2": 2)",
         [](ProcedureDescription& d) {
             // An object is assigned with Set, so the word in the label changes with the category:
             // procType 2 with returnType 2 gives CalcSet_Err, where returnType 0 or 1 gives
             // CalcLet_Err.
             d.procType = ProcType::kProperty;
             d.returnType = ReturnType::kVBObject;
             d.returnTypeName = "Object";
             d.errorHandler2 = ErrorHandling::kGoTo;
             d.errorLabel2 = "CalcSet_Err";
         }},
        {"write-only property label has no Let or Set",
         R"("procType": 4, "returnType": 3, "returnTypeName": "Widget", "errorHandler2": 2)",
         [](ProcedureDescription& d) {
             // A write-only property has no reading half whose label could clash, so the name
             // stands alone in Calc_Err, even where the type is a class. It is still errorHandler2
             // that asks for the label.
             d.procType = ProcType::kWriteOnlyProperty;
             d.returnType = ReturnType::kClass;
             d.returnTypeName = "Widget";
             d.errorHandler2 = ErrorHandling::kGoTo;
             d.errorLabel2 = "Calc_Err";
         }},
        {"labels given are kept as typed", R"("errorHandler": 2, "errorLabel": " Oops ")",
         [](ProcedureDescription& d) {
             // Blanks around a label pass the identifier check and are kept, while one inside it,
             // as in "bad label", is refused.
             d.errorHandler = ErrorHandling::kGoTo;
             d.errorLabel = " Oops ";
         }},
        {"private variable from the template", R"("procType": 2, "usePrivateVariable": true)",
         [](ProcedureDescription& d) {
             // The built-in template turns Calc into m_Calc. It is used because the variable is
             // asked for and no name for it is written.
             d.procType = ProcType::kProperty;
             d.usePrivateVariable = true;
             d.privateVariableName = "m_Calc";
         }},
        {"private variable may carry a type suffix",
         R"("usePrivateVariable": 1, "privateVariableName": "m_Calc$")",
         [](ProcedureDescription& d) {
             // The $ is allowed at the end of this name, though "Calc$" is refused as a
             // procedure's name. The state 1 counts as true, and the name is kept although the
             // procedure is still a Sub.
             d.usePrivateVariable = true;
             d.privateVariableName = "m_Calc$";
         }},
        {"labels are not filled in without their handler", R"("errorLabel2": "")",
         [](ProcedureDescription&) {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<GenerationRequest> result = Read(Procedure(row.fields));
        // This ASSERT leaves the whole test, so the rows after a refused one do not run. A
        // description that merely differs fails an EXPECT, and the remaining rows are still tried.
        ASSERT_TRUE(result.ok()) << result.error().line << ":" << result.error().column << ": "
                                 << result.error().message;
        // Made anew for each row, so that one row's change cannot reach the next.
        ProcedureDescription expected = Calc();
        row.change(expected);
        EXPECT_EQ(result->procedures.at(0), expected);
    }
}

// The procedures stand before the options in this text, yet the label must come from the template
// and the author that the options give. A procedure therefore cannot be completed at the moment it
// is met: the options must be known first.
TEST(DescriptionReaderTest, OptionsApplyBeforeAnyProcedureWhereverTheyAreWritten) {
    const Result<GenerationRequest> result = Read(R"({
        "procedures": [{"procName": "Calc", "errorHandler": 2}],
        "options": {"TraceEnter": 0, "AddEnumConst": 0, "RemarkBanner": 2,
                    "AddParamDescription": 0, "EnumFirstValue": -7, "IndentTabs": 2,
                    "ErrorLabelTemplate": "Err_%P_%A", "AuthorName": "Zoe",
                    "RemarkLines": {"1": "top", "20": "last\nline"}}})");
    ASSERT_TRUE(result.ok()) << result.error().message;
    // Starts from the defaults, so the options that the description leaves out must have kept
    // their values.
    WizardOptions expected = DefaultOptions();
    expected.TraceEnter = 0;
    expected.AddEnumConst = 0;
    expected.RemarkBanner = 2;
    expected.AddParamDescription = 0;
    expected.EnumFirstValue = -7;
    expected.IndentTabs = 2;
    expected.ErrorLabelTemplate = "Err_%P_%A";
    expected.AuthorName = "Zoe";
    expected.RemarkLine(1) = "top";
    // Remark lines are numbered from 1 to 20, and a bare LF in an option becomes CR LF just as in
    // a procedure's field.
    expected.RemarkLine(20) = "last\r\nline";
    EXPECT_EQ(result->options, expected);

    // The procedure starts from the state that these options load, not from the built-in one. Its
    // label then follows the template "Err_%P_%A": %P is replaced by Calc and %A by the author
    // Zoe, which gives Err_Calc_Zoe.
    ProcedureDescription procedure = Calc(expected);
    procedure.errorHandler = ErrorHandling::kGoTo;
    procedure.errorLabel = "Err_Calc_Zoe";
    EXPECT_EQ(result->procedures.at(0), procedure);
}

TEST(DescriptionReaderTest, ReadsTheClockTheModeAndTheQueueInOrder) {
    const Result<GenerationRequest> result = Read(R"({"now": "2000-02-29T23:59:58", "finishMode": 5,
        "procedures": [{"procName": "First"}, {"procName": "Second", "procType": 1}]})");
    ASSERT_TRUE(result.ok()) << result.error().message;
    // The 29th of February exists in 2000, a year that 400 divides; for 1900 the same day is
    // refused.
    EXPECT_EQ(result->now, (LocalTime{2000, 2, 29, 23, 59, 58}));
    EXPECT_EQ(result->finishMode, 5);
    // The size is asserted first, since the lines below index the vector without a check.
    ASSERT_EQ(result->procedures.size(), 2u);
    EXPECT_EQ(result->procedures[0].procName, "First");
    EXPECT_EQ(result->procedures[1].procName, "Second");
    EXPECT_EQ(result->procedures[1].procType, ProcType::kFunction);
}

TEST(DescriptionReaderTest, ReadsInPlaceAndLeavesTheTextAsItWas) {
    const std::string written = R"({"procedures": [{"procName": "Calc"}]})";
    // The text is read once with no spare capacity asked for and once with room for
    // kDescriptionPadding bytes behind it. The result must be the same both times.
    for (const std::size_t room : {std::size_t{0}, kDescriptionPadding}) {
        SCOPED_TRACE(room);
        std::string json;
        // Reserving comes before the assignment, which then fits in the buffer and leaves the
        // spare room behind the text.
        json.reserve(written.size() + room);
        json = written;
        const Result<GenerationRequest> result = ReadDescriptionInPlace(json, kAuthor);
        ASSERT_TRUE(result.ok()) << result.error().message;
        EXPECT_EQ(result->procedures.at(0), Calc());
        // The reader works in the caller's string, so whatever it changes on the way must be put
        // back by the time it returns.
        EXPECT_EQ(json, written);
    }
    // A refusal must leave the text whole too, even though the reading stops at a fault in the
    // middle of it.
    std::string broken = R"({"procedures": [}})";
    const Result<GenerationRequest> refused = ReadDescriptionInPlace(broken, kAuthor);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "unexpected '}', expected a value");
    EXPECT_EQ(broken, R"({"procedures": [}})");
}

TEST(DescriptionReaderTest, DefaultAuthorKeepsWhatWindows1252CanHold) {
    const Result<GenerationRequest> result =
        ReadDescription(R"({"procedures": [{"procName": "A"}]})", "Jos\u00e9 \u674e");
    // The default author is not refused for a character that the code page lacks: U+674E becomes a
    // question mark, and the e acute becomes the byte 0xE9. An author written in the options is
    // treated more strictly; there U+4E2D is a refusal.
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(result->options.AuthorName, "Jos\xe9 ?");
}

// A template that gives a name no identifier can hold shows, in the refusal, which clock
// the template read.
TEST(DescriptionReaderTest, TemplatesReadTheDescriptionsClockElseTheOneGiven) {
    // This clock and the one written in the first row differ in hour and minute, so the refused
    // label tells which of them was read. %T writes the hour and the minute with a colon between
    // them, which no identifier may hold; the description's 09:05:59 shows as 09:05.
    const ClockFunction clock = [] { return LocalTime{2001, 1, 2, 14, 30, 0}; };
    struct Row {
        const char* name;
        std::string now;
        std::string shown;
    };
    const Row rows[] = {
        {"description's clock", R"("now": "1997-02-03T09:05:59", )", "Calc_09:05"},
        {"caller's clock", "", "Calc_14:30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With an empty row.now the JSON simply lacks the field, and the time comes from the clock
        // passed in.
        const Result<GenerationRequest> result =
            Read("{" + row.now +
                     R"("options": {"ErrorLabelTemplate": "%P_%T"},
                        "procedures": [{"procName": "Calc", "errorHandler": 2}]})",
                 clock);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message,
                  "procedures[0].errorLabel: \"" + row.shown +
                      "\" is not a valid identifier (made from options.ErrorLabelTemplate)");
    }
}

// A description that the reader refuses, and the message and place it must give.
struct RefusalRow {
    const char* name;
    std::string json;
    int line;
    // Lines and columns count from 1. The three bytes of a byte order mark count as columns: a
    // brace that would stand in column 34 without the mark is reported in column 37.
    int column;
    // The whole message is compared and not a part of it, so a change of wording in the reader
    // shows in these tables.
    std::string message;
};

// The ASSERT in here leaves this function and not the test that calls it, so a description wrongly
// accepted does not keep the later rows from being tried.
void ExpectRefused(const RefusalRow& row) {
    SCOPED_TRACE(row.name);
    const Result<GenerationRequest> result = Read(row.json);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, row.message);
    EXPECT_EQ(result.error().line, row.line);
    EXPECT_EQ(result.error().column, row.column);
}

// What a kind's message offers besides the numbers.
const std::string kKinds =
    "or one of \"Sub\", \"Function\", \"Property\", \"ReadOnlyProperty\", \"WriteOnlyProperty\"";

// An unknown field is placed at its key and a wrong value at its first character: in
// {"procedures": []} the key starts in column 2 and the array in column 16. Something missing from
// an object is placed at the object's opening brace. A text made from a template has no place of
// its own, so it takes that of the value that asked for it, such as the errorHandler of 2 in
// column 17.
TEST(DescriptionReaderTest, RefusalsNameTheFieldAndItsPlace) {
    // Names are matched by case. A near miss gets a suggestion, and so do words with quite another
    // spelling, such as params for parameterText; "colour" is near to nothing and gets none. An
    // integer must be written as one: 1.0 is refused as a kind, and so is the text "1", though a
    // kind's name may be given as a text.
    const RefusalRow rows[] = {
        // The document and its top level.
        {"syntax error", R"({"procedures": [})", 1, 17, "unexpected '}', expected a value"},
        {"not an object", "[1]", 1, 1, "the description must be a JSON object"},
        {"unknown top-level field", R"({"procedure": []})", 1, 2,
         "unknown field \"procedure\" (did you mean \"procedures\"?)"},
        {"unknown field far from any", R"({"colour": 1})", 1, 2, "unknown field \"colour\""},
        {"no procedures", "{}", 1, 1,
         "procedures: missing; the description needs at least one procedure"},
        {"empty procedures", R"({"procedures": []})", 1, 16,
         "procedures: must be a non-empty array of procedures"},
        {"procedures not an array", R"({"procedures": {}})", 1, 16,
         "procedures: must be a non-empty array of procedures"},
        {"procedure not an object", R"({"procedures": [1]})", 1, 17,
         "procedures[0]: must be an object"},
        {"finish mode out of range", R"({"finishMode": 8, "procedures": [{"procName": "A"}]})", 1,
         16, "finishMode: must be an integer from 0 to 7"},
        {"now without the T", R"({"now": "1997-02-03 09:05:59"})", 1, 9,
         "now: must be a local time written YYYY-MM-DDTHH:MM:SS"},
        {"now as a number", R"({"now": 19970203})", 1, 9,
         "now: must be a local time written YYYY-MM-DDTHH:MM:SS"},
        {"now on the 30th of February", R"({"now": "1997-02-30T00:00:00"})", 1, 9,
         "now: \"1997-02-30T00:00:00\" is not a date of the calendar"},
        {"now on the 29th of February 1900", R"({"now": "1900-02-29T00:00:00"})", 1, 9,
         "now: \"1900-02-29T00:00:00\" is not a date of the calendar"},
        {"now in month 13", R"({"now": "1997-13-01T00:00:00"})", 1, 9,
         "now: \"1997-13-01T00:00:00\" is not a date of the calendar"},
        {"now at hour 24", R"({"now": "1997-02-03T24:00:00"})", 1, 9,
         "now: \"1997-02-03T24:00:00\" is not a time of the day"},
        {"options file", R"({"optionsFile": "SBW.INI"})", 1, 17,
         "optionsFile: options files cannot be read here"},

        // Options.
        {"options not an object", R"({"options": 1})", 1, 13, "options: must be an object"},
        {"misspelt option", R"({"options": {"IndentTab": 1}})", 1, 14,
         "options: unknown option \"IndentTab\" (did you mean \"IndentTabs\"?)"},
        {"option in the wrong case", R"({"options": {"indenttabs": 1}})", 1, 14,
         "options: unknown option \"indenttabs\" (did you mean \"IndentTabs\"?)"},
        {"option out of its range", R"({"options": {"RemarkBanner": 3}})", 1, 30,
         "options.RemarkBanner: must be an integer from 0 to 2"},
        {"a language level that is none", R"({"options": {"LanguageLevel": 8}})", 1, 31,
         "options.LanguageLevel: must be 4, 5, 6 or 7"},
        {"a language level as a text", R"({"options": {"LanguageLevel": "6"}})", 1, 31,
         "options.LanguageLevel: must be a number (4, 5, 6 or 7), not a text"},
        {"Friend in VB4 code", R"({"procedures": [{"procName": "A", "isFriend": true}]})", 1, 47,
         "procedures[0].isFriend: Friend needs the language level 6 or 7 "
         "(options.LanguageLevel, or --language)"},
        {"indent out of range", R"({"options": {"IndentTabs": 32768}})", 1, 28,
         "options.IndentTabs: must be an integer from 0 to 32767"},
        {"first value beyond 32 bits", R"({"options": {"EnumFirstValue": 2147483648}})", 1, 32,
         "options.EnumFirstValue: must be an integer from -2147483648 to 2147483647"},
        {"text option as a number", R"({"options": {"TraceRoutine": 5}})", 1, 30,
         "options.TraceRoutine: must be a string"},
        {"remark lines not an object", R"({"options": {"RemarkLines": []}})", 1, 29,
         "options.RemarkLines: must be an object of lines \"1\" to \"20\""},
        {"remark line 21", R"({"options": {"RemarkLines": {"21": "x"}}})", 1, 30,
         "options.RemarkLines: unknown line \"21\" (the lines are \"1\" to \"20\")"},
        {"remark line with a leading zero", R"({"options": {"RemarkLines": {"01": "x"}}})", 1, 30,
         "options.RemarkLines: unknown line \"01\" (the lines are \"1\" to \"20\")"},
        {"remark line as a number", R"({"options": {"RemarkLines": {"1": 1}}})", 1, 35,
         "options.RemarkLines.1: must be a string"},
        {"author the code page cannot hold", "{\"options\": {\"AuthorName\": \"\u4e2d\"}}", 1, 28,
         "options.AuthorName: character U+4E2D cannot be written in Windows-1252"},

        // Procedure fields.
        {"misspelt field", Procedure(R"("procNmae": "B")"), 3, 1,
         "procedures[0]: unknown field \"procNmae\" (did you mean \"procName\"?)"},
        // The names other formats use for the same things.
        {"parameters", Procedure(R"("parameters": "x")"), 3, 1,
         "procedures[0]: unknown field \"parameters\" (did you mean \"parameterText\"?)"},
        {"params", Procedure(R"("params": "x")"), 3, 1,
         "procedures[0]: unknown field \"params\" (did you mean \"parameterText\"?)"},
        {"arguments", Procedure(R"("arguments": "x")"), 3, 1,
         "procedures[0]: unknown field \"arguments\" (did you mean \"parameterText\"?)"},
        {"variables", Procedure(R"("variables": "x")"), 3, 1,
         "procedures[0]: unknown field \"variables\" (did you mean \"variableText\"?)"},
        {"locals", Procedure(R"("locals": "x")"), 3, 1,
         "procedures[0]: unknown field \"locals\" (did you mean \"variableText\"?)"},
        {"name", Procedure(R"("name": "x")"), 3, 1,
         "procedures[0]: unknown field \"name\" (did you mean \"procName\"?)"},
        {"returns", Procedure(R"("returns": "Long")"), 3, 1,
         "procedures[0]: unknown field \"returns\" (did you mean \"returnTypeName\"?)"},
        {"type", Procedure(R"("type": "Long")"), 3, 1,
         "procedures[0]: unknown field \"type\" (did you mean \"returnTypeName\"?)"},
        {"a basic type's name as the return type's source", Procedure(R"("returnType": "Long")"), 3,
         15,
         "procedures[0].returnType: must be an integer from 0 to 3 or one of \"Basic\", "
         "\"UserType\", \"Object\", \"Class\"; the name of a basic type such as \"Long\" goes "
         "in \"returnTypeName\""},
        {"kind out of range", Procedure(R"("procType": 5)"), 3, 13,
         "procedures[0].procType: must be an integer from 0 to 4 " + kKinds},
        {"negative kind", Procedure(R"("procType": -1)"), 3, 13,
         "procedures[0].procType: must be an integer from 0 to 4 " + kKinds},
        {"kind as a string", Procedure(R"("procType": "1")"), 3, 13,
         "procedures[0].procType: must be an integer from 0 to 4 " + kKinds},
        {"kind with a fraction", Procedure(R"("procType": 1.0)"), 3, 13,
         "procedures[0].procType: must be an integer from 0 to 4 " + kKinds},
        {"return category out of range", Procedure(R"("returnType": 4)"), 3, 15,
         "procedures[0].returnType: must be an integer from 0 to 3 or one of \"Basic\", "
         "\"UserType\", \"Object\", \"Class\""},
        {"error handler out of range", Procedure(R"("errorHandler": 3)"), 3, 17,
         "procedures[0].errorHandler: must be an integer from 0 to 2 or one of \"None\", "
         "\"ResumeNext\", \"GoTo\""},
        {"trace mode out of range", Procedure(R"("traceMode": 9)"), 3, 14,
         "procedures[0].traceMode: must be an integer from 0 to 2 or one of \"None\", "
         "\"DebugPrint\", \"Routine\""},
        {"check-box state 3", Procedure(R"("isPublic": 3)"), 3, 13,
         "procedures[0].isPublic: must be true, false or an integer from 0 to 2"},
        {"truth as a string", Procedure(R"("isStatic": "yes")"), 3, 13,
         "procedures[0].isStatic: must be true, false or an integer from 0 to 2"},
        {"text as null", Procedure(R"("parameterText": null)"), 3, 18,
         "procedures[0].parameterText: must be a string"},
        {"first value as a boolean", Procedure(R"("enumFirstValue": true)"), 3, 19,
         "procedures[0].enumFirstValue: must be a string or an integer from -2147483648 to "
         "2147483647"},
        {"text the code page cannot hold", Procedure("\"remark\": \"a\u4e2d\""), 3, 11,
         "procedures[0].remark: character U+4E2D cannot be written in Windows-1252"},
        {"character outside the basic plane", Procedure(R"("remark": "\ud83d\ude00")"), 3, 11,
         "procedures[0].remark: character U+1F600 cannot be written in Windows-1252"},
        {"second procedure",
         "{\"procedures\": [{\"procName\": \"A\"},\n{\"procName\": \"B\", \"procType\": 5}]}", 2,
         31, "procedures[1].procType: must be an integer from 0 to 4 " + kKinds},

        // The checks of the pages.
        {"no name", R"({"procedures": [{}]})", 1, 17,
         "procedures[0].procName: missing; every procedure needs a name"},
        {"blank name", R"({"procedures": [{"procName": "  "}]})", 1, 30,
         "procedures[0].procName: must not be empty"},
        {"name starting with a digit", R"({"procedures": [{"procName": "1abc"}]})", 1, 30,
         "procedures[0].procName: \"1abc\" is not a valid identifier"},
        {"name with a blank", R"({"procedures": [{"procName": "my proc"}]})", 1, 30,
         "procedures[0].procName: \"my proc\" is not a valid identifier"},
        {"name with a type suffix", R"({"procedures": [{"procName": "Calc$"}]})", 1, 30,
         "procedures[0].procName: \"Calc$\" is not a valid identifier"},
        {"name with a line break", R"({"procedures": [{"procName": "a\nb"}]})", 1, 30,
         "procedures[0].procName: \"a\\r\\nb\" is not a valid identifier"},
        {"user type without a name", Procedure(R"("returnType": 1)"), 3, 15,
         "procedures[0].returnTypeName: must not be empty"},
        {"class name with a blank", Procedure(R"("returnType": 3, "returnTypeName": "my class")"),
         3, 36, "procedures[0].returnTypeName: \"my class\" is not a valid identifier"},
        {"error label with a blank", Procedure(R"("errorHandler": 2, "errorLabel": "bad label")"),
         3, 34, "procedures[0].errorLabel: \"bad label\" is not a valid identifier"},
        {"error label from a bad template",
         Procedure(R"("errorHandler": 2)", R"({"ErrorLabelTemplate": "%P Err"})"), 3, 17,
         "procedures[0].errorLabel: \"Calc Err\" is not a valid identifier (made from "
         "options.ErrorLabelTemplate)"},
        {"empty second error label", Procedure(R"("errorHandler2": 2, "errorLabel2": "")"), 3, 36,
         "procedures[0].errorLabel2: must not be empty"},
        {"private variable with a blank",
         Procedure(R"("usePrivateVariable": true, "privateVariableName": "m Color")"), 3, 52,
         "procedures[0].privateVariableName: \"m Color\" is not a valid identifier"},
        {"private variable from an empty template",
         Procedure(R"("usePrivateVariable": true)", R"({"PrivatePropTemplate": ""})"), 3, 23,
         "procedures[0].privateVariableName: must not be empty (made from "
         "options.PrivatePropTemplate)"},
        {"property with an optional parameter",
         Procedure(R"("procType": 2, "parameterText": "i As Integer\nByVal Optional k")"), 3, 33,
         "procedures[0].parameterText: Property procedures can't accept Optional or ParamArray "
         "parameters"},
        {"write-only property with a parameter array",
         Procedure(R"("procType": 4, "parameterText": "paramarray v")"), 3, 33,
         "procedures[0].parameterText: Property procedures can't accept Optional or ParamArray "
         "parameters"},
    };
    // A name with a line break is shown with the change to CR LF already made and the break
    // escaped, which keeps the message on one line. A surrogate pair is joined before the code
    // page is asked, so the message names U+1F600 and not two halves. The parameter text is
    // searched beyond its first line and without regard to case: "ByVal Optional k" on a second
    // line and "paramarray v" are both found.
    for (const RefusalRow& row : rows) ExpectRefused(row);
}

// Whatever the walk over the description meets, a text that is not JSON is refused for its
// first syntax error, worded as the exact look at the text words it.
TEST(DescriptionReaderTest, SyntaxErrorsAreWordedWhereverTheyStand) {
    // The place is where the text stops being JSON, which need not be where the token starts. For
    // 01 it is the 1 and for 1x the x, but trueish is no literal at all and is placed at its t. A
    // string left open after 31 characters is placed in column 32, one past the end. A trailing
    // comma is placed at the bracket behind it and a repeated key at its second use; keys are
    // compared decoded, so an escaped one counts as repeated too.
    const RefusalRow rows[] = {
        {"trailing comma in the procedures", R"({"procedures": [{"procName": "A"},]})", 1, 35,
         R"(trailing comma before ']')"},
        {"trailing comma in a procedure", R"({"procedures": [{"procName": "A", "procType": 1,}]})",
         1, 49, R"(trailing comma before '}')"},
        {"trailing comma in the options",
         R"({"options": {"IndentTabs": 1,}, "procedures": [{"procName": "A"}]})", 1, 30,
         R"(trailing comma before '}')"},
        {"leading zero in a kind", R"({"procedures": [{"procName": "A", "procType": 01}]})", 1, 48,
         R"(a number must not start with 0)"},
        {"leading zero in an option",
         R"({"options": {"IndentTabs": 01}, "procedures": [{"procName": "A"}]})", 1, 29,
         R"(a number must not start with 0)"},
        {"number glued to a word", R"({"procedures": [{"procName": "A", "procType": 1x}]})", 1, 48,
         R"(unexpected 'x', expected ',' or '}')"},
        {"number glued to a string", R"({"procedures": [{"procName": "A", "procType": 1"a"}]})", 1,
         48, R"(unexpected '"', expected ',' or '}')"},
        {"bad escape in a text", R"({"procedures": [{"procName": "A", "remark": "a\qb"}]})", 1, 47,
         R"(unknown escape \q)"},
        {"bad escape in a key", R"({"procedures": [{"proc\qName": "A"}]})", 1, 23,
         R"(unknown escape \q)"},
        {"bad escape in the clock", R"({"now": "\z", "procedures": [{"procName": "A"}]})", 1, 10,
         R"(unknown escape \z)"},
        {"bad escape in a kind's name",
         R"({"procedures": [{"procName": "A", "procType": "Fun\ction"}]})", 1, 51,
         R"(unknown escape \c)"},
        {"short unicode escape", R"({"procedures": [{"procName": "A", "remark": "\u12"}]})", 1, 50,
         R"(\u must be followed by four hexadecimal digits)"},
        {"lone high surrogate", R"({"procedures": [{"procName": "A", "remark": "\ud800x"}]})", 1,
         46, R"(\u escape holds a high surrogate without a low one after it)"},
        {"lone low surrogate", R"({"procedures": [{"procName": "A", "remark": "\udc00"}]})", 1, 46,
         R"(\u escape holds a low surrogate without a high one before it)"},
        {"raw tab in a text", "{\"procedures\": [{\"procName\": \"A\", \"remark\": \"a\tb\"}]}", 1,
         47, R"(control character byte 0x09 in a string (write it as an escape))"},
        {"invalid UTF-8 in a text",
         "{\"procedures\": [{\"procName\": \"A\", \"remark\": \"a\xff"
         "b\"}]}",
         1, 47, R"(invalid UTF-8 in a string)"},
        {"duplicate field", R"({"procedures": [{"procName": "A", "procType": 1, "procType": 2}]})",
         1, 50, R"(duplicate key "procType")"},
        {"duplicate field written with an escape",
         R"({"procedures": [{"procName": "A", "procType": 1, "proc\u0054ype": 2}]})", 1, 50,
         R"(duplicate key "procType")"},
        {"duplicate option",
         R"({"options": {"IndentTabs": 1, "IndentTabs": 2}, "procedures": [{"procName": "A"}]})", 1,
         31, R"(duplicate key "IndentTabs")"},
        {"duplicate remark line",
         R"({"options": {"RemarkLines": {"1": "a", "1": "b"}}, "procedures": [{"procName": "A"}]})",
         1, 40, R"(duplicate key "1")"},
        {"duplicate top-level field", R"({"procedures": [{"procName": "A"}], "procedures": []})", 1,
         37, R"(duplicate key "procedures")"},
        {"duplicate key in a value",
         R"({"procedures": [{"procName": "A", "procType": {"a": 1, "a": 2}}]})", 1, 56,
         R"(duplicate key "a")"},
        {"value after the object", R"({"procedures": [{"procName": "A"}]} x)", 1, 37,
         R"(unexpected 'x' after the JSON value)"},
        {"closing brace too many", R"({"procedures": [{"procName": "A"}]}})", 1, 36,
         R"(unexpected '}' after the JSON value)"},
        {"missing comma", R"({"procedures": [{"procName": "A", "procType": 1 "isStatic": true}]})",
         1, 49, R"(unexpected '"', expected ',' or '}')"},
        {"unclosed string", R"({"procedures": [{"procName": "A)", 1, 32,
         R"(unexpected end of input in a string)"},
        {"literal with a tail", R"({"procedures": [{"procName": "A", "isStatic": trueish}]})", 1,
         47, R"(unexpected 't', expected a value)"},
        {"literal glued to a string", R"({"procedures": [{"procName": "A", "isStatic": true"x"}]})",
         1, 51, R"(unexpected '"', expected ',' or '}')"},
        {"bracket of the wrong kind", R"({"procedures": [{"procName": "A"}}]})", 1, 34,
         R"(unexpected '}', expected ',' or ']')"},
        {"too deep",
         std::string(R"({"procedures": [{"procName": "A", "remark": )") + std::string(201, '['), 1,
         242, R"(arrays and objects nested deeper than 200 levels)"},
        // A string that a colon follows, wherever the walk meets one.
        {"a colon after a text", R"({"procedures": [{"procName": "A", "remark": "x": "y"}]})", 1,
         48, "unexpected ':', expected ',' or '}'"},
        {"a colon after the name", R"({"procedures": [{"procName": "A": "B"}]})", 1, 33,
         "unexpected ':', expected ',' or '}'"},
        {"a colon after the clock",
         R"({"now": "2001-04-05T06:07:08": "x"}, "procedures": [{"procName": "A"}]})", 1, 30,
         "unexpected ':', expected ',' or '}'"},
        {"a colon after the schema",
         R"({"$schema": "x": {"a": 1}}, "procedures": [{"procName": "A"}]})", 1, 16,
         "unexpected ':', expected ',' or '}'"},
        {"a colon after an option",
         R"({"options": {"AuthorName": "x": "y"}, "procedures": [{"procName": "A"}]})", 1, 31,
         "unexpected ':', expected ',' or '}'"},
        {"a colon after a remark line",
         R"({"options": {"RemarkLines": {"1": "x": "y"}}, "procedures": [{"procName": "A"}]})", 1,
         38, "unexpected ':', expected ',' or '}'"},
        {"a colon after a kind's name",
         R"({"procedures": [{"procName": "A", "procType": "Function": 1}]})", 1, 57,
         "unexpected ':', expected ',' or '}'"},
        {"a colon after a procedure", R"({"procedures": ["A": 1]})", 1, 20,
         "unexpected ':', expected ',' or ']'"},
        {"byte order mark then a syntax error",
         "\xef\xbb\xbf"
         "{\"procedures\": [{\"procName\": \"A\",}]}",
         1, 37, R"(trailing comma before '}')"},
    };
    // In the row that is too deep, three levels are open when the brackets begin: the object, the
    // array and the procedure. The 198th bracket is thus level 201, one more than allowed, and
    // with 44 characters before the brackets it stands in column 242. In the colon rows a string
    // looks like a key where only a value may stand, and the fault is placed at the colon.
    for (const RefusalRow& row : rows) ExpectRefused(row);
}

// The fault reported is the first in the reader's order, which is not the order written: the
// syntax, the top level's keys, then its fields in a fixed order, and in a procedure its keys
// before its values.
TEST(DescriptionReaderTest, TheFirstFaultIsTheOneReported) {
    // In the first row the kind 9 stands in column 47, but the brace after the comma in column 68
    // is reported, because a syntax error anywhere outranks a wrong value. Among the top-level
    // fields the options come before finishMode, and now and finishMode come before the
    // procedures, although the rows write them the other way round.
    const RefusalRow rows[] = {
        {"syntax error after a wrong value",
         R"({"procedures": [{"procName": "A", "procType": 9}, {"procName": "B",}]})", 1, 68,
         R"(trailing comma before '}')"},
        {"syntax error after an unknown field",
         R"({"procedure": [], "procedures": [{"procName": "A",}]})", 1, 51,
         R"(trailing comma before '}')"},
        {"unknown field after a wrong value",
         R"({"procedures": [{"procName": "A", "procType": 9, "colour": 1}]})", 1, 50,
         R"(procedures[0]: unknown field "colour")"},
        {"unknown top-level field after the procedures",
         R"({"procedures": [{"procName": "A", "procType": 9}], "colour": 1})", 1, 52,
         R"(unknown field "colour")"},
        {"clock before the procedures whatever the order",
         R"({"procedures": [{"procName": "A", "procType": 9}], "now": "x"})", 1, 59,
         R"(now: must be a local time written YYYY-MM-DDTHH:MM:SS)"},
        {"mode before the procedures",
         R"({"procedures": [{"procName": "A", "procType": 9}], "finishMode": 9})", 1, 66,
         R"(finishMode: must be an integer from 0 to 7)"},
        {"options before the mode",
         R"({"finishMode": 9, "options": {"IndentTabs": -1}, "procedures": []})", 1, 45,
         R"(options.IndentTabs: must be an integer from 0 to 32767)"},
        {"second of two wrong values",
         R"({"procedures": [{"procName": "A", "procType": 1, "returnType": 9, "traceMode": 9}]})",
         1, 64,
         R"(procedures[0].returnType: must be an integer from 0 to 3 or one of "Basic", "UserType", "Object", "Class")"},
        {"unmappable character then a bad escape",
         R"({"procedures": [{"procName": "A", "remark": "\u4e2d\q"}]})", 1, 52,
         R"(unknown escape \q)"},
        {"byte order mark then a fault",
         "\xef\xbb\xbf"
         "{\"procedures\": [{\"procName\": \"A\", \"procType\": 9}]}",
         1, 50,
         R"(procedures[0].procType: must be an integer from 0 to 4 or one of "Sub", "Function", "Property", "ReadOnlyProperty", "WriteOnlyProperty")"},
        {"escaped top-level key", R"({"proc\u0065dures": [{"procName": "A", "procType": 9}]})", 1,
         52,
         R"(procedures[0].procType: must be an integer from 0 to 4 or one of "Sub", "Function", "Property", "ReadOnlyProperty", "WriteOnlyProperty")"},
        {"escaped remark line key",
         R"({"options": {"RemarkLines": {"\u0032": 1}}, "procedures": [{"procName": "A"}]})", 1, 40,
         R"(options.RemarkLines.2: must be a string)"},
        {"a huge exponent", R"({"procedures": [{"procName": "A", "procType": 1e999999}]})", 1, 47,
         R"(procedures[0].procType: must be an integer from 0 to 4 or one of "Sub", "Function", "Property", "ReadOnlyProperty", "WriteOnlyProperty")"},
        {"second procedure on a later line",
         "{\"procedures\": [\n  {\"procName\": \"A\"},\n  {\"procName\": \"B\", \"procType\": "
         "7}\n]}",
         3, 33,
         R"(procedures[1].procType: must be an integer from 0 to 4 or one of "Sub", "Function", "Property", "ReadOnlyProperty", "WriteOnlyProperty")"},
        {"deep but not too deep",
         R"({"procedures": [{"procName": "A", "remark": )" + std::string(150, '[') +
             std::string(150, ']') + R"(}]})",
         1, 45, R"(procedures[0].remark: must be a string)"},
    };
    // The last row nests 153 levels, three around its 150 brackets, which stays below the limit of
    // 200. The text is therefore valid JSON, and the fault left is an array where a string
    // belongs. In the same way 1e999999 is a number to JSON but no integer that a kind can be.
    for (const RefusalRow& row : rows) ExpectRefused(row);
}

// A large description's procedures are read in runs on several threads; what comes out is what
// one walk over them gives: the procedures in order at their places, and the first fault of
// the array, after a syntax error anywhere.
TEST(DescriptionReaderTest, ManyProceduresAreReadAsOneWalkReadsThem) {
    constexpr int kCount = 2000;  // some 280 KB: enough for several runs
    const auto item = [](int i) {
        return R"({"procName": "P)" + std::to_string(i) +
               R"(", "procType": 1, "remark": "the procedure of number )" + std::to_string(i) +
               R"( of the many, with a remark that makes it long enough\n\u00e9"})";
    };
    // Takes a function that gives the text of item i, so that a faulty description differs from
    // the good one in the chosen items and nowhere else.
    const auto description = [&](const std::function<std::string(int)>& at) {
        std::string json = R"({"now": "2001-04-05T06:07:08", "procedures": [)";
        for (int i = 0; i < kCount; ++i) json += (i > 0 ? ",\n  " : "") + at(i);
        return json + "]}";
    };
    const std::string json = description(item);
    // Stops the test if the items are ever made too short for a large description, which would
    // otherwise pass without trying what the test is for.
    ASSERT_GT(json.size(), 256u * 1024);
    const Result<GenerationRequest> result = Read(json);
    ASSERT_TRUE(result.ok()) << result.error().message;
    ASSERT_EQ(result->procedures.size(), std::size_t{kCount});
    // Items from the beginning, the middle and the end, since places must count from the start of
    // the whole text whichever run an item was read in.
    for (const int i : {0, 1, 700, kCount - 1}) {
        SCOPED_TRACE(i);
        ProcedureDescription expected = Calc();
        expected.procName = "P" + std::to_string(i);
        expected.procType = ProcType::kFunction;
        // The items write no returnTypeName, so this is the name filled in for the basic category.
        expected.returnTypeName = "Integer";
        expected.remark = "the procedure of number " + std::to_string(i) +
                          " of the many, with a remark that makes it long enough\r\n\xe9";
        EXPECT_EQ(result->procedures[i], expected);
        // The closing quote in the text searched for keeps P1 from matching P10 or P1000.
        const std::size_t written = json.find(R"("P)" + std::to_string(i) + R"(", "procType")");
        EXPECT_EQ(result->places[i].Of(Field::kProcName), written);
        // The search starts 5 bytes on because the name may hold a 1 itself, as "P1" and "P1999"
        // do. From there the next 1 is the value of procType.
        EXPECT_EQ(result->places[i].Of(Field::kProcType), json.find("1", written + 5));
        // A field that was not written has the place of its object's opening brace.
        EXPECT_EQ(result->places[i].Of(Field::kVariableText), json.rfind('{', written));
    }

    // The marker is looked up in the finished text, so the column need not be counted by hand. It
    // must not occur any earlier: a bare "1," would match the procType of item 0, which is why the
    // marker for the item that is no object goes on into item 1001.
    struct Row {
        const char* name;
        std::function<std::string(int)> item;
        std::string marker;  // where the fault stands: its first occurrence
        int line;
        std::string message;
    };
    // The inner function copies k and the text, since they are parameters of the outer one, which
    // has returned by the time description calls it.
    const auto replace = [&](int k, std::string with) {
        return [=](int i) { return i == k ? with : item(i); };
    };
    // With two faults in one description a row can check which of them is reported: the earlier
    // one, unless the later one is a syntax error. That is why item 1000 wins over item 1100, but
    // the comma in item 1400 over the kind in item 10.
    const auto replaceTwo = [&](int k, std::string with, int l, std::string other) {
        return [=](int i) { return i == k ? with : i == l ? other : item(i); };
    };
    const Row rows[] = {
        {"a wrong kind in a late run", replace(1200, R"({"procName": "W", "procType": 9})"),
         R"(9})", 1201, "procedures[1200].procType: must be an integer from 0 to 4 " + kKinds},
        {"an unknown field after a wrong value",
         replace(900, R"({"procName": "W", "procType": 9, "procNmae": 1})"), R"("procNmae")", 901,
         "procedures[900]: unknown field \"procNmae\" (did you mean \"procName\"?)"},
        {"an item that is no object", replaceTwo(1000, "1", 1100, R"({"procType": 9})"),
         "1,\n  {\"procName\": \"P1001\"", 1001, "procedures[1000]: must be an object"},
        {"a fault before an item that is no object",
         replaceTwo(300, R"({"procName": "1st"})", 1000, "null"), R"("1st")", 301,
         "procedures[300].procName: \"1st\" is not a valid identifier"},
        {"a key twice", replace(800, R"({"procName": "A", "procName": "B"})"), R"("procName": "B")",
         801, "duplicate key \"procName\""},
        {"a syntax error after a fault",
         replaceTwo(10, R"({"procName": "W", "procType": 9})", 1400, R"({"procName": "A",})"),
         R"(,})", 1401, "trailing comma before '}'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string faulty = description(row.item);
        const Result<GenerationRequest> refused = Read(faulty);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, row.message);
        const std::size_t at = faulty.find(row.marker);
        // Without this a marker that does not occur would lead to a meaningless column below.
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(refused.error().line, row.line);
        // The offset less that of the line break before it is the column, counted from 1. The
        // marker for the trailing comma starts at the comma, while the refusal stands at the brace
        // behind it, so one is added.
        EXPECT_EQ(refused.error().column, static_cast<int>(at - faulty.rfind('\n', at)) +
                                              (row.message.starts_with("trailing") ? 1 : 0));
    }
}

// Takes what ReadDescriptionRuns hands on, run by run, on whatever thread.
class CollectedRuns final : public ProcedureRunConsumer {
  public:
    // A reading may begin more than once for one description, and what an earlier beginning handed
    // on must not be counted then, so the map is cleared. A count of 0 runs makes Consume number
    // the pieces itself, in the order in which they come.
    void Begin(const GenerationRequest&, std::size_t runs) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        byNumber_.clear();
        inOrder_ = runs == 0;
        ++begun_;
    }
    void Consume(const ProcedureRun& run) override {
        // Runs may arrive on several threads at once and in any order, so the map is changed under
        // the lock.
        const std::lock_guard<std::mutex> lock(mutex_);
        // A run may come in pieces, one after the other.
        auto& [procedures, places] = byNumber_[inOrder_ ? byNumber_.size() : run.number];
        // Procedures and places are appended together, so that an index means the same item in
        // both vectors.
        procedures.insert(procedures.end(), run.procedures.begin(), run.procedures.end());
        places.insert(places.end(), run.places.begin(), run.places.end());
    }
    // The procedures and their places of every run, in the runs' order.
    GenerationRequest All() const {
        GenerationRequest all;
        // The map goes through its keys in ascending order, which puts the runs back in the order
        // of the text whatever order they came in. No lock is taken, so this must be called after
        // the reading has returned.
        for (const auto& [number, run] : byNumber_) {
            all.procedures.insert(all.procedures.end(), run.first.begin(), run.first.end());
            all.places.insert(all.places.end(), run.second.begin(), run.second.end());
        }
        return all;
    }
    // Reads the count without the lock as well, and so also belongs after the reading.
    int Begun() const { return begun_; }

  private:
    // Guards the three members below while runs are being handed on.
    std::mutex mutex_;
    // The key is the number of a run. The value holds the run's procedures and, at the same
    // indexes, their places.
    std::map<std::size_t,
             std::pair<std::vector<ProcedureDescription>, std::vector<ProcedurePlaces>>>
        byNumber_;
    // True when Begin was told of 0 runs. Consume then uses the size of the map as the key, so 0,
    // 1, 2 and so on: a piece gets an entry of its own, and run.number is not looked at.
    bool inOrder_ = false;
    // Counts the calls of Begin, which clears the map but not this.
    int begun_ = 0;
};

// Handed on in runs, a description gives what the reading of it gives at once: the same
// procedures at the same places, or the same refusal, whatever its layout, and whether its
// text is cut into runs or read whole.
TEST(DescriptionReaderTest, RunsHandOnWhatTheWholeReadingGives) {
    // The names repeat after 50 items and the kinds alternate, so items with odd numbers have
    // procType 1. The number at the end of the remark is what makes an item unique, and the
    // changes below find their item by it.
    const auto item = [](int i, const std::string& remark) {
        return R"({"procName": "P)" + std::to_string(i % 50) + R"(", "procType": )" +
               std::to_string(i % 2) + R"(, "remark": ")" + remark + std::to_string(i) + R"("})";
    };
    // With proceduresLast false the clock is written behind the array, so the reader comes to the
    // items before it has seen the time.
    const auto many = [&](int count, const std::string& separator, const std::string& remark,
                          bool proceduresLast = true) {
        std::string items;
        for (int i = 0; i < count; ++i) items += (i > 0 ? separator : "") + item(i, remark);
        const std::string now = R"("now": "2001-04-05T06:07:08")";
        return proceduresLast ? "{" + now + R"(, "procedures": [)" + items + "]}"
                              : R"({"procedures": [)" + items + "], " + now + "}";
    };
    // With 150 letters in the remark an item is about 200 bytes long: 3000 items make some 600 KB,
    // 150 some 30 KB and 40 some 8 KB.
    const std::string longRemark(150, 'r');
    struct Row {
        const char* name;
        std::string json;
    };
    std::string faulty = many(3000, ", ", longRemark);
    // The 13 characters replaced are "procType": 1, and the new text is as long, so the rest of
    // the description keeps its offsets. The item must have an odd number, as 2501 is, or there
    // would be no kind of 1 in front of its remark to find.
    faulty.replace(faulty.find(R"("procType": 1, "remark": ")" + longRemark + "2501"), 13,
                   R"("procType": 9)");
    std::string notAnObject = many(3000, ", ", longRemark);
    // The 1 goes in front of item 2000 and takes over its index, so it is procedures[2000] that is
    // no object.
    notAnObject.insert(notAnObject.find(item(2000, longRemark)), "1, ");
    std::string broken = many(3000, ", ", longRemark);
    broken.insert(broken.rfind("}]}") - 40, ",");
    // Small descriptions are cut into small runs, read on the calling thread.
    std::string smallFaulty = many(150, ", ", longRemark);
    // The same change in a text of 150 items. No other number among them starts with 121, so the
    // remark found is that of item 121.
    smallFaulty.replace(smallFaulty.find(R"("procType": 1, "remark": ")" + longRemark + "121"), 13,
                        R"("procType": 7)");
    std::string deep = many(150, ", ", longRemark);
    // The + 1 passes the item's opening brace, so that the nested value becomes its first field.
    // With the three levels around them the 100 brackets make 103, which is within the 200 that a
    // description may have.
    deep.insert(deep.find(item(100, longRemark)) + 1,
                R"("remark": )" + std::string(100, '[') + std::string(100, ']') + ", ");
    // The separators differ because a text is cut between items, and the cut has to be found with
    // a blank there, with nothing and with a line break. The remarks made of }, {\"x}, { hold the
    // same characters inside a string, which the escaped quote does not end, so no cut may fall
    // there.
    const Row rows[] = {
        {"one line", many(3000, ", ", longRemark)},
        {"compact", many(3000, ",", longRemark)},
        {"one item a line", many(3000, ",\n  ", longRemark)},
        {"a byte order mark", "\xEF\xBB\xBF" + many(3000, ", ", longRemark)},
        {"texts that look like the start of an item", many(3000, ", ", R"(}, {\"x}, {)")},
        {"the procedures before the clock", many(3000, ", ", longRemark, false)},
        {"a few procedures", many(40, ", ", longRemark)},
        {"a fault in a late run", faulty},
        {"a syntax error near the end", broken},
        {"an item that is no object", notAnObject},
        {"text after the description", many(1500, ", ", longRemark) + "x"},
        {"a small description", many(150, ", ", longRemark)},
        {"a small description, an item a line", many(150, ",\n  ", "")},
        {"a small description with texts that look like the start of an item",
         many(150, ", ", R"(}, {\"x}, {)")},
        {"a small description with a fault in a late run", smallFaulty},
        {"a small description nested deeper than a run is read", deep},
    };
    // One thread and four must give the same, since the way the runs are shared out may not show
    // in the result.
    for (const std::size_t threads : {1, 4})
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name + std::string(", threads: ") + std::to_string(threads));
            SetParallelThreadLimit(threads);
            // The reading in one piece is the measure for the reading in runs, and it is made
            // under the same thread limit.
            const Result<GenerationRequest> whole = Read(row.json);
            // New for each row, so that nothing gathered from the row before is compared.
            CollectedRuns runs;
            // A copy, since the reading works in the string it is given. The copy must equal the
            // row again afterwards, on a refusal as well, which is why that is checked before the
            // outcomes are compared.
            std::string text = row.json;
            const Result<GenerationRequest> read = ReadDescriptionRuns(text, runs, kAuthor);
            EXPECT_EQ(text, row.json);
            ASSERT_EQ(read.ok(), whole.ok());
            // Runs may have been handed on before the fault was found, so what was collected is
            // not looked at here. Only the message and its place have to agree.
            if (!whole.ok()) {
                EXPECT_EQ(read.error().message, whole.error().message);
                EXPECT_EQ(read.error().line, whole.error().line);
                EXPECT_EQ(read.error().column, whole.error().column);
                continue;
            }
            // Begin must have come even for a text that is not cut into runs.
            EXPECT_GE(runs.Begun(), 1);
            // The procedures went to the consumer and are not in the result as well, which still
            // carries the other fields, such as the clock.
            EXPECT_TRUE(read->procedures.empty());
            EXPECT_EQ(read->now, whole->now);
            const GenerationRequest all = runs.All();
            // An ASSERT, because the loop below uses one index for both vectors of places.
            ASSERT_EQ(all.procedures.size(), whole->procedures.size());
            EXPECT_EQ(all.procedures, whole->procedures);
            for (std::size_t i = 0; i < all.places.size(); ++i) {
                // Places are offsets in the whole text. One counted from the start of its run
                // would differ here from the second run on.
                ASSERT_EQ(all.places[i].object, whole->places[i].object) << i;
                ASSERT_EQ(all.places[i].fields, whole->places[i].fields) << i;
            }
        }
    // The limit outlives the test, so the 4 of the last pass is replaced before other tests run in
    // this process.
    SetParallelThreadLimit(0);
}

}  // namespace
}  // namespace stubsmith
