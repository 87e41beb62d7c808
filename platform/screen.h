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

/// A screen of a fixed size; 1024 x 768 pixels at 96 dpi unless told otherwise.
class FixedScreen final : public ScreenService {
  public:
    explicit FixedScreen(Size size = {1024 * 15, 768 * 15}) : size_(size) {}
    Size ScreenSize() const override { return size_; }

  private:
    Size size_;
};

}  // namespace stubsmith
