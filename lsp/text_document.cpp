// Lines and positions of an editor's text.
#include "lsp/text_document.h"

#include <algorithm>

namespace stubsmith {

namespace {

// The length of the UTF-8 sequence that starts with `lead`; 1 for a stray byte.
std::size_t SequenceLength(unsigned char lead) {
    // Judged by the lead byte alone: a continuation byte (0x80 to 0xBF) met here counts as a
    // character of its own, and the bytes that follow a lead are not checked.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

std::size_t CodeUnits(std::string_view utf8, PositionEncoding encoding) {
    if (encoding == PositionEncoding::kUtf8) return utf8.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // A sequence cut off by the end of the text is shortened to what is there, so the index
        // cannot pass the end.
        const std::size_t length = std::min(SequenceLength(lead), utf8.size() - i);
        // Only four-byte sequences need a surrogate pair in UTF-16: "a", a two-byte letter and a
        // four-byte emoji are 7 bytes but 4 units.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

// The first start is 0 even for an empty text, so there is at least one line; a text that ends
// with a line end has an empty last line.
LineText::LineText(std::string text) : text_(std::move(text)), starts_{0} {
    // Counted first, so that the starts of a large text take no room beyond their own.
    std::size_t lines = 1;
    for (std::size_t i = 1; i <= text_.size(); ++i) lines += StartsLineAt(i) ? 1 : 0;
    starts_.reserve(lines);
    for (std::size_t i = 1; i <= text_.size(); ++i) {
        if (StartsLineAt(i)) starts_.push_back(i);
    }
}

bool LineText::StartsLineAt(std::size_t offset) const {
    if (offset == 0 || offset > text_.size()) return offset == 0;
    const char before = text_[offset - 1];
    if (before == '\n') return true;
    // In "a\r\nb" offset 2 starts no line, since the LF belongs to the CR before it; offset 3
    // does.
    return before == '\r' && (offset == text_.size() || text_[offset] != '\n');
}

std::size_t LineText::LineStart(std::size_t line) const {
    return line < starts_.size() ? starts_[line] : text_.size();
}

std::size_t LineText::LineContentEnd(std::size_t line) const {
    if (line >= starts_.size()) return text_.size();
    std::size_t end = line + 1 < starts_.size() ? starts_[line + 1] : text_.size();
    // LF goes before CR, so "ab\r\n" shrinks from 4 to 3 to 2. The comparisons with the line's
    // start keep an empty line from reaching back into the one before.
    if (end > starts_[line] && text_[end - 1] == '\n') --end;
    if (end > starts_[line] && text_[end - 1] == '\r') --end;
    return end;
}

std::string_view LineText::Line(std::size_t line) const {
    if (line >= starts_.size()) return {};
    const std::size_t start = starts_[line];
    return std::string_view(text_).substr(start, LineContentEnd(line) - start);
}

std::size_t LineText::LineOf(std::size_t offset) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::size_t LineText::OffsetOf(TextPosition position, PositionEncoding encoding) const {
    if (position.line < 0) position.line = 0;
    if (position.character < 0) position.character = 0;
    const auto line = static_cast<std::size_t>(position.line);
    if (line >= starts_.size()) return text_.size();
    const std::size_t start = starts_[line];
    const std::size_t end = LineContentEnd(line);
    auto left = static_cast<std::size_t>(position.character);
    std::size_t at = start;
    while (at < end && left > 0) {
        const auto lead = static_cast<unsigned char>(text_[at]);
        // Bounded by the line's contents, so a broken sequence cannot step over the line end.
        const std::size_t length = std::min(SequenceLength(lead), end - at);
        const std::size_t units = encoding == PositionEncoding::kUtf8 ? length
                                  : length == 4                       ? 2
                                                                      : 1;
        if (units > left) break;  // inside the character: its start
        left -= units;
        at += length;
    }
    return at;
}

TextPosition LineText::PositionOf(std::size_t offset, PositionEncoding encoding) const {
    offset = std::min(offset, text_.size());
    const std::size_t line = LineOf(offset);
    const std::size_t start = starts_[line];
    const std::size_t end = std::min(offset, LineContentEnd(line));
    return {static_cast<std::int64_t>(line),
            static_cast<std::int64_t>(
                CodeUnits(std::string_view(text_).substr(start, end - start), encoding))};
}

void LineText::Replace(std::size_t from, std::size_t to, std::string_view text) {
    from = std::min(from, text_.size());
    // A reversed range becomes an insertion at `from`.
    to = std::clamp(to, from, text_.size());
    // A line start at p depends on the bytes at p - 1 and p: those from `from` to `to` + 1
    // may change; those after move by the difference.
    const auto first = std::lower_bound(starts_.begin() + 1, starts_.end(), from);
    const auto last = std::upper_bound(first, starts_.end(), to + 1);
    const std::ptrdiff_t delta =
        static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(to - from);
    text_.replace(from, to - from, text);
    std::vector<std::size_t> fresh;
    // The old offset `to` + 1 is now `from` + text.size() + 1, so this scan covers just the window
    // whose starts are dropped. Deleting the first LF of "a\nb\nc" drops start 2, finds none at 1
    // or 2, and moves 4 to 3.
    const std::size_t stop = std::min(from + text.size() + 1, text_.size());
    for (std::size_t p = std::max<std::size_t>(from, 1); p <= stop; ++p) {
        if (StartsLineAt(p)) fresh.push_back(p);
    }
    // Kept as an index because the erase invalidates the iterator `first`.
    const std::size_t at = static_cast<std::size_t>(first - starts_.begin());
    const auto kept = starts_.erase(first, last);
    // Must run before the insertion: the fresh starts are already offsets in the new text and must
    // not move.
    for (auto it = kept; it != starts_.end(); ++it) {
        *it = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*it) + delta);
    }
    // Putting them back at the gap keeps starts_ ascending, which the binary searches here and in
    // LineOf rely on.
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(at), fresh.begin(), fresh.end());
}

}  // namespace stubsmith
