// The message-box service: modal messages titled kMessageTitle, and the one that writes them
// to a stream for the command line.
#pragma once

#include <cstddef>
#include <deque>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"

namespace stubsmith {

/// The buttons a message box offers.
enum class MessageButtons {
    kOk,
    kYesNo,           ///< a question, Yes the default button
    kYesNoDefaultNo,  ///< a question whose safe answer is No, the default button
};

/// The button the user chose.
enum class MessageAnswer { kOk, kYes, kNo };

/// A question answered by verbs instead of Yes and No ("Write Outside the Project", "Copy to
/// Clipboard", "Cancel"): the buttons' captions in order (Windows-1252, `&` before an access
/// key), the one that Enter chooses, and the one that Escape and closing the box choose.
struct MessageChoice {
    std::vector<std::string> verbs;
    std::size_t defaultVerb = 0;
    std::size_t escapeVerb = 0;
};

/// Shows a message and blocks until it is answered. Texts are Windows-1252; lines are
/// separated by CR or CR LF.
class MessageBoxService : public MessageSink {
  public:
    /// Shows `text` titled kMessageTitle with `buttons` and `icon`; returns the answer, which
    /// is always one of the buttons offered.
    virtual MessageAnswer Show(std::string_view text, MessageButtons buttons, MessageIcon icon) = 0;
    /// Asks `text` titled kMessageTitle with the verbs of `choice` as its buttons; returns the
    /// index of the verb chosen, always one of them.
    virtual std::size_t Choose(std::string_view text, const MessageChoice& choice,
                               MessageIcon icon) = 0;

    /// An OK-only message.
    void ShowMessage(std::string_view text, MessageIcon icon) final;
};

/// For a program without a display: writes each line of a message to a stream as
/// "PREFIX LINE" in UTF-8. A question cannot be asked there, so a Yes/No box answers No, and
/// a choice of verbs its escape verb.
class StreamMessageBoxService final : public MessageBoxService {
  public:
    explicit StreamMessageBoxService(std::ostream& out,
                                     std::string prefix = "stubsmith-cli: warning: ");

    MessageAnswer Show(std::string_view text, MessageButtons buttons, MessageIcon icon) override;
    std::size_t Choose(std::string_view text, const MessageChoice& choice,
                       MessageIcon icon) override;

  private:
    std::ostream& out_;
    std::string prefix_;
};

}  // namespace stubsmith
