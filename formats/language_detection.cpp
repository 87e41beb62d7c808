// Telling a project's or a module's language level from its text.
#include "formats/language_detection.h"

#include <string>
#include <vector>

#include "core/identifier.h"
#include "core/text.h"

namespace stubsmith {

namespace {

// Calls `visit` with each line of `text`, whatever its line end.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        visit(text.substr(0, end));
        if (end == std::string_view::npos) break;
        std::size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        text.remove_prefix(next);
    }
}

bool IsWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           u >= 0x80;
}

// The words of a line of code, without its strings and its remark.
std::vector<std::string_view> CodeWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            // A string ends at its closing quote; "" inside stands for one quote.
            ++i;
            while (i < line.size()) {
                if (line[i] == '"' && (i + 1 >= line.size() || line[i + 1] != '"')) break;
                i += line[i] == '"' ? 2 : 1;
            }
            ++i;
            continue;
        }
        if (c == '\'') break;
        if (!IsWordChar(c)) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < line.size() && IsWordChar(line[i])) ++i;
        const std::string_view word = line.substr(begin, i - begin);
        if (words.empty() && EqualsIgnoringCase(word, "rem")) break;
        words.push_back(word);
    }
    return words;
}

bool Is64BitWord(std::string_view word) {
    return EqualsIgnoringCase(word, "PtrSafe") || EqualsIgnoringCase(word, "LongPtr") ||
           EqualsIgnoringCase(word, "LongLong");
}

}  // namespace

std::optional<LanguageLevel> ProjectLanguageLevel(std::string_view projectText) {
    if (projectText.starts_with("\xEF\xBB\xBF")) projectText.remove_prefix(3);
    // Keys that VB4's project files never have: those of the native-code compiler.
    static constexpr std::string_view kCompilerKeys[] = {
        "compilationtype",   "optimizationtype",    "noaliasing",  "boundscheck",
        "overflowcheck",     "flpointcheck",        "fdivcheck",   "unroundedfp",
        "codeviewdebuginfo", "favorpentiumpro(tm)", "usercontrol",
    };
    bool found = false;
    bool inSection = false;
    ForEachLine(projectText, [&](std::string_view line) {
        if (found || inSection) return;
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.starts_with('[')) {
            inSection = true;
            return;
        }
        const std::size_t equals = trimmed.find('=');
        if (equals == std::string_view::npos) return;
        const std::string_view key = TrimBlanks(trimmed.substr(0, equals));
        std::string_view value = TrimBlanks(trimmed.substr(equals + 1));
        for (const std::string_view known : kCompilerKeys) {
            if (EqualsIgnoringCase(key, known)) found = true;
        }
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (EqualsIgnoringCase(key, "type") && EqualsIgnoringCase(value, "control")) found = true;
    });
    if (found) return LanguageLevel::kVb6;
    return std::nullopt;
}

std::optional<LanguageLevel> ModuleLanguageLevel(std::string_view moduleText) {
    if (moduleText.starts_with("\xEF\xBB\xBF")) moduleText.remove_prefix(3);
    // For each open #If block: whether its condition names VBA7 or Win64.
    std::vector<bool> blocks;
    std::size_t guardedDepth = 0;  // how many open blocks are guarded
    struct Use {
        std::string word;
        bool guarded;
    };
    std::vector<Use> uses;
    std::vector<std::string> declaredTypes;  // Enum and Type names, in lower case
    std::vector<std::string> guardNames = {"VBA7", "Win64"};
    ForEachLine(moduleText, [&](std::string_view line) {
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.starts_with('#')) {
            const std::vector<std::string_view> words = CodeWords(trimmed.substr(1));
            if (words.empty()) return;
            // VBA7, Win64, or a constant made of them (#Const HasPtrSafe = (VBA7 <> 0)).
            const auto names64 = [&words, &guardNames] {
                for (std::size_t i = 1; i < words.size(); ++i) {
                    for (const std::string& name : guardNames) {
                        if (EqualsIgnoringCase(words[i], name)) return true;
                    }
                }
                return false;
            };
            if (EqualsIgnoringCase(words[0], "Const") && words.size() > 2 && names64()) {
                guardNames.emplace_back(words[1]);
            } else if (EqualsIgnoringCase(words[0], "If")) {
                blocks.push_back(names64());
                if (blocks.back()) ++guardedDepth;
            } else if (EqualsIgnoringCase(words[0], "ElseIf") && !blocks.empty() &&
                       !blocks.back() && names64()) {
                blocks.back() = true;
                ++guardedDepth;
            } else if ((EqualsIgnoringCase(words[0], "EndIf") ||
                        (EqualsIgnoringCase(words[0], "End") && words.size() > 1 &&
                         EqualsIgnoringCase(words[1], "If"))) &&
                       !blocks.empty()) {
                if (blocks.back()) --guardedDepth;
                blocks.pop_back();
            }
            return;
        }
        const std::vector<std::string_view> words = CodeWords(trimmed);
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string_view word = words[i];
            if ((EqualsIgnoringCase(word, "Enum") || EqualsIgnoringCase(word, "Type")) &&
                i + 1 < words.size() && (i == 0 || !EqualsIgnoringCase(words[i - 1], "End"))) {
                declaredTypes.push_back(LowerCase1252(words[i + 1]));
            }
            if (Is64BitWord(word)) uses.push_back({LowerCase1252(word), guardedDepth > 0});
        }
    });
    bool guarded = false;
    for (const Use& use : uses) {
        bool declared = false;
        for (const std::string& type : declaredTypes) declared = declared || type == use.word;
        // A type of its own named LongPtr is the VB6 idiom for code that runs in both: it
        // counts as guarded. PtrSafe is no type's name.
        if ((declared && use.word != "ptrsafe") || use.guarded) {
            guarded = true;
            continue;
        }
        return LanguageLevel::kVba7;
    }
    if (guarded) return LanguageLevel::kVb6;
    return std::nullopt;
}

}  // namespace stubsmith
