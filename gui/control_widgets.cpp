// The widgets that stand for the toolkit's controls.
#include "gui/control_widgets.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSvgRenderer>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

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

// Renders an SVG file (on disk or among Qt's resources) at `size` device-independent pixels
// for a device pixel ratio; a null pixmap when the file is missing or not SVG.
QPixmap RenderSvgUncached(const std::filesystem::path& file, QSize size, qreal ratio) {
    const QString name = QString::fromStdString(file.string());
    if (size.isEmpty() || !QFileInfo(name).isFile()) return {};
    QSvgRenderer renderer(name);
    if (!renderer.isValid()) return {};
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// The pages share their pictures, and a picture is set more than once as a window comes up:
// each file is drawn once per size. Drawing is most of the time a window takes to appear.
QPixmap RenderSvg(const std::filesystem::path& file, QSize size, qreal ratio) {
    using Key = std::tuple<std::string, int, int, qreal>;
    static std::map<Key, QPixmap> cache;
    const Key key{file.string(), size.width(), size.height(), ratio};
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    QPixmap pixmap = RenderSvgUncached(file, size, ratio);
    // Only what was drawn is kept: a file that appears later is still found.
    if (!pixmap.isNull()) cache.emplace(key, pixmap);
    return pixmap;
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
    if (const std::optional<MouseButton> button = ModelButton(event->button())) {
        emit MousePressed(*button, ShiftBits(event->modifiers()), event->position().toPoint());
    }
}

void CommandButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Over the button as Qt's own click judges it: the pointer on the button, and the button
    // still down (a pointer that left while pressed and came back counts).
    const bool over = isDown() && hitButton(event->position().toPoint());
    inMouseRelease_ = true;
    QPushButton::mouseReleaseEvent(event);
    inMouseRelease_ = false;
    if (const std::optional<MouseButton> button = ModelButton(event->button())) {
        emit MouseReleased(*button, over);
    }
}

void PaintFocusFrame(QWidget& widget, const QRect& caption) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // One pixel wide at any scale, on whole pixels.
    painter.setPen(QPen(widget.palette().color(QPalette::Active, QPalette::Highlight), 1));
    painter.setBrush(Qt::NoBrush);
    const QRectF frame = QRectF(caption.intersected(widget.rect())).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(frame, 2, 2);
}

void CommandButtonWidget::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QStyleOptionButton option;
    initStyleOption(&option);
    PaintFocusFrame(*this, style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this));
}

void OptionButtonWidget::paintEvent(QPaintEvent* event) {
    QRadioButton::paintEvent(event);
    if (!hasFocus()) return;
    QStyleOptionButton option;
    initStyleOption(&option);
    PaintFocusFrame(*this, style()->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, this));
}

void CheckBoxWidget::paintEvent(QPaintEvent* event) {
    QCheckBox::paintEvent(event);
    if (!hasFocus()) return;
    QStyleOptionButton option;
    initStyleOption(&option);
    PaintFocusFrame(*this, style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this));
}

PictureBoxWidget::PictureBoxWidget(QWidget* parent) : QWidget(parent) {}

void PictureBoxWidget::SetDrawing(std::vector<DrawnLine> lines, QFont font) {
    lines_ = std::move(lines);
    font_ = std::move(font);
    update();
}

void PictureBoxWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    const QFontMetrics metrics = painter.fontMetrics();
    int y = metrics.ascent();
    for (const DrawnLine& line : lines_) {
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

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

void PictureLabel::SetPicture(std::filesystem::path file) {
    file_ = std::move(file);
    drawn_ = QSize();
    if (isVisible()) Draw();
}

void PictureLabel::showEvent(QShowEvent* event) {
    Draw();
    QLabel::showEvent(event);
}

void PictureLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (isVisible()) Draw();
}

void PictureLabel::Draw() {
    if (drawn_ == size() && drawnRatio_ == devicePixelRatioF()) return;
    drawn_ = size();
    drawnRatio_ = devicePixelRatioF();
    setPixmap(file_.empty() ? QPixmap() : RenderSvg(file_, size(), drawnRatio_));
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
