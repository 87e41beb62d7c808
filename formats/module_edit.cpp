// Replaced lines and inserted code in one change of a module.
#include "formats/module_edit.h"

#include <algorithm>

#include "formats/module_text.h"

namespace stubsmith {

Result<PlacedEdit> EditModuleText(std::string_view module,
                                  const std::vector<LineReplacement>& replacements,
                                  std::string_view inserted, bool declarationsOnly) {
    std::vector<const LineReplacement*> order;
    for (const LineReplacement& r : replacements) order.push_back(&r);
    std::sort(order.begin(), order.end(),
              [](const LineReplacement* a, const LineReplacement* b) { return a->line < b->line; });
    // The lines replaced first, each edit where it stands in the text so far.
    std::string replaced;
    std::vector<ByteEdit> lineEdits;
    std::size_t copied = 0;
    std::size_t pos = 0;
    std::size_t number = 1;
    const std::string_view lineEnd = AnalyzeModule(module).LineEnd();
    for (const LineReplacement* r : order) {
        while (number < r->line && pos < module.size()) {
            pos = LineAt(module, pos).end;
            ++number;
        }
        if (number != r->line || pos >= module.size() || r->line == 0) {
            return Error("the module changed since it was read: it has no line " +
                         std::to_string(r->line));
        }
        const TextLine line = LineAt(module, pos);
        if (LineContent(module, line) != r->expected) {
            return Error("the module changed since it was read: line " + std::to_string(r->line) +
                         " no longer says " + r->expected);
        }
        replaced.append(module.substr(copied, line.begin - copied));
        const std::string_view end =
            line.HasLineEnd() ? module.substr(line.contentEnd, line.end - line.contentEnd)
                              : lineEnd;
        const std::size_t at = replaced.size();
        for (std::size_t i = 0; i < r->lines.size(); ++i) {
            replaced.append(r->lines[i]);
            if (i + 1 < r->lines.size() || line.HasLineEnd()) replaced.append(end);
        }
        lineEdits.push_back({at, replaced.size() - at,
                             std::string(module.substr(line.begin, line.end - line.begin))});
        copied = line.end;
        pos = line.end;
        ++number;
    }
    replaced.append(module.substr(copied));
    PlacedInsertion placed = declarationsOnly ? PlaceDeclarationsIntoModuleText(replaced, inserted)
                                              : PlaceIntoModuleText(replaced, inserted);
    PlacedEdit edit;
    edit.text = std::move(placed.text);
    if (lineEdits.empty()) {
        edit.inserted = std::move(placed.inserted);
        return edit;
    }
    // The lines' edits moved past the bytes inserted before them; bytes inserted inside a
    // replaced line's new text (declarations placed between the lines it became) are that
    // edit's own.
    std::vector<bool> absorbed(placed.inserted.size());
    for (ByteEdit& lineEdit : lineEdits) {
        std::size_t shift = 0;
        std::size_t grown = 0;
        std::size_t before = 0;  // inserted bytes before each range, to find it in `replaced`
        for (std::size_t i = 0; i < placed.inserted.size(); ++i) {
            const ByteRange& range = placed.inserted[i];
            const std::size_t length = range.end - range.begin;
            const std::size_t at = range.begin - before;
            if (at <= lineEdit.at) {
                shift += length;
            } else if (at < lineEdit.at + lineEdit.addedLength) {
                grown += length;
                absorbed[i] = true;
            }
            before += length;
        }
        lineEdit.at += shift;
        lineEdit.addedLength += grown;
        edit.edits.push_back(std::move(lineEdit));
    }
    for (std::size_t i = 0; i < placed.inserted.size(); ++i) {
        const ByteRange& range = placed.inserted[i];
        if (!absorbed[i]) edit.edits.push_back({range.begin, range.end - range.begin, {}});
    }
    std::sort(edit.edits.begin(), edit.edits.end(),
              [](const ByteEdit& a, const ByteEdit& b) { return a.at < b.at; });
    for (const ByteEdit& e : edit.edits) {
        if (e.addedLength == 0) continue;
        if (!edit.inserted.empty() && edit.inserted.back().end == e.at) {
            edit.inserted.back().end = e.at + e.addedLength;
        } else {
            edit.inserted.push_back({e.at, e.at + e.addedLength});
        }
    }
    return edit;
}

}  // namespace stubsmith
