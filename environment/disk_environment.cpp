// The environment over a project on disk.
#include "environment/disk_environment.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "core/text.h"
#include "formats/language_detection.h"
#include "formats/module_text.h"
#include "formats/office_document.h"
#include "system/application.h"
#include "system/code_page.h"
#include "system/file_io.h"
#include "system/path_error.h"
#include "system/project_root.h"
#include "system/text_encoding.h"

namespace stubsmith {

namespace fs = std::filesystem;

struct DiskEnvironmentNotices {
    Signal<> changed;
    Signal<const ModuleInsertion&> moduleWritten;
    DiskEnvironment::OutsideConsent consent;
    DiskEnvironment::DryRun dryRun;
    bool backups = false;
    std::optional<LockWait> lockWait;
    bool removeSignature = false;
    // What the user agreed to write outside a root before the next insertion
    // (DiskComponent::AgreeToWriteOutside); that insertion uses it up.
    std::optional<fs::path> agreedOutside;
    int moduleCodePage = kWindows1252;
};

// What the components and the project share with the environment that opened them. An add-in
// may keep a component past its project, or past the environment: it must then do nothing.
struct DiskProjectLink {
    bool open = true;
    // The project is an Office document, which `text` names.
    bool document = false;
    // The project file's text, which the components' paths are views into; for a module
    // opened alone, its path as given.
    std::string text;
    std::weak_ptr<DiskEnvironmentNotices> notices;
    // The folder that the project's modules may be written in without asking.
    fs::path root;
    // An Office document's project's code page (PROJECTCODEPAGE) as the document was opened.
    int documentCodePage = 0;
    // Finds the components' files, each folder listed once for all of them; none for a module
    // opened alone, whose file is known.
    std::unique_ptr<ProjectPathResolver> resolver;
    // The names the module files give themselves, by file: a project may name one file on
    // many lines, and each file's header is read once.
    std::unordered_map<std::string, std::string> namesInFiles;

    const std::string& NameInFile(const fs::path& file) {
        const auto [at, fresh] = namesInFiles.try_emplace(file.string());
        if (fresh) {
            Result<std::string> name = ReadModuleName(file);
            if (name.ok()) at->second = std::move(*name);
        }
        return at->second;
    }
};

// What a component's file is on disk, once looked for.
struct DiskComponent::Files {
    std::optional<fs::path> module;
    Error notFound;  // why `module` is empty
    std::vector<std::string> names;
    std::optional<std::string> name;  // the component's, when its line gives none
};

namespace {

// The components of one project with the link that they share: one allocation for all of
// them, kept as long as any is.
struct ComponentBlock {
    std::shared_ptr<DiskProjectLink> link;
    std::unique_ptr<DiskComponent[]> components;
};

// The extension of a component's binary file beside its text file, as the environment
// names it; empty for kinds of file that have none.
std::string_view BinaryExtension(std::string_view extension) {
    struct Pair {
        std::string_view text;
        std::string_view binary;
    };
    static constexpr Pair kPairs[] = {
        {".frm", ".frx"}, {".ctl", ".ctx"}, {".pag", ".pgx"}, {".dob", ".dox"}, {".dsr", ".dsx"},
    };
    for (const Pair& pair : kPairs) {
        if (EqualsIgnoringCase(extension, pair.text)) return pair.binary;
    }
    return {};
}

// The component's path as written with the extension of its binary file; empty when its kind
// has none.
std::string BinaryPath(std::string_view writtenPath) {
    const std::size_t stepBegin = writtenPath.find_last_of("\\/") + 1;  // npos + 1 is 0
    const std::size_t dot = writtenPath.rfind('.');
    if (dot == std::string_view::npos || dot < stepBegin) return {};
    const std::string_view binary = BinaryExtension(writtenPath.substr(dot));
    if (binary.empty()) return {};
    return std::string(writtenPath.substr(0, dot)).append(binary);
}

// A module whose path, links resolved, runs through a .git folder, or that is a .git file, is
// among git's own files: a procedure appended to .git/config breaks the repository.
Result<void> CheckNotInGitFolder(const fs::path& resolved) {
    for (const fs::path& step : resolved) {
        if (EqualsIgnoringCase(step.string(), ".git")) {
            // The component is named by whoever reports the failure ("cannot insert into X").
            return Error(resolved.string() +
                         " is among git's own files (in a .git folder, or a .git file), which "
                         "are never written");
        }
    }
    return {};
}

// The file's stem from a path written with either separator.
std::string StemOf(std::string_view portablePath) {
    return fs::path(std::string(portablePath)).stem().string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// DiskComponent

DiskComponent::~DiskComponent() = default;

Result<std::string> DiskComponent::Name() const { return ComponentName(); }

const std::string& DiskComponent::ComponentName() const {
    if (!givenName_.empty()) return givenName_;
    FindFiles();
    std::optional<std::string>& name = files_->name;
    if (!name) {
        const std::string& inFile = files_->module ? link_->NameInFile(*files_->module) : "";
        name = !inFile.empty() ? inFile : StemOf(writtenPath_);
    }
    return *name;
}

const std::optional<fs::path>& DiskComponent::ModuleFile() const {
    FindFiles();
    return files_->module;
}

Result<std::vector<std::string>> DiskComponent::FileNames() const {
    FindFiles();
    return files_->names;
}

void DiskComponent::FindFiles() const {
    if (files_) return;
    files_ = std::make_unique<Files>();
    ProjectPathResolver& resolver = *link_->resolver;
    Result<fs::path> found = resolver.Resolve(writtenPath_);
    if (!found.ok()) {
        files_->names.emplace_back(writtenPath_);
        files_->notFound = std::move(found.error());
        return;
    }
    files_->module = *found;
    files_->names.push_back(found->string());
    if (const std::string binary = BinaryPath(writtenPath_); !binary.empty()) {
        if (Result<fs::path> beside = resolver.Resolve(binary); beside.ok()) {
            files_->names.push_back(beside->string());
        }
    }
}

namespace {

// Whether `final`, outside the root, may be written: the user agreed to it before this
// insertion, or says so now when asked.
bool ConsentsOutside(DiskEnvironmentNotices* notices, const std::string& component,
                     const fs::path& final) {
    if (notices == nullptr) return false;
    if (notices->agreedOutside == final) return true;
    return notices->consent && notices->consent(component, final);
}

}  // namespace

Result<void> DiskComponent::InsertFile(const fs::path& path) {
    const std::shared_ptr<DiskEnvironmentNotices> notices = link_->notices.lock();
    // An agreement to write outside holds for this insertion only, whatever becomes of it.
    struct ForgetAgreement {
        DiskEnvironmentNotices* notices;
        ~ForgetAgreement() {
            if (notices != nullptr) notices->agreedOutside.reset();
        }
    } forget{notices.get()};
    if (notices != nullptr && notices->dryRun) {
        Result<ModuleInsertion> previewed = PreviewInsertFile(path);
        if (!previewed.ok()) return previewed.error();
        // The receiver may end the dry run while it is called.
        const DiskEnvironment::DryRun receiver = notices->dryRun;
        receiver(*previewed);
        return {};
    }
    // The bytes are kept only for whoever hears of the insertion: a module may be large.
    const bool heard = notices != nullptr && !notices->moduleWritten.Empty();
    ModuleInsertion insertion;
    Result<bool> written = Place(path, true, heard, insertion);
    if (!written.ok()) return written.error();
    if (*written && notices != nullptr) {
        notices->moduleWritten.Emit(insertion);
        notices->changed.Emit();
    }
    return {};
}

Result<ModuleInsertion> DiskComponent::PreviewInsertFile(const fs::path& path) {
    ModuleInsertion insertion;
    Result<bool> checked = Place(path, false, true, insertion);
    if (!checked.ok()) return checked.error();
    return insertion;
}

Result<void> DiskComponent::Edit(const ModuleEditor& editor) {
    const std::shared_ptr<DiskEnvironmentNotices> notices = link_->notices.lock();
    ModuleInsertion insertion;
    if (notices != nullptr && notices->dryRun) {
        Result<bool> checked = PlaceEdit(editor, false, true, insertion);
        if (!checked.ok()) return checked.error();
        const DiskEnvironment::DryRun receiver = notices->dryRun;
        receiver(insertion);
        return {};
    }
    const bool heard = notices != nullptr && !notices->moduleWritten.Empty();
    Result<bool> written = PlaceEdit(editor, true, heard, insertion);
    if (!written.ok()) return written.error();
    if (*written && notices != nullptr) {
        notices->moduleWritten.Emit(insertion);
        notices->changed.Emit();
    }
    return {};
}

Result<bool> DiskComponent::Place(const fs::path& path, bool write, bool keep,
                                  ModuleInsertion& insertion) {
    if (!link_->open) {
        return Error(ComponentName() + ": the project holding it is no longer open");
    }
    if (!ModuleFile()) {
        const Error& notFound = files_->notFound;
        return Error(ComponentName() + ": " + notFound.message, 0, 0, notFound.detail);
    }
    if (!link_->document && !ModuleKindOfFile(files_->module->string())) {
        return NamingFile(*files_->module, Error(NotAModuleMessage()));
    }
    Result<std::string> read = ReadFileBytes(path, kModuleFileLimit, InputKind::kRegularFile);
    if (!read.ok()) return NamingFile(path, std::move(read.error()));
    if (read->empty()) {
        insertion.component = ComponentName();
        insertion.file = *files_->module;
        insertion.inDocument = link_->document;
        if (link_->document) insertion.documentModule = storedName_;
        return false;
    }
    // The inserted text is not needed once it is placed: its memory goes back then.
    std::string text = std::move(*read);
    const ModuleEditor insert = [&text](std::string_view current,
                                        const ModuleEncoder& encode) -> Result<PlacedEdit> {
        Result<std::string> encoded = encode(text);
        if (!encoded.ok()) return encoded.error();
        std::string().swap(text);
        PlacedInsertion placed = PlaceIntoModuleText(current, *encoded);
        return PlacedEdit{std::move(placed.text), std::move(placed.inserted), {}};
    };
    return PlaceEdit(insert, write, keep, insertion);
}

Result<bool> DiskComponent::PlaceEdit(const ModuleEditor& editor, bool write, bool keep,
                                      ModuleInsertion& insertion) {
    if (!link_->open) {
        return Error(ComponentName() + ": the project holding it is no longer open");
    }
    if (!ModuleFile()) {
        const Error& notFound = files_->notFound;
        return Error(ComponentName() + ": " + notFound.message, 0, 0, notFound.detail);
    }
    if (link_->document) return PlaceInDocument(editor, write, keep, insertion);
    const fs::path& module = *files_->module;
    // Code goes only into a module: a project line may name any file (the project file
    // itself, a text), and whatever it names would otherwise take the code.
    if (!ModuleKindOfFile(module.string())) return NamingFile(module, Error(NotAModuleMessage()));
    insertion.component = ComponentName();
    insertion.file = module;
    const std::shared_ptr<DiskEnvironmentNotices> notices = link_->notices.lock();
    // A project from someone else must not make the program write outside it: a module there
    // (a path of many "..\" steps, a link out of the folder) is written only when the user
    // agrees, and never one among git's own files.
    const fs::path final = ResolvedPath(module);
    if (Result<void> allowed = CheckNotInGitFolder(final); !allowed.ok()) {
        return allowed.error();
    }
    std::optional<fs::path> agreedOutside;
    if (!IsInsideFolder(link_->root, final)) {
        const bool agreed = ConsentsOutside(notices.get(), ComponentName(), final);
        if (!agreed) {
            return Error(ComponentName() + " is outside the project's folder: " + final.string());
        }
        agreedOutside = final;
    }
    const bool backups = notices != nullptr && notices->backups;
    // The bytes that the insertion replaces, as read under its lock: the backup must hold
    // exactly those, not what an earlier read found.
    std::string old;
    // Insertions into one module at the same time (several runs of the command line, the
    // host and a script) each read the module that the one before wrote.
    const FileChange change = [&](std::string current) -> Result<std::string> {
        // A UTF-8 module takes the code in UTF-8; every other one the code page that the user
        // gives modules (Windows-1252 unless said otherwise).
        const int declared = notices != nullptr ? notices->moduleCodePage : kWindows1252;
        const int codePage = ModuleCodePage(current, declared);
        const ModuleEncoder encode = [&current,
                                      declared](std::string_view core) -> Result<std::string> {
            return CodeInModuleEncoding(current, core, declared);
        };
        Result<PlacedEdit> placed = editor(current, encode);
        if (!placed.ok()) return placed.error();
        // A module past the limit could never be read again, not even to insert once more.
        if (placed->text.size() > kModuleFileLimit) {
            return Error(module.string() + ": would be larger than the limit of " +
                         LimitText(kModuleFileLimit));
        }
        // The old text is not needed for the write unless something needs it: give its
        // memory back.
        if (keep || backups) {
            old = std::move(current);
        } else {
            std::string().swap(current);
        }
        if (keep) {
            insertion.after = placed->text;
            insertion.inserted = std::move(placed->inserted);
            insertion.edits = std::move(placed->edits);
            insertion.codePage = codePage;
        }
        return std::move(placed->text);
    };
    UpdateOptions options;
    options.checkOnly = !write;
    if (notices != nullptr) options.lockWait = notices->lockWait;
    options.beforeReplace = [&](const LockedFile& locked) -> Result<void> {
        insertion.file = locked.path;
        // The checks above looked at the name before the lock was held: whoever owns the
        // project's folder (or merely may read the module, and so lock it) may have swapped
        // the module for a link meanwhile. What counts is the file that is locked now.
        const fs::path now = ResolvedPath(locked.path);
        if (Result<void> allowed = CheckNotInGitFolder(now); !allowed.ok()) {
            return allowed;
        }
        if (!IsInsideFolder(link_->root, now) && now != agreedOutside) {
            return Error(ComponentName() + " is outside the project's folder: " + now.string() +
                         " (it was changed to lead there while the insertion waited for its lock)");
        }
        if (!backups) return {};
        // Beside the file that is written, which lies where the module may be written.
        fs::path backup = locked.path;
        backup += "~";
        Result<void> kept =
            write ? WriteCopyAtomic(backup, old, locked.permissions) : CheckCopyTarget(backup);
        if (!kept.ok()) return Error("cannot back up the module: " + kept.error().message);
        return {};
    };
    Result<void> written =
        UpdateFileAtomic(module, kModuleFileLimit, MissingFile::kFail, change, {}, options);
    if (!written.ok()) return NamingFile(module, std::move(written.error()));
    if (keep) insertion.before = std::move(old);
    return true;
}

// The owner files that Office and LibreOffice keep beside a document they have open: Office's
// "~$" before the name (Word drops the name's first one or two letters for it), LibreOffice's
// ".~lock.NAME#".
Result<void> CheckNotOpenElsewhere(const fs::path& document) {
    const std::string name = document.filename().string();
    std::vector<std::string> owners = {"~$" + name, ".~lock." + name + "#"};
    if (name.size() > 2) owners.push_back("~$" + name.substr(1));
    if (name.size() > 3) owners.push_back("~$" + name.substr(2));
    for (const std::string& owner : owners) {
        std::error_code ec;
        const fs::path beside = document.parent_path() / owner;
        if (fs::symlink_status(beside, ec).type() != fs::file_type::not_found && !ec) {
            return Error("the document is open in another program (" + owner +
                         " stands beside it); close it there first");
        }
    }
    return {};
}

namespace {

// The index of the module named `storedName` (in the project's code page) in a document.
std::optional<std::size_t> ModuleIndex(const OfficeDocument& document,
                                       std::string_view storedName) {
    const std::vector<VbaModule>& modules = document.project.directory.modules;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (EqualsIgnoringCase(modules[i].name, storedName)) return i;
    }
    return std::nullopt;
}

// A text of the project's code page as the core reads it.
std::string CoreText(std::string_view stored, int codePage) {
    if (codePage == 1252) return std::string(stored);
    Result<std::string> utf8 = CodePageToUtf8(stored, codePage);
    return utf8.ok() ? Utf8ToCp1252Replacing(*utf8) : std::string(stored);
}

}  // namespace

Result<bool> DiskComponent::PlaceInDocument(const ModuleEditor& editor, bool write, bool keep,
                                            ModuleInsertion& insertion) {
    const fs::path& document = *files_->module;
    insertion.component = ComponentName();
    insertion.file = document;
    insertion.inDocument = true;
    insertion.documentModule = storedName_;
    const std::shared_ptr<DiskEnvironmentNotices> notices = link_->notices.lock();
    // A document named directly has its folder for its root, as a module opened alone: a
    // link that leads out of it is followed only with the user's consent, and never into
    // git's own files.
    const fs::path final = ResolvedPath(document);
    if (Result<void> allowed = CheckNotInGitFolder(final); !allowed.ok()) {
        return allowed.error();
    }
    std::optional<fs::path> agreedOutside;
    if (!IsInsideFolder(link_->root, final)) {
        const bool agreed = ConsentsOutside(notices.get(), ComponentName(), final);
        if (!agreed) {
            return Error(ComponentName() + " is outside the project's folder: " + final.string());
        }
        agreedOutside = final;
    }
    const bool backups = notices != nullptr && notices->backups;
    const bool removeSignature = notices != nullptr && notices->removeSignature;
    std::string old;
    const FileChange change = [&](std::string current) -> Result<std::string> {
        if (Result<void> free = CheckNotOpenElsewhere(document); !free.ok()) return free.error();
        // Read again under the lock: the document may have changed since it was opened.
        Result<OfficeDocument> read = ReadOfficeDocument(current);
        if (!read.ok()) return read.error();
        OfficeDocument& office = *read;
        const std::optional<std::size_t> index = ModuleIndex(office, storedName_);
        if (!index) return Error("the document no longer has a module " + ComponentName());
        if (Result<void> writable = CheckDocumentWritable(office, removeSignature);
            !writable.ok()) {
            return writable.error();
        }
        const int codePage = office.project.directory.codePage;
        // Inserted text is the core's Windows-1252, or UTF-8 after its mark; the project may
        // keep another code page.
        const ModuleEncoder encode = [codePage](std::string_view core) -> Result<std::string> {
            Result<std::string> encoded = Utf8ToCodePage(
                core.starts_with(kUtf8CodeMark) ? std::string(core.substr(kUtf8CodeMark.size()))
                                                : Cp1252ToUtf8(core),
                codePage);
            if (!encoded.ok()) {
                return Error("the code cannot be stored in the project's code page: " +
                             encoded.error().message);
            }
            return encoded;
        };
        Result<std::string> source = DocumentModuleSource(office, *index);
        if (!source.ok()) return source.error();
        Result<PlacedEdit> placed = editor(*source, encode);
        if (!placed.ok()) return placed.error();
        if (keep) {
            insertion.before = std::move(*source);
            insertion.after = placed->text;
            insertion.inserted = std::move(placed->inserted);
            insertion.edits = std::move(placed->edits);
            insertion.codePage = codePage;
        }
        Result<std::string> written =
            WriteOfficeDocument(office, {{*index, std::move(placed->text)}}, removeSignature);
        if (!written.ok()) return written.error();
        if (written->size() > kDocumentFileLimit) {
            return Error(document.string() + ": would be larger than the limit of " +
                         LimitText(kDocumentFileLimit));
        }
        if (backups) old = std::move(current);
        return std::move(*written);
    };
    UpdateOptions options;
    options.checkOnly = !write;
    if (notices != nullptr) options.lockWait = notices->lockWait;
    options.beforeReplace = [&](const LockedFile& locked) -> Result<void> {
        insertion.file = locked.path;
        // As for a module file: what counts is the file that is locked now.
        const fs::path now = ResolvedPath(locked.path);
        if (Result<void> allowed = CheckNotInGitFolder(now); !allowed.ok()) {
            return allowed;
        }
        if (!IsInsideFolder(link_->root, now) && now != agreedOutside) {
            return Error(ComponentName() + " is outside the project's folder: " + now.string() +
                         " (it was changed to lead there while the insertion waited for its lock)");
        }
        if (!backups) return {};
        fs::path backup = locked.path;
        backup += "~";
        Result<void> kept =
            write ? WriteCopyAtomic(backup, old, locked.permissions) : CheckCopyTarget(backup);
        if (!kept.ok()) return Error("cannot back up the document: " + kept.error().message);
        return {};
    };
    Result<void> written =
        UpdateFileAtomic(document, kDocumentFileLimit, MissingFile::kFail, change, {}, options);
    if (!written.ok()) return NamingFile(document, std::move(written.error()));
    return true;
}

std::optional<int> DiskComponent::DocumentCodePage() const {
    if (!link_->document) return std::nullopt;
    return link_->documentCodePage;
}

Result<StoredCode> DiskComponent::ReadStoredCode() const {
    if (!ModuleFile()) return Error(ComponentName() + ": " + files_->notFound.message);
    if (!link_->document) {
        Result<std::string> bytes =
            ReadFileBytes(*files_->module, kModuleFileLimit, InputKind::kRegularFile);
        if (!bytes.ok()) return bytes.error();
        const std::shared_ptr<DiskEnvironmentNotices> notices = link_->notices.lock();
        const int codePage =
            ModuleCodePage(*bytes, notices != nullptr ? notices->moduleCodePage : kWindows1252);
        return StoredCode{std::move(*bytes), codePage};
    }
    Result<std::string> bytes = ReadFileBytes(*files_->module, kDocumentFileLimit);
    if (!bytes.ok()) return bytes.error();
    Result<OfficeDocument> document = ReadOfficeDocument(*bytes);
    if (!document.ok()) return document.error();
    const std::optional<std::size_t> index = ModuleIndex(*document, storedName_);
    if (!index) return Error("the document no longer has a module " + ComponentName());
    Result<std::string> source = DocumentModuleSource(*document, *index);
    if (!source.ok()) return source.error();
    return StoredCode{std::move(*source), document->project.directory.codePage};
}

Result<std::string> DiskComponent::ReadCode() const {
    if (!link_->document) {
        if (!ModuleFile()) return Error(ComponentName() + ": " + files_->notFound.message);
        return ReadFileBytes(*files_->module, kModuleFileLimit);
    }
    Result<StoredCode> stored = ReadStoredCode();
    if (!stored.ok()) return stored.error();
    return CoreText(stored->text, stored->codePage);
}

Result<std::optional<fs::path>> DiskComponent::OutsideModule() const {
    if (!link_->open || !ModuleFile()) return std::optional<fs::path>();
    const fs::path final = ResolvedPath(*files_->module);
    if (IsInsideFolder(link_->root, final)) return std::optional<fs::path>();
    return std::optional<fs::path>(final);
}

void DiskComponent::AgreeToWriteOutside(const fs::path& module) {
    if (const std::shared_ptr<DiskEnvironmentNotices> notices = link_->notices.lock()) {
        notices->agreedOutside = module;
    }
}

Result<bool> DiskComponent::IsClassModule() const {
    if (documentKind_) return *documentKind_ == VbaModuleKind::kClass;
    return VBComponent::IsClassModule();
}

bool IsOfficeDocumentFile(const fs::path& file) {
    const std::string extension = file.extension().string();
    for (std::string_view document : {".xlsm", ".xlsb", ".xlam", ".xltm", ".docm", ".dotm", ".pptm",
                                      ".potm", ".ppam", ".xls", ".doc"}) {
        if (EqualsIgnoringCase(extension, document)) return true;
    }
    const Result<std::string> start =
        ReadFileStart(file, 8, [](std::string_view bytes) { return bytes.size() >= 8; });
    if (!start.ok()) return false;
    return start->starts_with("PK\x03\x04") || IsCompoundFile(*start);
}

// ---------------------------------------------------------------------------------------------
// DiskProject

std::vector<std::string> DiskProject::Selection() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (selected_[i]) names.push_back(components_[i]->ComponentName());
    }
    return names;
}

bool DiskProject::IsOpen() const { return link_->open; }

const fs::path& DiskProject::Root() const { return link_->root; }

Result<ProjectPlace> DiskProject::Place() const {
    if (Result<void> open = CheckOpen(); !open.ok()) return open.error();
    ProjectPlace place{path_, link_->root, std::nullopt};
    // An Office document says nothing of its host's version. A project file or a module is
    // read again, as an insertion reads it: the level is the one it shows now.
    if (link_->document) return place;
    const bool moduleAlone = link_->resolver == nullptr;
    if (Result<std::string> text =
            ReadFileBytes(path_, moduleAlone ? kModuleFileLimit : kProjectFileLimit);
        text.ok()) {
        place.level = moduleAlone ? ModuleLanguageLevel(*text) : ProjectLanguageLevel(*text);
    }
    return place;
}

const std::shared_ptr<DiskComponent>* DiskProject::GivenComponent(std::string_view name) const {
    // An empty name is what every line that names no component gives: the first of those
    // answers to it.
    if (name.empty()) {
        for (const std::shared_ptr<DiskComponent>& component : components_) {
            if (component->givenName_.empty()) return &component;
        }
        return nullptr;
    }
    const std::optional<std::uint32_t> index = givenNames_.Find(name);
    return index ? &components_[*index] : nullptr;
}

Result<void> DiskProject::CheckOpen() const {
    if (!link_->open) return Error("the project " + path_.string() + " is no longer open");
    return {};
}

Result<std::vector<std::shared_ptr<VBComponent>>> DiskProject::Components() {
    if (Result<void> open = CheckOpen(); !open.ok()) return open.error();
    return std::vector<std::shared_ptr<VBComponent>>(components_.begin(), components_.end());
}

Result<std::shared_ptr<VBComponent>> DiskProject::SelectedComponent(int index) {
    if (Result<void> open = CheckOpen(); !open.ok()) return open.error();
    int seen = 0;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!selected_[i]) continue;
        if (seen++ == index) return std::shared_ptr<VBComponent>(components_[i]);
    }
    if (seen == 0) return Error("no component is selected");
    return Error("no selected component at " + std::to_string(index) + ": " + std::to_string(seen) +
                 " are selected");
}

// ---------------------------------------------------------------------------------------------
// DiskEnvironment

DiskEnvironment::DiskEnvironment()
    : notices_(std::make_shared<DiskEnvironmentNotices>()),
      home_(SystemEnvironment("HOME").value_or("")) {
    // The menu lives and dies with the environment, so it may call back into it.
    menuChanged_ = menu_.Changed().Connect([this] { Emit(); });
}

void DiskEnvironment::SetOutsideConsent(OutsideConsent consent) {
    notices_->consent = std::move(consent);
}

DiskEnvironment::~DiskEnvironment() {
    if (project_) project_->link_->open = false;
}

Signal<>& DiskEnvironment::Changed() { return notices_->changed; }

Signal<const ModuleInsertion&>& DiskEnvironment::ModuleWritten() { return notices_->moduleWritten; }

void DiskEnvironment::SetDryRun(DryRun dryRun) { notices_->dryRun = std::move(dryRun); }

void DiskEnvironment::SetBackups(bool backups) { notices_->backups = backups; }

void DiskEnvironment::SetLockWait(std::optional<LockWait> wait) {
    notices_->lockWait = std::move(wait);
}
void DiskEnvironment::SetRemoveSignature(bool remove) { notices_->removeSignature = remove; }

void DiskEnvironment::SetModuleCodePage(int codePage) { notices_->moduleCodePage = codePage; }

int DiskEnvironment::ModuleCodePageSetting() const { return notices_->moduleCodePage; }

bool DiskEnvironment::DocumentOpen() const { return project_ && project_->link_->document; }

Result<std::vector<std::string>> DiskEnvironment::ReadDocumentCode() const {
    if (!DocumentOpen()) return Error("no document is open");
    Result<std::string> bytes = ReadFileBytes(project_->path_, kDocumentFileLimit);
    if (!bytes.ok()) return NamingFile(project_->path_, std::move(bytes.error()));
    Result<OfficeDocument> document = ReadOfficeDocument(*bytes);
    if (!document.ok()) return NamingFile(project_->path_, std::move(document.error()));
    std::vector<std::string> codes;
    for (const std::shared_ptr<DiskComponent>& component : project_->components_) {
        const std::optional<std::size_t> index = ModuleIndex(*document, component->storedName_);
        Result<std::string> source =
            index ? DocumentModuleSource(*document, *index)
                  : Result<std::string>(
                        Error("the document no longer has a module " + component->ComponentName()));
        if (!source.ok()) return source.error();
        codes.push_back(CoreText(*source, document->project.directory.codePage));
    }
    return codes;
}

void DiskEnvironment::Emit() const {
    const std::shared_ptr<DiskEnvironmentNotices> keep = notices_;
    keep->changed.Emit();
}

Result<void> DiskEnvironment::OpenProject(const fs::path& vbp) {
    std::error_code ec;
    fs::path absolute = fs::absolute(vbp, ec);
    if (ec) absolute = vbp;
    Result<std::string> bytes = ReadFileBytes(absolute, kProjectFileLimit, InputKind::kRegularFile);
    if (!bytes.ok()) return NamingFile(vbp, std::move(bytes.error()));
    auto link = std::make_shared<DiskProjectLink>();
    // The components' paths stay views into the text that the link keeps.
    link->text = std::move(*bytes);
    Result<ProjectFileView> parsed = ParseProjectFileView(link->text);
    if (!parsed.ok()) return NamingFile(vbp, std::move(parsed.error()));

    link->notices = notices_;
    link->root = ProjectRoot(absolute.parent_path(), home_);
    link->resolver = std::make_unique<ProjectPathResolver>(absolute.parent_path());
    auto project = std::shared_ptr<DiskProject>(new DiskProject());
    project->link_ = link;
    project->path_ = absolute;
    project->name_ = std::string(parsed->name);
    // Nothing is looked for on disk yet: an insertion into one component of a large project
    // must not pay for finding and reading all the others.
    project->components_ = MakeComponents(link, parsed->components.size());
    project->givenNames_ = std::move(parsed->givenNames);
    for (std::size_t i = 0; i < parsed->components.size(); ++i) {
        const ProjectLine& line = parsed->components[i];
        DiskComponent& component = *project->components_[i];
        component.kind_ = line.kind;
        component.givenName_ = std::string(line.name);
        component.writtenPath_ = line.path;
        component.line_ = line.line;
    }
    Install(std::move(project));
    return {};
}

std::vector<std::shared_ptr<DiskComponent>> DiskEnvironment::MakeComponents(
    std::shared_ptr<DiskProjectLink> link, std::size_t count) {
    auto block = std::make_shared<ComponentBlock>();
    block->components.reset(new DiskComponent[count]);
    std::vector<std::shared_ptr<DiskComponent>> components;
    components.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        DiskComponent& component = block->components[i];
        component.link_ = link.get();
        component.index_ = static_cast<std::uint32_t>(i);
        // Each shares the block's ownership.
        components.emplace_back(block, &component);
    }
    block->link = std::move(link);
    return components;
}

Result<void> DiskEnvironment::OpenModule(const fs::path& module) {
    const std::optional<ComponentKind> kind = ModuleKindOfFile(module.string());
    if (!kind) return NamingFile(module, Error(NotAModuleMessage()));
    std::error_code ec;
    fs::path absolute = fs::absolute(module, ec);
    if (ec) absolute = module;
    // Only the header is read for the name: the code is read when something is inserted.
    Result<std::string> nameInFile = ReadModuleName(absolute);
    if (!nameInFile.ok()) return NamingFile(module, std::move(nameInFile.error()));
    // A module that no insertion could read is refused now, as a reader of the whole would.
    if (const std::uintmax_t size = fs::file_size(absolute, ec); !ec && size > kModuleFileLimit) {
        return NamingFile(module, Error("larger than the limit of " + LimitText(kModuleFileLimit)));
    }

    auto link = std::make_shared<DiskProjectLink>();
    link->notices = notices_;
    // A module named directly has its folder for its root.
    link->root = ResolvedPath(absolute.parent_path());
    link->text = module.string();
    auto project = std::shared_ptr<DiskProject>(new DiskProject());
    project->link_ = link;
    project->path_ = absolute;
    project->name_ = absolute.stem().string();
    project->components_ = MakeComponents(link, 1);
    DiskComponent& component = *project->components_.front();
    component.kind_ = *kind;
    component.writtenPath_ = link->text;
    component.files_ = std::make_unique<DiskComponent::Files>();
    component.files_->module = absolute;
    component.files_->names.push_back(absolute.string());
    component.files_->name = !nameInFile->empty() ? *nameInFile : absolute.stem().string();
    Install(std::move(project));
    return {};
}

Result<void> DiskEnvironment::OpenDocument(const fs::path& document) {
    std::error_code ec;
    fs::path absolute = fs::absolute(document, ec);
    if (ec) absolute = document;
    Result<std::string> bytes =
        ReadFileBytes(absolute, kDocumentFileLimit, InputKind::kRegularFile);
    if (!bytes.ok()) return NamingFile(document, std::move(bytes.error()));
    Result<OfficeDocument> office = ReadOfficeDocument(*bytes);
    if (!office.ok()) return NamingFile(document, std::move(office.error()));
    const std::vector<VbaModule>& modules = office->project.directory.modules;
    const int codePage = office->project.directory.codePage;

    auto link = std::make_shared<DiskProjectLink>();
    link->notices = notices_;
    link->document = true;
    link->documentCodePage = codePage;
    // A document named directly has its folder for its root, as a module opened alone.
    link->root = ResolvedPath(absolute.parent_path());
    link->text = document.string();
    auto project = std::shared_ptr<DiskProject>(new DiskProject());
    project->link_ = link;
    project->path_ = absolute;
    project->name_ = CoreText(office->project.directory.projectName, codePage);
    project->components_ = MakeComponents(link, modules.size());
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const VbaModule& module = modules[i];
        DiskComponent& component = *project->components_[i];
        switch (module.kind) {
            case VbaModuleKind::kStandard:
                component.kind_ = ComponentKind::kModule;
                break;
            case VbaModuleKind::kForm:
                component.kind_ = ComponentKind::kForm;
                break;
            case VbaModuleKind::kClass:
            case VbaModuleKind::kDocument:
                component.kind_ = ComponentKind::kClass;
                break;
        }
        component.documentKind_ = module.kind;
        component.storedName_ = module.name;
        // The core's name, and for a name that it cannot hold the UTF-8 one beside it.
        Result<std::string> utf8 = CodePageToUtf8(module.name, codePage);
        Result<std::string> core = utf8.ok() ? Utf8ToCp1252(*utf8) : Result<std::string>(Error(""));
        if (core.ok()) {
            component.givenName_ = std::move(*core);
        } else {
            component.givenName_ = CoreText(module.name, codePage);
            if (utf8.ok()) component.utf8Name_ = std::move(*utf8);
        }
        component.writtenPath_ = link->text;
        // No file of its own: what the wizard reads from a component's files is not in the
        // document's bytes as they are.
        component.files_ = std::make_unique<DiskComponent::Files>();
        component.files_->module = absolute;
    }
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const std::string& name = project->components_[i]->givenName_;
        // A name with "?" for what the core cannot hold is found by its UTF-8 form instead.
        if (!project->components_[i]->utf8Name_.empty()) continue;
        if (project->givenNames_.Insert(name, static_cast<std::uint32_t>(i))) {
            return NamingFile(document, Error("the VBA project has two modules named " + name));
        }
    }
    Install(std::move(project));
    return {};
}

void DiskEnvironment::Install(std::shared_ptr<DiskProject> project) {
    project->selected_.assign(project->components_.size(), false);
    if (project_) project_->link_->open = false;
    project_ = std::move(project);
    codeWindows_.clear();
    Emit();
}

void DiskEnvironment::CloseProject() {
    if (!project_) return;
    project_->link_->open = false;
    project_.reset();
    codeWindows_.clear();
    Emit();
}

Result<std::shared_ptr<DiskComponent>> DiskEnvironment::FindComponent(std::string_view name) const {
    if (!project_) return Error("no project is open");
    // The names that the project lines give are known without reading anything, and no two
    // are alike (the project file would not have been read).
    if (const std::shared_ptr<DiskComponent>* given = project_->GivenComponent(name)) {
        return *given;
    }
    const std::vector<std::shared_ptr<DiskComponent>>& components = project_->components_;
    std::shared_ptr<DiskComponent> found;
    for (const std::shared_ptr<DiskComponent>& component : components) {
        if (!component->givenName_.empty() ||
            !EqualsIgnoringCase(component->ComponentName(), name)) {
            continue;
        }
        if (found) {
            return Error("the project has two components named \"" + std::string(name) +
                         "\" (lines " + std::to_string(found->line_) + " and " +
                         std::to_string(component->line_) + ")");
        }
        found = component;
    }
    if (!found && project_->link_->document) {
        // A module whose name the core cannot hold: by its name in UTF-8, or by the name with
        // "?" that the core gives it when only one module has that.
        for (const std::shared_ptr<DiskComponent>& component : components) {
            if (component->utf8Name_.empty()) continue;
            if (EqualsIgnoringCase(component->utf8Name_, name)) return component;
        }
        for (const std::shared_ptr<DiskComponent>& component : components) {
            if (component->utf8Name_.empty() || component->givenName_ != name) continue;
            if (found) {
                return Error("the document's VBA project has two modules that read \"" +
                             std::string(name) + "\" here; name it in UTF-8");
            }
            found = component;
        }
        if (found) return found;
        return Error("the document's VBA project has no module \"" + std::string(name) +
                     "\"; adding a module to a document is not supported");
    }
    if (!found) return Error("the project has no component \"" + std::string(name) + "\"");
    return found;
}

Result<void> DiskEnvironment::Select(const std::vector<std::string>& names) {
    if (!project_) return Error("no project is open");
    std::vector<bool> selected(project_->components_.size(), false);
    for (const std::string& name : names) {
        const Result<std::shared_ptr<DiskComponent>> component = FindComponent(name);
        if (!component.ok()) return component.error();
        selected[(*component)->index_] = true;
    }
    if (selected == project_->selected_) return {};
    project_->selected_ = std::move(selected);
    Emit();
    return {};
}

Result<void> DiskEnvironment::OpenCodeWindow(std::string_view componentName) {
    const Result<std::shared_ptr<DiskComponent>> component = FindComponent(componentName);
    if (!component.ok()) return component.error();
    const std::string& caption = (*component)->ComponentName();
    if (std::find(codeWindows_.begin(), codeWindows_.end(), caption) != codeWindows_.end()) {
        return {};
    }
    codeWindows_.push_back(caption);
    Emit();
    return {};
}

Result<void> DiskEnvironment::CloseCodeWindow(std::string_view componentName) {
    const auto open = std::find_if(
        codeWindows_.begin(), codeWindows_.end(),
        [&](const std::string& caption) { return EqualsIgnoringCase(caption, componentName); });
    if (open == codeWindows_.end()) {
        return Error("no code window of \"" + std::string(componentName) + "\" is open");
    }
    codeWindows_.erase(open);
    Emit();
    return {};
}

Result<VBAddInMenu*> DiskEnvironment::AddInMenu() { return static_cast<VBAddInMenu*>(&menu_); }

Result<std::shared_ptr<VBProject>> DiskEnvironment::ActiveProject() {
    if (!project_) return Error("no project is open");
    return std::shared_ptr<VBProject>(project_);
}

bool DiskEnvironment::FindWindow(std::string_view windowClass, std::string_view caption) const {
    return windowClass == kCodeWindowClass &&
           std::find(codeWindows_.begin(), codeWindows_.end(), caption) != codeWindows_.end();
}

}  // namespace stubsmith
