// The stubsmith-cli program.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "cli/cli.h"
#include "lsp/agent_server.h"
#include "lsp/language_server.h"
#include "operations/description_reader.h"
#include "system/file_io.h"

int main(int argc, char** argv) {
    // Large blocks (texts of a batch, which grow by doubling) go back to the system when they
    // are freed: by default the threshold rises with every large block freed, and the smaller
    // copies of a growing text stay resident.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    stubsmith::CliEnvironment environment;
    // Standard input is read as the descriptor it is, so a closed one or a directory says so.
    environment.readStandardInput = [](std::size_t limit) {
        return stubsmith::ReadDescriptorBytes(STDIN_FILENO, limit, stubsmith::kDescriptionPadding);
    };
    environment.languageServer = [](std::span<const std::string>) {
        stubsmith::DescriptorInput input(STDIN_FILENO);
        stubsmith::DescriptorOutput output(STDOUT_FILENO);
        stubsmith::LanguageServerEnvironment server;
        server.version = STUBSMITH_VERSION;
        return stubsmith::RunLanguageServer(input, output, std::cerr, server);
    };
    // A large batch leaves hundreds of thousands of blocks behind: the process ends without
    // freeing them one by one, once its output is out.
    environment.endProcess = [](int status) {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    };
    environment.agentServer = [&environment](std::span<const std::string>) {
        stubsmith::DescriptorInput input(STDIN_FILENO);
        stubsmith::DescriptorOutput output(STDOUT_FILENO);
        stubsmith::AgentServerEnvironment server;
        server.version = STUBSMITH_VERSION;
        // Each tool is a run of the command line in this process, its standard input the
        // tool's description rather than the server's own.
        server.runCommand = [&environment](const std::vector<std::string>& args,
                                           const std::string& text) {
            stubsmith::CliEnvironment inner = environment;
            inner.endProcess = nullptr;  // the server goes on after the tool
            inner.readStandardInput = [&text](std::size_t) -> stubsmith::Result<std::string> {
                return text;
            };
            std::istringstream in(text);
            std::ostringstream out;
            std::ostringstream err;
            stubsmith::CommandOutcome outcome;
            outcome.status = stubsmith::Run(args, in, out, err, inner);
            outcome.out = out.str();
            outcome.err = err.str();
            return outcome;
        };
        return stubsmith::RunAgentServer(input, output, std::cerr, server);
    };
    return stubsmith::Run({argv + 1, argv + argc}, std::cin, std::cout, std::cerr, environment);
}
