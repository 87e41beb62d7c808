// A scripted client for the language server in the tests: the messages it sends, framed, and
// the messages the server wrote back, read.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lsp/language_server.h"
#include "lsp/message_stream.h"
#include "operations/json_value.h"

namespace stubsmith {
/// Values show as their JSON in the tests' failures.
inline void PrintTo(const JsonValue& value, std::ostream* out) { *out << ToJson(value); }
}  // namespace stubsmith

namespace stubsmith::test_support {

/// What a run of the server gave.
struct ServerRun {
    int status = -1;
    std::vector<JsonValue> messages;  ///< what the server wrote, in order
    std::string log;

    /// The response to the request `id`; null when there is none.
    const JsonValue& ResponseTo(std::int64_t id) const {
        static const JsonValue kNone;
        for (const JsonValue& message : messages) {
            if (!message.Find("method") && message["id"].AsInteger() == id) return message;
        }
        return kNone;
    }
    /// The messages the server sent with `method`.
    std::vector<JsonValue> Sent(std::string_view method) const {
        std::vector<JsonValue> found;
        for (const JsonValue& message : messages) {
            if (message["method"].AsString() == method) found.push_back(message);
        }
        return found;
    }
};

/// Builds the input of a run, message by message.
class ScriptedClient {
  public:
    ScriptedClient& Request(std::int64_t id, std::string_view method, JsonValue params = {}) {
        JsonValue message =
            JsonValue::MakeObject({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}});
        if (!params.IsNull()) message.Set("params", std::move(params));
        return Raw(ToJson(message));
    }
    ScriptedClient& Notify(std::string_view method, JsonValue params = {}) {
        JsonValue message = JsonValue::MakeObject({{"jsonrpc", "2.0"}, {"method", method}});
        if (!params.IsNull()) message.Set("params", std::move(params));
        return Raw(ToJson(message));
    }
    /// A message's body as it is, framed.
    ScriptedClient& Raw(std::string_view body) {
        input_ += FrameWithHeader(body);
        return *this;
    }
    /// Bytes as they are, unframed.
    ScriptedClient& Bytes(std::string_view bytes) {
        input_ += bytes;
        return *this;
    }
    /// initialize with `capabilities` (JSON), and initialized. The client takes CodeAction
    /// literals, as every editor of the tests does, unless `literals` is false.
    ScriptedClient& Start(std::string_view capabilities = "{}",
                          std::string_view initializationOptions = "null", bool literals = true) {
        JsonValue announced = *ParseJsonValue(capabilities);
        if (literals) {
            JsonValue textDocument = announced["textDocument"];
            JsonValue codeAction = textDocument["codeAction"];
            codeAction.Set("codeActionLiteralSupport",
                           *ParseJsonValue(R"({"codeActionKind":{"valueSet":["refactor",)"
                                           R"("refactor.rewrite","source"]}})"));
            textDocument.Set("codeAction", std::move(codeAction));
            announced.Set("textDocument", std::move(textDocument));
        }
        JsonValue params = JsonValue::MakeObject(
            {{"processId", JsonValue()},
             {"capabilities", std::move(announced)},
             {"initializationOptions", *ParseJsonValue(initializationOptions)}});
        Request(1000, "initialize", std::move(params));
        return Notify("initialized", JsonValue::MakeObject({}));
    }
    ScriptedClient& Stop() {
        Request(1001, "shutdown");
        return Notify("exit");
    }

    ServerRun Run(std::size_t failOutputAfter = SIZE_MAX,
                  LanguageServerEnvironment environment = {}) const {
        TextInput input(input_, 4096);
        return RunServer(input, failOutputAfter, std::move(environment));
    }

    /// The framed messages so far.
    const std::string& Text() const { return input_; }

    /// A run of the server on `input`, with the tests' author and clock unless given.
    static ServerRun RunServer(ByteInput& input, std::size_t failOutputAfter = SIZE_MAX,
                               LanguageServerEnvironment environment = {}) {
        TextOutput output;
        output.failAfter = failOutputAfter;
        std::ostringstream log;
        if (!environment.clock) {
            environment.clock = [] { return LocalTime{1997, 2, 3, 9, 5, 59}; };
        }
        if (!environment.authorName) environment.authorName = [] { return std::string("Ann"); };
        ServerRun run;
        run.status = RunLanguageServer(input, output, log, environment);
        run.log = log.str();
        TextInput back(output.text);
        std::ostringstream ignored;
        HeaderFramedReader reader(back, ignored);
        std::string body;
        while (reader.Next(body, true) == HeaderFramedReader::Status::kMessage) {
            Result<JsonValue> message = ParseJsonValue(body);
            EXPECT_TRUE(message.ok()) << body;
            if (message.ok()) run.messages.push_back(std::move(*message));
        }
        EXPECT_TRUE(ignored.str().empty()) << "the server wrote a frame it cannot read again";
        return run;
    }

  private:
    std::string input_;
};

/// A JSON value from its text, for the tests' literals.
inline JsonValue Json(std::string_view text) {
    Result<JsonValue> value = ParseJsonValue(text);
    EXPECT_TRUE(value.ok()) << text;
    return value.ok() ? std::move(*value) : JsonValue();
}

}  // namespace stubsmith::test_support
