// The message-box service: modal messages titled kMessageTitle, with a real form for the
// command line and a scripted one for tests.
#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"

namespace stubsmith {

/// The buttons a message box offers.
enum class MessageButtons { kOk, kYesNo };

/// The button the user chose.
enum class MessageAnswer { kOk, kYes, kNo };

/// Shows a message and blocks until it is answered. Texts are Windows-1252; lines are
/// separated by CR or CR LF.
class MessageBoxService : public MessageSink {
  public:
    /// Shows `text` titled kMessageTitle with `buttons` and `icon`; returns the answer, which
    /// is always one of the buttons offered.
    virtual MessageAnswer Show(std::string_view text, MessageButtons buttons, MessageIcon icon) = 0;

    /// An OK-only message.
    void ShowMessage(std::string_view text, MessageIcon icon) final;
};

/// One message as a scripted service saw it.
struct ShownMessage {
    std::string title;
    std::string text;
    MessageButtons buttons = MessageButtons::kOk;
    MessageIcon icon = MessageIcon::kNone;
    MessageAnswer answer = MessageAnswer::kOk;  ///< what the service answered

    bool operator==(const ShownMessage&) const = default;
};

/// For tests: records every message and answers from a script. Each message takes the next
/// scripted answer; when the script has run out, or its next answer is not one of the
/// buttons offered, the box answers OK (for kOk) or No (for kYesNo). The entry is used up
/// either way, so the answers stay in step with the messages.
class ScriptedMessageBoxService final : public MessageBoxService {
  public:
    explicit ScriptedMessageBoxService(std::vector<MessageAnswer> script = {});

    MessageAnswer Show(std::string_view text, MessageButtons buttons, MessageIcon icon) override;

    /// Appends an answer to the script.
    void Script(MessageAnswer answer) { script_.push_back(answer); }
    /// Every message shown so far, in order.
    const std::vector<ShownMessage>& Shown() const { return shown_; }
    /// Scripted answers not yet used.
    std::size_t RemainingAnswers() const { return script_.size(); }
    /// Scripted answers that did not fit the buttons of their message.
    int MismatchedAnswers() const { return mismatched_; }

  private:
    std::deque<MessageAnswer> script_;
    std::vector<ShownMessage> shown_;
    int mismatched_ = 0;
};

/// For a program without a display: writes each line of a message to a stream as
/// "PREFIX LINE" in UTF-8. A question cannot be asked there, so a Yes/No box answers No.
class StreamMessageBoxService final : public MessageBoxService {
  public:
    explicit StreamMessageBoxService(std::ostream& out,
                                     std::string prefix = "stubsmith-cli: warning: ");

    MessageAnswer Show(std::string_view text, MessageButtons buttons, MessageIcon icon) override;

  private:
    std::ostream& out_;
    std::string prefix_;
};

}  // namespace stubsmith
