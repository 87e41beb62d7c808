// Lines of a text held in memory, as offsets into it, and the blanks around their words.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace stubsmith {

/// One line of a text: [begin, contentEnd) is what it says, [contentEnd, end) its line end,
/// which is CR LF, LF, a CR alone (as older editors of the system end lines), or nothing for
/// a last line without one.
struct TextLine {
    std::size_t begin = 0;
    std::size_t contentEnd = 0;
    std::size_t end = 0;

    bool HasLineEnd() const { return end > contentEnd; }
};

/// The bytes [begin, end) of a text.
struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool operator==(const ByteRange&) const = default;
};

/// The line that starts at `begin`, which must lie inside `text`.
inline TextLine LineAt(std::string_view text, std::size_t begin) {
    // A plain loop: find_first_of looks each byte up in its set of two with a call of its
    // own, which made the lines of a large project file several times dearer to find.
    std::size_t end = begin;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end == text.size()) return {begin, text.size(), text.size()};
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return {begin, end, end + (crlf ? 2 : 1)};
}

/// The content of `line` in `text`.
inline std::string_view LineContent(std::string_view text, const TextLine& line) {
    return text.substr(line.begin, line.contentEnd - line.begin);
}

/// The numbers (from 0) of the lines of `text` that lie wholly inside `ranges` (sorted and not
/// overlapping), their line ends included: the lines that an insertion added, when `ranges`
/// are its bytes. A line that only gained its line end is not among them. Linear in the size
/// of the text.
inline std::vector<std::size_t> LinesWithin(std::string_view text,
                                            const std::vector<ByteRange>& ranges) {
    std::vector<std::size_t> lines;
    std::size_t number = 0;
    auto range = ranges.begin();
    for (std::size_t pos = 0; pos < text.size() && range != ranges.end(); ++number) {
        const TextLine line = LineAt(text, pos);
        pos = line.end;
        while (range != ranges.end() && range->end <= line.begin) ++range;
        // Ranges that touch cover a line together.
        std::size_t covered = line.begin;
        for (auto next = range; next != ranges.end() && next->begin <= covered; ++next) {
            covered = std::max(covered, next->end);
            if (covered >= line.end) break;
        }
        if (covered >= line.end) lines.push_back(number);
    }
    return lines;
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
    if (end > 0 && text[end - 1] == '\n') --end;
    if (end > 0 && text[end - 1] == '\r' && (end == text.size() || text[end] == '\n')) --end;
    const std::size_t previous =
        end == 0 ? std::string_view::npos : text.find_last_of("\r\n", end - 1);
    const std::size_t begin = previous == std::string_view::npos ? 0 : previous + 1;
    return text.substr(begin, end - begin);
}

/// The line end of a text, for lines added to it: LF when every line end it has is LF alone,
/// CR when every one is CR alone, else (mixed ends, or none at all) CR LF.
inline std::string_view LineEndOf(std::string_view text) {
    bool lf = false;
    bool cr = false;
    for (std::size_t at = text.find_first_of("\r\n"); at != std::string_view::npos;
         at = text.find_first_of("\r\n", at + 1)) {
        if (text[at] == '\n') {
            lf = true;
        } else if (at + 1 < text.size() && text[at + 1] == '\n') {
            return "\r\n";
        } else {
            cr = true;
        }
        if (lf && cr) return "\r\n";
    }
    return lf ? "\n" : cr ? "\r" : "\r\n";
}

/// The length of the UTF-8 byte-order mark at the start of a text: 3, or 0 when it has none.
/// Editors of other systems put it before the first line of a profile or project file.
inline std::size_t ByteOrderMarkLength(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

}  // namespace stubsmith
