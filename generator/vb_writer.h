// A writer of Visual Basic source text, in the manner of a code generator's printer: it owns
// the line end, the indentation and the span of the body-only text, and fills the generator's
// templates with named variables.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/text.h"

namespace stubsmith {

/// One variable of a template: "$name$" in the template stands for `value`.
struct VbVariable {
    std::string_view name;
    std::string_view value;
};

/// The variables of one template.
using VbVariables = std::initializer_list<VbVariable>;

/// Writes Visual Basic text at the end of a string.
///
/// Templates are the generator's own literals: "\n" ends a line (the writer writes CR LF),
/// "$name$" writes the value of the variable called name, "$$" writes one "$". The values
/// (user texts, options, names) are written as they are and never scanned, so a remark that
/// holds "$kind$" stays as typed. Each line that a template begins gets the indentation of the
/// current level before its first character; a line left empty gets none.
class VbWriter {
  public:
    /// Appends to `out`; one level of indentation is `indentUnit` (the IndentTabs tabs).
    VbWriter(std::string& out, std::string_view indentUnit);

    /// Writes a template at the current indentation level.
    void Print(std::string_view templ, VbVariables variables = {});
    /// Writes a template at column one, whatever the level: labels, "#If" lines, declarations.
    void PrintAtColumnOne(std::string_view templ, VbVariables variables = {});
    /// Writes a finished text as it is: no variables, no indentation. Its line ends must be
    /// CR LF already.
    void Raw(std::string_view text);
    /// Writes finished lines, each at the current indentation level (but empty ones): pieces
    /// that are made once without indentation and written into more than one body.
    void Lines(std::string_view text);

    /// One indentation level deeper, or back.
    void Indent() { ++level_; }
    void Outdent() { --level_; }

    /// Marks where the body-only text starts and ends; the last marks count.
    void BeginBody() { bodyBegin_ = bodyEnd_ = out_.size(); }
    void EndBody() { bodyEnd_ = out_.size(); }
    /// Forgets the body-only span: the text has none.
    void ClearBody() { bodyBegin_ = bodyEnd_ = 0; }
    std::size_t BodyOffset() const { return bodyBegin_; }
    std::size_t BodyLength() const { return bodyEnd_ - bodyBegin_; }

    /// Makes room for `bytes` more characters at once.
    void Reserve(std::size_t bytes) { out_.reserve(out_.size() + bytes); }
    const std::string& Text() const { return out_; }
    /// How many line ends the templates have written so far.
    std::size_t LinesWritten() const { return lines_; }

  private:
    void Write(std::string_view templ, VbVariables variables, int level);
    void WriteValue(std::string_view value, int level);

    std::string& out_;
    std::string_view unit_;
    int level_ = 0;
    bool atLineStart_;
    std::size_t lines_ = 0;
    std::size_t bodyBegin_ = 0;
    std::size_t bodyEnd_ = 0;
};

}  // namespace stubsmith
