// Tests of the language server's lifecycle and the protocol's rules, with a scripted client.
#include "lsp/language_server.h"

#include <gtest/gtest.h>

#include "tests/lsp/lsp_client.h"

namespace stubsmith {
namespace {

using test_support::Json;
using test_support::ScriptedClient;
using test_support::ServerRun;

// Runs the language server in-process against scripted clients and checks its exit status, its
// error codes and the messages it writes. A ScriptedClient collects framed messages, Run hands
// them to the server as one input, and the ServerRun that comes back holds the status, the log and
// the parsed output. The tests then look answers up by request id; this helper reads the error
// code from one and gives 0 where there is none, so a successful or absent response cannot match
// an expected code.
std::int64_t ErrorCode(const JsonValue& response) {
    return response["error"]["code"].AsInteger().value_or(0);
}

TEST(LanguageServerTest, ExitStatusFollowsShutdown) {
    struct Row {
        const char* what;
        ScriptedClient client;
        int status;
    };
    Row rows[] = {
        {"shutdown, then exit", ScriptedClient().Start().Stop(), 0},
        {"exit without shutdown", ScriptedClient().Start().Notify("exit"), 1},
        {"the input ends without exit", ScriptedClient().Start(), 1},
        {"the input ends after shutdown", ScriptedClient().Start().Request(5, "shutdown"), 0},
        {"exit before initialize", ScriptedClient().Notify("exit"), 1},
        {"nothing at all", ScriptedClient(), 1},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The status depends on shutdown and not on exit: input that simply ends after an answered
        // shutdown still gives 0, while an exit without shutdown gives 1.
        EXPECT_EQ(row.client.Run().status, row.status);
    }
}

TEST(LanguageServerTest, AnswersByTheProtocolsRules) {
    // The order is the test: request 1 and didOpen come before Start has sent initialize, request
    // 2 initializes a second time, and request 5 follows the shutdown. Status 0 at the end shows
    // that none of the refused messages stopped the server.
    const ServerRun run = ScriptedClient()
                              .Request(1, "textDocument/codeAction", Json("{}"))
                              .Notify("textDocument/didOpen", Json("{}"))
                              .Start()
                              .Request(2, "initialize", Json(R"({"capabilities":{}})"))
                              .Request(3, "no/such/method")
                              .Notify("no/such/notification")
                              .Notify("$/setTrace", Json(R"({"value":"off"})"))
                              .Request(4, "shutdown")
                              .Request(5, "textDocument/codeAction", Json("{}"))
                              .Notify("exit")
                              .Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ErrorCode(run.ResponseTo(1)), -32002) << "before initialize";
    EXPECT_EQ(ErrorCode(run.ResponseTo(2)), -32600) << "initialize twice";
    EXPECT_EQ(ErrorCode(run.ResponseTo(3)), -32601) << "an unknown method";
    EXPECT_TRUE(run.ResponseTo(4)["result"].IsNull());
    // The null check alone does not tell a null result from a response that lacks the member, so
    // Find asks for its presence.
    EXPECT_TRUE(run.ResponseTo(4).Find("result"));
    EXPECT_EQ(ErrorCode(run.ResponseTo(5)), -32600) << "after shutdown";
    // Every response names the protocol's version; notifications get none.
    std::size_t responses = 0;
    for (const JsonValue& message : run.messages) {
        EXPECT_EQ(message["jsonrpc"].AsString(), "2.0");
        responses += message.Find("id") != nullptr;
    }
    // Six are the requests 1 to 5 and the initialize that Start sends with id 1000. An error sent
    // in reply to a notification would carry an id member too, if only a null one, and raise the
    // count.
    EXPECT_EQ(responses, 6u);
}

TEST(LanguageServerTest, MalformedMessagesAreAnsweredAndTheServerGoesOn) {
    struct Row {
        const char* what;
        const char* body;
        std::int64_t code;
        // Whether the answer must repeat the id 7. Where the id cannot be read or has the wrong
        // type, the answer must carry an explicit null instead.
        bool idKept;
    };
    const Row rows[] = {
        {"not JSON", "{\"jsonrpc\":\"2.0\",", -32700, false},
        {"not an object", "[1,2]", -32600, false},
        {"no jsonrpc", R"({"id":7,"method":"shutdown"})", -32600, true},
        {"a method that is no string", R"({"jsonrpc":"2.0","id":7,"method":3})", -32600, true},
        {"an id that is an object", R"({"jsonrpc":"2.0","id":{},"method":"x"})", -32600, false},
        {"neither request nor response", R"({"jsonrpc":"2.0","id":7})", -32600, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ServerRun run = ScriptedClient().Start().Raw(row.body).Stop().Run();
        EXPECT_EQ(run.status, 0);
        ASSERT_GE(run.messages.size(), 2u);
        // The answer is taken by position because its id may be null: messages[0] answers the
        // initialize of Start, and the malformed body comes next. The size check above keeps this
        // index valid.
        const JsonValue& answer = run.messages[1];
        EXPECT_EQ(ErrorCode(answer), row.code);
        if (row.idKept) {
            EXPECT_EQ(answer["id"].AsInteger(), 7);
        } else {
            EXPECT_TRUE(answer["id"].IsNull());
            EXPECT_TRUE(answer.Find("id"));
        }
    }
}

TEST(LanguageServerTest, NegotiatesThePositionEncoding) {
    struct Row {
        const char* capabilities;
        const char* encoding;
    };
    // utf-8 is chosen wherever the client offers it, even behind utf-32 in the list. Without an
    // offer, or with a string in place of the array, the result falls back to utf-16.
    const Row rows[] = {
        {"{}", "utf-16"},
        {R"({"general":{"positionEncodings":["utf-16"]}})", "utf-16"},
        {R"({"general":{"positionEncodings":["utf-32","utf-8","utf-16"]}})", "utf-8"},
        {R"({"general":{"positionEncodings":"utf-8"}})", "utf-16"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.capabilities);
        const ServerRun run = ScriptedClient().Start(row.capabilities).Stop().Run();
        EXPECT_EQ(run.ResponseTo(1000)["result"]["capabilities"]["positionEncoding"].AsString(),
                  row.encoding);
    }
}

TEST(LanguageServerTest, CancelsARequestStillWaiting) {
    // Everything is there at once: the cancellation reaches request 7 before its turn, and
    // comes too late for request 6, which was answered already when it is read.
    const ServerRun run = ScriptedClient()
                              .Start()
                              .Request(6, "no/such/method")
                              .Request(7, "shutdown")
                              .Notify("$/cancelRequest", Json(R"({"id":7})"))
                              .Notify("$/cancelRequest", Json(R"({"id":"not-there"})"))
                              .Request(8, "shutdown")
                              .Notify("exit")
                              .Run();
    EXPECT_EQ(ErrorCode(run.ResponseTo(6)), -32601);
    EXPECT_EQ(ErrorCode(run.ResponseTo(7)), -32800);
    // Status 0 needs a shutdown that was carried out. Request 7 was cancelled, so it is request 8
    // that provides it, and its result shows that the cancelled one left the server running.
    EXPECT_TRUE(run.ResponseTo(8).Find("result"));
    EXPECT_EQ(run.status, 0);
}

TEST(LanguageServerTest, RegistersForWatchedFilesWhereTheClientAllows) {
    const ServerRun allowed =
        ScriptedClient()
            .Start(R"({"workspace":{"didChangeWatchedFiles":{"dynamicRegistration":true}}})")
            .Stop()
            .Run();
    const std::vector<JsonValue> registrations = allowed.Sent("client/registerCapability");
    // An assertion rather than an expectation, since the next line indexes the first element and
    // must not run on an empty list.
    ASSERT_EQ(registrations.size(), 1u);
    const JsonValue& registration = registrations[0]["params"]["registrations"].AsArray()->at(0);
    EXPECT_EQ(registration["method"].AsString(), "workspace/didChangeWatchedFiles");
    EXPECT_NE(
        registration["registerOptions"]["watchers"].AsArray()->at(0)["globPattern"].AsString().find(
            "vbp"),
        std::string::npos);
    // The default capabilities of Start are an empty object, so without dynamicRegistration the
    // server must not send the request at all.
    EXPECT_TRUE(ScriptedClient().Start().Stop().Run().Sent("client/registerCapability").empty());
}

TEST(LanguageServerTest, ABrokenOutputEndsTheServerQuietly) {
    // The 10 makes the output fail before one whole frame is out; the header name Content-Length
    // alone is longer. The script still ends with shutdown and exit, yet the status must be 1.
    const ServerRun run = ScriptedClient().Start().Request(3, "no/such/method").Stop().Run(10);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_TRUE(run.log.empty());
}

}  // namespace
}  // namespace stubsmith
