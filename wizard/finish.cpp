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

// The bytes that the tidying's patterns are made of.
bool IsBlank(char c) { return c == '\r' || c == '\n' || c == '\t'; }

// Whether the tidying can change a run of blanks: only where it holds a line of a tab alone,
// or two empty lines, between line breaks.
bool MayTidy(std::string_view run) {
    for (std::size_t i = 0; i + 3 <= run.size(); ++i) {
        if (run[i] != '\n') continue;
        if (run[i + 1] == '\t' && run[i + 2] == '\r') return true;
        if (run[i + 1] == '\r' && i + 4 <= run.size() && run[i + 2] == '\n' && run[i + 3] == '\r') {
            return true;
        }
    }
    return false;
}

// TidyBlankLines over texts that come one after the other, handed on in pieces. Its patterns
// are made of line breaks and tabs only, so each of its passes changes nothing but maximal
// runs of those bytes, each run as if it stood alone: a pattern never crosses another byte,
// and its replacement is a run of such bytes again. The runs are found from the carriage
// returns (a run without one holds no pattern); a run that may hold a pattern is tidied by
// the same passes, and everything else is copied as it is.
class RunTidier {
  public:
    explicit RunTidier(const std::function<bool(std::string_view)>& write) : write_(write) {}

    bool Feed(std::string_view text) {
        std::size_t at = 0;
        if (!run_.empty()) {
            // The run that ended the text before goes on with this one's first bytes.
            while (at < text.size() && IsBlank(text[at])) ++at;
            run_.append(text.substr(0, at));
            if (at == text.size()) return true;
            EndRun();
        }
        std::size_t copied = at;  // what comes before is in out_
        while (at < text.size()) {
            const void* found = std::memchr(text.data() + at, '\r', text.size() - at);
            std::size_t start =
                found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                      : text.size();
            std::size_t end = start;
            while (start > at && IsBlank(text[start - 1])) --start;
            while (end < text.size() && IsBlank(text[end])) ++end;
            const std::string_view run = text.substr(start, end - start);
            if (end == text.size()) {
                // A run at the end may go on in the next text.
                out_.append(text.substr(copied, start - copied));
                run_.assign(run);
                copied = end;
                break;
            }
            if (run.size() >= 5 && MayTidy(run)) {  // 5: the shorter pattern's length
                out_.append(text.substr(copied, start - copied));
                run_.assign(run);
                EndRun();
                copied = end;
            }
            at = end;
            if (out_.size() + (at - copied) >= kPiece) {
                out_.append(text.substr(copied, at - copied));
                copied = at;
                if (!Flush()) return false;
            }
        }
        out_.append(text.substr(copied, text.size() - copied));
        return Flush();
    }

    /// A text that is tidied already and begins and ends with other bytes than line breaks
    /// and tabs: the run before it ends.
    bool FeedTidied(std::string_view text) {
        EndRun();
        if (out_.size() + text.size() < kPiece) {
            out_.append(text);
            return true;
        }
        // A large text goes on as it is, after what waits before it, not copied first: the
        // runs of a batch are written one after the other on one thread.
        return Flush() && write_(text);
    }

    bool Finish() {
        EndRun();
        return Flush();
    }

  private:
    static constexpr std::size_t kPiece = 64 * 1024;

    void EndRun() {
        TidyBlankLinesInPlace(run_);
        out_.append(run_);
        run_.clear();
    }

    bool Flush() {
        const bool written = out_.empty() || write_(out_);
        out_.clear();
        return written;
    }

    const std::function<bool(std::string_view)>& write_;
    std::string run_;
    std::string out_;
};

}  // namespace

bool SourceAccumulator::WriteDeliveryText(
    FinishMode finishMode, Destination destination,
    const std::function<bool(std::string_view piece)>& write) const {
    RunTidier tidier(write);
    if (DeliversBodyOnly(finishMode, GeneratedBody(), declarations_, destination)) {
        return tidier.Feed(GeneratedBody()) && tidier.Finish();
    }
    return tidier.Feed(declarations_) && tidier.Feed(procedures_) && tidier.Finish();
}

TidiedRun SourceAccumulator::TakeRun() {
    TidiedRun run;
    run.declarations = std::move(declarations_);
    std::string& text = procedures_;
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    std::size_t end = text.size();
    while (end > begin && IsBlank(text[end - 1])) --end;
    run.head = text.substr(0, begin);
    run.tail = text.substr(end);
    // Between its ends every run of blanks is whole, and tidied as it stands there; the
    // tidying only shortens, so what is written never passes what is still to be read.
    std::size_t write = 0;
    std::size_t copied = begin;  // what comes before is written
    std::string scratch;
    for (std::size_t at = begin; at < end;) {
        const void* found = std::memchr(text.data() + at, '\r', end - at);
        if (found == nullptr) break;
        std::size_t start = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        std::size_t stop = start;
        while (start > at && IsBlank(text[start - 1])) --start;
        while (stop < end && IsBlank(text[stop])) ++stop;
        const std::string_view blanks(text.data() + start, stop - start);
        if (blanks.size() >= 5 && MayTidy(blanks)) {
            scratch.assign(blanks);
            TidyBlankLinesInPlace(scratch);
            std::memmove(text.data() + write, text.data() + copied, start - copied);
            write += start - copied;
            std::memcpy(text.data() + write, scratch.data(), scratch.size());
            write += scratch.size();
            copied = stop;
        }
        at = stop;
    }
    std::memmove(text.data() + write, text.data() + copied, end - copied);
    text.resize(write + (end - copied));
    run.body = std::move(text);
    Clear();
    std::string().swap(procedures_);
    std::string().swap(declarations_);
    return run;
}

bool WriteRunsDeliveryText(std::span<const TidiedRun> runs,
                           const std::function<bool(std::string_view piece)>& write) {
    RunTidier tidier(write);
    for (const TidiedRun& run : runs) {
        if (!tidier.Feed(run.declarations)) return false;
    }
    for (const TidiedRun& run : runs) {
        if (!tidier.Feed(run.head)) return false;
        if (!run.body.empty() && !tidier.FeedTidied(run.body)) return false;
        if (!tidier.Feed(run.tail)) return false;
    }
    return tidier.Finish();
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

namespace {

// Whether a line declares a procedure as the generator writes one: at column one, its scope,
// Static perhaps, and Sub, Function or Property.
bool IsGeneratedDeclaration(std::string_view line) {
    std::size_t at = 0;
    bool scoped = false;
    for (std::string_view word : {"public ", "private ", "friend "}) {
        if (StartsWithIgnoringCase(line, word)) {
            at = word.size();
            scoped = true;
            break;
        }
    }
    if (!scoped) return false;
    if (StartsWithIgnoringCase(line.substr(at), "static ")) at += 7;
    const std::string_view rest = line.substr(at);
    return StartsWithIgnoringCase(rest, "sub ") || StartsWithIgnoringCase(rest, "function ") ||
           StartsWithIgnoringCase(rest, "property ");
}

}  // namespace

std::string WithDescriptionAttributes(std::string text,
                                      std::span<const ProcedureDescription> procedures) {
    const bool any =
        std::any_of(procedures.begin(), procedures.end(),
                    [](const ProcedureDescription& d) { return !d.description.empty(); });
    if (!any) return text;  // no copy of what may be a very large text
    std::string out;
    out.reserve(text.size() + 128 * procedures.size());
    std::size_t procedure = 0;
    int declarationsLeft = 0;  // of the current description's procedures
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line = std::string_view(text).substr(at, end - at);
        out.append(line);
        at = end;
        if (!IsGeneratedDeclaration(line) || procedure >= procedures.size()) continue;
        const ProcedureDescription& d = procedures[procedure];
        const bool first = declarationsLeft == 0;
        if (first) declarationsLeft = d.procType == ProcType::kProperty ? 2 : 1;
        if (--declarationsLeft == 0) ++procedure;
        if (!first || d.description.empty()) continue;
        out += "Attribute " + d.procName + ".VB_Description = \"" +
               ReplaceString(d.description, "\"", "\"\"") + "\"\r\n";
    }
    return out;
}

}  // namespace stubsmith
