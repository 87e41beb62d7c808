// Message text.
#include "system/message_text.h"

#include "system/text_encoding.h"

namespace stubsmith {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kEllipsis = "\u2026";

void AppendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// Escapes one line's worth of text; `quotes` also escapes the double quote and backslash.
std::string Escape(std::string_view utf8, bool quotes) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Printable ASCII goes as it is, a run at a time.
        const std::size_t run = pos;
        while (pos < utf8.size() && utf8[pos] >= 0x20 && utf8[pos] < 0x7F &&
               !(quotes && (utf8[pos] == '"' || utf8[pos] == '\\'))) {
            ++pos;
        }
        out.append(utf8.substr(run, pos - run));
        if (pos == utf8.size()) break;
        const std::size_t start = pos;
        const std::optional<char32_t> c = DecodeUtf8(utf8, pos);
        if (!c) {
            AppendByteEscape(out, static_cast<unsigned char>(utf8[pos++]));
            continue;
        }
        switch (*c) {
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '"':
            case '\\':
                if (quotes) out += '\\';
                out += static_cast<char>(*c);
                continue;
            default:
                break;
        }
        if (*c < 0x20 || *c == 0x7F) {
            AppendByteEscape(out, static_cast<unsigned char>(*c));
        } else if (*c >= 0x80 && *c < 0xA0) {
            out += "\\u00";
            out += kHex[*c >> 4];
            out += kHex[*c & 0xF];
        } else {
            out.append(utf8.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace

std::string OneLine(std::string_view utf8) { return Escape(utf8, false); }

std::string Shorten(std::string_view utf8, std::size_t limit) {
    std::size_t characters = 0;
    std::size_t pos = 0;
    std::size_t cut = 0;  // where the text is cut when it is too long
    while (pos < utf8.size()) {
        if (characters + 1 == limit) cut = pos;
        if (!DecodeUtf8(utf8, pos)) ++pos;  // a stray byte counts as one character
        ++characters;
        if (characters > limit) return std::string(utf8.substr(0, cut)) + std::string(kEllipsis);
    }
    return std::string(utf8);
}

std::string QuoteText(std::string_view utf8, std::size_t limit) {
    return "\"" + Escape(Shorten(utf8, limit), true) + "\"";
}

std::string ShowPath(std::string_view path) { return OneLine(Shorten(path, kShownPathLimit)); }

std::string FormatError(std::string_view file, const Error& error) {
    std::string message = error.message;
    std::string place = ShowPath(file);
    if (!place.empty()) {
        // A reader may have named the file at the start of its message already, as it is
        // or as a message shows it.
        for (const std::string& named : {std::string(file) + ": ", place + ": "}) {
            if (message.starts_with(named)) {
                message.erase(0, named.size());
                break;
            }
        }
        if (error.line > 0) place += ":" + std::to_string(error.line);
        if (error.line > 0 && error.column > 0) place += ":" + std::to_string(error.column);
        message = place + ": " + message;
    }
    if (!error.detail.empty()) message += " (" + Shorten(error.detail) + ")";
    return message;
}

}  // namespace stubsmith
