// What undoing a change of a file's bytes needs, and no more: the edits and a hash of the
// bytes after them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "formats/text_lines.h"

namespace stubsmith {

/// One edit of a text, as its undoing sees it: the bytes [at, at + addedLength) of the text
/// after the change stand where `removed` stood before it. An insertion removes nothing; a
/// replacement (a rename) removes the old text; a whole rebuild (a document written anew)
/// removes the whole text before and adds the whole text after.
struct ByteEdit {
    std::size_t at = 0;
    std::size_t addedLength = 0;
    std::string removed;

    bool operator==(const ByteEdit&) const = default;
};

/// A 64-bit hash of `bytes` (FNV-1a): what a record checks the text against before it undoes
/// anything. It guards against a change made since by someone else, not against a forger, who
/// could write the file anyway.
std::uint64_t HashBytes(std::string_view bytes);

/// How a change of a text is undone: its edits, sorted by `at`, not overlapping, each placed in
/// the text after the change; and the size and hash of that text. The bytes added are never
/// kept, nor a copy of the text: an insertion into a module of 50 MB costs a few dozen bytes.
class EditRecord {
  public:
    /// The record of an insertion: `after` is the text before with the bytes of `inserted`
    /// (sorted, not overlapping ranges of `after`) put in.
    static EditRecord OfInsertion(std::string_view after, const std::vector<ByteRange>& inserted);
    /// The record of edits that replace text: `edits` as ByteEdit describes them, in any order
    /// (they are sorted), over the text `after`. Fails when two overlap or one lies past the
    /// end.
    static Result<EditRecord> OfEdits(std::string_view after, std::vector<ByteEdit> edits);
    /// The record of a text rebuilt whole (a document written anew, whose bytes change
    /// everywhere): one edit that gives back `before`.
    static EditRecord OfRebuild(std::string before, std::string_view after);
    /// The record of the change from `before` to `after`, where `after` is said to be `before`
    /// with the bytes of `inserted` put in: OfInsertion when it is, OfRebuild otherwise (so
    /// that a record never undoes to a text that was not there).
    static EditRecord OfChange(std::string_view before, std::string_view after,
                               const std::vector<ByteRange>& inserted);

    /// The text before the change, made from `current`, which must be exactly the text after
    /// it (its size and hash); fails, saying so, otherwise.
    Result<std::string> Undo(std::string current) const;
    /// Whether `text` is the text after the change, as far as its size and hash tell.
    bool Matches(std::string_view text) const;

    const std::vector<ByteEdit>& Edits() const { return edits_; }
    /// The bytes that the record holds: what an undo history pays for it.
    std::size_t Footprint() const;

  private:
    std::vector<ByteEdit> edits_;
    std::size_t afterSize_ = 0;
    std::uint64_t afterHash_ = 0;
};

}  // namespace stubsmith
