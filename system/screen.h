// The screen service: the size of the screen, for centring a form on it.
#pragma once

namespace stubsmith {

/// A size in twips.
struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

/// A rectangle of the screen in twips.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenArea&) const = default;
};

/// Tells the size of the screen the forms show on.
class ScreenService {
  public:
    virtual ~ScreenService() = default;
    /// The screen's size in twips.
    virtual Size ScreenSize() const = 0;
    /// The part of the screen that windows may take, without the desktop's panels and docks;
    /// the whole screen unless told otherwise.
    virtual ScreenArea FreeArea() const {
        const Size size = ScreenSize();
        return {0, 0, size.width, size.height};
    }
};

}  // namespace stubsmith
