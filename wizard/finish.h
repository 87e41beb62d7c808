// The Finish flow without a display: the output accumulators that queue generated
// procedures, the text that Finish delivers, and a whole Finish from a list of descriptions.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "generator/procedure_model.h"
#include "generator/text_helpers.h"
#include "options/wizard_options.h"
#include "wizard/wizard_state.h"

namespace stubsmith {

/// Turns one description into its texts: MakeProcedureTexts, unless a test puts another in.
using ProcedureGenerator = std::function<ProcedureTexts(
    const ProcedureDescription&, const WizardOptions&, const ClockFunction&)>;

/// One run of a Finish whose procedures were generated in runs (on several threads), as
/// SourceAccumulator::TakeRun takes it: its declarations, and its procedures' text tidied as
/// TidyBlankLines tidies it but for the line breaks and tabs that it begins and ends with,
/// which may go on in the runs beside it: those are kept as they are.
struct TidiedRun {
    std::string declarations;
    std::string head;
    std::string body;
    std::string tail;
};

/// The output accumulators: they queue generated procedures until the Finish flow delivers.
class SourceAccumulator {
  public:
    /// Appends one procedure's texts, as each call of MakeSourceCode does.
    void Append(const ProcedureTexts& texts);
    /// The same, taking the texts over: the first procedure's text is moved in, not copied.
    void Append(ProcedureTexts&& texts);
    /// Generates `description` and appends it, as MakeSourceCode does; the messages that
    /// generation shows go to `sink`, and what it declares to `outline` when one is given.
    void Generate(const ProcedureDescription& description, const WizardOptions& options,
                  const ClockFunction& clock, MessageSink& sink,
                  const ProcedureGenerator& generator = {}, ProcedureOutline* outline = nullptr);

    /// The text that Finish delivers in `finishMode`: the body alone when the body-only bit
    /// is set, a body was kept, no declarations are queued and the destination is the
    /// clipboard; else the declarations followed by the procedures. Blank lines are tidied.
    std::string DeliveryText(FinishMode finishMode, Destination destination) const;

    /// The delivery text, as DeliveryText gives it, taken out of the accumulators, which are
    /// then empty: the Finish flow's delivery without a second copy of a large text.
    std::string TakeDeliveryText(FinishMode finishMode, Destination destination);

    /// The delivery text, as DeliveryText gives it, handed to `write` in pieces, without a
    /// copy of the whole: for a text that goes on to a file. Stops at the first piece that
    /// `write` refuses, and returns whether every piece was taken.
    bool WriteDeliveryText(FinishMode finishMode, Destination destination,
                           const std::function<bool(std::string_view piece)>& write) const;

    /// Empties the accumulators after delivery.
    void Clear();

    /// Makes room for about `bytes` of procedures at once, for a run of known size.
    void Reserve(std::size_t bytes) { procedures_.reserve(bytes); }
    /// The accumulators as one run of a Finish generated in runs (TidiedRun), taken out of
    /// them, which are then empty; the procedures are tidied in place.
    TidiedRun TakeRun();

    const std::string& GeneratedDeclarations() const { return declarations_; }
    const std::string& GeneratedProcedures() const { return procedures_; }
    /// The body-only text, kept while a single procedure is queued; empty otherwise.
    std::string_view GeneratedBody() const;
    int GeneratedCount() const { return count_; }

  private:
    std::string declarations_;
    std::string procedures_;
    std::size_t bodyOffset_ = 0;  ///< the body-only text within procedures_
    std::size_t bodyLength_ = 0;
    int count_ = 0;
};

/// Writes what Finish delivers for many procedures generated in runs, in pieces, as one
/// accumulator given all of them one after the other delivers it (the body-only text is for
/// one procedure only): the declarations of every run, then the procedures of every run,
/// tidied. Stops at the first piece that `write` refuses, and returns whether all were taken.
bool WriteRunsDeliveryText(std::span<const TidiedRun> runs,
                           const std::function<bool(std::string_view piece)>& write);

/// The text that goes into a module file, with each description's
/// `Attribute Name.VB_Description = "..."` line (quotes doubled) after the declaration line of
/// its procedure, the first of a property's pair: `text` is what the procedures of
/// `procedures` delivered, in their order. Text for the clipboard or a body alone goes without
/// them: the editors take no Attribute line by paste.
std::string WithDescriptionAttributes(std::string text,
                                      std::span<const ProcedureDescription> procedures);

/// The blank-line tidying before delivery: a line holding only a tab becomes empty, and runs
/// of three line breaks become two, twice over.
std::string TidyBlankLines(std::string_view text);
/// The same tidying, in place.
void TidyBlankLinesInPlace(std::string& text);

/// A Finish without a display: every description but the last queued as by "Add New", the
/// last the one on the pages. Returns the text delivered to `destination`; the messages that
/// generation shows go to `sink`, and what each procedure declares to `outlines` when given.
/// An empty `generator` stands for MakeProcedureTexts.
std::string FinishText(const std::vector<ProcedureDescription>& procedures,
                       const WizardOptions& options, FinishMode finishMode, Destination destination,
                       const ClockFunction& clock, MessageSink& sink,
                       const ProcedureGenerator& generator = {},
                       std::vector<ProcedureOutline>* outlines = nullptr);

}  // namespace stubsmith
