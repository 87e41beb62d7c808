// Reading and changing one value of a private profile text without disturbing the rest.
#include "formats/profile_text.h"

#include <optional>
#include <unordered_set>

#include "core/text.h"
#include "formats/text_lines.h"

namespace stubsmith {

namespace {

std::optional<std::string_view> SectionName(std::string_view content) {
    std::string_view words = StripBlanks(content);
    if (words.empty() || words.front() != '[') return std::nullopt;
    words.remove_prefix(1);
    // A header without its "]" still opens a section, as the Windows functions take it.
    return StripBlanks(words.substr(0, words.find(']')));
}

struct KeyLine {
    std::string_view key;    // as written, without blanks around it
    std::string_view value;  // everything after the first "="
};

std::optional<KeyLine> ParseKeyLine(std::string_view content) {
    const std::string_view words = StripLeadingBlanks(content);
    if (words.empty() || words.front() == ';') return std::nullopt;
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return KeyLine{StripBlanks(content.substr(0, equals)), content.substr(equals + 1)};
}

struct KeySearch {
    bool sectionFound = false;
    TextLine lastNonBlank;            // of the section, its header included
    std::optional<TextLine> keyLine;  // the first line of the key in the section
};

// Only the first matching section counts, so the search ends where that section does.
KeySearch FindKey(std::string_view text, std::string_view section, std::string_view key) {
    KeySearch search;
    bool inSection = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const TextLine line = LineAt(text, pos);
        const std::string_view content = LineContent(text, line);
        pos = line.end;
        if (const std::optional<std::string_view> name = SectionName(content)) {
            if (inSection) break;
            if (EqualsIgnoringCase(*name, section)) {
                inSection = search.sectionFound = true;
                search.lastNonBlank = line;
            }
            continue;
        }
        if (!inSection || IsBlankLine(content)) continue;
        search.lastNonBlank = line;
        const std::optional<KeyLine> keyLine = ParseKeyLine(content);
        if (keyLine && EqualsIgnoringCase(keyLine->key, key)) {
            search.keyLine = line;
            break;
        }
    }
    return search;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\'')) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string_view FirstLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

std::string Cut(std::string_view text) {
    return std::string(text.substr(0, kProfileValueMaxLength));
}

// The text after its byte-order mark: the mark does not belong to the first line, and a write
// keeps it in front of everything.
std::string_view WithoutMark(std::string_view text) {
    return text.substr(ByteOrderMarkLength(text));
}

}  // namespace

std::string GetProfileString(std::string_view fileBytes, std::string_view section,
                             std::string_view key, std::string_view defaultValue) {
    fileBytes = WithoutMark(fileBytes);
    const KeySearch search = FindKey(fileBytes, StripBlanks(section), StripBlanks(key));
    if (!search.keyLine) return Cut(defaultValue);
    const std::string_view content = LineContent(fileBytes, *search.keyLine);
    return Cut(Unquote(StripBlanks(ParseKeyLine(content)->value)));
}

std::string SetProfileString(std::string_view fileBytes, std::string_view section,
                             std::string_view key, std::string_view value) {
    section = StripBlanks(FirstLine(section));
    key = StripBlanks(FirstLine(key));
    value = FirstLine(value);
    const std::string_view mark = fileBytes.substr(0, ByteOrderMarkLength(fileBytes));
    fileBytes.remove_prefix(mark.size());
    const std::string_view lineEnd = LineEndOf(fileBytes);
    const KeySearch search = FindKey(fileBytes, section, key);

    std::string out;
    out.reserve(mark.size() + fileBytes.size() + section.size() + key.size() + value.size() + 12);
    out.append(mark);
    if (search.keyLine) {
        const TextLine& line = *search.keyLine;
        const std::string_view content = LineContent(fileBytes, line);
        // The indentation before the key is kept with the key's spelling.
        const std::size_t keyStart = content.size() - StripLeadingBlanks(content).size();
        out.append(fileBytes.substr(0, line.begin + keyStart));
        out.append(ParseKeyLine(content)->key);
        out.append("=");
        out.append(value);
        out.append(fileBytes.substr(line.contentEnd));
        return out;
    }
    if (search.sectionFound) {
        const TextLine& last = search.lastNonBlank;
        out.append(fileBytes.substr(0, last.end));
        if (!last.HasLineEnd()) out.append(lineEnd);
        out.append(key).append("=").append(value).append(lineEnd);
        out.append(fileBytes.substr(last.end));
        return out;
    }
    out.append(fileBytes);
    if (!fileBytes.empty()) {
        if (fileBytes.back() != '\n' && fileBytes.back() != '\r') out.append(lineEnd);
        if (!IsBlankLine(LastLineContent(fileBytes))) out.append(lineEnd);
    }
    out.append("[").append(section).append("]").append(lineEnd);
    out.append(key).append("=").append(value).append(lineEnd);
    return out;
}

std::vector<ProfileEntry> ProfileEntries(std::string_view fileBytes, std::string_view section) {
    fileBytes = WithoutMark(fileBytes);
    section = StripBlanks(section);
    std::vector<ProfileEntry> entries;
    std::unordered_set<std::string> seen;  // folded, as keys compare
    bool inSection = false;
    std::size_t pos = 0;
    while (pos < fileBytes.size()) {
        const TextLine line = LineAt(fileBytes, pos);
        const std::string_view content = LineContent(fileBytes, line);
        pos = line.end;
        if (const std::optional<std::string_view> name = SectionName(content)) {
            if (inSection) break;
            inSection = EqualsIgnoringCase(*name, section);
            continue;
        }
        if (!inSection) continue;
        const std::optional<KeyLine> keyLine = ParseKeyLine(content);
        if (!keyLine || !seen.insert(LowerCase1252(keyLine->key)).second) continue;
        entries.push_back({std::string(keyLine->key), Cut(Unquote(StripBlanks(keyLine->value)))});
    }
    return entries;
}

std::vector<std::string> ProfileKeys(std::string_view fileBytes, std::string_view section) {
    std::vector<std::string> keys;
    for (ProfileEntry& entry : ProfileEntries(fileBytes, section)) {
        keys.push_back(std::move(entry.key));
    }
    return keys;
}

}  // namespace stubsmith
