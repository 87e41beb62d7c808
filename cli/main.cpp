// The stubsmith-cli program.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/cli.h"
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
    return stubsmith::Run({argv + 1, argv + argc}, std::cin, std::cout, std::cerr, environment);
}
