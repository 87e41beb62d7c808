// Errors of an operation on a file, made to name the file they are about.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"

namespace stubsmith {

/// `error` with a message that names `path`: "path: message", unless the message already
/// names it. Line, column and detail stay.
inline Error NamingFile(const std::filesystem::path& path, Error error) {
    const std::string shown = path.string();
    if (error.message.find(shown) == std::string::npos)
        error.message = shown + ": " + error.message;
    return error;
}

}  // namespace stubsmith
