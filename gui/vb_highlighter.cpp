// Syntax colouring of Visual Basic code.
#include "gui/vb_highlighter.h"

#include <QGuiApplication>
#include <algorithm>
#include <iterator>
#include <optional>

#include "gui/text_bridge.h"

namespace stubsmith {

namespace {

// The reserved words and the statements' own words, lower case, sorted.
constexpr std::string_view kKeywords[] = {
    "alias",      "and",        "any",      "as",         "attribute",  "base",     "binary",
    "boolean",    "byref",      "byte",     "byval",      "call",       "case",     "close",
    "compare",    "const",      "currency", "date",       "debug",      "declare",  "defbool",
    "defint",     "deflng",     "defstr",   "defvar",     "dim",        "do",       "double",
    "each",       "else",       "elseif",   "empty",      "end",        "enum",     "eqv",
    "erase",      "error",      "event",    "exit",       "explicit",   "false",    "for",
    "friend",     "function",   "get",      "global",     "gosub",      "goto",     "if",
    "imp",        "implements", "in",       "input",      "integer",    "is",       "let",
    "lib",        "like",       "long",     "loop",       "lset",       "me",       "mod",
    "new",        "next",       "not",      "nothing",    "null",       "object",   "on",
    "open",       "option",     "optional", "or",         "paramarray", "preserve", "print",
    "private",    "property",   "public",   "raiseevent", "redim",      "rem",      "resume",
    "return",     "rset",       "select",   "set",        "single",     "static",   "step",
    "stop",       "string",     "sub",      "text",       "then",       "to",       "true",
    "type",       "typeof",     "until",    "variant",    "wend",       "while",    "with",
    "withevents", "xor",
};
constexpr std::size_t kLongestKeyword = 10;

bool IsWordStart(QChar c) { return c.isLetter() || c == '_'; }
bool IsWordPart(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// Header lines that the environment keeps out of the code window's text.
bool IsHeaderLine(QStringView line) {
    return line.startsWith(u"VERSION ", Qt::CaseInsensitive) ||
           line.startsWith(u"Attribute ", Qt::CaseInsensitive) ||
           line.startsWith(u"Begin ", Qt::CaseInsensitive) ||
           line.compare(u"BEGIN", Qt::CaseInsensitive) == 0 ||
           line.compare(u"END", Qt::CaseSensitive) == 0 ||
           line.startsWith(u"BeginProperty ", Qt::CaseInsensitive) ||
           line.compare(u"EndProperty", Qt::CaseInsensitive) == 0 ||
           line.startsWith(u"Object = ", Qt::CaseInsensitive);
}

// The state after a line of a form's control blocks; nothing for a line of code. `trimmed` is
// the line without the blanks at its ends.
std::optional<VbLineState> BlockStateAfter(QStringView text, QStringView trimmed,
                                           VbLineState state) {
    if (state != VbLineState::kInsideBlocks &&
        !trimmed.startsWith(u"Begin ", Qt::CaseInsensitive) &&
        trimmed.compare(u"BEGIN", Qt::CaseSensitive) != 0) {
        return std::nullopt;
    }
    // The outermost End closes the blocks; nested ones are counted by indentation.
    const bool closes = trimmed.compare(u"End", Qt::CaseSensitive) == 0 && !text.startsWith(u' ') &&
                        !text.startsWith(u'\t');
    const bool endOfClassHeader = trimmed.compare(u"END", Qt::CaseSensitive) == 0;
    return closes || endOfClassHeader ? VbLineState::kCode : VbLineState::kInsideBlocks;
}

void Add(std::vector<VbSpan>& spans, qsizetype start, qsizetype length, VbStyle style) {
    if (length > 0) spans.push_back({static_cast<int>(start), static_cast<int>(length), style});
}

}  // namespace

QColor VbColour(VbStyle style, const CodeColours& colours) {
    switch (style) {
        case VbStyle::kKeyword:
            return colours.keyword;
        case VbStyle::kComment:
            return colours.comment;
        case VbStyle::kHeader:
            return colours.header;
    }
    return colours.text;
}

QColor VbColour(VbStyle style) {
    return VbColour(style, CodeColoursFor(QGuiApplication::palette()));
}

bool IsVbKeyword(QStringView word) {
    // Every keyword is ASCII: so is its lower case.
    if (word.isEmpty() || static_cast<std::size_t>(word.size()) > kLongestKeyword) return false;
    char lower[kLongestKeyword];
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (c >= 0x80) return false;
        lower[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    const std::string_view key(lower, static_cast<std::size_t>(word.size()));
    return std::binary_search(std::begin(kKeywords), std::end(kKeywords), key);
}

VbLineState ColourVbLine(QStringView text, VbLineState state, std::vector<VbSpan>& spans) {
    const qsizetype length = text.size();
    if (const std::optional<VbLineState> next = BlockStateAfter(text, text.trimmed(), state)) {
        Add(spans, 0, length, VbStyle::kHeader);
        return *next;
    }
    if (IsHeaderLine(text.trimmed())) {
        Add(spans, 0, length, VbStyle::kHeader);
        return VbLineState::kCode;
    }
    bool statementStart = true;
    for (qsizetype i = 0; i < length;) {
        const QChar c = text[i];
        if (c == '"') {
            // A string runs to its closing quote; "" inside it is one quote.
            qsizetype j = i + 1;
            while (j < length) {
                if (text[j] == '"') {
                    if (j + 1 < length && text[j + 1] == '"') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            i = j;
            statementStart = false;
        } else if (c == '\'') {
            Add(spans, i, length - i, VbStyle::kComment);
            break;
        } else if (IsWordStart(c)) {
            qsizetype j = i + 1;
            while (j < length && IsWordPart(text[j])) ++j;
            const QStringView word = text.sliced(i, j - i);
            if (statementStart && word.compare(u"Rem", Qt::CaseInsensitive) == 0 &&
                (j == length || text[j].isSpace())) {
                Add(spans, i, length - i, VbStyle::kComment);
                break;
            }
            // A member after a dot (obj.Print, .Text) is a name, not a keyword.
            const bool member = i > 0 && text[i - 1] == '.';
            if (!member && IsVbKeyword(word)) Add(spans, i, j - i, VbStyle::kKeyword);
            i = j;
            statementStart = false;
        } else {
            if (c == ':') statementStart = true;
            ++i;
        }
    }
    return VbLineState::kCode;
}

VbLineState VbStateAfter(std::string_view line, VbLineState state) {
    if (state == VbLineState::kCode) {
        // Only a line that starts with Begin or BEGIN (after the blanks that trimming takes:
        // the ASCII ones and the no-break space) enters the blocks.
        const auto first = std::find_if(line.begin(), line.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return !(byte == ' ' || (byte >= '\t' && byte <= '\r') || byte == 0xA0);
        });
        if (first == line.end() || (*first != 'B' && *first != 'b')) return VbLineState::kCode;
    }
    const QString text = ToQString(line);
    return BlockStateAfter(text, QStringView(text).trimmed(), state).value_or(VbLineState::kCode);
}

VbHighlighter::VbHighlighter(QTextDocument* document, const QPalette& palette)
    : QSyntaxHighlighter(document) {
    const CodeColours colours = CodeColoursFor(palette);
    for (const VbStyle style : {VbStyle::kKeyword, VbStyle::kComment, VbStyle::kHeader}) {
        formats_[static_cast<int>(style)].setForeground(VbColour(style, colours));
    }
}

void VbHighlighter::SetPalette(const QPalette& palette) {
    const CodeColours colours = CodeColoursFor(palette);
    bool changed = false;
    for (const VbStyle style : {VbStyle::kKeyword, VbStyle::kComment, VbStyle::kHeader}) {
        QTextCharFormat& format = formats_[static_cast<int>(style)];
        if (format.foreground().color() == VbColour(style, colours)) continue;
        format.setForeground(VbColour(style, colours));
        changed = true;
    }
    if (changed) rehighlight();
}

void VbHighlighter::highlightBlock(const QString& text) {
    const VbLineState state =
        previousBlockState() == 1 ? VbLineState::kInsideBlocks : VbLineState::kCode;
    spans_.clear();
    const VbLineState next = ColourVbLine(text, state, spans_);
    setCurrentBlockState(next == VbLineState::kInsideBlocks ? 1 : 0);
    for (const VbSpan& span : spans_) {
        setFormat(span.start, span.length, formats_[static_cast<int>(span.style)]);
    }
}

}  // namespace stubsmith
