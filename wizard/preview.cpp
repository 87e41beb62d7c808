// The preview.
#include "wizard/preview.h"

#include <string_view>

#include "core/messages.h"
#include "core/text.h"
#include "formats/module_text.h"
#include "formats/text_lines.h"
#include "wizard/code_delivery.h"

namespace stubsmith {

std::size_t PreviewRequest::Weight() const {
    const ProcedureDescription& d = current;
    return queuedTexts.GeneratedProcedures().size() + queuedTexts.GeneratedDeclarations().size() +
           d.parameterText.size() + d.variableText.size() + d.enumValuesText.size() +
           d.remark.size() + (module ? module->size() : 0) + outsideModule.size();
}

namespace {

// The lines of a text, without their line ends (CR LF, LF or CR alone).
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end;
        if (at < text.size())
            at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    }
    return lines;
}

}  // namespace

PreviewResult ModuleExcerpt(std::string_view module, std::string_view delivered,
                            const WizardOptions& options) {
    // The lines that the insertion adds, exactly as the code window will mark them.
    const PlacedInsertion placed =
        PlaceIntoModuleText(module, CodeWindowText(std::string(delivered), options));
    const std::string& after = placed.text;
    const std::vector<std::string_view> now = LinesOf(after);
    std::vector<bool> added(now.size(), false);
    for (const std::size_t n : LinesWithin(after, placed.inserted)) {
        if (n < added.size()) added[n] = true;
    }
    // Every line near a new one is shown; each run of the others is one "…".
    std::vector<bool> shown(now.size(), false);
    for (std::size_t n = 0; n < now.size(); ++n) {
        if (!added[n]) continue;
        const std::size_t from = n >= kPreviewContextLines ? n - kPreviewContextLines : 0;
        const std::size_t to = std::min(now.size(), n + kPreviewContextLines + 1);
        for (std::size_t k = from; k < to; ++k) shown[k] = true;
    }
    PreviewResult result;
    int line = 0;
    bool cut = false;
    for (std::size_t n = 0; n < now.size(); ++n) {
        if (!shown[n]) {
            cut = true;
            continue;
        }
        if (cut) {
            result.text += "\x85";  // "…" in Windows-1252
            result.text += kCrLf;
            ++line;
            cut = false;
        }
        result.text += now[n];
        result.text += kCrLf;
        if (added[n]) {
            if (!result.marks.empty() &&
                result.marks.back().first + result.marks.back().second == line) {
                ++result.marks.back().second;
            } else {
                result.marks.push_back({line, 1});
            }
        }
        ++line;
    }
    if (cut) {
        result.text += "\x85";
        result.text += kCrLf;
    }
    return result;
}

namespace {

// What the preview says of a description that the delivery leaves out.
constexpr std::string_view kDescriptionLeftOut =
    "The description goes only into a module, as its Attribute VB_Description line: it is left "
    "out on the clipboard and in a body alone, which the editors take by paste.";

}  // namespace

PreviewResult MakePreview(const PreviewRequest& request) {
    // The same steps as Finish: the procedure on the pages joins the queue, and the text is
    // chosen and tidied as it would be delivered.
    SourceAccumulator accumulator = request.queuedTexts;
    CollectingSink messages;  // the preview shows no message; the warnings say it all
    ProcedureOutline outline;
    accumulator.Generate(request.current, request.options, request.clock, messages, {}, &outline);
    std::string text = accumulator.TakeDeliveryText(request.mode, request.destination);
    std::vector<ProcedureDescription> delivered;
    bool described = false;
    for (const QueuedProcedure& queued : request.queued) {
        delivered.push_back(queued.description);
        described |= !queued.description.description.empty();
    }
    delivered.push_back(request.current);
    described |= !request.current.description.empty();
    // A module takes the descriptions' Attribute lines, as Finish writes them there.
    const bool intoModule = request.destination == Destination::kCodeWindow;
    if (intoModule && described) text = WithDescriptionAttributes(std::move(text), delivered);

    PreviewResult result;
    if (request.destination == Destination::kCodeWindow && request.module) {
        result = ModuleExcerpt(*request.module, text, request.options);
    } else {
        result.text = std::move(text);
    }
    std::vector<WarnedProcedure> procedures;
    procedures.reserve(request.queued.size() + 1);
    for (const QueuedProcedure& queued : request.queued) {
        procedures.push_back({queued.description, queued.outline});
    }
    procedures.push_back({request.current, outline});
    std::optional<std::string_view> module;
    if (request.destination == Destination::kCodeWindow && request.module) module = *request.module;
    result.warnings =
        Warnings(procedures, LanguageLevelOfOption(request.options.LanguageLevel), module);
    // Said before Finish asks about it; first, as it concerns the whole delivery.
    if (request.destination == Destination::kCodeWindow && !request.outsideModule.empty()) {
        Warning outside;
        outside.procedure = request.queued.size();
        outside.message = std::string(kMsgOutsideWarningHead) + request.outsideModule +
                          std::string(kMsgOutsideWarningTail);
        outside.aboutTarget = true;
        result.warnings.insert(result.warnings.begin(), std::move(outside));
    }
    // The clipboard and a body alone go without the Attribute lines, which the editors take
    // by no paste: the preview says so where a description would be lost.
    if (described && (!intoModule || (static_cast<int>(request.mode) & 1) != 0)) {
        Warning note;
        note.procedure = request.queued.size();
        note.field = Field::kDescription;
        note.message = std::string(kDescriptionLeftOut);
        result.warnings.push_back(std::move(note));
    }
    return result;
}

}  // namespace stubsmith
