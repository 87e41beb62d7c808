// Conversion between UTF-8 (the outside world) and Windows-1252 (the texts of the core).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stubsmith {

/// Why a text could not be converted to Windows-1252.
struct EncodingError {
    std::size_t characterIndex = 0;  ///< zero-based index of the first faulty character
    std::size_t byteOffset = 0;      ///< where that character starts in the UTF-8 input
    char32_t codePoint = 0;          ///< the character; 0 when the input is not valid UTF-8
    bool invalidUtf8 = false;        ///< the bytes at byteOffset are not a UTF-8 sequence

    bool operator==(const EncodingError&) const = default;
};

/// The Windows-1252 text, or where the conversion stopped.
struct Cp1252Result {
    std::string text;                    ///< the converted text; empty when there is an error
    std::optional<EncodingError> error;  ///< set when the conversion failed

    bool ok() const { return !error.has_value(); }
};

/// Converts UTF-8 to Windows-1252. Every character of the code page is accepted: ASCII, the
/// Latin-1 range U+00A0 to U+00FF, the 27 characters that the code page puts at 0x80 to 0x9F,
/// and the C1 controls U+0081, U+008D, U+008F, U+0090 and U+009D, which stand for the five
/// bytes that the code page leaves undefined (so that any byte read from a module file
/// survives a round trip). Anything else, and any malformed UTF-8, is an error.
Cp1252Result Utf8ToCp1252(std::string_view utf8);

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
