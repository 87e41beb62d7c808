// The clipboard service: text put on the system's clipboard, with an in-memory one for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stubsmith {

/// Puts text on the clipboard. Texts are Windows-1252 with CR LF line ends, as generated.
class ClipboardService {
  public:
    virtual ~ClipboardService() = default;
    /// Replaces what the clipboard holds with `text`.
    virtual void SetText(std::string_view text) = 0;
    /// What the clipboard holds as text; empty when it holds none.
    virtual std::string Text() const = 0;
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

}  // namespace stubsmith
