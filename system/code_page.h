// Conversion between UTF-8 and the Windows code pages that VBA projects are stored in
// (the project's PROJECTCODEPAGE: 1252, 1251, 932 ...), through the system's converters.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"

namespace stubsmith {

/// The code page number of UTF-8, as Windows numbers it.
inline constexpr int kUtf8CodePage = 65001;

/// Whether the system can convert text of this code page.
bool CodePageSupported(int codePage);

/// Converts text stored in `codePage` to UTF-8. Fails when the code page is unknown to the
/// system or the text holds a byte sequence the code page does not define.
Result<std::string> CodePageToUtf8(std::string_view text, int codePage);

/// Converts UTF-8 to `codePage`. A character the code page cannot hold is refused: the message
/// names it ("character U+4E2D cannot be written in code page 1252"), the column is the byte
/// where it starts (from 1) and the detail its number.
Result<std::string> Utf8ToCodePage(std::string_view utf8, int codePage);

/// The code page of Windows-1252, in which modules are written unless the user says
/// otherwise.
inline constexpr int kWindows1252 = 1252;

/// The code page that an encoding's name means, as the user writes it (--encoding, the
/// options' Encoding): "windows-1251", "cp1251", "1251", "utf-8" or "utf8", in any case.
/// Fails, saying what is taken, for any other name and for a code page that the system
/// cannot convert.
Result<int> CodePageNamed(std::string_view name);

/// How messages name a code page: "Windows-1251", "UTF-8", else "code page 932".
std::string CodePageName(int codePage);

/// The characters of a code page, for checking texts before they are converted: which
/// characters it can hold. Made once (from the system's converter) and then read on any
/// thread.
class CodePageCharacters {
  public:
    /// The characters of `codePage`; an error when the system cannot convert it.
    static Result<CodePageCharacters> Of(int codePage);

    int CodePage() const { return codePage_; }
    /// Whether a text in this code page can hold `c`.
    bool Holds(char32_t c) const;

  private:
    int codePage_ = kWindows1252;
    // Of the Basic Multilingual Plane, a bit for each character; the others are asked of the
    // converter each time (a rare case: no Windows code page but UTF-8 has any).
    std::shared_ptr<const std::string> plane_;
};

}  // namespace stubsmith
