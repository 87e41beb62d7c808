// The language server: LSP 3.17 over a byte stream, with Content-Length framing.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

#include "generator/text_helpers.h"
#include "lsp/message_stream.h"

namespace stubsmith {

/// What the server reads from the outside besides its streams.
struct LanguageServerEnvironment {
    /// The largest message body it reads.
    std::size_t messageLimit = kDefaultMessageLimit;
    /// The author name (UTF-8) for generated code; empty: the application object's default.
    std::function<std::string()> authorName;
    /// The clock for generated code; empty: the system clock.
    ClockFunction clock;
    /// The program's directory, where the user's options file lives; empty: the application
    /// object's.
    std::function<std::string()> programDirectory;
    /// The version that the server gives in its answer to initialize.
    std::string version;
};

/// Serves one client until `exit` or the end of the input, and returns the exit status: 0
/// when `shutdown` came before, else 1. A broken output ends it as the end of the input does.
/// Lines about input that could not be read go to `log`.
int RunLanguageServer(ByteInput& input, ByteOutput& output, std::ostream& log,
                      const LanguageServerEnvironment& environment);

}  // namespace stubsmith
