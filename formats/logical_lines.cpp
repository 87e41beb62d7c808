// Reading the logical lines of Visual Basic code.
#include "formats/logical_lines.h"

#include "formats/text_lines.h"

namespace stubsmith {

// Cuts Visual Basic text into logical lines, and those into statements. LogicalLines::Next joins
// physical lines that end in a blank and an underscore and drops the comment through
// WithoutComment; StatementsOfLine then splits such a line at its colons. Both scanners flip a
// flag at each quote, so a doubled quote inside a string flips it twice and changes nothing.
std::string_view WithoutComment(std::string_view text) {
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') inString = !inString;
        if (!inString && text[i] == '\'') return text.substr(0, i);
    }
    return text;
}

std::vector<std::string_view> StatementsOfLine(std::string_view code) {
    std::vector<std::string_view> parts;
    bool inString = false;
    std::size_t start = 0;
    // Runs one step past the end so that the last part, which no colon closes, is pushed too.
    for (std::size_t i = 0; i <= code.size(); ++i) {
        if (i < code.size() && code[i] == '"') inString = !inString;
        if (i == code.size() || (!inString && code[i] == ':')) {
            const std::string_view part = StripBlanks(code.substr(start, i - start));
            if (!part.empty()) parts.push_back(part);
            start = i + 1;
        }
    }
    return parts;
}

bool LogicalLines::Next(std::string& code, int& line) {
    code.clear();
    bool started = false;
    while (at_ < text_.size()) {
        const TextLine physical = LineAt(text_, at_);
        const std::string_view content = LineContent(text_, physical);
        at_ = physical.end;
        ++lines_;
        if (!started) line = lines_;
        started = true;
        const std::string_view own =
            comments_ == ContinuedComment::kEndsLine ? WithoutComment(content) : content;
        const std::size_t last = own.find_last_not_of(" \t");
        // A shorter `own` means a comment was cut off, so the line can't go on; `last >= 1` guards
        // the look at the character before the underscore.
        const bool continued = own.size() == content.size() && last != std::string_view::npos &&
                               last >= 1 && own[last] == '_' && IsBlankChar(own[last - 1]);
        if (!continued) {
            code.append(own);
            break;
        }
        code.append(own.substr(0, last));
    }
    // A comment that goes on is cut off once its lines are joined.
    if (started && comments_ == ContinuedComment::kGoesOn) code.resize(WithoutComment(code).size());
    return started;
}

}  // namespace stubsmith
