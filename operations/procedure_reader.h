// The procedure reader: one procedure's object of a description, read field by field and
// checked by the wizard's page rules, as the pages would take it. Internal to this layer.
#pragma once

#include "operations/description_reader.h"
#include "operations/description_walk.h"

namespace stubsmith::walk {

/// What every procedure of one description shares: the options, the clock, and the
/// description the pages hold after loading with those options.
struct ProcedureContext {
    const WizardOptions& options;
    const ClockFunction& clock;
    ProcedureDescription afterLoad;
    /// The characters of the code's target when its texts are read into UTF-8; null: into
    /// Windows-1252 (ReadText).
    const CodePageCharacters* target = nullptr;
};

/// Reads the procedure of `object` at `path` and notes where its fields stand in `places`:
/// first that every field is known, then the fields in the order written, then the pages'
/// checks and what they fill in.
ProcedureDescription ReadProcedure(const Walk& walk, const Value& object, const Path& path,
                                   const ProcedureContext& context, ProcedurePlaces& places);

}  // namespace stubsmith::walk
