// A strict JSON reader that remembers where every value and key stands in the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

/// The kinds of JSON value.
enum class JsonKind { kNull, kBoolean, kNumber, kString, kArray, kObject };

struct JsonMember;

/// One value of a JSON document, with its position.
struct JsonValue {
    JsonKind kind = JsonKind::kNull;
    JsonPosition position;            ///< where the value's first character stands
    bool boolean = false;             ///< for kBoolean
    std::string text;                 ///< a string's content in UTF-8, or a number as written
    std::vector<JsonValue> items;     ///< for kArray
    std::vector<JsonMember> members;  ///< for kObject, in the order written; keys are unique

    /// The member called `key`; nullptr when there is none or this is not an object.
    const JsonMember* Find(std::string_view key) const;
    /// The value of a number written without fraction or exponent, when it fits 64 bits.
    std::optional<std::int64_t> Integer() const;
};

/// One member of an object.
struct JsonMember {
    std::string key;
    JsonPosition keyPosition;  ///< where the key's opening quote stands
    JsonValue value;
};

/// Arrays and objects nested deeper than this are refused, so the reader's stack stays small.
inline constexpr int kJsonMaxDepth = 200;

/// Parses one JSON document (RFC 8259) with nothing but white space around it. Strict: no
/// comments, trailing commas, single quotes or leading zeros; strings must be valid UTF-8
/// without raw control characters; \u escapes must pair their surrogates; a key may appear
/// only once in an object. A UTF-8 byte order mark at the start is skipped. The error of a
/// text that is not JSON is its first syntax error, with its line and column.
Result<JsonValue> ParseJson(std::string_view text);

/// The name of a kind for messages: "null", "a boolean", "a number", ...
std::string_view JsonKindName(JsonKind kind);

}  // namespace stubsmith
