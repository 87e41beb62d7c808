// Windows-1252 case folding and text replacement.
#include "core/text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace stubsmith {

namespace {

// Windows-1252 case pairs beyond ASCII: the Latin-1 letters (but the multiplication and
// division signs), S/Z with caron, OE, and Y with diaeresis.
constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);
    }
    t[0x8A] = 0x9A;
    t[0x8C] = 0x9C;
    t[0x8E] = 0x9E;
    t[0x9F] = 0xFF;
    return t;
}

constexpr std::array<unsigned char, 256> MakeUpperTable() {
    std::array<unsigned char, 256> lower = MakeLowerTable();
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
    for (int c = 0; c < 256; ++c) {
        if (lower[c] != c) t[lower[c]] = static_cast<unsigned char>(c);
    }
    return t;
}

constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();
constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

// The first occurrence of `needle` (two characters or more) in `haystack` at or after `pos`.
// The candidates that memchr finds for the first character are told apart by the last one
// before the rest is compared: generated text has a CR on every line, and most of those
// candidates fail at the last character.
std::size_t FindFrom(std::string_view haystack, std::string_view needle, std::size_t pos) {
    const std::size_t n = needle.size();
    if (n == 1) return haystack.find(needle[0], pos);
    const char first = needle[0];
    const char last = needle[n - 1];
    const char* const data = haystack.data();
    while (pos + n <= haystack.size()) {
        const void* hit = std::memchr(data + pos, first, haystack.size() - n + 1 - pos);
        if (hit == nullptr) return std::string_view::npos;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        if (data[at + n - 1] == last && std::memcmp(data + at + 1, needle.data() + 1, n - 2) == 0) {
            return at;
        }
        pos = at + 1;
    }
    return std::string_view::npos;
}

}  // namespace

char LowerCase1252(char c) { return static_cast<char>(kLower[static_cast<unsigned char>(c)]); }
char UpperCase1252(char c) { return static_cast<char>(kUpper[static_cast<unsigned char>(c)]); }

std::string LowerCase1252(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerCase1252(c);
    return out;
}

std::string ReplaceString(std::string_view source, std::string_view search,
                          std::string_view replace, bool caseSensitive) {
    if (search.empty()) return std::string(source);
    // Splicing and resuming after the inserted text never looks at the inserted text again,
    // so the result is the source with its non-overlapping occurrences, found from the left,
    // replaced; that is built here in one pass. Case folding keeps every position.
    std::string foldedSource;
    std::string foldedSearch;
    std::string_view haystack = source;
    std::string_view needle = search;
    if (!caseSensitive) {
        foldedSource = LowerCase1252(source);
        foldedSearch = LowerCase1252(search);
        haystack = foldedSource;
        needle = foldedSearch;
    }
    // The occurrences are counted first, so that the result is made once at its exact size:
    // a long replacement (an author name in a banner) must not make the text grow by doubling.
    // A result no longer than the source needs no count.
    const std::size_t first = FindFrom(haystack, needle, 0);
    if (first == std::string_view::npos) return std::string(source);
    std::size_t size = source.size();
    if (replace.size() > search.size()) {
        for (std::size_t at = first; at != std::string_view::npos;
             at = FindFrom(haystack, needle, at + search.size())) {
            size += replace.size() - search.size();
        }
    }
    std::string out;
    out.reserve(size);
    std::size_t pos = 0;
    for (std::size_t found = first; found != std::string_view::npos;
         found = FindFrom(haystack, needle, pos)) {
        out.append(source.substr(pos, found - pos));
        out.append(replace);
        pos = found + search.size();
    }
    out.append(source.substr(pos));
    return out;
}

void ReplaceStringInPlace(std::string& text, std::string_view search, std::string_view replace) {
    if (search.empty()) return;
    if (replace.size() > search.size()) {
        text = ReplaceString(text, search, replace);
        return;
    }
    // The scan reads at or after `read`, and what is written never passes it, so the text
    // still to be scanned is always the original: the result is ReplaceString's.
    std::size_t read = 0;
    std::size_t write = 0;
    char* const data = text.data();
    while (true) {
        const std::size_t found = FindFrom(text, search, read);
        if (found == std::string_view::npos) break;
        if (write != read) std::memmove(data + write, data + read, found - read);
        write += found - read;
        std::memcpy(data + write, replace.data(), replace.size());
        write += replace.size();
        read = found + search.size();
    }
    if (write == read) return;  // nothing was replaced
    std::memmove(data + write, data + read, text.size() - read);
    text.resize(write + (text.size() - read));
}

std::string SingleLine(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return out;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (LowerCase1252(text[i]) != lowerPrefix[i]) return false;
    }
    return true;
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view lowerNeedle) {
    if (lowerNeedle.empty()) return 0;
    if (text.size() < lowerNeedle.size()) return std::string_view::npos;
    const char first = lowerNeedle[0];
    for (std::size_t at = 0; at + lowerNeedle.size() <= text.size(); ++at) {
        if (LowerCase1252(text[at]) == first &&
            StartsWithIgnoringCase(text.substr(at), lowerNeedle)) {
            return at;
        }
    }
    return std::string_view::npos;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerCase1252(a[i]) != LowerCase1252(b[i])) return false;
    }
    return true;
}

std::size_t HashIgnoringCase(std::string_view text) {
    // FNV-1a over the folded bytes.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= kLower[static_cast<unsigned char>(c)];
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

namespace {

// The lower-case letter of `c`, as LowerCaseUtf8 says.
char32_t LowerLetter(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    // Latin Extended-A: pairs of an upper and a lower letter, the upper one even or odd.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        return c % 2 == 0 ? c + 1 : c;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
    // Greek.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    // Cyrillic.
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) {
        return c % 2 == 0 ? c + 1 : c;
    }
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE) return c % 2 == 1 ? c + 1 : c;
    return c;
}

void AppendCharacter(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string LowerCaseUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            out += LowerCase1252(text[at++]);
            continue;
        }
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead < 0xC0 || at + length > text.size()) {
            // Not the start of a character: kept as it is.
            out += text[at++];
            continue;
        }
        char32_t c = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t i = 1; i < length; ++i) {
            c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        AppendCharacter(out, LowerLetter(c));
        at += length;
    }
    return out;
}

}  // namespace stubsmith
