// The screen service: the size of the screen, for centring a form on it.
#pragma once

namespace stubsmith {

/// A size in twips.
struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

/// Tells the size of the screen the forms show on.
class ScreenService {
  public:
    virtual ~ScreenService() = default;
    /// The screen's size in twips.
    virtual Size ScreenSize() const = 0;
};

}  // namespace stubsmith
