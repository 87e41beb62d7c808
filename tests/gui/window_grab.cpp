// Pictures of another program's windows on an X server, for the tests that run the installed
// program: saves what a window (or the whole screen) shows as a PNG, and with --find-picture
// says whether the wizard's first page shows its picture there, pixel for pixel as the
// program's own artwork draws at the size that the wizard's design gives it.
//
//     stubsmith-window-grab WINDOW|root OUT.png [--find-picture]
//
// WINDOW is a window id as xdotool prints it. Exit status: 0 saved (and found), 1 not found,
// 2 the window could not be grabbed or the picture not saved.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "gui/form_view.h"
#include "gui/twips.h"
#include "wizard/wizard_form.h"

using namespace stubsmith;

namespace {

// The first page's picture as the wizard draws it: the design's file at the design's size.
QImage FirstPagePicture(const QScreen& screen) {
    WizardControls design;
    const Image& slide = design.imgSlide(0);
    const QSize size = TwipScale::OfScreen(&screen).ToPixels(slide.Geometry()).size();
    QSvgRenderer renderer(QString::fromStdString(
        (DefaultResourceDir() / "pictures" / (slide.Picture() + ".svg")).string()));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

// Whether `picture`'s opaque pixels stand in `shot` with their corner at (x, y).
bool MatchesAt(const QImage& shot, const QImage& picture, int x, int y) {
    for (int row = 0; row < picture.height(); ++row) {
        const auto* want = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
        const auto* have = reinterpret_cast<const QRgb*>(shot.constScanLine(y + row)) + x;
        for (int column = 0; column < picture.width(); ++column) {
            if (qAlpha(want[column]) == 255 &&
                (have[column] & 0xffffff) != (want[column] & 0xffffff)) {
                return false;
            }
        }
    }
    return true;
}

std::optional<QPoint> Find(const QImage& shot, const QImage& picture) {
    for (int y = 0; y + picture.height() <= shot.height(); ++y) {
        for (int x = 0; x + picture.width() <= shot.width(); ++x) {
            if (MatchesAt(shot, picture, x, y)) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const bool findPicture = argc == 4 && std::strcmp(argv[3], "--find-picture") == 0;
    if (argc != 3 && !findPicture) {
        std::cerr << "usage: stubsmith-window-grab WINDOW|root OUT.png [--find-picture]\n";
        return 2;
    }
    QApplication qt(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool root = std::strcmp(argv[1], "root") == 0;
    const WId window = root ? 0 : static_cast<WId>(std::stoull(argv[1], nullptr, 0));
    const QImage shot = screen->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::cerr << "stubsmith-window-grab: cannot grab window " << argv[1] << " into " << argv[2]
                  << "\n";
        return 2;
    }
    if (!findPicture) return 0;
    const QImage picture = FirstPagePicture(*screen);
    if (const std::optional<QPoint> at = Find(shot, picture)) {
        std::cout << "the picture of " << picture.width() << "x" << picture.height()
                  << " pixels stands at " << at->x() << "," << at->y() << "\n";
        return 0;
    }
    std::cout << "no picture of " << picture.width() << "x" << picture.height() << " pixels\n";
    return 1;
}
