// The message-box service of the windows: a modal QMessageBox.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "system/message_box.h"

namespace stubsmith {

/// Shows each message in a modal QMessageBox titled kMessageTitle (or another program's own
/// title), over its parent window,
/// and returns the button the user chose. Closing the box answers OK, or No for a question.
class QtMessageBoxService final : public MessageBoxService {
  public:
    explicit QtMessageBoxService(QWidget* parent = nullptr,
                                 std::string title = std::string(kMessageTitle))
        : parent_(parent), title_(std::move(title)) {}

    /// The window the boxes stand over; none centres them on the screen.
    void SetParent(QWidget* parent) { parent_ = parent; }

    MessageAnswer Show(std::string_view text, MessageButtons buttons, MessageIcon icon) override;
    /// The verbs are push buttons in their order; closing the box chooses the escape verb.
    std::size_t Choose(std::string_view text, const MessageChoice& choice,
                       MessageIcon icon) override;

  private:
    QPointer<QWidget> parent_;
    std::string title_;  // Windows-1252
};

}  // namespace stubsmith
