// The screen service of the windows.
#include "gui/qt_screen.h"

#include <QGuiApplication>
#include <QScreen>

#include "gui/twips.h"

namespace stubsmith {

Size QtScreen::ScreenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const TwipScale scale = TwipScale::OfScreen(screen);
    const QSize pixels = screen->size();
    return {scale.ToTwips(pixels.width()), scale.ToTwips(pixels.height())};
}

ScreenArea QtScreen::FreeArea() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const TwipScale scale = TwipScale::OfScreen(screen);
    const QRect free = screen->availableGeometry();
    return {scale.ToTwips(free.left()), scale.ToTwips(free.top()), scale.ToTwips(free.width()),
            scale.ToTwips(free.height())};
}

}  // namespace stubsmith
