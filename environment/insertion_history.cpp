// Undoing insertions.
#include "environment/insertion_history.h"

#include <string>
#include <utility>

#include "system/file_io.h"
#include "system/path_error.h"

namespace stubsmith {

void InsertionHistory::Record(ModuleInsertion insertion) {
    insertions_.push_back(std::move(insertion));
}

Result<ModuleInsertion> InsertionHistory::UndoNewest() {
    if (insertions_.empty()) return Error("there is no insertion to undo");
    const ModuleInsertion& newest = insertions_.back();
    // Compared under the lock, so that an insertion or an editor that writes the file at the
    // same moment is never undone with it.
    bool changed = false;
    const FileChange restore = [&](const std::string& current) -> Result<std::string> {
        if (current != newest.after) {
            changed = true;
            return Error(newest.file.string() +
                         " has changed since the insertion; it is left as "
                         "it is, and the insertion can no longer be undone");
        }
        return newest.before;
    };
    Result<void> restored =
        UpdateFileAtomic(newest.file, kModuleFileLimit, MissingFile::kFail, restore);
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
