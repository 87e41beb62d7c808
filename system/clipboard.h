// The clipboard service: text put on the system's clipboard.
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

}  // namespace stubsmith
