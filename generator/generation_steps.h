// The steps of one generation call that build the bodies and the declarations section.
// Internal to the generator; each step works on the shared working values.
#pragma once

#include "generator/generation.h"

namespace stubsmith::detail {

/// Trace prefix, suffix, separator and error texts for the selected trace mode.
void PrepareTrace(Generation& g);
/// Trace argument lists of both procedures, the list of parameters to qualify and its note.
void BuildTraceArguments(Generation& g);
/// Append the entry, exit and error trace blocks of the first (Get) or the second (Let or
/// Set) body to `out`.
void AppendEntryTrace(std::string& out, const Generation& g, bool second);
void AppendExitTrace(std::string& out, const Generation& g, bool second);
void AppendErrorTrace(std::string& out, const Generation& g, bool second);

/// The private member variable declaration of a property.
void BuildPrivateVariableDeclaration(Generation& g);
/// Section 6 for a property backed by a private variable: the assignments or Select Case
/// blocks of the first and second body; constants go to the declarations section.
void AddPropertyStatements(Generation& g, std::string& main1, std::string& main2);

/// The local declarations and the missing-value code derived from the parameters.
void BuildLocalDeclarations(Generation& g);
/// Section 6 of both bodies: the property statements, or the result line.
void BuildMainStatements(Generation& g);
/// Appends sections 1 to 8 of the first (Sub, Function or Get) or the second (Let or Set)
/// body to `out`, with the trace blocks where they belong.
void AppendBody(std::string& out, const Generation& g, bool second);

}  // namespace stubsmith::detail
