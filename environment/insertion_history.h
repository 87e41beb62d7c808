// The insertions that a host made while it runs, newest last, and their undoing: a module's
// file gets back its bytes from before an insertion while it holds what the insertion wrote.
#pragma once

#include <cstddef>
#include <vector>

#include "core/result.h"
#include "environment/disk_environment.h"

namespace stubsmith {

/// The insertions to undo, newest last (ModuleWritten tells of each).
class InsertionHistory {
  public:
    /// Keeps an insertion as the newest.
    void Record(ModuleInsertion insertion);
    /// Whether no insertion is left to undo.
    bool Empty() const { return insertions_.empty(); }
    /// How many insertions are left to undo.
    std::size_t Size() const { return insertions_.size(); }
    /// The newest insertion; only when not Empty.
    const ModuleInsertion& Newest() const { return insertions_.back(); }

    /// Undoes the newest insertion and returns it: its module's file gets back its bytes from
    /// before it (for a module of an Office document, the module its source from before it,
    /// in the document written anew, which is then not the original's bytes: the compiled
    /// caches that the insertion dropped do not come back), replaced atomically under the lock that
    /// insertions take, keeping its mode, owner and group (UpdateFileAtomic). When the file no
    /// longer holds exactly the bytes that the insertion wrote, it is left as it is and the
    /// insertion leaves the history too: it can never be undone, and kept it would stand in the way
    /// of the insertions before it. Any other failure (the file cannot be read, or may not be
    /// written) leaves both the file and the history as they were.
    Result<ModuleInsertion> UndoNewest();

  private:
    std::vector<ModuleInsertion> insertions_;
};

}  // namespace stubsmith
