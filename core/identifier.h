// The identifier check: whether a typed name is a Visual Basic identifier, with the message
// that a page shows for it, or the name repaired.
#pragma once

#include <string>
#include <string_view>

#include "core/language_level.h"
#include "core/messages.h"

namespace stubsmith {

/// What CheckIdentifier accepts at the end of a name.
enum class SuffixMode { kNone, kTypeSuffix };
/// What CheckIdentifier does with a fault.
enum class ReportMode { kSilent, kReport, kRepair };

/// Trims `name` and checks it as an identifier. kReport shows the first fault through `sink`;
/// kRepair mends every fault in place (a blank becomes "_", other faults are removed) and
/// returns true. An empty name is refused in every mode; kReport and kRepair then show a
/// message. `sink` may be null when no message is wanted. The type suffixes are those of
/// `level`.
bool CheckIdentifier(std::string& name, SuffixMode suffixMode = SuffixMode::kNone,
                     ReportMode reportMode = ReportMode::kSilent, MessageSink* sink = nullptr,
                     LanguageLevel level = LanguageLevel::kVb4);

/// Whether CheckIdentifier would accept `name` (trimmed of spaces), told without a copy and
/// without a message: for names read in bulk, such as a project file's.
bool IsIdentifier(std::string_view name, SuffixMode suffixMode = SuffixMode::kNone,
                  LanguageLevel level = LanguageLevel::kVb4);

/// Whether `c` is a type-declaration character: one of the six (% & ! # $ @), and at level 7
/// the seventh, ^ (LongLong).
bool IsTypeSuffix(char c, LanguageLevel level = LanguageLevel::kVb4);

/// Removes space characters (not tabs) from both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace stubsmith
