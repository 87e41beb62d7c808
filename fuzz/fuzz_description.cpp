// Fuzz target: arbitrary bytes as a description, and generation of whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/messages.h"
#include "operations/description_reader.h"
#include "operations/json.h"
#include "wizard/finish.h"

namespace {

// Bounds that keep one run small: the input, and the indentation that multiplies every line.
constexpr std::size_t kMaxInput = 64 * 1024;
constexpr std::int16_t kMaxIndentTabs = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stubsmith;
    if (size > kMaxInput) return 0;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const ClockFunction clock = [] { return LocalTime{1997, 2, 3, 9, 5, 59}; };

    Result<GenerationRequest> result = ReadDescription(json, "Fuzz Author", clock);
    const std::optional<Error> syntax = FindJsonSyntaxError(json);
    if (!result.ok()) {
        // A refusal must say where and why; a text that is not JSON is refused for its first
        // syntax error, and one that is JSON for what it says, never for what the parser
        // alone refuses.
        const Error& error = result.error();
        if (error.message.empty() || error.line < 1 || error.column < 1) {
            __builtin_trap();
        }
        if (syntax && error != *syntax) __builtin_trap();
        if (error.message == "not a JSON text that can be read") __builtin_trap();
        return 0;
    }
    // What is accepted is JSON.
    if (syntax) __builtin_trap();
    GenerationRequest& request = *result;
    if (request.options.IndentTabs > kMaxIndentTabs) request.options.IndentTabs = kMaxIndentTabs;

    CollectingSink sink;
    const std::string text =
        FinishText(request.procedures, request.options, FinishModeFromBits(request.finishMode),
                   Destination::kClipboard, clock, sink);
    // Module text ends its lines with CR LF: a line feed or a carriage return never stands
    // alone, whatever the description's texts hold.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) __builtin_trap();
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) __builtin_trap();
    }
    return 0;
}
