// Remark banner.
#include "generator/remark_banner.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "generator/vb_writer.h"

namespace stubsmith {

namespace {

/// The place in `text` `count` characters after `from`, or none when `text` ends before:
/// one byte each, or of UTF-8 when `utf8` (continuation bytes are no characters of their
/// own).
std::optional<std::size_t> CharactersOn(std::string_view text, std::size_t from, std::size_t count,
                                        bool utf8) {
    if (!utf8) {
        if (from + count > text.size()) return std::nullopt;
        return from + count;
    }
    std::size_t at = from;
    for (; count > 0; --count) {
        if (at >= text.size()) return std::nullopt;
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

/// Appends one template's text as comment lines, breaking pieces of `maxLength` characters or
/// more at a blank. Linear in the text: the next line break is found once per line, and each
/// break costs no more than the characters it moves past plus the width. The characters of
/// a UTF-8 text (`utf8`) are counted, not its bytes.
void AppendCommentLines(std::string& out, std::string_view text, std::string_view tb,
                        std::size_t lead, std::size_t maxLength, bool utf8) {
    if (text.empty()) return;
    // A long text (a long remark, an author name repeated) gets its room at once, so that the
    // banner does not grow by doubling: the text, and what each line adds, for as many lines
    // as its line breaks and the width can make.
    if (text.size() > 4096) {
        std::size_t breaks = 0;
        for (const char* at = text.data();
             (at = static_cast<const char*>(std::memchr(at, '\n', text.data() + text.size() - at)));
             ++at) {
            ++breaks;
        }
        const std::size_t lines = breaks + 1 + text.size() / std::max<std::size_t>(maxLength, 16);
        out.reserve(out.size() + text.size() + lines * (tb.size() + lead + 3));
    }
    std::size_t offset = 0;
    std::size_t lineEnd = 0;  // position of the next CRLF at or after offset, or text.size()
    bool lineEndKnown = false;
    while (offset < text.size()) {
        if (!lineEndKnown || lineEnd < offset) {
            lineEnd = text.find(kCrLf, offset);
            if (lineEnd == std::string_view::npos) lineEnd = text.size();
            lineEndKnown = true;
        }
        std::size_t breakAt = lineEnd;  // the characters before it go on this comment line
        // Where the first maxLength characters of the piece end: the piece has at least
        // maxLength characters when that is within it.
        const std::optional<std::size_t> width = CharactersOn(text, offset, maxLength, utf8);
        const std::size_t widthEnd = width.value_or(text.size());
        if (width && widthEnd <= lineEnd) {
            const std::size_t firstBlank = text.find(' ', offset);
            if (firstBlank < lineEnd) {
                if (maxLength > 0 && firstBlank < widthEnd) {
                    // The last blank within the first maxLength characters of the piece.
                    std::size_t i = widthEnd - 1;
                    while (text[i] != ' ') --i;
                    breakAt = i;
                } else {
                    breakAt = firstBlank;
                }
                if (breakAt == offset) {
                    // A break before the first character would make no progress: break at the
                    // next blank after the leading ones, or keep the piece whole.
                    const std::size_t word = text.find_first_not_of(' ', offset);
                    const std::size_t next =
                        word < lineEnd ? text.find(' ', word) : std::string_view::npos;
                    breakAt = next < lineEnd ? next : lineEnd;
                }
            }
        }
        out += tb;
        out += '\'';
        out.append(lead, ' ');
        out.append(text.substr(offset, breakAt - offset));
        out += kCrLf;
        offset = breakAt;
        if (text.substr(offset, 2) == kCrLf) offset += 2;
    }
}

}  // namespace

std::string GetRemarks(std::string_view tb, std::string_view paramDescr, const RemarkState& state,
                       const WizardOptions& options, const TemplateContext& context) {
    std::vector<std::string_view> templates;
    if (state.remarkPlacement == RemarkPlacement::kNone) {
        templates.push_back("%R");
    } else {
        int last = 0;
        for (int n = 1; n <= kRemarkLineCount; ++n) {
            if (!options.RemarkLine(n).empty()) last = n;
        }
        for (int n = 1; n <= last; ++n) templates.push_back(options.RemarkLine(n));
    }
    const std::size_t maxLength =
        options.RemarkMaxLength > 0 ? static_cast<std::size_t>(options.RemarkMaxLength) : 0;

    std::string out;
    for (std::string_view line : templates) {
        const std::size_t lead = std::min(line.find_first_not_of(' '), line.size());
        // A line without text still gives a comment line: a single blank.
        const std::string_view rest = lead < line.size() ? line.substr(lead) : " ";
        // A line without placeholders is a comment line as it stands: a rule, a caption.
        if (rest.find('%') == std::string_view::npos) {
            AppendCommentLines(out, rest, tb, lead, maxLength, options.TextsInUtf8);
            continue;
        }
        std::string text = ReplaceString(rest, "%N", kCrLf);

        // The parameter list goes between the template's text before and after %L. It holds
        // whole lines and no placeholder, so the template parts are expanded on their own and
        // the list, which can be long, is never copied.
        std::string before = std::move(text);
        std::string after;
        bool withList = false;
        const std::size_t list = before.find("%L");
        if (list != std::string::npos) {
            if (!state.addParamDescription || paramDescr.empty()) continue;
            withList = true;
            if (state.procType == ProcType::kFunction) after = before.substr(list + 2);
            before.erase(list);
            if (!before.empty()) before += kCrLf;
        }
        before = UseTemplate(before, context);
        after = UseTemplate(after, context);
        if (before.find("%R") != std::string::npos || after.find("%R") != std::string::npos) {
            if (state.remark.empty()) continue;
            before = ReplaceString(before, "%R", state.remark);
            after = ReplaceString(after, "%R", state.remark);
        }
        const bool utf8 = options.TextsInUtf8;
        AppendCommentLines(out, before, tb, lead, maxLength, utf8);
        if (withList) AppendCommentLines(out, paramDescr, tb, lead, maxLength, utf8);
        AppendCommentLines(out, after, tb, lead, maxLength, utf8);
    }
    return out;
}

}  // namespace stubsmith
