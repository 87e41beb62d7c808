// The help service of the windows: the help topics in a text browser window.
#pragma once

#include <QTextBrowser>
#include <memory>

#include "system/help.h"

namespace stubsmith {

/// Shows help topics in one browser window: topic NN of a help folder is the page
/// `<helpFile>/<NN>.html` (at least two digits: 08.html, 15.html). The folder is one on disk,
/// or one among Qt's resources (`:/stubsmith/help`, the program's own). Links between the
/// pages work as in a browser; links to the web open outside.
class QtHelpService final : public HelpService {
  public:
    QtHelpService();
    ~QtHelpService() override;

    /// Opens the topic in the window, and brings the window to the front.
    void ShowTopic(const std::string& helpFile, int contextId) override;

    /// Closes the window when it is open; the next topic opens it again.
    void Close();

    /// The window of the topics; null until the first topic is shown.
    QTextBrowser* Browser() const { return browser_.get(); }

  private:
    std::unique_ptr<QTextBrowser> browser_;
};

}  // namespace stubsmith
