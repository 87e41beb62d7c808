// The host's window.
#include "gui/host_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/text.h"
#include "environment/disk_environment.h"
#include "environment/guarded_environment.h"
#include "environment/project_declarations.h"
#include "gui/code_text_view.h"
#include "gui/declare_dialog.h"
#include "gui/project_tree_model.h"
#include "gui/stub_dialog.h"
#include "gui/text_bridge.h"
#include "system/file_io.h"
#include "system/text_encoding.h"
#include "wizard/code_delivery.h"
#include "wizard/options_store.h"
#include "wizard/pages.h"

namespace stubsmith {

namespace fs = std::filesystem;

namespace {

// A path or a system message as the message box service takes it: Windows-1252.
std::string ForMessage(std::string_view utf8) { return Utf8ToCp1252Replacing(utf8); }

// Where a new code window opens in the area: on the first step of a cascade from the area's
// top left that no other window stands on, its usual size cut so that the window lies inside
// the area with room for a few more steps. When every step is taken they are used again in
// turn.
QRect CascadedPlace(const QMdiArea& area, const QMdiSubWindow& window) {
    // The cascade's measure is one title bar's height, at least 16 pixels, so each step leaves the
    // title of the window behind readable. In an area of 1000 x 700 with a step of 30 the window
    // keeps 680 x 440; in one of 600 x 400 it is cut to 510 x 310, unless its minimum size asks
    // for more.
    constexpr int kRoomForSteps = 3;
    const QSize room = area.viewport()->size();
    const int step =
        std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), 16);
    const QSize size = QSize(680, 440)
                           .boundedTo(room - QSize(kRoomForSteps * step, kRoomForSteps * step))
                           .expandedTo(window.minimumSizeHint());
    // How many steps fit before the window would cross the area's right or bottom edge, the first
    // step counted too. With 1000 x 700, a step of 30 and a window of 680 x 440 this is 1 +
    // min(10, 8) = 9. If the window's minimum size exceeds the area the differences are negative
    // and the inner max gives 0, so steps is at least 1 and the remainder below never divides by
    // zero.
    const int steps = 1 + std::max(0, std::min((room.width() - size.width()) / step,
                                               (room.height() - size.height()) / step));
    QList<QPoint> taken;
    for (const QMdiSubWindow* other : area.subWindowList()) {
        // The new window is already in the area when this runs, so it must not count as standing
        // on a step itself. Hidden windows leave their step free.
        if (other != &window && other->isVisible()) taken << other->pos();
    }
    // The fallback for when the loop finds no free step: with 9 steps and 10 visible windows
    // covering them, the new one goes to step 1. Windows that the user has moved elsewhere count
    // here too, but only an exact match of position makes a step taken in the loop.
    int at = static_cast<int>(taken.size()) % steps;
    for (int k = 0; k < steps; ++k) {
        if (!taken.contains(QPoint(k * step, k * step))) {
            at = k;
            break;
        }
    }
    return {QPoint(at * step, at * step), size};
}

}  // namespace

// A code window: a read-only view of a module's text. Its close goes to the host's filter,
// which asks the session.
class HostWindow::CodeSubWindow final : public QMdiSubWindow {
  public:
    explicit CodeSubWindow(const std::string& caption) {
        // The host decides when a code window goes: RefreshCodeWindows hides it, takes it out of
        // the area and deletes it. If Qt deleted it on close as well, the pointer in windows_
        // would dangle.
        setAttribute(Qt::WA_DeleteOnClose, false);
        view_ = new CodeTextView(this);
        setWidget(view_);
        setWindowTitle(ToQString(caption));
        setWindowIcon(QApplication::windowIcon());
    }
    CodeTextView* View() const { return view_; }

  private:
    CodeTextView* view_;
};

// ---------------------------------------------------------------------------------------------
// AddInManagerDialog

AddInManagerDialog::AddInManagerDialog(HostSession& session, MessageBoxService& messages,
                                       QWidget* parent)
    : QDialog(parent), session_(session), messages_(messages) {
    setWindowTitle("Add-In Manager");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("&Available Add-Ins:", this);
    list_ = new QListWidget(this);
    label->setBuddy(list_);
    for (const AddInEntry& entry : session_.AddIns()) {
        // The description reads; the identifier is what VB.INI keeps.
        auto* item =
            new QListWidgetItem(QString::fromStdString(session_.Description(entry.progId)), list_);
        // Apply reads the identifier back from this role, as the visible text is the description
        // and need not name the add-in uniquely.
        item->setData(Qt::UserRole, QString::fromStdString(entry.progId));
        item->setToolTip(QString::fromStdString(entry.progId));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.connected ? Qt::Checked : Qt::Unchecked);
    }
    if (list_->count() > 0) list_->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Nothing is connected or disconnected while the boxes are being ticked. OK applies them all
    // and then closes the dialog, also after a failure, which Apply has reported by then; Cancel
    // drops the ticks.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(360, 260);
}

// Brings the session in line with the check boxes. Each box is compared with the connection as it
// is now, not as it was when the dialog opened, so an add-in already in the wanted state is left
// alone. A failure does not stop the loop: the failures are gathered, one after another, and shown
// in a single message at the end.
void AddInManagerDialog::Apply() {
    std::string failures;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        const std::string progId = item->data(Qt::UserRole).toString().toStdString();
        const bool wanted = item->checkState() == Qt::Checked;
        if (session_.IsConnected(progId) == wanted) continue;
        if (Result<void> changed = session_.SetConnected(progId, wanted); !changed.ok()) {
            if (!failures.empty()) failures += "\r\n";
            failures += ForMessage(changed.error().Describe());
        }
    }
    if (!failures.empty()) messages_.Show(failures, MessageButtons::kOk, MessageIcon::kExclamation);
}

// ---------------------------------------------------------------------------------------------
// HostWindow

HostWindow::HostWindow(HostSession& session, MessageBoxService& messages, QWidget* parent)
    : QMainWindow(parent), session_(session), messages_(messages) {
    setWindowTitle("Stubsmith Host");
    // A module outside the project's folder is written only when the user says so, Cancel
    // the default answer. The wizard asks at its Finish, with its own box, and the
    // environment does not ask again; this box asks for the host's own insertions (the Tools
    // menu's), and for a module that has come to lead elsewhere since the wizard asked.
    session_.Environment().SetOutsideConsent(
        [this](const std::string& component, const fs::path& module) {
            const std::string question = component + std::string(kMsgOutsideProject) + "\r" +
                                         module.string() + "\r" + "Write the code there anyway?";
            MessageChoice choice;
            // The answers are known by their place in this list: 0 writes outside, 1 is Cancel,
            // which is both the default and the Escape answer. Reordering the verbs means changing
            // those two indexes and the comparison with 0 below.
            choice.verbs = {std::string(kVerbWriteOutside), std::string(kVerbCancel)};
            choice.defaultVerb = 1;
            choice.escapeVerb = 1;
            const bool agreed =
                messages_.Choose(ForMessage(question), choice, MessageIcon::kExclamation) == 0;
            // Remembered for ShowStubDialog and ShowDeclareDialog: an insertion that fails because
            // the user said no here ends without an error message. Both clear the flag before they
            // start.
            declinedOutside_ = !agreed;
            return agreed;
        });

    QMenu* file = menuBar()->addMenu("&File");
    QAction* open = file->addAction("&Open Project...");
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] { ChooseAndOpenProject(); });
    file->addSeparator();
    QAction* quit = file->addAction("E&xit");
    // Leaving by the menu closes the window as its title bar does, so closeEvent shuts the session
    // in both cases.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("&Edit");
    undoAction_ = edit->addAction("&Undo Insertion");
    undoAction_->setShortcut(QKeySequence::Undo);
    // Only while this window is the active one: a text box of the wizard's window keeps its
    // own Ctrl+Z.
    undoAction_->setShortcutContext(Qt::WindowShortcut);
    connect(undoAction_, &QAction::triggered, this, [this] { UndoInsertion(); });

    QMenu* view = menuBar()->addMenu("&View");
    viewCodeAction_ = view->addAction("&Code");
    viewCodeAction_->setShortcut(QKeySequence(Qt::Key_F7));
    connect(viewCodeAction_, &QAction::triggered, this, [this] {
        // With several components selected a code window is opened for each, and the last one
        // handled ends up active.
        for (const QModelIndex& row : tree_->selectionModel()->selectedRows()) {
            ViewCode(projectModel_->Component(row.row()).ComponentName());
        }
    });

    QMenu* toolsMenu = menuBar()->addMenu("&Tools");
    for (const StubDialogKind kind :
         {StubDialogKind::kImplement, StubDialogKind::kHandlers, StubDialogKind::kEncapsulate}) {
        // The kind's numeric value indexes this table, and RefreshCodeWindows takes an action's
        // place in stubActions_ as its kind. The enumerators' values, the captions and the order
        // of the loop above must therefore agree; a new kind has to be added to all three.
        static constexpr const char* kCaptions[] = {"&Implement Interface...", "Event &Handlers...",
                                                    "&Properties from Fields..."};
        QAction* action = toolsMenu->addAction(kCaptions[static_cast<int>(kind)]);
        connect(action, &QAction::triggered, this, [this, kind] {
            // The selection may span several rows, but the dialog works on one module, so it takes
            // the first row that the selection model returns. With nothing selected a hint in the
            // status bar replaces the dialog.
            const QModelIndexList rows = tree_->selectionModel()->selectedRows();
            if (rows.isEmpty()) {
                statusBar()->showMessage("Select a component in the project window first.", 5000);
                return;
            }
            ShowStubDialog(static_cast<int>(kind),
                           projectModel_->Component(rows.front().row()).ComponentName());
        });
        stubActions_.push_back(action);
    }
    declareAction_ = toolsMenu->addAction("&Declare...");
    connect(declareAction_, &QAction::triggered, this, [this] {
        const QModelIndexList rows = tree_->selectionModel()->selectedRows();
        if (rows.isEmpty()) {
            statusBar()->showMessage("Select a component in the project window first.", 5000);
            return;
        }
        ShowDeclareDialog(projectModel_->Component(rows.front().row()).ComponentName());
    });

    addInsMenu_ = menuBar()->addMenu("&Add-Ins");
    managerAction_ = addInsMenu_->addAction("Add-In &Manager...");
    connect(managerAction_, &QAction::triggered, this, [this] { ShowAddInManager(); });
    addInsMenu_->addSeparator();

    area_ = new QMdiArea(this);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);

    auto* dock = new QDockWidget("Project", this);
    projectDock_ = dock;
    dock->setObjectName("project");
    // Without the closable feature the user can move or float the project window but not close it;
    // the Tools menu and View > Code work on the selection in it.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* panel = new QWidget(dock);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    auto* tools = new QToolBar(panel);
    tools->addAction(viewCodeAction_);
    // The tool bar and the View menu share this one action, so the longer text shows in both.
    viewCodeAction_->setText("View &Code");
    // A view over the project's components rather than an item per row: a project of a
    // hundred thousand components shows at once.
    tree_ = new QTreeView(panel);
    projectModel_ = new ProjectTreeModel(tree_);
    // The tree gets its selection model for these rows with this call, so the connection to
    // selectionChanged below has to come after it. Setting another model later would replace the
    // selection model and lose that connection.
    tree_->setModel(projectModel_);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setAllColumnsShowFocus(true);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SelectionChanged(); });
    connect(tree_, &QTreeView::activated, this, [this](const QModelIndex& index) {
        ViewCode(projectModel_->Component(index.row()).ComponentName());
    });
    panelLayout->addWidget(tools);
    panelLayout->addWidget(tree_);
    dock->setWidget(panel);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    resizeDocks({dock}, {340}, Qt::Horizontal);

    statusBar()->showMessage("Open a project with File > Open Project.");

    // The signals are connected only now that the tree, the area and the menus exist, as the
    // handlers use them at once. The three connections are kept as members for the destructor to
    // cut.
    changedConnection_ = session_.EnvironmentChanged().Connect([this] { Refresh(); });
    addInsConnection_ = session_.AddInsChanged().Connect([this] { RefreshMenu(); });
    writtenConnection_ = session_.Environment().ModuleWritten().Connect(
        [this](const ModuleInsertion& insertion) { ModuleWritten(insertion); });
    // Its size, cut to the free area of the screen it opens on (without the panels).
    QSize size(1040, 700);
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        size = size.boundedTo(screen->availableGeometry().size());
    }
    resize(size);
    // The signals report only later changes, so what the session already holds, such as an open
    // project or connected add-ins, is brought into the window once by hand.
    Refresh();
    RefreshUndo();
}

HostWindow::~HostWindow() {
    // The session outlives this window, and the consent function and the three connections all
    // capture it. Left in place, the next write or change in the session would call into a
    // destroyed window.
    session_.Environment().SetOutsideConsent({});
    changedConnection_.Disconnect();
    addInsConnection_.Disconnect();
    writtenConnection_.Disconnect();
}

std::string ProjectOpenFailure(const fs::path& vbp, const Error& why) {
    std::string text = "Cannot open the project " + vbp.string();
    if (why.line > 0) text += ", line " + std::to_string(why.line);
    text += ":\r\n" + why.Describe();
    return ForMessage(text);
}

// Tells the user of a failure itself and also returns it, so a caller may drop the result, as
// ChooseAndOpenProject does. The title, the tree and the code windows are not touched here: that
// is the work of Refresh, which runs on the session's EnvironmentChanged.
Result<void> HostWindow::OpenProject(const fs::path& vbp) {
    Result<void> opened = session_.OpenProject(vbp);
    if (!opened.ok()) {
        messages_.Show(ProjectOpenFailure(vbp, opened.error()), MessageButtons::kOk,
                       MessageIcon::kExclamation);
        return opened;
    }
    statusBar()->showMessage(QString::fromStdString("Opened " + vbp.filename().string()), 5000);
    return {};
}

void HostWindow::ChooseAndOpenProject() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Open Project", QString(),
                                     "Visual Basic projects (*.vbp *.VBP *.Vbp);;"
                                     "Office documents with macros (*.xlsm *.xlsb *.xlam *.xltm "
                                     "*.docm *.dotm *.pptm *.potm *.ppam *.xls *.doc);;"
                                     "All files (*)");
    // An empty name means that the user cancelled the file dialog; the project that is open stays.
    if (chosen.isEmpty()) return;
    (void)OpenProject(fs::path(chosen.toStdString()));
}

void HostWindow::ShowAddInManager() {
    AddInManagerDialog dialog(session_, messages_, this);
    dialog.exec();
}

// The map is keyed by the exact caption, while callers pass names in whatever case they have, so
// this walks the entries instead of looking the key up. Null means that no code window of the
// component is open, which callers have to expect.
QMdiSubWindow* HostWindow::CodeWindow(std::string_view component) const {
    for (const auto& [caption, window] : windows_) {
        if (EqualsIgnoringCase(caption, component)) return window;
    }
    return nullptr;
}

CodeTextView* HostWindow::CodeView(std::string_view component) const {
    for (const auto& [caption, window] : windows_) {
        if (EqualsIgnoringCase(caption, component)) return window->View();
    }
    return nullptr;
}

// Asks the session to open the code window rather than making one: RefreshCodeWindows creates the
// widget when the session's list of open windows has changed. That is why the window is looked up
// only after the call has succeeded. A failure goes to the status bar, not to a message box.
void HostWindow::ViewCode(const std::string& component) {
    if (component.empty()) return;
    if (Result<void> opened = session_.OpenCodeWindow(component); !opened.ok()) {
        statusBar()->showMessage(QString::fromStdString(opened.error().message), 5000);
        return;
    }
    if (QMdiSubWindow* window = CodeWindow(component)) {
        area_->setActiveSubWindow(window);
        window->widget()->setFocus();
    }
}

// Runs one of the three stub dialogs for a component and inserts what the user accepted. When
// `prepare` is given it takes the place of exec(), so the dialog is not run here and `prepare`
// must accept it itself; otherwise the result stays Rejected and nothing is inserted.
void HostWindow::ShowStubDialog(int kind, const std::string& component,
                                const std::function<void(QDialog&)>& prepare) {
    DiskEnvironment& environment = session_.Environment();
    const fs::path file = ModuleFileOf(component);
    const ProjectDeclarations project = GatherProject(environment);
    const ProjectModule* target = nullptr;
    std::error_code error;
    for (const ProjectModule& module : project.modules) {
        // Modules are matched by the file they lead to, since two paths may spell the same file
        // differently. The overload with an error code yields false for a file that cannot be
        // found instead of throwing. An empty path, from a component without a file, matches
        // nothing and ends in the message below.
        if (!file.empty() && fs::equivalent(module.file, file, error)) target = &module;
    }
    if (target == nullptr) {
        messages_.Show(ForMessage("The module of " + component + " cannot be read."),
                       MessageButtons::kOk, MessageIcon::kExclamation);
        return;
    }
    // The skeleton is the wizard's after loading the options, as a new procedure's: the options
    // as the wizard in this project loads them.
    StubSettings settings;
    const Application& application = session_.App();
    OptionsSources sources;
    sources.authorName = SingleLine(Utf8ToCp1252Replacing(application.DefaultAuthorName()));
    sources.userFile = OptionsFileIn(application.ProgramDirectory());
    // Project() cannot be null at this point: without an open project ModuleFileOf returns an
    // empty path, no target is found and the method has already returned. If the project's place
    // cannot be told, the options come from the user's sources alone.
    if (Result<ProjectPlace> place = environment.Project()->Place(); place.ok()) {
        AddProjectSources(sources, *place);
    }
    settings.options = LoadLayeredOptions(sources).options;
    // Must follow the loading of the options, from which the skeleton is made.
    settings.skeleton = DescriptionAfterLoad(settings.options);
    // `target` points into `project`, so the project's declarations have to stay alive and
    // unchanged while the dialog is in use.
    StubDialog dialog(static_cast<StubDialogKind>(kind), project, *target, settings, this);
    if (prepare) {
        prepare(dialog);
    } else {
        dialog.exec();
    }
    if (dialog.result() != QDialog::Accepted) return;
    const StubPlan checked = dialog.CheckedPlan();
    const std::string text = dialog.CheckedText();
    if (text.empty()) return;
    // One insertion for the whole set: one step of Edit > Undo Insertion. Public fields made
    // Private go in the same change as their properties.
    declinedOutside_ = false;
    // Select the component, open its code window, then insert: each step runs only if the one
    // before succeeded, so `inserted` ends up holding the first failure and the message below
    // reports that one.
    Result<void> inserted = session_.Select({component});
    if (inserted.ok()) inserted = session_.OpenCodeWindow(component);
    // Renames change lines that are already in the module, so text and renames go through the
    // component's Edit as one change. Without renames there is only text to add, and it takes the
    // wizard's own way of delivery, through the guarded environment.
    if (inserted.ok() && !checked.renames.empty()) {
        Result<std::shared_ptr<DiskComponent>> found = environment.FindComponent(component);
        inserted = found.ok() ? (*found)->Edit(StubPlanEditor(checked, settings.options))
                              : Result<void>(found.error());
    } else if (inserted.ok()) {
        inserted = DeliverToCodeModule(Guarded(session_.SharedEnvironment()), application,
                                       settings.options, text);
    }
    // Cancel in the question about a module outside the project is the user's own choice,
    // which needs no message.
    if (!inserted.ok() && !declinedOutside_) {
        messages_.Show(
            ForMessage("Cannot insert into " + component + ": " + inserted.error().Describe()),
            MessageButtons::kOk, MessageIcon::kExclamation);
    }
}

// Lets the user compose declarations for one module and inserts them. It follows the same course
// as ShowStubDialog, with the same rule for `prepare`, but needs only this module's code and not
// the declarations of the whole project.
void HostWindow::ShowDeclareDialog(const std::string& component,
                                   const std::function<void(QDialog&)>& prepare) {
    DiskEnvironment& environment = session_.Environment();
    Result<std::shared_ptr<DiskComponent>> found = environment.FindComponent(component);
    // A component that is not found and code that cannot be read both end as a failed `code`, so
    // one check covers the two, and past it `found` can be dereferenced.
    Result<std::string> code =
        found.ok() ? (*found)->ReadCode() : Result<std::string>(found.error());
    if (!code.ok()) {
        messages_.Show(ForMessage("The module of " + component + " cannot be read."),
                       MessageButtons::kOk, MessageIcon::kExclamation);
        return;
    }
    const DiskComponent& c = **found;
    // A component that has a document kind is judged by that; the others are judged by their
    // component kind.
    const bool standard = c.DocumentKind() ? *c.DocumentKind() == VbaModuleKind::kStandard
                                           : c.Kind() == ComponentKind::kModule;
    // The options as the wizard in this project loads them, its level among them.
    const Application& application = session_.App();
    OptionsSources sources;
    sources.authorName = SingleLine(Utf8ToCp1252Replacing(application.DefaultAuthorName()));
    sources.userFile = OptionsFileIn(application.ProgramDirectory());
    if (Result<ProjectPlace> place = environment.Project()->Place(); place.ok()) {
        AddProjectSources(sources, *place);
    }
    const WizardOptions options = LoadLayeredOptions(sources).options;
    DeclareDialog dialog(component, ReadModuleDeclarations(*code), standard,
                         LanguageLevelOfOption(options.LanguageLevel), this);
    if (prepare) {
        prepare(dialog);
    } else {
        dialog.exec();
    }
    if (dialog.result() != QDialog::Accepted || dialog.Text().empty()) return;
    const std::string text = dialog.Text();
    // The editor works on the text that Edit hands it as `current`, not on the code read before
    // the dialog opened, which may have changed since. It holds its own copy of the new text, and
    // a text that cannot be encoded for the module returns the error in place of an edit.
    const ModuleEditor editor = [text](std::string_view current,
                                       const ModuleEncoder& encode) -> Result<PlacedEdit> {
        Result<std::string> encoded = encode(text);
        if (!encoded.ok()) return encoded.error();
        return EditModuleText(current, {}, *encoded, true);
    };
    // The consent function sets this flag only when it is asked. A value left from an earlier
    // refusal would silence the message of a later failure that has nothing to do with it.
    declinedOutside_ = false;
    Result<void> inserted = session_.Select({component});
    if (inserted.ok()) inserted = session_.OpenCodeWindow(component);
    if (inserted.ok()) inserted = (*found)->Edit(editor);
    if (!inserted.ok() && !declinedOutside_) {
        messages_.Show(
            ForMessage("Cannot insert into " + component + ": " + inserted.error().Describe()),
            MessageButtons::kOk, MessageIcon::kExclamation);
    }
}

// Installed on every code window by RefreshCodeWindows, to catch its close. A window is known by
// its pointer in windows_; events other than Close, and windows no longer in the map, take Qt's
// normal course.
bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Close) return QMainWindow::eventFilter(watched, event);
    const auto open = std::find_if(windows_.begin(), windows_.end(),
                                   [&](const auto& entry) { return entry.second == watched; });
    // A window that the session has closed already closes as any window does.
    if (open == windows_.end()) return QMainWindow::eventFilter(watched, event);
    // The session decides; its change then takes the window away.
    event->ignore();
    // A copy, not a reference: closing can run RefreshCodeWindows, which erases this entry from
    // windows_ and leaves `open` invalid while the call is still going on.
    const std::string caption = open->first;
    (void)session_.CloseCodeWindow(caption);
    // True keeps the event from the window itself, so it stays open if the session refuses to
    // close it.
    return true;
}

void HostWindow::closeEvent(QCloseEvent* event) {
    // The add-ins go first, as the environment disconnects them when it closes.
    session_.Close();
    event->accept();
    // Called last, when the session is already closed, so the handler must not count on an open
    // project.
    if (onClosed) onClosed();
}

// Brings the whole window in line with the session. The flag has two uses: a change signalled
// during the refresh does not start a second one inside it, and SelectionChanged stays quiet while
// the tree's selection is set from the model, which would otherwise be sent back to the session as
// a user's choice.
void HostWindow::Refresh() {
    if (refreshing_) return;
    refreshing_ = true;
    RefreshProject();
    RefreshCodeWindows();
    RefreshMenu();
    refreshing_ = false;
}

void HostWindow::RefreshProject() {
    const std::shared_ptr<DiskProject>& project = session_.Environment().Project();
    if (!project) {
        projectModel_->SetProject(nullptr);
        setWindowTitle("Stubsmith Host");
        projectDock_->setWindowTitle("Project");
        return;
    }
    // A project without a name of its own goes by its file: Orders.vbp shows as "Orders".
    const QString projectName =
        ToQString(project->Name().empty() ? project->Path().stem().string() : project->Name());
    setWindowTitle(projectName + " - Stubsmith Host");
    projectDock_->setWindowTitle("Project - " + projectName);
    // A project's components never change while it is open.
    if (projectModel_->Project() != project) projectModel_->SetProject(project);
    // The selection as runs of rows: one range for each run, not a change for each row.
    QItemSelection selection;
    const int rows = projectModel_->rowCount();
    // Each pass finds one run of selected rows and jumps to its end. With rows 2, 3, 4 and 7
    // selected, it adds the ranges 2 to 4 and 7 to 7; after the first, `row` is set to 4 and the
    // loop goes on with 5.
    for (int row = 0; row < rows; ++row) {
        if (!project->IsSelected(static_cast<std::size_t>(row))) continue;
        int last = row;
        while (last + 1 < rows && project->IsSelected(static_cast<std::size_t>(last + 1))) ++last;
        // The range must reach the last column: selectedRows(), on which the menus and
        // SelectionChanged rely, returns only rows that are selected in all their columns.
        selection.select(projectModel_->index(row, 0),
                         projectModel_->index(last, projectModel_->columnCount() - 1));
        row = last;
    }
    // Setting an equal selection again would only cause needless work in the tree, as Refresh runs
    // on each change of the environment, whether or not it concerns the selection.
    if (selection != tree_->selectionModel()->selection()) {
        tree_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
}

// Matches the windows to the session's list in two passes: first those that the session no longer
// lists are taken away, then one is made for each new caption. A window in both is left as it is,
// with its text, place and caret; new text reaches it through ModuleWritten and UndoInsertion.
void HostWindow::RefreshCodeWindows() {
    const std::vector<std::string>& open = session_.Environment().OpenCodeWindows();
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (std::find(open.begin(), open.end(), it->first) == open.end()) {
            CodeSubWindow* window = it->second;
            window->hide();
            // The area gives up its ownership here, so the window has no parent to delete it any
            // more and the deleteLater below is what frees it.
            area_->removeSubWindow(window);
            // The session may be closing it from inside the window's own close.
            window->deleteLater();
            it = windows_.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::string& caption : open) {
        if (windows_.contains(caption)) continue;
        auto* window = new CodeSubWindow(caption);
        window->installEventFilter(this);
        // TextOf yields something to show in any case, so a module that cannot be read still gets
        // its window, with the reason in it.
        StoredCode code = TextOf(caption);
        window->View()->SetText(std::move(code.text), code.codePage);
        // The code window's own menu works on its module.
        QList<QAction*> actions;
        for (std::size_t kind = 0; kind < stubActions_.size(); ++kind) {
            auto* action = new QAction(stubActions_[kind]->text(), window);
            // The handler keeps its own copy of the caption, as the loop's reference does not
            // outlive this call. The action belongs to the window and is deleted with it.
            connect(action, &QAction::triggered, this,
                    [this, kind, caption] { ShowStubDialog(static_cast<int>(kind), caption); });
            actions.push_back(action);
        }
        auto* declare = new QAction(declareAction_->text(), window);
        connect(declare, &QAction::triggered, this,
                [this, caption] { ShowDeclareDialog(caption); });
        actions.push_back(declare);
        window->View()->SetMenuActions(actions);
        area_->addSubWindow(window);
        // Placed after it joins the area, so that the position counts from the area's corner, and
        // before it is shown, so that it does not jump.
        window->setGeometry(CascadedPlace(*area_, *window));
        window->show();
        windows_[caption] = window;
    }
}

// Rebuilds the add-ins' part of the Add-Ins menu, below the separator, and only if the captions or
// their order have changed. The number is compared first, which keeps the index into addInActions_
// within range; the captions are compared with those kept in the actions' data.
void HostWindow::RefreshMenu() {
    const std::vector<std::string> captions = session_.MenuCaptions();
    bool same = captions.size() == addInActions_.size();
    for (std::size_t i = 0; same && i < captions.size(); ++i) {
        same = addInActions_[i]->data().toString().toStdString() == captions[i];
    }
    if (same) return;
    for (QAction* action : addInActions_) {
        addInsMenu_->removeAction(action);
        // The menu may be changing from inside this very action's handler.
        action->deleteLater();
    }
    addInActions_.clear();
    for (const std::string& caption : captions) {
        auto* action = new QAction(ToQString(caption), addInsMenu_);
        action->setData(QString::fromStdString(caption));
        connect(action, &QAction::triggered, this,
                [this, caption] { (void)session_.ChooseMenuItem(caption); });
        addInsMenu_->addAction(action);
        addInActions_.push_back(action);
    }
}

void HostWindow::SelectionChanged() {
    if (refreshing_) return;
    std::vector<int> rows;
    for (const QModelIndex& row : tree_->selectionModel()->selectedRows())
        rows.push_back(row.row());
    // The selection model may return the rows in the order they were picked. Sorted, the names
    // reach the session in the project's order: rows 5 and then 2 are sent as 2, 5.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (const int row : rows) names.push_back(projectModel_->Component(row).ComponentName());
    (void)session_.Select(names);
}

void HostWindow::ModuleWritten(const ModuleInsertion& insertion) {
    // Recorded before anything is shown, so that the insertion can be undone even when no code
    // window of the component is open and the method returns early below.
    insertions_.Record(insertion);
    RefreshUndo();
    const std::string& component = insertion.component;
    statusBar()->showMessage(ToQString("Code inserted into " + component), 8000);
    CodeTextView* view = CodeView(component);
    if (view == nullptr) return;
    // The view shows what the insertion wrote, and marks the lines it added, wherever they
    // went: a line changed on disk behind the host's back is not among them.
    view->SetText(insertion.after, insertion.codePage);
    // Asked only after SetText, because the line numbers are those of the new text.
    std::vector<std::size_t> inserted = view->LinesWithin(insertion.inserted);

    // The view shows the last run of the new lines from its start.
    if (!inserted.empty()) {
        std::size_t lastRunStart = inserted.back();
        for (std::size_t i = inserted.size() - 1; i > 0 && inserted[i - 1] + 1 == inserted[i];
             --i) {
            lastRunStart = inserted[i - 1];
        }
        // The caret goes to the run's end first and then to its start: the first move scrolls the
        // end into view, the second scrolls back only as far as needed. A run that fits is seen
        // whole, and of a longer one the start is seen.
        view->SetCaret({inserted.back(), 0});
        view->EnsureCaretVisible();
        view->SetCaret({lastRunStart, 0});
        view->EnsureCaretVisible();
    }
    view->SetMarkedLines(std::move(inserted));
    if (QMdiSubWindow* window = CodeWindow(component)) area_->setActiveSubWindow(window);
}

// Fits the Undo action to the newest recorded insertion. It has to run after each change of
// insertions_, as nothing else updates the action's text or enables it.
void HostWindow::RefreshUndo() {
    if (insertions_.Empty()) {
        undoAction_->setText("&Undo Insertion");
        undoAction_->setEnabled(false);
        return;
    }
    // An "&" of the name is the name's, not an access key.
    const std::string name = ReplaceString(insertions_.Newest().component, "&", "&&");
    undoAction_->setText(ToQString("&Undo Insertion into " + name));
    undoAction_->setEnabled(true);
}

// The code window that shows the file `written`, or null when the component has no window or now
// leads to another file. A file that no longer exists counts as another one, as the comparison
// then yields false.
CodeTextView* HostWindow::ViewOfFile(const std::string& component, const fs::path& written) const {
    const fs::path file = ModuleFileOf(component);
    std::error_code error;
    // Another project opened since may have a component of that name with a file of its own.
    if (file.empty() || !fs::equivalent(file, written, error)) return nullptr;
    return CodeView(component);
}

void HostWindow::UndoInsertion() {
    if (insertions_.Empty()) return;
    // Copied first, because undoing changes which insertion is the newest, and the name is still
    // needed for the messages.
    const std::string component = insertions_.Newest().component;
    Result<UndoneStep> undone = insertions_.UndoNewest();
    // Runs before the result is looked at, so that the menu shows what the history holds after a
    // failed undo too.
    RefreshUndo();
    if (!undone.ok()) {
        messages_.Show(ForMessage("Cannot undo the insertion into " + component + ":\r\n" +
                                  undone.error().Describe()),
                       MessageButtons::kOk, MessageIcon::kExclamation);
        return;
    }
    // A document is written anew: the compiled caches that the insertion dropped do not come
    // back, so its bytes are not the original's, which the user should know.
    statusBar()->showMessage(
        ToQString("Insertion into " + component + " undone" +
                  (undone->inDocument ? "; the document was written anew, without the "
                                        "project's compiled caches, so its bytes differ from "
                                        "the original's"
                                      : "")),
        undone->inDocument ? 15000 : 8000);
    // The undo has taken effect on the file by now; only the display is left. With no window open
    // on that very file there is nothing to update, and a window of the same name in another
    // project keeps its text.
    if (CodeTextView* view = ViewOfFile(undone->component, undone->file)) {
        view->SetText(undone->text, undone->codePage);
        if (QMdiSubWindow* window = CodeWindow(component)) area_->setActiveSubWindow(window);
    }
}

// The file of a component's module, the name compared without regard to case. An empty path stands
// for no open project, no such component or a component without a file, and callers test for it
// before they compare files.
fs::path HostWindow::ModuleFileOf(const std::string& component) const {
    const std::shared_ptr<DiskProject>& project = session_.Environment().Project();
    if (!project) return {};
    for (const std::shared_ptr<DiskComponent>& each : project->ComponentList()) {
        if (EqualsIgnoringCase(each->ComponentName(), component) && each->ModuleFile()) {
            return *each->ModuleFile();
        }
    }
    return {};
}

// The text for a new code window. It does not fail: when the component is not found, has no file
// or cannot be read, the reason comes back as a line that starts with an apostrophe, a comment in
// Visual Basic, so the window shows it in place of code.
StoredCode HostWindow::TextOf(const std::string& component) const {
    const Result<std::shared_ptr<DiskComponent>> found =
        session_.Environment().FindComponent(component);
    if (!found.ok()) return {"' " + ForMessage(found.error().message)};
    if (!(*found)->ModuleFile()) return {"' The module's file of " + component + " is missing."};
    // A module of an Office document is read from the document, in its project's code page.
    Result<StoredCode> code = (*found)->ReadStoredCode();
    if (!code.ok()) return {"' " + ForMessage(code.error().message)};
    return std::move(*code);
}

}  // namespace stubsmith
