// The walk of the description reader over a text, shared by its files: the faults it meets,
// the path of a value in messages, the values and members it takes with their places, and
// how each kind of value is read. Internal to this layer: it exposes simdjson, which only
// this layer links.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "generator/text_helpers.h"
#include "operations/json.h"
#include "operations/json_string.h"
#include "system/code_page.h"
#include "system/message_text.h"

namespace stubsmith::walk {

namespace od = simdjson::ondemand;

// --- Faults ---------------------------------------------------------------------------------
//
// The walk meets two kinds of fault. A Fault is a description that is JSON but not a
// description: it carries its message and its place, a byte offset. Malformed says that the
// text stops being JSON where the walk stands (simdjson's error, or a check of ours); the
// exact scanner of operations/json.h then finds the first syntax error and words it. Since a
// text that is not JSON is refused for its syntax wherever the walk stopped, every fault is
// first put to the scanner, and only a text that is JSON is refused for its first Fault.

/// A description that is JSON but not a description, at a byte offset.
struct Fault {
    std::size_t offset;
    std::string message;
};

/// The text stops being JSON where the walk stands.
struct Malformed {};

/// The path of a value in messages ("procedures[3].procType"), put together only when a
/// message needs it.
struct Path {
    const Path* parent = nullptr;
    std::string_view name;  ///< a member's name; empty for an item of an array
    std::size_t index = 0;  ///< an item's index

    std::string Text() const {
        if (parent == nullptr) return std::string(name);
        std::string text = parent->Text();
        if (name.empty()) return text + "[" + std::to_string(index) + "]";
        return text.empty() ? std::string(name) : text + "." + std::string(name);
    }
};

/// Refuses the value at `at`, whose path is `path`, for `message`.
[[noreturn]] inline void Refuse(std::size_t at, const Path& path, const std::string& message) {
    const std::string text = path.Text();
    throw Fault{at, text.empty() ? message : text + ": " + message};
}

/// Nothing for simdjson's success; std::bad_alloc when the parser ran out of memory (which is
/// no fault of the text, and must be told as "out of memory" as everywhere else); Malformed
/// for any other error.
inline void Check(simdjson::error_code code) {
    if (code == simdjson::SUCCESS) return;
    if (code == simdjson::MEMALLOC) throw std::bad_alloc();
    throw Malformed{};
}

/// The value of a simdjson result; Malformed for its error, std::bad_alloc when memory ran out.
template <typename T>
T Take(simdjson::simdjson_result<T>&& result) {
    T value;
    Check(std::move(result).get(value));
    return value;
}

/// Quotes a user's text for a one-line message: cut to a readable length, escaped.
inline std::string Quote(std::string_view utf8) { return QuoteText(utf8); }

/// Edit distance without regard to case, for the "did you mean" hint.
std::size_t Distance(std::string_view a, std::string_view b);

/// The hint of the candidate nearest to a name that is none of them; empty when none is near.
template <typename Names>
std::string Suggestion(std::string_view name, const Names& candidates) {
    if (name.size() > 64) return "";
    std::string_view best;
    std::size_t bestDistance = 3;
    for (std::string_view candidate : candidates) {
        const std::size_t d = Distance(name, candidate);
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best.empty() ? "" : " (did you mean \"" + std::string(best) + "\"?)";
}

// --- Strings as written ---------------------------------------------------------------------

/// DecodeJsonSpecial, or Malformed.
inline char32_t DecodeSpecial(std::string_view content, std::size_t& at) {
    const std::optional<char32_t> c = DecodeJsonSpecial(content, at);
    if (!c) throw Malformed{};
    return *c;
}

/// DecodeJsonString, or Malformed: keys, the clock, a file name.
inline std::string DecodeUtf8String(std::string_view content) {
    std::optional<std::string> decoded = DecodeJsonString(content);
    if (!decoded) throw Malformed{};
    return std::move(*decoded);
}

/// JsonStringContent, or Malformed.
inline std::string_view StringContent(std::string_view token) {
    const std::optional<std::string_view> content = JsonStringContent(token);
    if (!content) throw Malformed{};
    return *content;
}

// --- Values ---------------------------------------------------------------------------------

/// One value met on the walk: its kind, its text from its first character up to the next
/// structural one, and where it stands.
struct Value {
    od::value& value;
    od::json_type type;
    std::string_view token;
    std::size_t offset;

    bool IsString() const { return type == od::json_type::string; }
    std::string Utf8() const { return DecodeUtf8String(StringContent(token)); }
};

/// A text as the core holds it, with CR LF between lines: Windows-1252 when `target` is null,
/// else UTF-8 holding only characters that `target`, the code page of the code's target,
/// can hold.
std::string ReadText(const Value& value, const Path& path,
                     const CodePageCharacters* target = nullptr);
/// A number's value when it is an integer that fits 64 bits; none for anything else.
std::optional<std::int64_t> Integer(const Value& value);
/// "an integer from MIN to MAX", as messages say it.
std::string RangeText(std::int64_t min, std::int64_t max);
/// An integer from `min` to `max`.
std::int64_t ReadInteger(const Value& value, const Path& path, std::int64_t min, std::int64_t max);
/// A number that must be one of a few: "must be 4, 6 or 7".
std::int32_t ReadOneOf(const Value& value, const Path& path, std::span<const std::int32_t> values);
/// A check box's state: true, false, or 0, 1 or 2; any set one counts.
bool ReadTruth(const Value& value, const Path& path);
/// A string (read as ReadText reads it), or a 32-bit integer written as its digits.
std::string ReadTextOrInteger(const Value& value, const Path& path,
                              const CodePageCharacters* target = nullptr);
/// A local time written YYYY-MM-DDTHH:MM:SS.
LocalTime ReadTime(const Value& value, const Path& path);

// --- Objects --------------------------------------------------------------------------------

/// The walk over one text: where its bytes are, for the offsets of what it meets.
class Walk {
  public:
    /// A walk over `text`; a walk over a piece of a description that stands in a text of its
    /// own counts offsets from `start`, the place of the text's first byte in the description.
    explicit Walk(std::string_view text, std::size_t start = 0) : text_(text), start_(start) {}

    std::string_view Text() const { return text_; }

    /// The value the parser stands at. A string is taken, not left for the parser to skip:
    /// its skipping takes a string that a colon follows for a key, and would read on past the
    /// value.
    Value Look(od::value& value) const {
        const od::json_type type = Take(value.type());
        const std::string_view token = value.raw_json_token();
        if (type == od::json_type::string) Take(value.get_raw_json_string());
        return {value, type, token, Offset(token.data())};
    }

    std::size_t Offset(const char* at) const {
        return start_ + static_cast<std::size_t>(at - text_.data());
    }

  private:
    std::string_view text_;
    std::size_t start_;
};

/// One member of an object: its key, decoded, where its opening quote stands, and its value.
struct Member {
    std::string_view key;
    std::size_t keyOffset;
    Value value;
};

/// Takes the member that `field` starts; a key with escapes is decoded into `scratch`.
Member TakeMember(const Walk& walk, od::field& field, std::string& scratch);

}  // namespace stubsmith::walk
