// The widgets that stand for the toolkit's controls.
#include "gui/control_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QSvgRenderer>
#include <QTextBlock>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "gui/code_colours.h"
#include "gui/key_stroke.h"
#include "gui/text_bridge.h"
#include "gui/vb_highlighter.h"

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

// An SVG file as an icon. Qt's own engine for SVG files is a plugin that reads the file to
// check it, and again for every size it draws: on X11 a window's icon is drawn at four sizes
// as the window is made, the application's and the window's each. This one reads the file
// once, when it is first drawn, and keeps what it drew.
class SvgIconEngine final : public QIconEngine {
  public:
    explicit SvgIconEngine(QString file) : file_(std::move(file)) {}

    QIconEngine* clone() const override { return new SvgIconEngine(file_); }
    QString key() const override { return QStringLiteral("stubsmith.svg"); }
    // Made only for a file that is there, which is read when the icon is first drawn: a
    // window that takes the icon asks whether it is null, and it is not; a file that is no
    // SVG draws nothing.
    bool isNull() override { return false; }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize fitted = Renderer().defaultSize();
        if (!fitted.isNull()) fitted.scale(size, Qt::KeepAspectRatio);
        return fitted;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        QSize size = rect.size();
        if (painter->device() != nullptr) size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const auto key = std::make_tuple(size.width(), size.height(), static_cast<int>(mode));
        if (const auto found = drawn_.find(key); found != drawn_.end()) return found->second;
        const QSize fitted = actualSize(size, mode, state);
        if (!Renderer().isValid() || fitted.isEmpty()) return {};
        QPixmap pixmap(fitted);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        Renderer().render(&painter);
        painter.end();
        // A disabled or selected icon is the style's rendering of the normal one.
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            const QPixmap generated =
                QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            if (!generated.isNull()) pixmap = generated;
        }
        drawn_.emplace(key, pixmap);
        return pixmap;
    }

  private:
    QSvgRenderer& Renderer() {
        if (!renderer_) renderer_ = std::make_unique<QSvgRenderer>(file_);
        return *renderer_;
    }

    QString file_;
    std::unique_ptr<QSvgRenderer> renderer_;
    std::map<std::tuple<int, int, int>, QPixmap> drawn_;
};

// The icons made so far, by file; they go with the application, before the pixmaps they hold
// could outlive it.
std::map<std::string, QIcon>& Icons() {
    static std::map<std::string, QIcon> icons;
    static const bool cleared = (qAddPostRoutine([] { Icons().clear(); }), true);
    (void)cleared;
    return icons;
}

// An option button as a screen reader should hear it: a radio button, checkable, checked
// as the model has it, pressed by its one action.
class OptionButtonAccessible final : public QAccessibleWidget {
  public:
    explicit OptionButtonAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::RadioButton) {
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }

    QString text(QAccessible::Text t) const override {
        QString said = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && said.isEmpty()) {
            said = Button()->text();
            said.remove(QLatin1Char('&'));
        }
        return said;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isEnabled()) {
            Button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* AccessibleOf(const QString& key, QObject* object) {
    if (key == QLatin1String("stubsmith::OptionButtonWidget") && object->isWidgetType()) {
        return new OptionButtonAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleFactory() {
    static const bool installed = (QAccessible::installFactory(AccessibleOf), true);
    (void)installed;
}

QIcon SvgIcon(const std::filesystem::path& file) {
    std::map<std::string, QIcon>& icons = Icons();
    if (const auto found = icons.find(file.string()); found != icons.end()) return found->second;
    const QString name = QString::fromStdString(file.string());
    // A file that appears later is still found.
    if (!QFileInfo(name).isFile()) return {};
    return icons.emplace(file.string(), QIcon(new SvgIconEngine(name))).first->second;
}

QColor ModelColor(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                  static_cast<int>(rgb & 0xff));
}

namespace {

// The application font's size in points; from its pixels where it is given in pixels.
double ApplicationFontPoints() {
    const QFont font = QGuiApplication::font();
    if (font.pointSizeF() > 0) return font.pointSizeF();
    if (font.pixelSize() > 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
        return font.pixelSize() * 72.0 / dpi;
    }
    return kDefaultFontPoints;
}

}  // namespace

double FormFontScale() {
    // Without an application (the tests of the layers below) the design's own size.
    if (QCoreApplication::instance() == nullptr) return 1.0;
    return ApplicationFontPoints() / kDefaultFontPoints;
}

QFont ModelFont(std::string_view name, double pointSize) {
    if (name == kModelDefaultFont) {
        // The application's font as it is, its hint too: Qt looks up the fallbacks of a
        // family once per hint, and the application's font has already had them looked up.
        QFont font = QGuiApplication::font();
        font.setPointSizeF(ApplicationFontPoints());
        return font;
    }
    QFont font(ToQString(name));
    if (pointSize > 0) font.setPointSizeF(pointSize * FormFontScale());
    return font;
}

void CommandButtonWidget::SetSplit(bool split) {
    if (split == split_) return;
    split_ = split;
    update();
}

QRect CommandButtonWidget::ArrowRect() const {
    if (!split_) return {};
    const int width = std::max(12, height() / 2 + 4);
    return QRect(this->width() - width, 0, width, height());
}

void CommandButtonWidget::mousePressEvent(QMouseEvent* event) {
    if (split_ && event->button() == Qt::LeftButton &&
        ArrowRect().contains(event->position().toPoint())) {
        arrowPressed_ = true;
        event->accept();
        emit MenuRequested();
        return;
    }
    // The widget shows itself pressed first: a handler that opens a modal window takes the
    // focus, and the button then comes up again by itself.
    QPushButton::mousePressEvent(event);
    if (const std::optional<MouseButton> button = ModelButton(event->button())) {
        emit MousePressed(*button, ShiftBits(event->modifiers()), event->position().toPoint());
    }
}

void CommandButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (arrowPressed_ && event->button() == Qt::LeftButton) {
        arrowPressed_ = false;
        event->accept();
        return;
    }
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
    if (split_) {
        // The arrow, and a line that parts it from the caption.
        QPainter painter(this);
        QStyleOption arrow;
        arrow.initFrom(this);
        const QRect area = ArrowRect();
        const int inset = std::max(4, height() / 5);
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Mid));
        painter.drawLine(area.left(), inset, area.left(), height() - inset - 1);
        arrow.rect = area.adjusted(2, inset, -2, -inset);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
    }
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
            // The design's black and blue, or the dark palette's text and link colours.
            painter.setPen(PageTextColour(run.color, palette()));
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

CodePreviewWidget::CodePreviewWidget(QWidget* parent)
    : QPlainTextEdit(parent), highlighter_(new VbHighlighter(document(), palette())) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    SetTabStops();
}

void CodePreviewWidget::SetTabColumns(int columns) {
    if (columns == tabColumns_) return;
    tabColumns_ = columns;
    SetTabStops();
}

void CodePreviewWidget::SetTabStops() {
    setTabStopDistance(tabColumns_ * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
}

void CodePreviewWidget::SetMarks(std::vector<std::pair<int, int>> marks) {
    marks_ = std::move(marks);
    ShowMarks();
}

void CodePreviewWidget::ShowMarks() {
    const CodeColours colours = CodeColoursFor(palette());
    QList<QTextEdit::ExtraSelection> selections;
    for (const auto& [first, count] : marks_) {
        for (int line = first; line < first + count; ++line) {
            QTextEdit::ExtraSelection mark;
            mark.format.setBackground(colours.markFill);
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            mark.cursor = QTextCursor(document()->findBlockByNumber(line));
            selections.push_back(mark);
        }
    }
    setExtraSelections(selections);
    viewport()->update();
}

void CodePreviewWidget::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        highlighter_->SetPalette(palette());
        ShowMarks();
    } else if (event->type() == QEvent::FontChange) {
        SetTabStops();
    }
}

void CodePreviewWidget::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (marks_.empty()) return;
    // The bar stands in the document's margin, left of the text.
    QPainter painter(viewport());
    const QColor bar = CodeColoursFor(palette()).markBar;
    const QPointF offset = contentOffset();
    for (const auto& [first, count] : marks_) {
        for (int line = first; line < first + count; ++line) {
            const QTextBlock block = document()->findBlockByNumber(line);
            if (!block.isValid()) continue;
            const QRectF box = blockBoundingGeometry(block).translated(offset);
            if (box.bottom() < 0 || box.top() > viewport()->height()) continue;
            painter.fillRect(QRectF(0, box.top(), kMarkBarWidth, box.height()), bar);
        }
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
    // The design's light and dark lines of a groove are the palette's, in a dark palette,
    // where a white line would glare.
    QColor colour = color_;
    if (IsDarkPalette(palette())) {
        if (colour == QColor(Qt::white)) colour = palette().color(QPalette::Light);
        if (colour == QColor(0x80, 0x80, 0x80)) colour = palette().color(QPalette::Dark);
    }
    // One pixel wide at any scale: through the middle of the pixels it covers.
    painter.setPen(QPen(colour, 1));
    const QPointF middle(0.5, 0.5);
    painter.drawLine(QLineF(QPointF(from_) + middle, QPointF(to_) + middle));
}

SplitterWidget::SplitterWidget(QWidget* parent) : QWidget(parent) { setCursor(Qt::SplitVCursor); }

void SplitterWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    grip_ = event->position().toPoint().y();
}

void SplitterWidget::mouseMoveEvent(QMouseEvent* event) {
    if (grip_ < 0 || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    const int top = mapToParent(event->position().toPoint()).y() - grip_;
    if (onDragged && top != y()) onDragged(top);
}

void SplitterWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) grip_ = -1;
    QWidget::mouseReleaseEvent(event);
}

void SplitterWidget::paintEvent(QPaintEvent*) {
    // The style's own handle, as QSplitter draws it: the bar reads as one to move.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // No State_Horizontal: the panes stand one above the other, as in a vertical QSplitter.
    option.state &= ~QStyle::State_Horizontal;
    if (grip_ >= 0) option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
}

}  // namespace stubsmith
