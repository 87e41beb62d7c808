// Text helpers.
#include "generator/text_helpers.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace stubsmith {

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

}  // namespace stubsmith
