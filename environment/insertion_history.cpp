// Undoing insertions.
#include "environment/insertion_history.h"

#include <string>
#include <utility>

#include "formats/office_document.h"
#include "system/file_io.h"
#include "system/path_error.h"

namespace stubsmith {

void InsertionHistory::Record(ModuleInsertion insertion) {
    insertions_.push_back(std::move(insertion));
}

namespace {

// The document with the module's source from before the insertion, when the module still
// holds exactly what the insertion wrote. The document is written anew: the compiled caches
// that the insertion dropped do not come back.
Result<std::string> RestoreInDocument(const ModuleInsertion& newest, const std::string& current,
                                      bool& changed) {
    Result<OfficeDocument> document = ReadOfficeDocument(current);
    if (!document.ok()) return document.error();
    const std::vector<VbaModule>& modules = document->project.directory.modules;
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (modules[i].name == newest.documentModule) index = i;
    }
    Result<std::string> source =
        index ? DocumentModuleSource(*document, *index) : Result<std::string>(Error("gone"));
    if (!source.ok() || *source != newest.after) {
        changed = true;
        return Error("the module " + newest.component + " of " + newest.file.string() +
                     " has changed since the insertion; it is left as it is, and the "
                     "insertion can no longer be undone");
    }
    if (Result<void> writable = CheckDocumentWritable(*document, false); !writable.ok()) {
        return writable.error();
    }
    return WriteOfficeDocument(*document, {{*index, newest.before}}, false);
}

}  // namespace

Result<ModuleInsertion> InsertionHistory::UndoNewest() {
    if (insertions_.empty()) return Error("there is no insertion to undo");
    const ModuleInsertion& newest = insertions_.back();
    // Compared under the lock, so that an insertion or an editor that writes the file at the
    // same moment is never undone with it.
    bool changed = false;
    const FileChange restore = [&](const std::string& current) -> Result<std::string> {
        if (newest.inDocument) return RestoreInDocument(newest, current, changed);
        if (current != newest.after) {
            changed = true;
            return Error(newest.file.string() +
                         " has changed since the insertion; it is left as "
                         "it is, and the insertion can no longer be undone");
        }
        return newest.before;
    };
    Result<void> restored =
        UpdateFileAtomic(newest.file, newest.inDocument ? kDocumentFileLimit : kModuleFileLimit,
                         MissingFile::kFail, restore);
    if (!restored.ok()) {
        Error error = NamingFile(newest.file, std::move(restored.error()));
        if (changed) insertions_.pop_back();
        return error;
    }
    ModuleInsertion undone = std::move(insertions_.back());
    insertions_.pop_back();
    return undone;
}

}  // namespace stubsmith
