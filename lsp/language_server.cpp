// The language server's lifecycle, documents and dispatch.
#include "lsp/language_server.h"

#include <signal.h>

#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <unordered_map>

#include "lsp/file_uri.h"
#include "lsp/text_document.h"
#include "operations/json_value.h"

namespace stubsmith {

namespace {

// The error codes of JSON-RPC and of the protocol.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestCancelled = -32800;

// What the client said it can do, as far as the server's answers depend on it.
struct ClientCapabilities {
    PositionEncoding encoding = PositionEncoding::kUtf16;
    bool watchedFilesRegistration = false;
    bool registerCapability = false;
};

struct OpenDocument {
    std::string uri;  // as the client wrote it
    std::string languageId;
    std::int64_t version = 0;
    LineText text;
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
    Server(ByteOutput& output, std::ostream& log, const LanguageServerEnvironment& environment)
        : output_(output), log_(log), environment_(environment) {}

    // Handles one message's body; false once the server is to stop.
    void Handle(std::string_view body);
    // Looks at a message before its turn: a cancellation takes effect on requests still queued.
    void Preview(const JsonValue& message);

    bool Done() const { return done_; }
    int ExitStatus() const { return exitStatus_; }
    bool ShutDown() const { return state_ == State::kShutDown; }

  private:
    void HandleRequest(const JsonValue& id, std::string_view method, const JsonValue& params);
    void HandleNotification(std::string_view method, const JsonValue& params);
    void HandleResponse(const JsonValue& message);

    void Send(const JsonValue& message);
    void Respond(const JsonValue& id, JsonValue result);
    void RespondError(const JsonValue& id, int code, std::string message, JsonValue data = {});
    void Notify(std::string_view method, JsonValue params);
    void Request(std::string_view method, JsonValue params,
                 std::function<void(const JsonValue& response)> then = {});
    void LogMessage(int type, std::string_view message);

    Reply Initialize(const JsonValue& params);
    void Initialized();
    void DidOpen(const JsonValue& params);
    void DidChange(const JsonValue& params);
    void DidClose(const JsonValue& params);
    void DidSave(const JsonValue& params);
    void DidChangeWatchedFiles(const JsonValue& params);
    void DidChangeConfiguration(const JsonValue& params);

    // The key of a document: its path when it is a file, else its URI as written.
    static std::string DocumentKey(std::string_view uri);
    OpenDocument* FindDocument(const JsonValue& textDocument);

    ByteOutput& output_;
    std::ostream& log_;
    const LanguageServerEnvironment& environment_;
    State state_ = State::kStarting;
    bool done_ = false;
    int exitStatus_ = 1;
    ClientCapabilities client_;
    JsonValue initializationOptions_;
    JsonValue settings_;
    std::unordered_map<std::string, OpenDocument> documents_;
    // Requests cancelled before their turn, by their id's JSON.
    std::set<std::string> cancelled_;
    // The server's own requests waiting for their responses, by id.
    std::map<std::int64_t, std::function<void(const JsonValue&)>> waiting_;
    std::int64_t nextRequestId_ = 1;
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

[[maybe_unused]] void Server::LogMessage(int type, std::string_view message) {
    Notify("window/logMessage", JsonValue::MakeObject({{"type", type}, {"message", message}}));
}

void Server::Preview(const JsonValue& message) {
    if (message["method"].AsString() != "$/cancelRequest") return;
    const JsonValue& id = message["params"]["id"];
    if (id.IsNumber() || id.IsString()) cancelled_.insert(ToJson(id));
}

void Server::Handle(std::string_view body) {
    Result<JsonValue> parsed = ParseJsonValue(body);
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
        HandleNotification(method->AsString(), params);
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

void Server::HandleNotification(std::string_view method, const JsonValue& params) {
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
    initializationOptions_ = params["initializationOptions"];
    state_ = State::kRunning;

    JsonValue sync =
        JsonValue::MakeObject({{"openClose", true},
                               {"change", 2},
                               {"save", JsonValue::MakeObject({{"includeText", false}})}});
    JsonValue result = JsonValue::MakeObject(
        {{"capabilities",
          JsonValue::MakeObject({{"positionEncoding",
                                  client_.encoding == PositionEncoding::kUtf8 ? "utf-8" : "utf-16"},
                                 {"textDocumentSync", std::move(sync)}})},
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
        Request("client/registerCapability",
                JsonValue::MakeObject({{"registrations", std::move(registrations)}}));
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

void Server::DidOpen(const JsonValue& params) {
    const JsonValue& document = params["textDocument"];
    if (!document["uri"].IsString() || !document["text"].IsString()) return;
    OpenDocument open;
    open.uri = std::string(document["uri"].AsString());
    open.languageId = std::string(document["languageId"].AsString());
    open.version = document["version"].AsInteger().value_or(0);
    open.text = LineText(std::string(document["text"].AsString()));
    documents_[DocumentKey(open.uri)] = std::move(open);
}

void Server::DidChange(const JsonValue& params) {
    OpenDocument* document = FindDocument(params["textDocument"]);
    if (!document) return;
    const JsonValue::Array* changes = params["contentChanges"].AsArray();
    if (!changes) return;
    const PositionEncoding encoding = client_.encoding;
    for (const JsonValue& change : *changes) {
        if (!change["text"].IsString()) continue;
        const std::string_view text = change["text"].AsString();
        const JsonValue* range = change.Find("range");
        if (!range) {
            document->text = LineText(std::string(text));
            continue;
        }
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
}

void Server::DidClose(const JsonValue& params) {
    documents_.erase(DocumentKey(params["textDocument"]["uri"].AsString()));
}

void Server::DidSave(const JsonValue&) {}

void Server::DidChangeWatchedFiles(const JsonValue&) {}

void Server::DidChangeConfiguration(const JsonValue& params) { settings_ = params["settings"]; }

}  // namespace

int RunLanguageServer(ByteInput& input, ByteOutput& output, std::ostream& log,
                      const LanguageServerEnvironment& environment) {
    // A client that goes away is a failed write, not a signal that kills the server.
    signal(SIGPIPE, SIG_IGN);
    Server server(output, log, environment);
    HeaderFramedReader reader(input, log, environment.messageLimit);
    std::deque<std::string> queue;
    std::string body;
    bool ended = false;
    while (!server.Done()) {
        if (queue.empty()) {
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
        const std::string next = std::move(queue.front());
        queue.pop_front();
        server.Handle(next);
    }
    if (server.Done()) return server.ExitStatus();
    return server.ShutDown() ? 0 : 1;
}

}  // namespace stubsmith
