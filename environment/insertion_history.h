// The changes that a host made to modules while it runs, newest last, and their undoing: a
// module's file gets back its bytes from before a change while it holds what the change wrote.
// Each change is kept as the record that undoing it needs (EditRecord), never as copies of the
// module.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"
#include "environment/disk_environment.h"
#include "formats/edit_record.h"

namespace stubsmith {

/// One change of a module to undo: whose module, its file, and the record of the change.
struct UndoStep {
    std::string component;
    std::filesystem::path file;
    /// Over the module's text; for a module of an Office document, over its source.
    EditRecord record;
    /// Whether the module is one of an Office document's, named `documentModule` in it.
    bool inDocument = false;
    std::string documentModule;
};

/// What undoing a change gave back: the module's text as it is again.
struct UndoneStep {
    std::string component;
    std::filesystem::path file;
    /// The module's text (for a module of a document, its source) as it is again.
    std::string text;
    /// Whether the module is one of an Office document's, which was written anew.
    bool inDocument = false;
    /// The code page of `text` (see ModuleInsertion::codePage).
    int codePage = 1252;
};

/// The changes to undo, newest last (ModuleWritten tells of each insertion).
class InsertionHistory {
  public:
    /// Keeps an insertion as the newest: the places of its bytes and a hash of the module
    /// after it (EditRecord::OfChange).
    void Record(const ModuleInsertion& insertion);
    /// Keeps any other change as the newest: edits that replace text (a rename), or a
    /// document rebuilt whole, recorded by the one who made it.
    void Record(UndoStep step);
    /// Whether no change is left to undo.
    bool Empty() const { return steps_.empty(); }
    /// How many changes are left to undo.
    std::size_t Size() const { return steps_.size(); }
    /// The newest change; only when not Empty.
    const UndoStep& Newest() const { return steps_.back(); }
    /// The bytes that the history holds.
    std::size_t Footprint() const;

    /// Undoes the newest change and returns the module's text from before it: the module's
    /// file is replaced atomically under the lock that insertions take, keeping its mode,
    /// owner and group (UpdateFileAtomic); for a module of an Office document, the module gets
    /// its source from before in the document written anew, which is then not the original's
    /// bytes (the compiled caches that the insertion dropped do not come back). When the
    /// module no longer holds exactly the bytes that the change wrote (its size and hash), it
    /// is left as it is and the change leaves the history too: it can never be undone, and
    /// kept it would stand in the way of the changes before it. Any other failure (the file
    /// cannot be read, or may not be written) leaves both the file and the history as they
    /// were.
    Result<UndoneStep> UndoNewest();

  private:
    std::vector<UndoStep> steps_;
};

}  // namespace stubsmith
