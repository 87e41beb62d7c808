// Tests of the agent server: its lifecycle over one message per line, and how a tool's
// arguments become a run of the command line.
#include "lsp/agent_server.h"

#include <gtest/gtest.h>

#include <sstream>

#include "operations/json_value.h"

namespace stubsmith {
namespace {

// What one complete session with the server left behind: its output parsed line by line, and the
// runs its tools asked for. `commands` and `inputs` grow together, so inputs[i] is the standard
// input of commands[i].
struct AgentRun {
    std::vector<JsonValue> messages;
    std::vector<std::vector<std::string>> commands;  // what the tools ran
    std::vector<std::string> inputs;
};

// Runs the server over `lines` until the input ends and records the session. Every run of the
// command line is replaced by `outcome`. Its default output holds byte 0x80, the euro sign in
// Windows-1252, so a test can see whether the text was converted to UTF-8.
AgentRun Serve(const std::string& lines, CommandOutcome outcome = {0, "code\x80\r\n", ""}) {
    AgentRun run;
    AgentServerEnvironment environment;
    environment.version = "9";
    environment.runCommand = [&](const std::vector<std::string>& args, const std::string& input) {
        run.commands.push_back(args);
        run.inputs.push_back(input);
        return outcome;
    };
    TextInput input(lines, 5);
    TextOutput output;
    std::ostringstream log;
    // The end of the input is a normal end of the server, with status 0.
    EXPECT_EQ(RunAgentServer(input, output, log, environment), 0);
    std::istringstream back(output.text);
    // Each output line has to be a complete JSON value by itself; a message broken over two lines
    // would fail to parse here.
    for (std::string line; std::getline(back, line);) {
        Result<JsonValue> message = ParseJsonValue(line);
        EXPECT_TRUE(message.ok()) << line;
        if (message.ok()) run.messages.push_back(std::move(*message));
    }
    return run;
}

// The line feed stands in an ordinary literal, because a raw string would keep the backslash and
// the "n" as two characters.
const char kInitialize[] =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})"
    "\n";

// Builds one tools/call line. `arguments` is pasted in as JSON, not as a quoted string, and `tool`
// is not escaped.
std::string Call(int id, std::string_view tool, std::string_view arguments) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
           R"(,"method":"tools/call","params":{"name":")" + std::string(tool) +
           R"(","arguments":)" + std::string(arguments) + "}}\n";
}

TEST(AgentServerTest, TheLifecycleAndTheProtocolsErrors) {
    const AgentRun run =
        Serve(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"
              "\n" +
              std::string(kInitialize) +
              R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
              "\n"
              "not json\n"
              R"({"jsonrpc":"2.0","id":2,"method":"resources/list"})"
              "\n"
              R"({"jsonrpc":"2.0","id":3,"method":"ping"})"
              "\n" +
              Call(4, "nothing", "{}") + Call(5, "members", R"({"module":3})") +
              Call(6, "handlers", R"({"module":"a.frm"})") + Call(7, "members", R"({"other":1})"));
    // Ten lines go in and nine answers come out: the initialized notification has no id and gets
    // none.
    ASSERT_EQ(run.messages.size(), 9u);
    EXPECT_EQ(run.messages[0]["error"]["code"].AsInteger(), -32600) << "before initialize";
    EXPECT_EQ(run.messages[1]["result"]["protocolVersion"].AsString(), kAgentProtocolVersion);
    // Invalid JSON is answered with an error and the session goes on, as the answers after it
    // show.
    EXPECT_EQ(run.messages[2]["error"]["code"].AsInteger(), -32700);
    EXPECT_EQ(run.messages[3]["error"]["code"].AsInteger(), -32601);
    EXPECT_TRUE(run.messages[4]["result"].IsObject());
    // The four calls are refused in turn for an unknown tool, a module that is a number, handlers
    // with a module alone, and an argument that members does not know.
    for (std::size_t i = 5; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run.messages[i]["error"]["code"].AsInteger(), -32602);
    }
    // Refused calls must not reach the command line.
    EXPECT_TRUE(run.commands.empty());
}

// A client that asks for an earlier protocol revision gets that revision back, not the server's
// newest.
TEST(AgentServerTest, AnOlderRevisionIsAnsweredInIt) {
    const AgentRun run = Serve(
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
        "\n");
    EXPECT_EQ(run.messages.at(0)["result"]["protocolVersion"].AsString(), "2024-11-05");
}

TEST(AgentServerTest, ToolsRunTheCommandLine) {
    // One tool call and what it must become: the exact argument list and the text given on
    // standard input.
    struct Row {
        const char* tool;
        const char* arguments;
        std::vector<std::string> command;
        const char* input;
    };
    // A description travels on standard input, announced by the final "-". Tools that change a
    // module get --dry-run unless "write" is true, and lists repeat their option, so two
    // interfaces give --interface twice.
    const Row rows[] = {
        {"generate",
         R"({"description":{"procedures":[]},"language":6})",
         {"generate", "--language", "6", "-"},
         R"({"procedures":[]})"},
        {"insert",
         R"({"description":{},"module":"M.bas"})",
         {"insert", "--module", "M.bas", "--dry-run", "-"},
         "{}"},
        {"insert",
         R"({"description":{},"module":"M.bas","write":true,"backup":true})",
         {"insert", "--module", "M.bas", "--backup", "-"},
         "{}"},
        {"members",
         R"({"project":"P.vbp","component":"C"})",
         {"members", "--project", "P.vbp", "--component", "C", "--json"},
         ""},
        {"implement",
         R"({"module":"C.cls","interfaces":["IA","IB"]})",
         {"implement", "--module", "C.cls", "--dry-run", "--interface", "IA", "--interface", "IB"},
         ""},
        {"handlers",
         R"({"module":"F.frm","objects":["cmdOK"],"allEvents":true,"write":true})",
         {"handlers", "--module", "F.frm", "--object", "cmdOK", "--all-events"},
         ""},
        {"encapsulate",
         R"({"module":"C.cls","fields":["mA"],"readOnly":true})",
         {"encapsulate", "--module", "C.cls", "--dry-run", "--field", "mA", "--read-only"},
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        const AgentRun run = Serve(std::string(kInitialize) + Call(1, row.tool, row.arguments));
        ASSERT_EQ(run.commands.size(), 1u);
        EXPECT_EQ(run.commands[0], row.command);
        EXPECT_EQ(run.inputs[0], row.input);
        // Index 1, because message 0 answers the initialize request.
        const JsonValue& result = run.messages.at(1)["result"];
        EXPECT_FALSE(result["isError"].AsBool());
        // Module text comes out in UTF-8; members writes UTF-8 JSON already.
        if (std::string_view(row.tool) != "members") {
            EXPECT_EQ(result["content"].AsArray()->at(0)["text"].AsString(),
                      "code\xE2\x82\xAC\r\n");
        }
    }
    // A run that ends with status 2 is still answered with a result, marked isError; it is not a
    // protocol error.
    const AgentRun failed =
        Serve(std::string(kInitialize) + Call(1, "generate", R"({"description":{}})"),
              {2, "", "stubsmith-cli: error: <stdin>: procedures: required\n"});
    EXPECT_TRUE(failed.messages.at(1)["result"]["isError"].AsBool());
}

}  // namespace
}  // namespace stubsmith
