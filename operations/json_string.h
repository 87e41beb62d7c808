// JSON strings as written: the content between a string's quotes, its escapes and its UTF-8
// decoded, and the runs of plain bytes that need no decoding, found eight bytes at a time.
// The description reader decodes every string it takes through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace stubsmith {

/// Whether a byte of a string's content stands for itself: printable ASCII but the backslash.
constexpr bool IsJsonPlain(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '\\';
}

/// The end of the run of plain bytes (IsJsonPlain) of `text` that starts at `at`: eight bytes
/// are looked at at once, as texts are mostly plain.
inline std::size_t JsonPlainRunEnd(std::string_view text, std::size_t at) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    while (at + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        // A byte of 0x80 or more, below 0x20, or a backslash (0x5C) ends the run.
        const std::uint64_t control = (word - 0x20 * kOnes) & ~word;
        const std::uint64_t backslash = word ^ (0x5C * kOnes);
        const std::uint64_t isBackslash = (backslash - kOnes) & ~backslash;
        if (((control | isBackslash) & kHighs) != 0 || (word & kHighs) != 0) break;
        at += 8;
    }
    while (at < text.size() && IsJsonPlain(text[at])) ++at;
    return at;
}

/// Decodes the escape at `at` of a string's content (at its backslash) into `decoded` and
/// moves past it; false for one that JSON does not have (a \u escape must pair its
/// surrogates).
bool DecodeJsonEscape(std::string_view content, std::size_t& at, char32_t& decoded);

/// Decodes the character at `at` of a string's content, a byte that is not plain (an escape,
/// or the start of a multi-byte character), and moves past it; none for a raw control
/// character, an escape that JSON does not have, or bytes that are not UTF-8.
std::optional<char32_t> DecodeJsonSpecial(std::string_view content, std::size_t& at);

/// A string's content in UTF-8, its escapes decoded; none when DecodeJsonSpecial refuses a
/// character of it.
std::optional<std::string> DecodeJsonString(std::string_view content);

/// The content of a string token (`"..."`, maybe followed by white space up to the next
/// structural character): what stands between its quotes, escapes as written; none for a
/// token that is not a string.
std::optional<std::string_view> JsonStringContent(std::string_view token);

}  // namespace stubsmith
