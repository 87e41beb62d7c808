// The host's window: the project window with the project's components, the code windows,
// File > Open, Edit > Undo Insertion, and the Add-Ins menu with the Add-In Manager and the
// add-ins' own items.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "environment/host_session.h"
#include "environment/insertion_history.h"
#include "system/message_box.h"

class QAction;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTreeView;

namespace stubsmith {

class CodeTextView;
class ProjectTreeModel;

/// The Add-In Manager: every add-in that VB.INI lists, each with a check box that says
/// whether it is connected. OK applies what changed.
class AddInManagerDialog final : public QDialog {
  public:
    AddInManagerDialog(HostSession& session, MessageBoxService& messages, QWidget* parent);
    QListWidget* List() const { return list_; }
    /// Connects the checked add-ins that are not connected and disconnects the cleared ones;
    /// what fails is told in one message box, and the others still change.
    void Apply();

  private:
    HostSession& session_;
    MessageBoxService& messages_;
    QListWidget* list_;
};

/// The message that tells why a project could not be opened (Windows-1252, as messages are).
std::string ProjectOpenFailure(const std::filesystem::path& vbp, const Error& why);

/// The host session in a window. The session and the message service must outlive it.
class HostWindow final : public QMainWindow {
  public:
    HostWindow(HostSession& session, MessageBoxService& messages, QWidget* parent = nullptr);
    ~HostWindow() override;

    /// Opens a project; when it cannot be opened, a message box says why and the open
    /// project stays.
    Result<void> OpenProject(const std::filesystem::path& vbp);
    /// Asks for a project file and opens it.
    void ChooseAndOpenProject();
    /// Shows the Add-In Manager, modally.
    void ShowAddInManager();

    /// The project window: one row per component, in the project's order.
    QTreeView* ProjectTree() const { return tree_; }
    QMdiArea* CodeArea() const { return area_; }
    QMenu* AddInsMenu() const { return addInsMenu_; }
    QAction* AddInManagerAction() const { return managerAction_; }
    /// The text view of a component's open code window; null when it is not open.
    CodeTextView* CodeView(std::string_view component) const;
    QMdiSubWindow* CodeWindow(std::string_view component) const;
    /// Opens the code window of the component (as a double-click in the project window does).
    void ViewCode(const std::string& component);

    /// Edit > Undo Insertion (Ctrl+Z in this window): enabled while an insertion made since
    /// the host started is left to undo, and naming the module of the newest.
    QAction* UndoAction() const { return undoAction_; }
    /// Undoes the newest insertion (see InsertionHistory::UndoNewest), and its code window
    /// shows the module as it is again; when it cannot be undone, a message box says why.
    void UndoInsertion();
    /// The insertions left to undo, newest last.
    const InsertionHistory& Insertions() const { return insertions_; }

    /// Tools > Implement Interface..., Event Handlers..., Properties from Fields... (also in
    /// the code windows' context menus): on the selected component.
    QAction* StubAction(int kind) const { return stubActions_.at(static_cast<std::size_t>(kind)); }
    /// Shows the dialog of `kind` (a StubDialogKind) for the component; OK inserts the
    /// checked stubs as one insertion, undone as one. `prepare`, when given, works the dialog
    /// before it shows (tests check items and accept it through it).
    void ShowStubDialog(int kind, const std::string& component,
                        const std::function<void(QDialog&)>& prepare = {});
    /// Tools > Declare... (also in the code windows' context menus).
    QAction* DeclareAction() const { return declareAction_; }
    /// Shows the Declare dialog for the component; Insert puts its statement among the
    /// module's declarations, one step of Undo Insertion. `prepare` as for ShowStubDialog.
    void ShowDeclareDialog(const std::string& component,
                           const std::function<void(QDialog&)>& prepare = {});

    /// Called when the window has closed, after the session has disconnected its add-ins.
    std::function<void()> onClosed;

  protected:
    void closeEvent(QCloseEvent* event) override;
    /// A code window's close is the session's to decide.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class CodeSubWindow;
    void Refresh();
    void RefreshProject();
    void RefreshCodeWindows();
    void RefreshMenu();
    void SelectionChanged();
    void ModuleWritten(const ModuleInsertion& insertion);
    void RefreshUndo();
    // The open code window's view of the file that `insertion` wrote; null when none shows it.
    CodeTextView* ViewOfFile(const std::string& component,
                             const std::filesystem::path& written) const;
    StoredCode TextOf(const std::string& component) const;
    std::filesystem::path ModuleFileOf(const std::string& component) const;

    HostSession& session_;
    MessageBoxService& messages_;
    QTreeView* tree_;
    ProjectTreeModel* projectModel_;
    QWidget* projectDock_;
    QMdiArea* area_;
    QMenu* addInsMenu_;
    QAction* managerAction_;
    QAction* viewCodeAction_;
    QAction* undoAction_;
    std::vector<QAction*> stubActions_;
    QAction* declareAction_ = nullptr;
    InsertionHistory insertions_;
    std::vector<QAction*> addInActions_;
    std::map<std::string, CodeSubWindow*> windows_;  // by caption
    bool refreshing_ = false;
    // Whether the user chose Cancel when asked about writing outside the project, since the
    // last insertion of the host's own began.
    bool declinedOutside_ = false;
    Connection changedConnection_;
    Connection writtenConnection_;
    Connection addInsConnection_;
};

}  // namespace stubsmith
