// Inserts a file into one module as the environment on disk does, for tests that run it as
// another user: `environment_insert_probe MODULE TEXT [--preview]` prints why the insertion
// (or with --preview, its preview) failed.
#include <iostream>
#include <string_view>

#include "environment/disk_environment.h"

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::string_view(argv[3]) == "--preview")) return 2;
    stubsmith::DiskEnvironment environment;
    const stubsmith::Result<void> opened = environment.OpenModule(argv[1]);
    if (!opened.ok()) {
        std::cout << opened.error().message;
        return 2;
    }
    const std::shared_ptr<stubsmith::DiskComponent>& component =
        environment.Project()->ComponentList().front();
    if (argc == 4) {
        const stubsmith::Result<stubsmith::ModuleInsertion> previewed =
            component->PreviewInsertFile(argv[2]);
        if (!previewed.ok()) {
            std::cout << previewed.error().message;
            return 1;
        }
        return 0;
    }
    const stubsmith::Result<void> inserted = component->InsertFile(argv[2]);
    if (!inserted.ok()) {
        std::cout << inserted.error().message;
        return 1;
    }
    return 0;
}
