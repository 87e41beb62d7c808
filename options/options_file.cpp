// Reading and writing the text of the options file.
#include "options/options_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "core/numbers.h"
#include "core/text.h"

namespace stubsmith {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A value's leading number rounded half to even, and whether it fits [lo, hi]; a number too
// large for a double reads as an infinity, which never fits.
struct RoundedNumber {
    double value;
    bool fits;
};

RoundedNumber RoundedLeadingNumber(std::string_view text, double lo, double hi) {
    const double rounded = RoundHalfEven(LeadingNumber(text, NumberBlanks::kLeadingOnly));
    return {rounded, std::isfinite(rounded) && rounded >= lo && rounded <= hi};
}

std::string NumberText(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "?";
    return std::string(buffer, end);
}

// What a key that is not in the option table means as a remark-line key.
struct RemarkKey {
    enum Kind { kNone, kLine, kTooHigh } kind = kNone;
    int line = 0;             // 1 to 20 when kLine
    std::string_view digits;  // the line number as the key writes it
};

RemarkKey ClassifyRemarkKey(std::string_view key) {
    // The ranges compare bytes, so they admit more than "rem1".."rem20": every key that
    // starts with "rem" and a digit 1 to 8 (whatever follows, "rem1x", "rem200"), and
    // "rem9" alone ("rem90" lies above "rem9"). The second range lies inside the first.
    const bool inRange = (key >= "rem1" && key <= "rem9") || (key >= "rem10" && key <= "rem20");
    if (!inRange) return {};
    std::size_t end = 3;
    while (end < key.size() && IsDigit(key[end])) ++end;
    RemarkKey result;
    result.digits = key.substr(3, end - 3);
    // The range guarantees a first digit 1 to 9, so there is no leading zero; more than two
    // digits is above 20 whatever they are.
    if (result.digits.size() > 2) {
        result.kind = RemarkKey::kTooHigh;
        return result;
    }
    int n = 0;
    for (char c : result.digits) n = n * 10 + (c - '0');
    result.kind = n <= kRemarkLineCount ? RemarkKey::kLine : RemarkKey::kTooHigh;
    result.line = n;
    return result;
}

// Applies one line; an empty reason means the line was taken (or ignored). `setKey` gets the
// key of an option that the line set.
std::string ApplyLine(std::string_view line, WizardOptions& options, std::string& setKey) {
    const std::size_t equals = line.find('=');
    std::string key(line.substr(0, equals));
    key = LowerCase1252(key);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);

    const OptionKey* option = FindOptionKey(key);
    if (option != nullptr) {
        setKey = std::string(option->name);
        switch (option->type) {
            case OptionType::kText:
                GetText(options, *option) = std::string(value);
                return {};
            case OptionType::kInt16:
            case OptionType::kInt32: {
                const bool wide = option->type == OptionType::kInt32;
                const double lo = wide ? std::numeric_limits<std::int32_t>::min()
                                       : std::numeric_limits<std::int16_t>::min();
                const double hi = wide ? std::numeric_limits<std::int32_t>::max()
                                       : std::numeric_limits<std::int16_t>::max();
                const RoundedNumber number = RoundedLeadingNumber(value, lo, hi);
                if (!number.fits) {
                    return "value " + NumberText(number.value) + " for " +
                           std::string(option->name) + " does not fit a " + (wide ? "32" : "16") +
                           "-bit option";
                }
                SetNumber(options, *option, static_cast<std::int32_t>(number.value));
                return {};
            }
        }
        return {};
    }

    const RemarkKey remark = ClassifyRemarkKey(key);
    switch (remark.kind) {
        case RemarkKey::kNone:
            return {};
        case RemarkKey::kLine:
            setKey = "Rem" + std::to_string(remark.line);
            options.RemarkLine(remark.line) = std::string(value);
            return {};
        case RemarkKey::kTooHigh:
            return "remark line " + std::string(remark.digits) + " is above " +
                   std::to_string(kRemarkLineCount);
    }
    return {};
}

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

Result<void> ReadOptionsText(std::string_view bytes, WizardOptions& options,
                             std::vector<OptionSetting>* settings) {
    int lineNumber = 0;
    while (!bytes.empty()) {
        ++lineNumber;
        // A line ends with CR LF, LF or CR alone: a value never holds a line end.
        const std::size_t end = bytes.find_first_of("\r\n");
        const std::string_view line = bytes.substr(0, end);
        std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end != std::string_view::npos && bytes[end] == '\r' && next < bytes.size() &&
            bytes[next] == '\n') {
            ++next;
        }
        bytes.remove_prefix(next);
        std::string setKey;
        std::string reason = ApplyLine(line, options, setKey);
        if (!reason.empty()) return Error{std::move(reason), lineNumber};
        if (settings != nullptr && !setKey.empty()) {
            settings->push_back({std::move(setKey), lineNumber});
        }
    }
    return {};
}

std::string WriteOptionsText(const WizardOptions& options, bool everyKey) {
    return WriteOptionsTextBy(options, [everyKey](std::string_view) {
        return everyKey ? KeyWriting::kAlways : KeyWriting::kUsual;
    });
}

std::string WriteOptionsTextBy(const WizardOptions& options,
                               const std::function<KeyWriting(std::string_view key)>& rule) {
    std::string out;
    const auto line = [&out](std::string_view text) {
        out += text;
        out += kLineEnd;
    };
    for (const OptionKey& key : OptionKeys()) {
        const KeyWriting writing = rule(key.name);
        if (writing == KeyWriting::kLeftOut) continue;
        if (writing == KeyWriting::kUsual && key.omittedAtDefault &&
            (key.type == OptionType::kText ? GetText(options, key) == key.defaultText
                                           : GetNumber(options, key) == key.defaultNumber)) {
            continue;
        }
        for (std::string_view fixed : key.linesBefore) line(fixed);
        out += key.name;
        out += '=';
        switch (key.form) {
            case ValueForm::kDecimal:
                out += std::to_string(GetNumber(options, key));
                break;
            case ValueForm::kPrintedNumber: {
                // The sign position holds a blank for values that are not negative.
                const std::int32_t number = GetNumber(options, key);
                if (number >= 0) out += ' ';
                out += std::to_string(number);
                out += ' ';
                break;
            }
            case ValueForm::kText:
                out += GetText(options, key);
                break;
        }
        out += kLineEnd;
    }
    for (std::string_view fixed : RemarkLinesPreamble()) line(fixed);
    // Lines 1 to 8 have built-in texts that a load starts from, so they are always written:
    // a line the user emptied must come back empty, not as its default.
    int last = kRemarkLineCount;
    while (last > 0 && options.RemarkLine(last).empty()) --last;
    last = std::max(last, static_cast<int>(kDefaultRemarkLines.size()));
    for (int n = 1; n <= last; ++n) {
        const std::string key = "Rem" + std::to_string(n);
        if (rule(key) == KeyWriting::kLeftOut) continue;
        out += key + "=" + options.RemarkLine(n);
        out += kLineEnd;
    }
    return out;
}

Result<std::int32_t> EnumFirstValueFromText(std::string_view text) {
    const RoundedNumber number = RoundedLeadingNumber(
        text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!number.fits) {
        return Error{"the first value " + NumberText(number.value) + " does not fit 32 bits"};
    }
    const auto value = static_cast<std::int32_t>(number.value);
    return (value < -1 || value > 1000) ? 1 : value;
}

std::string TemplateFromText(std::string_view text, std::string_view procName,
                             const std::string& currentTemplate) {
    if (procName.empty() ||
        LowerCase1252(text).find(LowerCase1252(procName)) == std::string::npos) {
        return currentTemplate;
    }
    return ReplaceString(text, procName, "%P", /*caseSensitive=*/false);
}

}  // namespace stubsmith
