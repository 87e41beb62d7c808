// The host's dialogs of the stubs that the project dictates: Implement Interface, Event
// Handlers and Properties from Fields. Each lists what members lists as a checklist, shows the
// code of the checked items and the warnings beside it, and gives the code that OK inserts.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "operations/stub_operations.h"

class QGridLayout;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace stubsmith {

/// What every dialog of a stub has beside its own column: the preview and the warnings, each
/// with its caption, and the Insert and Cancel buttons.
struct StubDialogPanes {
    QPlainTextEdit* preview;
    QListWidget* warnings;
    QPushButton* insert;
};
/// Makes the panes of `dialog` in `layout`: the preview and the warnings in column 1 (rows 0
/// to 3) beside what column 0 holds, the buttons under both (row 4), with their stretches.
/// Insert accepts the dialog, Cancel rejects it.
StubDialogPanes AddStubDialogPanes(QDialog& dialog, QGridLayout& layout);

/// Which of the three a dialog is.
enum class StubDialogKind { kImplement, kHandlers, kEncapsulate };

/// The dialog's title: "Implement Interface", "Event Handlers", "Properties from Fields".
const char* StubDialogTitle(StubDialogKind kind);

/// One dialog over one module of a project.
class StubDialog final : public QDialog {
  public:
    StubDialog(StubDialogKind kind, const ProjectDeclarations& project, const ProjectModule& target,
               const StubSettings& settings, QWidget* parent);

    QListWidget* Checklist() const { return checklist_; }
    QPlainTextEdit* Preview() const { return preview_; }
    QListWidget* Warnings() const { return warnings_; }
    /// The procedures the checklist offers, in its order ("IShape_Area Function").
    const std::vector<std::string>& Offered() const { return plan_.procedures; }
    /// Checks or clears the row of `procedure`; false when no row has it.
    bool SetChecked(const std::string& procedure, bool checked);
    /// The code of the checked rows as the code window takes it; empty when none is checked.
    std::string CheckedText() const;
    /// The plan of the checked rows: their texts, and the renames of the Public fields whose
    /// properties are among them.
    StubPlan CheckedPlan() const;

  private:
    void Update();
    // The rename that writing `procedure` needs, or null.
    const FieldRename* RenameOf(const std::string& procedure) const;

    StubPlan plan_;
    QListWidget* checklist_;
    QPlainTextEdit* preview_;
    QListWidget* warnings_;
    class QPushButton* ok_;
};

}  // namespace stubsmith
