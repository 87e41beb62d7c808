// JSON strings as written: escapes and UTF-8.
#include "operations/json_string.h"

#include "system/text_encoding.h"

namespace stubsmith {

namespace {

// Turns the content of JSON strings into UTF-8 by moving one cursor, `at`, through it.
// DecodeJsonString copies plain runs as they stand and hands each other byte to DecodeJsonSpecial,
// which passes a backslash to DecodeJsonEscape and the start of a multi-byte character to
// DecodeUtf8. A successful step leaves the cursor after what it read; a failure ends the decoding
// with no string at all.
unsigned HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return 16;
}

// On failure `value` may hold part of a number, so the result must be tested first. "00e9" gives
// 14 * 16 + 9 = 233.
bool HexQuad(std::string_view text, std::size_t at, unsigned& value) {
    if (text.size() < at + 4) return false;
    value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const unsigned digit = HexDigit(text[i]);
        if (digit > 15) return false;
        value = value * 16 + digit;
    }
    return true;
}

}  // namespace

bool DecodeJsonEscape(std::string_view content, std::size_t& at, char32_t& decoded) {
    if (at + 1 >= content.size()) return false;
    const char c = content[at + 1];
    at += 2;
    switch (c) {
        case '"':
        case '\\':
        case '/':
            decoded = static_cast<unsigned char>(c);
            return true;
        case 'b':
            decoded = '\b';
            return true;
        case 'f':
            decoded = '\f';
            return true;
        case 'n':
            decoded = '\n';
            return true;
        case 'r':
            decoded = '\r';
            return true;
        case 't':
            decoded = '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
    }
    unsigned first = 0;
    if (!HexQuad(content, at, first)) return false;
    at += 4;
    if (first >= 0xDC00 && first <= 0xDFFF) return false;
    if (first < 0xD800 || first > 0xDBFF) {
        decoded = first;
        return true;
    }
    unsigned second = 0;
    // `at` is at most the content's size here, so substr cannot throw; at the end it is merely too
    // short to match.
    if (content.substr(at, 2) != "\\u" || !HexQuad(content, at + 2, second)) return false;
    if (second < 0xDC00 || second > 0xDFFF) return false;
    at += 6;
    // Each surrogate carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    decoded = 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    return true;
}

// A raw control character cannot be in a string, and a parser may have checked the text's
// UTF-8 already; both are checked again all the same.
std::optional<char32_t> DecodeJsonSpecial(std::string_view content, std::size_t& at) {
    if (content[at] == '\\') {
        char32_t c = 0;
        if (!DecodeJsonEscape(content, at, c)) return std::nullopt;
        return c;
    }
    if (static_cast<unsigned char>(content[at]) < 0x20) return std::nullopt;
    return DecodeUtf8(content, at);
}

std::optional<std::string> DecodeJsonString(std::string_view content) {
    std::string out;
    out.reserve(content.size());
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t start = at;
        while (at < content.size() && IsJsonPlain(content[at])) ++at;
        out.append(content.substr(start, at - start));
        // DecodeJsonSpecial reads content[at] unchecked, so a run that reaches the end must stop
        // here.
        if (at == content.size()) break;
        const std::optional<char32_t> c = DecodeJsonSpecial(content, at);
        if (!c) return std::nullopt;
        AppendUtf8(out, *c);
    }
    return out;
}

std::optional<std::string_view> JsonStringContent(std::string_view token) {
    // Searched from the back, as white space may follow the closing quote; a lone quote is found
    // at 0 and refused.
    const std::size_t close = token.rfind('"');
    if (token.empty() || token[0] != '"' || close == 0 || close == std::string_view::npos) {
        return std::nullopt;
    }
    return token.substr(1, close - 1);
}

}  // namespace stubsmith
