// The steps of one generation call that write the bodies and the declarations section.
// Internal to the generator; each step works on the shared working values.
#pragma once

#include "generator/generation.h"
#include "generator/vb_writer.h"

namespace stubsmith::detail {

/// The trace argument lists of both procedures and the list of parameters to qualify.
void BuildTraceArguments(Generation& g);
/// The entry, exit and error trace blocks of `part`.
void WriteEntryTrace(VbWriter& w, const Generation& g, const ProcedurePart& part);
void WriteExitTrace(VbWriter& w, const Generation& g, const ProcedurePart& part);
void WriteErrorTrace(VbWriter& w, const Generation& g, const ProcedurePart& part);

/// The module-level declarations of a property: its private member variable, and the
/// constants of its enumerated values, whose labels it keeps for the Select Case blocks.
void BuildPropertyDeclarations(Generation& g);
/// Section 6 of `part` for a property backed by a private variable: the Select Case block of
/// the enumerated values, or the assignment from or to the variable.
void WritePropertyStatements(VbWriter& w, const Generation& g, const ProcedurePart& part);

/// The local declarations and the missing-value code derived from the parameters and the
/// local-variable lines.
void BuildLocalDeclarations(Generation& g);
/// Sections 1 to 8 of the body of `part`, with the trace blocks where they belong.
void WriteBody(VbWriter& w, const Generation& g, const ProcedurePart& part);

}  // namespace stubsmith::detail
