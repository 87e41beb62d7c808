// The widgets that stand for the toolkit's controls where Qt's own need a small change: a push
// button that reports its mouse presses, option buttons and check boxes that leave their
// state to the model, and the painted picture box and line.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string_view>

#include "toolkit/controls.h"

namespace stubsmith {

/// The font that a model's font name and size stand for: "MS Sans Serif" is the system's
/// sans-serif font at a whole 8 points; any other name is asked for as it is, at its size.
QFont ModelFont(std::string_view name, double pointSize);

/// A model's colour, 0xRRGGBB.
QColor ModelColor(std::uint32_t rgb);

/// A command button: every mouse press goes to `onMousePress`; the click that a left press
/// makes runs in the model at the press, so the clicked() of its release is to be ignored
/// (InMouseRelease tells it apart from a click of the keyboard).
class CommandButtonWidget final : public QPushButton {
  public:
    using QPushButton::QPushButton;

    /// The button, the ShiftMask bits and the place in the widget's pixels.
    std::function<void(MouseButton button, int shift, QPoint at)> onMousePress;
    /// True while the widget handles a mouse release.
    bool InMouseRelease() const { return inMouseRelease_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool inMouseRelease_ = false;
};

/// An option button whose checked state only the model sets: a click reports, and changes
/// nothing by itself.
class OptionButtonWidget final : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    void nextCheckState() override {}
};

/// A three-state check box whose state only the model sets.
class CheckBoxWidget final : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    void nextCheckState() override {}
};

/// A picture box: paints the lines the model has drawn on it from its top left, line by line,
/// each run in its colour, in the box's font.
class PictureBoxWidget final : public QWidget {
  public:
    PictureBoxWidget(const PictureBox& box, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const PictureBox& box_;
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
