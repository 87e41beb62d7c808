// The environment over a Visual Basic project on disk: the project file's components with
// their files found as Windows finds them, the project window's selection, the open code
// windows, an Add-Ins menu, and insertion that rewrites a module's file in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/signal.h"
#include "environment/addin_menu.h"
#include "environment/vb_environment.h"
#include "formats/module_edit.h"
#include "formats/text_lines.h"
#include "formats/vb_project_file.h"
#include "formats/vba_project.h"
#include "system/file_io.h"

namespace stubsmith {

struct DiskProjectLink;
struct DiskEnvironmentNotices;

/// The largest Office document that is opened.
inline constexpr std::size_t kDocumentFileLimit = std::size_t{512} << 20;

/// Whether a file is to be opened as an Office document, not as a project file: it starts as
/// one does (a ZIP package or a compound file), or its name ends as a document's with macros
/// does (.xlsm, .xlsb, .xlam, .xltm, .docm, .dotm, .pptm, .potm, .ppam, .xls, .doc, in any
/// case), so that a file of such a name that is no document is told so, not read as a
/// project file. False for any other name that cannot be read or is not a regular file.
bool IsOfficeDocumentFile(const std::filesystem::path& file);

/// What an insertion did to a module's file, or would do: its bytes before and after, and
/// where the inserted bytes went.
struct ModuleInsertion {
    /// The component's name.
    std::string component;
    /// The file written: the module's file at the end of its links.
    std::filesystem::path file;
    /// The file's bytes before the insertion, as read under the insertion's lock.
    std::string before;
    /// The bytes the insertion wrote.
    std::string after;
    /// The bytes of `after` that the insertion added (see PlaceIntoModuleText); every other
    /// byte is `before`'s, in its order.
    std::vector<ByteRange> inserted;
    /// For a module of an Office document: `before` and `after` are the module's source (in
    /// the project's code page), not the file's bytes, which the insertion replaced whole.
    bool inDocument = false;
    /// For a module of an Office document, its name as the project stores it.
    std::string documentModule;
    /// The code page of `before` and `after`: 1252, 65001 for a UTF-8 module, or an Office
    /// document's project's.
    int codePage = 1252;
    /// Empty for an insertion. For a change that replaced text too (a rename), every edit,
    /// which undoing and the dry run's diff read; `inserted` then lists the bytes added.
    std::vector<ByteEdit> edits;
};

/// A module's text as it is stored, and the code page it is stored in.
struct StoredCode {
    std::string text;
    /// 1252, 65001 for a UTF-8 module (ModuleCodePage), or an Office document's project's.
    int codePage = 1252;
};

/// Makes the change of an edit from the module's text as read under the lock (for a module
/// of an Office document, its source), in the module's own encoding: `encode` turns a text of
/// the core (Windows-1252) into that encoding, and fails where it cannot hold a character.
using ModuleEncoder = std::function<Result<std::string>(std::string_view core)>;
using ModuleEditor =
    std::function<Result<PlacedEdit>(std::string_view current, const ModuleEncoder& encode)>;

/// Refuses a document that Office or LibreOffice has open: an owner file stands beside it
/// ("~$NAME", Word's "~$" with the name's first one or two letters dropped, ".~lock.NAME#").
Result<void> CheckNotOpenElsewhere(const std::filesystem::path& document);

/// A component of a project on disk. Made by DiskEnvironment::OpenProject; it acts only while
/// its project is the open one. Its file is looked for on disk only when something needs it
/// (its file names, its name when its line gives none, an insertion), and then once.
class DiskComponent final : public VBComponent {
  public:
    ~DiskComponent() override;
    /// Its name: the one its project line gives, else its file's Attribute VB_Name (read from
    /// the file's header, once per file), else its file's stem. Never fails.
    Result<std::string> Name() const override;
    /// The module's own file, absolute and spelled as on disk; after it, for a form, user
    /// control, property page, user document or designer, its binary file (.frx, .ctx ...)
    /// when there is one. The path as the project file writes it when the module's file was
    /// not found. None for a module of an Office document, which has no file of its own.
    /// Never fails.
    Result<std::vector<std::string>> FileNames() const override;
    /// Reads the text at `path` and places it in the module's file (see
    /// InsertIntoModuleText), which is replaced atomically under a lock held from its read to
    /// its replacement (see UpdateFileAtomic), so that insertions at the same time lose
    /// nothing. Both files must be regular files within kModuleFileLimit, and so must the new
    /// module. Fails, leaving the module as it was, when either cannot be read, the module's
    /// file was not found, the user may not write it (it has no write permission, or the
    /// replacement could not keep its owner and group), or the project is no longer open.
    /// A module's file that is no module by its extension (ModuleKindOfFile: a project line
    /// may name any file) is never written. Nothing is written when the text is empty. With
    /// backups on (DiskEnvironment::SetBackups)
    /// the module's bytes as read under the lock are first written to FILE~ beside the file
    /// (WriteCopyAtomic), and the insertion fails, leaving both as they were, when that cannot
    /// be done. In a dry run (DiskEnvironment::SetDryRun) nothing is written: what
    /// PreviewInsertFile gives goes to the dry run's receiver instead.
    Result<void> InsertFile(const std::filesystem::path& path) override;
    /// What InsertFile would do, with every check that it makes (the consent for a module
    /// outside the project's root, the lock, the module's rights and ownership, its size, and
    /// with backups on what stands at FILE~), and the same errors; nothing is written, and
    /// nothing is left behind. An empty text changes nothing and reads nothing: `before` and
    /// `after` are then empty.
    Result<ModuleInsertion> PreviewInsertFile(const std::filesystem::path& path);
    /// Changes the module as `editor` says, through everything that InsertFile goes through
    /// (the root rule and the consent, git's files, the lock and the check under it, backups,
    /// the dry run, ModuleWritten): a change that replaces lines, or that puts declarations in
    /// the declarations section with no procedure after them. An editor's failure leaves the
    /// module as it was.
    Result<void> Edit(const ModuleEditor& editor);

    /// Its name, as Name() gives it.
    const std::string& ComponentName() const;
    /// The name its project line gives; empty when the line gives a bare path.
    const std::string& GivenName() const { return givenName_; }
    ComponentKind Kind() const { return kind_; }
    /// The component's path as the project file writes it.
    std::string_view WrittenPath() const { return writtenPath_; }
    /// The module's file; empty when it was not found. For a module of an Office document,
    /// the document.
    const std::optional<std::filesystem::path>& ModuleFile() const;
    /// For a module of an Office document, what the project says it is; none for a module
    /// file.
    const std::optional<VbaModuleKind>& DocumentKind() const { return documentKind_; }
    /// For a module of an Office document whose name Windows-1252 cannot hold (a Cyrillic or
    /// Japanese name), the name in UTF-8, by which FindComponent finds it too; its
    /// ComponentName has "?" for what the core cannot hold. Empty otherwise.
    const std::string& Utf8Name() const { return utf8Name_; }
    /// The module's code as the core reads it (Windows-1252): its file's bytes, or for a
    /// module of a document its source read from the document and converted from the
    /// project's code page (a character Windows-1252 lacks becomes "?").
    Result<std::string> ReadCode() const override;
    /// The module's text as stored, as a code window shows it: its file's bytes, or for a
    /// module of a document its source in the project's code page.
    Result<StoredCode> ReadStoredCode() const;
    /// Whether it is a class module: its file a ".cls", or in a document a class module.
    Result<bool> IsClassModule() const override;
    /// The module's file (for a module of a document, the document), links resolved, when it
    /// lies outside the project's root, where InsertFile writes it only with consent; none
    /// when it lies inside or was not found.
    Result<std::optional<std::filesystem::path>> OutsideModule() const override;
    /// The next insertion of the environment writes `module`, outside the root, without
    /// asking the environment's OutsideConsent; any other file outside is asked about.
    void AgreeToWriteOutside(const std::filesystem::path& module) override;
    /// For a module of an Office document, the code page of its project (PROJECTCODEPAGE),
    /// which code inserted into it is converted to; none for a module file, whose code page
    /// is its bytes' (ModuleCodePage of formats/module_text.h).
    std::optional<int> DocumentCodePage() const;

  private:
    friend class DiskEnvironment;
    friend class DiskProject;
    struct Files;
    DiskComponent() = default;
    void FindFiles() const;
    // Inserts, or with `write` false checks only; `insertion` gets the bytes when `keep` asks
    // for them. Returns whether the module was (or would be) written.
    Result<bool> Place(const std::filesystem::path& path, bool write, bool keep,
                       ModuleInsertion& insertion);
    // The same with the change made by `editor`.
    Result<bool> PlaceEdit(const ModuleEditor& editor, bool write, bool keep,
                           ModuleInsertion& insertion);
    // The same for a module of an Office document.
    Result<bool> PlaceInDocument(const ModuleEditor& editor, bool write, bool keep,
                                 ModuleInsertion& insertion);

    // The components of a project are made together, in one block that holds the link too
    // (see DiskEnvironment::MakeComponents): a project of many components costs no
    // allocation for each.
    DiskProjectLink* link_ = nullptr;
    ComponentKind kind_ = ComponentKind::kModule;
    std::optional<VbaModuleKind> documentKind_;
    // A document's module as the dir stream names it, in the project's code page.
    std::string storedName_;
    std::string utf8Name_;
    std::string givenName_;
    std::string_view writtenPath_;  // in the text that the link keeps
    int line_ = 0;                  // of its project line; 0 for a module opened alone
    std::uint32_t index_ = 0;       // in the project's list
    // Found when first needed.
    mutable std::unique_ptr<Files> files_;
};

/// A project open from its project file. Made by DiskEnvironment::OpenProject.
class DiskProject final : public VBProject {
  public:
    /// The project file, absolute.
    const std::filesystem::path& Path() const { return path_; }
    /// The project file's Name=.
    const std::string& Name() const { return name_; }
    /// The components, in the project file's order.
    const std::vector<std::shared_ptr<DiskComponent>>& ComponentList() const { return components_; }
    /// The names of the selected components, in the project's order.
    std::vector<std::string> Selection() const;
    /// Whether the component at `index` in ComponentList() is selected.
    bool IsSelected(std::size_t index) const { return selected_[index]; }
    /// Whether it is still the project open in its environment.
    bool IsOpen() const;
    /// The folder that its modules may be written in without asking (ProjectRoot; for a
    /// module opened alone, its folder), where the project's own options file lies.
    const std::filesystem::path& Root() const;
    /// Its file, its root, and the level that the project file (or the module opened alone)
    /// shows as it is on disk now; an error once the project is closed.
    Result<ProjectPlace> Place() const override;

    /// The components in the project file's order; an error once the project is closed.
    Result<std::vector<std::shared_ptr<VBComponent>>> Components() override;
    /// The selected component at `index` (from 0) in the project's order; an error when
    /// fewer are selected or the project is closed.
    Result<std::shared_ptr<VBComponent>> SelectedComponent(int index) override;

  private:
    friend class DiskEnvironment;
    DiskProject() = default;
    Result<void> CheckOpen() const;

    // The component that a project line names `name` (ignoring case), if any.
    const std::shared_ptr<DiskComponent>* GivenComponent(std::string_view name) const;

    std::shared_ptr<DiskProjectLink> link_;
    std::filesystem::path path_;
    std::string name_;
    std::vector<std::shared_ptr<DiskComponent>> components_;
    std::vector<bool> selected_;
    // The names that the lines give, with their places in components_.
    NameTable givenNames_;
};

/// The environment over one project on disk at a time. Components, selection and code windows
/// are named as the environment names them, without regard to case; a code window's caption
/// is its component's name as spelled in the project.
class DiskEnvironment final : public VBEnvironment {
  public:
    DiskEnvironment();
    ~DiskEnvironment() override;
    DiskEnvironment(const DiskEnvironment&) = delete;
    DiskEnvironment& operator=(const DiskEnvironment&) = delete;

    /// Asked, with the component's name and its module's path (links resolved), before a
    /// module outside the project's root is written: true writes it. Without one, such a
    /// module is never written. The root is the project's work tree or its folder
    /// (ProjectRoot), and for a module opened alone its folder.
    using OutsideConsent =
        std::function<bool(const std::string& component, const std::filesystem::path& module)>;
    void SetOutsideConsent(OutsideConsent consent);
    /// Receives, in a dry run, what an insertion would have written.
    using DryRun = std::function<void(const ModuleInsertion& insertion)>;
    /// With a receiver, insertions write nothing: each runs every check of a real one
    /// (DiskComponent::PreviewInsertFile) and hands what it would write to `dryRun`, and
    /// neither ModuleWritten nor Changed is emitted. Without one (the default), insertions
    /// write.
    void SetDryRun(DryRun dryRun);
    /// Whether an insertion first keeps the module's bytes in FILE~ beside its file (see
    /// DiskComponent::InsertFile); off unless turned on. For a module of an Office document,
    /// the document's bytes go to DOCUMENT~.
    void SetBackups(bool backups);
    /// How insertions wait for a module's lock that another process holds; none (the
    /// default): as SetLockWait says for the whole process.
    void SetLockWait(std::optional<LockWait> wait);
    /// Whether an insertion into a signed VBA project removes its signature (which the change
    /// would break) instead of refusing; off unless turned on.
    void SetRemoveSignature(bool remove);
    /// The code page of the modules that are not UTF-8 modules (ModuleCodePage of
    /// formats/module_text.h): what an insertion writes into such a module is converted to
    /// it, and a character that it cannot hold refuses the insertion. Windows-1252 unless
    /// told otherwise (the options' Encoding, --encoding).
    void SetModuleCodePage(int codePage);
    /// The code page of the modules that are not UTF-8 modules (SetModuleCodePage).
    int ModuleCodePageSetting() const;
    /// The home directory, which is never a project's root; $HOME unless told otherwise.
    void SetHomeDirectory(std::filesystem::path home) { home_ = std::move(home); }

    /// Opens the project file `vbp`, which replaces the open project (its selection and code
    /// windows go with it). The file must be a regular file within kProjectFileLimit that
    /// ParseProjectFile reads; otherwise the error names it (keeping the line and column of
    /// a line that cannot be read) and the open project stays. No component's file is read
    /// or looked for yet; a component whose file cannot be found is kept with its path as
    /// written.
    Result<void> OpenProject(const std::filesystem::path& vbp);
    /// Opens one module file without a project, as a project of that one component: a module
    /// exported from a host and kept on its own. Its name is the file's Attribute VB_Name
    /// (only the header is read), else its stem; its kind follows the extension (.cls, .frm,
    /// ...; else a standard module). The file must be a regular file within
    /// kModuleFileLimit; otherwise the error names it and the open project stays.
    Result<void> OpenModule(const std::filesystem::path& module);
    /// Opens an Office document with a VBA project (a package such as .xlsm, .docm, .pptm, or
    /// a legacy .xls or .doc) as a project of its modules, in the order the project lists
    /// them, each named as the project names it and of the kind the project says. The
    /// document must be a regular file within kDocumentFileLimit that ReadOfficeDocument
    /// reads; otherwise the error names it and the open project stays. Its folder is the root
    /// that its modules may be written in without asking, as for a module opened alone.
    /// Inserting into one of its modules replaces the whole document atomically, under the
    /// lock that insertions take, keeping its mode, owner and group; the insertion is refused,
    /// leaving the document as it was, when the document changed so that the module is gone,
    /// its project is locked or signed (see SetRemoveSignature), the inserted text holds a
    /// character the project's code page cannot hold, or Office (~$NAME) or LibreOffice
    /// (.~lock.NAME#) has it open.
    Result<void> OpenDocument(const std::filesystem::path& document);
    /// Whether the open project is an Office document.
    bool DocumentOpen() const;
    /// The code of every module of the open document, in the project's order, as
    /// DiskComponent::ReadCode gives it, read from one reading of the document.
    Result<std::vector<std::string>> ReadDocumentCode() const;
    /// Closes the open project, if any, with its selection and code windows.
    void CloseProject();
    /// The open project; null when none is.
    const std::shared_ptr<DiskProject>& Project() const { return project_; }

    /// Selects exactly the components with these names in the project window; none clears
    /// the selection. A name is looked for first among those the project lines give, and
    /// only then among those that the other components' files give, which are read for it.
    /// An error, changing nothing, when no project is open, a name is not a component's, or
    /// it is the name of two components that their files name alike.
    Result<void> Select(const std::vector<std::string>& names);
    /// Opens the code window of the component, if it is not open yet. An error when no
    /// project is open or no component has the name.
    Result<void> OpenCodeWindow(std::string_view componentName);
    /// Closes the code window of the component; an error when it is not open.
    Result<void> CloseCodeWindow(std::string_view componentName);
    /// The captions of the open code windows, in the order they were opened.
    const std::vector<std::string>& OpenCodeWindows() const { return codeWindows_; }

    /// The captions of the Add-Ins menu's items, in order.
    std::vector<std::string> MenuCaptions() const { return menu_.Captions(); }
    /// The user chooses the item with this caption; its connected sinks hear of it. False
    /// when there is no such item.
    bool ChooseMenuItem(std::string_view caption) { return menu_.Choose(caption); }
    /// How many sinks are connected to the menu's items.
    int MenuConnections() const { return menu_.Connections(); }

    /// Emitted after anything a view shows changed: a project opened or closed, the
    /// selection, the code windows or the menu changed, or an insertion wrote a module.
    Signal<>& Changed();
    /// Emitted with what the insertion did after an insertion wrote a module's file, before
    /// Changed.
    Signal<const ModuleInsertion&>& ModuleWritten();

    /// The Add-Ins menu; never fails.
    Result<VBAddInMenu*> AddInMenu() override;
    /// The open project; an error when none is.
    Result<std::shared_ptr<VBProject>> ActiveProject() override;
    /// Answers for code windows (kCodeWindowClass) from the open ones, by exact caption.
    bool FindWindow(std::string_view windowClass, std::string_view caption) const override;

    /// The component of that name (in any case), found without looking for the others'
    /// files unless a name is not given by the project file.
    Result<std::shared_ptr<DiskComponent>> FindComponent(std::string_view name) const;

  private:
    // `count` components sharing `link`, made in one block that keeps the link.
    static std::vector<std::shared_ptr<DiskComponent>> MakeComponents(
        std::shared_ptr<DiskProjectLink> link, std::size_t count);
    void Install(std::shared_ptr<DiskProject> project);
    void Emit() const;

    std::shared_ptr<DiskEnvironmentNotices> notices_;
    std::shared_ptr<DiskProject> project_;
    std::vector<std::string> codeWindows_;
    HostAddInMenu menu_;
    Connection menuChanged_;
    std::filesystem::path home_;
};

}  // namespace stubsmith
