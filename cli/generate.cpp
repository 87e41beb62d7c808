// Running a generation request.
#include "cli/generate.h"

#include "generator/procedure_model.h"

namespace stubsmith {

std::string GenerateDelivery(const GenerationRequest& request, const ClockFunction& clock,
                             MessageSink& sink, const ProcedureGenerator& generator) {
    ClockFunction effective = clock;
    if (request.now) effective = [now = *request.now] { return now; };
    SourceAccumulator accumulator;
    for (const ProcedureDescription& procedure : request.procedures) {
        const ProcedureTexts texts =
            generator ? generator(procedure, request.options, effective)
                      : MakeProcedureTexts(procedure, request.options, effective);
        for (const Notice& notice : texts.notices) sink.ShowMessage(notice.text, notice.icon);
        accumulator.Append(texts);
    }
    return accumulator.DeliveryText(request.finishMode, /*toClipboard=*/true);
}

}  // namespace stubsmith
