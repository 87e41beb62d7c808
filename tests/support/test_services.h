// Test doubles of the system services: message boxes answered from a script, a clipboard in
// memory, help requests recorded, and a screen of a fixed size. Popup menus answered from a
// script are in scripted_popup_menu.h.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/messages.h"
#include "system/clipboard.h"
#include "system/help.h"
#include "system/message_box.h"
#include "system/screen.h"

namespace stubsmith {

/// One message as a scripted service saw it.
struct ShownMessage {
    std::string title;
    std::string text;
    MessageButtons buttons = MessageButtons::kOk;
    MessageIcon icon = MessageIcon::kNone;
    MessageAnswer answer = MessageAnswer::kOk;  ///< what the service answered

    bool operator==(const ShownMessage&) const = default;
};

/// One choice of verbs as a scripted service saw it.
struct ShownChoice {
    std::string text;
    MessageChoice choice;
    MessageIcon icon = MessageIcon::kNone;
    std::size_t chosen = 0;  ///< what the service answered
};

/// For tests: records every message and answers from a script. Each message takes the next
/// scripted answer; when the script has run out, or its next answer is not one of the
/// buttons offered, the box answers OK (for kOk) or No (for kYesNo). The entry is used up
/// either way, so the answers stay in step with the messages.
class ScriptedMessageBoxService final : public MessageBoxService {
  public:
    explicit ScriptedMessageBoxService(std::vector<MessageAnswer> script = {});

    MessageAnswer Show(std::string_view text, MessageButtons buttons, MessageIcon icon) override;
    /// Takes the next scripted verb (ScriptChoice); when there is none, or it is not one of
    /// the verbs, the escape verb.
    std::size_t Choose(std::string_view text, const MessageChoice& choice,
                       MessageIcon icon) override;

    /// Appends a verb's index to the script of choices, which is apart from the answers'.
    void ScriptChoice(std::size_t verb) { choices_.push_back(verb); }
    /// Every choice asked so far, in order.
    const std::vector<ShownChoice>& Choices() const { return asked_; }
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
    std::deque<std::size_t> choices_;
    std::vector<ShownChoice> asked_;
    int mismatched_ = 0;
};

/// For tests and programs without a display: keeps the text, and every text it was given.
class MemoryClipboard final : public ClipboardService {
  public:
    void SetText(std::string_view text) override { texts_.emplace_back(text); }
    std::string Text() const override { return texts_.empty() ? std::string() : texts_.back(); }
    const std::vector<std::string>& History() const { return texts_; }

  private:
    std::vector<std::string> texts_;
};

/// For tests: records the topics asked for.
class RecordingHelpService final : public HelpService {
  public:
    struct Request {
        std::string helpFile;
        int contextId = 0;
        bool operator==(const Request&) const = default;
    };
    void ShowTopic(const std::string& helpFile, int contextId) override {
        requests_.push_back({helpFile, contextId});
    }
    const std::vector<Request>& Requests() const { return requests_; }

  private:
    std::vector<Request> requests_;
};

/// A screen of a fixed size; 1024 x 768 pixels at 96 dpi unless told otherwise; its free
/// area the whole screen unless told otherwise.
class FixedScreen final : public ScreenService {
  public:
    explicit FixedScreen(Size size = {1024 * 15, 768 * 15}) : size_(size) {}
    FixedScreen(Size size, ScreenArea free) : size_(size), free_(free) {}
    Size ScreenSize() const override { return size_; }
    ScreenArea FreeArea() const override {
        return free_ ? *free_ : ScreenArea{0, 0, size_.width, size_.height};
    }

  private:
    Size size_;
    std::optional<ScreenArea> free_;
};

inline ScriptedMessageBoxService::ScriptedMessageBoxService(std::vector<MessageAnswer> script)
    : script_(script.begin(), script.end()) {}

inline MessageAnswer ScriptedMessageBoxService::Show(std::string_view text, MessageButtons buttons,
                                                     MessageIcon icon) {
    const MessageAnswer fallback =
        buttons == MessageButtons::kOk ? MessageAnswer::kOk : MessageAnswer::kNo;
    MessageAnswer answer = fallback;
    if (!script_.empty()) {
        const MessageAnswer scripted = script_.front();
        script_.pop_front();
        const bool fits = buttons == MessageButtons::kOk ? scripted == MessageAnswer::kOk
                                                         : scripted != MessageAnswer::kOk;
        if (fits) {
            answer = scripted;
        } else {
            ++mismatched_;
        }
    }
    shown_.push_back(
        ShownMessage{std::string(kMessageTitle), std::string(text), buttons, icon, answer});
    return answer;
}

inline std::size_t ScriptedMessageBoxService::Choose(std::string_view text,
                                                     const MessageChoice& choice,
                                                     MessageIcon icon) {
    std::size_t chosen = choice.escapeVerb;
    if (!choices_.empty()) {
        if (choices_.front() < choice.verbs.size()) {
            chosen = choices_.front();
        } else {
            ++mismatched_;
        }
        choices_.pop_front();
    }
    asked_.push_back({std::string(text), choice, icon, chosen});
    return chosen;
}

}  // namespace stubsmith
