// Tests of the code window's text: the index of line starts, Visual Basic's colouring rules one
// line at a time, and the view shown on Qt's offscreen platform, read with the keyboard and the
// mouse as a user reads it, at the scale factor that the test runs with.
#include "gui/code_text_view.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest/QTest>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "formats/text_lines.h"
#include "gui/code_colours.h"
#include "gui/text_bridge.h"
#include "gui/vb_highlighter.h"

namespace stubsmith {

// Places and spans as failures name them.
void PrintTo(const CodeTextView::Position& at, std::ostream* out) {
    *out << "line " << at.line << " column " << at.column;
}
void PrintTo(const VbSpan& span, std::ostream* out) {
    *out << "{" << span.start << ", " << span.length << ", style " << static_cast<int>(span.style)
         << "}";
}

namespace {

using Position = CodeTextView::Position;

// The lines of `text` as LineAt walks them, with the empty line after a last line end.
std::vector<TextLine> WalkedLines(std::string_view text) {
    std::vector<TextLine> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        lines.push_back(LineAt(text, at));
        at = lines.back().end;
    }
    if (text.empty() || lines.back().HasLineEnd())
        lines.push_back({text.size(), text.size(), text.size()});
    return lines;
}

// Letters, blanks, tabs and every kind of line end, at every place of the sixteen-byte steps.
std::string MixedText(std::size_t size, unsigned seed) {
    static const char kBytes[] = {'a', 'b', ' ', '\t', '\r', '\n', '\xe9', '"'};
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += kBytes[random() % sizeof kBytes];
    return text;
}

TEST(LineIndexTest, EndsLinesAsLineAtDoesAndFindsTheLineOfEveryByte) {
    std::vector<std::string> texts = {"", "one line", "a\r\nb", "a\r\nb\r\n", "a\nb\n", "a\rb\r",
                                      "\r\r\n\n\r",
                                      // A CR LF across a sixteen-byte step.
                                      std::string(15, 'x') + "\r\n" + std::string(15, 'y') + "\r"};
    for (unsigned seed = 1; seed <= 20; ++seed) texts.push_back(MixedText(300 + seed, seed));
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        const LineIndex index(text);
        const std::vector<TextLine> expected = WalkedLines(text);
        ASSERT_EQ(index.Count(), expected.size());
        std::size_t widest = 0;
        for (std::size_t n = 0; n < expected.size(); ++n) {
            const TextLine line = index.Line(text, n);
            EXPECT_EQ(line.begin, expected[n].begin) << "line " << n;
            EXPECT_EQ(line.contentEnd, expected[n].contentEnd) << "line " << n;
            EXPECT_EQ(line.end, expected[n].end) << "line " << n;
            for (std::size_t at = line.begin; at < line.end; ++at) {
                ASSERT_EQ(index.LineOf(at), n) << "byte " << at;
            }
            const std::string_view content = LineContent(text, line);
            const auto tabs =
                static_cast<std::size_t>(std::count(content.begin(), content.end(), '\t'));
            widest = std::max(widest, content.size() + tabs * (LineIndex::kTabColumns - 1));
        }
        EXPECT_EQ(index.LineOf(text.size()), expected.size() - 1);
        EXPECT_EQ(index.WidestLine(), widest);
    }
}

TEST(LineIndexTest, FindsTheLinesWithinRangesAsTheTextsOwnWalkDoes) {
    // The rows of the walk's own test, then ranges anywhere in texts of every line end.
    std::vector<std::pair<std::string, std::vector<ByteRange>>> cases = {
        {"zero\r\none\ntwo\rthree\r\nfour", {}},
        {"zero\r\none\ntwo\rthree\r\nfour", {{6, 10}}},
        {"zero\r\none\ntwo\rthree\r\nfour", {{6, 9}}},
        {"zero\r\none\ntwo\rthree\r\nfour", {{4, 6}}},
        {"zero\r\none\ntwo\rthree\r\nfour", {{10, 12}, {12, 14}}},
        {"zero\r\none\ntwo\rthree\r\nfour", {{21, 25}}},
        {"zero\r\none\ntwo\rthree\r\nfour", {{0, 25}}},
        {"zero\r\none\ntwo\rthree\r\nfour", {{0, 6}, {14, 21}}},
        {"a\r\nb\r\n", {{0, 6}}},
        {"a\r\nb\r\n", {{3, 6}, {6, 6}}},
    };
    std::mt19937 random(7);
    for (unsigned seed = 1; seed <= 30; ++seed) {
        const std::string text = MixedText(200, seed);
        std::vector<ByteRange> ranges;
        for (std::size_t at = random() % 20; at < text.size(); at += random() % 40) {
            const std::size_t end = std::min(text.size(), at + random() % 60);
            ranges.push_back({at, end});
            at = end;
        }
        cases.emplace_back(text, ranges);
    }
    for (const auto& [text, ranges] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(LineIndex(text).LinesWithin(text, ranges), LinesWithin(text, ranges));
    }
}

// --- Colouring --------------------------------------------------------------------------------

constexpr VbStyle kKeyword = VbStyle::kKeyword;
constexpr VbStyle kComment = VbStyle::kComment;
constexpr VbStyle kHeader = VbStyle::kHeader;
constexpr VbLineState kCode = VbLineState::kCode;
constexpr VbLineState kInside = VbLineState::kInsideBlocks;

TEST(VbColouringTest, ColoursKeywordsCommentsAndHeaderLinesOneLineAtATime) {
    struct Row {
        const char* line;
        VbLineState before;
        std::vector<VbSpan> spans;
        VbLineState after;
    };
    const Row rows[] = {
        {"Dim total As Long",
         kCode,
         {{0, 3, kKeyword}, {10, 2, kKeyword}, {13, 4, kKeyword}},
         kCode},
        {"x = \"Dim\" & obj.Print ' Sub", kCode, {{22, 5, kComment}}, kCode},
        {"  REM a remark", kCode, {{2, 12, kComment}}, kCode},
        {"x = 1: Rem after a colon", kCode, {{7, 17, kComment}}, kCode},
        {"Remark = 1", kCode, {}, kCode},
        {"Caf\u00e9 = Nothing", kCode, {{7, 7, kKeyword}}, kCode},
        {"Attribute VB_Name = \"M\"", kCode, {{0, 23, kHeader}}, kCode},
        {"Begin VB.Form frmMain", kCode, {{0, 21, kHeader}}, kInside},
        {"   Caption = \"Dim\"", kInside, {{0, 18, kHeader}}, kInside},
        {"   End", kInside, {{0, 6, kHeader}}, kInside},
        {"", kInside, {}, kInside},
        {"End", kInside, {{0, 3, kHeader}}, kCode},
        {"\tBEGIN", kCode, {{0, 6, kHeader}}, kInside},
        {"END", kInside, {{0, 3, kHeader}}, kCode},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const QString line = QString::fromUtf8(row.line);
        std::vector<VbSpan> spans;
        EXPECT_EQ(ColourVbLine(line, row.before, spans), row.after);
        EXPECT_EQ(spans, row.spans);
        EXPECT_EQ(VbStateAfter(FromQString(line), row.before), row.after);
    }
    // The state alone, without colouring, where blanks of the code page come first.
    EXPECT_EQ(VbStateAfter("\xa0 \tbegin x", kCode), kInside);
    EXPECT_EQ(VbStateAfter("\xa0 Dim x", kCode), kCode);
}

TEST(VbColouringTest, TheHighlighterOfADocumentCarriesTheBlocksFromLineToLine) {
    QTextDocument document("Begin VB.Form F\n   Caption = \"Dim\"\nEnd\nDim x");
    VbHighlighter highlighter(&document);
    highlighter.rehighlight();
    const auto colourAt = [&](int block, int position) {
        for (const QTextLayout::FormatRange& range :
             document.findBlockByNumber(block).layout()->formats()) {
            if (range.start <= position && position < range.start + range.length) {
                return range.format.foreground().color();
            }
        }
        return QColor();
    };
    EXPECT_EQ(colourAt(1, 14), VbColour(kHeader)) << "inside the form's block";
    EXPECT_EQ(colourAt(3, 0), VbColour(kKeyword));
    EXPECT_EQ(colourAt(3, 4), QColor()) << "a name";
}

// --- The view ----------------------------------------------------------------------------------

class CodeTextViewTest : public testing::Test {
  protected:
    CodeTextViewTest() {
        view.resize(420, 260);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void Show(std::string text) {
        view.SetText(std::move(text));
        image = view.viewport()->grab().toImage();
    }
    // The middle of the place `at` in the viewport.
    QPoint PointOf(Position at) const { return view.PlaceRect(at).center(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&view, key, modifiers);
    }
    // Whether a pixel of the viewport's picture inside `area` (in the viewport's coordinates)
    // passes `test`.
    template <class Predicate>
    bool AnyPixel(QRect area, Predicate test) const {
        const qreal ratio = image.devicePixelRatio();
        const QRect pixels(
            QPoint(static_cast<int>(area.left() * ratio), static_cast<int>(area.top() * ratio)),
            QPoint(static_cast<int>(area.right() * ratio),
                   static_cast<int>(area.bottom() * ratio)));
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                if (image.rect().contains(x, y) && test(QColor(image.pixel(x, y)))) return true;
            }
        }
        return false;
    }
    QRect LineArea(Position from, Position to) {
        return QRect(PointOf(from), PointOf(to)).adjusted(0, -3, 0, 3);
    }

    CodeTextView view;
    QImage image;
};

TEST_F(CodeTextViewTest, SelectsWithTheMouseAndTheKeysAndCopiesTheTextAsQtHoldsIt) {
    const std::string text = "Dim a\r\nSub B()\r\n    x = \"\x80 \xe9\"\nEnd Sub\rlast";
    Show(text);
    ASSERT_EQ(view.LineCount(), 5u);
    EXPECT_EQ(view.LineText(2), QString::fromUtf8("    x = \"\u20ac \u00e9\""));

    // A drag from inside the first line to inside the third.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, PointOf({0, 4}));
    QTest::mouseMove(view.viewport(), PointOf({2, 5}));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, PointOf({2, 5}));
    EXPECT_EQ(view.Anchor(), (Position{0, 4}));
    EXPECT_EQ(view.Caret(), (Position{2, 5}));
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\nSub B()\n    x");

    // Shift with a click, then with the arrows, moves the selection's free end.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, PointOf({1, 3}));
    EXPECT_EQ(view.SelectedText(), "a\nSub");
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedText(), QString::fromUtf8("a\nSub B()\n    x = \"\u20ac \u00e9\""));
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Right);
    EXPECT_FALSE(view.HasSelection()) << "an arrow ends the selection at its end";
    EXPECT_EQ(view.Caret(), (Position{2, 12}));
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(view.Caret(), (Position{0, 5})) << "the column, as far as the line goes";

    // A double-click takes a word; Ctrl+A everything, every line end as "\n".
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, PointOf({1, 1}));
    EXPECT_EQ(view.SelectedText(), "Sub");
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ToDisplayLines(text));

    // For a person to look at: STUBSMITH_SCREENSHOT_DIR keeps a picture of a selection.
    if (const char* keep = std::getenv("STUBSMITH_SCREENSHOT_DIR"); keep != nullptr) {
        view.SetMarkedLines({1});
        view.SetCaret({1, 4});
        view.SetCaret({2, 9}, true);
        view.setFocus();
        const char* factor = std::getenv("QT_SCALE_FACTOR");
        const std::string name = std::string("code-view-scale-") + (factor ? factor : "1") + ".png";
        EXPECT_TRUE(view.grab().save(QString::fromStdString(std::string(keep) + "/" + name)));
    }
}

TEST_F(CodeTextViewTest, ShowsATextInItsCodePageCharacterForCharacter) {
    // Code page 932's second bytes include ASCII letters and "{": "日本語" is 93 FA 96 7B 8C EA.
    struct Case {
        const char* name;
        std::string bytes;
        int codePage;
        int shownIn;
        const char* line1;
    };
    const std::vector<Case> cases = {
        {"932", "Sub A()\r\n    s = \"\x93\xFA\x96\x7B\x8C\xEA\" ' \x93\xFA\r\nEnd Sub", 932, 932,
         "    s = \"日本語\" ' 日"},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBFSub A()\r\n    s = \"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\" ' "
         "\xE6\x97\xA5\r\nEnd Sub",
         65001, 65001, "    s = \"日本語\" ' 日"},
        {"1251", "Sub A()\r\n    s = \"\xCF\xF0\xE8\" ' \xEC\r\nEnd Sub", 1251, 1251,
         "    s = \"При\" ' м"},
        {"not UTF-8 after all: shown as Windows-1252",
         "Sub A()\r\n    s = \"\xE9t\xE9\" ' \xE9\r\nEnd Sub", 65001, 1252, "    s = \"été\" ' é"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetText(c.bytes, c.codePage);
        EXPECT_EQ(view.CodePage(), c.shownIn);
        EXPECT_EQ(view.Text(), c.bytes) << "the bytes stay as they are";
        ASSERT_EQ(view.LineCount(), 3u);
        EXPECT_EQ(view.LineText(0), "Sub A()") << "no byte-order mark is shown";
        const QString line = QString::fromUtf8(c.line1);
        EXPECT_EQ(view.LineText(1), line);
        // Columns are characters: End goes to the last, a selection copies characters, and a
        // word of other letters is one word.
        view.SetCaret({1, 0});
        Key(Qt::Key_End);
        EXPECT_EQ(view.Caret(), (Position{1, static_cast<std::size_t>(line.size())}));
        view.SetCaret({1, 9});
        view.SetCaret({1, 9 + 3}, true);
        EXPECT_EQ(view.SelectedText(), line.mid(9, 3));
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, PointOf({1, 10}));
        EXPECT_EQ(view.SelectedText(), line.mid(9, 3));
        // The comment is coloured as one, whatever its bytes.
        const std::vector<VbSpan>& spans = view.Colouring(1);
        ASSERT_FALSE(spans.empty());
        EXPECT_EQ(spans.back().start + spans.back().length, line.size());
        EXPECT_EQ(spans.back().style, VbStyle::kComment);
        EXPECT_EQ(view.Colouring(2).front().style, VbStyle::kKeyword) << "End Sub";
        // The new lines of an insertion are found from the bytes' places.
        const std::size_t second = c.bytes.find("\r\n") + 2;
        const std::size_t third = c.bytes.find("\r\n", second) + 2;
        EXPECT_EQ(view.LinesWithin({{second, third}}), std::vector<std::size_t>{1});
    }
}

TEST_F(CodeTextViewTest, ScrollsWithTheKeysTheWheelAndTheScrollBars) {
    std::string text;
    for (int i = 0; i < 500; ++i) {
        text += i == 250 ? "' " + std::string(200, '-') : "    Debug.Print " + std::to_string(i);
        text += "\r\n";
    }
    Show(text);
    const std::size_t page = view.VisibleLineCount();
    ASSERT_GT(page, 3u);
    EXPECT_EQ(view.FirstVisibleLine(), 0u);

    Key(Qt::Key_PageDown);
    EXPECT_EQ(view.Caret().line, page);
    EXPECT_EQ(view.FirstVisibleLine(), page) << "the page goes by with the caret";
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.Caret(), (Position{500, 0})) << "after the last line end";
    EXPECT_EQ(view.FirstVisibleLine() + page, 501u);
    EXPECT_TRUE(view.CaretRect().intersects(view.viewport()->rect()));
    Key(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(view.Caret().line, 500 - page);
    EXPECT_TRUE(view.HasSelection());
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.Caret(), (Position{0, 0}));
    EXPECT_EQ(view.FirstVisibleLine(), 0u);

    // The wheel scrolls three lines a notch; the scroll bar says where the view is.
    QWheelEvent down(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &down);
    EXPECT_EQ(view.FirstVisibleLine(), 3u);
    view.verticalScrollBar()->setValue(200);
    EXPECT_EQ(view.PositionAt(PointOf({200, 0})).line, 200u);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), static_cast<int>(501 - page));
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0) << "the longest line is wider";
}

TEST_F(CodeTextViewTest, MarksTheNewLinesAcrossTheView) {
    Show("Option Explicit\r\nPublic Sub Added()\r\nEnd Sub\r\n");
    view.SetMarkedLines({1, 2});
    EXPECT_EQ(view.MarkedLines(), (std::vector<std::size_t>{1, 2}));
    image = view.viewport()->grab().toImage();
    const QColor mark = CodeColoursFor(view.palette()).markFill;
    const int right = view.viewport()->width() - 6;
    const auto marked = [&](std::size_t line) {
        const QPoint at(right, PointOf({line, 0}).y());
        return AnyPixel(QRect(at, at), [&](QColor c) { return c == mark; });
    };
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(1)) << "from edge to edge";
    EXPECT_TRUE(marked(2));
    // And the bar in the margin, which says it without the colour.
    const QColor bar = CodeColoursFor(view.palette()).markBar;
    const auto barred = [&](std::size_t line) {
        const QPoint at(1, PointOf({line, 0}).y());
        return AnyPixel(QRect(at, at), [&](QColor c) { return c == bar; });
    };
    EXPECT_FALSE(barred(0));
    EXPECT_TRUE(barred(1));
    EXPECT_TRUE(barred(2));
    view.SetText("Option Explicit\r\n");
    EXPECT_TRUE(view.MarkedLines().empty()) << "a new text has no new lines";
}

TEST_F(CodeTextViewTest, ColoursOnlyTheLinesInSightAndThoseScrolledTo) {
    // A form's block longer than the distance between two remembered states, then code.
    std::string text = "VERSION 5.00\r\nBegin VB.Form frmBig\r\n";
    for (int i = 0; i < 3000; ++i) text += "   Caption = \"Dim\"\r\n";
    text += "End\r\n";
    for (int i = 0; i < 100000; ++i) text += "Dim x ' note\r\n";
    Show(text);
    const std::size_t page = view.VisibleLineCount() + 1;
    EXPECT_GT(view.ColouredLineCount(), 0u);
    EXPECT_LE(view.ColouredLineCount(), page) << "only what is shown";
    EXPECT_EQ(view.Colouring(2), (std::vector<VbSpan>{{0, 18, kHeader}}));

    Key(Qt::Key_End, Qt::ControlModifier);
    image = view.viewport()->grab().toImage();
    EXPECT_LE(view.ColouredLineCount(), 3 * page);
    const std::size_t line = view.LineCount() - 2;
    EXPECT_EQ(view.Colouring(line), (std::vector<VbSpan>{{0, 3, kKeyword}, {6, 6, kComment}}));
    EXPECT_EQ(view.Colouring(3001), (std::vector<VbSpan>{{0, 18, kHeader}})) << "far inside";
    EXPECT_EQ(view.Colouring(3003), (std::vector<VbSpan>{{0, 3, kKeyword}, {6, 6, kComment}}));

    // As painted: the keyword blue, the comment green, the name in the text's colour.
    const auto blue = [](QColor c) { return c.blue() - c.red() > 60 && c.blue() - c.green() > 60; };
    const auto green = [](QColor c) {
        return c.green() - c.red() > 60 && c.green() - c.blue() > 60;
    };
    EXPECT_TRUE(AnyPixel(LineArea({line, 0}, {line, 3}), blue));
    EXPECT_FALSE(AnyPixel(LineArea({line, 0}, {line, 3}), green));
    EXPECT_TRUE(AnyPixel(LineArea({line, 6}, {line, 12}), green));
    EXPECT_FALSE(AnyPixel(LineArea({line, 4}, {line, 5}), blue));
}

}  // namespace
}  // namespace stubsmith
