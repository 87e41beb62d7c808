// The language server's lifecycle, documents and dispatch.
#include "lsp/language_server.h"

#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <unordered_map>

#include "environment/disk_environment.h"
#include "environment/project_declarations.h"
#include "formats/language_detection.h"
#include "formats/module_declarations.h"
#include "formats/module_text.h"
#include "lsp/file_uri.h"
#include "lsp/module_project.h"
#include "lsp/text_document.h"
#include "operations/batch.h"
#include "operations/description_reader.h"
#include "operations/fill.h"
#include "operations/json_value.h"
#include "operations/stub_operations.h"
#include "options/options_file.h"
#include "system/application.h"
#include "system/code_page.h"
#include "system/file_io.h"
#include "system/project_root.h"
#include "system/text_encoding.h"
#include "wizard/code_delivery.h"
#include "wizard/options_store.h"
#include "wizard/reserved_words.h"

namespace stubsmith {

namespace {

// The error codes of JSON-RPC and of the protocol.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestCancelled = -32800;
constexpr int kContentModified = -32801;
constexpr int kRequestFailed = -32803;

// What the client said it can do, as far as the server's answers depend on it.
struct ClientCapabilities {
    PositionEncoding encoding = PositionEncoding::kUtf16;
    bool watchedFilesRegistration = false;
    bool resolveEdit = false;        // codeAction/resolve may fill in an action's edit
    bool documentChanges = false;    // versioned edits of documents
    bool changeAnnotations = false;  // edits with labels and needsConfirmation
    bool disabledActions = false;    // actions shown disabled, with the reason
    bool applyEdit = false;          // workspace/applyEdit
    bool actionLiterals = false;     // code actions as CodeAction literals, else as Commands
};

// The settings under "stubsmith": from initializationOptions and didChangeConfiguration.
struct Settings {
    JsonValue skeleton;  // a procedure of a description; null: the wizard's defaults
    bool diagnostics = false;
    // The level the code is for, over the options files and the level a project shows, as
    // the command line's --language is; none: as the options give it.
    std::optional<LanguageLevel> languageLevel;
    // The Windows code page of the module files on disk that are not UTF-8 (1251, 932 ...);
    // none: Windows-1252.
    std::optional<int> codePage;
};

constexpr std::string_view kGenerateCommand = "stubsmith.generate";
// What a client without CodeAction literals runs for an action: the server makes the edit
// and sends it with workspace/applyEdit.
constexpr std::string_view kApplyActionCommand = "stubsmith.applyCodeAction";

struct OpenDocument {
    std::string uri;  // as the client wrote it
    std::string languageId;
    std::int64_t version = 0;
    LineText text;
};

// What the other modules of a project take from a standard module is its Types and Enums
// (whether a type's name is an object's): the rest of a .bas is not kept in the projects read,
// whose modules would otherwise cost several times their text. Classes, forms and the other
// modules with an object are kept whole: interfaces and sources of events. An open module's
// own declarations come from the editor's text at each request.
void KeepWhatOtherModulesUse(ModuleDeclarations& declarations) {
    if (declarations.kind != ModuleKind::kStandard) return;
    ModuleDeclarations kept;
    kept.kind = declarations.kind;
    kept.name = std::move(declarations.name);
    kept.types = std::move(declarations.types);
    kept.enums = std::move(declarations.enums);
    declarations = std::move(kept);
}

// An editor's text as the module readers read it: in Windows-1252, what it cannot hold
// replaced. A text of ASCII alone is the same bytes, and is read as it is, without a copy.
class InWindows1252 {
  public:
    explicit InWindows1252(const LineText& text) : view_(text.Text()) {
        if (std::any_of(view_.begin(), view_.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
            converted_ = Utf8ToCp1252Replacing(view_);
            view_ = converted_;
        }
    }
    operator std::string_view() const { return view_; }

  private:
    std::string converted_;
    std::string_view view_;
};

// A failed request: the error of its response.
struct RequestError {
    int code = 0;
    std::string message;
    JsonValue data;
};

// What a request handler gives: the result, or the error.
using Reply = std::variant<JsonValue, RequestError>;

enum class State { kStarting, kRunning, kShutDown };

class Server {
  public:
    Server(ByteOutput& output, const LanguageServerEnvironment& environment)
        : output_(output), environment_(environment) {}

    // Handles one message's body; false once the server is to stop.
    void Handle(std::string& body);
    // Looks at a message before its turn: a cancellation takes effect on requests still queued.
    void Preview(const JsonValue& message);

    bool Done() const { return done_; }
    int ExitStatus() const { return exitStatus_; }
    bool ShutDown() const { return state_ == State::kShutDown; }

  private:
    void HandleRequest(const JsonValue& id, std::string_view method, const JsonValue& params);
    void HandleNotification(std::string_view method, JsonValue& params);
    void HandleResponse(const JsonValue& message);

    void Send(const JsonValue& message);
    void Respond(const JsonValue& id, JsonValue result);
    void RespondError(const JsonValue& id, int code, std::string message, JsonValue data = {});
    void Notify(std::string_view method, JsonValue params);
    void Request(std::string_view method, JsonValue params,
                 std::function<void(const JsonValue& response)> then = {});
    void LogMessage(int type, std::string_view message);
    // window/showMessage, once for each message: what the user should know and cannot see
    // otherwise (a module that several projects name).
    void ShowMessageOnce(int type, const std::string& message);

    Reply Initialize(const JsonValue& params);
    void Initialized();
    void DidOpen(JsonValue& params);
    void DidChange(JsonValue& params);
    void DidClose(const JsonValue& params);
    void DidSave(const JsonValue& params);
    void DidChangeWatchedFiles(const JsonValue& params);
    void DidChangeConfiguration(const JsonValue& params);
    // Drops the projects and the modules' projects read from `file` or its folder, and no
    // others: a watched file or a saved one changed.
    void Forget(const std::filesystem::path& file);
    void TakeSettings(const JsonValue& settings);

    Reply CodeAction(const JsonValue& params);
    Reply ResolveCodeAction(const JsonValue& params);
    Reply ExecuteCommand(const JsonValue& params);
    // The skeleton's edit of a document, as the client takes it; an error says why there is none.
    Result<JsonValue> FillEdit(const OpenDocument& document, std::size_t line);
    // A workspace edit of one document from replacements of bytes of its text.
    JsonValue WorkspaceEdit(const OpenDocument& document, const std::vector<TextReplacement>& edits,
                            std::string_view label, bool needsConfirmation) const;
    // Why an edit of the document's file could not be written: read-only, outside its
    // project's folder; none when it could.
    std::optional<std::string> CannotWrite(const OpenDocument& document);
    SkeletonRequest BaseSkeletonRequest() const;
    // The options in effect for a document, as the command line layers them for its module:
    // the built-in defaults, the level its project (or the module alone) shows, the user's
    // options file, the project's Stubsmith.ini; then the languageLevel setting over them.
    // Problems met in the files are logged once each.
    WizardOptions OptionsFor(const OpenDocument& document);

    // The project of an open document, its declarations read once and again only when a file
    // of it changed; the document's own declarations from its text.
    struct DocumentProject {
        const ProjectDeclarations* project = nullptr;
        ProjectModule target;
    };
    // With `allSignatures`, every procedure of the document keeps its parameters (the
    // diagnostics check their order); the stubs need those of implementations and handlers
    // alone.
    std::optional<DocumentProject> ProjectOf(const OpenDocument& document,
                                             bool allSignatures = false);
    Result<StubSettings> StubSettingsFor(const OpenDocument& document);
    // An action run as a command (kApplyActionCommand): its edit, sent with applyEdit.
    Reply ApplyAction(const JsonValue& arguments);
    // The edit of an action's data (fill, implement, handler, encapsulate), for the document
    // at the version it was offered for.
    Reply EditOfAction(const JsonValue& data);
    // Actions as a client without CodeAction literals takes them: Commands.
    JsonValue AsCommands(JsonValue actions) const;
    // The actions of the project at a line: Implement, Add handler, Encapsulate.
    void StubActions(const OpenDocument& document, std::size_t line, JsonValue& actions);
    // Stubsmith's own warnings about a document, as the protocol's diagnostics.
    JsonValue Diagnostics(const OpenDocument& document);
    void PublishDiagnostics(const std::string& key, const OpenDocument& document, bool empty);

  public:
    // Called when no message waits: the diagnostics of the documents changed since.
    void Idle();

  private:
    std::set<std::string> changed_;  // documents whose diagnostics are due
    // The edit of a stub action (its data), as the client takes it.
    Result<JsonValue> StubEdit(const OpenDocument& document, const JsonValue& data);
    std::optional<std::filesystem::path> WorkspaceFolderOf(const std::filesystem::path& file) const;

    // The key of a document: its path when it is a file, else its URI as written.
    static std::string DocumentKey(std::string_view uri);
    OpenDocument* FindDocument(const JsonValue& textDocument);

    ByteOutput& output_;
    const LanguageServerEnvironment& environment_;
    State state_ = State::kStarting;
    bool done_ = false;
    int exitStatus_ = 1;
    ClientCapabilities client_;
    Settings settings_;
    std::string skeletonJson_;  // settings_.skeleton as JSON text
    std::vector<std::filesystem::path> workspaceFolders_;
    // The projects read, by their project file (or folder), with the times of their files.
    struct CachedProject {
        ProjectDeclarations declarations;
        std::filesystem::path source;  // the project file, or the folder read as a project
        std::filesystem::file_time_type sourceTime;
        // The times of the modules' files, in the order of declarations.modules (their paths
        // are the modules' own: a project's paths are not kept twice).
        std::vector<std::filesystem::file_time_type> moduleTimes;
        // The modules that give the others nothing (a .bas without Types or Enums): not kept,
        // only where they are, to find a document's module among them and to see them change.
        struct Omitted {
            std::string name;
            std::string file;
            std::filesystem::file_time_type time;
        };
        std::vector<Omitted> omitted;
        // Whether a file it was read from changed since, by its time.
        bool Changed() const;
    };
    // How the projects' modules are read and kept: see KeepWhatOtherModulesUse.
    static GatherOptions ProjectReading(std::vector<CachedProject::Omitted>& omitted);
    std::map<std::string, CachedProject> projects_;
    // The project found for each module, with the times of the folders looked in and of the
    // project file: a project file added, removed or changed finds it again.
    struct FoundProject {
        ModuleProject project;
        std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>> stamps;
    };
    std::map<std::string, FoundProject> found_;
    const ModuleProject& ProjectFor(const std::filesystem::path& module);
    std::unordered_map<std::string, OpenDocument> documents_;
    // Requests cancelled before their turn, by their id's JSON.
    std::set<std::string> cancelled_;
    // The server's own requests waiting for their responses, by id.
    std::map<std::int64_t, std::function<void(const JsonValue&)>> waiting_;
    std::int64_t nextRequestId_ = 1;
    std::set<std::string> shown_;  // the messages shown once
    bool watching_ = false;        // the client sends the watched files' events
};

void Server::Send(const JsonValue& message) {
    if (done_) return;
    std::string body;
    AppendJson(body, message);
    if (!output_.Write(FrameWithHeader(body))) {
        // The client is gone: the server ends, quietly.
        done_ = true;
        exitStatus_ = ShutDown() ? 0 : 1;
    }
}

void Server::Respond(const JsonValue& id, JsonValue result) {
    Send(JsonValue::MakeObject({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}));
}

void Server::RespondError(const JsonValue& id, int code, std::string message, JsonValue data) {
    JsonValue error = JsonValue::MakeObject({{"code", code}, {"message", std::move(message)}});
    if (!data.IsNull()) error.Set("data", std::move(data));
    Send(JsonValue::MakeObject({{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(error)}}));
}

void Server::Notify(std::string_view method, JsonValue params) {
    Send(JsonValue::MakeObject(
        {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}));
}

void Server::Request(std::string_view method, JsonValue params,
                     std::function<void(const JsonValue&)> then) {
    const std::int64_t id = nextRequestId_++;
    waiting_[id] = std::move(then);
    Send(JsonValue::MakeObject(
        {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}));
}

void Server::LogMessage(int type, std::string_view message) {
    Notify("window/logMessage", JsonValue::MakeObject({{"type", type}, {"message", message}}));
}

void Server::ShowMessageOnce(int type, const std::string& message) {
    if (!shown_.insert(message).second) return;
    Notify("window/showMessage", JsonValue::MakeObject({{"type", type}, {"message", message}}));
}

void Server::Preview(const JsonValue& message) {
    if (message["method"].AsString() != "$/cancelRequest") return;
    const JsonValue& id = message["params"]["id"];
    if (id.IsNumber() || id.IsString()) cancelled_.insert(ToJson(id));
}

void Server::Handle(std::string& body) {
    // A document's text is read out of the message's own bytes and keeps them: the message is
    // not held beside it, nor the parser's copy.
    Result<JsonValue> parsed = ParseJsonValueTaking(std::move(body));
    if (!parsed.ok()) {
        RespondError(JsonValue(), kParseError, parsed.error().message);
        return;
    }
    const JsonValue& message = *parsed;
    if (!message.IsObject()) {
        RespondError(JsonValue(), kInvalidRequest, "a message must be a JSON object");
        return;
    }
    const JsonValue* id = message.Find("id");
    const JsonValue* method = message.Find("method");
    const bool idValid = id && (id->IsNumber() || id->IsString());
    if (message["jsonrpc"].AsString() != "2.0") {
        RespondError(idValid ? *id : JsonValue(), kInvalidRequest,
                     "a message must have \"jsonrpc\": \"2.0\"");
        return;
    }
    if (!method) {
        if (id && (message.Find("result") || message.Find("error"))) {
            HandleResponse(message);
        } else {
            RespondError(idValid ? *id : JsonValue(), kInvalidRequest,
                         "a message without \"method\" must be a response");
        }
        return;
    }
    if (!method->IsString()) {
        RespondError(idValid ? *id : JsonValue(), kInvalidRequest, "\"method\" must be a string");
        return;
    }
    const JsonValue& params = message["params"];
    if (id) {
        if (!idValid) {
            RespondError(JsonValue(), kInvalidRequest, "\"id\" must be a number or a string");
            return;
        }
        HandleRequest(*id, method->AsString(), params);
    } else {
        // A notification may hand its parts over (a document's text) instead of copying them.
        JsonValue none;
        JsonValue* own = parsed->Find("params");
        HandleNotification(std::string(method->AsString()), own ? *own : none);
    }
}

void Server::HandleResponse(const JsonValue& message) {
    const std::optional<std::int64_t> id = message["id"].AsInteger();
    if (!id) return;
    const auto found = waiting_.find(*id);
    if (found == waiting_.end()) return;
    std::function<void(const JsonValue&)> then = std::move(found->second);
    waiting_.erase(found);
    if (then) then(message);
}

void Server::HandleRequest(const JsonValue& id, std::string_view method, const JsonValue& params) {
    // Diagnostics that are due go out before an answer, which may depend on the same text.
    Idle();
    if (cancelled_.erase(ToJson(id)) > 0) {
        RespondError(id, kRequestCancelled, "the request was cancelled");
        return;
    }
    if (state_ == State::kStarting && method != "initialize") {
        RespondError(id, kServerNotInitialized, "the server is not initialized yet");
        return;
    }
    if (state_ == State::kShutDown) {
        RespondError(id, kInvalidRequest, "the server is shut down");
        return;
    }
    Reply reply;
    if (method == "initialize") {
        if (state_ != State::kStarting) {
            RespondError(id, kInvalidRequest, "the server is already initialized");
            return;
        }
        reply = Initialize(params);
    } else if (method == "shutdown") {
        state_ = State::kShutDown;
        reply = JsonValue();
    } else if (method == "textDocument/codeAction") {
        reply = CodeAction(params);
    } else if (method == "codeAction/resolve") {
        reply = ResolveCodeAction(params);
    } else if (method == "workspace/executeCommand") {
        reply = ExecuteCommand(params);
    } else {
        RespondError(id, kMethodNotFound, "no such method: " + std::string(method));
        return;
    }
    if (RequestError* error = std::get_if<RequestError>(&reply)) {
        RespondError(id, error->code, std::move(error->message), std::move(error->data));
    } else {
        Respond(id, std::move(std::get<JsonValue>(reply)));
    }
}

void Server::HandleNotification(std::string_view method, JsonValue& params) {
    if (method == "exit") {
        done_ = true;
        exitStatus_ = ShutDown() ? 0 : 1;
        return;
    }
    if (method == "$/cancelRequest") {
        // Either its request was already answered, or Preview marked it: done with it now.
        const JsonValue& id = params["id"];
        if (id.IsNumber() || id.IsString()) cancelled_.erase(ToJson(id));
        return;
    }
    // Notifications before initialize are dropped, as the protocol says; so are unknown ones.
    if (state_ != State::kRunning) return;
    if (method == "initialized") {
        Initialized();
    } else if (method == "textDocument/didOpen") {
        DidOpen(params);
    } else if (method == "textDocument/didChange") {
        DidChange(params);
    } else if (method == "textDocument/didClose") {
        DidClose(params);
    } else if (method == "textDocument/didSave") {
        DidSave(params);
    } else if (method == "workspace/didChangeWatchedFiles") {
        DidChangeWatchedFiles(params);
    } else if (method == "workspace/didChangeConfiguration") {
        DidChangeConfiguration(params);
    }
}

Reply Server::Initialize(const JsonValue& params) {
    if (!params.IsObject())
        return RequestError{kInvalidParams, "initialize needs its parameters", {}};
    const JsonValue& capabilities = params["capabilities"];
    if (const JsonValue::Array* offered = capabilities["general"]["positionEncodings"].AsArray()) {
        for (const JsonValue& encoding : *offered) {
            if (encoding.AsString() == "utf-8") client_.encoding = PositionEncoding::kUtf8;
        }
    }
    const JsonValue& workspace = capabilities["workspace"];
    client_.watchedFilesRegistration =
        workspace["didChangeWatchedFiles"]["dynamicRegistration"].AsBool();
    const JsonValue& codeAction = capabilities["textDocument"]["codeAction"];
    if (const JsonValue::Array* properties = codeAction["resolveSupport"]["properties"].AsArray()) {
        for (const JsonValue& property : *properties) {
            if (property.AsString() == "edit") client_.resolveEdit = true;
        }
    }
    client_.disabledActions = codeAction["disabledSupport"].AsBool();
    client_.actionLiterals = codeAction["codeActionLiteralSupport"].IsObject();
    client_.documentChanges = workspace["workspaceEdit"]["documentChanges"].AsBool();
    client_.changeAnnotations = workspace["workspaceEdit"]["changeAnnotationSupport"].IsObject();
    client_.applyEdit = workspace["applyEdit"].AsBool();
    TakeSettings(params["initializationOptions"]);
    if (const JsonValue::Array* folders = params["workspaceFolders"].AsArray()) {
        for (const JsonValue& folder : *folders) {
            if (auto path = PathOfFileUri(folder["uri"].AsString())) {
                workspaceFolders_.push_back(path->lexically_normal());
            }
        }
    }
    if (workspaceFolders_.empty()) {
        if (auto path = PathOfFileUri(params["rootUri"].AsString())) {
            workspaceFolders_.push_back(path->lexically_normal());
        } else if (params["rootPath"].IsString() && !params["rootPath"].AsString().empty()) {
            workspaceFolders_.push_back(
                std::filesystem::path(params["rootPath"].AsString()).lexically_normal());
        }
    }
    state_ = State::kRunning;

    JsonValue sync =
        JsonValue::MakeObject({{"openClose", true},
                               {"change", 2},
                               {"save", JsonValue::MakeObject({{"includeText", false}})}});
    JsonValue result = JsonValue::MakeObject(
        {{"capabilities",
          JsonValue::MakeObject(
              {{"positionEncoding",
                client_.encoding == PositionEncoding::kUtf8 ? "utf-8" : "utf-16"},
               {"textDocumentSync", std::move(sync)},
               {"codeActionProvider",
                JsonValue::MakeObject(
                    {{"codeActionKinds", JsonValue(JsonValue::Array{"refactor.rewrite", "source"})},
                     {"resolveProvider", true}})},
               {"executeCommandProvider",
                JsonValue::MakeObject(
                    {{"commands",
                      JsonValue(JsonValue::Array{kGenerateCommand, kApplyActionCommand})}})}})},
         {"serverInfo",
          JsonValue::MakeObject({{"name", "stubsmith"}, {"version", environment_.version}})}});
    return result;
}

void Server::Initialized() {
    if (client_.watchedFilesRegistration) {
        JsonValue watchers = JsonValue::MakeArray();
        watchers.Push(JsonValue::MakeObject(
            {{"globPattern",
              "**/*.{vbp,VBP,Vbp,bas,BAS,Bas,cls,CLS,Cls,frm,FRM,Frm,ctl,CTL,Ctl,dob,DOB,Dob,"
              "pag,PAG,Pag,dsr,DSR,Dsr}"}}));
        JsonValue registration = JsonValue::MakeObject(
            {{"id", "stubsmith-watched-files"},
             {"method", "workspace/didChangeWatchedFiles"},
             {"registerOptions", JsonValue::MakeObject({{"watchers", std::move(watchers)}})}});
        JsonValue registrations = JsonValue::MakeArray();
        registrations.Push(std::move(registration));
        // Once the client watches the files, its events say what changed: the times of the
        // files are no longer compared at each request.
        Request("client/registerCapability",
                JsonValue::MakeObject({{"registrations", std::move(registrations)}}),
                [this](const JsonValue& response) { watching_ = !response.Find("error"); });
    }
}

std::string Server::DocumentKey(std::string_view uri) {
    if (const std::optional<std::filesystem::path> path = PathOfFileUri(uri)) {
        return path->lexically_normal().string();
    }
    return std::string(uri);
}

OpenDocument* Server::FindDocument(const JsonValue& textDocument) {
    const auto found = documents_.find(DocumentKey(textDocument["uri"].AsString()));
    return found == documents_.end() ? nullptr : &found->second;
}

void Server::DidOpen(JsonValue& params) {
    JsonValue* document = params.Find("textDocument");
    if (!document || !(*document)["uri"].IsString() || !(*document)["text"].IsString()) return;
    OpenDocument open;
    open.uri = std::string((*document)["uri"].AsString());
    open.languageId = std::string((*document)["languageId"].AsString());
    open.version = (*document)["version"].AsInteger().value_or(0);
    // The text is taken over from the message, not copied: it may be large.
    open.text = LineText(document->Find("text")->TakeString());
    const std::string key = DocumentKey(open.uri);
    documents_[key] = std::move(open);
    if (settings_.diagnostics) changed_.insert(key);
}

void Server::DidChange(JsonValue& params) {
    OpenDocument* document = FindDocument(params["textDocument"]);
    if (!document) return;
    JsonValue* list = params.Find("contentChanges");
    JsonValue::Array* changes = list ? list->AsArray() : nullptr;
    if (!changes) return;
    const PositionEncoding encoding = client_.encoding;
    for (JsonValue& change : *changes) {
        if (!change["text"].IsString()) continue;
        const JsonValue* range = change.Find("range");
        if (!range) {
            // A whole new text is taken over, as an opened one is.
            document->text = LineText(change.Find("text")->TakeString());
            continue;
        }
        const std::string_view text = change["text"].AsString();
        const auto position = [](const JsonValue& at) {
            return TextPosition{at["line"].AsInteger().value_or(0),
                                at["character"].AsInteger().value_or(0)};
        };
        std::size_t from = document->text.OffsetOf(position((*range)["start"]), encoding);
        std::size_t to = document->text.OffsetOf(position((*range)["end"]), encoding);
        if (to < from) std::swap(from, to);
        document->text.Replace(from, to, text);
    }
    if (const std::optional<std::int64_t> version = params["textDocument"]["version"].AsInteger()) {
        document->version = *version;
    }
    if (settings_.diagnostics)
        changed_.insert(DocumentKey(params["textDocument"]["uri"].AsString()));
}

void Server::DidClose(const JsonValue& params) {
    documents_.erase(DocumentKey(params["textDocument"]["uri"].AsString()));
}

void Server::DidSave(const JsonValue& params) {
    if (const std::optional<std::filesystem::path> path =
            PathOfFileUri(params["textDocument"]["uri"].AsString())) {
        Forget(*path);
    }
}

void Server::DidChangeWatchedFiles(const JsonValue& params) {
    const JsonValue::Array* changes = params["changes"].AsArray();
    if (!changes) return;
    for (const JsonValue& change : *changes) {
        if (const std::optional<std::filesystem::path> path =
                PathOfFileUri(change["uri"].AsString())) {
            Forget(*path);
        }
    }
}

GatherOptions Server::ProjectReading(std::vector<CachedProject::Omitted>& omitted) {
    GatherOptions options;
    // A .bas is kept for its Types and Enums alone: its signatures are not even read.
    options.reading.standardModuleSignatures = false;
    options.keep = [&omitted](ProjectModule& module) {
        KeepWhatOtherModulesUse(module.declarations);
        const ModuleDeclarations& kept = module.declarations;
        if (kept.kind == ModuleKind::kStandard && kept.types.empty() && kept.enums.empty()) {
            std::error_code error;
            omitted.push_back({module.name, module.file.string(),
                               std::filesystem::last_write_time(module.file, error)});
            return false;
        }
        return true;
    };
    return options;
}

bool Server::CachedProject::Changed() const {
    std::error_code error;
    if (std::filesystem::last_write_time(source, error) != sourceTime || error) return true;
    for (const Omitted& left : omitted) {
        if (std::filesystem::last_write_time(left.file, error) != left.time || error) return true;
    }
    for (std::size_t i = 0; i < declarations.modules.size(); ++i) {
        if (std::filesystem::last_write_time(declarations.modules[i].file, error) !=
                moduleTimes[i] ||
            error) {
            return true;
        }
    }
    return false;
}

void Server::Forget(const std::filesystem::path& file) {
    const std::filesystem::path path = file.lexically_normal();
    const std::filesystem::path folder = path.parent_path();
    // What was read from the file, or found by looking into its folder (a file made or
    // removed there): a project that holds it or is its folder's, a module's project found
    // through its project file or its folder.
    const auto concerned = [&](const auto& stamps) {
        return std::any_of(stamps.begin(), stamps.end(), [&](const auto& stamp) {
            const std::filesystem::path seen = stamp.first.lexically_normal();
            return seen == path || seen == folder;
        });
    };
    // A module of a project is read again alone; the project file, or a file made or removed
    // in a folder read as a project, drops the project.
    // A module that was kept and stays worth keeping, or was left out and stays so, is read
    // again in its place; otherwise the project is read again whole.
    const auto keep = [&](CachedProject& project) {
        std::vector<CachedProject::Omitted> omitted;
        const GatherOptions reading = ProjectReading(omitted);
        const auto reread = [&](ProjectModule& module) {
            Result<std::string> text = ReadFileBytes(module.file, kModuleFileLimit);
            if (!text.ok()) return false;  // removed, or unreadable now
            module.declarations = ReadModuleDeclarations(*text, reading.reading);
            return reading.keep(module);
        };
        std::error_code error;
        for (std::size_t i = 0; i < project.declarations.modules.size(); ++i) {
            ProjectModule& module = project.declarations.modules[i];
            if (module.file.lexically_normal() != path) continue;
            if (!reread(module)) return false;
            project.moduleTimes[i] = std::filesystem::last_write_time(module.file, error);
            return true;
        }
        for (CachedProject::Omitted& left : project.omitted) {
            if (std::filesystem::path(left.file).lexically_normal() != path) continue;
            ProjectModule module;
            module.name = left.name;
            module.file = left.file;
            if (reread(module)) return false;  // it now has what others take
            if (omitted.empty()) return false;
            left.time = omitted.back().time;
            return true;
        }
        const std::filesystem::path source = project.source.lexically_normal();
        return source != path && source != folder;
    };
    for (auto it = projects_.begin(); it != projects_.end();) {
        it = keep(it->second) ? std::next(it) : projects_.erase(it);
    }
    // Which project names a module depends on the project files alone.
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == ".vbp") {
        std::erase_if(found_, [&](const auto& entry) { return concerned(entry.second.stamps); });
    }
}

const ModuleProject& Server::ProjectFor(const std::filesystem::path& module) {
    const std::string key = module.string();
    auto found = found_.find(key);
    if (found != found_.end() && !watching_) {
        for (const auto& [file, time] : found->second.stamps) {
            std::error_code error;
            if (std::filesystem::last_write_time(file, error) != time || error) {
                found_.erase(found);
                found = found_.end();
                break;
            }
        }
    }
    if (found == found_.end()) {
        FoundProject entry;
        const std::optional<std::filesystem::path> workspace = WorkspaceFolderOf(module);
        entry.project = FindModuleProject(module, workspace);
        // Which project was taken, and why not another, is the user's to know.
        for (const std::string& warning : entry.project.warnings) ShowMessageOnce(2, warning);
        std::error_code error;
        for (std::filesystem::path folder = module.parent_path();; folder = folder.parent_path()) {
            entry.stamps.emplace_back(folder, std::filesystem::last_write_time(folder, error));
            if (!workspace || folder == *workspace || folder == folder.root_path() ||
                folder.string().size() <= workspace->string().size()) {
                break;
            }
        }
        if (entry.project.projectFile) {
            entry.stamps.emplace_back(
                *entry.project.projectFile,
                std::filesystem::last_write_time(*entry.project.projectFile, error));
        }
        found = found_.emplace(key, std::move(entry)).first;
    }
    return found->second.project;
}

void Server::DidChangeConfiguration(const JsonValue& params) {
    const bool before = settings_.diagnostics;
    TakeSettings(params["settings"]);
    // Turned on: every open document's are due; turned off: each one's are taken back.
    for (const auto& [key, document] : documents_) {
        if (settings_.diagnostics) {
            changed_.insert(key);
        } else if (before) {
            PublishDiagnostics(key, document, true);
        }
    }
    if (!settings_.diagnostics) changed_.clear();
}

void Server::Idle() {
    if (changed_.empty() || state_ != State::kRunning) return;
    const std::set<std::string> due = std::move(changed_);
    changed_.clear();
    for (const std::string& key : due) {
        const auto found = documents_.find(key);
        if (found != documents_.end())
            PublishDiagnostics(key, found->second, !settings_.diagnostics);
    }
}

void Server::PublishDiagnostics(const std::string&, const OpenDocument& document, bool empty) {
    Notify("textDocument/publishDiagnostics",
           JsonValue::MakeObject(
               {{"uri", document.uri},
                {"version", document.version},
                {"diagnostics", empty ? JsonValue::MakeArray() : Diagnostics(document)}}));
}

JsonValue Server::Diagnostics(const OpenDocument& document) {
    JsonValue list = JsonValue::MakeArray();
    const auto add = [&](int line, std::string message) {
        if (line < 1) return;
        const auto at = static_cast<std::size_t>(line - 1);
        const TextPosition start =
            document.text.PositionOf(document.text.LineStart(at), client_.encoding);
        const TextPosition end =
            document.text.PositionOf(document.text.LineContentEnd(at), client_.encoding);
        const auto position = [](TextPosition p) {
            return JsonValue::MakeObject({{"line", p.line}, {"character", p.character}});
        };
        list.Push(JsonValue::MakeObject(
            {{"range", JsonValue::MakeObject({{"start", position(start)}, {"end", position(end)}})},
             {"severity", 2},
             {"source", "stubsmith"},
             {"message", std::move(message)}}));
    };
    // The module's declarations are read once: with its project's, or alone.
    const std::optional<DocumentProject> project = ProjectOf(document, true);
    const ModuleDeclarations alone =
        project ? ModuleDeclarations() : ReadModuleDeclarations(InWindows1252(document.text));
    const ModuleDeclarations& declarations = project ? project->target.declarations : alone;
    const LanguageLevel level = LanguageLevelOfOption(OptionsFor(document).LanguageLevel);
    // Reserved words, clashes and the order of parameters, over the module's own declarations.
    std::map<std::string, int> seen;
    for (const DeclaredProcedure& procedure : declarations.procedures) {
        const ProcedureDeclaration& first = procedure.First();
        const std::string name = Cp1252ToUtf8(procedure.name);
        if (IsReservedWord(procedure.name, level)) {
            add(first.line, "\"" + name +
                                "\" is a reserved word of Visual Basic: a procedure of that name "
                                "does not compile");
        }
        std::string key;
        for (const char c : procedure.name)
            key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        // A Get beside a Let or Set of one property compiles; two of one kind do not.
        key += "/" + std::to_string(static_cast<int>(procedure.kind));
        const bool property = procedure.kind == MemberKind::kPropertyGet ||
                              procedure.kind == MemberKind::kPropertyLet ||
                              procedure.kind == MemberKind::kPropertySet;
        std::string plain = key.substr(0, key.find('/'));
        const auto clash = seen.find(key);
        const auto other = seen.find(plain);
        if (clash != seen.end()) {
            add(first.line, "the module has " + name + " already (line " +
                                std::to_string(clash->second) + "): it does not compile");
        } else if (!property && other != seen.end()) {
            add(first.line, "the module has a member " + name + " already (line " +
                                std::to_string(other->second) + "): it does not compile");
        }
        seen.emplace(key, first.line);
        if (!property) seen.emplace(plain, first.line);
        bool optional = false;
        for (std::size_t i = 0; i < first.parameters.size(); ++i) {
            const SignatureParameter& parameter = first.parameters[i];
            if (parameter.paramArray && i + 1 != first.parameters.size()) {
                add(first.line, name + ": the ParamArray " + Cp1252ToUtf8(parameter.name) +
                                    " must be the last parameter");
            }
            if (!parameter.optional && !parameter.paramArray && optional) {
                add(first.line, name + ": the required parameter " + Cp1252ToUtf8(parameter.name) +
                                    " comes after an Optional one");
            }
            optional |= parameter.optional;
        }
    }
    // What the project dictates: interfaces implemented in part, handlers that differ from
    // their events.
    if (project) {
        if (Result<StubSettings> settings = StubSettingsFor(document); settings.ok()) {
            const MembersListing listing =
                ListMembers(*project->project, project->target, *settings);
            for (const ListedInterface& listed : listing.interfaces) {
                std::string missing;
                for (const ListedMember& member : listed.members) {
                    if (!member.done && member.note.empty())
                        missing += (missing.empty() ? "" : ", ") + Cp1252ToUtf8(member.name);
                    if (member.done && !member.note.empty()) {
                        const DeclaredProcedure* have = nullptr;
                        for (const DeclaredProcedure& p : project->target.declarations.procedures) {
                            if (p.name == member.procedure) have = &p;
                        }
                        add(have ? have->First().line : listed.line,
                            Cp1252ToUtf8(member.procedure) + ": " + Cp1252ToUtf8(member.note));
                    }
                }
                if (listed.inProject && !missing.empty()) {
                    add(listed.line, "the class does not implement all of " +
                                         Cp1252ToUtf8(listed.name) + ": " + missing +
                                         " (\"Implement " + Cp1252ToUtf8(listed.name) +
                                         "\" writes them)");
                }
            }
            for (const ListedEventSource& source : listing.eventSources) {
                for (const ListedMember& event : source.events) {
                    if (!event.done || event.note.empty()) continue;
                    for (const DeclaredProcedure& p : project->target.declarations.procedures) {
                        if (p.name == event.procedure)
                            add(p.First().line,
                                Cp1252ToUtf8(event.procedure) + ": " + Cp1252ToUtf8(event.note));
                    }
                }
            }
        }
    }
    return list;
}

// The settings come as {"stubsmith": {"skeleton": ...}}, as {"stubsmith.skeleton": ...}, or
// (in initializationOptions, which are ours alone) as {"skeleton": ...}.
void Server::TakeSettings(const JsonValue& settings) {
    if (!settings.IsObject()) return;
    const JsonValue* ours = settings.Find("stubsmith");
    const JsonValue& source = ours && ours->IsObject() ? *ours : settings;
    const auto find = [&](std::string_view key) -> const JsonValue* {
        if (const JsonValue* found = source.Find(key)) return found;
        return settings.Find("stubsmith." + std::string(key));
    };
    if (const JsonValue* skeleton = find("skeleton")) {
        settings_.skeleton = *skeleton;
        skeletonJson_ = skeleton->IsNull() ? std::string() : ToJson(*skeleton);
    }
    if (const JsonValue* diagnostics = find("diagnostics")) {
        settings_.diagnostics = diagnostics->AsBool();
    }
    if (const JsonValue* page = find("codePage")) {
        // A number (1251) or its name ("windows-1251", "cp1251"); null gives Windows-1252
        // back.
        std::string_view name = page->AsString();
        for (std::string_view prefix : {"windows-", "cp"}) {
            if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
                name.remove_prefix(prefix.size());
            }
        }
        std::optional<std::int64_t> number = page->AsInteger();
        if (page->IsString() && !name.empty() && name.size() <= 5 &&
            std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            number = std::stoll(std::string(name));
        }
        if (page->IsNull()) {
            settings_.codePage.reset();
        } else if (number && *number > 0 && *number < 65536 &&
                   CodePageSupported(static_cast<int>(*number))) {
            settings_.codePage = static_cast<int>(*number);
        } else {
            LogMessage(2, "stubsmith.codePage: " + ToJson(*page) +
                              " is no code page the system converts: files stay Windows-1252");
        }
    }
    if (const JsonValue* level = find("languageLevel")) {
        // 4, 5 (for 6), 6 or 7, as a number or its text; null or "" gives the choice back to
        // the options files and the project.
        std::optional<std::int64_t> number = level->AsInteger();
        const std::string_view text = level->AsString();
        if (level->IsString() && text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
            number = text[0] - '0';
        }
        if (level->IsNull() || (level->IsString() && text.empty())) {
            settings_.languageLevel.reset();
        } else if (const std::optional<LanguageLevel> known =
                       number ? LanguageLevelOfNumber(static_cast<int>(*number)) : std::nullopt) {
            settings_.languageLevel = known;
        } else {
            LogMessage(2, "stubsmith.languageLevel: " + ToJson(*level) +
                              " is no language level (4, 6 or 7; 5 means 6): the level stays as "
                              "the options files and the project give it");
        }
    }
}

std::optional<std::filesystem::path> Server::WorkspaceFolderOf(
    const std::filesystem::path& file) const {
    for (const std::filesystem::path& folder : workspaceFolders_) {
        const std::string f = folder.string();
        const std::string p = file.string();
        if (p.size() > f.size() && p.compare(0, f.size(), f) == 0 &&
            (f.back() == '/' || p[f.size()] == '/')) {
            return folder;
        }
    }
    return std::nullopt;
}

SkeletonRequest Server::BaseSkeletonRequest() const {
    SkeletonRequest request;
    request.encoding = ModuleEncoding::kUtf8;
    request.templateJson = skeletonJson_;
    request.templateName = "stubsmith.skeleton";
    const std::filesystem::path options =
        OptionsFileIn(environment_.programDirectory ? environment_.programDirectory()
                                                    : Application().ProgramDirectory());
    if (FileExists(options)) request.optionsFile = options.string();
    request.authorName =
        environment_.authorName ? environment_.authorName() : Application().DefaultAuthorName();
    request.clock = environment_.clock;
    return request;
}

std::optional<std::string> Server::CannotWrite(const OpenDocument& document) {
    const std::optional<std::filesystem::path> path = PathOfFileUri(document.uri);
    if (!path) return std::nullopt;  // an untitled buffer: the editor saves it where it likes
    // As insertion has it: a file without any write permission is read-only even to root
    // (version control systems leave files so that are not checked out).
    struct stat status {};
    if (stat(path->c_str(), &status) == 0 &&
        ((status.st_mode & 0222) == 0 || access(path->c_str(), W_OK) != 0)) {
        return "the file is read-only";
    }
    const ModuleProject& project = ProjectFor(*path);
    if (project.projectFile) {
        const std::filesystem::path root =
            ProjectRoot(project.folder, SystemEnvironment("HOME").value_or(""));
        if (!IsInsideFolder(root, *path)) {
            return "the module is outside its project's folder " + root.string();
        }
    }
    return std::nullopt;
}

JsonValue Server::WorkspaceEdit(const OpenDocument& document,
                                const std::vector<TextReplacement>& edits, std::string_view label,
                                bool needsConfirmation) const {
    const bool annotate = client_.documentChanges && client_.changeAnnotations;
    JsonValue list = JsonValue::MakeArray();
    for (const TextReplacement& edit : edits) {
        const TextPosition start = document.text.PositionOf(edit.from, client_.encoding);
        const TextPosition end = document.text.PositionOf(edit.to, client_.encoding);
        const auto position = [](TextPosition at) {
            return JsonValue::MakeObject({{"line", at.line}, {"character", at.character}});
        };
        JsonValue item = JsonValue::MakeObject(
            {{"range", JsonValue::MakeObject({{"start", position(start)}, {"end", position(end)}})},
             {"newText", edit.text}});
        if (annotate) item.Set("annotationId", "stubsmith");
        list.Push(std::move(item));
    }
    JsonValue edit;
    if (client_.documentChanges) {
        JsonValue change = JsonValue::MakeObject(
            {{"textDocument",
              JsonValue::MakeObject({{"uri", document.uri}, {"version", document.version}})},
             {"edits", std::move(list)}});
        JsonValue changes = JsonValue::MakeArray();
        changes.Push(std::move(change));
        edit.Set("documentChanges", std::move(changes));
        if (annotate) {
            edit.Set("changeAnnotations",
                     JsonValue::MakeObject(
                         {{"stubsmith", JsonValue::MakeObject(
                                            {{"label", label},
                                             {"needsConfirmation", needsConfirmation},
                                             {"description", "Code that Stubsmith writes"}})}}));
        }
    } else {
        edit.Set("changes", JsonValue::MakeObject({{document.uri, std::move(list)}}));
    }
    return edit;
}

Result<JsonValue> Server::FillEdit(const OpenDocument& document, std::size_t line) {
    if (std::optional<std::string> reason = CannotWrite(document)) return Error(*reason);
    SkeletonRequest request = BaseSkeletonRequest();
    request.baseOptions = OptionsFor(document);
    request.language = settings_.languageLevel;
    request.module = document.text.Text();
    request.withText = false;  // the client makes the edits
    request.line = line;
    Result<FilledSkeleton> filled = FillSkeleton(request);
    if (!filled.ok()) return filled.error();
    // Lines away from the declaration change too (a backing variable): the user confirms.
    const bool elsewhere = filled->edits.size() > 1;
    return WorkspaceEdit(document, filled->edits, "Fill in the skeleton of " + filled->name,
                         elsewhere);
}

WizardOptions Server::OptionsFor(const OpenDocument& document) {
    const SkeletonRequest base = BaseSkeletonRequest();
    OptionsSources sources;
    sources.authorName = SingleLine(Utf8ToCp1252Replacing(base.authorName));
    if (base.optionsFile) sources.userFile = *base.optionsFile;
    if (const std::optional<std::filesystem::path> path = PathOfFileUri(document.uri)) {
        const ModuleProject& project = ProjectFor(*path);
        sources.projectFile = ProjectRoot(project.folder, SystemEnvironment("HOME").value_or("")) /
                              std::string(kProjectOptionsFileName);
        if (project.projectFile) {
            sources.detectedFrom = *project.projectFile;
            if (Result<std::string> vbp = ReadFileBytes(*project.projectFile, kProjectFileLimit);
                vbp.ok()) {
                sources.detectedLevel = ProjectLanguageLevel(*vbp);
            }
        } else {
            // A module alone shows its level by what it uses, as the command line reads it;
            // the words it looks for are ASCII, the same in the editor's UTF-8.
            sources.detectedFrom = *path;
            sources.detectedLevel = ModuleLanguageLevel(document.text.Text());
        }
    }
    LayeredOptions layered = LoadLayeredOptions(sources);
    for (const std::string& warning : layered.warnings) {
        if (shown_.insert(warning).second) LogMessage(2, warning);
    }
    if (settings_.languageLevel) {
        layered.options.LanguageLevel = static_cast<std::int16_t>(*settings_.languageLevel);
    }
    return std::move(layered.options);
}

std::optional<Server::DocumentProject> Server::ProjectOf(const OpenDocument& document,
                                                         bool allSignatures) {
    const std::optional<std::filesystem::path> path = PathOfFileUri(document.uri);
    if (!path) return std::nullopt;
    const ModuleProject found = ProjectFor(*path);
    const std::string key = found.projectFile ? found.projectFile->string() : found.folder.string();
    auto cached = projects_.find(key);
    if (cached != projects_.end()) {
        // Files on disk are looked at again at each request: a changed one reads it anew.
        if (!watching_ && cached->second.Changed()) {
            projects_.erase(cached);
            cached = projects_.end();
        }
    }
    if (cached == projects_.end()) {
        CachedProject project;
        project.source = found.projectFile ? *found.projectFile : found.folder;
        std::error_code error;
        project.sourceTime = std::filesystem::last_write_time(project.source, error);
        if (found.projectFile) {
            DiskEnvironment environment;
            if (!environment.OpenProject(*found.projectFile).ok()) return std::nullopt;
            project.declarations = GatherProject(environment, ProjectReading(project.omitted));
        } else {
            project.declarations = GatherFolder(*path, ProjectReading(project.omitted));
        }
        project.moduleTimes.reserve(project.declarations.modules.size());
        for (const ProjectModule& module : project.declarations.modules) {
            project.moduleTimes.push_back(std::filesystem::last_write_time(module.file, error));
        }
        cached = projects_.emplace(key, std::move(project)).first;
    }
    DocumentProject result;
    result.project = &cached->second.declarations;
    // The module is found by its path as written, else (a link, another spelling) as the
    // file system has it.
    const std::filesystem::path normal = path->lexically_normal();
    for (const ProjectModule& module : result.project->modules) {
        if (module.file.lexically_normal() == normal) {
            result.target.name = module.name;
            result.target.file = module.file;
        }
    }
    const std::vector<CachedProject::Omitted>& omitted = cached->second.omitted;
    for (const CachedProject::Omitted& left : omitted) {
        if (result.target.file.empty() &&
            std::filesystem::path(left.file).lexically_normal() == normal) {
            result.target.name = left.name;
            result.target.file = left.file;
        }
    }
    std::error_code error;
    for (std::size_t i = 0; result.target.file.empty() && i < result.project->modules.size(); ++i) {
        const ProjectModule& module = result.project->modules[i];
        if (std::filesystem::equivalent(module.file, *path, error)) {
            result.target.name = module.name;
            result.target.file = module.file;
        }
    }
    for (std::size_t i = 0; result.target.file.empty() && i < omitted.size(); ++i) {
        if (std::filesystem::equivalent(omitted[i].file, *path, error)) {
            result.target.name = omitted[i].name;
            result.target.file = omitted[i].file;
        }
    }
    if (result.target.file.empty()) return std::nullopt;
    // The editor's text, which may hold what Windows-1252 has not (in comments): the
    // declarations are read from it with such characters replaced.
    DeclarationsReading reading;
    reading.allSignatures = allSignatures;
    result.target.declarations = ReadModuleDeclarations(InWindows1252(document.text), reading);
    return result;
}

Result<StubSettings> Server::StubSettingsFor(const OpenDocument& document) {
    StubSettings settings;
    settings.clock = environment_.clock;
    SkeletonRequest base = BaseSkeletonRequest();
    const WizardOptions options = OptionsFor(document);
    // The skeleton setting is a procedure of a description, read over the options in effect;
    // its name is the stub's.
    JsonValue procedure =
        settings_.skeleton.IsObject() ? settings_.skeleton : JsonValue::MakeObject({});
    procedure.Set("procName", "Stub");
    JsonValue description = JsonValue::MakeObject({});
    JsonValue list = JsonValue::MakeArray();
    list.Push(std::move(procedure));
    description.Set("procedures", std::move(list));
    const OptionsFileLoader load = [](const std::string& path,
                                      WizardOptions& into) -> Result<void> {
        const Result<std::string> bytes = ReadFileBytes(path, kOptionsFileLimit);
        if (bytes.ok()) (void)ReadOptionsText(*bytes, into);
        return {};
    };
    Result<GenerationRequest> request =
        ReadDescription(ToJson(description), base.authorName, environment_.clock, load,
                        settings_.languageLevel, &options);
    if (!request.ok()) {
        std::string message = request.error().message;
        constexpr std::string_view kPrefix = "procedures[0].";
        if (message.starts_with(kPrefix))
            message = "stubsmith.skeleton." + message.substr(kPrefix.size());
        return Error(message);
    }
    settings.options = request->options;
    settings.skeleton = request->procedures.back();
    return settings;
}

void Server::StubActions(const OpenDocument& document, std::size_t line, JsonValue& actions) {
    const int number = static_cast<int>(line) + 1;  // the declarations count lines from 1
    const std::string_view text = document.text.Line(line);
    // Cheap looks first: only a line that can offer something reads the project.
    std::string_view words = text;
    while (!words.empty() && (words.front() == ' ' || words.front() == '\t'))
        words.remove_prefix(1);
    const auto startsWith = [&](std::string_view word) {
        if (words.size() < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = words[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    // A procedure's declaration is the skeleton's, never a field's or an event source's.
    const bool candidate = startsWith("implements ") || startsWith("begin ") ||
                           ((startsWith("private ") || startsWith("public ") ||
                             startsWith("dim ") || startsWith("global ")) &&
                            !IsProcedureLine(text));
    if (!candidate) return;
    std::optional<DocumentProject> project = ProjectOf(document);
    if (!project) return;
    Result<StubSettings> settings = StubSettingsFor(document);
    if (!settings.ok()) return;
    const MembersListing listing = ListMembers(*project->project, project->target, *settings);
    const ModuleDeclarations& declarations = project->target.declarations;
    const auto offer = [&](std::string title, JsonValue data) {
        data.Set("uri", document.uri);
        data.Set("version", document.version);
        JsonValue action = JsonValue::MakeObject(
            {{"title", std::move(title)}, {"kind", "refactor.rewrite"}, {"data", data}});
        bool keep = true;
        if (client_.resolveEdit || !client_.actionLiterals) {
            if (std::optional<std::string> reason = CannotWrite(document)) {
                keep = client_.disabledActions;
                action.Set("disabled", JsonValue::MakeObject({{"reason", *reason}}));
            }
        } else {
            Result<JsonValue> edit = StubEdit(document, data);
            if (edit.ok()) {
                action.Set("edit", std::move(*edit));
            } else {
                keep = client_.disabledActions;
                action.Set("disabled",
                           JsonValue::MakeObject({{"reason", edit.error().Describe()}}));
            }
        }
        if (keep) actions.Push(std::move(action));
    };
    for (const ImplementsLine& implements : declarations.implementsLines) {
        if (implements.line != number) continue;
        for (const ListedInterface& listed : listing.interfaces) {
            if (listed.name != implements.name) continue;
            const bool missing = std::any_of(listed.members.begin(), listed.members.end(),
                                             [](const ListedMember& m) { return !m.done; });
            if (missing) {
                offer("Implement " + Cp1252ToUtf8(listed.name),
                      JsonValue::MakeObject(
                          {{"action", "implement"}, {"interface", Cp1252ToUtf8(listed.name)}}));
            }
        }
    }
    // The event sources declared at this line: a WithEvents variable, a control of the
    // header, or the form itself on its Begin line.
    std::vector<std::string> objects;
    for (const DeclaredVariable& variable : declarations.variables) {
        if (variable.line == number && variable.withEvents) objects.push_back(variable.name);
    }
    for (const FormControl& control : declarations.controls) {
        if (control.line == number) objects.push_back(control.name);
    }
    const bool formLine = HasControls(declarations.kind) && startsWith("begin ") &&
                          std::none_of(declarations.controls.begin(), declarations.controls.end(),
                                       [&](const FormControl& c) { return c.line == number; });
    for (const ListedEventSource& source : listing.eventSources) {
        const bool here =
            std::find(objects.begin(), objects.end(), source.object) != objects.end() ||
            (formLine && source.source == "module");
        if (!here || !source.known) continue;
        std::vector<const ListedMember*> events;
        for (const ListedMember& event : source.events) {
            if (event.done || !event.note.empty()) continue;
            if (event.name == source.defaultEvent) {
                events.insert(events.begin(), &event);
            } else {
                events.push_back(&event);
            }
        }
        for (const ListedMember* event : events) {
            offer("Add handler for " + Cp1252ToUtf8(event->name),
                  JsonValue::MakeObject({{"action", "handler"},
                                         {"object", Cp1252ToUtf8(source.object)},
                                         {"event", Cp1252ToUtf8(event->name)}}));
        }
    }
    JsonValue fields = JsonValue::MakeArray();
    std::string names;
    for (const ListedField& field : listing.fields) {
        if (field.line != number || field.hasProperty || !field.note.empty()) continue;
        fields.Push(Cp1252ToUtf8(field.field));
        names += (names.empty() ? "" : ", ") + Cp1252ToUtf8(field.field);
    }
    if (!fields.AsArray()->empty()) {
        const bool several = fields.AsArray()->size() > 1;
        offer((several ? "Encapsulate fields " : "Encapsulate field ") + names,
              JsonValue::MakeObject({{"action", "encapsulate"}, {"fields", std::move(fields)}}));
    }
}

Result<JsonValue> Server::StubEdit(const OpenDocument& document, const JsonValue& data) {
    if (std::optional<std::string> reason = CannotWrite(document)) return Error(*reason);
    std::optional<DocumentProject> project = ProjectOf(document);
    if (!project) return Error("the module's project cannot be read");
    Result<StubSettings> settings = StubSettingsFor(document);
    if (!settings.ok()) return settings.error();
    const std::string_view kind = data["action"].AsString();
    StubPlan plan;
    std::string label;
    if (kind == "implement") {
        const std::string name = Utf8ToCp1252Replacing(data["interface"].AsString());
        plan = PlanImplement(*project->project, project->target, {name}, *settings);
        label = "Implement " + std::string(data["interface"].AsString());
    } else if (kind == "handler") {
        HandlerRequest request;
        request.objects.push_back(Utf8ToCp1252Replacing(data["object"].AsString()));
        request.events.push_back(Utf8ToCp1252Replacing(data["event"].AsString()));
        plan = PlanHandlers(*project->project, project->target, request, *settings);
        label = "Add handler for " + std::string(data["event"].AsString());
    } else {
        EncapsulateRequest request;
        if (const JsonValue::Array* fields = data["fields"].AsArray()) {
            for (const JsonValue& field : *fields) {
                request.fields.push_back(Utf8ToCp1252Replacing(field.AsString()));
            }
        }
        plan = PlanEncapsulate(*project->project, project->target, request, *settings);
        label = "Encapsulate";
    }
    if (plan.texts.empty()) {
        return Error(plan.warnings.empty() ? std::string("nothing to write")
                                           : Cp1252ToUtf8(plan.warnings.front()));
    }
    if (!plan.renames.empty()) {
        // Public fields become Private in the same edit as their properties go in: the
        // module's edit, made on the editor's text (UTF-8), its edits given back as
        // replacements of the text as it is.
        const ModuleEncoder encode = [](std::string_view core) -> Result<std::string> {
            return Cp1252ToUtf8(core);
        };
        Result<PlacedEdit> placed =
            StubPlanEditor(plan, settings->options)(document.text.Text(), encode);
        if (!placed.ok()) return placed.error();
        std::vector<TextReplacement> edits;
        std::ptrdiff_t shift = 0;  // where a byte of the new text stood, less where it stands
        for (const ByteEdit& edit : placed->edits) {
            const std::size_t from =
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(edit.at) + shift);
            edits.push_back(
                {from, from + edit.removed.size(), placed->text.substr(edit.at, edit.addedLength)});
            shift += static_cast<std::ptrdiff_t>(edit.removed.size()) -
                     static_cast<std::ptrdiff_t>(edit.addedLength);
        }
        return WorkspaceEdit(document, edits, label, edits.size() > 1);
    }
    // The code goes in as insertion puts it: tabs as TabSpaces blanks, declarations with the
    // declarations, procedures at the end.
    const std::string code = Cp1252ToUtf8(CodeWindowText(plan.CodeWindowText(), settings->options));
    const PlacedInsertion placed = PlaceIntoModuleText(document.text.Text(), code);
    std::vector<TextReplacement> edits;
    std::size_t added = 0;
    for (const ByteRange& range : placed.inserted) {
        const std::size_t length = range.end - range.begin;
        const std::size_t at = range.begin - added;
        edits.push_back({at, at, placed.text.substr(range.begin, length)});
        added += length;
    }
    return WorkspaceEdit(document, edits, label, edits.size() > 1);
}

Reply Server::CodeAction(const JsonValue& params) {
    JsonValue actions = JsonValue::MakeArray();
    OpenDocument* document = FindDocument(params["textDocument"]);
    if (!document) return actions;
    const TextPosition start{params["range"]["start"]["line"].AsInteger().value_or(0),
                             params["range"]["start"]["character"].AsInteger().value_or(0)};
    const std::size_t line =
        document->text.LineOf(document->text.OffsetOf(start, client_.encoding));
    const JsonValue::Array* only = params["context"]["only"].AsArray();
    const auto wanted = [only](std::string_view kind) {
        if (!only) return true;
        for (const JsonValue& prefix : *only) {
            const std::string_view p = prefix.AsString();
            if (kind == p ||
                (kind.starts_with(p) && kind.size() > p.size() && kind[p.size()] == '.')) {
                return true;
            }
        }
        return false;
    };
    if (wanted("refactor.rewrite")) {
        if (const std::optional<SkeletonTarget> target =
                FindSkeletonTarget(document->text.Text(), line)) {
            JsonValue action = JsonValue::MakeObject(
                {{"title", "Fill in the skeleton"},
                 {"kind", "refactor.rewrite"},
                 {"data", JsonValue::MakeObject({{"action", "fill"},
                                                 {"uri", document->uri},
                                                 {"version", document->version},
                                                 {"line", static_cast<std::int64_t>(line)}})}});
            bool keep = true;
            if (client_.resolveEdit || !client_.actionLiterals) {
                // The edit is made when the action is chosen (resolved, or run as a command);
                // only what makes it impossible to apply is found now, and cheaply.
                if (std::optional<std::string> reason = CannotWrite(*document)) {
                    keep = client_.disabledActions;
                    action.Set("disabled", JsonValue::MakeObject({{"reason", *reason}}));
                }
            } else {
                Result<JsonValue> edit = FillEdit(*document, line);
                if (edit.ok()) {
                    action.Set("edit", std::move(*edit));
                } else {
                    keep = client_.disabledActions;
                    action.Set("disabled",
                               JsonValue::MakeObject({{"reason", edit.error().Describe()}}));
                }
            }
            if (keep) actions.Push(std::move(action));
        }
    }
    if (wanted("refactor.rewrite")) StubActions(*document, line, actions);
    if (wanted("source")) {
        JsonValue arguments = JsonValue::MakeArray();
        arguments.Push(JsonValue::MakeObject({{"uri", document->uri}}));
        actions.Push(JsonValue::MakeObject(
            {{"title", "Generate procedure..."},
             {"kind", "source"},
             {"command", JsonValue::MakeObject({{"title", "Generate procedure..."},
                                                {"command", kGenerateCommand},
                                                {"arguments", std::move(arguments)}})}}));
    }
    return client_.actionLiterals ? actions : AsCommands(std::move(actions));
}

Reply Server::EditOfAction(const JsonValue& data) {
    const std::string_view kind = data["action"].AsString();
    if (kind != "fill" && kind != "implement" && kind != "handler" && kind != "encapsulate") {
        return RequestError{kInvalidParams, "no such action: " + std::string(kind), {}};
    }
    OpenDocument* document = FindDocument(data);
    if (!document) return RequestError{kInvalidParams, "the document is not open any more", {}};
    if (document->version != data["version"].AsInteger().value_or(-1)) {
        return RequestError{
            kContentModified, "the document changed since the action was offered", {}};
    }
    Result<JsonValue> edit =
        kind == "fill"
            ? FillEdit(*document, static_cast<std::size_t>(data["line"].AsInteger().value_or(0)))
            : StubEdit(*document, data);
    if (!edit.ok()) return RequestError{kRequestFailed, edit.error().Describe(), {}};
    return std::move(*edit);
}

Reply Server::ResolveCodeAction(const JsonValue& params) {
    const std::string_view kind = params["data"]["action"].AsString();
    if (kind != "fill" && kind != "implement" && kind != "handler" && kind != "encapsulate") {
        return params;  // nothing to add
    }
    Reply edit = EditOfAction(params["data"]);
    if (std::holds_alternative<RequestError>(edit)) return edit;
    JsonValue action = params;
    action.Set("edit", std::move(std::get<JsonValue>(edit)));
    return action;
}

Reply Server::ApplyAction(const JsonValue& arguments) {
    const JsonValue::Array* list = arguments.AsArray();
    const JsonValue& data = list && !list->empty() ? list->front() : JsonValue();
    if (!client_.applyEdit) {
        return RequestError{
            kRequestFailed, "the client does not take edits (workspace/applyEdit)", {}};
    }
    Reply edit = EditOfAction(data);
    if (std::holds_alternative<RequestError>(edit)) return edit;
    Request("workspace/applyEdit",
            JsonValue::MakeObject({{"label", data["title"].AsString()},
                                   {"edit", std::move(std::get<JsonValue>(edit))}}));
    return JsonValue();
}

JsonValue Server::AsCommands(JsonValue actions) const {
    // A Command has no edit and cannot be shown disabled: an action that cannot apply is left
    // out, and the others run kApplyActionCommand with their data.
    JsonValue commands = JsonValue::MakeArray();
    for (JsonValue& action : *actions.AsArray()) {
        if (action.Find("disabled")) continue;
        if (JsonValue* command = action.Find("command")) {
            commands.Push(std::move(*command));
            continue;
        }
        JsonValue data = action["data"];
        data.Set("title", action["title"]);
        JsonValue arguments = JsonValue::MakeArray();
        arguments.Push(std::move(data));
        commands.Push(JsonValue::MakeObject({{"title", action["title"]},
                                             {"command", kApplyActionCommand},
                                             {"arguments", std::move(arguments)}}));
    }
    return commands;
}

Reply Server::ExecuteCommand(const JsonValue& params) {
    if (params["command"].AsString() == kApplyActionCommand) {
        return ApplyAction(params["arguments"]);
    }
    if (params["command"].AsString() != kGenerateCommand) {
        return RequestError{
            kInvalidParams, "no such command: " + std::string(params["command"].AsString()), {}};
    }
    const JsonValue::Array* arguments = params["arguments"].AsArray();
    const JsonValue& argument = arguments && !arguments->empty() ? arguments->front() : JsonValue();
    const JsonValue& given = argument["description"];
    if (!given.IsObject()) {
        return RequestError{
            kInvalidParams,
            "stubsmith.generate needs a procedure description: arguments [{\"uri\": "
            "DOCUMENT, \"description\": {\"procedures\": [...]}}], the JSON that "
            "stubsmith-cli generate reads",
            {}};
    }
    OpenDocument* document = FindDocument(argument);
    OpenDocument disk;
    if (!document) {
        // A document that is not open is read from its file, in its encoding.
        const std::optional<std::filesystem::path> path = PathOfFileUri(argument["uri"].AsString());
        if (!path) return RequestError{kInvalidParams, "arguments[0].uri: not a file", {}};
        Result<std::string> bytes = ReadFileBytes(*path, kModuleFileLimit);
        if (!bytes.ok()) {
            return RequestError{
                kRequestFailed,
                "cannot read " + path->string() + " (" + bytes.error().message + ")",
                {}};
        }
        std::size_t at = 0;
        bool utf8 = true;
        while (at < bytes->size() && utf8) utf8 = DecodeUtf8(*bytes, at).has_value();
        disk.uri = std::string(argument["uri"].AsString());
        disk.version = 0;
        // The code page of a file that is not UTF-8: the setting's, else the Encoding of the
        // options in effect for the file (the user's SBW.INI, the project's Stubsmith.ini), as
        // insert reads the module.
        int codePage = 1252;
        if (settings_.codePage) {
            codePage = *settings_.codePage;
        } else if (!utf8) {
            if (Result<int> named = CodePageNamed(OptionsFor(disk).Encoding); named.ok()) {
                codePage = *named;
            }
        }
        if (utf8) {
            disk.text = LineText(std::move(*bytes));
        } else if (codePage != 1252 && codePage != kUtf8CodePage) {
            // The positions of the edit count the characters of the file's own code page.
            Result<std::string> text = CodePageToUtf8(*bytes, codePage);
            if (!text.ok()) {
                return RequestError{kRequestFailed,
                                    path->string() + " is not text of code page " +
                                        std::to_string(codePage) + " (" + text.error().message +
                                        ")",
                                    {}};
            }
            disk.text = LineText(std::move(*text));
        } else {
            disk.text = LineText(Cp1252ToUtf8(*bytes));
        }
        document = &disk;
    }
    const std::string json = ToJson(given);
    const std::string author =
        environment_.authorName ? environment_.authorName() : Application().DefaultAuthorName();
    // The description is read over the options in effect for the document, as generate reads
    // one over the project's.
    const WizardOptions options = OptionsFor(*document);
    Result<GenerationRequest> request =
        ReadDescription(json, author, environment_.clock, {}, settings_.languageLevel, &options);
    if (!request.ok()) {
        const Error& error = request.error();
        std::string message = error.message;
        const std::string path = message.substr(0, message.find(':'));
        return RequestError{kInvalidParams, "description: " + error.Describe(),
                            JsonValue::MakeObject(
                                {{"field", path}, {"line", error.line}, {"column", error.column}})};
    }
    CollectingSink messages;
    struct NoWarnings final : WarningFormatter {
        void Append(const Warning&, const JsonPosition&, std::string&) const override {}
    } formatter;
    ClockFunction clock = environment_.clock;
    if (request->now) clock = [now = *request->now] { return now; };
    GeneratedBatch generated = GenerateBatch(*request, messages, clock, {}, formatter);
    const std::string code = Cp1252ToUtf8(
        CodeWindowText(TakeBatchCodeWindowText(generated, *request), request->options));
    const PlacedInsertion placed = PlaceIntoModuleText(document->text.Text(), code);
    std::vector<TextReplacement> edits;
    std::size_t added = 0;
    for (const ByteRange& range : placed.inserted) {
        const std::size_t length = range.end - range.begin;
        const std::size_t at = range.begin - added;
        edits.push_back({at, at, placed.text.substr(range.begin, length)});
        added += length;
    }
    for (const Notice& notice : messages.notices) LogMessage(2, Cp1252ToUtf8(notice.text));
    if (!client_.applyEdit) {
        return RequestError{
            kRequestFailed, "the client does not take edits (workspace/applyEdit)", {}};
    }
    Request("workspace/applyEdit",
            JsonValue::MakeObject(
                {{"label", "Generate procedure"},
                 {"edit", WorkspaceEdit(*document, edits, "Generate procedure", false)}}));
    return JsonValue();
}

}  // namespace

int RunLanguageServer(ByteInput& input, ByteOutput& output, std::ostream& log,
                      const LanguageServerEnvironment& environment) {
    // A client that goes away is a failed write, not a signal that kills the server.
    signal(SIGPIPE, SIG_IGN);
#if defined(__GLIBC__)
    // The server lives long and reads large texts now and then (a document opened, a
    // project read, a module's declarations at a request): their blocks go back to the
    // system when freed, rather than the allocator raising its thresholds after the first
    // and keeping the peak of every later one resident.
    mallopt(M_MMAP_THRESHOLD, 64 << 10);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
#endif
    Server server(output, environment);
    HeaderFramedReader reader(input, log, environment.messageLimit);
    std::deque<std::string> queue;
    std::string body;
    bool ended = false;
    while (!server.Done()) {
        if (queue.empty()) {
            server.Idle();
#if defined(__GLIBC__)
            // What the last messages freed goes back to the system before the server waits:
            // a request's passing blocks would otherwise stay resident between the live ones.
            malloc_trim(0);
#endif
            if (ended || reader.Next(body, true) != HeaderFramedReader::Status::kMessage) break;
            queue.push_back(std::move(body));
        }
        // Whatever else has come is queued, so that a cancellation reaches a request that
        // waits behind others.
        for (std::size_t seen = queue.size() - 1;; ++seen) {
            if (seen == queue.size()) {
                const HeaderFramedReader::Status status = reader.Next(body, false);
                if (status == HeaderFramedReader::Status::kEnd) ended = true;
                if (status != HeaderFramedReader::Status::kMessage) break;
                queue.push_back(std::move(body));
            }
            if (queue.back().find("$/cancelRequest") != std::string::npos) {
                if (Result<JsonValue> message = ParseJsonValue(queue.back()); message.ok()) {
                    server.Preview(*message);
                }
            }
        }
        std::string next = std::move(queue.front());
        queue.pop_front();
        server.Handle(next);
    }
    if (server.Done()) return server.ExitStatus();
    return server.ShutDown() ? 0 : 1;
}

}  // namespace stubsmith
