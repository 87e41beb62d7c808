// UTF-8 and Windows-1252 conversion.
#include "system/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace stubsmith {

namespace {

// The characters at 0x80 to 0x9F. The five bytes the code page leaves undefined map to the C1
// control of the same value, as the usual system converters do, so that no byte is lost.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

char32_t CodePointFromCp1252(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> Cp1252FromCodePoint(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - pos < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(byte(i))) return std::nullopt;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return value;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string CodePointName(char32_t codePoint) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(codePoint));
    return buffer;
}

Result<std::string> Utf8ToCp1252(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const int column = static_cast<int>(std::min<std::size_t>(start, 0x7FFFFFFE)) + 1;
        const std::optional<char32_t> c = DecodeUtf8(utf8, pos);
        if (!c) return Error{"invalid UTF-8", 0, column, ""};
        const std::optional<unsigned char> byte = Cp1252FromCodePoint(*c);
        if (!byte) {
            return Error{"character " + CodePointName(*c) + " cannot be written in Windows-1252", 0,
                         column, CodePointName(*c)};
        }
        text.push_back(static_cast<char>(*byte));
    }
    return text;
}

std::string Utf8ToCp1252Replacing(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // ASCII is the same in both, a run at a time.
        const std::size_t run = pos;
        while (pos < utf8.size() && static_cast<unsigned char>(utf8[pos]) < 0x80) ++pos;
        out.append(utf8.substr(run, pos - run));
        if (pos >= utf8.size()) break;
        const std::optional<char32_t> c = DecodeUtf8(utf8, pos);
        if (!c) {
            out.push_back(replacement);
            ++pos;
            continue;
        }
        const std::optional<unsigned char> byte = Cp1252FromCodePoint(*c);
        out.push_back(byte ? static_cast<char>(*byte) : replacement);
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (std::size_t at = 0; at < cp1252.size();) {
        // ASCII is the same in both, a run at a time.
        const std::size_t run = at;
        while (at < cp1252.size() && static_cast<unsigned char>(cp1252[at]) < 0x80) ++at;
        out.append(cp1252.substr(run, at - run));
        if (at < cp1252.size()) {
            AppendUtf8(out, CodePointFromCp1252(static_cast<unsigned char>(cp1252[at])));
            ++at;
        }
    }
    return out;
}

}  // namespace stubsmith
