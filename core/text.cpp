// Windows-1252 case folding and text replacement.
#include "core/text.h"

#include <array>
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
    std::string out;
    out.reserve(source.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t found = FindFrom(haystack, needle, pos);
        if (found == std::string_view::npos) break;
        out.append(source.substr(pos, found - pos));
        out.append(replace);
        pos = found + search.size();
    }
    out.append(source.substr(pos));
    return out;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (LowerCase1252(text[i]) != lowerPrefix[i]) return false;
    }
    return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerCase1252(a[i]) != LowerCase1252(b[i])) return false;
    }
    return true;
}

}  // namespace stubsmith
