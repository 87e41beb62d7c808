// Windows-1252 case folding and text replacement, shared by every layer that compares or
// rewrites user text.
#pragma once

#include <string>
#include <string_view>

namespace stubsmith {

/// The line break of Visual Basic texts: in module files, in multi-line boxes, in generated
/// code.
inline constexpr std::string_view kCrLf = "\r\n";

/// Lower-case form of one Windows-1252 character (ASCII and the accented Latin letters).
char LowerCase1252(char c);
/// Upper-case form of one Windows-1252 character.
char UpperCase1252(char c);
/// The whole text in lower case, character by character.
std::string LowerCase1252(std::string_view text);

/// `text`, which is UTF-8, in lower case as LCase$ makes it of the letters of the Windows
/// code pages: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic (the others stay). Of a
/// text that Windows-1252 can hold, the UTF-8 of what LowerCase1252 makes.
std::string LowerCaseUtf8(std::string_view text);

/// Replaces every occurrence of `search` in `source` by `replace`, scanning left to right
/// and resuming right after each inserted text, so a replacement is never searched again.
/// Without `caseSensitive` letters match regardless of case. An empty `search` returns the
/// source unchanged. Runs in one pass: linear in the length of the text.
std::string ReplaceString(std::string_view source, std::string_view search,
                          std::string_view replace, bool caseSensitive = true);

/// The text on one line: every line break and other control character becomes a blank. For
/// texts that go into a single comment or statement line, such as the author's name.
std::string SingleLine(std::string_view text);

/// ReplaceString with exact comparison, in place, for a replacement no longer than what it
/// replaces (as the blank-line tidying's are): the text is rewritten without a second copy,
/// so that a text of hundreds of megabytes needs no more room than it takes.
void ReplaceStringInPlace(std::string& text, std::string_view search, std::string_view replace);

/// Whether `text` begins with `lowerPrefix` (given in lower case), ignoring case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix);

/// Where `lowerNeedle` (given in lower case) first occurs in `text` ignoring case, as
/// LowerCase1252(text).find(lowerNeedle) says, without the copy; npos for nowhere.
std::size_t FindIgnoringCase(std::string_view text, std::string_view lowerNeedle);

/// Whether two texts are equal ignoring case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

/// A hash of the text in lower case: texts that EqualsIgnoringCase finds equal hash alike, so
/// that names may be looked up without a folded copy of each.
std::size_t HashIgnoringCase(std::string_view text);

}  // namespace stubsmith
