// The colours that the windows paint text with.
#include "gui/code_colours.h"

#include <algorithm>
#include <cmath>

namespace stubsmith {

namespace {

constexpr double kTextContrast = 4.5;     // text on its background (WCAG AA)
constexpr double kGraphicContrast = 3.0;  // a mark that is not text (WCAG 1.4.11)

double Channel(double value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Channel(rgb.red()) + 0.7152 * Channel(rgb.green()) +
           0.0722 * Channel(rgb.blue());
}

QColor Mix(const QColor& a, const QColor& b, double share) {
    const auto mix = [share](int x, int y) {
        return static_cast<int>(std::lround(x + (y - x) * share));
    };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// The worse of the two backgrounds code stands on: the base, and the new lines' tint.
QColor ReadableOnBoth(const QColor& wanted, const QColor& base, const QColor& tint) {
    QColor colour = Readable(wanted, base, kTextContrast);
    colour = Readable(colour, tint, kTextContrast);
    // Moving away from the tint may, in a corner case, come closer to the base: again.
    return Readable(colour, base, kTextContrast);
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

QColor Readable(const QColor& wanted, const QColor& background, double ratio) {
    if (ContrastRatio(wanted, background) >= ratio) return wanted.toRgb();
    // Towards white on a dark background, towards black on a light one, in small steps: the
    // hue stays as far as it can.
    const QColor end = Luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 40; ++step) {
        const QColor moved = Mix(wanted.toRgb(), end, step / 40.0);
        if (ContrastRatio(moved, background) >= ratio) return moved;
    }
    return end;
}

QColor PageTextColour(std::uint32_t designRgb, const QPalette& palette) {
    const QColor design(static_cast<int>((designRgb >> 16) & 0xff),
                        static_cast<int>((designRgb >> 8) & 0xff),
                        static_cast<int>(designRgb & 0xff));
    if (!IsDarkPalette(palette)) return design;
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    if (designRgb == 0x000000) {
        return Readable(palette.color(QPalette::Active, QPalette::WindowText), window,
                        kTextContrast);
    }
    if (designRgb == 0x0000FF) {
        return Readable(palette.color(QPalette::Active, QPalette::Link), window, kTextContrast);
    }
    return Readable(design, window, kTextContrast);
}

CodeColours CodeColoursFor(const QPalette& palette) {
    CodeColours colours;
    colours.background = palette.color(QPalette::Active, QPalette::Base);
    colours.text = palette.color(QPalette::Active, QPalette::Text);
    const bool dark = IsDarkPalette(palette);
    // The bar takes the palette's highlight; the fill is that colour faintly over the base.
    const QColor accent = dark ? QColor(0xE0, 0xB0, 0x40) : QColor(0xC8, 0x90, 0x00);
    colours.markBar = Readable(accent, colours.background, kGraphicContrast);
    colours.markFill = Mix(colours.background, accent, dark ? 0.10 : 0.12);
    const QColor& base = colours.background;
    const QColor& tint = colours.markFill;
    colours.text = ReadableOnBoth(colours.text, base, tint);
    if (dark) {
        colours.keyword = ReadableOnBoth(QColor(0x7F, 0xB2, 0xFF), base, tint);
        colours.comment = ReadableOnBoth(QColor(0x7C, 0xC8, 0x7C), base, tint);
        colours.header = ReadableOnBoth(QColor(0xA8, 0xA8, 0xA8), base, tint);
    } else {
        colours.keyword = ReadableOnBoth(QColor(0x00, 0x00, 0x80), base, tint);
        colours.comment = ReadableOnBoth(QColor(0x00, 0x80, 0x00), base, tint);
        colours.header = ReadableOnBoth(QColor(0x80, 0x80, 0x80), base, tint);
    }
    return colours;
}

}  // namespace stubsmith
