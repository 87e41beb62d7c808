// The text of a code window.
#include "gui/code_text_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gui/text_bridge.h"
#include "system/code_page.h"
#include "system/text_encoding.h"

namespace stubsmith {

namespace {

// The blank border around the text, as a text document keeps it.
constexpr int kMargin = 4;
// The lines between two remembered states of the colouring: what is scanned, at most, to
// colour a line that the user jumped to.
constexpr std::size_t kStateStride = 1024;
// The coloured lines kept: many screens' worth.
constexpr std::size_t kColouredKept = 4096;

// What a character is to the word motions: a blank, part of a word, or punctuation.
int ClassOf(unsigned char c) {
    if (c == ' ' || c == '\t') return 0;
    return std::isalnum(c) || c == '_' || c >= 0xC0 ? 1 : 2;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// LineIndex

LineIndex::LineIndex(std::string_view text) {
    const std::size_t size = std::min<std::size_t>(text.size(), UINT32_MAX);
    const char* bytes = text.data();
    starts_.push_back(0);
    std::size_t lineStart = 0;
    std::size_t tabs = 0;
    // A line end, or a tab, at `at`.
    const auto special = [&](std::size_t at) {
        if (at < lineStart) return;  // the LF of a CR LF
        const char c = bytes[at];
        if (c == '\t') {
            ++tabs;
            return;
        }
        widest_ = std::max(widest_, at - lineStart + tabs * (kTabColumns - 1));
        tabs = 0;
        lineStart = at + 1;
        if (c == '\r' && lineStart < size && bytes[lineStart] == '\n') ++lineStart;
        starts_.push_back(static_cast<std::uint32_t>(lineStart));
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: most hold one line end or none.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        auto found = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)),
                         _mm_cmpeq_epi8(chunk, tab))));
        for (; found != 0; found &= found - 1) {
            special(i + static_cast<std::size_t>(__builtin_ctz(found)));
        }
    }
#endif
    for (; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r' || c == '\t') special(i);
    }
    widest_ = std::max(widest_, size - lineStart + tabs * (kTabColumns - 1));
    starts_.shrink_to_fit();
}

TextLine LineIndex::Line(std::string_view text, std::size_t n) const {
    const std::size_t begin = starts_[n];
    if (n + 1 == starts_.size()) {
        const std::size_t end = std::min<std::size_t>(text.size(), UINT32_MAX);
        return {begin, end, end};
    }
    const std::size_t end = starts_[n + 1];
    // Every line but the last ends with a line end.
    std::size_t contentEnd = end - 1;
    if (text[contentEnd] == '\n' && contentEnd > begin && text[contentEnd - 1] == '\r') {
        --contentEnd;
    }
    return {begin, contentEnd, end};
}

std::size_t LineIndex::LineOf(std::size_t offset) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::vector<std::size_t> LineIndex::LinesWithin(std::string_view text,
                                                const std::vector<ByteRange>& ranges) const {
    std::vector<std::size_t> lines;
    const std::size_t size = std::min<std::size_t>(text.size(), UINT32_MAX);
    for (std::size_t i = 0; i < ranges.size();) {
        // Ranges that touch cover a line together.
        const std::size_t begin = ranges[i].begin;
        std::size_t end = ranges[i].end;
        for (++i; i < ranges.size() && ranges[i].begin <= end; ++i) {
            end = std::max(end, ranges[i].end);
        }
        end = std::min(end, size);
        if (begin >= end) continue;
        std::size_t n = LineOf(begin);
        if (starts_[n] < begin) ++n;
        for (; n < Count(); ++n) {
            const TextLine line = Line(text, n);
            // The empty line after the last line end holds no byte of the text.
            if (line.end > end || line.end == line.begin) break;
            lines.push_back(n);
        }
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// CodeTextView

enum class CodeTextView::Motion {
    kPreviousChar,
    kNextChar,
    kPreviousWord,
    kNextWord,
    kPreviousLine,
    kNextLine,
    kPreviousPage,
    kNextPage,
    kLineStart,
    kLineEnd,
    kStart,
    kEnd,
};

CodeTextView::CodeTextView(QWidget* parent)
    : QAbstractScrollArea(parent), checkpoints_{VbLineState::kCode} {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    UpdateMetrics();
}

CodeTextView::~CodeTextView() = default;

namespace {

// A code page's text as UTF-16, without a UTF-8 byte-order mark; nothing when the text is not
// valid in the code page (or the system cannot convert it).
std::optional<QString> WideText(std::string_view text, int codePage) {
    if (codePage == kUtf8CodePage) text.remove_prefix(ByteOrderMarkLength(text));
    Result<std::string> utf8 = CodePageToUtf8(text, codePage);
    if (!utf8.ok()) return std::nullopt;
    return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
}

}  // namespace

void CodeTextView::SetText(std::string text, int codePage) {
    text_ = std::move(text);
    codePage_ = 1252;
    units_.clear();
    wide_.clear();
    if (codePage != 1252) {
        if (std::optional<QString> wide = WideText(text_, codePage)) {
            codePage_ = codePage;
            wide_ = std::move(*wide);
            units_.resize(static_cast<std::size_t>(wide_.size()));
            for (qsizetype i = 0; i < wide_.size(); ++i) {
                const char16_t unit = wide_[i].unicode();
                units_[static_cast<std::size_t>(i)] =
                    unit < 0x80 ? static_cast<char>(unit) : '\xC0';
            }
        }
    }
    lines_ = LineIndex(Units());
    // A character of a code page of two-byte characters takes as many cells as bytes, and one
    // of UTF-8 never more: the bytes' widths are enough room for either.
    widest_ = codePage_ == 1252 ? lines_.WidestLine()
                                : std::max(lines_.WidestLine(), LineIndex(text_).WidestLine());
    marked_.clear();
    caret_ = anchor_ = {};
    preferredX_ = -1;
    checkpoints_.assign(1, VbLineState::kCode);
    colouring_.clear();
    coloured_ = 0;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

std::vector<std::size_t> CodeTextView::LinesWithin(const std::vector<ByteRange>& ranges) const {
    // The line ends are the same bytes in every code page shown: the lines of the bytes are
    // the lines shown.
    if (codePage_ == 1252) return lines_.LinesWithin(text_, ranges);
    return LineIndex(text_).LinesWithin(text_, ranges);
}

std::string_view CodeTextView::Content(std::size_t n) const {
    const std::string_view units = Units();
    return LineContent(units, lines_.Line(units, n));
}

std::size_t CodeTextView::LineLength(std::size_t n) const { return Content(n).size(); }

QString CodeTextView::LineText(std::size_t n) const {
    if (codePage_ == 1252) return ToQString(Content(n));
    const TextLine line = lines_.Line(units_, n);
    return wide_.mid(static_cast<qsizetype>(line.begin),
                     static_cast<qsizetype>(line.contentEnd - line.begin));
}

void CodeTextView::SetMarkedLines(std::vector<std::size_t> lines) {
    marked_ = std::move(lines);
    viewport()->update();
}

void CodeTextView::SetCaret(Position at, bool keepAnchor) {
    at.line = std::min(at.line, LineCount() - 1);
    at.column = std::min(at.column, LineLength(at.line));
    caret_ = at;
    if (!keepAnchor) anchor_ = at;
    preferredX_ = -1;
    viewport()->update();
}

void CodeTextView::SelectAll() {
    anchor_ = {};
    const std::size_t last = LineCount() - 1;
    caret_ = {last, LineLength(last)};
    preferredX_ = -1;
    viewport()->update();
}

QString CodeTextView::SelectedText() const {
    const auto [from, to] = std::minmax(anchor_, caret_);
    QString text;
    for (std::size_t line = from.line; line <= to.line; ++line) {
        const QString content = LineText(line);
        const std::size_t first = line == from.line ? from.column : 0;
        const std::size_t last =
            line == to.line ? to.column : static_cast<std::size_t>(content.size());
        text.append(QStringView(content).mid(static_cast<qsizetype>(first),
                                             static_cast<qsizetype>(last - first)));
        if (line != to.line) text.append(QChar(u'\n'));
    }
    return text;
}

void CodeTextView::Copy() const {
    if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

std::size_t CodeTextView::FirstVisibleLine() const {
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

std::size_t CodeTextView::VisibleLineCount() const {
    return static_cast<std::size_t>(std::max(1, (viewport()->height() - kMargin) / lineHeight_));
}

void CodeTextView::LayOut(QTextLayout& layout, std::size_t n,
                          const std::vector<VbSpan>* spans) const {
    layout.setText(LineText(n));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(charWidth_ * static_cast<qreal>(LineIndex::kTabColumns));
    layout.setTextOption(option);
    if (spans != nullptr) {
        const CodeColours colours = CodeColoursFor(palette());
        QList<QTextLayout::FormatRange> formats;
        formats.reserve(static_cast<qsizetype>(spans->size()));
        for (const VbSpan& span : *spans) {
            QTextLayout::FormatRange range;
            range.start = span.start;
            range.length = span.length;
            range.format.setForeground(VbColour(span.style, colours));
            formats.push_back(range);
        }
        layout.setFormats(formats);
    }
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

qreal CodeTextView::XOf(Position at) const {
    if (at.column == 0) return 0;
    QTextLayout layout;
    LayOut(layout, at.line, nullptr);
    return layout.lineAt(0).cursorToX(static_cast<int>(at.column));
}

CodeTextView::Position CodeTextView::PositionAt(QPoint point) const {
    const long row = static_cast<long>(
        std::floor(static_cast<double>(point.y() - kMargin) / static_cast<double>(lineHeight_)));
    const long line = static_cast<long>(FirstVisibleLine()) + row;
    if (line < 0) return {};
    if (static_cast<std::size_t>(line) >= LineCount()) {
        const std::size_t last = LineCount() - 1;
        return {last, LineLength(last)};
    }
    const auto n = static_cast<std::size_t>(line);
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    if (x <= 0 || LineLength(n) == 0) return {n, 0};
    QTextLayout layout;
    LayOut(layout, n, nullptr);
    const int column = layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
    return {n, static_cast<std::size_t>(std::max(0, column))};
}

QRect CodeTextView::PlaceRect(Position at) const {
    const long row = static_cast<long>(at.line) - static_cast<long>(FirstVisibleLine());
    const int x = kMargin + static_cast<int>(XOf(at)) - horizontalScrollBar()->value();
    return QRect(x, kMargin + static_cast<int>(row) * lineHeight_, 1, lineHeight_);
}

void CodeTextView::EnsureCaretVisible() {
    QScrollBar* vertical = verticalScrollBar();
    const std::size_t first = FirstVisibleLine();
    const std::size_t shown = VisibleLineCount();
    if (caret_.line < first) {
        vertical->setValue(static_cast<int>(caret_.line));
    } else if (caret_.line >= first + shown) {
        vertical->setValue(static_cast<int>(caret_.line - shown + 1));
    }
    QScrollBar* horizontal = horizontalScrollBar();
    const qreal x = XOf(caret_);
    const int room = std::max(1, viewport()->width() - 2 * kMargin);
    if (x < horizontal->value()) {
        horizontal->setValue(static_cast<int>(std::floor(x)));
    } else if (x > horizontal->value() + room) {
        horizontal->setValue(static_cast<int>(std::ceil(x)) - room);
    }
}

// The colouring of a line depends on the lines before it only through a form's control
// blocks, which a cheap look at each line follows: a line far down is coloured after a scan
// from the nearest remembered state, and the states found on the way are remembered.
VbLineState CodeTextView::StateBefore(std::size_t n) {
    const std::size_t checkpoint = n / kStateStride;
    while (checkpoints_.size() <= checkpoint) {
        VbLineState state = checkpoints_.back();
        const std::size_t from = (checkpoints_.size() - 1) * kStateStride;
        for (std::size_t line = from; line < from + kStateStride; ++line) {
            state = VbStateAfter(Content(line), state);
        }
        checkpoints_.push_back(state);
    }
    VbLineState state = checkpoints_[checkpoint];
    for (std::size_t line = checkpoint * kStateStride; line < n; ++line) {
        state = VbStateAfter(Content(line), state);
    }
    return state;
}

const CodeTextView::Coloured& CodeTextView::ColouredLine(std::size_t n, const VbLineState* before) {
    if (const auto found = colouring_.find(n); found != colouring_.end()) return found->second;
    if (colouring_.size() >= kColouredKept) colouring_.clear();
    Coloured line;
    line.after =
        ColourVbLine(LineText(n), before != nullptr ? *before : StateBefore(n), line.spans);
    ++coloured_;
    return colouring_.emplace(n, std::move(line)).first->second;
}

const std::vector<VbSpan>& CodeTextView::Colouring(std::size_t n) {
    return ColouredLine(n, nullptr).spans;
}

void CodeTextView::UpdateMetrics() {
    const QFontMetricsF metrics(font());
    lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    charWidth_ = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('x')));
    UpdateScrollBars();
    viewport()->update();
}

void CodeTextView::UpdateScrollBars() {
    const auto shown = static_cast<long>(VisibleLineCount());
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::max(0L, static_cast<long>(LineCount()) - shown)));
    vertical->setPageStep(static_cast<int>(shown));
    vertical->setSingleStep(1);
    const double width = static_cast<double>(widest_) * charWidth_ + 2 * kMargin + 1;
    const int room = viewport()->width();
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, static_cast<int>(std::min(width, double{INT_MAX})) - room));
    horizontal->setPageStep(room);
    horizontal->setSingleStep(static_cast<int>(std::ceil(charWidth_)));
}

void CodeTextView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int width = viewport()->width();
    const std::size_t first = FirstVisibleLine();
    const qreal left = kMargin - horizontalScrollBar()->value();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QBrush highlight = palette().brush(group, QPalette::Highlight);
    const QBrush highlightedText = palette().brush(group, QPalette::HighlightedText);
    const CodeColours colours = CodeColoursFor(palette());
    painter.setPen(colours.text);
    const auto [from, to] = std::minmax(anchor_, caret_);

    VbLineState state{};
    const VbLineState* before = nullptr;  // the state that the line above left, once known
    std::size_t n =
        first + static_cast<std::size_t>(std::max(0, area.top() - kMargin) / lineHeight_);
    for (; n < LineCount(); ++n) {
        const int top = kMargin + static_cast<int>(n - first) * lineHeight_;
        if (top > area.bottom()) break;
        if (std::binary_search(marked_.begin(), marked_.end(), n)) {
            // A tint from the border to near the edge, where a text document's whole-line
            // mark ends, and the bar in the margin that says it without colour vision.
            painter.fillRect(QRect(kMargin, top, width - kMargin - 2, lineHeight_),
                             colours.markFill);
        }
        const Coloured& coloured = ColouredLine(n, before);
        state = coloured.after;
        before = &state;
        QTextLayout layout;
        LayOut(layout, n, &coloured.spans);
        QList<QTextLayout::FormatRange> selections;
        if (HasSelection() && from.line <= n && n <= to.line) {
            QTextLayout::FormatRange selected;
            selected.start = n == from.line ? static_cast<int>(from.column) : 0;
            const std::size_t end = n == to.line ? to.column : LineLength(n);
            selected.length = static_cast<int>(end) - selected.start;
            selected.format.setBackground(highlight);
            selected.format.setForeground(highlightedText);
            if (selected.length > 0) selections.push_back(selected);
            if (n < to.line) {
                // The line end is selected too: one cell after the line's text.
                const qreal textEnd = layout.lineAt(0).naturalTextWidth();
                painter.fillRect(QRectF(left + textEnd, top, charWidth_, lineHeight_), highlight);
            }
        }
        layout.draw(&painter, QPointF(left, top), selections);
        if (std::binary_search(marked_.begin(), marked_.end(), n)) {
            painter.fillRect(QRect(0, top, kMarkBarWidth, lineHeight_), colours.markBar);
        }
        if (n == caret_.line && hasFocus()) {
            const qreal x = left + layout.lineAt(0).cursorToX(static_cast<int>(caret_.column));
            painter.fillRect(QRectF(x, top, 1, lineHeight_),
                             palette().brush(group, QPalette::Text));
        }
    }
}

void CodeTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CodeTextView::scrollContentsBy(int, int) { viewport()->update(); }

void CodeTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) UpdateMetrics();
}

void CodeTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CodeTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool CodeTextView::MotionOf(const QKeyEvent& key, Motion& motion, bool& select) {
    struct KeyMotion {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Motion motion;
    };
    static const KeyMotion kKeyMotions[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Motion::kPreviousChar},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::kNextChar},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Motion::kPreviousWord},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Motion::kNextWord},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Motion::kPreviousLine},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Motion::kNextLine},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Motion::kPreviousPage},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Motion::kNextPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::kLineStart},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, Motion::kLineStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::kLineEnd},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, Motion::kLineEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Motion::kStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Motion::kEnd},
    };
    for (const KeyMotion& each : kKeyMotions) {
        select = key.matches(each.select);
        if (select || key.matches(each.move)) {
            motion = each.motion;
            return true;
        }
    }
    return false;
}

bool CodeTextView::event(QEvent* event) {
    // The keys that the view acts on are its own, before any shortcut of the window; the others
    // (Ctrl+Z, F7) go on to the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        Motion motion{};
        bool select = false;
        if (key.matches(QKeySequence::Copy) || key.matches(QKeySequence::SelectAll) ||
            MotionOf(key, motion, select)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

CodeTextView::Position CodeTextView::Moved(Position from, Motion motion) const {
    const std::size_t last = LineCount() - 1;
    const auto columnAt = [&](std::size_t line) -> Position {
        if (preferredX_ <= 0 || LineLength(line) == 0) return {line, 0};
        QTextLayout layout;
        LayOut(layout, line, nullptr);
        return {line, static_cast<std::size_t>(layout.lineAt(0).xToCursor(preferredX_))};
    };
    const std::string_view content = Content(from.line);
    const auto classAt = [&](std::size_t i) {
        return ClassOf(static_cast<unsigned char>(content[i]));
    };
    const std::size_t page = VisibleLineCount();
    switch (motion) {
        case Motion::kPreviousChar:
            if (from.column > 0) return {from.line, from.column - 1};
            if (from.line == 0) return from;
            return {from.line - 1, LineLength(from.line - 1)};
        case Motion::kNextChar:
            if (from.column < content.size()) return {from.line, from.column + 1};
            if (from.line == last) return from;
            return {from.line + 1, 0};
        case Motion::kPreviousWord: {
            if (from.column == 0) return Moved(from, Motion::kPreviousChar);
            std::size_t i = from.column;
            while (i > 0 && classAt(i - 1) == 0) --i;
            if (i > 0) {
                const int kind = classAt(i - 1);
                while (i > 0 && classAt(i - 1) == kind) --i;
            }
            return {from.line, i};
        }
        case Motion::kNextWord: {
            if (from.column == content.size()) return Moved(from, Motion::kNextChar);
            std::size_t i = from.column;
            const int kind = classAt(i);
            while (i < content.size() && classAt(i) == kind) ++i;
            while (i < content.size() && classAt(i) == 0) ++i;
            return {from.line, i};
        }
        case Motion::kPreviousLine:
            return from.line == 0 ? Position{} : columnAt(from.line - 1);
        case Motion::kNextLine:
            return from.line == last ? Position{last, LineLength(last)} : columnAt(from.line + 1);
        case Motion::kPreviousPage:
            return columnAt(from.line > page ? from.line - page : 0);
        case Motion::kNextPage:
            return columnAt(std::min(last, from.line + page));
        case Motion::kLineStart:
            return {from.line, 0};
        case Motion::kLineEnd:
            return {from.line, content.size()};
        case Motion::kStart:
            return {};
        case Motion::kEnd:
            return {last, LineLength(last)};
    }
    return from;
}

bool CodeTextView::Move(const QKeyEvent& key) {
    Motion motion{};
    bool select = false;
    if (!MotionOf(key, motion, select)) return false;
    const bool vertical = motion == Motion::kPreviousLine || motion == Motion::kNextLine ||
                          motion == Motion::kPreviousPage || motion == Motion::kNextPage;
    const qreal keptX = vertical ? (preferredX_ >= 0 ? preferredX_ : XOf(caret_)) : -1;
    preferredX_ = keptX;
    const auto [from, to] = std::minmax(anchor_, caret_);
    Position target;
    if (!select && HasSelection() && motion == Motion::kPreviousChar) {
        target = from;  // an arrow ends a selection at its side
    } else if (!select && HasSelection() && motion == Motion::kNextChar) {
        target = to;
    } else {
        target = Moved(caret_, motion);
    }
    if (motion == Motion::kPreviousPage || motion == Motion::kNextPage) {
        // The page goes by with the caret, which keeps its place in the view.
        QScrollBar* bar = verticalScrollBar();
        const int page = static_cast<int>(VisibleLineCount());
        bar->setValue(bar->value() + (motion == Motion::kNextPage ? page : -page));
    }
    SetCaret(target, select);
    preferredX_ = keptX;
    EnsureCaretVisible();
    return true;
}

void CodeTextView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (!Move(*event)) {
        event->ignore();
        return;
    }
    event->accept();
}

void CodeTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    SetCaret(PositionAt(event->position().toPoint()),
             event->modifiers().testFlag(Qt::ShiftModifier));
    dragging_ = true;
    event->accept();
}

void CodeTextView::DragTo(QPoint point) {
    dragPoint_ = point;
    SetCaret(PositionAt(point), true);
    EnsureCaretVisible();
}

void CodeTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !event->buttons().testFlag(Qt::LeftButton)) return;
    const QPoint point = event->position().toPoint();
    DragTo(point);
    // Beyond the view's edge the text scrolls on by itself while the button is held.
    if (viewport()->rect().contains(point)) {
        dragScroll_.stop();
    } else if (!dragScroll_.isActive()) {
        dragScroll_.start(50, this);
    }
}

void CodeTextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    dragScroll_.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (HasSelection() && clipboard->supportsSelection()) {
        clipboard->setText(SelectedText(), QClipboard::Selection);
    }
}

void CodeTextView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != dragScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    if (!dragging_) {
        dragScroll_.stop();
        return;
    }
    DragTo(dragPoint_);
}

void CodeTextView::SelectWordAt(Position at) {
    const std::string_view content = Content(at.line);
    if (content.empty()) return SetCaret(at);
    std::size_t begin = std::min(at.column, content.size() - 1);
    const int kind = ClassOf(static_cast<unsigned char>(content[begin]));
    std::size_t end = begin;
    while (begin > 0 && ClassOf(static_cast<unsigned char>(content[begin - 1])) == kind) --begin;
    while (end < content.size() && ClassOf(static_cast<unsigned char>(content[end])) == kind) ++end;
    SetCaret({at.line, begin});
    SetCaret({at.line, end}, true);
}

void CodeTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    SelectWordAt(PositionAt(event->position().toPoint()));
    dragging_ = false;
}

void CodeTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction("&Copy", [this] { Copy(); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(HasSelection());
    QAction* all = menu.addAction("Select &All", [this] { SelectAll(); });
    all->setShortcut(QKeySequence::SelectAll);
    if (!menuActions_.isEmpty()) {
        menu.addSeparator();
        menu.addActions(menuActions_);
    }
    menu.exec(event->globalPos());
}

}  // namespace stubsmith
