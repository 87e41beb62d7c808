// The version of Visual Basic that generated code is written for.
#pragma once

#include <optional>
#include <string_view>

namespace stubsmith {

/// The language levels: 4 for VB4 (the default, and the only one that knows neither typed
/// Optional parameters nor Friend), 6 for VB5 and VB6, 7 for VBA7 (LongLong and LongPtr).
enum class LanguageLevel : int { kVb4 = 4, kVb6 = 6, kVba7 = 7 };

/// The level that a number stands for, when it names one: 4, 6 or 7, and 5, which a VB5 user
/// writes, for 6 (VB5 and VB6 write the same language).
constexpr std::optional<LanguageLevel> LanguageLevelOfNumber(int number) {
    switch (number) {
        case 4:
            return LanguageLevel::kVb4;
        case 5:
        case 6:
            return LanguageLevel::kVb6;
        case 7:
            return LanguageLevel::kVba7;
        default:
            return std::nullopt;
    }
}

/// The level that an option's value means: a value read leniently is kept as read, 5 means
/// 6, and what is not 5, 6 or 7 means 4.
constexpr LanguageLevel LanguageLevelOfOption(int value) {
    return LanguageLevelOfNumber(value).value_or(LanguageLevel::kVb4);
}

/// Whether code at `level` may use what came with `since`.
constexpr bool LevelHas(LanguageLevel level, LanguageLevel since) {
    return static_cast<int>(level) >= static_cast<int>(since);
}

/// The level's name as the wizard lists it: "Visual Basic 4", "Visual Basic 5 and 6",
/// "VBA 7 (Office 2010 and later)".
constexpr std::string_view LanguageLevelName(LanguageLevel level) {
    switch (level) {
        case LanguageLevel::kVb6:
            return "Visual Basic 5 and 6";
        case LanguageLevel::kVba7:
            return "VBA 7 (Office 2010 and later)";
        case LanguageLevel::kVb4:
            break;
    }
    return "Visual Basic 4";
}

}  // namespace stubsmith
