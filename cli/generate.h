// Running a generation request: the text that Finish would deliver to the clipboard.
#pragma once

#include <functional>
#include <string>

#include "cli/description_reader.h"
#include "core/messages.h"
#include "generator/procedure_model.h"
#include "generator/text_helpers.h"

namespace stubsmith {

/// Turns one description into its texts; MakeProcedureTexts unless a test puts another in.
using ProcedureGenerator = std::function<ProcedureTexts(
    const ProcedureDescription&, const WizardOptions&, const ClockFunction&)>;

/// Generates every procedure of `request` in order into one set of accumulators (all but the
/// last as queued by "Add New", the last as the one Finish makes) and returns the text that
/// Finish delivers to the clipboard for the request's finishMode: Windows-1252 bytes with
/// CR LF line ends. Messages that generation shows go to `sink`. The clock is the request's
/// "now" when it has one, else `clock` (the system clock when empty). An empty `generator`
/// stands for MakeProcedureTexts.
std::string GenerateDelivery(const GenerationRequest& request, const ClockFunction& clock,
                             MessageSink& sink, const ProcedureGenerator& generator = {});

}  // namespace stubsmith
