// Finding the header, declarations and procedures of a module, and inserting generated code.
#include "formats/module_text.h"

#include <algorithm>
#include <cctype>

#include "core/text.h"
#include "formats/text_lines.h"
#include "system/code_page.h"
#include "system/text_encoding.h"

namespace stubsmith {

namespace {

// Whether `text` begins with the word `lowerWord` followed by a blank or by nothing.
bool StartsWithWord(std::string_view text, std::string_view lowerWord) {
    return StartsWithIgnoringCase(text, lowerWord) &&
           (text.size() == lowerWord.size() || IsBlankChar(text[lowerWord.size()]));
}

// Takes `lowerWord` and the blanks after it off the front of `text`; the word must be
// followed by a blank, since every word it is used for has something after it.
bool ConsumeWord(std::string_view& text, std::string_view lowerWord) {
    if (!StartsWithIgnoringCase(text, lowerWord) || text.size() == lowerWord.size() ||
        !IsBlankChar(text[lowerWord.size()])) {
        return false;
    }
    text = StripLeadingBlanks(text.substr(lowerWord.size()));
    return true;
}

// `Object = "{...}#1.2#0"; "COMDLG32.OCX"`, with or without blanks around the "=".
bool IsObjectLine(std::string_view text) {
    if (!StartsWithIgnoringCase(text, "object")) return false;
    const std::string_view rest = StripLeadingBlanks(text.substr(6));
    return !rest.empty() && rest.front() == '=';
}

// A line ending in " _" goes on in the next one. A comment can be continued too, so this
// holds whatever the line is.
bool ContinuesOnNextLine(std::string_view content) {
    const std::string_view text = StripBlanks(content);
    if (text.empty() || text.back() != '_') return false;
    return text.size() == 1 || IsBlankChar(text[text.size() - 2]);
}

struct HeaderScan {
    std::size_t end = 0;
    bool complete = false;  // a line after the header was seen
};

// The header is a run of lines the environment writes; blank lines between them are skipped
// so that a stray one does not cut the Attribute lines off their block. Inside a Begin block
// every line is header, whatever it says, until the block closes.
HeaderScan ScanHeader(std::string_view text, std::vector<std::string_view>* attributes) {
    HeaderScan scan;
    int depth = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const TextLine line = LineAt(text, pos);
        const std::string_view content = LineContent(text, line);
        const std::string_view words = StripLeadingBlanks(content);
        pos = line.end;
        if (depth > 0) {
            if (StartsWithWord(words, "begin") || StartsWithWord(words, "beginproperty")) {
                ++depth;
            } else if (StartsWithWord(words, "end") || StartsWithWord(words, "endproperty")) {
                --depth;
            }
            scan.end = line.end;
            continue;
        }
        if (words.empty()) continue;
        if (StartsWithWord(words, "begin")) {
            depth = 1;
        } else if (StartsWithWord(words, "attribute")) {
            if (attributes) attributes->push_back(content);
        } else if (!StartsWithWord(words, "version") && !IsObjectLine(words)) {
            scan.complete = true;
            break;
        }
        scan.end = line.end;
    }
    return scan;
}

// Whether `text` begins with the keyword `lower`, not merely with a longer name.
bool StartsWithKeyword(std::string_view text, std::string_view lower) {
    if (!StartsWithIgnoringCase(text, lower)) return false;
    if (text.size() == lower.size()) return true;
    const unsigned char next = static_cast<unsigned char>(text[lower.size()]);
    return !(std::isalnum(next) || next == '_');
}

// What a line does to the nesting of conditional compilation: +1 for `#If`, -1 for
// `#End If`, 0 for anything else (`#ElseIf` and `#Else` stay inside their block).
int ConditionalNesting(std::string_view content) {
    std::string_view words = StripLeadingBlanks(content);
    if (words.empty() || words.front() != '#') return 0;
    words = StripLeadingBlanks(words.substr(1));
    if (StartsWithKeyword(words, "if")) return 1;
    if (StartsWithKeyword(words, "endif")) return -1;
    if (!StartsWithKeyword(words, "end")) return 0;
    return StartsWithKeyword(StripLeadingBlanks(words.substr(3)), "if") ? -1 : 0;
}

struct CodeScan {
    std::optional<std::size_t> lastDeclarationEnd;  // past the last significant line
    std::optional<std::size_t> firstProcedure;
};

// Reads logical lines (a continued line with its continuations) from `pos` up to the first
// procedure line. A continuation line never starts a procedure, and it is significant when
// the line it continues is. The declarations may end only where no `#If` block is open: a
// block ends with its `#End If`, and one that is still open at the first procedure (it holds
// the procedure) keeps the declarations before its `#If`, so that they exist whatever the
// condition says.
CodeScan ScanCode(std::string_view text, std::size_t pos) {
    CodeScan scan;
    bool continued = false;
    bool significant = false;
    int nesting = 0;
    while (pos < text.size()) {
        const TextLine line = LineAt(text, pos);
        const std::string_view content = LineContent(text, line);
        if (!continued) {
            if (IsProcedureLine(content)) {
                scan.firstProcedure = line.begin;
                break;
            }
            significant = !IsBlankLine(content) && !IsCommentLine(content);
            // A stray `#End If` closes nothing.
            nesting = std::max(0, nesting + ConditionalNesting(content));
        }
        if (significant && nesting == 0) scan.lastDeclarationEnd = line.end;
        continued = ContinuesOnNextLine(content);
        pos = line.end;
    }
    return scan;
}

// Appends the lines of `text`, each with `lineEnd` instead of its own.
void AppendLines(std::string& out, std::string_view text, std::string_view lineEnd) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const TextLine line = LineAt(text, pos);
        out.append(LineContent(text, line));
        out.append(lineEnd);
        pos = line.end;
    }
}

// `text` without the blank lines at its end: the lines up to the last one that holds anything.
std::string_view WithoutTrailingBlankLines(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const TextLine line = LineAt(text, pos);
        if (!IsBlankLine(LineContent(text, line))) end = line.end;
        pos = line.end;
    }
    return text.substr(0, end);
}

// The name of the first `Attribute VB_Name = "Module1"` line among the header's attribute
// lines; none when no line names it.
std::optional<std::string> NameInAttributes(const std::vector<std::string_view>& attributes) {
    for (const std::string_view line : attributes) {
        // The header scan has already seen the word Attribute and a blank after it.
        std::string_view rest = StripLeadingBlanks(StripLeadingBlanks(line).substr(9));
        if (!StartsWithIgnoringCase(rest, "vb_name")) continue;
        rest = StripLeadingBlanks(rest.substr(7));
        if (rest.empty() || rest.front() != '=') continue;
        rest = StripLeadingBlanks(rest.substr(1));
        if (!rest.empty() && rest.front() == '"') {
            rest.remove_prefix(1);
            return std::string(rest.substr(0, rest.find('"')));
        }
        return std::string(rest.substr(0, rest.find_first_of(" \t'")));
    }
    return std::nullopt;
}

}  // namespace

bool IsProcedureLine(std::string_view line) {
    std::string_view words = StripLeadingBlanks(line);
    if (!ConsumeWord(words, "public") && !ConsumeWord(words, "private")) {
        ConsumeWord(words, "friend");
    }
    ConsumeWord(words, "static");
    if (ConsumeWord(words, "sub") || ConsumeWord(words, "function")) return true;
    return ConsumeWord(words, "property") &&
           (ConsumeWord(words, "get") || ConsumeWord(words, "let") || ConsumeWord(words, "set"));
}

bool IsCommentLine(std::string_view line) {
    const std::string_view words = StripLeadingBlanks(line);
    return (!words.empty() && words.front() == '\'') || StartsWithWord(words, "rem");
}

ModuleLayout AnalyzeModule(std::string_view module) {
    ModuleLayout layout;
    layout.headerEnd = ScanHeader(module, nullptr).end;
    const CodeScan code = ScanCode(module, layout.headerEnd);
    layout.declarationsEnd = code.lastDeclarationEnd.value_or(layout.headerEnd);
    layout.firstProcedure = code.firstProcedure;
    if (!module.empty()) {
        layout.endsWithLineEnd = module.back() == '\n' || module.back() == '\r';
        layout.endsWithBlankLine = IsBlankLine(LastLineContent(module));
    }
    layout.lineEnd = LineEndOf(module);
    return layout;
}

std::vector<std::string_view> HeaderAttributeLines(std::string_view module) {
    std::vector<std::string_view> attributes;
    ScanHeader(module, &attributes);
    return attributes;
}

std::string ModuleNameFromText(std::string_view moduleBytes) {
    return NameInAttributes(HeaderAttributeLines(moduleBytes)).value_or(std::string());
}

std::optional<std::string> ModuleNameFromStart(std::string_view start, bool wholeFile) {
    // Only whole lines are read. A CR at the very end may be the first half of a CR LF, but
    // the line it ends is whole either way, and the blank line a lone CR would leave after it
    // changes nothing in a header.
    std::size_t whole = start.size();
    if (!wholeFile) {
        const std::size_t lastEnd = start.find_last_of("\r\n");
        whole = lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
    }
    std::vector<std::string_view> attributes;
    const HeaderScan scan = ScanHeader(start.substr(0, whole), &attributes);
    if (std::optional<std::string> name = NameInAttributes(attributes)) return name;
    if (scan.complete || wholeFile) return std::string();
    return std::nullopt;
}

InsertedTextParts SplitInsertedText(std::string_view inserted) {
    const CodeScan scan = ScanCode(inserted, 0);
    if (!scan.firstProcedure) return {{}, inserted};
    const std::size_t headEnd = scan.lastDeclarationEnd.value_or(0);
    return {inserted.substr(0, headEnd), inserted.substr(headEnd)};
}

std::string InsertIntoModuleText(std::string_view module, std::string_view inserted) {
    return PlaceIntoModuleText(module, inserted).text;
}

namespace {

// The placement of PlaceIntoModuleText, of text already cut into its parts.
PlacedInsertion PlaceParts(std::string_view module, std::string_view inserted,
                           InsertedTextParts parts) {
    PlacedInsertion placed;
    if (inserted.empty()) {
        placed.text = module;
        return placed;
    }
    const ModuleLayout layout = AnalyzeModule(module);
    // The module ends with its last procedure, not with a run of blank lines that would
    // pile up between procedures inserted one after another.
    parts.procedures = WithoutTrailingBlankLines(parts.procedures);
    const std::string_view lineEnd = layout.LineEnd();
    const std::size_t at = layout.declarationsEnd;

    std::string& out = placed.text;
    // What was appended to `out` since `from` is the insertion's; one run with the run before
    // it when they touch, so that the runs tell the module's bytes apart from the inserted ones.
    const auto added = [&](std::size_t from) {
        if (from == out.size()) return;
        if (!placed.inserted.empty() && placed.inserted.back().end == from) {
            placed.inserted.back().end = out.size();
        } else {
            placed.inserted.push_back({from, out.size()});
        }
    };
    // Each inserted line may gain one byte (LF to CR LF), and two line ends may be added.
    out.reserve(module.size() + 2 * inserted.size() + 2 * lineEnd.size());
    out.append(module.substr(0, at));
    std::size_t from = out.size();
    bool lineEndAdded = false;
    // Declarations appended at the very end still need the last line to be closed first.
    if (!parts.declarations.empty() && at == module.size() && !layout.endsWithLineEnd) {
        out.append(lineEnd);
        lineEndAdded = true;
    }
    AppendLines(out, parts.declarations, lineEnd);
    added(from);
    out.append(module.substr(at));
    from = out.size();
    if (!layout.endsWithLineEnd && !lineEndAdded) out.append(lineEnd);

    // What now precedes the procedures is the module's last line, or the last declaration
    // line when the declarations went at the end; a declaration line is never blank.
    const bool declarationsLast = !parts.declarations.empty() && at == module.size();
    const bool precededByBlank = !declarationsLast && layout.endsWithBlankLine;
    const bool beginsWithBlank =
        IsBlankLine(LineContent(parts.procedures, LineAt(parts.procedures, 0)));
    if (!out.empty() && !parts.procedures.empty() && !precededByBlank && !beginsWithBlank) {
        out.append(lineEnd);
    }
    AppendLines(out, parts.procedures, lineEnd);
    added(from);
    return placed;
}

}  // namespace

PlacedInsertion PlaceIntoModuleText(std::string_view module, std::string_view inserted) {
    return PlaceParts(module, inserted, SplitInsertedText(inserted));
}

PlacedInsertion PlaceDeclarationsIntoModuleText(std::string_view module,
                                                std::string_view declarations) {
    return PlaceParts(module, declarations, {declarations, {}});
}

bool IsUtf8ModuleText(std::string_view module) {
    if (module.starts_with("\xEF\xBB\xBF")) return true;
    bool above127 = false;
    for (std::size_t at = 0; at < module.size();) {
        if (static_cast<unsigned char>(module[at]) < 0x80) {
            ++at;
            continue;
        }
        if (!DecodeUtf8(module, at)) return false;
        above127 = true;
    }
    return above127;
}

namespace {

// A character of the code that the module's code page cannot hold, named as the reader
// names it.
Error NotInModuleEncoding(const Error& converted, int codePage) {
    if (converted.detail.empty()) return converted;
    return Error("character " + converted.detail + " cannot be written in " +
                 CodePageName(codePage) + ", the module's encoding");
}

}  // namespace

int ModuleCodePage(std::string_view module, int codePage) {
    return IsUtf8ModuleText(module) ? kUtf8CodePage : codePage;
}

Result<std::string> CodeInModuleEncoding(std::string_view module, std::string_view code,
                                         int codePage) {
    const int target = ModuleCodePage(module, codePage);
    if (code.starts_with(kUtf8CodeMark)) {
        code.remove_prefix(kUtf8CodeMark.size());
        if (target == kUtf8CodePage) return std::string(code);
        Result<std::string> converted = Utf8ToCodePage(code, target);
        if (!converted.ok()) return NotInModuleEncoding(converted.error(), target);
        return converted;
    }
    if (target == kWindows1252) return std::string(code);
    if (target == kUtf8CodePage) return Cp1252ToUtf8(code);
    Result<std::string> converted = Utf8ToCodePage(Cp1252ToUtf8(code), target);
    if (!converted.ok()) return NotInModuleEncoding(converted.error(), target);
    return converted;
}

}  // namespace stubsmith
