// The help service of the windows.
#include "gui/qt_help.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <filesystem>

#include "core/messages.h"
#include "gui/text_bridge.h"

namespace stubsmith {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 560;

// The window's place when it first opens: its usual size, cut to the screen's free area
// with room for the window's frame, in the middle of that area.
QRect FirstPlace(const QScreen& screen) {
    const QRect free = screen.availableGeometry();
    constexpr int kFrame = 48;  // the title bar and borders that the window manager adds
    const QSize size = QSize(kWidth, kHeight).boundedTo(free.size() - QSize(kFrame, kFrame));
    QRect place(QPoint(), size.expandedTo(QSize(1, 1)));
    place.moveCenter(free.center());
    return place;
}

}  // namespace

QtHelpService::QtHelpService() = default;

QtHelpService::~QtHelpService() = default;

void QtHelpService::ShowTopic(const std::string& helpFile, int contextId) {
    if (!browser_) {
        browser_ = std::make_unique<QTextBrowser>();
        browser_->setOpenExternalLinks(true);
        // On the screen of the window that asked for help, where the user is.
        const QWidget* asking = QApplication::activeWindow();
        QScreen* screen = asking != nullptr ? asking->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            browser_->setScreen(screen);
            browser_->setGeometry(FirstPlace(*screen));
        } else {
            browser_->resize(kWidth, kHeight);
        }
        QObject::connect(browser_.get(), &QTextBrowser::sourceChanged, browser_.get(), [this] {
            const QString title = browser_->documentTitle();
            browser_->setWindowTitle(title.isEmpty() ? ToQString(kMessageTitle) : title);
        });
        // Esc closes the window, as it does a dialog. The shortcut is the help window's own.
        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), browser_.get());
        close->setContext(Qt::WindowShortcut);
        QObject::connect(close, &QShortcut::activated, browser_.get(), &QWidget::close);
    }
    const QString page = QStringLiteral("%1.html").arg(contextId, 2, 10, QLatin1Char('0'));
    const QString folder = QString::fromStdString(helpFile);
    const QString file =
        QString::fromStdString((std::filesystem::path(helpFile) / page.toStdString()).string());
    // The program's own topics are among its resources, ":/..."; the browser reads them, and
    // the pages and the style sheet they link to, as "qrc:" addresses.
    const bool builtIn = folder.startsWith(QLatin1Char(':'));
    if (QFileInfo(file).isFile()) {
        browser_->setSource(builtIn ? QUrl(QStringLiteral("qrc") + file)
                                    : QUrl::fromLocalFile(file));
    } else {
        browser_->setPlainText(
            builtIn ? QStringLiteral("The program's built-in help has no topic %1.").arg(page)
                    : QStringLiteral("There is no help topic %1 in %2.").arg(page, folder));
        browser_->setWindowTitle(ToQString(kMessageTitle));
    }
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

void QtHelpService::Close() {
    if (browser_) browser_->close();
}

}  // namespace stubsmith
