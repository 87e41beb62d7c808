// The widgets that stand for the toolkit's controls where Qt's own need a small change: a push
// button that reports its mouse presses, option buttons and check boxes that leave their
// state to the model, the painted picture box and line, and the image's picture.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/controls.h"

namespace stubsmith {

/// The font that a model's font name and size stand for: "MS Sans Serif", the design font of
/// 8 points, is the application's (the system's) font at its own size; any other name is asked
/// for as it is, at its size times the system font's scale (FormFontScale), so that it keeps
/// its place among the twips.
QFont ModelFont(std::string_view name, double pointSize);

/// The system font's size over the 8 points that the forms are designed for: the factor by
/// which the twips of a form grow, as its text does, in TwipScale. Read from the application's
/// font (QGuiApplication::font(), which the desktop's platform theme sets).
double FormFontScale();

/// A model's colour, 0xRRGGBB.
QColor ModelColor(std::uint32_t rgb);

/// The icon drawn from an SVG file (on disk or among Qt's resources), null when the file is
/// missing. The file is read once, when the icon is first drawn, and drawn once per size;
/// every call for the same file gives the same icon, so that the program's icon and its
/// windows' icons are drawn once between them.
QIcon SvgIcon(const std::filesystem::path& file);

/// A command button: it signals every mouse press and release. A mouse click reaches the
/// model as its press and its release (MouseReleased says whether it was over the button), so
/// the clicked() of a release is to be ignored (InMouseRelease tells it apart from a click of
/// the keyboard).
class CommandButtonWidget final : public QPushButton {
    Q_OBJECT

  public:
    using QPushButton::QPushButton;

    /// True while the widget handles a mouse release.
    bool InMouseRelease() const { return inMouseRelease_; }
    /// A split button: an arrow at its right, whose press asks for the button's menu.
    void SetSplit(bool split);
    bool Split() const { return split_; }
    /// The part of the button that the arrow takes, in its pixels; empty unless split.
    QRect ArrowRect() const;

  signals:
    /// A mouse button went down on the widget, after the widget has shown itself pressed:
    /// the button, the ShiftMask bits and the place in the widget's pixels.
    void MousePressed(stubsmith::MouseButton button, int shift, QPoint at);
    /// A mouse button came up, after the widget has shown itself released: `over` when the
    /// release was over the button, as one that clicks a button is.
    void MouseReleased(stubsmith::MouseButton button, bool over);
    /// The left button went down on the arrow of a split button.
    void MenuRequested();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// The button as the style draws it, with the focus frame (PaintFocusFrame) around its
    /// caption while it has the focus.
    void paintEvent(QPaintEvent* event) override;

  private:
    bool inMouseRelease_ = false;
    bool split_ = false;
    bool arrowPressed_ = false;  // the release of a press on the arrow is the menu's
};

/// Draws the focus frame of a button, an option button or a check box around `caption`, the
/// part of `widget` that its style frames for the focus: a line in the highlight colour. The
/// styles' own frames are faint, or not there at all where a button is the default button
/// (some draw a focused button as the default one), so that nothing changed when the focus
/// came; this one is seen at every scale.
void PaintFocusFrame(QWidget& widget, const QRect& caption);

/// An option button whose checked state only the model sets: a click reports, and changes
/// nothing by itself. It shows its focus with PaintFocusFrame. It is not auto-exclusive (the
/// model keeps the group), so Qt's accessibility would call it a check box: it tells screen
/// readers it is a radio button (InstallAccessibleFactory).
class OptionButtonWidget final : public QRadioButton {
    Q_OBJECT

  public:
    using QRadioButton::QRadioButton;

  protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;
};

/// Makes Qt's accessibility describe the program's own widgets as what they are; once, before
/// the first widget is made.
void InstallAccessibleFactory();

/// A three-state check box whose state only the model sets. It shows its focus with
/// PaintFocusFrame.
class CheckBoxWidget final : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;
};

/// A picture box: paints the lines drawn on it from its top left, line by line, each run in
/// its colour, in its font. It keeps its own copy, so it paints without the model.
class PictureBoxWidget final : public QWidget {
  public:
    explicit PictureBoxWidget(QWidget* parent);
    /// What the box shows now.
    void SetDrawing(std::vector<DrawnLine> lines, QFont font);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<DrawnLine> lines_;
    QFont font_;
};

/// An image: its picture, an SVG file, is drawn at the widget's size when the widget is first
/// seen at that size, so that pages not shown cost nothing while a window comes up.
class PictureLabel final : public QLabel {
  public:
    explicit PictureLabel(QWidget* parent);
    /// The picture's file; empty for none.
    void SetPicture(std::filesystem::path file);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Draw();

    std::filesystem::path file_;
    QSize drawn_;
    qreal drawnRatio_ = 0;
};

class VbHighlighter;

/// Code to read: read-only, fixed-pitch, coloured as Visual Basic in the palette's light or
/// dark set, tabs at four cells, its marked lines (the new ones) tinted with a bar in the
/// margin. It follows a change of the palette.
class CodePreviewWidget final : public QPlainTextEdit {
  public:
    explicit CodePreviewWidget(QWidget* parent);
    /// The marked lines: (first line, count) pairs, lines counted from 0.
    void SetMarks(std::vector<std::pair<int, int>> marks);
    /// The character cells from one tab stop to the next.
    void SetTabColumns(int columns);
    int TabColumns() const { return tabColumns_; }

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void ShowMarks();
    void SetTabStops();

    VbHighlighter* highlighter_;
    std::vector<std::pair<int, int>> marks_;
    int tabColumns_ = 4;
};

/// The bar between two panes: the pointer shows that it moves up and down, and a drag with the
/// left button reports where the bar's top would stand in its parent, in pixels.
class SplitterWidget final : public QWidget {
  public:
    explicit SplitterWidget(QWidget* parent);
    /// Called while the bar is dragged, with the top it would have in the parent.
    std::function<void(int top)> onDragged;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int grip_ = -1;  // where in the bar the drag holds it; -1 while not dragged
};

/// A line one pixel wide between two points of the widget.
class LineWidget final : public QWidget {
  public:
    explicit LineWidget(QWidget* parent);
    /// The ends in the widget's own pixels, and the colour.
    void SetLine(QPoint from, QPoint to, QColor color);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPoint from_;
    QPoint to_;
    QColor color_;
};

}  // namespace stubsmith
