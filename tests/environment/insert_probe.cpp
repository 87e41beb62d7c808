// Inserts a file into one module as the environment on disk does, for tests that run it as
// another user: `environment_insert_probe MODULE TEXT` prints why the insertion failed.
#include <iostream>

#include "environment/disk_environment.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    stubsmith::DiskEnvironment environment;
    const stubsmith::Result<void> opened = environment.OpenModule(argv[1]);
    if (!opened.ok()) {
        std::cout << opened.error().message;
        return 2;
    }
    const stubsmith::Result<void> inserted =
        environment.Project()->ComponentList().front()->InsertFile(argv[2]);
    if (!inserted.ok()) {
        std::cout << inserted.error().message;
        return 1;
    }
    return 0;
}
