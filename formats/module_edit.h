// Changes of a module's text that are more than an insertion: lines replaced (the declaration
// of a field that becomes Private under another name) together with inserted code, each kept
// as an edit that its undoing and its diff read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "formats/edit_record.h"
#include "formats/text_lines.h"

namespace stubsmith {

/// One line of a module that an edit replaces.
struct LineReplacement {
    std::size_t line = 0;            ///< its number, from 1
    std::string expected;            ///< what it says (without its line end) when it is read
    std::vector<std::string> lines;  ///< what stands in its place, without line ends
};

/// A module's new text and how it was made from the old one.
struct PlacedEdit {
    std::string text;
    /// The bytes of `text` that the change added, sorted and not overlapping.
    std::vector<ByteRange> inserted;
    /// Every edit, as EditRecord::OfEdits takes them; empty when the change only inserted
    /// (then `inserted` says it all).
    std::vector<ByteEdit> edits;
};

/// The module with `replacements` made (each line with the line end it had) and then
/// `inserted` placed as PlaceIntoModuleText places it, or with `declarationsOnly` all of it
/// among the module-level declarations (PlaceDeclarationsIntoModuleText). Texts are in the
/// module's own encoding. Fails, changing nothing, when a line to replace is not there or no
/// longer says what it said: the module changed since it was read.
Result<PlacedEdit> EditModuleText(std::string_view module,
                                  const std::vector<LineReplacement>& replacements,
                                  std::string_view inserted, bool declarationsOnly);

}  // namespace stubsmith
