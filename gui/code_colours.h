// The colours that the windows paint text with, chosen by the palette they stand in: the
// pages' explanations, and the code of the preview and the code windows, light or dark.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace stubsmith {

/// The contrast ratio of two colours as WCAG 2 defines it: (L1 + 0.05) / (L2 + 0.05) of
/// their relative luminances, the lighter first; 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

/// Whether the palette is a dark one: its window colour is darker than the middle grey.
bool IsDarkPalette(const QPalette& palette);

/// `wanted`, made lighter or darker (whichever moves away from `background`) just enough to
/// have at least `ratio` against it; unchanged when it already has.
QColor Readable(const QColor& wanted, const QColor& background, double ratio);

/// The colour of a run of a page's explanation, drawn in the design's colour `designRgb`
/// (0xRRGGBB): in a light palette the design's colour itself (black, and the title's pure
/// blue); in a dark one the palette's text colour for black and its link colour for blue,
/// and any other colour made readable on the window.
QColor PageTextColour(std::uint32_t designRgb, const QPalette& palette);

/// The colours of Visual Basic code in one palette: a light set or a dark set, by the
/// palette's window colour, each of keyword, comment and header at least 4.5:1 on the code's
/// background (the palette's base) and on the new-lines tint. New lines are marked by a bar
/// in the margin, at least 3:1 against the base, and a tint of the base under their text.
struct CodeColours {
    QColor text;
    QColor background;
    QColor keyword;
    QColor comment;
    QColor header;
    QColor markBar;
    QColor markFill;
};

/// The code colours for `palette` (its Active group).
CodeColours CodeColoursFor(const QPalette& palette);

/// The width in pixels of the new-lines bar in a code view's left margin.
inline constexpr int kMarkBarWidth = 3;

}  // namespace stubsmith
