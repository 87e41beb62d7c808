// The exact look at a JSON text that messages need: where a byte stands (line and column), a
// number as written, and the first syntax error of a text that is not strict JSON, worded for
// the person who wrote it. The fast reading of descriptions is simdjson's; these serve it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace stubsmith {

/// A place in the text: line and column counted from 1; a column counts bytes.
struct JsonPosition {
    int line = 1;
    int column = 1;

    bool operator==(const JsonPosition&) const = default;
};

/// The place of the byte at `offset` of `text` (the end of the text when past it). A line
/// feed ends a line; a carriage return is a character of its line.
JsonPosition JsonPositionAt(std::string_view text, std::size_t offset);

/// The places of many bytes of one text, for messages about many of its values: the starts of
/// its lines are noted once, in one pass, and the text itself is not kept.
class JsonLines {
  public:
    JsonLines() = default;
    explicit JsonLines(std::string_view text);
    /// What JsonPositionAt gives for the text.
    JsonPosition At(std::size_t offset) const;

  private:
    std::size_t size_ = 0;
    std::vector<std::size_t> starts_{0};  ///< 0, and the byte after every line feed
};

/// Arrays and objects nested deeper than this are refused, so the reader's stack stays small.
inline constexpr int kJsonMaxDepth = 200;

/// The first syntax error of `text` as one JSON document (RFC 8259) with nothing but white
/// space around it, with its line and column; none when the text is such a document. Strict:
/// no comments, trailing commas, single quotes or leading zeros; strings must be valid UTF-8
/// without raw control characters; \u escapes must pair their surrogates; a key may appear
/// only once in an object; nesting stops at kJsonMaxDepth. A UTF-8 byte order mark at the
/// start is skipped.
std::optional<Error> FindJsonSyntaxError(std::string_view text);

/// A number as JSON writes it, read from its text.
struct JsonNumber {
    bool wellFormed = false;  ///< the text is one JSON number, maybe followed by white space
    /// The value of a number written without fraction or exponent, when it fits 64 bits.
    std::optional<std::int64_t> integer;
};

/// Reads the number at the start of `token`, which may run on into white space and nothing
/// else.
JsonNumber ReadJsonNumber(std::string_view token);

/// Whether a byte is JSON's white space: blank, tab, line feed or carriage return.
constexpr bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace stubsmith
