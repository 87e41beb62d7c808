// The help service of the windows.
#include "gui/qt_help.h"

#include <QFileInfo>
#include <QUrl>
#include <filesystem>

#include "core/messages.h"
#include "gui/text_bridge.h"

namespace stubsmith {

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 560;
}  // namespace

QtHelpService::QtHelpService() = default;

QtHelpService::~QtHelpService() = default;

void QtHelpService::ShowTopic(const std::string& helpFile, int contextId) {
    if (!browser_) {
        browser_ = std::make_unique<QTextBrowser>();
        browser_->setOpenExternalLinks(true);
        browser_->resize(kWidth, kHeight);
        QObject::connect(browser_.get(), &QTextBrowser::sourceChanged, browser_.get(), [this] {
            const QString title = browser_->documentTitle();
            browser_->setWindowTitle(title.isEmpty() ? ToQString(kMessageTitle) : title);
        });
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
