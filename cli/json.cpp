// The JSON reader.
#include "cli/json.h"

#include <charconv>
#include <unordered_set>

#include "system/text_encoding.h"

namespace stubsmith {

namespace {

// Thrown inside the reader only; ParseJson turns it into its result.
struct SyntaxError {
    JsonPosition position;
    std::string message;
};

std::string Describe(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'') return "\"'\"";
    if (byte >= 0x21 && byte < 0x7F) return std::string("'") + c + "'";
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    JsonValue Document() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") Advance(3);
        SkipWhiteSpace();
        JsonValue value = Value(0);
        SkipWhiteSpace();
        if (!AtEnd()) Fail("unexpected " + Describe(Peek()) + " after the JSON value");
        return value;
    }

  private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return text_[pos_]; }
    JsonPosition Here() const { return {line_, column_}; }

    [[noreturn]] void Fail(std::string message) const { FailAt(Here(), std::move(message)); }
    [[noreturn]] static void FailAt(JsonPosition where, std::string message) {
        throw SyntaxError{where, std::move(message)};
    }

    // Columns count bytes, so a multi-byte character moves the column by its length.
    void Advance(std::size_t count = 1) {
        for (std::size_t i = 0; i < count && pos_ < text_.size(); ++i, ++pos_) {
            if (text_[pos_] == '\n') {
                ++line_;
                column_ = 1;
            } else {
                ++column_;
            }
        }
    }

    void SkipWhiteSpace() {
        while (!AtEnd()) {
            const char c = Peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            Advance();
        }
    }

    void Expect(char c, std::string_view what) {
        if (AtEnd()) Fail("unexpected end of input, expected " + std::string(what));
        if (Peek() != c) {
            Fail("unexpected " + Describe(Peek()) + ", expected " + std::string(what));
        }
        Advance();
    }

    JsonValue Value(int depth) {
        if (AtEnd()) Fail("unexpected end of input, expected a value");
        JsonValue value;
        value.position = Here();
        const char c = Peek();
        if (c == '{') {
            Object(value, depth + 1);
        } else if (c == '[') {
            Array(value, depth + 1);
        } else if (c == '"') {
            value.kind = JsonKind::kString;
            value.text = String();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            value.kind = JsonKind::kNumber;
            value.text = Number();
        } else if (Word("true")) {
            value.kind = JsonKind::kBoolean;
            value.boolean = true;
        } else if (Word("false")) {
            value.kind = JsonKind::kBoolean;
        } else if (Word("null")) {
            value.kind = JsonKind::kNull;
        } else {
            Fail("unexpected " + Describe(c) + ", expected a value");
        }
        return value;
    }

    bool Word(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        // "trueish" is not "true" followed by garbage that a later check would name worse.
        const std::size_t after = pos_ + word.size();
        if (after < text_.size()) {
            const char next = text_[after];
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
                (next >= '0' && next <= '9') || next == '_') {
                return false;
            }
        }
        Advance(word.size());
        return true;
    }

    void CheckDepth(int depth) const {
        if (depth > kJsonMaxDepth) {
            Fail("arrays and objects nested deeper than " + std::to_string(kJsonMaxDepth) +
                 " levels");
        }
    }

    void Array(JsonValue& value, int depth) {
        CheckDepth(depth);
        value.kind = JsonKind::kArray;
        Advance();
        SkipWhiteSpace();
        if (!AtEnd() && Peek() == ']') {
            Advance();
            return;
        }
        while (true) {
            SkipWhiteSpace();
            value.items.push_back(Value(depth));
            SkipWhiteSpace();
            if (!AtEnd() && Peek() == ',') {
                Advance();
                SkipWhiteSpace();
                if (!AtEnd() && Peek() == ']') Fail("trailing comma before ']'");
                continue;
            }
            Expect(']', "',' or ']'");
            return;
        }
    }

    void Object(JsonValue& value, int depth) {
        CheckDepth(depth);
        value.kind = JsonKind::kObject;
        Advance();
        SkipWhiteSpace();
        if (!AtEnd() && Peek() == '}') {
            Advance();
            return;
        }
        std::unordered_set<std::string> keys;
        while (true) {
            SkipWhiteSpace();
            if (AtEnd()) Fail("unexpected end of input, expected a key");
            if (Peek() != '"') Fail("unexpected " + Describe(Peek()) + ", expected a key");
            JsonMember member;
            member.keyPosition = Here();
            member.key = String();
            if (!keys.insert(member.key).second) {
                FailAt(member.keyPosition, "duplicate key \"" + member.key + "\"");
            }
            SkipWhiteSpace();
            Expect(':', "':'");
            SkipWhiteSpace();
            member.value = Value(depth);
            value.members.push_back(std::move(member));
            SkipWhiteSpace();
            if (!AtEnd() && Peek() == ',') {
                Advance();
                SkipWhiteSpace();
                if (!AtEnd() && Peek() == '}') Fail("trailing comma before '}'");
                continue;
            }
            Expect('}', "',' or '}'");
            return;
        }
    }

    std::string Number() {
        const std::size_t start = pos_;
        const auto digit = [&] { return !AtEnd() && Peek() >= '0' && Peek() <= '9'; };
        const auto digits = [&](std::string_view after) {
            if (!digit()) {
                if (AtEnd())
                    Fail("unexpected end of input, expected a digit " + std::string(after));
                Fail("unexpected " + Describe(Peek()) + ", expected a digit " + std::string(after));
            }
            while (digit()) Advance();
        };
        if (Peek() == '-') Advance();
        if (!AtEnd() && Peek() == '0') {
            Advance();
            if (digit()) Fail("a number must not start with 0");
        } else {
            digits("in the number");
        }
        if (!AtEnd() && Peek() == '.') {
            Advance();
            digits("after '.'");
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            Advance();
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) Advance();
            digits("in the exponent");
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    unsigned HexQuad() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            if (AtEnd()) Fail("unexpected end of input in a \\u escape");
            const char c = Peek();
            unsigned digit;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                Fail("\\u must be followed by four hexadecimal digits");
            }
            value = value * 16 + digit;
            Advance();
        }
        return value;
    }

    char32_t Escape() {
        const JsonPosition start = Here();
        Advance();  // the backslash
        if (AtEnd()) Fail("unexpected end of input in an escape");
        const char c = Peek();
        Advance();
        switch (c) {
            case '"':
                return '"';
            case '\\':
                return '\\';
            case '/':
                return '/';
            case 'b':
                return '\b';
            case 'f':
                return '\f';
            case 'n':
                return '\n';
            case 'r':
                return '\r';
            case 't':
                return '\t';
            case 'u':
                break;
            default:
                FailAt(start, "unknown escape \\" + std::string(1, c));
        }
        const unsigned first = HexQuad();
        if (first >= 0xDC00 && first <= 0xDFFF) {
            FailAt(start, "\\u escape holds a low surrogate without a high one before it");
        }
        if (first < 0xD800 || first > 0xDBFF) return first;
        if (text_.substr(pos_, 2) != "\\u") {
            FailAt(start, "\\u escape holds a high surrogate without a low one after it");
        }
        Advance(2);
        const unsigned second = HexQuad();
        if (second < 0xDC00 || second > 0xDFFF) {
            FailAt(start, "\\u escape holds a high surrogate without a low one after it");
        }
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    std::string String() {
        Advance();  // the opening quote
        std::string out;
        while (true) {
            if (AtEnd()) Fail("unexpected end of input in a string");
            const char c = Peek();
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"') {
                Advance();
                return out;
            }
            if (c == '\\') {
                AppendUtf8(out, Escape());
            } else if (byte < 0x20) {
                Fail("control character " + Describe(c) + " in a string (write it as an escape)");
            } else if (byte < 0x80) {
                out.push_back(c);
                Advance();
            } else {
                std::size_t next = pos_;
                if (!DecodeUtf8(text_, next)) Fail("invalid UTF-8 in a string");
                out.append(text_.substr(pos_, next - pos_));
                Advance(next - pos_);
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

}  // namespace

const JsonMember* JsonValue::Find(std::string_view key) const {
    for (const JsonMember& member : members) {
        if (member.key == key) return &member;
    }
    return nullptr;
}

std::optional<std::int64_t> JsonValue::Integer() const {
    if (kind != JsonKind::kNumber) return std::nullopt;
    if (text.find_first_of(".eE") != std::string::npos) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

Result<JsonValue> ParseJson(std::string_view text) {
    try {
        Reader reader(text);
        return reader.Document();
    } catch (const SyntaxError& error) {
        return Error{error.message, error.position.line, error.position.column};
    }
}

std::string_view JsonKindName(JsonKind kind) {
    switch (kind) {
        case JsonKind::kNull:
            return "null";
        case JsonKind::kBoolean:
            return "a boolean";
        case JsonKind::kNumber:
            return "a number";
        case JsonKind::kString:
            return "a string";
        case JsonKind::kArray:
            return "an array";
        case JsonKind::kObject:
            return "an object";
    }
    return "a value";
}

}  // namespace stubsmith
