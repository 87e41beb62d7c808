// Undoing changes of modules.
#include "environment/insertion_history.h"

#include <optional>
#include <string>
#include <utility>

#include "formats/module_text.h"
#include "formats/office_document.h"
#include "system/file_io.h"
#include "system/path_error.h"

namespace stubsmith {

void InsertionHistory::Record(const ModuleInsertion& insertion) {
    // A change that replaced text too is kept by its edits; should they not describe it, as
    // a rebuild, which still undoes to what was there.
    EditRecord record = EditRecord::OfChange(insertion.before, insertion.after, insertion.inserted);
    if (!insertion.edits.empty()) {
        Result<EditRecord> edits = EditRecord::OfEdits(insertion.after, insertion.edits);
        record = edits.ok() ? std::move(*edits)
                            : EditRecord::OfRebuild(insertion.before, insertion.after);
    }
    steps_.push_back({.component = insertion.component,
                      .file = insertion.file,
                      .record = std::move(record),
                      .inDocument = insertion.inDocument,
                      .documentModule = insertion.documentModule});
}

void InsertionHistory::Record(UndoStep step) { steps_.push_back(std::move(step)); }

std::size_t InsertionHistory::Footprint() const {
    std::size_t bytes = steps_.capacity() * sizeof(UndoStep);
    for (const UndoStep& step : steps_) bytes += step.record.Footprint() - sizeof(EditRecord);
    return bytes;
}

namespace {

// The message of a change that can no longer be undone.
Error ChangedSince(const UndoStep& newest) {
    if (newest.inDocument) {
        return Error("the module " + newest.component + " of " + newest.file.string() +
                     " has changed since the insertion; it is left as it is, and the "
                     "insertion can no longer be undone");
    }
    return Error(newest.file.string() +
                 " has changed since the insertion; it is left as "
                 "it is, and the insertion can no longer be undone");
}

// The document with the module's source from before the insertion, when the module still
// holds exactly what the insertion wrote (the record's size and hash). The document is written
// anew: the compiled caches that the insertion dropped do not come back.
Result<std::string> RestoreInDocument(const UndoStep& newest, const std::string& current,
                                      bool& changed, std::string& restored, int& codePage) {
    Result<OfficeDocument> document = ReadOfficeDocument(current);
    if (!document.ok()) return document.error();
    const std::vector<VbaModule>& modules = document->project.directory.modules;
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (modules[i].name == newest.documentModule) index = i;
    }
    Result<std::string> source =
        index ? DocumentModuleSource(*document, *index) : Result<std::string>(Error("gone"));
    Result<std::string> before =
        source.ok() ? newest.record.Undo(std::move(*source)) : Result<std::string>(source.error());
    if (!before.ok()) {
        changed = true;
        return ChangedSince(newest);
    }
    if (Result<void> writable = CheckDocumentWritable(*document, false); !writable.ok()) {
        return writable.error();
    }
    restored = *before;
    codePage = document->project.directory.codePage;
    return WriteOfficeDocument(*document, {{*index, std::move(*before)}}, false);
}

}  // namespace

Result<UndoneStep> InsertionHistory::UndoNewest() {
    if (steps_.empty()) return Error("there is no insertion to undo");
    const UndoStep& newest = steps_.back();
    // Compared under the lock, so that an insertion or an editor that writes the file at the
    // same moment is never undone with it.
    bool changed = false;
    std::string restored;
    int codePage = 1252;
    const FileChange restore = [&](std::string current) -> Result<std::string> {
        if (newest.inDocument) {
            // Checked under the lock, as an insertion checks it: a program that has the
            // document open would write its own copy over the undoing, or lose it.
            if (Result<void> free = CheckNotOpenElsewhere(newest.file); !free.ok()) {
                return free.error();
            }
            return RestoreInDocument(newest, current, changed, restored, codePage);
        }
        Result<std::string> before = newest.record.Undo(std::move(current));
        if (!before.ok()) {
            changed = true;
            return ChangedSince(newest);
        }
        restored = *before;
        codePage = ModuleCodePage(restored);
        return std::move(*before);
    };
    Result<void> written =
        UpdateFileAtomic(newest.file, newest.inDocument ? kDocumentFileLimit : kModuleFileLimit,
                         MissingFile::kFail, restore);
    if (!written.ok()) {
        Error error = NamingFile(newest.file, std::move(written.error()));
        if (changed) steps_.pop_back();
        return error;
    }
    UndoneStep undone{.component = std::move(steps_.back().component),
                      .file = std::move(steps_.back().file),
                      .text = std::move(restored),
                      .inDocument = steps_.back().inDocument,
                      .codePage = codePage};
    steps_.pop_back();
    return undone;
}

}  // namespace stubsmith
