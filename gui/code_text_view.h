// The text of a code window: a read-only view of a module's bytes as they are, in the code
// page they are stored in, with an index of where each line starts, laying out and colouring
// only the lines in sight.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QString>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/text_lines.h"
#include "gui/vb_highlighter.h"

class QTextLayout;

namespace stubsmith {

/// Where each line of a text starts. A line ends as LineAt ends it (CR LF, LF or a CR alone);
/// after a text's last line end comes one more, empty line, as an editor shows it, so a text
/// with n line ends has n + 1 lines. Four bytes a line: texts are modules, well below 4 GiB
/// (a longer text is indexed up to 4 GiB).
class LineIndex {
  public:
    LineIndex() : starts_{0} {}
    explicit LineIndex(std::string_view text);

    std::size_t Count() const { return starts_.size(); }
    /// Line `n` (below Count()) of `text`, the text indexed.
    TextLine Line(std::string_view text, std::size_t n) const;
    /// The number of the line that holds byte `offset`; the last line for the end of the text.
    std::size_t LineOf(std::size_t offset) const;
    /// The numbers of the lines of `text` that lie wholly inside `ranges`, as LinesWithin of
    /// text_lines.h finds them (the lines an insertion added), found through the index: the
    /// time goes with the ranges, not with the text.
    std::vector<std::size_t> LinesWithin(std::string_view text,
                                         const std::vector<ByteRange>& ranges) const;
    /// The most character cells a line may take, each tab counted as kTabColumns.
    std::size_t WidestLine() const { return widest_; }

    /// Tab stops are this many character cells apart.
    static constexpr std::size_t kTabColumns = 4;

  private:
    std::vector<std::uint32_t> starts_;
    std::size_t widest_ = 0;
};

/// A read-only, fixed-pitch view of a module's text, coloured as Visual Basic where it is
/// seen: the lines shown, and those the user scrolls to. The text can be selected with the
/// mouse (click, drag, Shift+click, a double-click for a word) and the keyboard (the arrows,
/// Home, End, PageUp, PageDown, Ctrl+Home, Ctrl+End, with Shift to select; Ctrl+A), and
/// copied (Ctrl+C, or the context menu) as text. Lines can be marked as new.
class CodeTextView final : public QAbstractScrollArea {
  public:
    /// A place in the text: a line and a character of it, 0 to the line's length.
    struct Position {
        std::size_t line = 0;
        std::size_t column = 0;

        auto operator<=>(const Position&) const = default;
    };

    explicit CodeTextView(QWidget* parent = nullptr);
    ~CodeTextView() override;

    /// Shows `text`, a module's bytes in `codePage` (1252, or 65001 for UTF-8, or the code
    /// page of an Office document's project): the view goes to its start, and the marks and
    /// the selection go. Bytes that the code page does not define are shown as Windows-1252.
    void SetText(std::string text, int codePage = 1252);
    std::string_view Text() const { return text_; }
    /// The code page the text is shown in: the one given, or 1252 when the text was not
    /// valid in it.
    int CodePage() const { return codePage_; }
    /// The lines, counted in characters as shown (UTF-16 units).
    const LineIndex& Lines() const { return lines_; }
    /// The numbers of the lines that lie wholly inside `ranges` of the bytes of Text() (the
    /// lines an insertion added), as LineIndex::LinesWithin finds them.
    std::vector<std::size_t> LinesWithin(const std::vector<ByteRange>& ranges) const;
    std::size_t LineCount() const { return lines_.Count(); }
    /// Line `n` as shown, without its line end.
    QString LineText(std::size_t n) const;

    /// Marks the lines numbered `lines` (sorted, from 0) as new: they stand out.
    void SetMarkedLines(std::vector<std::size_t> lines);
    const std::vector<std::size_t>& MarkedLines() const { return marked_; }

    Position Caret() const { return caret_; }
    /// The other end of the selection; the caret when nothing is selected.
    Position Anchor() const { return anchor_; }
    /// Moves the caret to `at` (kept inside the text); with `keepAnchor` the selection runs
    /// from the anchor to it, else nothing is selected.
    void SetCaret(Position at, bool keepAnchor = false);
    void SelectAll();
    bool HasSelection() const { return anchor_ != caret_; }
    /// The selected characters, each line break as "\n".
    QString SelectedText() const;
    /// Puts the selected text on the clipboard.
    void Copy() const;

    /// Scrolls as little as needed to bring the caret into sight.
    void EnsureCaretVisible();
    /// The line shown at the top.
    std::size_t FirstVisibleLine() const;
    /// How many lines the view shows whole.
    std::size_t VisibleLineCount() const;
    /// The place `at` as the caret stands there, in the viewport's coordinates.
    QRect PlaceRect(Position at) const;
    QRect CaretRect() const { return PlaceRect(caret_); }
    /// The place under a point of the viewport.
    Position PositionAt(QPoint point) const;

    /// The colouring of line `n`, coloured now unless it was already; valid until the next
    /// line is coloured.
    const std::vector<VbSpan>& Colouring(std::size_t n);
    /// How many lines have been coloured since the text was set.
    std::size_t ColouredLineCount() const { return coloured_; }

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  public:
    /// Actions the context menu shows after its own (the host's commands on the module).
    void SetMenuActions(QList<QAction*> actions) { menuActions_ = std::move(actions); }

  private:
    QList<QAction*> menuActions_;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    struct Coloured {
        std::vector<VbSpan> spans;
        VbLineState after = VbLineState::kCode;
    };
    enum class Motion;

    std::string_view Content(std::size_t n) const;
    std::size_t LineLength(std::size_t n) const;
    // Line `n` laid out on one line, coloured when `coloured`.
    void LayOut(QTextLayout& layout, std::size_t n, const std::vector<VbSpan>* spans) const;
    qreal XOf(Position at) const;
    VbLineState StateBefore(std::size_t n);
    const Coloured& ColouredLine(std::size_t n, const VbLineState* before);
    void UpdateMetrics();
    void UpdateScrollBars();
    // The motion of a key, and whether it selects; false for a key that moves nothing.
    static bool MotionOf(const QKeyEvent& key, Motion& motion, bool& select);
    bool Move(const QKeyEvent& key);
    Position Moved(Position from, Motion motion) const;
    void SelectWordAt(Position at);
    void DragTo(QPoint point);

    // The characters as shown, one unit each: the text itself in Windows-1252; for another
    // code page its UTF-16 text, and beside it one byte per unit for the colouring's line
    // states and the word motions (ASCII as it is, any other character as a letter).
    std::string_view Units() const { return codePage_ == 1252 ? std::string_view(text_) : units_; }

    std::string text_;
    int codePage_ = 1252;
    std::string units_;
    QString wide_;
    LineIndex lines_;
    std::size_t widest_ = 0;  // the most character cells a line may take
    std::vector<std::size_t> marked_;
    Position caret_;
    Position anchor_;
    qreal preferredX_ = -1;  // where Up and Down keep the caret; < 0 for the caret's own
    // The state at the start of every kStateStride-th line, as far as known.
    std::vector<VbLineState> checkpoints_;
    std::unordered_map<std::size_t, Coloured> colouring_;
    std::size_t coloured_ = 0;
    int lineHeight_ = 1;
    qreal charWidth_ = 1;
    QBasicTimer dragScroll_;
    QPoint dragPoint_;
    bool dragging_ = false;
};

}  // namespace stubsmith
