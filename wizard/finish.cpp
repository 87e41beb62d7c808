// The accumulators and the delivery text.
#include "wizard/finish.h"

#include "core/text.h"

namespace stubsmith {

void SourceAccumulator::Append(const ProcedureTexts& texts) {
    declarations_ += texts.declarations;
    procedures_ += texts.procedureText;
    ++count_;
    // The body is kept only for the first procedure, which starts the procedure text.
    bodyOffset_ = count_ == 1 ? texts.bodyOffset : 0;
    bodyLength_ = count_ == 1 ? texts.bodyLength : 0;
}

void SourceAccumulator::Generate(const ProcedureDescription& description,
                                 const WizardOptions& options, const ClockFunction& clock,
                                 MessageSink& sink, const ProcedureGenerator& generator) {
    const ProcedureTexts texts = generator ? generator(description, options, clock)
                                           : MakeProcedureTexts(description, options, clock);
    for (const Notice& notice : texts.notices) sink.ShowMessage(notice.text, notice.icon);
    Append(texts);
}

std::string_view SourceAccumulator::GeneratedBody() const {
    return std::string_view(procedures_).substr(bodyOffset_, bodyLength_);
}

std::string SourceAccumulator::DeliveryText(int finishMode, Destination destination) const {
    const bool bodyOnly = (finishMode & kFinishBodyOnly) && !GeneratedBody().empty() &&
                          declarations_.empty() && destination == Destination::kClipboard;
    return TidyBlankLines(bodyOnly ? std::string(GeneratedBody()) : declarations_ + procedures_);
}

void SourceAccumulator::Clear() {
    declarations_.clear();
    procedures_.clear();
    bodyOffset_ = bodyLength_ = 0;
    count_ = 0;
}

std::string TidyBlankLines(std::string_view text) {
    std::string s = ReplaceString(text, "\r\n\t\r\n", "\r\n\r\n");
    s = ReplaceString(s, "\r\n\r\n\r\n", "\r\n\r\n");
    return ReplaceString(s, "\r\n\r\n\r\n", "\r\n\r\n");
}

std::string FinishToClipboard(const std::vector<ProcedureDescription>& procedures,
                              const WizardOptions& options, int finishMode,
                              const ClockFunction& clock, MessageSink& sink,
                              const ProcedureGenerator& generator) {
    SourceAccumulator accumulator;
    for (const ProcedureDescription& procedure : procedures) {
        accumulator.Generate(procedure, options, clock, sink, generator);
    }
    return accumulator.DeliveryText(finishMode, Destination::kClipboard);
}

}  // namespace stubsmith
