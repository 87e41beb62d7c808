// The screen service of the windows.
#pragma once

#include "system/screen.h"

namespace stubsmith {

/// The primary screen's size in twips, at the screen's logical dpi: a form of that size fills
/// the screen when a FormView shows it.
class QtScreen final : public ScreenService {
  public:
    Size ScreenSize() const override;
    /// The primary screen's available geometry: without the desktop's panels.
    ScreenArea FreeArea() const override;
};

}  // namespace stubsmith
