// A JSON value held in memory, read with simdjson and written by our own small writer: the
// messages of the language server and of the agent tools are built and taken apart as these.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/result.h"

namespace stubsmith {

/// One JSON value: null, a truth value, a number, a text (UTF-8), an array or an object whose
/// members keep their order.
class JsonValue {
  public:
    using Array = std::vector<JsonValue>;
    using Member = std::pair<std::string, JsonValue>;
    using Object = std::vector<Member>;
    /// A number as read or made: an integer when it was written as one and fits 64 bits.
    struct Number {
        double value = 0;
        std::optional<std::int64_t> integer;

        /// Equal numbers, however written: 1000 and 1e3 are one number.
        bool operator==(const Number& other) const {
            return integer && other.integer ? *integer == *other.integer : value == other.value;
        }
    };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : value_(value) {}
    JsonValue(int value) : value_(Number{static_cast<double>(value), value}) {}
    JsonValue(std::int64_t value) : value_(Number{static_cast<double>(value), value}) {}
    JsonValue(double value) : value_(Number{value, std::nullopt}) {}
    JsonValue(const char* value) : value_(std::string(value)) {}
    JsonValue(std::string_view value) : value_(std::string(value)) {}
    JsonValue(std::string value) : value_(std::move(value)) {}
    JsonValue(Array value) : value_(std::move(value)) {}
    JsonValue(Object value) : value_(std::move(value)) {}

    /// An object of the members given, in order.
    static JsonValue MakeObject(std::initializer_list<Member> members) {
        return JsonValue(Object(members));
    }
    static JsonValue MakeArray() { return JsonValue(Array()); }

    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsBool() const { return std::holds_alternative<bool>(value_); }
    bool IsNumber() const { return std::holds_alternative<Number>(value_); }
    bool IsString() const { return std::holds_alternative<std::string>(value_); }
    bool IsArray() const { return std::holds_alternative<Array>(value_); }
    bool IsObject() const { return std::holds_alternative<Object>(value_); }

    /// The truth value; false for anything else.
    bool AsBool() const { return IsBool() && std::get<bool>(value_); }
    /// The text; empty for anything else.
    std::string_view AsString() const;
    /// The integer a number was written as; none for anything else.
    std::optional<std::int64_t> AsInteger() const;
    /// The number; none for anything else.
    std::optional<double> AsNumber() const;
    /// The elements of an array; none for anything else.
    const Array* AsArray() const { return std::get_if<Array>(&value_); }
    Array* AsArray() { return std::get_if<Array>(&value_); }
    const Object* AsObject() const { return std::get_if<Object>(&value_); }
    Object* AsObject() { return std::get_if<Object>(&value_); }

    /// The member `key` of an object; none when there is none or this is no object.
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key) {
        return const_cast<JsonValue*>(static_cast<const JsonValue&>(*this).Find(key));
    }
    /// The text, taken out of the value (which keeps an empty one); empty for anything else.
    std::string TakeString() {
        std::string* text = std::get_if<std::string>(&value_);
        return text ? std::move(*text) : std::string();
    }
    /// The member `key`, or null when there is none: for reading paths of optional members.
    const JsonValue& operator[](std::string_view key) const;
    /// Sets the member `key` of an object (made one when null), replacing one of that name.
    JsonValue& Set(std::string_view key, JsonValue value);
    /// Appends to an array (made one when null).
    void Push(JsonValue value);

    bool operator==(const JsonValue& other) const { return value_ == other.value_; }

  private:
    std::variant<std::monostate, bool, Number, std::string, Array, Object> value_;
};

/// Arrays and objects nested deeper than this are refused when read.
inline constexpr int kJsonValueMaxDepth = 128;

/// Reads one JSON text (RFC 8259) into a value. Fails on anything that is not strict JSON, on
/// nesting deeper than kJsonValueMaxDepth and on texts that are not valid UTF-8; the error's
/// message says why.
Result<JsonValue> ParseJsonValue(std::string_view text);

/// ParseJsonValue over `text` itself rather than over a padded copy: the parser's padding is
/// made room for within the string's capacity (the string may grow for it), and the text is
/// left as it was.
Result<JsonValue> ParseJsonValueInPlace(std::string& text);

/// From this length on, ParseJsonValueTaking reads a string itself rather than through the
/// parser.
inline constexpr std::size_t kJsonLargeString = 4096;

/// ParseJsonValue of a text that the caller gives up, for messages that carry a large text (a
/// document): the strings of `large` bytes or more that are values (not keys) are read out of
/// the text in its own buffer, and the last of them takes that buffer over, so that such a
/// string is never held twice, nor as the parser's copy. The rest is read as ParseJsonValue
/// reads it; what it accepts and refuses is the same.
Result<JsonValue> ParseJsonValueTaking(std::string&& text, std::size_t large = kJsonLargeString);

/// Appends `value` as compact JSON. Texts are written as they are but for the escapes JSON
/// needs (quotes, backslashes, control characters); bytes that are not valid UTF-8 become
/// U+FFFD, so the output is always valid JSON. A number that is not finite is written as null.
void AppendJson(std::string& out, const JsonValue& value);

/// `value` as compact JSON text.
std::string ToJson(const JsonValue& value);

/// Appends `text` as a JSON string, quotes included, as AppendJson writes texts.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace stubsmith
