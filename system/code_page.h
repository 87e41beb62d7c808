// Conversion between UTF-8 and the Windows code pages that VBA projects are stored in
// (the project's PROJECTCODEPAGE: 1252, 1251, 932 ...), through the system's converters.
#pragma once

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

}  // namespace stubsmith
