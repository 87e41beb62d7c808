// The preview: what Finish would deliver now, in a variant, made by the same functions as
// Finish (the queue and the procedure on the pages, declarations first, blank lines tidied),
// and the warnings about it. A pure function of a request that holds copies of everything
// it reads, so that it can run anywhere and never touches the form's accumulators.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "generator/procedure_model.h"
#include "generator/procedure_outline.h"
#include "options/wizard_options.h"
#include "wizard/finish.h"
#include "wizard/reserved_words.h"
#include "wizard/warnings.h"
#include "wizard/wizard_state.h"

namespace stubsmith {

/// A procedure queued by Add New, with what it declares, for the warnings.
struct QueuedProcedure {
    ProcedureDescription description;
    ProcedureOutline outline;
};

/// Everything a preview reads.
struct PreviewRequest {
    SourceAccumulator queuedTexts;        ///< a copy of the form's accumulators
    std::vector<QueuedProcedure> queued;  ///< the procedures in them, in order
    ProcedureDescription current;         ///< the procedure on the pages
    WizardOptions options;
    ClockFunction clock;
    FinishMode mode = FinishMode::kPlain;
    Destination destination = Destination::kClipboard;
    /// The target module's text, when the destination is a code window and it could be read.
    std::optional<std::string> module;
    /// The target module's path (Windows-1252) when the environment writes it only with the
    /// user's consent, as it does a module outside the project's folder; empty otherwise.
    std::string outsideModule;

    /// The size of what the preview has to read and write, roughly: a measure of its cost.
    std::size_t Weight() const;
};

/// What a preview shows.
struct PreviewResult {
    /// The text Finish would deliver; for a code window, the module's lines around where the
    /// code would land, with the code in place.
    std::string text;
    /// The lines of `text` that are new: first line (from 0) and count.
    std::vector<std::pair<int, int>> marks;
    std::vector<Warning> warnings;

    bool operator==(const PreviewResult&) const = default;
};

/// Lines of the module shown above and below the code that would land in it.
inline constexpr int kPreviewContextLines = 3;

/// The preview of `request`.
PreviewResult MakePreview(const PreviewRequest& request);

/// Makes previews when it suits the program: at once, or (a large one) after a pause in
/// typing on another thread, so that typing never waits for it. `show` runs on the thread of
/// the form, with the result of the latest request of its `owner` only.
class PreviewScheduler {
  public:
    virtual ~PreviewScheduler() = default;
    virtual void Schedule(const void* owner, PreviewRequest request,
                          std::function<void(PreviewResult)> show) = 0;
    /// Forgets what `owner` asked for: its `show` is not called any more.
    virtual void Cancel(const void* owner) = 0;
};

/// The delivered text placed in a module as a code window receives it (tabs as TabSpaces
/// blanks), cut to the lines around the code and the code itself, the cuts shown by a line
/// "…"; with the lines of the code marked.
PreviewResult ModuleExcerpt(std::string_view module, std::string_view delivered,
                            const WizardOptions& options);

}  // namespace stubsmith
