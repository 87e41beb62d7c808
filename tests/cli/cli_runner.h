// Runs the command line in process for tests and keeps what it wrote.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace stubsmith::test_support {

/// The exit status and both output streams of one run.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// A fixed author and clock, so that output does not depend on the machine.
inline CliEnvironment FixedEnvironment() {
    CliEnvironment environment;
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
