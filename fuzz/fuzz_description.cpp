// Fuzz target: arbitrary bytes as a description, and generation of whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "operations/description_reader.h"
#include "operations/json.h"
#include "wizard/finish.h"

namespace {

// Bounds that keep one run small: the input, and the indentation that multiplies every line.
constexpr std::size_t kMaxInput = 64 * 1024;
constexpr std::int16_t kMaxIndentTabs = 16;

// Takes what the reading in runs hands on, run by run and piece by piece.
class CollectedRuns final : public stubsmith::ProcedureRunConsumer {
  public:
    void Begin(const stubsmith::GenerationRequest&, std::size_t runs) override {
        byNumber_.clear();
        inOrder_ = runs == 0;
    }
    void Consume(const stubsmith::ProcedureRun& run) override {
        auto& procedures = byNumber_[inOrder_ ? byNumber_.size() : run.number];
        procedures.insert(procedures.end(), run.procedures.begin(), run.procedures.end());
    }
    std::vector<stubsmith::ProcedureDescription> All() const {
        std::vector<stubsmith::ProcedureDescription> all;
        for (const auto& [number, run] : byNumber_) all.insert(all.end(), run.begin(), run.end());
        return all;
    }

  private:
    std::map<std::size_t, std::vector<stubsmith::ProcedureDescription>> byNumber_;
    bool inOrder_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stubsmith;
    if (size > kMaxInput) return 0;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const ClockFunction clock = [] { return LocalTime{1997, 2, 3, 9, 5, 59}; };

    Result<GenerationRequest> result = ReadDescription(json, "Fuzz Author", clock);
    const std::optional<Error> syntax = FindJsonSyntaxError(json);
    // Read in runs (cut from the text from 4 KB on), the description gives the same
    // procedures, or the same refusal.
    {
        std::string text(json);
        CollectedRuns runs;
        const Result<GenerationRequest> inRuns =
            ReadDescriptionRuns(text, runs, "Fuzz Author", clock);
        if (inRuns.ok() != result.ok()) __builtin_trap();
        if (!inRuns.ok() && inRuns.error() != result.error()) __builtin_trap();
        if (inRuns.ok() && runs.All() != result->procedures) __builtin_trap();
    }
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
