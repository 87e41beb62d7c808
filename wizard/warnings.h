// Warnings: what the pages accept but would not compile, or would not do what the user meant:
// reserved words, names the code repairs, names the target module or the queue has already,
// local variables that hide others, the order of the parameters, what the generator drops,
// and enumerated values whose constants clash. One function of the procedures, what they
// declare, and the target module's text; the preview, the command line and the tests use it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generator/procedure_model.h"
#include "generator/procedure_outline.h"
#include "wizard/procedure_fields.h"
#include "wizard/reserved_words.h"

namespace stubsmith {

/// One warning.
struct Warning {
    std::size_t procedure = 0;       ///< which procedure: the queued ones first, the pages' last
    Field field = Field::kProcName;  ///< the field it is about (its row has a label)
    std::string message;             ///< Windows-1252; says what is wrong and what the code does
    int moduleLine = 0;              ///< for a name the target module has: its line there; else 0
    /// For a clash of the procedure's name with a member of the target module or with a
    /// procedure before it that keeps the module from compiling, which an insertion refuses
    /// unless told otherwise (insert --force, the question at the wizard's Finish): the clash
    /// as a sentence of its own, "The module already has a Function FormatPrice (line 30)";
    /// empty for every other warning.
    std::string clash;
    /// For a warning about where the code goes rather than about a field of the procedure
    /// (the module lies outside the project's folder): true, and `field` says nothing.
    bool aboutTarget = false;

    bool operator==(const Warning&) const = default;
};

/// A procedure as the warnings see it: its description and what it declares.
struct WarnedProcedure {
    const ProcedureDescription& description;
    const ProcedureOutline& outline;
};

/// What a clash within the queue needs of a procedure, kept after the procedure itself has
/// gone: its name as written but for the blanks around it, that name in lower case, and the
/// kinds of procedure that it declares (a Sub, a Property Get and Let...).
struct QueueEntry {
    std::string_view name;
    std::string_view lowerName;
    unsigned kinds = 0;
};

/// A clash of a procedure with one before it in the queue, as WarningChecker::FindQueueClash
/// finds it: the number of the earlier procedure and the kind of procedure that both are.
struct QueueClash {
    std::size_t earlier = 0;
    unsigned kind = 0;
};

/// The types that an open project knows besides Visual Basic's own, when it names no
/// references beyond the VB run time (NamesReferencesBeyondRunTime of
/// formats/vb_project_file.h): its components (classes, forms, controls) and the Types and
/// Enums of its modules. A type that is none of these, nor a basic type, a VB object or a
/// type of the run time's libraries, cannot be known to the code: a warning. Without one (no
/// project, or one with other references) only the near misses of a basic type warn.
struct ProjectTypes {
    std::vector<std::string> names;

    /// Whether `name` is one of them, without regard to case.
    bool Has(std::string_view name) const;
};

/// The warnings for procedures given one at a time, in the order Finish delivers them: what
/// Warnings gives, while what each procedure declares is needed only for its own turn.
class WarningChecker {
  public:
    WarningChecker(LanguageLevel level = LanguageLevel::kVb4,
                   std::optional<std::string_view> moduleText = std::nullopt,
                   std::shared_ptr<const ProjectTypes> projectTypes = nullptr);
    ~WarningChecker();
    WarningChecker(const WarningChecker&) = delete;
    WarningChecker& operator=(const WarningChecker&) = delete;

    /// Appends the warnings of the next procedure to `warnings`.
    void Check(const WarnedProcedure& procedure, std::vector<Warning>& warnings);

    /// For procedures checked on several threads at once: what Check finds of the procedure
    /// number `index` but a clash with a procedure before it, which only the queue's order can
    /// find (CheckQueue): the warnings that go before such a clash, and those after it.
    void CheckAlone(const WarnedProcedure& procedure, std::size_t index,
                    std::vector<Warning>& before, std::vector<Warning>& after) const;
    /// The clash of the next procedure with those before it, for procedures that CheckAlone
    /// checks; called for each procedure in the queue's order.
    void CheckQueue(const ProcedureDescription& procedure, std::vector<Warning>& warnings);

    /// The kinds of procedure that `procedure` declares, for its QueueEntry; on any thread.
    static unsigned QueueKinds(const ProcedureDescription& procedure);
    /// What CheckQueue finds of the next procedure, from its entry alone and without wording
    /// it: QueueClashWarning words it, on any thread. Called in the queue's order.
    std::optional<QueueClash> FindQueueClash(const QueueEntry& entry);
    /// The warning of `clash` of the procedure number `index` called `name`, as CheckQueue
    /// words it.
    static Warning QueueClashWarning(std::size_t index, std::string_view name,
                                     const QueueClash& clash);

  private:
    class Checker;
    class Turn;
    std::unique_ptr<Checker> checker_;
    std::size_t next_ = 0;  ///< the number of the next procedure
};

/// The first clash (a Warning::clash that is not empty) among `warnings`; null when there is
/// none.
const Warning* FirstClash(std::span<const Warning> warnings);

/// The warnings for `procedures` (in the order Finish delivers them), for code of the
/// language `level`, going into the module whose text is `moduleText` when there is one.
std::vector<Warning> Warnings(std::span<const WarnedProcedure> procedures,
                              LanguageLevel level = LanguageLevel::kVb4,
                              std::optional<std::string_view> moduleText = std::nullopt);

}  // namespace stubsmith
