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

namespace {

// Appends `value` as printf's "%0<width>d" writes it: at least `width` characters, zeros
// after the sign.
void AppendPadded(std::string& out, int value, int width) {
    char digits[16];
    int count = 0;
    long long rest = value < 0 ? -static_cast<long long>(value) : value;
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (value < 0) out += '-';
    for (int i = count + (value < 0 ? 1 : 0); i < width; ++i) out += '0';
    while (count > 0) out += digits[--count];
}

}  // namespace

std::string FormatTemplateDate(const LocalTime& t) {
    std::string out;
    AppendPadded(out, t.month, 2);
    out += '-';
    AppendPadded(out, t.day, 2);
    out += '-';
    AppendPadded(out, t.year, 4);
    return out;
}

std::string FormatTemplateTime(const LocalTime& t) {
    std::string out;
    AppendPadded(out, t.hour, 2);
    out += ':';
    AppendPadded(out, t.minute, 2);
    return out;
}

std::string UseTemplate(std::string_view templ, const TemplateContext& context,
                        std::optional<std::string_view> procName) {
    std::string_view name = procName ? *procName : std::string_view(context.nameBox);
    // A step whose placeholder is absent is skipped: templates may be whole banner texts, and
    // most hold one placeholder or none. The text is copied only by a step that changes it.
    std::string s;
    std::string_view text = templ;
    const auto step = [&](std::string_view placeholder, const auto& value) {
        if (text.find(placeholder) == std::string_view::npos) return;
        s = ReplaceString(text, placeholder, value());
        text = s;
    };
    if (text.find('%') == std::string_view::npos) return std::string(text);
    step("%P", [&] { return name; });
    step("%A", [&] { return std::string_view(context.author); });
    // The clock is read only for a placeholder that is there, the date before the time.
    step("%D", [&] { return FormatTemplateDate(context.Now()); });
    step("%T", [&] { return FormatTemplateTime(context.Now()); });
    return text.data() == s.data() ? std::move(s) : std::string(text);
}

std::string CollapseLineBreaks(std::string_view text) {
    while (text.substr(0, 2) == kCrLf) text.remove_prefix(2);
    return ReplaceString(text, "\r\n\r\n", "\r\n");
}

}  // namespace stubsmith
