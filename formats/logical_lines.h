// The logical lines of Visual Basic code: physical lines joined where one ends in a blank and
// an underscore, their comments cut off. The readers of a module's statements share it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stubsmith {

/// What a comment on a line that ends in " _" does.
enum class ContinuedComment {
    kGoesOn,    ///< the next line is the comment's too
    kEndsLine,  ///< the comment ends the logical line, whatever it ends in
};

/// The text before its comment: before the first apostrophe outside a string.
std::string_view WithoutComment(std::string_view text);

/// The statements of a logical line's code: its parts between colons outside strings, their
/// blanks stripped, empty ones left out.
std::vector<std::string_view> StatementsOfLine(std::string_view code);

/// A module's text read logical line by logical line. Physical lines end with CR LF, LF or a
/// CR alone; a line whose last character but blanks is an underscore after a blank goes on on
/// the next, the underscore left out.
class LogicalLines {
  public:
    /// Reads `text` from the offset `at`, where `linesBefore` physical lines have been read.
    LogicalLines(std::string_view text, ContinuedComment comments, std::size_t at = 0,
                 int linesBefore = 0)
        : text_(text), comments_(comments), at_(at), lines_(linesBefore) {}

    /// The next logical line: its code without its comment in `code`, and in `line` the
    /// number (from 1) of the physical line it starts on. False once the text is read.
    bool Next(std::string& code, int& line);
    /// The offset of the first physical line not read yet.
    std::size_t Offset() const { return at_; }
    /// The physical lines read so far, those before the start included.
    int LinesRead() const { return lines_; }

  private:
    std::string_view text_;
    ContinuedComment comments_;
    std::size_t at_;
    int lines_;
};

}  // namespace stubsmith
