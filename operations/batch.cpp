// The batch: one thread for a few procedures, parallel runs for many.
#include "operations/batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

#include "core/text.h"
#include "operations/parallel_runs.h"
#include "wizard/options_store.h"

namespace stubsmith {

namespace {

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

// The starts of the lines of a description, found when a warning first needs a place, on
// several threads for a large text: what JsonPositionAt counts, without counting again.
class LineStarts {
  public:
    explicit LineStarts(std::string_view text) : size_(text.size()) {
        constexpr std::size_t kPiece = 1024 * 1024;
        const std::size_t pieces = std::max<std::size_t>(1, (text.size() + kPiece - 1) / kPiece);
        std::vector<std::vector<std::uint32_t>> found(pieces);
        starts_.push_back(0);
        RunInParallel(
            pieces, ParallelThreadLimit(),
            [&](std::size_t p) {
                const char* const base = text.data();
                const char* at = base + p * kPiece;
                const char* const end = base + std::min(text.size(), (p + 1) * kPiece);
                // An empty text has no data to search (memchr must not be given a null).
                while (at < end && (at = static_cast<const char*>(std::memchr(
                                        at, '\n', static_cast<std::size_t>(end - at))))) {
                    ++at;
                    found[p].push_back(static_cast<std::uint32_t>(at - base));
                }
            },
            [&](std::size_t p) {
                starts_.insert(starts_.end(), found[p].begin(), found[p].end());
                std::vector<std::uint32_t>().swap(found[p]);
            });
    }

    JsonPosition At(std::size_t offset) const {
        offset = std::min(offset, size_);
        // The last line that starts at or before the offset.
        const auto line =
            std::upper_bound(starts_.begin(), starts_.end(), static_cast<std::uint32_t>(offset)) -
            1;
        return {static_cast<int>(line - starts_.begin() + 1), static_cast<int>(offset - *line + 1)};
    }

  private:
    std::size_t size_;
    std::vector<std::uint32_t> starts_;
};

// The place of the value of `field` of a procedure: the procedure's own when it is not given.
std::uint32_t PlaceOf(std::span<const ProcedurePlaces> places, std::size_t procedure, Field field) {
    if (procedure >= places.size()) return 0;
    return static_cast<std::uint32_t>(places[procedure].Of(field));
}

// Of a batch generated in runs, the warnings are worded on one more thread for each this many.
constexpr std::size_t kWarningsPerThread = 512;

// A warning found by a run alone, with its place, and whether it comes after the clash of its
// procedure with an earlier one, where there is one.
struct RunWarning {
    Warning warning;  // its procedure: the procedure's number within its run
    std::uint32_t place = 0;
    bool afterClash = false;
};

// What the queue's clashes need of a procedure, its name kept in its run's text of names.
struct RunEntry {
    std::uint32_t name = 0;  // where its name starts in the run's names; its lower case after it
    std::uint32_t length = 0;
    std::uint32_t place = 0;  // of its procName
    unsigned kinds = 0;
};

// A clash of a procedure with one before it in the queue: the procedure's number within its
// run, the place of its name, and the name.
struct RunClash {
    std::uint32_t procedure = 0;
    std::uint32_t place = 0;
    QueueClash clash;
    std::string name;
};

// One run of procedures generated on the thread that read it.
struct BatchRun {
    std::size_t count = 0;
    SourceAccumulator accumulator;  // until its last piece has come
    std::vector<TidiedRun> texts;   // then its text, tidied
    CollectingSink messages;
    std::vector<RunWarning> warnings;
    std::string names;
    std::vector<RunEntry> entries;
    std::vector<RunClash> clashes;  // found in the queue's order
    std::string worded;
    std::exception_ptr failure;
};

}  // namespace

std::string GeneratedBatch::WarningText() const {
    std::string text;
    for (const std::string& piece : warningLines) text += piece;
    return text;
}

struct BatchGeneration::State {
    ClockFunction systemClock;
    ProcedureGenerator generator;
    std::optional<std::string_view> moduleText;

    // Of the request, from Begin: the options stay the reader's while it reads (they may be
    // large, and are not copied).
    const WizardOptions* options = nullptr;
    ClockFunction clock;
    std::unique_ptr<WarningChecker> checker;
    bool parallel = false;

    // Runs on several threads: each run's own.
    std::vector<BatchRun> runs;
    // One after the other on the reading thread: one accumulator, and the warnings in order.
    SourceAccumulator accumulator;
    CollectingSink messages;
    std::vector<RunWarning> warnings;
    std::size_t count = 0;
    std::exception_ptr failure;
};

BatchGeneration::BatchGeneration(ClockFunction clock, ProcedureGenerator generator,
                                 std::optional<std::string_view> moduleText)
    : state_(std::make_unique<State>()) {
    state_->systemClock = std::move(clock);
    state_->generator = std::move(generator);
    state_->moduleText = moduleText;
}

BatchGeneration::~BatchGeneration() = default;

void BatchGeneration::Begin(const GenerationRequest& request, std::size_t runs) {
    State& s = *state_;
    s.options = &request.options;
    s.clock = s.systemClock;
    if (request.now) s.clock = [now = *request.now] { return now; };
    s.checker = std::make_unique<WarningChecker>(
        LanguageLevelOfOption(request.options.LanguageLevel), s.moduleText, request.projectTypes);
    s.parallel = runs > 0;
    s.runs.clear();
    s.runs.resize(runs);
    s.accumulator.Clear();
    s.messages.notices.clear();
    s.warnings.clear();
    s.count = 0;
    s.failure = nullptr;
}

void BatchGeneration::Consume(const ProcedureRun& run) {
    State& s = *state_;
    const std::size_t n = run.procedures.size();
    if (!s.parallel) {
        // In the queue's order: every check at once, as Finish makes them.
        if (s.failure) return;
        std::vector<Warning> found;
        try {
            for (std::size_t i = 0; i < n; ++i) {
                const ProcedureDescription& procedure = run.procedures[i];
                ProcedureOutline outline;
                s.accumulator.Generate(procedure, *s.options, s.clock, s.messages, s.generator,
                                       &outline);
                s.checker->Check({procedure, outline}, found);
                for (Warning& warning : found) {
                    const std::uint32_t place = PlaceOf(run.places, i, warning.field);
                    s.warnings.push_back({std::move(warning), place, false});
                }
                found.clear();
            }
        } catch (...) {
            s.failure = std::current_exception();
        }
        s.count += n;
        return;
    }
    // A run may come in pieces: each is added to what came before.
    BatchRun& out = s.runs.at(run.number);
    if (out.failure) return;
    const std::size_t base = out.count;
    out.count += n;
    // Room for about as much as the thread's run before made: the text of a run must not grow
    // by doubling.
    thread_local std::size_t last = 0;
    try {
        std::vector<Warning> before;
        std::vector<Warning> after;
        SourceAccumulator& accumulator = out.accumulator;
        if (base == 0) accumulator.Reserve(last + last / 4);
        out.entries.reserve(out.entries.size() + n);
        for (std::size_t i = 0; i < n; ++i) {
            const ProcedureDescription& procedure = run.procedures[i];
            ProcedureOutline outline;
            accumulator.Generate(procedure, *s.options, s.clock, out.messages, s.generator,
                                 &outline);
            s.checker->CheckAlone({procedure, outline}, base + i, before, after);
            for (Warning& warning : before) {
                const std::uint32_t place = PlaceOf(run.places, i, warning.field);
                out.warnings.push_back({std::move(warning), place, false});
            }
            for (Warning& warning : after) {
                const std::uint32_t place = PlaceOf(run.places, i, warning.field);
                out.warnings.push_back({std::move(warning), place, true});
            }
            before.clear();
            after.clear();
            const std::string_view name = TrimBlanks(procedure.procName);
            RunEntry& entry = out.entries.emplace_back();
            entry.name = static_cast<std::uint32_t>(out.names.size());
            entry.length = static_cast<std::uint32_t>(name.size());
            entry.place = PlaceOf(run.places, i, Field::kProcName);
            entry.kinds = WarningChecker::QueueKinds(procedure);
            out.names += name;
            out.names += LowerCase1252(name);
        }
        if (!run.last) return;
        // The run is tidied here, but for the ends that go on in the runs beside it.
        last = accumulator.GeneratedProcedures().size();
        TidiedRun& texts = out.texts.emplace_back(accumulator.TakeRun());
        // What the run keeps to the end is its text, not the room it grew into.
        if (texts.body.capacity() > texts.body.size() + texts.body.size() / 16) {
            texts.body.shrink_to_fit();
        }
    } catch (...) {
        out.failure = std::current_exception();
    }
}

void BatchGeneration::InOrder(std::size_t number) {
    State& s = *state_;
    BatchRun& run = s.runs.at(number);
    if (run.failure) return;  // Finish throws it at its turn
    for (std::size_t i = 0; i < run.entries.size(); ++i) {
        const RunEntry& entry = run.entries[i];
        const std::string_view name(run.names.data() + entry.name, entry.length);
        const std::string_view lower(run.names.data() + entry.name + entry.length, entry.length);
        if (const std::optional<QueueClash> clash =
                s.checker->FindQueueClash({name, lower, entry.kinds})) {
            run.clashes.push_back(
                {static_cast<std::uint32_t>(i), entry.place, *clash, std::string(name)});
        }
    }
    std::vector<RunEntry>().swap(run.entries);
    std::string().swap(run.names);
}

GeneratedBatch BatchGeneration::Finish(std::string_view text, MessageSink& messages,
                                       const WarningFormatter& formatter) {
    State& s = *state_;
    CountingSink counted(messages);
    GeneratedBatch generated;
    std::optional<LineStarts> lines;
    const auto at = [&](const Warning& warning, std::uint32_t place) {
        if (warning.moduleLine > 0) return JsonPosition{};
        if (!lines) lines.emplace(text);
        return lines->At(place);
    };
    if (!s.parallel) {
        for (const Notice& notice : s.messages.notices)
            counted.ShowMessage(notice.text, notice.icon);
        if (s.failure) std::rethrow_exception(s.failure);
        std::string& out = generated.warningLines.emplace_back();
        for (const RunWarning& each : s.warnings) {
            formatter.Append(each.warning, at(each.warning, each.place), out);
        }
        generated.warnings = static_cast<int>(s.warnings.size());
        generated.clashes = static_cast<int>(
            std::count_if(s.warnings.begin(), s.warnings.end(),
                          [](const RunWarning& each) { return !each.warning.clash.empty(); }));
        generated.accumulator = std::move(s.accumulator);
        generated.messages = counted.Count();
        return generated;
    }
    // The messages and the clashes with earlier procedures, in the queue's order.
    std::vector<std::size_t> firsts(s.runs.size());
    std::size_t count = 0;
    bool placed = false;  // whether a warning needs the lines of the description
    for (std::size_t r = 0; r < s.runs.size(); ++r) {
        BatchRun& run = s.runs[r];
        for (const Notice& notice : run.messages.notices) {
            counted.ShowMessage(notice.text, notice.icon);
        }
        if (run.failure) std::rethrow_exception(run.failure);
        firsts[r] = count;
        count += run.count;
        placed = placed || !run.clashes.empty() || !run.warnings.empty();
        generated.warnings += static_cast<int>(run.warnings.size() + run.clashes.size());
        // Every clash within the queue keeps the module from compiling; of the others, those
        // that say so.
        generated.clashes += static_cast<int>(
            run.clashes.size() +
            std::count_if(run.warnings.begin(), run.warnings.end(),
                          [](const RunWarning& each) { return !each.warning.clash.empty(); }));
    }
    if (placed) lines.emplace(text);
    // Each run's warnings worded on a thread of its own: the warnings of each procedure, a
    // clash with an earlier one among them. A few warnings are worded here: threads would cost
    // more than they save (and none are made for none).
    const std::size_t wordingThreads =
        std::min(ParallelThreadLimit(),
                 static_cast<std::size_t>(generated.warnings) / kWarningsPerThread + 1);
    RunInParallel(
        placed ? s.runs.size() : 0, wordingThreads,
        [&](std::size_t r) {
            BatchRun& run = s.runs[r];
            const auto word = [&](Warning& warning, std::uint32_t place) {
                warning.procedure += firsts[r];
                formatter.Append(warning, at(warning, place), run.worded);
            };
            std::size_t w = 0;
            std::size_t c = 0;
            while (w < run.warnings.size() || c < run.clashes.size()) {
                const std::size_t i = std::min(
                    w < run.warnings.size() ? run.warnings[w].warning.procedure : run.count,
                    c < run.clashes.size() ? run.clashes[c].procedure : run.count);
                for (; w < run.warnings.size() && run.warnings[w].warning.procedure == i &&
                       !run.warnings[w].afterClash;
                     ++w) {
                    word(run.warnings[w].warning, run.warnings[w].place);
                }
                if (c < run.clashes.size() && run.clashes[c].procedure == i) {
                    const RunClash& found = run.clashes[c];
                    Warning clash = WarningChecker::QueueClashWarning(i, found.name, found.clash);
                    word(clash, found.place);
                    ++c;
                }
                for (; w < run.warnings.size() && run.warnings[w].warning.procedure == i; ++w) {
                    word(run.warnings[w].warning, run.warnings[w].place);
                }
            }
        },
        [](std::size_t) {});
    for (BatchRun& run : s.runs) {
        generated.warningLines.push_back(std::move(run.worded));
        for (TidiedRun& texts : run.texts) generated.runs.push_back(std::move(texts));
    }
    generated.inRuns = true;
    generated.messages = counted.Count();
    return generated;
}

GeneratedBatch GenerateBatch(const GenerationRequest& request, MessageSink& messages,
                             const ClockFunction& clock, const ProcedureGenerator& generator,
                             const WarningFormatter& lines,
                             std::optional<std::string_view> moduleText, std::string_view text) {
    BatchGeneration batch(clock, generator, moduleText);
    const std::size_t count = request.procedures.size();
    const std::span<const ProcedureDescription> procedures(request.procedures);
    const std::span<const ProcedurePlaces> places =
        request.places.size() == count ? std::span<const ProcedurePlaces>(request.places)
                                       : std::span<const ProcedurePlaces>();
    const std::size_t threads = std::min(ParallelThreadLimit(), count / kBatchRunLength);
    if (threads < 2) {
        batch.Begin(request, 0);
        batch.Consume({0, procedures, places});
    } else {
        const std::size_t runs = (count + kBatchRunLength - 1) / kBatchRunLength;
        batch.Begin(request, runs);
        RunInParallel(
            runs, threads,
            [&](std::size_t r) {
                const std::size_t first = r * kBatchRunLength;
                const std::size_t length = std::min(kBatchRunLength, count - first);
                batch.Consume({r, procedures.subspan(first, length),
                               places.empty() ? places : places.subspan(first, length)});
            },
            [&](std::size_t r) { batch.InOrder(r); });
    }
    return batch.Finish(text, messages, lines);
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
