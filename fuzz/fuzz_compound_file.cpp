// Fuzz target: any bytes read as a compound file; what is accepted must be written out again
// into a file that reads back to the same tree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/compound_file.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

void RequireSame(const stubsmith::CompoundFile& a, std::size_t ai, const stubsmith::CompoundFile& b,
                 std::size_t bi) {
    const stubsmith::CompoundEntry& x = a.entries[ai];
    const stubsmith::CompoundEntry& y = b.entries[bi];
    Require(x.name == y.name && x.type == y.type && x.data == y.data && x.classId == y.classId &&
            x.created == y.created && x.modified == y.modified && x.stateBits == y.stateBits);
    Require(x.children.size() == y.children.size());
    for (std::size_t i = 0; i < x.children.size(); ++i)
        RequireSame(a, x.children[i], b, y.children[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stubsmith;
    if (size > 1024 * 1024) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Result<CompoundFile> file = ReadCompoundFile(bytes);
    if (!file.ok()) {
        Require(!file.error().message.empty());
        return 0;
    }
    const std::string written = WriteCompoundFile(*file);
    const Result<CompoundFile> again = ReadCompoundFile(written);
    Require(again.ok());
    RequireSame(*file, 0, *again, 0);
    return 0;
}
