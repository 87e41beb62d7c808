// The accumulators and the delivery text.
#include "wizard/finish.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// One pass of ReplaceString over a text that comes in pieces: each stage holds what it was
// given and has not passed on, of which only the last bytes, which may begin an occurrence
// that the next piece ends, wait. Occurrences are found by Horspool's method: the patterns
// are line breaks and tabs, and code is mostly other characters, which skip a whole
// pattern's length.
class PieceReplacer {
  public:
    PieceReplacer(std::string_view search, std::string_view replace)
        : search_(search), replace_(replace) {
        skip_.fill(search.size());
        for (std::size_t i = 0; i + 1 < search.size(); ++i) {
            skip_[static_cast<unsigned char>(search[i])] = search.size() - 1 - i;
        }
    }

    /// Where the next piece goes.
    std::string& Input() { return held_; }

    /// Passes on to `out` what is done: everything when `last`.
    void Pass(std::string& out, bool last) {
        const std::size_t n = search_.size();
        const char* const data = held_.data();
        const std::size_t size = held_.size();
        std::size_t pos = 0;  // what comes before is passed on
        std::size_t at = 0;   // where an occurrence may start
        while (at + n <= size) {
            const char end = data[at + n - 1];
            if (end == search_[n - 1] && std::memcmp(data + at, search_.data(), n - 1) == 0) {
                out.append(data + pos, at - pos);
                out.append(replace_);
                pos = at += n;
                continue;
            }
            at += skip_[static_cast<unsigned char>(end)];
        }
        // No occurrence starts before `at`, nor, when more is to come, before the last
        // n - 1 bytes.
        const std::size_t done =
            last ? size : std::max(pos, std::min(at, size - std::min(size, n - 1)));
        out.append(data + pos, done - pos);
        held_.erase(0, done);
    }

  private:
    std::string_view search_;
    std::string_view replace_;
    std::array<std::size_t, 256> skip_;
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
            tabs_.Input().append(text.substr(at, kPiece));
            if (!Pass(false)) return false;
        }
        return true;
    }

    bool Finish() { return Pass(true); }

  private:
    bool Pass(bool last) {
        tabs_.Pass(runs_.Input(), last);
        runs_.Pass(runsAgain_.Input(), last);
        runsAgain_.Pass(done_, last);
        const bool written = done_.empty() || write_(done_);
        done_.clear();
        return written;
    }

    const std::function<bool(std::string_view)>& write_;
    PieceReplacer tabs_{"\r\n\t\r\n", "\r\n\r\n"};
    PieceReplacer runs_{"\r\n\r\n\r\n", "\r\n\r\n"};
    PieceReplacer runsAgain_{"\r\n\r\n\r\n", "\r\n\r\n"};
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
