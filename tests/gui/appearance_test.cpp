// The colours the windows paint with, in a light and a dark palette, read back from what the
// widgets draw: every text at least 4.5:1 on what it stands on, the new-lines bar 3:1 on the
// margin, and the design's black and blue kept in a light palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gui/code_colours.h"
#include "gui/code_text_view.h"
#include "gui/control_widgets.h"
#include "palettes.h"

namespace stubsmith {
namespace {

QRgb Opaque(QRgb pixel) { return pixel | 0xff000000u; }

// The most common colour of the region: what its text stands on.
QColor Background(const QImage& image, const QRect& region) {
    std::map<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) ++counts[Opaque(image.pixel(x, y))];
    }
    QRgb most = 0;
    int count = -1;
    for (const auto& [pixel, n] : counts) {
        if (n > count) most = pixel, count = n;
    }
    return QColor::fromRgb(most);
}

// The pixel of the region that stands out most from its background: the text's own colour,
// where the strokes cover a pixel whole.
QColor Ink(const QImage& image, const QRect& region, const QColor& background) {
    QColor ink = background;
    double best = 1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor pixel = QColor::fromRgb(Opaque(image.pixel(x, y)));
            if (const double ratio = ContrastRatio(pixel, background); ratio > best) {
                best = ratio;
                ink = pixel;
            }
        }
    }
    return ink;
}

QImage Painted(QWidget& widget) {
    widget.ensurePolished();
    QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

struct PaletteCase {
    const char* name;
    bool dark;
};

void PrintTo(const PaletteCase& palette, std::ostream* out) { *out << palette.name; }

class AppearanceTest : public ::testing::TestWithParam<PaletteCase> {
  protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        palette_ =
            GetParam().dark ? testing::DarkPalette() : QApplication::style()->standardPalette();
        QApplication::setPalette(palette_);
    }
    void TearDown() override { QApplication::setPalette(saved_); }

    QPalette palette_;
    QPalette saved_;
};

TEST_P(AppearanceTest, PageExplanationsReadOnTheWindow) {
    PictureBoxWidget page(nullptr);
    page.resize(420, 160);
    QFont font = page.font();
    font.setPixelSize(28);
    font.setBold(true);
    // The design's two colours, a line each.
    page.SetDrawing({{TextRun{"Welcome to", 0x000000}}, {TextRun{"The Stubsmith", 0x0000FF}}},
                    font);
    const QImage image = Painted(page);
    const int half = QFontMetrics(font).lineSpacing();
    const QRect black(0, 0, image.width(), half);
    const QRect blue(0, half, image.width(), half);
    const QColor window = Background(image, image.rect());
    const QColor text = Ink(image, black, window);
    const QColor link = Ink(image, blue, window);
    EXPECT_GE(ContrastRatio(text, window), 4.5) << text.name().toStdString();
    EXPECT_GE(ContrastRatio(link, window), 4.5) << link.name().toStdString();
    if (GetParam().dark) {
        // The palette's own text colour, and a colour of its link's hue.
        EXPECT_EQ(text, palette_.color(QPalette::WindowText));
        EXPECT_GT(link.blue(), link.red());
    } else {
        // As designed: black, and "The Stubsmith" pure blue.
        EXPECT_EQ(text, QColor(Qt::black));
        EXPECT_EQ(link, QColor(Qt::blue));
    }
}

// The preview (a read-only text document) and the host's code window paint one line of each
// style; the second time the line is one of the new, marked lines.
struct Painter {
    const char* name;
    QImage (*paint)(const std::vector<std::string>& lines, bool marked, int pixelSize);
};

QFont Large(QFont font, int pixelSize) {
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

QImage PaintPreview(const std::vector<std::string>& lines, bool marked, int pixelSize) {
    CodePreviewWidget preview(nullptr);
    preview.setFont(Large(preview.font(), pixelSize));
    preview.resize(700, 60 + pixelSize * 2 * static_cast<int>(lines.size()));
    QString text;
    for (const std::string& line : lines) text += QString::fromStdString(line) + '\n';
    preview.setPlainText(text);
    if (marked) preview.SetMarks({{0, static_cast<int>(lines.size())}});
    return Painted(preview);
}

QImage PaintCodeWindow(const std::vector<std::string>& lines, bool marked, int pixelSize) {
    CodeTextView view(nullptr);
    view.setFont(Large(view.font(), pixelSize));
    view.resize(700, 60 + pixelSize * 2 * static_cast<int>(lines.size()));
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    view.SetText(text);
    if (marked) {
        std::vector<std::size_t> all;
        for (std::size_t n = 0; n < lines.size(); ++n) all.push_back(n);
        view.SetMarkedLines(all);
    }
    return Painted(view);
}

constexpr Painter kPainters[] = {{"Preview", PaintPreview}, {"CodeWindow", PaintCodeWindow}};

TEST_P(AppearanceTest, CodeOfEachStyleReadsOnItsBackgroundAndOnTheNewLinesTint) {
    // One style on each line alone, so that the line's strongest pixel is that style's.
    const std::vector<std::pair<const char*, std::string>> styles = {
        {"keyword", "Public Sub End"},
        {"comment", "' a remark"},
        {"header", "Attribute VB_Name = \"M1\""},
        {"text", "x = \"abc\""}};
    for (const Painter& painter : kPainters) {
        for (const bool marked : {false, true}) {
            for (const auto& [style, line] : styles) {
                const QImage image = painter.paint({line}, marked, 26);
                // Right of the margin, where the bar is: the text and what it stands on.
                const QRect text(12, 4, image.width() - 40, 30);
                const QColor background = Background(image, text);
                const QColor ink = Ink(image, text, background);
                EXPECT_GE(ContrastRatio(ink, background), 4.5)
                    << painter.name << ", " << style << (marked ? ", marked" : "") << ": "
                    << ink.name().toStdString() << " on " << background.name().toStdString();
                if (marked) {
                    // Only a tint: not the base, and still of the base's lightness.
                    const QColor base = palette_.color(QPalette::Base);
                    EXPECT_NE(background, base) << painter.name;
                    EXPECT_LT(ContrastRatio(background, base), 1.5) << painter.name;
                }
            }
        }
    }
}

TEST_P(AppearanceTest, NewLinesCarryABarInTheMarginThatStandsOutOfIt) {
    for (const Painter& painter : kPainters) {
        const QImage plain = painter.paint({"Dim a", "Dim b"}, false, 26);
        const QImage marked = painter.paint({"Dim a", "Dim b"}, true, 26);
        const QRect margin(0, 8, kMarkBarWidth, 40);
        const QColor base = Background(plain, margin);
        const QColor bar = Background(marked, margin);
        EXPECT_GE(ContrastRatio(bar, base), 3.0) << painter.name << ": " << bar.name().toStdString()
                                                 << " on " << base.name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, AppearanceTest,
                         ::testing::Values(PaletteCase{"Light", false}, PaletteCase{"Dark", true}),
                         [](const ::testing::TestParamInfo<PaletteCase>& row) {
                             return std::string(row.param.name);
                         });

// The rule itself, on the colours the design and the desktops give.
TEST(ContrastRatioTest, FollowsTheDefinition) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    // The navy of the keywords on a dark window: what the dark palette made unreadable.
    EXPECT_LT(ContrastRatio(QColor(0x00, 0x00, 0x80), QColor(0x23, 0x26, 0x29)), 1.1);
}

}  // namespace
}  // namespace stubsmith
