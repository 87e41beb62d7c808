// Text helpers.
#include "generator/text_helpers.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace stubsmith {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

bool IsTypeSuffix(char c) {
    return c == '%' || c == '&' || c == '!' || c == '#' || c == '$' || c == '@';
}

LocalTime SystemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

std::string FormatTemplateDate(const LocalTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", t.month, t.day, t.year);
    return buffer;
}

std::string FormatTemplateTime(const LocalTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", t.hour, t.minute);
    return buffer;
}

std::string UseTemplate(std::string_view templ, const TemplateContext& context,
                        std::optional<std::string_view> procName) {
    std::string_view name = procName ? *procName : std::string_view(context.nameBox);
    // A step whose placeholder is absent is skipped: templates may be whole banner texts.
    std::string s(templ);
    if (s.find("%P") != std::string::npos) s = ReplaceString(s, "%P", name);
    if (s.find("%A") != std::string::npos) s = ReplaceString(s, "%A", context.author);
    // The clock is read only for a placeholder that is there, the date before the time.
    if (s.find("%D") != std::string::npos) {
        s = ReplaceString(s, "%D", FormatTemplateDate(context.Now()));
    }
    if (s.find("%T") != std::string::npos) {
        s = ReplaceString(s, "%T", FormatTemplateTime(context.Now()));
    }
    return s;
}

std::string CollapseLineBreaks(std::string_view text) {
    while (text.substr(0, 2) == kCrLf) text.remove_prefix(2);
    return ReplaceString(text, "\r\n\r\n", "\r\n");
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool CheckIdentifier(std::string& name, SuffixMode suffixMode, ReportMode reportMode,
                     MessageSink* sink) {
    name = std::string(TrimBlanks(name));
    const bool speaks = reportMode != ReportMode::kSilent;
    if (name.empty()) {
        if (speaks && sink)
            sink->ShowMessage(kMsgInvalidIdentifierEmpty, MessageIcon::kExclamation);
        return false;
    }
    const bool typeSuffix = suffixMode == SuffixMode::kTypeSuffix;
    const std::string trimmed = name;
    bool ok = true;
    std::size_t i = 0;  // zero-based position of the character examined
    while (i < name.size()) {
        const char c = name[i];
        const std::size_t length = name.size();
        bool accepted;
        if (IsAsciiLetter(c)) {
            accepted = true;
        } else if ((c >= '0' && c <= '9') || c == '_') {
            accepted = i > 0;
        } else if (IsTypeSuffix(c)) {
            accepted = typeSuffix && i + 1 == length;
        } else if (c == '(' || c == ')') {
            // "()" only as the last two characters.
            accepted = typeSuffix && i + 2 >= length && length >= 2 &&
                       name.compare(length - 2, 2, "()") == 0;
        } else {
            accepted = false;
        }
        if (accepted) {
            ++i;
            continue;
        }
        if (reportMode != ReportMode::kRepair) {
            ok = false;
            break;
        }
        if (c == ' ') {
            name[i] = '_';
            ++i;
        } else {
            name.erase(i, 1);
        }
    }
    if (!ok && reportMode == ReportMode::kReport && sink) {
        sink->ShowMessage("\"" + trimmed + "\"" + std::string(kMsgInvalidIdentifierTail),
                          MessageIcon::kExclamation);
    }
    return ok;
}

}  // namespace stubsmith
