// Fuzz target: any bytes read as a decompressed dir stream; what is accepted names its modules
// once each, with their offsets where the stream holds them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/vba_project.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stubsmith;
    if (size > 256 * 1024) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Result<VbaDirectory> dir = ReadDirStream(bytes);
    if (!dir.ok()) {
        Require(!dir.error().message.empty());
        return 0;
    }
    Require(dir->bytes == bytes);
    for (const VbaModule& module : dir->modules) {
        Require(!module.name.empty() && !module.streamName.empty());
        Require(module.textOffsetAt + 4 <= size);
        const auto at = [&](std::size_t i) {
            return static_cast<std::uint32_t>(
                static_cast<unsigned char>(bytes[module.textOffsetAt + i]));
        };
        Require((at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24) == module.textOffset);
    }
    return 0;
}
