// Code page conversion through iconv.
#include "system/code_page.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdint>

#include "system/text_encoding.h"

namespace stubsmith {

namespace {

// The converter's name of a Windows code page.
std::string IconvName(int codePage) {
    switch (codePage) {
        case 65001:
            return "UTF-8";
        case 10000:
            return "MACINTOSH";
        case 1200:
            return "UTF-16LE";
        default:
            return "CP" + std::to_string(codePage);
    }
}

// One conversion; on failure, the offset in `text` where it stopped.
struct Converted {
    bool ok = false;
    std::string text;
    std::size_t failedAt = 0;
};

Result<Converted> Convert(std::string_view text, const std::string& from, const std::string& to) {
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return Error("the code page " + (from == "UTF-8" ? to : from) + " is not supported here");
    }
    Converted result;
    result.text.resize(text.size() * 4 + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = result.text.data();
    std::size_t outLeft = result.text.size();
    result.ok = true;
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                const std::size_t used = result.text.size() - outLeft;
                result.text.resize(result.text.size() * 2);
                out = result.text.data() + used;
                outLeft = result.text.size() - used;
                continue;
            }
            result.ok = false;
            result.failedAt = text.size() - inLeft;
            break;
        }
    }
    if (result.ok) iconv(converter, nullptr, nullptr, &out, &outLeft);
    result.text.resize(result.text.size() - outLeft);
    iconv_close(converter);
    return result;
}

}  // namespace

bool CodePageSupported(int codePage) {
    iconv_t converter = iconv_open("UTF-8", IconvName(codePage).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(converter);
    return true;
}

Result<std::string> CodePageToUtf8(std::string_view text, int codePage) {
    Result<Converted> converted = Convert(text, IconvName(codePage), "UTF-8");
    if (!converted.ok()) return converted.error();
    if (!converted->ok) {
        return Error("byte " + std::to_string(converted->failedAt + 1) +
                     " is not a character of code page " + std::to_string(codePage));
    }
    return std::move(converted->text);
}

Result<std::string> Utf8ToCodePage(std::string_view utf8, int codePage) {
    Result<Converted> converted = Convert(utf8, "UTF-8", IconvName(codePage));
    if (!converted.ok()) return converted.error();
    if (!converted->ok) {
        std::size_t at = converted->failedAt;
        const std::optional<char32_t> character = DecodeUtf8(utf8, at);
        if (!character) return Error("invalid UTF-8", 0, static_cast<int>(converted->failedAt + 1));
        return Error("character " + CodePointName(*character) + " cannot be written in code page " +
                         std::to_string(codePage),
                     0, static_cast<int>(converted->failedAt + 1), CodePointName(*character));
    }
    return std::move(converted->text);
}

namespace {

// Whether the converter `converter` (from UTF-32LE) takes the character `c` alone.
bool Converts(iconv_t converter, char32_t c) {
    char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                  static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
    char out[16];
    char* inAt = in;
    std::size_t inLeft = sizeof in;
    char* outAt = out;
    std::size_t outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    return iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1) &&
           inLeft == 0;
}

}  // namespace

Result<int> CodePageNamed(std::string_view name) {
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto refused = [&name]() {
        return Error("unknown encoding '" + std::string(name.substr(0, 32)) +
                     (name.size() > 32 ? "..." : "") +
                     "' (give utf-8, or a Windows code page such as windows-1251 or 1251)");
    };
    if (lower == "utf-8" || lower == "utf8") return kUtf8CodePage;
    std::string_view digits = lower;
    for (const std::string_view prefix : {"windows-", "cp"}) {
        if (digits.starts_with(prefix)) {
            digits.remove_prefix(prefix.size());
            break;
        }
    }
    if (digits.empty() || digits.size() > 5) return refused();
    int codePage = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return refused();
        codePage = codePage * 10 + (c - '0');
    }
    if (codePage == 0 || codePage == 1200 || !CodePageSupported(codePage)) return refused();
    return codePage;
}

std::string CodePageName(int codePage) {
    if (codePage == kUtf8CodePage) return "UTF-8";
    if (codePage == 874 || (codePage >= 1250 && codePage <= 1258)) {
        return "Windows-" + std::to_string(codePage);
    }
    return "code page " + std::to_string(codePage);
}

Result<CodePageCharacters> CodePageCharacters::Of(int codePage) {
    CodePageCharacters characters;
    characters.codePage_ = codePage;
    if (codePage == kWindows1252 || codePage == kUtf8CodePage) return characters;
    iconv_t converter = iconv_open(IconvName(codePage).c_str(), "UTF-32LE");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return Error("the code page " + std::to_string(codePage) + " is not supported here");
    }
    std::string plane(0x10000 / 8, '\0');
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (Converts(converter, c)) plane[c / 8] |= static_cast<char>(1 << (c % 8));
    }
    iconv_close(converter);
    characters.plane_ = std::make_shared<const std::string>(std::move(plane));
    return characters;
}

bool CodePageCharacters::Holds(char32_t c) const {
    if (c < 0x80) return true;
    if (codePage_ == kUtf8CodePage) return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (codePage_ == kWindows1252) return Cp1252FromCodePoint(c).has_value();
    if (c < 0x10000) {
        return plane_ != nullptr &&
               ((static_cast<unsigned char>((*plane_)[c / 8]) >> (c % 8)) & 1) != 0;
    }
    // A fresh converter: this may run on several threads at once.
    iconv_t converter = iconv_open(IconvName(codePage_).c_str(), "UTF-32LE");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    const bool converts = Converts(converter, c);
    iconv_close(converter);
    return converts;
}

}  // namespace stubsmith
