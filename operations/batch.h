// The batch: the procedures of a request generated as Finish does, with their warnings in
// the queue's order, on several threads when there are many.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "generator/text_helpers.h"
#include "operations/description_reader.h"
#include "operations/json.h"
#include "wizard/finish.h"
#include "wizard/warnings.h"

namespace stubsmith {

/// Words a warning of a batch as the face shows it (its place, its field, its message) and
/// appends it to `out`; `at` is where the warning's field stands in the description (a
/// warning about the target module gives its line there instead). Called on any thread.
class WarningFormatter {
  public:
    virtual ~WarningFormatter() = default;
    virtual void Append(const Warning& warning, const JsonPosition& at, std::string& out) const = 0;
};

/// What generating a request gave: the accumulators that hold what Finish delivers (or, when
/// it was generated in runs, each run's), how many messages generation showed, and the
/// warnings of its procedures as the formatter worded them, in pieces that go out one after
/// the other.
struct GeneratedBatch {
    SourceAccumulator accumulator;  ///< all procedures, when one thread generated them
    std::vector<TidiedRun> runs;    ///< else each run's
    bool inRuns = false;
    int messages = 0;
    int warnings = 0;
    /// Of the warnings, the clashes that keep the module from compiling (Warning::clash).
    int clashes = 0;
    std::vector<std::string> warningLines;

    /// The lines of the warnings as one text.
    std::string WarningText() const;
};

/// The batch as it takes a description's procedures from the reader, run by run
/// (ReadDescriptionRuns): each run is generated and checked on the thread that read it, and
/// its procedures go; what only the queue's order can find (the clashes with earlier
/// procedures, the messages, the wording in order) waits for Finish. `clock` is the clock when
/// the request has no "now", and `generator` the generator of one procedure (empty:
/// MakeProcedureTexts); `moduleText` is the text of the module that the code goes into, when
/// there is one, and must outlive the batch.
class BatchGeneration final : public ProcedureRunConsumer {
  public:
    BatchGeneration(ClockFunction clock, ProcedureGenerator generator,
                    std::optional<std::string_view> moduleText = std::nullopt);
    ~BatchGeneration() override;
    BatchGeneration(const BatchGeneration&) = delete;
    BatchGeneration& operator=(const BatchGeneration&) = delete;

    /// The request's options must stay as they are until the last run is consumed.
    void Begin(const GenerationRequest& request, std::size_t runs) override;
    void Consume(const ProcedureRun& run) override;
    void InOrder(std::size_t run) override;

    /// What the batch gave, once the reading has succeeded: the messages that generation
    /// showed go to `messages` in the queue's order, and the warnings are worded by `lines`
    /// at their places in `text`, the description's text.
    GeneratedBatch Finish(std::string_view text, MessageSink& messages,
                          const WarningFormatter& lines);

  private:
    struct State;
    std::unique_ptr<State> state_;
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
/// The places of the warnings are in `text`, the description's text, when it is given.
GeneratedBatch GenerateBatch(const GenerationRequest& request, MessageSink& messages,
                             const ClockFunction& clock, const ProcedureGenerator& generator,
                             const WarningFormatter& lines,
                             std::optional<std::string_view> moduleText = std::nullopt,
                             std::string_view text = {});

/// Writes what Finish delivers for a generated batch to the clipboard in pieces, as it is
/// tidied; stops at the first piece that `write` refuses, and returns whether all were taken.
bool WriteBatchDelivery(const GeneratedBatch& generated, const GenerationRequest& request,
                        const std::function<bool(std::string_view piece)>& write);

/// What Finish delivers for a generated batch to a code window, taken out of it.
std::string TakeBatchCodeWindowText(GeneratedBatch& generated, const GenerationRequest& request);

}  // namespace stubsmith
