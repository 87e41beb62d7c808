// file: URIs.
#include "lsp/file_uri.h"

namespace stubsmith {

namespace {

// Turns file: URIs into paths and absolute paths into file: URIs, working byte by byte with no
// character decoding. Reading strips the scheme and an empty or localhost host, cuts off the
// query, and only then decodes escapes, so an escaped "?" or "#" stays in the path. Input that
// doesn't fit at some step gives nullopt rather than a partial path.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only the text is lowered, and only its ASCII letters, so the prefix must be passed in lower
// case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> PathOfFileUri(std::string_view uri) {
    if (!StartsWithIgnoringCase(uri, "file:")) return std::nullopt;
    uri.remove_prefix(5);
    if (uri.starts_with("//")) {
        uri.remove_prefix(2);
        const std::size_t slash = uri.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = uri.substr(0, slash);
        if (!host.empty() && !StartsWithIgnoringCase(host, "localhost")) return std::nullopt;
        // Together with the prefix test this demands exactly "localhost", nine letters;
        // "localhost.example" is turned away here.
        if (!host.empty() && host.size() != 9) return std::nullopt;
        uri.remove_prefix(slash);
    }
    if (!uri.starts_with('/')) return std::nullopt;
    // A query or a fragment is no part of the path.
    uri = uri.substr(0, uri.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // Both digits must exist: "%4" at the end has i + 2 equal to the size and fails.
        if (i + 2 >= uri.size()) return std::nullopt;
        const int high = HexValue(uri[i + 1]);
        const int low = HexValue(uri[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '\0') return std::nullopt;
        path += byte;
        // Skips the two digits; the loop's own step passes the "%".
        i += 2;
    }
    return std::filesystem::path(path);
}

std::string FileUriOfPath(const std::filesystem::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path.string()) {
        // Unsigned, so that bytes from 0x80 up index kHex correctly: 0xE9 gives entries 14 and 9,
        // "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri;
}

}  // namespace stubsmith
