// Code page conversion through iconv.
#include "system/code_page.h"

#include <iconv.h>

#include <cerrno>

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

}  // namespace stubsmith
