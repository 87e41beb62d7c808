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

void SourceAccumulator::Append(ProcedureTexts&& texts) {
    if (count_ == 0 && procedures_.empty() && declarations_.empty()) {
        procedures_ = std::move(texts.procedureText);
        declarations_ = std::move(texts.declarations);
        count_ = 1;
        bodyOffset_ = texts.bodyOffset;
        bodyLength_ = texts.bodyLength;
        return;
    }
    Append(static_cast<const ProcedureTexts&>(texts));
}

void SourceAccumulator::Generate(const ProcedureDescription& description,
                                 const WizardOptions& options, const ClockFunction& clock,
                                 MessageSink& sink, const ProcedureGenerator& generator,
                                 ProcedureOutline* outline) {
    ProcedureTexts texts = generator ? generator(description, options, clock)
                                     : MakeProcedureTexts(description, options, clock, outline);
    for (const Notice& notice : texts.notices) sink.ShowMessage(notice.text, notice.icon);
    Append(std::move(texts));
}

std::string_view SourceAccumulator::GeneratedBody() const {
    return std::string_view(procedures_).substr(bodyOffset_, bodyLength_);
}

namespace {

bool DeliversBodyOnly(FinishMode finishMode, std::string_view body, const std::string& declarations,
                      Destination destination) {
    return Has(finishMode, FinishMode::kBodyOnly) && !body.empty() && declarations.empty() &&
           destination == Destination::kClipboard;
}

}  // namespace

std::string SourceAccumulator::DeliveryText(FinishMode finishMode, Destination destination) const {
    std::string text = DeliversBodyOnly(finishMode, GeneratedBody(), declarations_, destination)
                           ? std::string(GeneratedBody())
                           : declarations_ + procedures_;
    TidyBlankLinesInPlace(text);
    return text;
}

std::string SourceAccumulator::TakeDeliveryText(FinishMode finishMode, Destination destination) {
    std::string text;
    if (DeliversBodyOnly(finishMode, GeneratedBody(), declarations_, destination)) {
        text = std::string(GeneratedBody());
    } else if (declarations_.empty()) {
        text = std::move(procedures_);
    } else {
        text.reserve(declarations_.size() + procedures_.size());
        text += declarations_;
        std::string().swap(declarations_);
        text += procedures_;
    }
    Clear();
    std::string().swap(procedures_);
    TidyBlankLinesInPlace(text);
    return text;
}

void SourceAccumulator::Clear() {
    declarations_.clear();
    procedures_.clear();
    bodyOffset_ = bodyLength_ = 0;
    count_ = 0;
}

std::string TidyBlankLines(std::string_view text) {
    std::string s(text);
    TidyBlankLinesInPlace(s);
    return s;
}

void TidyBlankLinesInPlace(std::string& text) {
    ReplaceStringInPlace(text, "\r\n\t\r\n", "\r\n\r\n");
    ReplaceStringInPlace(text, "\r\n\r\n\r\n", "\r\n\r\n");
    ReplaceStringInPlace(text, "\r\n\r\n\r\n", "\r\n\r\n");
}

std::string FinishText(const std::vector<ProcedureDescription>& procedures,
                       const WizardOptions& options, FinishMode finishMode, Destination destination,
                       const ClockFunction& clock, MessageSink& sink,
                       const ProcedureGenerator& generator,
                       std::vector<ProcedureOutline>* outlines) {
    SourceAccumulator accumulator;
    if (outlines != nullptr) outlines->assign(procedures.size(), ProcedureOutline{});
    for (std::size_t i = 0; i < procedures.size(); ++i) {
        accumulator.Generate(procedures[i], options, clock, sink, generator,
                             outlines != nullptr ? &(*outlines)[i] : nullptr);
    }
    return accumulator.TakeDeliveryText(finishMode, destination);
}

}  // namespace stubsmith
