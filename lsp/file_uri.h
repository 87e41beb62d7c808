// `file:` URIs (RFC 8089) of the protocol, to and from the paths of the file system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace stubsmith {

/// The path of a `file:` URI (`file:///home/ann/a%20b.bas`, `file://localhost/...`), its
/// percent escapes decoded; none for another scheme, another host, or a malformed escape.
std::optional<std::filesystem::path> PathOfFileUri(std::string_view uri);

/// The `file:` URI of an absolute path, every byte but the unreserved ones and "/" escaped.
std::string FileUriOfPath(const std::filesystem::path& path);

}  // namespace stubsmith
