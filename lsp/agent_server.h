// The tools for coding agents: the Model Context Protocol over a byte stream, one JSON-RPC
// message per line (its stdio transport), with tools that run the command line's operations.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "lsp/message_stream.h"

namespace stubsmith {

/// What a run of the command line gave.
struct CommandOutcome {
    int status = 0;
    std::string out;  ///< standard output, as its bytes (module text is Windows-1252)
    std::string err;  ///< standard error (UTF-8)
};

/// What the agent server reads from the outside besides its streams.
struct AgentServerEnvironment {
    /// Runs the command line with `args`, `input` as its standard input.
    std::function<CommandOutcome(const std::vector<std::string>& args, const std::string& input)>
        runCommand;
    std::size_t messageLimit = kDefaultMessageLimit;
    std::string version;
};

/// The protocol revision the server speaks, and the older ones it answers in when a client
/// asks for one of them.
inline constexpr std::string_view kAgentProtocolVersion = "2025-06-18";

/// Serves one client until the end of the input (or a broken output) and returns 0. Lines
/// about input that could not be read go to `log`.
int RunAgentServer(ByteInput& input, ByteOutput& output, std::ostream& log,
                   const AgentServerEnvironment& environment);

}  // namespace stubsmith
