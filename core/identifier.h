// The identifier check: whether a typed name is a Visual Basic identifier, with the message
// that a page shows for it, or the name repaired.
#pragma once

#include <string>
#include <string_view>

#include "core/messages.h"

namespace stubsmith {

/// What CheckIdentifier accepts at the end of a name.
enum class SuffixMode { kNone, kTypeSuffix };
/// What CheckIdentifier does with a fault.
enum class ReportMode { kSilent, kReport, kRepair };

/// Trims `name` and checks it as an identifier. kReport shows the first fault through `sink`;
/// kRepair mends every fault in place (a blank becomes "_", other faults are removed) and
/// returns true. An empty name is refused in every mode; kReport and kRepair then show a
/// message. `sink` may be null when no message is wanted.
bool CheckIdentifier(std::string& name, SuffixMode suffixMode = SuffixMode::kNone,
                     ReportMode reportMode = ReportMode::kSilent, MessageSink* sink = nullptr);

/// Whether `c` is one of the six type-declaration characters (% & ! # $ @).
bool IsTypeSuffix(char c);

/// Removes space characters (not tabs) from both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace stubsmith
