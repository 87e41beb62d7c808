// The identifier check.
#include "core/identifier.h"

namespace stubsmith {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether the character at `i` of `name` may stand there.
bool Accepted(std::string_view name, std::size_t i, bool typeSuffix, LanguageLevel level) {
    const char c = name[i];
    const std::size_t length = name.size();
    if (IsAsciiLetter(c)) return true;
    if ((c >= '0' && c <= '9') || c == '_') return i > 0;
    if (IsTypeSuffix(c, level)) return typeSuffix && i + 1 == length;
    // "()" only as the last two characters.
    if (c == '(' || c == ')') {
        return typeSuffix && i + 2 >= length && length >= 2 && name.substr(length - 2) == "()";
    }
    return false;
}

}  // namespace

bool IsTypeSuffix(char c, LanguageLevel level) {
    return c == '%' || c == '&' || c == '!' || c == '#' || c == '$' || c == '@' ||
           (c == '^' && LevelHas(level, LanguageLevel::kVba7));
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool IsIdentifier(std::string_view name, SuffixMode suffixMode, LanguageLevel level) {
    name = TrimBlanks(name);
    if (name.empty()) return false;
    const bool typeSuffix = suffixMode == SuffixMode::kTypeSuffix;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!Accepted(name, i, typeSuffix, level)) return false;
    }
    return true;
}

bool CheckIdentifier(std::string& name, SuffixMode suffixMode, ReportMode reportMode,
                     MessageSink* sink, LanguageLevel level) {
    // Trimmed in place: most names have nothing to trim.
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        name.clear();
    } else {
        name.erase(name.find_last_not_of(' ') + 1);
        name.erase(0, first);
    }
    const bool speaks = reportMode != ReportMode::kSilent;
    if (name.empty()) {
        if (speaks && sink)
            sink->ShowMessage(kMsgInvalidIdentifierEmpty, MessageIcon::kExclamation);
        return false;
    }
    const bool typeSuffix = suffixMode == SuffixMode::kTypeSuffix;
    bool ok = true;
    std::size_t i = 0;  // zero-based position of the character examined
    while (i < name.size()) {
        const char c = name[i];
        const bool accepted = Accepted(name, i, typeSuffix, level);
        if (accepted) {
            ++i;
            continue;
        }
        if (reportMode != ReportMode::kRepair) {
            ok = false;
            break;
        }
        if (c == ' ') {
            name[i] = '_';
            ++i;
        } else {
            name.erase(i, 1);
        }
    }
    // Only repairs change the name, so a name reported is still the one trimmed.
    if (!ok && reportMode == ReportMode::kReport && sink) {
        sink->ShowMessage("\"" + name + "\"" + std::string(kMsgInvalidIdentifierTail),
                          MessageIcon::kExclamation);
    }
    return ok;
}

}  // namespace stubsmith
