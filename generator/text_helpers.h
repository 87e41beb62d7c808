// Text operations that every generated name and text rests on: replacement, template
// expansion and line-break tidying (the identifier check is in core/identifier.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/identifier.h"
#include "core/messages.h"
#include "core/text.h"

namespace stubsmith {

/// A moment of the local clock, as broken-down fields.
struct LocalTime {
    int year = 1970;
    int month = 1;  ///< 1 to 12
    int day = 1;    ///< 1 to 31
    int hour = 0;   ///< 0 to 23
    int minute = 0;
    int second = 0;

    bool operator==(const LocalTime&) const = default;
};

/// Reads the clock; called once for the date and once for the time of each expansion.
using ClockFunction = std::function<LocalTime()>;

/// The current local time of the system.
LocalTime SystemLocalTime();

/// What template expansion reads besides the template: the text of the procedure-name box,
/// the author name, and the clock (the system clock when empty).
struct TemplateContext {
    std::string nameBox;
    std::string author;
    ClockFunction clock;

    LocalTime Now() const { return clock ? clock() : SystemLocalTime(); }
};

/// Date as mm-dd-yyyy and time as hh:mm (24-hour clock).
std::string FormatTemplateDate(const LocalTime& t);
std::string FormatTemplateTime(const LocalTime& t);

/// Expands %P (procName, else the name box), %A, %D and %T, in that order, each on the
/// result of the previous step.
std::string UseTemplate(std::string_view templ, const TemplateContext& context,
                        std::optional<std::string_view> procName = std::nullopt);

/// Drops leading line breaks and halves every run of consecutive line breaks (rounded up).
std::string CollapseLineBreaks(std::string_view text);

}  // namespace stubsmith
