// The exact look at JSON texts.
#include "operations/json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_set>

#include "system/text_encoding.h"

namespace stubsmith {

namespace {

// Thrown inside the scanner only; FindJsonSyntaxError turns it into its result.
struct SyntaxError {
    // Counts bytes from the start of the text, a byte order mark included. It becomes a line and
    // column only once the exception is caught, so scanning keeps no line count.
    std::size_t offset;
    std::string message;
};

// Names a byte for a message: a visible ASCII character goes in single quotes, a single quote in
// double quotes, and the rest as hexadecimal, so a line feed gives "byte 0x0A". The unsigned copy
// matters because a plain char may be negative, which would spoil both the range test and the
// index into kHex.
std::string Describe(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'') return "\"'\"";
    if (byte >= 0x21 && byte < 0x7F) return std::string("'") + c + "'";
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The keys of one object, for the check that none comes twice. Most objects are small: a
// list is searched until it grows, then a set is made.
class KeySet {
  public:
    // Returns false when the key is already there. At most one of the two containers holds keys
    // between calls.
    bool Insert(std::string key) {
        // An empty set_ means the list is still in use. The 17th distinct key moves them all over,
        // and since nothing is ever removed, set_ stays non-empty and the list is not searched
        // again.
        if (set_.empty()) {
            if (std::find(list_.begin(), list_.end(), key) != list_.end()) return false;
            list_.push_back(std::move(key));
            if (list_.size() > 16) {
                set_.insert(list_.begin(), list_.end());
                list_.clear();
            }
            return true;
        }
        return set_.insert(std::move(key)).second;
    }

  private:
    std::vector<std::string> list_;
    std::unordered_set<std::string> set_;
};

// The scanner walks the text as the grammar reads it and keeps nothing but the keys of the
// objects it is in; its messages name the first place where the text stops being JSON.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    void Document() {
        // pos_ starts behind the mark instead of the mark being cut from the text, so reported
        // offsets still fit the caller's text.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        SkipWhiteSpace();
        Value(0);
        SkipWhiteSpace();
        if (!AtEnd()) Fail("unexpected " + Describe(Peek()) + " after the JSON value");
    }

  private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Needs AtEnd() to be false: indexing a string_view checks no bounds.
    char Peek() const { return text_[pos_]; }
    // Stops at the end of the text. Word and Escape rely on this, because substr throws when its
    // start lies past the end.
    void Advance(std::size_t count = 1) { pos_ = std::min(pos_ + count, text_.size()); }

    // Does not return, so code after a failed check can take the condition as met. The error is
    // placed at pos_; call FailAt when the scanner has already moved past the place to report.
    [[noreturn]] void Fail(std::string message) const { FailAt(pos_, std::move(message)); }
    [[noreturn]] static void FailAt(std::size_t offset, std::string message) {
        throw SyntaxError{offset, std::move(message)};
    }

    void SkipWhiteSpace() {
        while (!AtEnd() && IsJsonSpace(Peek())) ++pos_;
    }

    // `what` is the wording for the message and may name more than c, as in "',' or ']'", where
    // the comma was already tried by the caller.
    void Expect(char c, std::string_view what) {
        if (AtEnd()) Fail("unexpected end of input, expected " + std::string(what));
        if (Peek() != c) {
            Fail("unexpected " + Describe(Peek()) + ", expected " + std::string(what));
        }
        Advance();
    }

    // `depth` counts the arrays and objects around this value. Leading white space must already be
    // skipped. Afterwards pos_ stands right behind the value, and the caller judges what follows.
    void Value(int depth) {
        if (AtEnd()) Fail("unexpected end of input, expected a value");
        const char c = Peek();
        if (c == '{') {
            Object(depth + 1);
        } else if (c == '[') {
            Array(depth + 1);
        } else if (c == '"') {
            String(nullptr);
        } else if (c == '-' || IsDigit(c)) {
            // A number ends at the first byte that cannot continue it. In "1x" the number is
            // accepted and the x is reported by whoever reads on.
            Number();
        } else if (!Word("true") && !Word("false") && !Word("null")) {
            Fail("unexpected " + Describe(c) + ", expected a value");
        }
    }

    // Moves pos_ only on a match, so Value can try the three words in turn and still report the
    // first letter when none fits.
    bool Word(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        // "trueish" is not "true" followed by garbage that a later check would name worse.
        const std::size_t after = pos_ + word.size();
        if (after < text_.size()) {
            const char next = text_[after];
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || IsDigit(next) ||
                next == '_') {
                return false;
            }
        }
        Advance(word.size());
        return true;
    }

    // Runs before the bracket is consumed, so the error points at the bracket that goes too deep:
    // with a limit of 200, the 201st. Value, Array and Object call each other, so this also bounds
    // the recursion.
    void CheckDepth(int depth) const {
        if (depth > kJsonMaxDepth) {
            Fail("arrays and objects nested deeper than " + std::to_string(kJsonMaxDepth) +
                 " levels");
        }
    }

    void Array(int depth) {
        CheckDepth(depth);
        Advance();
        SkipWhiteSpace();
        // The empty array is settled here because the loop below demands a value on each round.
        if (!AtEnd() && Peek() == ']') {
            Advance();
            return;
        }
        while (true) {
            SkipWhiteSpace();
            Value(depth);
            SkipWhiteSpace();
            if (!AtEnd() && Peek() == ',') {
                Advance();
                SkipWhiteSpace();
                // Without this test Value would reject the bracket too, but with the vaguer
                // "expected a value". The place reported is the bracket, not the comma.
                if (!AtEnd() && Peek() == ']') Fail("trailing comma before ']'");
                continue;
            }
            Expect(']', "',' or ']'");
            return;
        }
    }

    void Object(int depth) {
        CheckDepth(depth);
        Advance();
        SkipWhiteSpace();
        if (!AtEnd() && Peek() == '}') {
            Advance();
            return;
        }
        // Belongs to this object alone, so a nested object may use the same key again.
        KeySet keys;
        while (true) {
            SkipWhiteSpace();
            if (AtEnd()) Fail("unexpected end of input, expected a key");
            if (Peek() != '"') Fail("unexpected " + Describe(Peek()) + ", expected a key");
            // String moves pos_ past the key, so its opening quote is remembered for the duplicate
            // message.
            const std::size_t keyAt = pos_;
            std::string key;
            String(&key);
            if (!keys.Insert(key)) FailAt(keyAt, "duplicate key \"" + key + "\"");
            SkipWhiteSpace();
            Expect(':', "':'");
            SkipWhiteSpace();
            Value(depth);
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

    void Number() {
        const auto digit = [&] { return !AtEnd() && IsDigit(Peek()); };
        // Takes one or more digits. `after` completes the message, as in "expected a digit after
        // '.'".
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
            // A leading 0 must stand alone in the integer part: "0.5" and "-0" pass, while "01"
            // fails at the 1.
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
    }

    // Reads exactly four digits, most significant first. For 20AC the value goes 2, 32, 522, 8364,
    // which is 0x20AC.
    unsigned HexQuad() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            if (AtEnd()) Fail("unexpected end of input in a \\u escape");
            const char c = Peek();
            unsigned digit;
            if (IsDigit(c)) {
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

    // Expects pos_ at the backslash and leaves it behind the whole escape, a surrogate pair
    // included. `start` lets errors about the escape as a whole point at that backslash.
    char32_t Escape() {
        const std::size_t start = pos_;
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
        // Outside the surrogate range the four digits are the character itself.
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

    // A string, its content decoded into `out` when one is given (keys, which must not come
    // twice); a value's is only checked.
    void String(std::string* out) {
        Advance();  // the opening quote
        while (true) {
            if (AtEnd()) Fail("unexpected end of input in a string");
            const char c = Peek();
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"') {
                Advance();
                return;
            }
            if (c == '\\') {
                const char32_t decoded = Escape();
                if (out) AppendUtf8(*out, decoded);
            } else if (byte < 0x20) {
                Fail("control character " + Describe(c) + " in a string (write it as an escape)");
            } else if (byte < 0x80) {
                if (out) out->push_back(c);
                Advance();
            } else {
                // Decoding works on a copy of the position, so a failure is still reported at the
                // first byte of the bad sequence. The bytes between pos_ and next go into the key
                // as they are.
                std::size_t next = pos_;
                if (!DecodeUtf8(text_, next)) Fail("invalid UTF-8 in a string");
                if (out) out->append(text_.substr(pos_, next - pos_));
                pos_ = next;
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

JsonPosition JsonPositionAt(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    const std::size_t lines =
        static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lastBreak = before.rfind('\n');
    const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    return {static_cast<int>(lines + 1), static_cast<int>(before.size() - lineStart + 1)};
}

// starts_ already holds 0 for the first line, and the forward search keeps it ascending, as the
// binary search in At needs. "ab\ncd" gives 0 and 3.
JsonLines::JsonLines(std::string_view text) : size_(text.size()) {
    for (const char *at = text.data(), *end = text.data() + text.size();
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))));
         ++at) {
        starts_.push_back(static_cast<std::size_t>(at - text.data()) + 1);
    }
}

JsonPosition JsonLines::At(std::size_t offset) const {
    offset = std::min(offset, size_);
    // The last line that starts at or before the offset.
    const auto line = std::upper_bound(starts_.begin(), starts_.end(), offset) - 1;
    return {static_cast<int>(line - starts_.begin() + 1), static_cast<int>(offset - *line + 1)};
}

std::optional<Error> FindJsonSyntaxError(std::string_view text) {
    try {
        // Line and column are worked out only after a failure; a correct text costs a single scan.
        Scanner(text).Document();
        return std::nullopt;
    } catch (const SyntaxError& error) {
        const JsonPosition at = JsonPositionAt(text, error.offset);
        return Error{error.message, at.line, at.column};
    }
}

JsonNumber ReadJsonNumber(std::string_view token) {
    std::size_t i = 0;
    // Tells whether it consumed at least one digit, which is required after a point or an
    // exponent.
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < token.size() && IsDigit(token[i])) ++i;
        return i > start;
    };
    bool integral = true;
    if (i < token.size() && token[i] == '-') ++i;
    if (i < token.size() && token[i] == '0') {
        ++i;
    } else if (!digits()) {
        // The default result, with wellFormed false and no integer.
        return {};
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (!digits()) return {};
        integral = false;
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        if (!digits()) return {};
        integral = false;
    }
    // Marks the end of the number before white space is skipped, so that the conversion below sees
    // the number alone.
    const std::size_t end = i;
    while (i < token.size() && IsJsonSpace(token[i])) ++i;
    if (i != token.size()) return {};  // "01", "1x": not one number
    JsonNumber number{true, std::nullopt};
    if (!integral) return number;
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + end, value);
    // A whole number too large for 64 bits, such as 9223372036854775808, stays well formed but has
    // no integer.
    if (ec == std::errc() && ptr == token.data() + end) number.integer = value;
    return number;
}

}  // namespace stubsmith
