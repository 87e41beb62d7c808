// The accumulators and the delivery text.
#include "wizard/finish.h"

#include <algorithm>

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

namespace {

// One pass of ReplaceString over a text that comes in pieces: every piece is scanned as it
// comes, and only the last bytes, which may begin an occurrence that the next piece ends,
// wait for it.
class PieceReplacer {
  public:
    PieceReplacer(std::string_view search, std::string_view replace)
        : search_(search), replace_(replace) {}

    void Feed(std::string_view piece, std::string& out) {
        held_.append(piece);
        std::size_t pos = 0;
        for (std::size_t found = held_.find(search_); found != std::string::npos;
             found = held_.find(search_, pos)) {
            out.append(held_, pos, found - pos);
            out.append(replace_);
            pos = found + search_.size();
        }
        // No occurrence starts before the last search.size() - 1 bytes: the rest is done.
        const std::size_t keep = std::min(held_.size() - pos, search_.size() - 1);
        out.append(held_, pos, held_.size() - pos - keep);
        held_.erase(0, held_.size() - keep);
    }

    void Finish(std::string& out) {
        out.append(held_);
        held_.clear();
    }

  private:
    std::string_view search_;
    std::string_view replace_;
    std::string held_;
};

// TidyBlankLines over a text that comes in pieces: its three passes, one after the other.
class PieceTidier {
  public:
    explicit PieceTidier(const std::function<bool(std::string_view)>& write) : write_(write) {}

    bool Feed(std::string_view text) {
        // Pieces of a size that stays in the cache.
        constexpr std::size_t kPiece = 64 * 1024;
        for (std::size_t at = 0; at < text.size(); at += kPiece) {
            if (!Pass(text.substr(at, kPiece), false)) return false;
        }
        return true;
    }

    bool Finish() { return Pass({}, true); }

  private:
    bool Pass(std::string_view piece, bool last) {
        tabs_.Feed(piece, afterTabs_);
        if (last) tabs_.Finish(afterTabs_);
        runs_.Feed(afterTabs_, afterRuns_);
        afterTabs_.clear();
        if (last) runs_.Finish(afterRuns_);
        runsAgain_.Feed(afterRuns_, done_);
        afterRuns_.clear();
        if (last) runsAgain_.Finish(done_);
        const bool written = done_.empty() || write_(done_);
        done_.clear();
        return written;
    }

    const std::function<bool(std::string_view)>& write_;
    PieceReplacer tabs_{"\r\n\t\r\n", "\r\n\r\n"};
    PieceReplacer runs_{"\r\n\r\n\r\n", "\r\n\r\n"};
    PieceReplacer runsAgain_{"\r\n\r\n\r\n", "\r\n\r\n"};
    std::string afterTabs_;
    std::string afterRuns_;
    std::string done_;
};

}  // namespace

bool SourceAccumulator::WriteDeliveryText(
    FinishMode finishMode, Destination destination,
    const std::function<bool(std::string_view piece)>& write) const {
    PieceTidier tidier(write);
    if (DeliversBodyOnly(finishMode, GeneratedBody(), declarations_, destination)) {
        return tidier.Feed(GeneratedBody()) && tidier.Finish();
    }
    return tidier.Feed(declarations_) && tidier.Feed(procedures_) && tidier.Finish();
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
