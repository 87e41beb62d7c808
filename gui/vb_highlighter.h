// Syntax colouring of Visual Basic code, as the environment's code windows show it: the rules
// for one line at a time, and a highlighter that applies them to a text document.
#pragma once

#include <QColor>
#include <QPalette>
#include <QStringView>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gui/code_colours.h"

namespace stubsmith {

/// What a stretch of a line is: keywords are blue, comments (from an apostrophe outside a
/// string, or a Rem statement) green, and the module's header lines (VERSION, the form's
/// Begin ... End blocks, Attribute lines) grey, each in the shade of the palette's light or
/// dark set (code_colours.h). Strings and names keep the text colour.
enum class VbStyle : std::uint8_t { kKeyword, kComment, kHeader };

/// The colour of a style among `colours`.
QColor VbColour(VbStyle style, const CodeColours& colours);
/// The colour of a style in the application's palette.
QColor VbColour(VbStyle style);

/// A stretch [start, start + length) of a line's characters in one style.
struct VbSpan {
    int start = 0;
    int length = 0;
    VbStyle style = VbStyle::kKeyword;

    bool operator==(const VbSpan&) const = default;
};

/// Where a line stands: in the code, or inside a form's control blocks (Begin ... End), which
/// are header too. The first line of a module is in the code.
enum class VbLineState : std::uint8_t { kCode, kInsideBlocks };

/// Colours one line (without its line end) that starts in `state`: appends its spans to
/// `spans`, in order, and returns the state of the next line.
VbLineState ColourVbLine(QStringView line, VbLineState state, std::vector<VbSpan>& spans);

/// The state of the line after `line`, a Windows-1252 line of a module, without colouring it:
/// what ColourVbLine returns, found without decoding most lines.
VbLineState VbStateAfter(std::string_view cp1252Line, VbLineState state);

/// Whether `word` is a keyword of the language, in any case.
bool IsVbKeyword(QStringView word);

/// Applies the rules to a text document, block by block.
class VbHighlighter final : public QSyntaxHighlighter {
  public:
    /// Colours `document` with the code colours of `palette`.
    explicit VbHighlighter(QTextDocument* document, const QPalette& palette = QPalette());
    /// Colours the document again with the code colours of another palette.
    void SetPalette(const QPalette& palette);

  protected:
    void highlightBlock(const QString& text) override;

  private:
    QTextCharFormat formats_[3];  // by VbStyle
    std::vector<VbSpan> spans_;
};

}  // namespace stubsmith
