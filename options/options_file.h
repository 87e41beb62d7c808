// The options file: its text read over an options record, and written from one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "options/wizard_options.h"

namespace stubsmith {

/// Name of the options file in the program's directory.
inline constexpr std::string_view kOptionsFileName = "SBW.INI";

/// Applies the lines of an options file over `options`, which the caller has already given
/// its starting values (normally ApplyBuiltInDefaults). Lines end with CR LF, or an LF or a
/// CR alone; a last line without a line end counts. A key is the text before the first "=" compared
/// without regard to ASCII case; nothing is trimmed. The last occurrence of a key wins and
/// sections play no part. A number that does not fit its option's width, or a remark key
/// above line 20, stops the reading at that line: `options` keeps what earlier lines set.
/// Numbers are checked against the width only, so a RemarkBanner of 7 is taken as read.
/// The error names the line that stopped the reading and why.
/// When `settings` is given, it receives the key (as the option table or "Rem<n>" spells it)
/// and the line of every line that set an option, in order.
struct OptionSetting {
    std::string key;
    int line = 0;
};
Result<void> ReadOptionsText(std::string_view bytes, WizardOptions& options,
                             std::vector<OptionSetting>* settings = nullptr);

/// The options file for `options`: the fixed 56 lines, then "Rem<n>=" lines up to the highest
/// non-empty remark line, and at least lines 1 to 8 (which have built-in texts), every line
/// ending with CR LF. AuthorName is not written.
/// With `everyKey`, the options that are left out at their built-in value (LanguageLevel)
/// are written too.
std::string WriteOptionsText(const WizardOptions& options, bool everyKey = false);

/// How WriteOptionsText writes one key (as the option table spells it, or "Rem<n>").
enum class KeyWriting {
    kUsual,    ///< as it always does
    kAlways,   ///< also at the built-in value that it leaves out otherwise (LanguageLevel=4)
    kLeftOut,  ///< not at all, nor the fixed lines before it
};
/// WriteOptionsText with each key written as `rule` says.
std::string WriteOptionsTextBy(const WizardOptions& options,
                               const std::function<KeyWriting(std::string_view key)>& rule);

/// The first value of enumerated constants taken from the wizard's text box: the leading
/// number of `text` (as in the options file), rounded half to even to 32 bits; a result
/// below -1 or above 1000 becomes 1. An error when the number does not fit 32 bits.
Result<std::int32_t> EnumFirstValueFromText(std::string_view text);

/// Turns an expanded name back into a template: when `procName` is not empty and occurs in
/// `text` without regard to case (ASCII and Windows-1252 letters), every such occurrence,
/// found from the left without overlap, becomes "%P"; otherwise the result is
/// `currentTemplate`.
std::string TemplateFromText(std::string_view text, std::string_view procName,
                             const std::string& currentTemplate);

}  // namespace stubsmith
