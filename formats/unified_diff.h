// The unified diff of a text that gained bytes, as diff -u writes it and patch applies it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/edit_record.h"
#include "formats/text_lines.h"

namespace stubsmith {

/// Lines of context that diff -u writes around each change.
inline constexpr std::size_t kDiffContextLines = 3;

/// The file name in a diff's header after `prefix` ("a/", "b/"): as it is, but written in
/// double quotes with C escapes when it holds a control character, a double quote or a
/// backslash, or starts or ends with a blank, and otherwise followed by a tab when it holds a
/// blank, so that patch and git apply read it whole. Bytes above 127 stay as they are.
std::string DiffFileName(std::string_view prefix, std::string_view name);

/// The unified diff that turns `before` into `after`, where `after` is `before` with the bytes
/// of `inserted` put in (sorted, not overlapping ranges of `after`, as PlaceIntoModuleText
/// gives them): "--- a/NAME" and "+++ b/NAME", then hunks with `context` lines of context
/// around each change and "@@ -l,n +l,n @@" headers. Lines are what diff and patch count:
/// each ends with a LF, every other byte (a CR among them) is the line's own, and a last line
/// without a LF is followed by "\ No newline at end of file". Empty when nothing changed.
/// When `after` is not `before` with those bytes put in, the diff replaces every line, which
/// still turns one into the other. Linear in the size of both texts.
std::string InsertionDiff(std::string_view before, std::string_view after,
                          const std::vector<ByteRange>& inserted, std::string_view name,
                          std::size_t context = kDiffContextLines);

/// The unified diff that turns `before` into `after` by `edits` (ByteEdit's over `after`, as
/// EditRecord::OfEdits takes them: a rename replaces lines, an insertion removes nothing), as
/// InsertionDiff writes one: each edit widened to the whole lines it touches, edits that meet
/// on a line one change.
std::string EditsDiff(std::string_view before, std::string_view after, std::vector<ByteEdit> edits,
                      std::string_view name, std::size_t context = kDiffContextLines);

}  // namespace stubsmith
