// Making user text safe to quote in a one-line message: control characters escaped, long
// texts cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/result.h"

namespace stubsmith {

/// How many characters of a user's text a message quotes before it cuts the text with "…".
inline constexpr std::size_t kQuotedTextLimit = 64;
/// How many characters of a path a message shows before it cuts it.
inline constexpr std::size_t kShownPathLimit = 256;

/// The text on one line: line breaks, tabs and other control characters written as escapes
/// ("\n", "\r", "\t", "\x1b"), and bytes that are not UTF-8 as "\xff". Printable text stays.
std::string OneLine(std::string_view utf8);

/// The text cut to `limit` characters, the last of them "…" when it was longer; never cut
/// inside a UTF-8 sequence.
std::string Shorten(std::string_view utf8, std::size_t limit = kQuotedTextLimit);

/// A user's text in double quotes for a message: shortened, then on one line with double
/// quotes and backslashes escaped too.
std::string QuoteText(std::string_view utf8, std::size_t limit = kQuotedTextLimit);

/// A path as a message shows it: shortened to kShownPathLimit, then on one line.
std::string ShowPath(std::string_view path);

/// An error of the input `file` (a path; empty for none) as one message, with the place in it
/// as a compiler names one, "P.vbp:3:1: ..." (the path as ShowPath shows it), and its detail,
/// shortened, in parentheses after it. A message that begins with the file's name already
/// names it only once.
std::string FormatError(std::string_view file, const Error& error);

}  // namespace stubsmith
