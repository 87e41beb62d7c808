// Conversion between UTF-8 (the outside world) and Windows-1252 (the texts of the core).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace stubsmith {

/// Converts UTF-8 to Windows-1252. Every character of the code page is accepted: ASCII, the
/// Latin-1 range U+00A0 to U+00FF, the 27 characters that the code page puts at 0x80 to 0x9F,
/// and the C1 controls U+0081, U+008D, U+008F, U+0090 and U+009D, which stand for the five
/// bytes that the code page leaves undefined (so that any byte read from a module file
/// survives a round trip). Anything else, and any malformed UTF-8, is an error: its message
/// names the character ("character U+4E2D cannot be written in Windows-1252") or says
/// "invalid UTF-8", its column is the byte where the character starts (from 1), and its
/// detail the character's number, as CodePointName writes it.
Result<std::string> Utf8ToCp1252(std::string_view utf8);

/// Converts UTF-8 to Windows-1252 without failing: a character the code page cannot hold, and
/// each byte of a malformed sequence, becomes `replacement`. For texts from the system (an
/// account's name) that must not stop the program.
std::string Utf8ToCp1252Replacing(std::string_view utf8, char replacement = '?');

/// Converts Windows-1252 to UTF-8. Total: every byte has a character (see Utf8ToCp1252).
std::string Cp1252ToUtf8(std::string_view cp1252);

/// The Windows-1252 byte for a Unicode character; empty when the code page has none.
std::optional<unsigned char> Cp1252FromCodePoint(char32_t codePoint);

/// The Unicode character for a Windows-1252 byte.
char32_t CodePointFromCp1252(unsigned char byte);

/// Decodes one UTF-8 sequence at `pos` and advances `pos` past it. Refuses (and leaves `pos`
/// alone) truncated and overlong sequences, surrogates and values above U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

/// Appends the UTF-8 form of a character (which must not be a surrogate).
void AppendUtf8(std::string& out, char32_t codePoint);

/// "U+4E2D": the usual notation of a character, at least four hexadecimal digits.
std::string CodePointName(char32_t codePoint);

}  // namespace stubsmith
