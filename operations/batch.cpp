// The batch: one thread for a few procedures, parallel runs for many.
#include "operations/batch.h"

#include <algorithm>
#include <exception>

#include "operations/parallel_runs.h"
#include "wizard/options_store.h"

namespace stubsmith {

namespace {

// How many of `warnings` are clashes that keep the module from compiling (Warning::clash).
int ClashCount(const std::vector<Warning>& warnings) {
    return static_cast<int>(std::count_if(warnings.begin(), warnings.end(),
                                          [](const Warning& w) { return !w.clash.empty(); }));
}

// Passes messages on and counts them.
class CountingSink final : public MessageSink {
  public:
    explicit CountingSink(MessageSink& next) : next_(next) {}
    void ShowMessage(std::string_view text, MessageIcon icon) override {
        ++count_;
        next_.ShowMessage(text, icon);
    }
    int Count() const { return count_; }

  private:
    MessageSink& next_;
    int count_ = 0;
};

// One run of procedures generated on a thread of its own: their texts, the messages that
// generation showed, and each one's warnings but a clash with a procedure before it, before
// and after where that goes.
struct GeneratedRun {
    TidiedRun texts;
    CollectingSink messages;
    std::vector<std::string> before;  // the lines of each procedure's warnings
    std::vector<std::string> after;
    int warnings = 0;
    int clashes = 0;
    std::exception_ptr failure;
};

}  // namespace

GeneratedBatch GenerateBatch(const GenerationRequest& request, MessageSink& messages,
                             const ClockFunction& systemClock, const ProcedureGenerator& generator,
                             const WarningFormatter& lines,
                             std::optional<std::string_view> moduleText) {
    CountingSink counted(messages);
    ClockFunction clock = systemClock;
    if (request.now) clock = [now = *request.now] { return now; };
    GeneratedBatch generated;
    WarningChecker checker(LanguageLevelOfOption(request.options.LanguageLevel), moduleText);
    const std::size_t count = request.procedures.size();
    const std::size_t threads = std::min(ParallelThreadLimit(), count / kBatchRunLength);
    if (threads < 2) {
        SourceAccumulator& accumulator = generated.accumulator;
        std::vector<Warning> warnings;
        for (const ProcedureDescription& procedure : request.procedures) {
            ProcedureOutline outline;
            accumulator.Generate(procedure, request.options, clock, counted, generator, &outline);
            checker.Check({procedure, outline}, warnings);
            lines.Append(warnings, generated.warningLines);
            generated.warnings += static_cast<int>(warnings.size());
            generated.clashes += ClashCount(warnings);
            warnings.clear();
        }
        generated.messages = counted.Count();
        return generated;
    }
    std::vector<GeneratedRun> runs((count + kBatchRunLength - 1) / kBatchRunLength);
    std::vector<Warning> clashes;
    const auto work = [&](std::size_t r) {
        // Room for about as much as the run before made: the text of a run must not grow by
        // doubling.
        thread_local std::size_t last = 0;
        GeneratedRun& run = runs[r];
        const std::size_t first = r * kBatchRunLength;
        const std::size_t end = std::min(first + kBatchRunLength, count);
        run.before.resize(end - first);
        run.after.resize(end - first);
        try {
            std::vector<Warning> before;
            std::vector<Warning> after;
            SourceAccumulator accumulator;
            accumulator.Reserve(last + last / 4);
            for (std::size_t i = first; i < end; ++i) {
                const ProcedureDescription& procedure = request.procedures[i];
                ProcedureOutline outline;
                accumulator.Generate(procedure, request.options, clock, run.messages, generator,
                                     &outline);
                checker.CheckAlone({procedure, outline}, i, before, after);
                lines.Append(before, run.before[i - first]);
                lines.Append(after, run.after[i - first]);
                run.warnings += static_cast<int>(before.size() + after.size());
                run.clashes += ClashCount(before) + ClashCount(after);
                before.clear();
                after.clear();
            }
            // The run is tidied here, but for the ends that go on in the runs beside it.
            last = accumulator.GeneratedProcedures().size();
            run.texts = accumulator.TakeRun();
        } catch (...) {
            run.failure = std::current_exception();
        }
    };
    const auto consume = [&](std::size_t r) {
        GeneratedRun& run = runs[r];
        const std::size_t first = r * kBatchRunLength;
        for (const Notice& notice : run.messages.notices) {
            counted.ShowMessage(notice.text, notice.icon);
        }
        if (run.failure) std::rethrow_exception(run.failure);
        for (std::size_t i = 0; i < run.before.size(); ++i) {
            generated.warningLines += run.before[i];
            checker.CheckQueue(request.procedures[first + i], clashes);
            lines.Append(clashes, generated.warningLines);
            generated.warnings += static_cast<int>(clashes.size());
            generated.clashes += ClashCount(clashes);
            clashes.clear();
            generated.warningLines += run.after[i];
        }
        generated.warnings += run.warnings;
        generated.clashes += run.clashes;
        std::vector<std::string>().swap(run.before);
        std::vector<std::string>().swap(run.after);
        generated.runs.push_back(std::move(run.texts));
    };
    RunInParallel(runs.size(), threads, work, consume);
    generated.inRuns = true;
    generated.messages = counted.Count();
    return generated;
}

bool WriteBatchDelivery(const GeneratedBatch& generated, const GenerationRequest& request,
                        const std::function<bool(std::string_view piece)>& write) {
    return generated.inRuns
               ? WriteRunsDeliveryText(generated.runs, write)
               : generated.accumulator.WriteDeliveryText(FinishModeFromBits(request.finishMode),
                                                         Destination::kClipboard, write);
}

std::string TakeBatchCodeWindowText(GeneratedBatch& generated, const GenerationRequest& request) {
    const FinishMode mode = FinishModeFromBits(request.finishMode);
    if (!generated.inRuns)
        return generated.accumulator.TakeDeliveryText(mode, Destination::kCodeWindow);
    std::string text;
    WriteRunsDeliveryText(generated.runs, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

}  // namespace stubsmith
