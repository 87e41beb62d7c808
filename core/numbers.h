// Reading the leading number of a text, and rounding it as Visual Basic does.
#pragma once

#include <string_view>

namespace stubsmith {

/// Where blanks may stand in a number that LeadingNumber reads.
enum class NumberBlanks {
    kLeadingOnly,  ///< blanks before the number are skipped; the first one after it ends it
    kAnywhere,     ///< blanks, tabs and line feeds are skipped anywhere (Visual Basic's Val)
};

/// The value of the number at the start of `text`: an optional sign, digits, an optional
/// fraction and an optional exponent ("e", or with kAnywhere also "d"); whatever follows is
/// ignored and a text without a number gives 0. A value too large for a double gives an
/// infinity of its sign.
double LeadingNumber(std::string_view text, NumberBlanks blanks);

/// Rounds to the nearest integer, halves going to the even neighbour.
double RoundHalfEven(double value);

}  // namespace stubsmith
