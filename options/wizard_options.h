// The options record that steers everything the user does not type per procedure.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace stubsmith {

/// Number of remark-banner template lines the record holds.
inline constexpr int kRemarkLineCount = 20;

/// The built-in remark banner template, lines 1 to 8.
inline constexpr std::string_view kDefaultRemarkRule =
    "------------------------------------------------------------";
inline constexpr std::array<std::string_view, 8> kDefaultRemarkLines = {
    kDefaultRemarkRule,
    " %R",
    "",
    " Author:     %A",
    " Created on: %D %T",
    "",
    " Parameters%N%L%NReturn Value:",
    kDefaultRemarkRule,
};

/// The key of the option Encoding (WizardOptions::Encoding).
inline constexpr std::string_view kEncodingKey = "Encoding";

/// Every option, named by its key in the options file. A new record has every field empty
/// or 0; ApplyBuiltInDefaults gives the built-in values.
struct WizardOptions {
    std::int16_t ShowLocalVariables = 0;
    std::int16_t ShowTrace = 0;
    std::string ErrorLabelTemplate;
    std::string ErrorHandlerStatement;
    std::string TraceRoutine;
    std::string TraceEnterTemplate;
    std::string TraceExitTemplate;
    std::string TraceErrorTemplate;
    std::int16_t TraceEnter = 0;    ///< check-box state 0, 1 or 2
    std::int16_t TraceExit = 0;     ///< check-box state
    std::int16_t TraceErrors = 0;   ///< check-box state
    std::int16_t TraceRem = 0;      ///< check-box state
    std::int16_t TraceIfBlock = 0;  ///< check-box state
    std::int16_t IndentTabs = 0;
    std::int16_t TabSpaces = 0;
    std::string ExitLabelTemplate;
    std::string RecursionVariableTemplate;
    std::int16_t LanguageLevel = 0;  ///< 4, 6 or 7 (as read; what is not 6 or 7 means 4)
    /// The encoding of the modules that are not UTF-8 modules, and of what generate writes:
    /// "windows-1251", "1251", "utf-8" ...; empty: Windows-1252 (CodePageNamed of
    /// system/code_page.h reads it)
    std::string Encoding;
    std::string PrivatePropTemplate;
    std::int16_t AddEnumConst = 0;  ///< check-box state
    std::int32_t EnumFirstValue = 0;
    std::string EnumConstTemplate;
    std::int16_t RemarkBanner = 0;  ///< 0 none, 1 before the first line, 2 after it
    std::int16_t RemarkMaxLength = 0;
    std::int16_t AddParamDescription = 0;                   ///< check-box state
    std::array<std::string, kRemarkLineCount> RemarkLines;  ///< element n-1 is line n
    std::string AuthorName;                                 ///< not stored in the options file
    /// Not stored in the options file: whether the texts of the options and the procedures
    /// are UTF-8 rather than Windows-1252, as the description reader makes them for a target
    /// in another encoding than Windows-1252; the generator then counts characters, not
    /// bytes, and the code is UTF-8, converted to its target when delivered.
    bool TextsInUtf8 = false;

    /// Remark line `n` (1 to 20).
    const std::string& RemarkLine(int n) const { return RemarkLines.at(n - 1); }
    std::string& RemarkLine(int n) { return RemarkLines.at(n - 1); }

    bool operator==(const WizardOptions&) const = default;
};

/// Sets every option to its built-in default; remark lines 9 to 20 and AuthorName stay.
void ApplyBuiltInDefaults(WizardOptions& options);

/// A record with the built-in defaults (remark lines 9 to 20 and AuthorName empty).
WizardOptions BuiltInOptions();

/// How an option's value is held.
enum class OptionType { kInt16, kInt32, kText };

/// How the options file writes an option's value.
enum class ValueForm {
    kDecimal,        ///< digits, with "-" when negative
    kPrintedNumber,  ///< a blank (or "-") before the digits and a blank after them: " 0 "
    kText,           ///< the text unchanged
};

/// One option with a key of its own: the single table that the defaults, the options file's
/// reader and writer, the description reader and the tests share. The rows stand in the
/// order of the record, which is also the order of the options file.
struct OptionKey {
    std::string_view name;  ///< the key as the options file writes it
    OptionType type;
    std::int32_t minValue;  ///< valid range of a number option (inclusive)
    std::int32_t maxValue;
    std::variant<std::int16_t WizardOptions::*, std::int32_t WizardOptions::*,
                 std::string WizardOptions::*>
        member;
    std::int32_t defaultNumber;    ///< the built-in value of a number option
    std::string_view defaultText;  ///< the built-in value of a text option
    ValueForm form;                ///< how the options file writes the value
    std::string_view alias;        ///< another key the reader accepts; empty when none
    std::span<const std::string_view> linesBefore;  ///< fixed lines the file has before it
    /// The only values that a description may give a number option; empty: the range.
    std::span<const std::int32_t> values = {};
    /// Whether the options file leaves the option (and its lines before) out while it holds
    /// its built-in value, so that files written before the option existed keep their bytes.
    bool omittedAtDefault = false;
    /// Whether a description's "options" may set it: Encoding belongs to the modules and the
    /// user (the options files, --encoding), and is known before a description is read.
    bool inDescription = true;
};

/// The fixed lines of the options file between the last keyed line and the remark lines.
std::span<const std::string_view> RemarkLinesPreamble();

/// Every option that has a key, in the order of the record (remark lines and AuthorName apart).
std::span<const OptionKey> OptionKeys();

/// The key called `name` or having it as its alias, compared without regard to case;
/// nullptr when there is none.
const OptionKey* FindOptionKey(std::string_view name);

/// The number held by a number option.
std::int32_t GetNumber(const WizardOptions& options, const OptionKey& key);
/// Stores a number into a number option; the caller has checked the width.
void SetNumber(WizardOptions& options, const OptionKey& key, std::int32_t value);
/// The text held by a text option.
const std::string& GetText(const WizardOptions& options, const OptionKey& key);
std::string& GetText(WizardOptions& options, const OptionKey& key);

}  // namespace stubsmith
