// The widgets that stand for the toolkit's controls.
#include "gui/control_widgets.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <optional>

#include "gui/key_stroke.h"
#include "gui/text_bridge.h"

namespace stubsmith {

namespace {

// The model's forms are laid out for this font, whose 8.25 points the system's sans-serif
// font matches best at a whole 8.
constexpr std::string_view kModelDefaultFont = "MS Sans Serif";
constexpr double kDefaultFontPoints = 8.0;

std::optional<MouseButton> ModelButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return MouseButton::kLeft;
        case Qt::RightButton:
            return MouseButton::kRight;
        case Qt::MiddleButton:
            return MouseButton::kMiddle;
        default:
            return std::nullopt;
    }
}

}  // namespace

QColor ModelColor(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                  static_cast<int>(rgb & 0xff));
}

QFont ModelFont(std::string_view name, double pointSize) {
    if (name == kModelDefaultFont) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(kDefaultFontPoints);
        return font;
    }
    QFont font(ToQString(name));
    if (pointSize > 0) font.setPointSizeF(pointSize);
    return font;
}

void CommandButtonWidget::mousePressEvent(QMouseEvent* event) {
    // The widget shows itself pressed first: a handler that opens a modal window takes the
    // focus, and the button then comes up again by itself.
    QPushButton::mousePressEvent(event);
    const std::optional<MouseButton> button = ModelButton(event->button());
    if (button && onMousePress) {
        onMousePress(*button, ShiftBits(event->modifiers()), event->position().toPoint());
    }
}

void CommandButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
    inMouseRelease_ = true;
    QPushButton::mouseReleaseEvent(event);
    inMouseRelease_ = false;
}

PictureBoxWidget::PictureBoxWidget(const PictureBox& box, QWidget* parent)
    : QWidget(parent), box_(box) {}

void PictureBoxWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(ModelFont(box_.FontName(), box_.FontSize()));
    const QFontMetrics metrics = painter.fontMetrics();
    int y = metrics.ascent();
    for (const DrawnLine& line : box_.Drawn()) {
        int x = 0;
        for (const TextRun& run : line) {
            const QString text = ToQString(run.text);
            painter.setPen(ModelColor(run.color));
            painter.drawText(x, y, text);
            x += metrics.horizontalAdvance(text);
        }
        y += metrics.lineSpacing();
    }
}

LineWidget::LineWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::SetLine(QPoint from, QPoint to, QColor color) {
    from_ = from;
    to_ = to;
    color_ = color;
    update();
}

void LineWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // One pixel wide at any scale: through the middle of the pixels it covers.
    painter.setPen(QPen(color_, 1));
    const QPointF middle(0.5, 0.5);
    painter.drawLine(QLineF(QPointF(from_) + middle, QPointF(to_) + middle));
}

}  // namespace stubsmith
