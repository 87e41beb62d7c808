// What a component of any environment does unless its environment knows better.
#include "environment/vb_environment.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "system/file_io.h"

namespace stubsmith {

Result<std::string> VBComponent::ReadCode() const {
    Result<std::vector<std::string>> files = FileNames();
    if (!files.ok()) return files.error();
    // This check must precede `front()`, which is undefined on an empty vector.
    if (files->empty()) return Error("the component has no file");
    return ReadFileBytes(files->front(), kModuleFileLimit);
}

Result<bool> VBComponent::IsClassModule() const {
    Result<std::vector<std::string>> files = FileNames();
    if (!files.ok()) return files.error();
    // Unlike in ReadCode, having no file is an answer here, not an error.
    if (files->empty()) return false;
    const std::string_view file = files->front();
    // The size is tested first because `size() - 3` would wrap around for a shorter name, and
    // `substr` would then throw.
    return file.size() >= 3 && EqualsIgnoringCase(file.substr(file.size() - 3), "cls");
}

Result<std::optional<std::filesystem::path>> VBComponent::OutsideModule() const {
    // This is a success that holds no path, which callers must tell apart from an error.
    return std::optional<std::filesystem::path>();
}

void VBComponent::AgreeToWriteOutside(const std::filesystem::path&) {}

}  // namespace stubsmith
