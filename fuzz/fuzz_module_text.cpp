// Fuzz target: generated text inserted into a module, and the module's members read. The
// input is the module, a NUL byte, then the text; the module must come out whole around the
// inserted lines, the bytes said to be inserted must be all that was added, the diff of the
// insertion applied to the module must give the new text, and every member read must have a
// name and a line of the module, and so must every declaration the declarations reader finds,
// each branch it names a block that was read. The lines of the variables read, replaced as a
// rename replaces them while the text goes in, must come back by the change's edits, and its
// diff must give the new text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/edit_record.h"
#include "formats/module_declarations.h"
#include "formats/module_edit.h"
#include "formats/module_members.h"
#include "formats/module_text.h"
#include "formats/unified_diff.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

// The lines of `text` (ended by CR LF, LF or a CR alone), each ending with `lineEnd`: what the
// inserted lines must look like.
std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
        std::size_t next = end == text.size() ? end : end + 1;
        if (end < text.size() && text[end] == '\r' && next < text.size() && text[next] == '\n') {
            ++next;
        }
        out.append(text.substr(pos, end - pos));
        out.append(lineEnd);
        pos = next;
    }
    return out;
}

// `text` (lines ending with `lineEnd`) without the lines of blanks at its end.
std::string WithoutTrailingBlankLines(std::string text, std::string_view lineEnd) {
    while (text.ends_with(lineEnd)) {
        const std::size_t contentEnd = text.size() - lineEnd.size();
        const std::size_t previous = text.rfind(lineEnd, contentEnd == 0 ? 0 : contentEnd - 1);
        const std::size_t begin =
            previous == std::string::npos || contentEnd == 0 ? 0 : previous + lineEnd.size();
        if (text.find_first_not_of(" \t", begin) < contentEnd) break;
        text.erase(begin);
    }
    return text;
}

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

// The line of `text` (ended by a LF, as diff counts lines) that starts at `pos`.
std::string_view LfLineAt(std::string_view text, std::size_t pos) {
    const std::size_t lf = text.find('\n', pos);
    return text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf + 1 - pos);
}

// Applies a unified diff to `before` as patch does, trapping on anything patch would reject.
std::string ApplyDiff(std::string_view before, std::string_view diff) {
    std::string out;
    std::size_t oldPos = 0;
    std::size_t oldLine = 0;
    std::size_t at = 0;
    const auto nextDiffLine = [&] {
        const std::string_view line = LfLineAt(diff, at);
        Require(!line.empty() && line.back() == '\n');
        at += line.size();
        return line;
    };
    Require(nextDiffLine().starts_with("--- a/"));
    Require(nextDiffLine().starts_with("+++ b/"));
    while (at < diff.size()) {
        const std::string_view header = nextDiffLine();
        Require(header.starts_with("@@ -"));
        std::size_t start = 0;
        std::size_t count = 1;
        std::size_t i = 4;
        while (header[i] >= '0' && header[i] <= '9') start = start * 10 + (header[i++] - '0');
        if (header[i] == ',') {
            count = 0;
            ++i;
            while (header[i] >= '0' && header[i] <= '9') count = count * 10 + (header[i++] - '0');
        }
        const std::size_t first = count == 0 ? start : start - 1;
        Require(first >= oldLine);
        for (; oldLine < first; ++oldLine) {
            const std::string_view line = LfLineAt(before, oldPos);
            Require(!line.empty());
            out += line;
            oldPos += line.size();
        }
        while (at < diff.size() && !diff.substr(at).starts_with("@@ ")) {
            const std::string_view line = nextDiffLine();
            std::string_view content = line.substr(1);
            static constexpr std::string_view kNoLineEnd = "\\ No newline at end of file\n";
            if (diff.substr(at).starts_with(kNoLineEnd)) {
                at += kNoLineEnd.size();
                content.remove_suffix(1);
            }
            if (line[0] == '+') {
                out += content;
                continue;
            }
            Require(line[0] == ' ' || line[0] == '-');
            Require(LfLineAt(before, oldPos) == content);
            if (line[0] == ' ') out += content;
            oldPos += content.size();
            ++oldLine;
        }
    }
    out += before.substr(oldPos);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stubsmith;
    if (size > kMaxInput) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view module = input.substr(0, nul);
    const std::string_view inserted =
        nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

    // The members the module declares: each named, on a line of the module.
    std::size_t lines = 1;
    for (std::size_t i = 0; i < module.size(); ++i) {
        if (module[i] == '\n' ||
            (module[i] == '\r' && (i + 1 == module.size() || module[i + 1] != '\n'))) {
            ++lines;
        }
    }
    for (const ModuleMember& member : ModuleMembers(module)) {
        Require(!member.name.empty());
        Require(member.line >= 1 && static_cast<std::size_t>(member.line) <= lines);
    }

    const ModuleDeclarations declared = ReadModuleDeclarations(module);
    const auto onALine = [&](int line) {
        Require(line >= 1 && static_cast<std::size_t>(line) <= lines);
    };
    const auto known = [&](const std::vector<Branch>& branches) {
        for (const Branch& branch : branches) {
            Require(branch.block >= 0 &&
                    static_cast<std::size_t>(branch.block) < declared.blocks.size());
            Require(branch.arm >= 0 &&
                    static_cast<std::size_t>(branch.arm) <
                        declared.blocks[static_cast<std::size_t>(branch.block)].armLines.size());
        }
    };
    for (const DeclaredProcedure& p : declared.procedures) {
        Require(!p.name.empty() && !p.declarations.empty());
        known(p.branches);
        for (const ProcedureDeclaration& d : p.declarations) {
            onALine(d.line);
            known(d.branches);
            Require(d.branches.size() >= p.branches.size());
        }
    }
    for (const DeclaredVariable& v : declared.variables) {
        Require(!v.name.empty());
        onALine(v.line);
        known(v.branches);
    }
    for (const FormControl& c : declared.controls) onALine(c.line);

    const std::string out = InsertIntoModuleText(module, inserted);
    // Without the bytes said to be inserted, the module, byte for byte; and its diff turns the
    // module into the new text.
    const PlacedInsertion placed = PlaceIntoModuleText(module, inserted);
    Require(placed.text == out);
    std::string outside;
    std::size_t from = 0;
    for (const ByteRange& range : placed.inserted) {
        Require(range.begin < range.end && range.end <= out.size());
        Require(from == 0 || from < range.begin);
        outside.append(out, from, range.begin - from);
        from = range.end;
    }
    outside.append(out, from);
    Require(outside == module);
    const std::string diff = InsertionDiff(module, out, placed.inserted, "m.bas");
    Require(diff.empty() == (out == module));
    if (!diff.empty()) Require(ApplyDiff(module, diff) == out);

    std::vector<LineReplacement> replacements;
    std::size_t pos0 = 0;
    std::size_t number = 1;
    for (const DeclaredVariable& v : declared.variables) {
        if (replacements.size() == 8) break;
        const std::size_t wanted = static_cast<std::size_t>(v.line);
        if (!replacements.empty() && replacements.back().line >= wanted) continue;
        while (number < wanted && pos0 < module.size()) {
            pos0 = LineAt(module, pos0).end;
            ++number;
        }
        if (number != wanted || pos0 >= module.size()) break;
        const TextLine line = LineAt(module, pos0);
        replacements.push_back(
            {wanted, std::string(LineContent(module, line)), {"Private m_" + v.name, "' kept"}});
    }
    const Result<PlacedEdit> edit = EditModuleText(module, replacements, inserted, false);
    Require(edit.ok());
    Require(replacements.empty() == edit->edits.empty());
    if (!edit->edits.empty()) {
        const Result<EditRecord> record = EditRecord::OfEdits(edit->text, edit->edits);
        Require(record.ok());
        const Result<std::string> undone = record->Undo(edit->text);
        Require(undone.ok() && *undone == module);
        const std::string editsDiff = EditsDiff(module, edit->text, edit->edits, "m.bas");
        Require(editsDiff.empty() == (edit->text == module));
        if (!editsDiff.empty()) Require(ApplyDiff(module, editsDiff) == edit->text);
    }
    if (inserted.empty()) {
        Require(out == module);
        return 0;
    }
    const ModuleLayout layout = AnalyzeModule(module);
    Require(layout.LineEnd() == "\r\n" || layout.LineEnd() == "\n" || layout.LineEnd() == "\r");
    // Without CR LF in the module, its own line end is all that the result may hold.
    if (module.find("\r\n") == std::string_view::npos && layout.LineEnd() != "\r\n") {
        const char other = layout.LineEnd() == "\n" ? '\r' : '\n';
        Require(module.find(other) != std::string_view::npos ||
                out.find(other) == std::string::npos);
    }
    Require(layout.headerEnd <= layout.declarationsEnd);
    Require(layout.declarationsEnd <= module.size());
    Require(!layout.firstProcedure || layout.declarationsEnd <= *layout.firstProcedure);

    const InsertedTextParts parts = SplitInsertedText(inserted);
    Require(parts.declarations.size() + parts.procedures.size() == inserted.size());
    Require(inserted.starts_with(parts.declarations));
    const std::string_view lineEnd = layout.LineEnd();
    const std::string declarations = WithLineEnds(parts.declarations, lineEnd);
    // The procedures end with their last line that holds anything.
    const std::string procedures =
        WithoutTrailingBlankLines(WithLineEnds(parts.procedures, lineEnd), lineEnd);

    // The module up to the insertion point, then (after the line end a last line may need)
    // the declarations, then the rest of the module, then the procedures at the end with at
    // most a line end and a blank line between.
    const std::size_t at = layout.declarationsEnd;
    Require(out.compare(0, at, module, 0, at) == 0);
    std::size_t pos = at;
    if (!declarations.empty()) {
        if (at == module.size() && !layout.endsWithLineEnd) {
            Require(out.compare(pos, lineEnd.size(), lineEnd) == 0);
            pos += lineEnd.size();
        }
        Require(out.compare(pos, declarations.size(), declarations) == 0);
        pos += declarations.size();
    }
    const std::string_view rest = module.substr(at);
    Require(out.compare(pos, rest.size(), rest) == 0);
    pos += rest.size();
    Require(out.size() >= pos + procedures.size());
    Require(out.ends_with(procedures));
    const std::string_view gap(out.data() + pos, out.size() - pos - procedures.size());
    Require(gap.size() <= 2 * lineEnd.size());
    Require(gap.size() % lineEnd.size() == 0);
    for (std::size_t i = 0; i < gap.size(); i += lineEnd.size()) {
        Require(gap.substr(i, lineEnd.size()) == lineEnd);
    }

    // Inserted again, the module grows by the text once more (unless it held only blanks).
    const std::string twice = InsertIntoModuleText(out, inserted);
    Require(twice.size() >= out.size());
    Require(declarations.empty() && procedures.empty() ? twice == out : twice.size() > out.size());
    return 0;
}
