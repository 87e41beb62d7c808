// Fuzz target: any bytes read as an Office document; one that is accepted is written again
// without a change and must read back to the same modules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/office_document.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stubsmith;
    if (size > 1024 * 1024) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Result<OfficeDocument> document = ReadOfficeDocument(bytes);
    if (!document.ok()) {
        Require(!document.error().message.empty());
        return 0;
    }
    std::vector<std::string> sources;
    for (std::size_t i = 0; i < document->project.directory.modules.size(); ++i) {
        Result<std::string> source = DocumentModuleSource(*document, i);
        if (!source.ok()) return 0;
        sources.push_back(std::move(*source));
    }
    const Result<std::string> written = WriteOfficeDocument(*document, {}, false);
    if (!written.ok()) return 0;
    const Result<OfficeDocument> again = ReadOfficeDocument(*written);
    Require(again.ok());
    Require(again->project.directory.modules.size() == sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Result<std::string> source = DocumentModuleSource(*again, i);
        Require(source.ok() && *source == sources[i]);
    }
    return 0;
}
