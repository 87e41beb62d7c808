// Syntax colouring of Visual Basic code.
#include "gui/vb_highlighter.h"

#include <QColor>
#include <QSet>

namespace stubsmith {

namespace {

// The reserved words and the statements' own words, lower case.
const QSet<QString>& Keywords() {
    static const QSet<QString> words = {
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
    return words;
}

bool IsWordStart(QChar c) { return c.isLetter() || c == '_'; }
bool IsWordPart(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// Header lines that the environment keeps out of the code window's text.
bool IsHeaderLine(const QString& text) {
    const QString line = text.trimmed();
    return line.startsWith("VERSION ", Qt::CaseInsensitive) ||
           line.startsWith("Attribute ", Qt::CaseInsensitive) ||
           line.startsWith("Begin ", Qt::CaseInsensitive) ||
           line.compare("BEGIN", Qt::CaseInsensitive) == 0 ||
           line.compare("END", Qt::CaseSensitive) == 0 ||
           line.startsWith("BeginProperty ", Qt::CaseInsensitive) ||
           line.compare("EndProperty", Qt::CaseInsensitive) == 0 ||
           line.startsWith("Object = ", Qt::CaseInsensitive);
}

}  // namespace

VbHighlighter::VbHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    keyword_.setForeground(QColor(0x00, 0x00, 0x80));
    comment_.setForeground(QColor(0x00, 0x80, 0x00));
    header_.setForeground(QColor(0x80, 0x80, 0x80));
}

bool VbHighlighter::IsKeyword(const QString& word) { return Keywords().contains(word.toLower()); }

void VbHighlighter::highlightBlock(const QString& text) {
    // A form's control blocks are header too; the state says whether this line is inside
    // one (1) or in the code (0).
    const int insideBlocks = previousBlockState() == 1 ? 1 : 0;
    const QString trimmed = text.trimmed();
    if (insideBlocks || trimmed.startsWith("Begin ", Qt::CaseInsensitive) ||
        trimmed.compare("BEGIN", Qt::CaseSensitive) == 0) {
        setFormat(0, static_cast<int>(text.size()), header_);
        // The outermost End closes the blocks; nested ones are counted by indentation.
        const bool closes = trimmed.compare("End", Qt::CaseSensitive) == 0 &&
                            !text.startsWith(' ') && !text.startsWith('\t');
        const bool endOfClassHeader = trimmed.compare("END", Qt::CaseSensitive) == 0;
        setCurrentBlockState(closes || endOfClassHeader ? 0 : 1);
        return;
    }
    setCurrentBlockState(0);
    if (IsHeaderLine(text)) {
        setFormat(0, static_cast<int>(text.size()), header_);
        return;
    }

    const int length = static_cast<int>(text.size());
    bool statementStart = true;
    for (int i = 0; i < length;) {
        const QChar c = text[i];
        if (c == '"') {
            // A string runs to its closing quote; "" inside it is one quote.
            int j = i + 1;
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
            setFormat(i, length - i, comment_);
            return;
        } else if (IsWordStart(c)) {
            int j = i + 1;
            while (j < length && IsWordPart(text[j])) ++j;
            const QString word = text.mid(i, j - i);
            if (statementStart && word.compare("Rem", Qt::CaseInsensitive) == 0 &&
                (j == length || text[j].isSpace())) {
                setFormat(i, length - i, comment_);
                return;
            }
            // A member after a dot (obj.Print, .Text) is a name, not a keyword.
            const bool member = i > 0 && text[i - 1] == '.';
            if (!member && IsKeyword(word)) setFormat(i, j - i, keyword_);
            i = j;
            statementStart = false;
        } else {
            if (c == ':') statementStart = true;
            ++i;
        }
    }
}

}  // namespace stubsmith
