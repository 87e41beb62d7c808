// A text as the editor holds it (UTF-8), with its lines, and the positions of the protocol in
// the encoding agreed with the client: UTF-16 code units or UTF-8 bytes within a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stubsmith {

/// What the character of a position counts.
enum class PositionEncoding { kUtf16, kUtf8 };

/// A place in a text: its line and its character in the line, from 0.
struct TextPosition {
    std::int64_t line = 0;
    std::int64_t character = 0;

    bool operator==(const TextPosition&) const = default;
};

/// A text and the starts of its lines. A line ends with LF, CR LF or a lone CR, as the
/// protocol counts lines.
class LineText {
  public:
    LineText() : starts_{0} {}
    explicit LineText(std::string text);

    const std::string& Text() const { return text_; }
    std::size_t LineCount() const { return starts_.size(); }
    /// The byte where `line` starts; the text's end past the last line.
    std::size_t LineStart(std::size_t line) const;
    /// The byte where `line`'s contents end, before its line end.
    std::size_t LineContentEnd(std::size_t line) const;
    /// The contents of `line`, without its line end; empty past the last line.
    std::string_view Line(std::size_t line) const;
    /// The line that holds the byte at `offset`.
    std::size_t LineOf(std::size_t offset) const;

    /// The byte of a position. A line past the end is the end of the text; a character past
    /// the end of its line is the line's end (before its line end), and one inside a
    /// character (the second half of a surrogate pair, a byte inside a UTF-8 sequence) is the
    /// start of that character. Negative numbers count as 0.
    std::size_t OffsetOf(TextPosition position, PositionEncoding encoding) const;
    /// The position of the byte at `offset` (clamped to the text).
    TextPosition PositionOf(std::size_t offset, PositionEncoding encoding) const;

    /// Replaces the bytes [from, to) with `text`, keeping the starts of the lines, in time
    /// linear in the text's size only for the move of its bytes.
    void Replace(std::size_t from, std::size_t to, std::string_view text);

  private:
    bool StartsLineAt(std::size_t offset) const;

    std::string text_;
    std::vector<std::size_t> starts_;  // 0, and the byte after every line end
};

/// The number of code units of `encoding` in a UTF-8 text.
std::size_t CodeUnits(std::string_view utf8, PositionEncoding encoding);

}  // namespace stubsmith
