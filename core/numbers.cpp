// Leading-number reader.
#include "core/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace stubsmith {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double LeadingNumber(std::string_view text, NumberBlanks blanks) {
    const bool anywhere = blanks == NumberBlanks::kAnywhere;
    auto isSkippable = [&](char c) {
        return c == ' ' || (anywhere && (c == '\t' || c == '\n' || c == '\r'));
    };
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && isSkippable(text[i])) ++i;
    };
    auto skipInner = [&] {
        if (anywhere) skip();
    };

    // Gathers a run of digits into `into`; a kAnywhere reader skips blanks inside the run.
    auto takeDigits = [&](std::string& into) {
        bool any = false;
        while (i < text.size() && IsDigit(text[i])) {
            into += text[i++];
            any = true;
            skipInner();
        }
        return any;
    };

    // Gather the number's characters without blanks, then let from_chars (locale-free) read it.
    std::string number;
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number += '-';
        ++i;
        skipInner();
    }
    bool anyDigit = takeDigits(number);
    if (i < text.size() && text[i] == '.') {
        const std::size_t mark = i;
        std::string fraction = ".";
        ++i;
        skipInner();
        if (takeDigits(fraction)) {
            number += fraction;
            anyDigit = true;
        } else if (!anyDigit) {
            i = mark;
        }
    }
    if (!anyDigit) return 0.0;
    if (i < text.size()) {
        const char e = text[i];
        if (e == 'e' || e == 'E' || (anywhere && (e == 'd' || e == 'D'))) {
            const std::size_t mark = i;
            std::string exponent = "e";
            ++i;
            skipInner();
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
                exponent += text[i++];
                skipInner();
            }
            if (takeDigits(exponent)) {
                number += exponent;
            } else {
                i = mark;
            }
        }
    }
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                     std::chars_format::general);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the decimal magnitude tells which.
        const bool negative = number[0] == '-';
        const std::size_t ePos = number.find('e');
        const std::string_view mantissa = std::string_view(number).substr(0, ePos);
        long long magnitude = 0;  // position of the first significant digit, relative to the point
        const std::size_t point = mantissa.find('.');
        const std::size_t intEnd = point == std::string_view::npos ? mantissa.size() : point;
        const std::size_t firstNonZero = mantissa.find_first_of("123456789");
        if (firstNonZero == std::string_view::npos) return 0.0;
        magnitude = firstNonZero < intEnd ? static_cast<long long>(intEnd - firstNonZero)
                                          : -static_cast<long long>(firstNonZero - intEnd) + 1;
        if (ePos != std::string::npos) {
            const bool negativeExponent = number[ePos + 1] == '-';
            long long exponent = 0;
            const char* first = number.data() + ePos + 1 + (number[ePos + 1] == '+');
            // Past this bound only the exponent's sign matters; keeping within it also keeps
            // the sum below from overflowing.
            constexpr long long kBound = 1LL << 40;
            if (std::from_chars(first, number.data() + number.size(), exponent).ec != std::errc()) {
                exponent = negativeExponent ? -kBound : kBound;
            }
            magnitude += std::clamp(exponent, -kBound, kBound);
        }
        if (magnitude <= 0) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return value;
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    return std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
}

}  // namespace stubsmith
