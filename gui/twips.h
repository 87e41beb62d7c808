// Twips and pixels: the model's geometry is in twips (1440 to the inch, 15 to a pixel at
// 96 dpi), a widget's in the screen's device-independent pixels.
#pragma once

#include <QPoint>
#include <QRect>

#include "toolkit/controls.h"

class QScreen;
class QWidget;

namespace stubsmith {

/// The size of a twip in pixels on one screen: 1/15 at a logical 96 dpi, in proportion to
/// the screen's logical dpi, and to the system font's size over the forms' design font of 8
/// points (FormFontScale), so that a form grows with its text as it does with the dpi. Under
/// Qt's own scaling (QT_SCALE_FACTOR, a high-density screen) the logical dpi stays 96 and Qt
/// multiplies the pixels itself.
class TwipScale {
  public:
    explicit TwipScale(double logicalDpi = 96.0, double fontScale = 1.0)
        : logicalDpi_(logicalDpi), fontScale_(fontScale) {}
    /// The scale of `screen` with the system font's; of the primary screen when it is null.
    static TwipScale OfScreen(const QScreen* screen);
    /// The scale of the screen that `widget`'s window stands on.
    static TwipScale OfWidget(const QWidget& widget);

    double LogicalDpi() const { return logicalDpi_; }
    double FontScale() const { return fontScale_; }
    /// twips / 15 × (logical dpi / 96) × font scale, rounded to the nearest pixel.
    int ToPixels(int twips) const;
    /// The inverse of ToPixels, rounded to the nearest twip.
    int ToTwips(int pixels) const;
    QPoint ToPixels(int xTwips, int yTwips) const { return {ToPixels(xTwips), ToPixels(yTwips)}; }
    /// A rectangle: its corner and its size, each converted.
    QRect ToPixels(const Rect& rect) const;

  private:
    double logicalDpi_;
    double fontScale_;
};

}  // namespace stubsmith
