// Reading a generation request (options and procedures) from its JSON description.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/language_level.h"
#include "core/result.h"
#include "generator/declare_statement.h"
#include "generator/procedure_model.h"
#include "generator/text_helpers.h"
#include "operations/description_format.h"
#include "options/wizard_options.h"
#include "system/code_page.h"
#include "wizard/warnings.h"

namespace stubsmith {

/// Where a procedure and each of its fields stand in the description, as byte offsets into its
/// text, for messages about them: JsonPositionAt (operations/json.h) makes a line and a column of
/// one.
struct ProcedurePlaces {
    static constexpr std::uint32_t kAbsent = UINT32_MAX;

    std::uint32_t object = 0;  ///< the procedure's object
    /// The value of each field, by IndexOf(Field); kAbsent when not given.
    std::array<std::uint32_t, kFieldCount> fields;

    ProcedurePlaces() { fields.fill(kAbsent); }

    /// The offset of the value of `field`; the procedure's own when it is not given.
    std::size_t Of(Field field) const;
};

/// Everything one run of the generator needs.
struct GenerationRequest {
    std::optional<LocalTime> now;            ///< the clock for %D and %T; empty: the system's
    std::optional<std::string> optionsFile;  ///< the options file named by the description
    WizardOptions options;
    int finishMode = 0;  ///< the bits of the Finish variant (FinishMode of wizard/wizard_state.h)
    /// The Declare statements of "declares", in order.
    std::vector<DeclareRequest> declares;
    /// The description has declares and no procedures: nothing is generated but them.
    bool declaresOnly = false;
    /// All but the last are queued as by "Add New"; the last is the one on the pages.
    std::vector<ProcedureDescription> procedures;
    /// Where each procedure stands in the description, in the same order.
    std::vector<ProcedurePlaces> places;
    /// The encoding of the code's target, from the options' Encoding as the description
    /// reader was given them (a description cannot set it): Windows-1252, whose texts the
    /// core holds as they are, or another, whose texts it holds in UTF-8
    /// (WizardOptions::TextsInUtf8) holding only `characters`, and converts when it delivers
    /// the code (DeliveredInCodePage).
    int codePage = kWindows1252;
    std::optional<CodePageCharacters> characters;
    /// The types that the open project knows, when it names no references beyond the VB run
    /// time (ProjectTypes of wizard/warnings.h); null otherwise. The face sets it.
    std::shared_ptr<const ProjectTypes> projectTypes;
};

/// `code` as made for `request` (UTF-8 when its options' TextsInUtf8) in the code page of
/// its target: what generate writes. A character that the code page cannot hold (from an
/// options file's text) fails, naming it.
Result<std::string> DeliveredInCodePage(std::string_view code, const GenerationRequest& request);

/// Reads the options file named by a description (its UTF-8 text as written) over `options`.
/// Fails when the file cannot be used at all, which refuses the description; a file that is
/// read but stops at a faulty line reports that itself and the reading goes on.
using OptionsFileLoader =
    std::function<Result<void>(const std::string& path, WizardOptions& options)>;

/// Reads a description written in UTF-8 JSON. Options start from the built-in defaults with
/// `defaultAuthorName` as AuthorName; every procedure starts from the wizard's state after
/// loading. Texts are converted to Windows-1252 with CR LF line ends. Names are checked as
/// the wizard's pages check them, and the labels and the private variable that the pages
/// would fill in are filled in from their templates, reading the clock of "now" or, when the
/// description has none, `clock` (the system clock when empty). `defaultAuthorName` is UTF-8.
/// An "optionsFile" is read through `load`, over the defaults and before "options", and only
/// from a description that is well-formed JSON; without a loader a description that names
/// one is refused. The error of a refused description is its first fault: a text that is not
/// JSON fails at its first syntax error, and a description that is, at the first field that
/// does not do: the message begins with the path of the field, as in
/// "procedures[1].procType: must be an integer from 0 to 4", and the line and column point at
/// the value. A `language` given wins over the options' LanguageLevel. With `base`, the
/// options start from `*base` (the options files of the user and the project read over the
/// defaults, its AuthorName included) instead of the built-in defaults with
/// `defaultAuthorName`.
Result<GenerationRequest> ReadDescription(std::string_view json, std::string_view defaultAuthorName,
                                          const ClockFunction& clock = {},
                                          const OptionsFileLoader& load = {},
                                          std::optional<LanguageLevel> language = std::nullopt,
                                          const WizardOptions* base = nullptr);

/// How many bytes past its end the reader reads a description's text in place: its JSON
/// parser reads in blocks.
inline constexpr std::size_t kDescriptionPadding = 64;

/// ReadDescription over `json` itself rather than over a copy: the padding is put after the
/// text for the time of the reading, within the string's capacity when it has room for it
/// (reserve kDescriptionPadding more bytes when the text is read), and taken off again.
Result<GenerationRequest> ReadDescriptionInPlace(
    std::string& json, std::string_view defaultAuthorName, const ClockFunction& clock = {},
    const OptionsFileLoader& load = {}, std::optional<LanguageLevel> language = std::nullopt,
    const WizardOptions* base = nullptr);

/// A run of consecutive procedures of a description, as ReadDescriptionRuns hands it on.
struct ProcedureRun {
    std::size_t number = 0;  ///< the run's place among the runs, from 0
    std::span<const ProcedureDescription> procedures;
    std::span<const ProcedurePlaces> places;  ///< where each stands in the description
    /// Whether this is the run's last piece (a run in one piece is its own last); the last
    /// piece of a run may hold no procedure.
    bool last = true;
};

/// What takes a description's procedures in runs as the reader reads them (ReadDescriptionRuns),
/// so that no procedure is kept longer than its run.
class ProcedureRunConsumer {
  public:
    virtual ~ProcedureRunConsumer() = default;
    /// Called on the reading thread before the first run, with the request as read so far
    /// (all but its procedures), and the number of runs that follow, which then come on
    /// several threads at once and in any order, with two procedures at least in all; 0: the
    /// runs come one after the other on the reading thread, in order. Called again when the
    /// reader starts over: what the runs gave before is void.
    virtual void Begin(const GenerationRequest& request, std::size_t runs) = 0;
    /// One run of procedures, which go when it returns. A run may come in several pieces of
    /// consecutive procedures, one after the other on one thread, each with the run's number;
    /// the last is marked.
    virtual void Consume(const ProcedureRun& run) = 0;
    /// Called on the reading thread for each run in the runs' order, as soon as it and every
    /// run before it have been consumed, when runs come on several threads: what only the
    /// queue's order finds is found here, so that nothing of a run need wait for the end.
    virtual void InOrder(std::size_t run) { static_cast<void>(run); }
};

/// ReadDescriptionInPlace, but the procedures (and their places) are handed on to `consumer`
/// in runs as they are read instead of kept: the request returned has none. The procedures
/// of a large description are read on several threads (up to ParallelThreadLimit()). A
/// description that is refused may have handed on runs before its fault was found.
Result<GenerationRequest> ReadDescriptionRuns(std::string& json, ProcedureRunConsumer& consumer,
                                              std::string_view defaultAuthorName,
                                              const ClockFunction& clock = {},
                                              const OptionsFileLoader& load = {},
                                              std::optional<LanguageLevel> language = std::nullopt,
                                              const WizardOptions* base = nullptr);

/// ReadDescriptionRuns over the `size` bytes at `text`, which has kDescriptionPadding bytes of
/// room after them that the reader fills with its padding: a text read into a block of its
/// own rather than into a string.
Result<GenerationRequest> ReadDescriptionRuns(char* text, std::size_t size,
                                              ProcedureRunConsumer& consumer,
                                              std::string_view defaultAuthorName,
                                              const ClockFunction& clock = {},
                                              const OptionsFileLoader& load = {},
                                              std::optional<LanguageLevel> language = std::nullopt,
                                              const WizardOptions* base = nullptr);

}  // namespace stubsmith
