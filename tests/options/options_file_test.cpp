// Reading and writing the options file's text, and the values the save takes from the wizard.
#include "options/options_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace stubsmith {
namespace {

using Change = std::function<void(WizardOptions&)>;

// The options after reading `text` over the built-in defaults; the read must succeed.
WizardOptions ReadOverDefaults(std::string_view text) {
    // The read starts from the defaults because ReadOptionsText changes only what the text names,
    // so a field the text leaves alone compares equal to its default in the callers.
    WizardOptions o = BuiltInOptions();
    const Result<void> result = ReadOptionsText(text, o);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. The
    // message operands are evaluated only when the check fails, so error() is not called on a
    // successful result.
    EXPECT_TRUE(result.ok()) << "line " << result.error().line << ": " << result.error().message;
    return o;
}

// Builds the expected record from the same defaults that ReadOverDefaults starts from. A null
// change means the defaults stand; the test before the call matters because calling an empty
// std::function throws.
WizardOptions DefaultsWith(const Change& change) {
    WizardOptions o = BuiltInOptions();
    if (change) change(o);
    return o;
}

// The first 56 lines of a file written with the built-in defaults.
constexpr std::string_view kFixedPart =
    "[Pages]\r\n"
    "; show/hide Local variable page\r\n"
    "ShowLocalVariables=1\r\n"
    "; show/hide Trace option page\r\n"
    "ShowTrace=1\r\n"
    "\r\n"
    "[ErrorHandler]\r\n"
    "; template for error handler label (%P=procedure name)\r\n"
    "ErrorLabelTemplate=%P_Err\r\n"
    "; this stmt will be added to error handlers (not exposed by UI)\r\n"
    "ErrorHandlerStatement=Resume Next\r\n"
    "\r\n"
    "[Trace]\r\n"
    "; the name of the routine that will be called if trace is enabled (not exposed by UI)\r\n"
    "TraceRoutine=Trace\r\n"
    "; other trace templates\r\n"
    "TraceEnterTemplate=Entering %P\r\n"
    "TraceExitTemplate=Exiting %P\r\n"
    "TraceErrorTemplate=Error in %P\r\n"
    "; default state of options on trace page\r\n"
    "TraceEnter=1\r\n"
    "TraceExit=1\r\n"
    "TraceErrors=1\r\n"
    "TraceRem=0\r\n"
    "TraceIfBlock=0\r\n"
    "\r\n"
    "[Code]\r\n"
    "; number of tabs used to indent code (not exposed by UI)\r\n"
    "IndentTabs=1\r\n"
    "; number of spaces for each tab\r\n"
    "TabSpaces=4\r\n"
    "; template for exit label (%P=procedure name)\r\n"
    "ExitLabelTemplate=%P_Exit\r\n"
    "; template for the name of static variable that prevents recursion\r\n"
    "RecursionVariableTemplate=callInProgress\r\n"
    "\r\n"
    "[Properties]\r\n"
    "; template for the name of Private property (%P=procedure name)\r\n"
    "PrivatePropTemplate=m_%P\r\n"
    "; default state of option for creating enumerated constants\r\n"
    "AddEnumConst=1\r\n"
    "; default first value for enumerated properties\r\n"
    "EnumFirstValue= 1 \r\n"
    "; template for symbolic constants for enumerated properties\r\n"
    "; (%P=procedure name, %V=string value, %N=auto-increment counter)\r\n"
    "EnumConstTemplate=%P_%V\r\n"
    "\r\n"
    "[Comments]\r\n"
    "; add remark banner (0=none, 1=add before, 2=add after)\r\n"
    "RemarkBanner= 0 \r\n"
    "; max length for remarks - used for wrap-around\r\n"
    "RemarkMaxLength=60\r\n"
    "; default state for Add Param Description checkbox\r\n"
    "AddParamDescription=1\r\n"
    "; remark banner (%A=author name, %D=date, %T=time, \r\n"
    "; %R=user-defined remark, %L=argument list, %N=newline)\r\n";

constexpr std::string_view kDefaultRemarkPart =
    "Rem1=------------------------------------------------------------\r\n"
    "Rem2= %R\r\n"
    "Rem3=\r\n"
    "Rem4= Author:     %A\r\n"
    "Rem5= Created on: %D %T\r\n"
    "Rem6=\r\n"
    "Rem7= Parameters%N%L%NReturn Value:\r\n"
    "Rem8=------------------------------------------------------------\r\n";

// One row of a read table. The views point at string literals, so they outlive the row; a view of
// a temporary string would not.
struct ReadCase {
    const char* name;
    std::string_view text;
    Change expected;  // applied to the defaults; empty: the defaults stand
};

// Compares whole records, so a key that also disturbs a second option fails here as surely as one
// that sets nothing. The trace adds the row name to a failure, which would otherwise show only
// this shared line.
void ExpectReads(const ReadCase& row) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ReadOverDefaults(row.text), DefaultsWith(row.expected));
}

// Each row reads a single line with a value that differs from the default; with the default as the
// value, a key that was ignored would pass unnoticed.
TEST(ReadOptionsTextTest, EachKeySetsOnlyItsOwnOption) {
    // Flags keep the number as read, so ShowTrace=5 stores 5 and not 1. AddRemark is a second key
    // for the RemarkBanner field. Limits that apply to wizard input do not apply here:
    // EnumFirstValue=5000 is stored, although EnumFirstValueFromText would turn it into 1.
    const ReadCase rows[] = {
        {"ShowLocalVariables", "ShowLocalVariables=0", [](auto& o) { o.ShowLocalVariables = 0; }},
        {"ShowTrace", "ShowTrace=0", [](auto& o) { o.ShowTrace = 0; }},
        {"ShowTrace nonzero", "ShowTrace=5", [](auto& o) { o.ShowTrace = 5; }},
        {"ErrorLabelTemplate", "ErrorLabelTemplate=Err_%P",
         [](auto& o) { o.ErrorLabelTemplate = "Err_%P"; }},
        {"ErrorHandlerStatement", "ErrorHandlerStatement=Resume",
         [](auto& o) { o.ErrorHandlerStatement = "Resume"; }},
        {"TraceRoutine", "TraceRoutine=LogCall", [](auto& o) { o.TraceRoutine = "LogCall"; }},
        {"TraceEnterTemplate", "TraceEnterTemplate=In %P",
         [](auto& o) { o.TraceEnterTemplate = "In %P"; }},
        {"TraceExitTemplate", "TraceExitTemplate=Out %P",
         [](auto& o) { o.TraceExitTemplate = "Out %P"; }},
        {"TraceErrorTemplate", "TraceErrorTemplate=Failed %P",
         [](auto& o) { o.TraceErrorTemplate = "Failed %P"; }},
        {"TraceEnter", "TraceEnter=0", [](auto& o) { o.TraceEnter = 0; }},
        {"TraceExit", "TraceExit=2", [](auto& o) { o.TraceExit = 2; }},
        {"TraceErrors", "TraceErrors=0", [](auto& o) { o.TraceErrors = 0; }},
        {"TraceRem", "TraceRem=1", [](auto& o) { o.TraceRem = 1; }},
        {"TraceIfBlock", "TraceIfBlock=2", [](auto& o) { o.TraceIfBlock = 2; }},
        {"IndentTabs", "IndentTabs=3", [](auto& o) { o.IndentTabs = 3; }},
        {"TabSpaces", "TabSpaces=8", [](auto& o) { o.TabSpaces = 8; }},
        {"ExitLabelTemplate", "ExitLabelTemplate=Done_%P",
         [](auto& o) { o.ExitLabelTemplate = "Done_%P"; }},
        {"RecursionVariableTemplate", "RecursionVariableTemplate=busy",
         [](auto& o) { o.RecursionVariableTemplate = "busy"; }},
        {"PrivatePropTemplate", "PrivatePropTemplate=p%P",
         [](auto& o) { o.PrivatePropTemplate = "p%P"; }},
        {"AddEnumConst", "AddEnumConst=0", [](auto& o) { o.AddEnumConst = 0; }},
        {"EnumFirstValue beyond the save range", "EnumFirstValue=5000",
         [](auto& o) { o.EnumFirstValue = 5000; }},
        {"EnumConstTemplate", "EnumConstTemplate=k%P%N",
         [](auto& o) { o.EnumConstTemplate = "k%P%N"; }},
        {"RemarkBanner", "RemarkBanner=2", [](auto& o) { o.RemarkBanner = 2; }},
        {"AddRemark", "AddRemark=2", [](auto& o) { o.RemarkBanner = 2; }},
        {"RemarkBanner outside 0 to 2 is taken as read", "RemarkBanner=7",
         [](auto& o) { o.RemarkBanner = 7; }},
        {"RemarkMaxLength negative is taken as read", "RemarkMaxLength=-5",
         [](auto& o) { o.RemarkMaxLength = -5; }},
        {"AddParamDescription", "AddParamDescription=0",
         [](auto& o) { o.AddParamDescription = 0; }},
        {"key in capitals", "TABSPACES=2", [](auto& o) { o.TabSpaces = 2; }},
        {"key in mixed case", "tAbSpAcEs=2", [](auto& o) { o.TabSpaces = 2; }},
        {"remark line 1", "Rem1=top", [](auto& o) { o.RemarkLine(1) = "top"; }},
        {"remark line 9", "Rem9=nine", [](auto& o) { o.RemarkLine(9) = "nine"; }},
        {"remark line 20", "Rem20=last", [](auto& o) { o.RemarkLine(20) = "last"; }},
        {"remark line emptied", "Rem8=", [](auto& o) { o.RemarkLine(8) = ""; }},
    };
    for (const ReadCase& row : rows) ExpectReads(row);
}

// Number keys take the longest leading number after skipping blanks and give 0 when there is none.
// Text keys keep everything after the first = unchanged, blanks included.
TEST(ReadOptionsTextTest, NumberAndTextConversion) {
    // A half rounds to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 2.45E1 is 24.5 and gives
    // 24. The range is tested after rounding, so 32767.4 becomes 32767 and -32768.5 becomes
    // -32768, and both fit. A null change marks a line whose key is not recognised: the key is
    // everything before the =, so a blank on either side of the name makes it a different key.
    const ReadCase rows[] = {
        {"half goes down to even", "TabSpaces=2.5", [](auto& o) { o.TabSpaces = 2; }},
        {"half goes up to even", "TabSpaces=3.5", [](auto& o) { o.TabSpaces = 4; }},
        {"above half rounds up", "TabSpaces=2.51", [](auto& o) { o.TabSpaces = 3; }},
        {"exponent", "TabSpaces=2.5e1", [](auto& o) { o.TabSpaces = 25; }},
        {"exponent giving a half", "TabSpaces=2.45E1", [](auto& o) { o.TabSpaces = 24; }},
        {"negative", "IndentTabs=-7", [](auto& o) { o.IndentTabs = -7; }},
        {"negative half to even", "IndentTabs=-2.5", [](auto& o) { o.IndentTabs = -2; }},
        {"plus sign", "IndentTabs=+3", [](auto& o) { o.IndentTabs = 3; }},
        {"fraction without integer part", "IndentTabs=.6", [](auto& o) { o.IndentTabs = 1; }},
        {"leading blanks skipped", "TabSpaces=   12", [](auto& o) { o.TabSpaces = 12; }},
        {"trailing text ignored", "TabSpaces=12 spaces", [](auto& o) { o.TabSpaces = 12; }},
        {"no number gives 0", "TabSpaces=many", [](auto& o) { o.TabSpaces = 0; }},
        {"empty value gives 0", "TabSpaces=", [](auto& o) { o.TabSpaces = 0; }},
        {"number key without = gives 0", "TabSpaces", [](auto& o) { o.TabSpaces = 0; }},
        {"text key without = gives empty", "ErrorLabelTemplate",
         [](auto& o) { o.ErrorLabelTemplate = ""; }},
        {"remark key without = gives empty", "Rem2", [](auto& o) { o.RemarkLine(2) = ""; }},
        {"blank before = hides the key", "TabSpaces =8", nullptr},
        {"blank before = hides a text key", "ErrorLabelTemplate =x", nullptr},
        {"blank before the key hides it", " TabSpaces=8", nullptr},
        {"blank after = starts a text", "ErrorLabelTemplate= x_%P",
         [](auto& o) { o.ErrorLabelTemplate = " x_%P"; }},
        {"trailing blank kept in a text", "TraceRoutine=Log ",
         [](auto& o) { o.TraceRoutine = "Log "; }},
        {"later = belongs to the text", "ErrorHandlerStatement=x = 1",
         [](auto& o) { o.ErrorHandlerStatement = "x = 1"; }},
        {"empty text", "ErrorHandlerStatement=", [](auto& o) { o.ErrorHandlerStatement = ""; }},
        {"16-bit lowest", "IndentTabs=-32768", [](auto& o) { o.IndentTabs = -32768; }},
        {"16-bit highest", "IndentTabs=32767", [](auto& o) { o.IndentTabs = 32767; }},
        {"rounds down into 16 bits", "IndentTabs=32767.4", [](auto& o) { o.IndentTabs = 32767; }},
        {"half rounds to even inside 16 bits", "IndentTabs=-32768.5",
         [](auto& o) { o.IndentTabs = -32768; }},
        {"32-bit lowest", "EnumFirstValue=-2147483648",
         [](auto& o) { o.EnumFirstValue = -2147483647 - 1; }},
        {"32-bit highest", "EnumFirstValue=2147483647",
         [](auto& o) { o.EnumFirstValue = 2147483647; }},
        {"32-bit key takes more than 16 bits", "EnumFirstValue=40000",
         [](auto& o) { o.EnumFirstValue = 40000; }},
    };
    for (const ReadCase& row : rows) ExpectReads(row);
}

TEST(ReadOptionsTextTest, RemarkKeysByCharacterCode) {
    // A key from "rem1" to "rem9" or "rem10" to "rem20" in byte order names the line its
    // leading digits give; anything else with "rem" in front is just an unknown key.
    const ReadCase rows[] = {
        {"digit then letters", "rem1x=a", [](auto& o) { o.RemarkLine(1) = "a"; }},
        {"two digits then letters", "rem15abc=a", [](auto& o) { o.RemarkLine(15) = "a"; }},
        {"trailing blank in the key", "rem1 =a", [](auto& o) { o.RemarkLine(1) = "a"; }},
        {"fraction in the key", "rem8.5=a", [](auto& o) { o.RemarkLine(8) = "a"; }},
        {"capitals", "REM12=a", [](auto& o) { o.RemarkLine(12) = "a"; }},
        {"line 10", "rem10=a", [](auto& o) { o.RemarkLine(10) = "a"; }},
        {"rem0 is below the ranges", "rem0=a", nullptr},
        {"rem99 is above rem9", "rem99=a", nullptr},
        {"rem90 is above rem9", "rem90=a", nullptr},
        {"rem9 followed by a letter is above rem9", "rem9x=a", nullptr},
        {"leading zero", "rem01=a", nullptr},
        {"no number", "rem=a", nullptr},
        {"blank before the number", "rem 1=a", nullptr},
        {"sign before the number", "rem-1=a", nullptr},
        {"longer word", "remarks=a", nullptr},
        {"blank before the key", " rem1=a", nullptr},
    };
    for (const ReadCase& row : rows) ExpectReads(row);
}

// Section headers do not scope keys: a key counts wherever it stands, even before the first header
// or under an unknown one. Lines apply from top to bottom, so a later value replaces an earlier
// one, also when the two use different keys for the same field.
TEST(ReadOptionsTextTest, ReadingOrderAndSections) {
    const ReadCase rows[] = {
        {"last occurrence wins", "TabSpaces=2\r\nTabSpaces=6\r\n",
         [](auto& o) { o.TabSpaces = 6; }},
        {"AddRemark after RemarkBanner", "RemarkBanner=1\r\nAddRemark=2\r\n",
         [](auto& o) { o.RemarkBanner = 2; }},
        {"remark line set twice", "Rem3=first\r\nrem3=second\r\n",
         [](auto& o) { o.RemarkLine(3) = "second"; }},
        {"keys before and in any section",
         "TabSpaces=3\r\n[Trace]\r\nIndentTabs=2\r\n[Nonsense]\r\nShowTrace=0\r\n",
         [](auto& o) {
             // All three values must arrive, although IndentTabs stands under [Trace] and
             // ShowTrace under a section the writer never produces.
             o.TabSpaces = 3;
             o.IndentTabs = 2;
             o.ShowTrace = 0;
         }},
        {"comments and unknown keys change nothing",
         "; TabSpaces=9\r\n[TabSpaces=9]\r\nUnknown=9\r\n\r\n", nullptr},
        {"empty file", "", nullptr},
        {"only line ends", "\r\n\n\r\n", nullptr},
    };
    for (const ReadCase& row : rows) ExpectReads(row);
}

// CR LF, a lone LF and a lone CR each end one line; only a CR directly followed by LF is taken as
// a pair. So CR CR LF ends two lines, and so does LF CR, with an empty line between that changes
// nothing.
TEST(ReadOptionsTextTest, LineEnds) {
    const ReadCase rows[] = {
        {"CR LF", "TabSpaces=3\r\nErrorLabelTemplate=a\r\n",
         [](auto& o) {
             o.TabSpaces = 3;
             // The text key is what exposes a line end left in the value: a number ignores
             // whatever trails it, while a text would keep a stray CR and compare unequal.
             o.ErrorLabelTemplate = "a";
         }},
        {"bare LF", "TabSpaces=3\nErrorLabelTemplate=a\n",
         [](auto& o) {
             o.TabSpaces = 3;
             o.ErrorLabelTemplate = "a";
         }},
        {"last line without a line end", "TabSpaces=3\r\nErrorLabelTemplate=a",
         [](auto& o) {
             o.TabSpaces = 3;
             o.ErrorLabelTemplate = "a";
         }},
        {"lone CR ends a line", "ErrorLabelTemplate=a\rb=c\r\n",
         [](auto& o) { o.ErrorLabelTemplate = "a"; }},
        {"lone CR starts the next line", "TabSpaces=3\rIndentTabs=2\r\n",
         [](auto& o) {
             // If the lone CR did not end the line, IndentTabs=2 would be trailing text after the
             // 3, ignored by the number conversion, and IndentTabs would keep its default.
             o.TabSpaces = 3;
             o.IndentTabs = 2;
         }},
        {"every line ended by CR alone", "IndentTabs=7\rTabSpaces=9\r",
         [](auto& o) {
             o.IndentTabs = 7;
             o.TabSpaces = 9;
         }},
        {"CR CR LF is two line ends", "ErrorLabelTemplate=a\r\r\nTabSpaces=2",
         [](auto& o) {
             o.ErrorLabelTemplate = "a";
             o.TabSpaces = 2;
         }},
        {"LF CR is two line ends", "ErrorLabelTemplate=a\n\rTabSpaces=2",
         [](auto& o) {
             o.ErrorLabelTemplate = "a";
             o.TabSpaces = 2;
         }},
    };
    for (const ReadCase& row : rows) ExpectReads(row);
}

// A value that does not fit its field, or a remark number above 20, ends the read with an error.
// Unknown keys are ignored instead, which is why rem99 passes in the table of remark keys while
// rem30 fails here.
TEST(ReadOptionsTextTest, FailureStopsAtItsLine) {
    struct Row {
        const char* name;
        std::string_view text;
        // Counted from 1 over every line, blank and unknown ones included.
        int failedLine;
        Change expected;  // what the lines before the failing one set
    };
    const Row rows[] = {
        {"40000 for a 16-bit key", "ShowTrace=0\r\nTabSpaces=40000\r\nIndentTabs=3\r\n", 2,
         [](auto& o) { o.ShowTrace = 0; }},
        {"32768", "IndentTabs=32768", 1, nullptr},
        {"-32769", "IndentTabs=-32769", 1, nullptr},
        {"rounds up out of 16 bits", "IndentTabs=32767.5", 1, nullptr},
        {"AddRemark is 16 bits", "AddRemark=65536", 1, nullptr},
        {"too large for a double", "TabSpaces=1e999", 1, nullptr},
        {"negative infinity", "TabSpaces=-1e999", 1, nullptr},
        {"2147483648 for the 32-bit key", "EnumFirstValue=2147483648", 1, nullptr},
        {"-2147483649 for the 32-bit key", "EnumFirstValue=-2147483649", 1, nullptr},
        {"remark line 21", "Rem1=kept\r\nRem21=x\r\nRem2=lost\r\n", 2,
         [](auto& o) { o.RemarkLine(1) = "kept"; }},
        {"remark line 30", "rem30=x", 1, nullptr},
        {"remark line 200", "rem200=x", 1, nullptr},
        {"remark line 25 with text after it", "rem25 x=y", 1, nullptr},
        {"very long remark number", "rem1000000000000000000000000=x", 1, nullptr},
        {"remark key without =", "rem21", 1, nullptr},
        {"counted over LF lines", "a\nb\n\nTabSpaces=2\nTabSpaces=99999\nShowTrace=0", 5,
         [](auto& o) { o.TabSpaces = 2; }},
        {"a lone CR ends a line too", "x\ry\r\nTabSpaces=99999\r\n", 3, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WizardOptions o = BuiltInOptions();
        const Result<void> result = ReadOptionsText(row.text, o);
        // Fatal, because the checks below call error(), which has meaning only for a failed
        // result. It leaves the whole test, so the rows after a failing one are not run.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().line, row.failedLine);
        EXPECT_FALSE(result.error().message.empty());
        // The read does not roll back. Lines before the failing one keep their effect, the failing
        // line stores nothing, and later lines are not reached: in the first row ShowTrace is 0
        // while TabSpaces and IndentTabs still hold their defaults.
        EXPECT_EQ(o, DefaultsWith(row.expected));
    }
}

TEST(ReadOptionsTextTest, FailureReasonNamesTheProblem) {
    WizardOptions o = BuiltInOptions();
    // A read that wrongly succeeds gives an empty string, in which find returns npos, so the
    // expectations below fail instead of calling error() on a good result.
    const auto reason = [&o](std::string_view text) {
        const Result<void> result = ReadOptionsText(text, o);
        return result.ok() ? std::string() : result.error().message;
    };
    EXPECT_NE(reason("TabSpaces=40000").find("40000"), std::string::npos);
    EXPECT_NE(reason("TabSpaces=40000").find("16-bit"), std::string::npos);
    // 3e9 is above 2147483647, the highest 32-bit value. The message has to name the width of the
    // key at hand, 32-bit here and 16-bit for TabSpaces.
    EXPECT_NE(reason("EnumFirstValue=3e9").find("32-bit"), std::string::npos);
    EXPECT_NE(reason("Rem21=x").find("21"), std::string::npos);
}

TEST(ReadOptionsTextTest, ReadsOverWhateverTheRecordHolds) {
    // The caller layers files: options that the text does not name keep their current value
    // rather than going back to the defaults.
    WizardOptions o = BuiltInOptions();
    // Each of these differs from its built-in value, so a read that began by resetting the record
    // would be caught. AuthorName has no key in the written file, so it must survive a read as
    // well.
    o.IndentTabs = 5;
    o.RemarkLine(12) = "earlier layer";
    o.AuthorName = "Ann";
    // Copied before the read, so that it holds the earlier layer and not the outcome under test.
    WizardOptions expected = o;
    expected.TabSpaces = 2;
    ASSERT_TRUE(ReadOptionsText("TabSpaces=2\r\n", o).ok());
    EXPECT_EQ(o, expected);
}

// Compares the complete text, and so pins the order of sections and keys, the comment lines, the
// CR LF line ends and the blanks around the numbers in EnumFirstValue and RemarkBanner. It also
// shows that no LanguageLevel line appears at the default level.
TEST(WriteOptionsTextTest, DefaultFile) {
    EXPECT_EQ(WriteOptionsText(BuiltInOptions()),
              std::string(kFixedPart) + std::string(kDefaultRemarkPart));
}

TEST(WriteOptionsTextTest, TheLanguageLevelIsWrittenOnlyWhenItIsNotFour) {
    // After line 35, RecursionVariableTemplate=, as two lines of its own.
    const std::string_view recursion = "RecursionVariableTemplate=callInProgress\r\n";
    // The offset just past the recursion line, which is where the two extra lines go in; the rest
    // of the fixed part follows them unchanged.
    const std::size_t split = kFixedPart.find(recursion) + recursion.size();
    // 5 and 0 are not among the levels the comment line lists. They are written and read back as
    // they stand, so neither direction checks the level against that list.
    for (const int level : {6, 7, 5, 0}) {
        SCOPED_TRACE(level);
        WizardOptions o = BuiltInOptions();
        o.LanguageLevel = static_cast<std::int16_t>(level);
        const std::string text = WriteOptionsText(o);
        EXPECT_EQ(text, std::string(kFixedPart.substr(0, split)) +
                            "; language level (4=VB4, 6=VB5/VB6, 7=VBA7)\r\n" + "LanguageLevel=" +
                            std::to_string(level) + "\r\n" + std::string(kFixedPart.substr(split)) +
                            std::string(kDefaultRemarkPart));
        EXPECT_EQ(ReadOverDefaults(text).LanguageLevel, level) << "kept as read";
    }
    // A file of an earlier version has no such line, and the level is 4.
    EXPECT_EQ(ReadOverDefaults(std::string(kFixedPart)).LanguageLevel, 4);
}

// The caller of WriteOptionsTextBy decides for each key whether it is written as usual, left out,
// or written even at its default. The comment line that describes a key goes in and out together
// with it.
TEST(WriteOptionsTextTest, ARuleLeavesKeysOutOrWritesThemAtTheirDefault) {
    const std::string usual = WriteOptionsText(BuiltInOptions());
    struct Row {
        const char* name;
        std::string_view key;
        KeyWriting writing;
        // An owned string, not a view, because several rows build their text by editing a copy of
        // the usual output.
        std::string expected;  // from the usual text
    };
    const std::string_view recursion = "RecursionVariableTemplate=callInProgress\r\n";
    const std::size_t afterRecursion = usual.find(recursion) + recursion.size();
    // Each expected text edits a fresh copy, so `usual` stays intact for the other rows. The
    // TabSpaces row erases from the start of the comment line to the end of the key line; 13 is
    // the length of "TabSpaces=4" with its CR LF. Leaving out Rem2 removes that one line only, and
    // the following lines keep their numbers instead of moving up.
    const Row rows[] = {
        {"every key as usual", "", KeyWriting::kUsual, usual},
        {"a number left out, with its line before", "TabSpaces", KeyWriting::kLeftOut,
         std::string(usual).erase(usual.find("; number of spaces for each tab\r\n"),
                                  usual.find("TabSpaces=4\r\n") + 13 -
                                      usual.find("; number of spaces for each tab\r\n"))},
        {"a remark line left out", "Rem2", KeyWriting::kLeftOut,
         std::string(usual).erase(usual.find("Rem2="), usual.find("Rem3=") - usual.find("Rem2="))},
        {"the level written at 4, with its line before", "LanguageLevel", KeyWriting::kAlways,
         std::string(usual).insert(
             afterRecursion, "; language level (4=VB4, 6=VB5/VB6, 7=VBA7)\r\nLanguageLevel=4\r\n")},
        {"a key that is always written, always", "TabSpaces", KeyWriting::kAlways, usual},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WriteOptionsTextBy(BuiltInOptions(),
                                     [&](std::string_view key) {
                                         // The first row has an empty key, which matches no key of
                                         // the file, so each key gets kUsual and the output must
                                         // equal that of WriteOptionsText.
                                         return key == row.key ? row.writing : KeyWriting::kUsual;
                                     }),
                  row.expected);
    }
    // A level that is not 4 is written as usual; left out, it goes with its line before.
    WizardOptions six = BuiltInOptions();
    // With a level other than 4 the usual rule would write the line, so the text can equal the
    // default one only if kLeftOut overrides that rule and takes the comment line away as well.
    six.LanguageLevel = 6;
    EXPECT_EQ(WriteOptionsTextBy(six,
                                 [](std::string_view key) {
                                     return key == "LanguageLevel" ? KeyWriting::kLeftOut
                                                                   : KeyWriting::kUsual;
                                 }),
              usual);
}

// Lines are written from Rem1 up to the last one that holds text, but at least to Rem8. Those
// first eight have built-in texts, and reading leaves an unnamed line at its current value, so a
// missing Rem line would bring its default back on the next load.
TEST(WriteOptionsTextTest, RemarkLines) {
    struct Row {
        const char* name;
        Change change;  // applied to the defaults with every remark line emptied
        std::string_view remarkPart;
    };
    const Row rows[] = {
        {"none: the eight lines with built-in texts are written empty", nullptr,
         "Rem1=\r\nRem2=\r\nRem3=\r\nRem4=\r\nRem5=\r\nRem6=\r\nRem7=\r\nRem8=\r\n"},
        {"a gap is written empty",
         [](auto& o) {
             o.RemarkLine(1) = "a";
             o.RemarkLine(2) = "b";
             o.RemarkLine(4) = "d";
         },
         "Rem1=a\r\nRem2=b\r\nRem3=\r\nRem4=d\r\nRem5=\r\nRem6=\r\nRem7=\r\nRem8=\r\n"},
        {"only line 20", [](auto& o) { o.RemarkLine(20) = "z"; },
         "Rem1=\r\nRem2=\r\nRem3=\r\nRem4=\r\nRem5=\r\nRem6=\r\nRem7=\r\nRem8=\r\nRem9=\r\n"
         "Rem10=\r\nRem11=\r\nRem12=\r\nRem13=\r\nRem14=\r\nRem15=\r\nRem16=\r\nRem17=\r\n"
         "Rem18=\r\nRem19=\r\nRem20=z\r\n"},
        {"text unchanged", [](auto& o) { o.RemarkLine(1) = " x = %R "; },
         "Rem1= x = %R \r\nRem2=\r\nRem3=\r\nRem4=\r\nRem5=\r\nRem6=\r\nRem7=\r\nRem8=\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WizardOptions o = BuiltInOptions();
        // Clears the built-in texts first, so that the expected part of each row shows just what
        // its own change puts in.
        for (std::string& line : o.RemarkLines) line.clear();
        if (row.change) row.change(o);
        EXPECT_EQ(WriteOptionsText(o), std::string(kFixedPart) + std::string(row.remarkPart));
    }
}

// Two number forms occur. Most keys use plain decimal digits, while EnumFirstValue and
// RemarkBanner put a blank in the place of a plus sign and a blank after the number: 2 becomes " 2
// " and -1 becomes "-1 ". Both forms read back to the same value, since leading blanks are skipped
// and trailing text is ignored.
TEST(WriteOptionsTextTest, NumberForms) {
    struct Row {
        const char* name;
        Change change;
        std::string_view line;
    };
    const Row rows[] = {
        {"decimal negative", [](auto& o) { o.ShowTrace = -3; }, "ShowTrace=-3"},
        {"decimal zero", [](auto& o) { o.TabSpaces = 0; }, "TabSpaces=0"},
        {"decimal 16-bit lowest", [](auto& o) { o.RemarkMaxLength = -32768; },
         "RemarkMaxLength=-32768"},
        {"printed negative", [](auto& o) { o.EnumFirstValue = -5; }, "EnumFirstValue=-5 "},
        {"printed zero", [](auto& o) { o.EnumFirstValue = 0; }, "EnumFirstValue= 0 "},
        {"printed 32-bit highest", [](auto& o) { o.EnumFirstValue = 2147483647; },
         "EnumFirstValue= 2147483647 "},
        {"printed 32-bit lowest", [](auto& o) { o.EnumFirstValue = -2147483647 - 1; },
         "EnumFirstValue=-2147483648 "},
        {"banner printed negative", [](auto& o) { o.RemarkBanner = -1; }, "RemarkBanner=-1 "},
        {"banner printed 2", [](auto& o) { o.RemarkBanner = 2; }, "RemarkBanner= 2 "},
        {"text unchanged", [](auto& o) { o.ErrorHandlerStatement = " a=b "; },
         "ErrorHandlerStatement= a=b "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = WriteOptionsText(DefaultsWith(row.change));
        // The line ends on both sides make this a match of a whole line. Without them
        // "TabSpaces=0" would also be found at the start of a longer value, and a missing trailing
        // blank in the expected form would go unnoticed. The search can't match the first line of
        // the file, but that is a section header.
        EXPECT_NE(text.find("\r\n" + std::string(row.line) + "\r\n"), std::string::npos) << text;
    }
}

TEST(OptionsRoundTripTest, WriteThenReadGivesTheSameRecord) {
    // Starts from a plain record instead of the built-in one and sets each field below to
    // something other than its default. A key that the writer drops, or the reader misses, then
    // comes back with the default and shows up in the comparison.
    WizardOptions changed;
    changed.ShowLocalVariables = 0;
    changed.ShowTrace = -2;
    changed.ErrorLabelTemplate = "E_%P";
    // The leading blank here, the = in TraceRoutine, the empty enter template and the trailing
    // blank in the exit template are the parts of a text that trimming or splitting at the wrong =
    // would lose.
    changed.ErrorHandlerStatement = " Resume Exit_%P";
    changed.TraceRoutine = "Log=Call";
    changed.TraceEnterTemplate = "";
    changed.TraceExitTemplate = "out %P ";
    changed.TraceErrorTemplate = "err %P";
    changed.TraceEnter = 2;
    changed.TraceExit = 0;
    changed.TraceErrors = 2;
    changed.TraceRem = 1;
    changed.TraceIfBlock = 1;
    changed.IndentTabs = 32767;
    changed.TabSpaces = -32768;
    changed.ExitLabelTemplate = "X%P";
    changed.RecursionVariableTemplate = "busy%P";
    // Must not be 4, or the writer would leave the line out and the test would not cover it.
    changed.LanguageLevel = 7;
    changed.PrivatePropTemplate = "f%P";
    changed.AddEnumConst = 0;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
    // literal would not be an int expression.
    changed.EnumFirstValue = -2147483647 - 1;
    changed.EnumConstTemplate = "c%N";
    changed.RemarkBanner = -1;
    changed.RemarkMaxLength = 0;
    changed.AddParamDescription = 2;
    for (int n = 1; n <= kRemarkLineCount; ++n) {
        changed.RemarkLine(n) = n == 5 ? "" : "line " + std::to_string(n) + " = %R";
    }
    changed.AuthorName = "Ann";

    // Emptied banner lines that have built-in texts must stay empty after a reload.
    WizardOptions noBanner = BuiltInOptions();
    for (std::string& line : noBanner.RemarkLines) line.clear();
    WizardOptions noClosingRule = BuiltInOptions();
    // Empties the last line that has a built-in text. A writer that stopped at the last filled
    // line would end at Rem7, and the default rule would reappear on reading.
    noClosingRule.RemarkLine(8).clear();

    const struct {
        const char* name;
        WizardOptions record;
    } rows[] = {{"defaults", BuiltInOptions()},
                {"every field changed", changed},
                {"every remark line emptied", noBanner},
                {"last default remark line emptied", noClosingRule}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WizardOptions expected = row.record;
        // The author name is not part of the file, so reading over the defaults gives an empty one
        // whatever the written record held.
        expected.AuthorName.clear();
        EXPECT_EQ(ReadOverDefaults(WriteOptionsText(row.record)), expected);
    }
}

// Out of range means replaced by 1, not moved to the nearest limit: -2 and 1001 both give 1. Text
// without a number converts to 0, which lies inside the range and therefore stays 0.
TEST(EnumFirstValueFromTextTest, KeepsOnlyMinusOneTo1000) {
    // Rounding comes before the range test. 1000.5 rounds to the even 1000 and stays, 1000.6
    // rounds to 1001 and becomes 1, and -1.5 rounds to -2 and becomes 1.
    const struct {
        const char* name;
        std::string_view text;
        std::int32_t value;
    } rows[] = {
        {"-1 stays", "-1", -1},
        {"0 stays", "0", 0},
        {"1000 stays", "1000", 1000},
        {"-2 becomes 1", "-2", 1},
        {"1001 becomes 1", "1001", 1},
        {"no number gives 0", "abc", 0},
        {"empty gives 0", "", 0},
        {"trailing text ignored", "5 apples", 5},
        {"leading blanks", "  42", 42},
        {"half to even stays in range", "1000.5", 1000},
        {"rounds out of range", "1000.6", 1},
        {"negative half to even", "-1.5", 1},
        {"minus a half is 0", "-0.5", 0},
        {"32-bit highest becomes 1", "2147483647", 1},
        {"32-bit lowest becomes 1", "-2147483648", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<std::int32_t> result = EnumFirstValueFromText(row.text);
        // Must hold before the value is taken with * below, as a failed result has none to give.
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(*result, row.value);
    }
}

// The conversion to 32 bits comes first and can fail, and only a converted number gets the range
// test. So 2147483647 turns into 1, while 2147483648, one higher, is an error.
TEST(EnumFirstValueFromTextTest, OutsideThirtyTwoBitsFails) {
    for (std::string_view text : {"1e10", "2147483648", "-2147483649", "1e999"}) {
        EXPECT_FALSE(EnumFirstValueFromText(text).ok()) << text;
    }
}

// Turns a text typed for one procedure back into a template: each occurrence of the procedure
// name, compared without regard to case, becomes %P. If nothing is replaced, the template passed
// as the last argument is kept.
TEST(TemplateFromTextTest, ReplacesTheProcedureName) {
    // The search goes from the left and continues behind each match, so "aaa" with the name "aa"
    // gives "%Pa". The accented rows use single bytes whose two cases do not lie at one fixed
    // distance: C9 and E9 are 20 hex apart, 8A and 9A only 10, 9F and FF 60. D7 and F7 are 20
    // apart but are not letters and must not match. The S caron literals are split because a
    // following "a" or "A" would be read as part of the hex escape.
    const struct {
        const char* name;
        std::string_view text;
        std::string_view procName;
        std::string_view expected;
    } rows[] = {
        {"lower-case name in the label", "gettotal_Err", "GetTotal", "%P_Err"},
        {"upper-case name", "m_GETTOTAL", "GetTotal", "m_%P"},
        {"every occurrence", "GetTotal_gettotal", "GetTotal", "%P_%P"},
        {"whole text", "GetTotal", "gettotal", "%P"},
        {"no overlap, from the left", "aaa", "aa", "%Pa"},
        {"no occurrence keeps the template", "Total_Err", "GetTotal", "current"},
        {"empty name keeps the template", "gettotal_Err", "", "current"},
        {"empty text keeps the template", "", "GetTotal", "current"},
        {"accented capitals fold", "\xC9t\xC9_Err", "\xE9t\xE9", "%P_Err"},
        {"S caron folds",
         "\x8A"
         "a",
         "\x9A"
         "A",
         "%P"},
        {"OE ligature folds", "\x9C", "\x8C", "%P"},
        {"Z caron folds", "\x8E", "\x9E", "%P"},
        {"Y diaeresis folds", "\xFF", "\x9F", "%P"},
        {"multiplication sign is no letter", "\xD7", "\xF7", "current"},
        {"sharp s has no capital", "\xDF", "\xFF", "current"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // "current" stands for the template in force before the edit. It contains none of the
        // names searched for, so getting it back shows that no replacement took place.
        EXPECT_EQ(TemplateFromText(row.text, row.procName, "current"), row.expected);
    }
}

}  // namespace
}  // namespace stubsmith
