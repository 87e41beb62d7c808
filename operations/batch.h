// The batch: the procedures of a request generated as Finish does, with their warnings in
// the queue's order, on several threads when there are many.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "generator/text_helpers.h"
#include "operations/description_reader.h"
#include "wizard/finish.h"
#include "wizard/warnings.h"

namespace stubsmith {

/// Words a warning of a batch as the face shows it (its place, its field, its message) and
/// appends it to `out`. Called on any thread.
class WarningFormatter {
  public:
    virtual ~WarningFormatter() = default;
    virtual void Append(const Warning& warning, std::string& out) const = 0;
    void Append(const std::vector<Warning>& warnings, std::string& out) const {
        for (const Warning& warning : warnings) Append(warning, out);
    }
};

/// What generating a request gave: the accumulators that hold what Finish delivers (or, when
/// it was generated in runs, each run's), how many messages generation showed, and the
/// warnings of its procedures as the formatter worded them.
struct GeneratedBatch {
    SourceAccumulator accumulator;  ///< all procedures, when one thread generated them
    std::vector<TidiedRun> runs;    ///< else each run's
    bool inRuns = false;
    int messages = 0;
    int warnings = 0;
    /// Of the warnings, the clashes that keep the module from compiling (Warning::clash).
    int clashes = 0;
    std::string warningLines;
};

/// How many procedures one thread of a batch generates at a time; fewer than two runs' worth
/// are generated on the calling thread alone.
inline constexpr std::size_t kBatchRunLength = 128;

/// Generates the procedures of `request` as Finish does, and finds the warnings of each right
/// after it, so that what a procedure declares is not kept beyond its turn; `moduleText` is
/// the text of the module that the code goes into, when there is one. The messages that
/// generation shows go to `messages` in the queue's order; `clock` is the clock when the
/// request has no "now", and `generator` the generator of one procedure (empty:
/// MakeProcedureTexts). A large request is generated in runs on several threads (up to
/// ParallelThreadLimit()): the procedures do not depend on each other, and the messages and
/// warnings are taken in the queue's order, so what comes out is what one thread makes.
GeneratedBatch GenerateBatch(const GenerationRequest& request, MessageSink& messages,
                             const ClockFunction& clock, const ProcedureGenerator& generator,
                             const WarningFormatter& lines,
                             std::optional<std::string_view> moduleText = std::nullopt);

/// Writes what Finish delivers for a generated batch to the clipboard in pieces, as it is
/// tidied; stops at the first piece that `write` refuses, and returns whether all were taken.
bool WriteBatchDelivery(const GeneratedBatch& generated, const GenerationRequest& request,
                        const std::function<bool(std::string_view piece)>& write);

/// What Finish delivers for a generated batch to a code window, taken out of it.
std::string TakeBatchCodeWindowText(GeneratedBatch& generated, const GenerationRequest& request);

}  // namespace stubsmith
