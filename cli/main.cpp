// The stubsmith-cli program.
#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
    return stubsmith::Run({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
}
