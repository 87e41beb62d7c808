// The command-line front end as a library function, so that tests run it in process.
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "generator/text_helpers.h"
#include "wizard/finish.h"

namespace stubsmith {

/// Exit statuses of the command line.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;  ///< bad usage or bad input

/// The program's name in messages.
inline constexpr std::string_view kCliName = "stubsmith-cli";

/// What the command line reads from the outside besides its arguments and streams.
struct CliEnvironment {
    /// The author name (UTF-8) when the description sets none; empty: the application
    /// object's default.
    std::function<std::string()> authorName;
    /// The clock when the description has no "now"; empty: the system clock.
    ClockFunction clock;
    /// The generator of one procedure's texts; empty: MakeProcedureTexts.
    ProcedureGenerator generator;
    /// The program's directory, where its own options file lives; empty: the application
    /// object's.
    std::function<std::string()> programDirectory;
    /// Reads standard input to its end within a limit; empty: the input stream of Run.
    std::function<Result<std::string>(std::size_t maxBytes)> readStandardInput;
    /// The faces that the program starts but that live beside the command line, each given
    /// the arguments after its command and returning the exit status: `lsp` (the language
    /// server) and `mcp` (the tools for coding agents). Empty: the command says that this
    /// program has no such face.
    std::function<int(std::span<const std::string> args)> languageServer;
    std::function<int(std::span<const std::string> args)> agentServer;
    /// Ends the process with the exit status of a command whose work is done and written,
    /// without freeing what it holds; empty: Run returns as usual.
    std::function<void(int status)> endProcess;
};

/// Runs the command line with `args` (the arguments after the program name) and returns the
/// exit status. Generated code goes to `out` as the bytes a module file holds; messages go to
/// `err` in UTF-8.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const CliEnvironment& environment);

}  // namespace stubsmith
