// The unified diff of an insertion, from where its bytes went rather than from a search for
// the longest common lines: linear whatever the sizes, and exactly the lines it changed.
#include "formats/unified_diff.h"

#include <algorithm>

namespace stubsmith {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Just past the LF that ends the line starting at `begin`, or the text's end.
std::size_t LineEndAfter(std::string_view text, std::size_t begin) {
    const std::size_t lf = text.find('\n', begin);
    return lf == kNone ? text.size() : lf + 1;
}

// The start of the line before the one that starts at `lineStart` (> 0).
std::size_t PreviousLineStart(std::string_view text, std::size_t lineStart) {
    if (lineStart < 2) return 0;
    const std::size_t lf = text.rfind('\n', lineStart - 2);
    return lf == kNone ? 0 : lf + 1;
}

// The lines of [begin, end), which starts where a line starts and ends where one ends.
std::size_t CountLines(std::string_view text, std::size_t begin, std::size_t end) {
    const auto lfs = std::count(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                text.begin() + static_cast<std::ptrdiff_t>(end), '\n');
    const std::size_t lines = static_cast<std::size_t>(lfs);
    return end > begin && text[end - 1] != '\n' ? lines + 1 : lines;
}

// One run of changed lines: the old lines [oldBegin, oldEnd) of `before` (in bytes) give way to
// the new lines [newBegin, newEnd) of `after`; oldLine and newLine number their first lines
// from 0.
struct Change {
    std::size_t oldLine = 0;
    std::size_t oldCount = 0;
    std::size_t oldBegin = 0;
    std::size_t oldEnd = 0;
    std::size_t newLine = 0;
    std::size_t newCount = 0;
    std::size_t newBegin = 0;
    std::size_t newEnd = 0;
};

bool IsInsertion(std::string_view before, std::string_view after,
                 const std::vector<ByteRange>& inserted) {
    std::size_t oldPos = 0;
    std::size_t newPos = 0;
    for (const ByteRange& range : inserted) {
        if (range.begin < newPos || range.end < range.begin || range.end > after.size()) {
            return false;
        }
        const std::size_t kept = range.begin - newPos;
        if (kept > before.size() - oldPos ||
            after.substr(newPos, kept) != before.substr(oldPos, kept)) {
            return false;
        }
        oldPos += kept;
        newPos = range.end;
    }
    return after.substr(newPos) == before.substr(oldPos);
}

// The runs of changed lines, in order. A line of `after` without an inserted byte is the line
// of `before` that its bytes came from, when they make up that whole line there; every other
// line is added, and the lines of `before` that no kept line came from are removed.
std::vector<Change> Changes(std::string_view before, std::string_view after,
                            const std::vector<ByteRange>& inserted) {
    std::vector<Change> changes;
    if (!IsInsertion(before, after, inserted)) {
        if (before != after) {
            changes.push_back({0, CountLines(before, 0, before.size()), 0, before.size(), 0,
                               CountLines(after, 0, after.size()), 0, after.size()});
        }
        return changes;
    }
    std::size_t oldPos = 0;  // the first line of `before` that is neither kept nor removed yet
    std::size_t oldLine = 0;
    std::size_t newLine = 0;
    // The lines added since the last kept line, while `adding`. (A std::optional here made
    // GCC 12 at -O3 warn that its members may be used uninitialized.)
    Change added;
    bool adding = false;
    const auto close = [&](std::size_t oldUpTo, std::size_t newAt) {
        const std::size_t removed = CountLines(before, oldPos, oldUpTo);
        if (removed == 0 && !adding) return removed;
        Change change =
            adding ? added : Change{.newLine = newLine, .newBegin = newAt, .newEnd = newAt};
        change.oldLine = oldLine;
        change.oldCount = removed;
        change.oldBegin = oldPos;
        change.oldEnd = oldUpTo;
        changes.push_back(change);
        adding = false;
        return removed;
    };
    auto range = inserted.begin();
    std::size_t shift = 0;  // the inserted bytes before the line: a kept byte's offset in `after`
                            // less its offset in `before`
    for (std::size_t pos = 0; pos < after.size();) {
        const std::size_t end = LineEndAfter(after, pos);
        while (range != inserted.end() && range->end <= pos) {
            shift += range->end - range->begin;
            ++range;
        }
        const bool untouched = range == inserted.end() || range->begin >= end;
        const std::size_t oldBegin = pos - shift;
        const std::size_t oldEnd = end - shift;
        const bool kept = untouched && (oldBegin == 0 || before[oldBegin - 1] == '\n') &&
                          (after[end - 1] == '\n' || oldEnd == before.size());
        if (kept) {
            oldLine += close(oldBegin, pos) + 1;
            oldPos = oldEnd;
        } else {
            if (!adding) {
                added = Change{.newLine = newLine, .newBegin = pos};
                adding = true;
            }
            added.newEnd = end;
            ++added.newCount;
        }
        ++newLine;
        pos = end;
    }
    close(before.size(), after.size());
    return changes;
}

// "l,n" of a hunk's header for the lines [start, start + count) numbered from 0; an empty range
// names the line before it, and one line goes without its count, as diff writes them.
std::string HunkRange(std::size_t start, std::size_t count) {
    if (count == 0) return std::to_string(start) + ",0";
    if (count == 1) return std::to_string(start + 1);
    return std::to_string(start + 1) + "," + std::to_string(count);
}

// The lines of text[begin, end), each after `mark`.
void AppendLines(std::string& out, char mark, std::string_view text, std::size_t begin,
                 std::size_t end) {
    while (begin < end) {
        const std::size_t lineEnd = std::min(LineEndAfter(text, begin), end);
        out += mark;
        out.append(text.substr(begin, lineEnd - begin));
        if (text[lineEnd - 1] != '\n') out += "\n\\ No newline at end of file\n";
        begin = lineEnd;
    }
}

}  // namespace

std::string DiffFileName(std::string_view prefix, std::string_view name) {
    const std::string whole = std::string(prefix).append(name);
    bool quoted = false;
    bool blank = false;
    for (const char c : whole) {
        const auto byte = static_cast<unsigned char>(c);
        quoted |= byte < 0x20 || byte == 0x7F || c == '"' || c == '\\';
        blank |= c == ' ';
    }
    // A blank at either end is cut by patch, which then patches another file ("M.bas " becomes
    // "M.bas"): such a name is quoted too, which patch and git apply both read whole.
    quoted |= !name.empty() && (name.front() == ' ' || name.back() == ' ');
    if (!quoted) return blank ? whole + "\t" : whole;
    std::string out = "\"";
    for (const char c : whole) {
        const auto byte = static_cast<unsigned char>(c);
        static constexpr std::string_view kEscaped = "\a\b\t\n\v\f\r\"\\";
        static constexpr std::string_view kLetters = "abtnvfr\"\\";
        if (const std::size_t at = kEscaped.find(c); at != kNone) {
            out += '\\';
            out += kLetters[at];
        } else if (byte < 0x20 || byte == 0x7F) {
            out += '\\';
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

// Whether `at` starts a line of `text` (or is its end).
bool AtLineStart(std::string_view text, std::size_t at) {
    return at == 0 || at == text.size() || text[at - 1] == '\n';
}

// The runs of changed lines of edits: each edit widened to whole lines on both sides, over
// the bytes around it that both texts share; edits that meet inside a line make one run.
std::vector<Change> ChangesOfEdits(std::string_view before, std::string_view after,
                                   std::vector<ByteEdit> edits) {
    std::sort(edits.begin(), edits.end(),
              [](const ByteEdit& a, const ByteEdit& b) { return a.at < b.at; });
    std::vector<Change> changes;
    std::ptrdiff_t shift = 0;  // where a byte of `after` stood in `before`, less where it stands
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const ByteEdit& edit = edits[i];
        std::size_t newBegin = edit.at;
        std::size_t oldBegin =
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(edit.at) + shift);
        std::size_t newEnd = edit.at + edit.addedLength;
        std::size_t oldEnd = oldBegin + edit.removed.size();
        shift += static_cast<std::ptrdiff_t>(edit.removed.size()) -
                 static_cast<std::ptrdiff_t>(edit.addedLength);
        const std::size_t lower = changes.empty() ? 0 : changes.back().newEnd;
        while (newBegin > lower &&
               !(AtLineStart(after, newBegin) && AtLineStart(before, oldBegin))) {
            --newBegin;
            --oldBegin;
        }
        const bool joins =
            !changes.empty() &&
            (newBegin < lower || !(AtLineStart(after, newBegin) && AtLineStart(before, oldBegin)));
        if (joins) {
            newBegin = changes.back().newBegin;
            oldBegin = changes.back().oldBegin;
            changes.pop_back();
        }
        const std::size_t upper = i + 1 < edits.size() ? edits[i + 1].at : after.size();
        while (newEnd < upper && oldEnd < before.size() &&
               !(AtLineStart(after, newEnd) && AtLineStart(before, oldEnd))) {
            ++newEnd;
            ++oldEnd;
        }
        if (newBegin == newEnd && oldBegin == oldEnd) continue;
        changes.push_back(
            {.oldBegin = oldBegin, .oldEnd = oldEnd, .newBegin = newBegin, .newEnd = newEnd});
    }
    // Their lines, counted once from the start.
    std::size_t oldAt = 0;
    std::size_t oldLine = 0;
    std::size_t newAt = 0;
    std::size_t newLine = 0;
    for (Change& change : changes) {
        oldLine += CountLines(before, oldAt, change.oldBegin);
        newLine += CountLines(after, newAt, change.newBegin);
        change.oldLine = oldLine;
        change.newLine = newLine;
        change.oldCount = CountLines(before, change.oldBegin, change.oldEnd);
        change.newCount = CountLines(after, change.newBegin, change.newEnd);
        oldAt = change.oldBegin;
        newAt = change.newBegin;
    }
    return changes;
}

std::string WriteHunks(std::string_view before, std::string_view after,
                       const std::vector<Change>& changes, std::string_view name,
                       std::size_t context) {
    if (changes.empty()) return {};
    std::string out =
        "--- " + DiffFileName("a/", name) + "\n+++ " + DiffFileName("b/", name) + "\n";
    const std::size_t oldLines = CountLines(before, 0, before.size());
    // Changes whose contexts would meet share a hunk.
    for (std::size_t first = 0; first < changes.size();) {
        std::size_t last = first;
        while (last + 1 < changes.size() &&
               changes[last + 1].oldLine - (changes[last].oldLine + changes[last].oldCount) <=
                   2 * context) {
            ++last;
        }
        const Change& head = changes[first];
        const Change& tail = changes[last];
        const std::size_t previousEnd =
            first == 0 ? 0 : changes[first - 1].oldLine + changes[first - 1].oldCount;
        const std::size_t nextBegin =
            last + 1 < changes.size() ? changes[last + 1].oldLine : oldLines;
        const std::size_t leading = std::min(context, head.oldLine - previousEnd);
        const std::size_t trailing = std::min(context, nextBegin - (tail.oldLine + tail.oldCount));
        const std::size_t oldStart = head.oldLine - leading;
        const std::size_t newStart = head.newLine - leading;
        out += "@@ -" + HunkRange(oldStart, tail.oldLine + tail.oldCount + trailing - oldStart) +
               " +" + HunkRange(newStart, tail.newLine + tail.newCount + trailing - newStart) +
               " @@\n";

        std::size_t contextBegin = head.oldBegin;
        for (std::size_t i = 0; i < leading; ++i)
            contextBegin = PreviousLineStart(before, contextBegin);
        AppendLines(out, ' ', before, contextBegin, head.oldBegin);
        for (std::size_t i = first; i <= last; ++i) {
            AppendLines(out, '-', before, changes[i].oldBegin, changes[i].oldEnd);
            AppendLines(out, '+', after, changes[i].newBegin, changes[i].newEnd);
            if (i < last) AppendLines(out, ' ', before, changes[i].oldEnd, changes[i + 1].oldBegin);
        }
        std::size_t contextEnd = tail.oldEnd;
        for (std::size_t i = 0; i < trailing; ++i) contextEnd = LineEndAfter(before, contextEnd);
        AppendLines(out, ' ', before, tail.oldEnd, contextEnd);
        first = last + 1;
    }
    return out;
}

}  // namespace

std::string InsertionDiff(std::string_view before, std::string_view after,
                          const std::vector<ByteRange>& inserted, std::string_view name,
                          std::size_t context) {
    return WriteHunks(before, after, Changes(before, after, inserted), name, context);
}

std::string EditsDiff(std::string_view before, std::string_view after, std::vector<ByteEdit> edits,
                      std::string_view name, std::size_t context) {
    return WriteHunks(before, after, ChangesOfEdits(before, after, std::move(edits)), name,
                      context);
}

}  // namespace stubsmith
