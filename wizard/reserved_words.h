// The reserved words of Visual Basic, which no declared name may be, by the version of the
// language that the code is written for.
#pragma once

#include <string_view>

#include "core/language_level.h"

namespace stubsmith {

/// Whether `name` (a name without a type character, compared without regard to case) is a
/// reserved word of the language at `level`: a statement, marker or operator keyword, a
/// reserved name or type, a literal, or a word kept for the implementation. Words that came
/// with a later version (Friend, Enum, Event... with VB5; LongLong, LongPtr, PtrSafe... with
/// VBA7) are free names at an earlier level.
bool IsReservedWord(std::string_view name, LanguageLevel level = LanguageLevel::kVb4);

}  // namespace stubsmith
