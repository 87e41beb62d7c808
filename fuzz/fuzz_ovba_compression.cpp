// Fuzz target: any bytes decompressed as a VBA compressed container; what is accepted must
// come back the same when compressed and decompressed again, and never grow a chunk past 4096.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/ovba_compression.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stubsmith;
    if (size > 256 * 1024) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Result<std::string> text = DecompressContainer(bytes);
    if (!text.ok()) {
        Require(!text.error().message.empty());
    } else {
        Require(text->size() <= (size / 2 + 1) * 4096);
        const Result<std::string> again = DecompressContainer(CompressContainer(*text));
        Require(again.ok());
        // Raw last chunks are padded with zeros; the text itself comes back.
        Require(again->substr(0, text->size()) == *text);
    }
    // The input as a text round-trips too.
    const Result<std::string> plain = DecompressContainer(CompressContainer(bytes));
    Require(plain.ok() && plain->substr(0, size) == bytes);
    return 0;
}
