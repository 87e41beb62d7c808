// Twips and pixels.
#include "gui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "gui/control_widgets.h"

namespace stubsmith {

namespace {
constexpr double kTwipsPerInch = 1440.0;
}  // namespace

TwipScale TwipScale::OfScreen(const QScreen* screen) {
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return TwipScale(screen != nullptr ? screen->logicalDotsPerInch() : 96.0, FormFontScale());
}

TwipScale TwipScale::OfWidget(const QWidget& widget) { return OfScreen(widget.screen()); }

int TwipScale::ToPixels(int twips) const {
    return static_cast<int>(std::lround(twips * logicalDpi_ * fontScale_ / kTwipsPerInch));
}

int TwipScale::ToTwips(int pixels) const {
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / (logicalDpi_ * fontScale_)));
}

QRect TwipScale::ToPixels(const Rect& rect) const {
    return QRect(ToPixels(rect.left), ToPixels(rect.top), ToPixels(rect.width),
                 ToPixels(rect.height));
}

}  // namespace stubsmith
