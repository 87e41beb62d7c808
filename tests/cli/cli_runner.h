// Runs the command line in process for tests and keeps what it wrote.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith::test_support {

/// The exit status and both output streams of one run.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// A program directory of the test program's own, empty: no user's SBW.INI of the machine
/// reaches a test.
inline std::string PrivateProgramDirectory() {
    static const TemporaryDirectory directory;
    return (directory.path() / "home").string();
}

/// A fixed author and clock, and a private program directory, so that output does not
/// depend on the machine.
inline CliEnvironment FixedEnvironment() {
    CliEnvironment environment;
    environment.programDirectory = [] { return PrivateProgramDirectory(); };
    environment.authorName = [] { return std::string("Run Author"); };
    environment.clock = [] { return LocalTime{2001, 1, 2, 14, 30, 0}; };
    return environment;
}

inline RunResult RunCli(const std::vector<std::string>& args, const std::string& input = "",
                        const CliEnvironment& environment = FixedEnvironment()) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.status = stubsmith::Run(args, in, out, err, environment);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace stubsmith::test_support
