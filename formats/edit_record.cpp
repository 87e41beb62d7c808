// Records of edits, and their undoing.
#include "formats/edit_record.h"

#include <algorithm>
#include <utility>

namespace stubsmith {

std::uint64_t HashBytes(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

EditRecord EditRecord::OfInsertion(std::string_view after, const std::vector<ByteRange>& inserted) {
    EditRecord record;
    record.edits_.reserve(inserted.size());
    for (const ByteRange& range : inserted) {
        if (range.end > range.begin)
            record.edits_.push_back({range.begin, range.end - range.begin, {}});
    }
    record.afterSize_ = after.size();
    record.afterHash_ = HashBytes(after);
    return record;
}

Result<EditRecord> EditRecord::OfEdits(std::string_view after, std::vector<ByteEdit> edits) {
    std::sort(edits.begin(), edits.end(),
              [](const ByteEdit& a, const ByteEdit& b) { return a.at < b.at; });
    std::size_t end = 0;
    for (const ByteEdit& edit : edits) {
        if (edit.at < end) return Error("two edits overlap");
        if (edit.at > after.size() || edit.addedLength > after.size() - edit.at) {
            return Error("an edit lies past the end of the text");
        }
        end = edit.at + edit.addedLength;
    }
    EditRecord record;
    record.edits_ = std::move(edits);
    record.afterSize_ = after.size();
    record.afterHash_ = HashBytes(after);
    return record;
}

EditRecord EditRecord::OfRebuild(std::string before, std::string_view after) {
    EditRecord record;
    record.edits_.push_back({0, after.size(), std::move(before)});
    record.afterSize_ = after.size();
    record.afterHash_ = HashBytes(after);
    return record;
}

EditRecord EditRecord::OfChange(std::string_view before, std::string_view after,
                                const std::vector<ByteRange>& inserted) {
    // The bytes of `after` outside the inserted ranges must be `before`, in its order.
    std::size_t from = 0;  // in `after`
    std::size_t kept = 0;  // in `before`
    bool same = true;
    for (const ByteRange& range : inserted) {
        const std::size_t length = range.begin - from;
        if (range.begin < from || range.end < range.begin || range.end > after.size() ||
            length > before.size() - kept ||
            before.compare(kept, length, after.substr(from, length)) != 0) {
            same = false;
            break;
        }
        kept += length;
        from = range.end;
    }
    same = same && before.size() - kept == after.size() - from &&
           before.compare(kept, std::string_view::npos, after.substr(from)) == 0;
    if (same) return OfInsertion(after, inserted);
    return OfRebuild(std::string(before), after);
}

bool EditRecord::Matches(std::string_view text) const {
    return text.size() == afterSize_ && HashBytes(text) == afterHash_;
}

Result<std::string> EditRecord::Undo(std::string current) const {
    if (!Matches(current)) return Error("the text has changed since the edit");
    // From the last edit to the first: each leaves the places of those before it as they were.
    for (auto edit = edits_.rbegin(); edit != edits_.rend(); ++edit) {
        current.replace(edit->at, edit->addedLength, edit->removed);
    }
    return current;
}

std::size_t EditRecord::Footprint() const {
    std::size_t bytes = sizeof(EditRecord) + edits_.capacity() * sizeof(ByteEdit);
    for (const ByteEdit& edit : edits_) bytes += edit.removed.size();
    return bytes;
}

}  // namespace stubsmith
