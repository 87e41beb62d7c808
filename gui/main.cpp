// The desktop program.
#include <iostream>

#include "gui/desktop.h"

int main(int argc, char** argv) { return stubsmith::RunDesktop(argc, argv, std::cout, std::cerr); }
