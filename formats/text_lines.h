// Lines of a text held in memory, as offsets into it, and the blanks around their words.
#pragma once

#include <cstddef>
#include <string_view>

namespace stubsmith {

/// One line of a text: [begin, contentEnd) is what it says, [contentEnd, end) its line end,
/// which is LF, CR LF, or nothing for a last line without one. A CR that is not followed by
/// LF belongs to the content.
struct TextLine {
    std::size_t begin = 0;
    std::size_t contentEnd = 0;
    std::size_t end = 0;

    bool HasLineEnd() const { return end > contentEnd; }
};

/// The line that starts at `begin`, which must lie inside `text`.
inline TextLine LineAt(std::string_view text, std::size_t begin) {
    const std::size_t lf = text.find('\n', begin);
    if (lf == std::string_view::npos) return {begin, text.size(), text.size()};
    const std::size_t contentEnd = (lf > begin && text[lf - 1] == '\r') ? lf - 1 : lf;
    return {begin, contentEnd, lf + 1};
}

/// The content of `line` in `text`.
inline std::string_view LineContent(std::string_view text, const TextLine& line) {
    return text.substr(line.begin, line.contentEnd - line.begin);
}

/// A space or a tab: what Visual Basic and profile files skip between words.
inline bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

/// The text without the spaces and tabs at its start.
inline std::string_view StripLeadingBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlankChar(text[i])) ++i;
    return text.substr(i);
}

/// The text without the spaces and tabs at its ends.
inline std::string_view StripBlanks(std::string_view text) {
    text = StripLeadingBlanks(text);
    std::size_t n = text.size();
    while (n > 0 && IsBlankChar(text[n - 1])) --n;
    return text.substr(0, n);
}

/// Whether a line holds nothing but blanks.
inline bool IsBlankLine(std::string_view content) { return StripLeadingBlanks(content).empty(); }

/// The content of the last line of a text (empty for an empty text). A text that ends with a
/// line end has that line before it, not an empty one after.
inline std::string_view LastLineContent(std::string_view text) {
    std::size_t end = text.size();
    if (end > 0 && text[end - 1] == '\n') {
        --end;
        if (end > 0 && text[end - 1] == '\r') --end;
    }
    const std::size_t lf = end == 0 ? std::string_view::npos : text.rfind('\n', end - 1);
    const std::size_t begin = lf == std::string_view::npos ? 0 : lf + 1;
    return text.substr(begin, end - begin);
}

/// Whether a text has line ends and every one of them is LF alone.
inline bool UsesBareLineFeeds(std::string_view text) {
    bool any = false;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos;
         lf = text.find('\n', lf + 1)) {
        if (lf > 0 && text[lf - 1] == '\r') return false;
        any = true;
    }
    return any;
}

}  // namespace stubsmith
