// Tests of the language server's code actions, edits and command, with a scripted client.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/lsp/lsp_client.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

using test_support::Json;
using test_support::ScriptedClient;
using test_support::ServerRun;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// An untitled document has no file behind it, so what the server knows of it comes from the
// messages alone.
const char kUri[] = "untitled:Module1";
const char kModule[] =
    "Option Explicit\r\n\r\nPublic Function Total(ByVal n As Long) As Long\r\nEnd Function\r\n";

// The parameters of textDocument/didOpen. The version starts at 1, and the tests' changes count on
// from there.
JsonValue Open(std::string_view uri, std::string_view text, int version = 1) {
    return JsonValue::MakeObject(
        {{"textDocument",
          JsonValue::MakeObject(
              {{"uri", uri}, {"languageId", "vb"}, {"version", version}, {"text", text}})}});
}

// Lines and characters both count from 0, and a character is a unit of the encoding agreed with
// the client: UTF-16 unless the client offers another.
JsonValue Position(int line, int character) {
    return JsonValue::MakeObject({{"line", line}, {"character", character}});
}

// The end is exclusive, so a range that ends at character 0 of a line includes the break of the
// line before.
JsonValue Range(int line, int character, int endLine, int endCharacter) {
    return JsonValue::MakeObject(
        {{"start", Position(line, character)}, {"end", Position(endLine, endCharacter)}});
}

// Asks for the actions at a bare caret: the range is empty, at the start of the line, and no
// diagnostics are passed along.
JsonValue ActionsAt(std::string_view uri, int line) {
    return JsonValue::MakeObject({{"textDocument", JsonValue::MakeObject({{"uri", uri}})},
                                  {"range", Range(line, 0, line, 0)},
                                  {"context", Json(R"({"diagnostics":[]})")}});
}

// One incremental change. An empty range inserts `text`, an empty `text` deletes the range, and
// `version` is the document's version after the change.
JsonValue Change(std::string_view uri, int version, JsonValue range, std::string_view text) {
    JsonValue change = JsonValue::MakeObject({{"range", std::move(range)}, {"text", text}});
    JsonValue changes = JsonValue::MakeArray();
    changes.Push(std::move(change));
    return JsonValue::MakeObject(
        {{"textDocument", JsonValue::MakeObject({{"uri", uri}, {"version", version}})},
         {"contentChanges", std::move(changes)}});
}

// The titles of the actions answered to request `id`.
std::vector<std::string> Titles(const ServerRun& run, std::int64_t id) {
    std::vector<std::string> titles;
    // Kept in a named value, because `actions` points into it; a temporary would be gone before
    // the loop.
    const JsonValue response = run.ResponseTo(id);
    if (const JsonValue::Array* actions = response["result"].AsArray()) {
        for (const JsonValue& action : *actions) titles.emplace_back(action["title"].AsString());
    }
    return titles;
}

// Returns a copy of the first action, or a null value when the answer is an error, no array or an
// empty one.
JsonValue FirstAction(const ServerRun& run, std::int64_t id) {
    const JsonValue response = run.ResponseTo(id);
    const JsonValue::Array* actions = response["result"].AsArray();
    return actions && !actions->empty() ? actions->front() : JsonValue();
}

// A client's announced capabilities decide how the same edit is delivered: at once or on resolve,
// as versioned documentChanges or a plain "changes" map, with annotations or without. Each row
// sets one combination, and the edit's content must be the same in all of them.
TEST(CodeActionsTest, TheEditsShapeFollowsTheClient) {
    struct Row {
        const char* what;
        const char* capabilities;
        bool deferred;         // the edit comes with codeAction/resolve
        bool documentChanges;  // versioned, else "changes"
        // Annotations belong to documentChanges: a client that announces them alone gets none.
        bool annotated;
    };
    const Row rows[] = {
        {"a client that announces nothing", "{}", false, false, false},
        {"resolve for edit",
         R"({"textDocument":{"codeAction":{"resolveSupport":{"properties":["edit"]}}}})", true,
         false, false},
        {"resolve for other properties only",
         R"({"textDocument":{"codeAction":{"resolveSupport":{"properties":["command"]}}}})", false,
         false, false},
        {"documentChanges", R"({"workspace":{"workspaceEdit":{"documentChanges":true}}})", false,
         true, false},
        {"annotations without documentChanges",
         R"({"workspace":{"workspaceEdit":{"changeAnnotationSupport":{}}}})", false, false, false},
        {"annotations with documentChanges",
         R"({"workspace":{"workspaceEdit":{"documentChanges":true,"changeAnnotationSupport":{}}}})",
         false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedClient client;
        client.Start(row.capabilities).Notify("textDocument/didOpen", Open(kUri, kModule));
        client.Request(2, "textDocument/codeAction", ActionsAt(kUri, 2));
        // Runs a copy of the script, so that `client` stays open for more messages. A resolve
        // below is appended to the same script, and a second server replays it from the start.
        const ServerRun offered = ScriptedClient(client).Stop().Run();
        const JsonValue action = FirstAction(offered, 2);
        EXPECT_EQ(action["title"].AsString(), "Fill in the skeleton");
        EXPECT_EQ(action["kind"].AsString(), "refactor.rewrite");
        JsonValue edit = action["edit"];
        // The offered action must come without its edit, and goes back to the server whole, as the
        // client received it, to have the edit filled in.
        if (row.deferred) {
            EXPECT_TRUE(edit.IsNull());
            client.Request(3, "codeAction/resolve", action);
            const ServerRun resolved = client.Stop().Run();
            edit = resolved.ResponseTo(3)["result"]["edit"];
        }
        ASSERT_TRUE(edit.IsObject());
        JsonValue edits;
        if (row.documentChanges) {
            const JsonValue change = edit["documentChanges"].AsArray()->at(0);
            EXPECT_EQ(change["textDocument"]["version"].AsInteger(), 1);
            edits = change["edits"];
            EXPECT_FALSE(edit.Find("changes"));
        } else {
            // The plain form is an object with the document's URI as key and no version.
            edits = edit["changes"][kUri];
            EXPECT_FALSE(edit.Find("documentChanges"));
        }
        ASSERT_TRUE(edits.AsArray());
        const JsonValue first = edits.AsArray()->at(0);
        // From the start of the declaration to the start of the line after End Function, so both
        // lines are replaced with their line ends.
        EXPECT_EQ(first["range"], Range(2, 0, 4, 0));
        EXPECT_TRUE(first["newText"].AsString().starts_with(
            "Public Function Total(ByVal n As Long) As Long\r\n"));
        // The two go together: an edit that names an annotation needs the table that describes it.
        EXPECT_EQ(first.Find("annotationId") != nullptr, row.annotated);
        EXPECT_EQ(edit.Find("changeAnnotations") != nullptr, row.annotated);
    }
}

// The action was computed for version 1 of the document. A line is put in before the resolve, so
// the old positions would now hit the wrong lines, and the server must refuse.
TEST(CodeActionsTest, AResolveAfterAChangeIsRefused) {
    ScriptedClient client;
    client.Start(R"({"textDocument":{"codeAction":{"resolveSupport":{"properties":["edit"]}}}})")
        .Notify("textDocument/didOpen", Open(kUri, kModule));
    client.Request(2, "textDocument/codeAction", ActionsAt(kUri, 2));
    // The first run yields the action; the second, on the extended script, offers it again and
    // then changes the document before the resolve.
    const JsonValue action = FirstAction(ScriptedClient(client).Stop().Run(), 2);
    client.Notify("textDocument/didChange", Change(kUri, 2, Range(0, 0, 0, 0), "' x\r\n"))
        .Request(3, "codeAction/resolve", action);
    const ServerRun run = client.Stop().Run();
    // The protocol's ContentModified error, which tells a client that its request was overtaken by
    // a change.
    EXPECT_EQ(run.ResponseTo(3)["error"]["code"].AsInteger(), -32801);
}

// When the file behind the document is read-only, the edit cannot be applied. A client that
// supports disabled actions is shown the action with the reason; for others it must be missing.
TEST(CodeActionsTest, AnActionThatCannotApplyIsDisabledOrLeftOut) {
    TemporaryDirectory dir;
    const std::filesystem::path module = dir / "Module1.bas";
    WriteBytes(module, kModule);
    // Readable but not writable for anyone, which is the state that the reason "the file is
    // read-only" speaks of.
    chmod(module.c_str(), 0444);
    const std::string uri = "file://" + module.string();
    for (const bool disabledSupport : {true, false}) {
        SCOPED_TRACE(disabledSupport);
        const ServerRun run =
            ScriptedClient()
                .Start(disabledSupport
                           ? R"({"textDocument":{"codeAction":{"disabledSupport":true}}})"
                           : "{}")
                .Notify("textDocument/didOpen", Open(uri, kModule))
                .Request(2, "textDocument/codeAction", ActionsAt(uri, 2))
                .Stop()
                .Run();
        const std::vector<std::string> titles = Titles(run, 2);
        if (disabledSupport) {
            const JsonValue action = FirstAction(run, 2);
            EXPECT_EQ(action["title"].AsString(), "Fill in the skeleton");
            EXPECT_EQ(action["disabled"]["reason"].AsString(), "the file is read-only");
            // A disabled action carries its reason in place of an edit.
            EXPECT_FALSE(action.Find("edit"));
        } else {
            // The general action remains, so the list is shorter but not empty.
            EXPECT_EQ(titles, std::vector<std::string>{"Generate procedure..."});
        }
    }
}

// Changes are applied to text that holds a character outside the basic plane, once per position
// encoding. An offset computed in the wrong unit would cut at the wrong place, and the first line
// would then not be a declaration.
TEST(CodeActionsTest, PositionsStayExactThroughChangesInEitherEncoding) {
    // "' 😀xSub A()": the first five UTF-16 units (seven UTF-8 bytes) are the comment's; taking
    // them away leaves a declaration. Counting code points, or bytes as units, leaves none.
    // The second change reaches past the end of its line, which stops at the line's end.
    const std::string text = "' \xF0\x9F\x98\x80xSub A()\r\nEnd Sub ' tail\r\n";
    struct Row {
        const char* capabilities;
        // The length of the removed start of the line, in the units of the row's encoding: 1 + 1 +
        // 2 + 1 in UTF-16, 1 + 1 + 4 + 1 in UTF-8.
        int units;
    };
    const Row rows[] = {
        {"{}", 5},
        {R"({"general":{"positionEncodings":["utf-8"]}})", 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.capabilities);
        // The change to the other document lies between the two to this one, so the versions and
        // texts of both must be kept apart. Its own change puts ")" after the six characters of
        // "Sub B(", which makes it a declaration.
        const ServerRun run =
            ScriptedClient()
                .Start(row.capabilities)
                .Notify("textDocument/didOpen", Open(kUri, text))
                .Notify("textDocument/didOpen", Open("untitled:Other", "Sub B(\r\n"))
                // Two documents changed in one burst.
                .Notify("textDocument/didChange", Change(kUri, 2, Range(0, 0, 0, row.units), ""))
                .Notify("textDocument/didChange",
                        Change("untitled:Other", 2, Range(0, 6, 0, 6), ")"))
                .Notify("textDocument/didChange", Change(kUri, 3, Range(1, 7, 1, 999), ""))
                .Request(2, "textDocument/codeAction", ActionsAt(kUri, 0))
                .Request(3, "textDocument/codeAction", ActionsAt("untitled:Other", 0))
                .Stop()
                .Run();
        const JsonValue action = FirstAction(run, 2);
        ASSERT_EQ(action["title"].AsString(), "Fill in the skeleton");
        const JsonValue edit = action["edit"]["changes"][kUri].AsArray()->at(0);
        EXPECT_EQ(edit["range"], Range(0, 0, 2, 0)) << "End Sub without its comment, line end kept";
        EXPECT_EQ(FirstAction(run, 3)["title"].AsString(), "Fill in the skeleton");
    }
}

// The skeleton's settings can arrive with the initialize options or later by
// didChangeConfiguration, and the error handler can be given by name or by number. The generated
// text shows which one took effect.
TEST(CodeActionsTest, TheSkeletonSettingComesFromEitherPlace) {
    // Takes the client by value, so the caller's script is extended in a copy and can be a
    // temporary.
    const auto newText = [](ScriptedClient client) {
        const ServerRun run = client.Notify("textDocument/didOpen", Open(kUri, kModule))
                                  .Request(2, "textDocument/codeAction", ActionsAt(kUri, 2))
                                  .Stop()
                                  .Run();
        // Copied into a string of its own, because the text belongs to an action that ends with
        // this statement.
        return std::string(
            FirstAction(run, 2)["edit"]["changes"][kUri].AsArray()->at(0)["newText"].AsString());
    };
    // With no setting there is no error handling in the skeleton, so what the next checks find
    // must come from the settings.
    const std::string plain = newText(ScriptedClient().Start());
    EXPECT_EQ(plain.find("On Error"), std::string::npos);
    EXPECT_NE(newText(ScriptedClient().Start("{}", R"({"skeleton":{"errorHandler":"GoTo"}})"))
                  .find("On Error Goto Total_Err"),
              std::string::npos);
    EXPECT_NE(newText(ScriptedClient().Start().Notify(
                          "workspace/didChangeConfiguration",
                          Json(R"({"settings":{"stubsmith":{"skeleton":{"errorHandler":1}}}})")))
                  .find("On Error Resume Next"),
              std::string::npos);
    // A template that cannot be read leaves the action out (it cannot apply).
    const ServerRun run = ScriptedClient()
                              .Start("{}", R"({"stubsmith.skeleton":{"errorHandler":"Sometimes"}})")
                              .Notify("textDocument/didOpen", Open(kUri, kModule))
                              .Request(2, "textDocument/codeAction", ActionsAt(kUri, 2))
                              .Stop()
                              .Run();
    // An error handler of "Sometimes" is no known value. The skeleton action disappears, and the
    // general one is still offered.
    EXPECT_EQ(Titles(run, 2), std::vector<std::string>{"Generate procedure..."});
}

// Three requests where no skeleton may be offered: one restricted to the kind "source", one for a
// document that was not opened, and one at a line without a declaration.
TEST(CodeActionsTest, OnlyTheKindsAskedForAndNothingForAnUnknownDocument) {
    const ServerRun run =
        ScriptedClient()
            .Start()
            .Notify("textDocument/didOpen", Open(kUri, kModule))
            .Request(
                2, "textDocument/codeAction",
                Json(
                    R"({"textDocument":{"uri":"untitled:Module1"},"range":{"start":{"line":2,"character":0},"end":{"line":2,"character":0}},"context":{"diagnostics":[],"only":["source"]}})"))
            .Request(3, "textDocument/codeAction", ActionsAt("untitled:Nowhere", 0))
            .Request(4, "textDocument/codeAction", ActionsAt(kUri, 0))
            .Stop()
            .Run();
    EXPECT_EQ(Titles(run, 2), std::vector<std::string>{"Generate procedure..."});
    // An unknown document is answered with an empty list, not with an error.
    EXPECT_TRUE(run.ResponseTo(3)["result"].AsArray()->empty());
    EXPECT_EQ(Titles(run, 4), std::vector<std::string>{"Generate procedure..."});
}

// The parameters of workspace/executeCommand for stubsmith.generate. `description` is JSON text;
// when it is empty the member is left out altogether, which is how the test asks for the command
// without a description.
JsonValue Generate(std::string_view description) {
    JsonValue arguments = JsonValue::MakeArray();
    JsonValue argument = JsonValue::MakeObject({{"uri", kUri}});
    if (!description.empty()) argument.Set("description", Json(description));
    arguments.Push(std::move(argument));
    return JsonValue::MakeObject(
        {{"command", "stubsmith.generate"}, {"arguments", std::move(arguments)}});
}

// Sends the command without a description, with a misspelt member, correctly, and under an unknown
// name. Just the correct call may lead to an edit, so the number of workspace/applyEdit requests
// is part of the check.
TEST(CodeActionsTest, TheGenerateCommandValidatesAndAppliesItsEdit) {
    const ServerRun run =
        ScriptedClient()
            .Start(R"({"workspace":{"applyEdit":true}})")
            .Notify("textDocument/didOpen", Open(kUri, kModule))
            .Request(2, "workspace/executeCommand", Generate(""))
            .Request(3, "workspace/executeCommand",
                     Generate(R"({"procedures":[{"procName":"Go","procTyp":0}]})"))
            .Request(
                4, "workspace/executeCommand",
                Generate(
                    R"({"procedures":[{"procName":"Price","procType":"Property","usePrivateVariable":true}]})"))
            .Request(5, "workspace/executeCommand", Json(R"({"command":"other"})"))
            .Stop()
            .Run();
    EXPECT_NE(
        run.ResponseTo(2)["error"]["message"].AsString().find("needs a procedure description"),
        std::string::npos);
    const JsonValue invalid = run.ResponseTo(3)["error"];
    // The error carries the path of the faulty entry as data, so a client can point at it, and the
    // message suggests the nearest known name.
    EXPECT_EQ(invalid["code"].AsInteger(), -32602);
    EXPECT_EQ(invalid["data"]["field"].AsString(), "procedures[0]");
    EXPECT_NE(invalid["message"].AsString().find("did you mean \"procType\""), std::string::npos);
    EXPECT_TRUE(run.ResponseTo(4).Find("result"));
    EXPECT_EQ(run.ResponseTo(5)["error"]["code"].AsInteger(), -32602);
    const std::vector<JsonValue> applied = run.Sent("workspace/applyEdit");
    // One edit for four commands: the refused ones must not have touched the document.
    ASSERT_EQ(applied.size(), 1u);
    const JsonValue::Array& edits = *applied[0]["params"]["edit"]["changes"][kUri].AsArray();
    ASSERT_EQ(edits.size(), 2u);
    // The backing variable at the end of the declarations, the procedures at the end.
    EXPECT_EQ(edits[0]["range"], Range(1, 0, 1, 0));
    EXPECT_NE(edits[0]["newText"].AsString().find("Private m_Price As Integer\r\n"),
              std::string::npos);
    // The module has four lines, each with its line end, so (4, 0) is the very end of the text.
    EXPECT_EQ(edits[1]["range"], Range(4, 0, 4, 0));
    // The new text starts with a line break, which leaves an empty line between End Function and
    // the property.
    EXPECT_TRUE(edits[1]["newText"].AsString().starts_with("\r\nPublic Property Get Price()"));
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// A module on disk that is not open is read in the code page the setting names: the edit's
// positions count its characters, not its bytes as Windows-1252 would.
TEST(CodeActionsTest, AFileOnDiskIsReadInTheCodePageOfTheSetting) {
    // The document is not opened in this test, so the server has to read the file and decode its
    // bytes itself.
    TemporaryDirectory dir;
    // "' テスト" in Shift-JIS (code page 932), with no line end after it: the code goes after
    // the comment's five characters (eight bytes).
    WriteBytes(dir / "M.bas",
               "Attribute VB_Name = \"M\"\r\nOption Explicit\r\n' \x83\x65\x83\x58\x83\x67");
    const std::string uri = "file://" + (dir / "M.bas").string();
    JsonValue arguments = JsonValue::MakeArray();
    // The same request is sent in each run; the rows differ in the options given at the start.
    arguments.Push(JsonValue::MakeObject(
        {{"uri", uri}, {"description", Json(R"({"procedures":[{"procName":"Go"}]})")}}));
    const JsonValue generate = JsonValue::MakeObject(
        {{"command", "stubsmith.generate"}, {"arguments", std::move(arguments)}});
    // `character` is where the insertion must start on the last line, and `logged` whether the
    // server has to complain about the setting.
    struct Row {
        const char* options;
        int character;
        bool logged;
    };
    // The comment is an apostrophe, a space and three characters of two bytes each: 5 characters
    // in code page 932, but 8 when each byte is read as a character. An unknown name falls back to
    // the latter and is logged.
    const Row rows[] = {
        {R"({"codePage":932})", 5, false},
        {R"({"codePage":"windows-932"})", 5, false},
        {"null", 8, false},
        {R"({"codePage":"klingon"})", 8, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options);
        const ServerRun run = ScriptedClient()
                                  .Start(R"({"workspace":{"applyEdit":true}})", row.options)
                                  .Request(2, "workspace/executeCommand", generate)
                                  .Stop()
                                  .Run();
        const std::vector<JsonValue> applied = run.Sent("workspace/applyEdit");
        // On a failure the answer to the command is printed, since it holds the reason why no edit
        // was sent.
        ASSERT_EQ(applied.size(), 1u) << ToJson(run.ResponseTo(2));
        const JsonValue edit = applied[0]["params"]["edit"]["changes"][uri].AsArray()->at(0);
        EXPECT_EQ(edit["range"]["start"], Position(2, row.character));
        EXPECT_EQ(run.Sent("window/logMessage").empty(), !row.logged);
    }
    // Without the setting, the Encoding of the options in effect for the file names it, as
    // insert reads the module; the setting stands over it.
    WriteBytes(dir / "Stubsmith.ini", "Encoding=windows-932\r\n");
    // The file is now in place, so "null" changes from 8 to 5, while an explicit 1252 still gives
    // 8.
    for (const Row& row : {Row{"null", 5, false}, Row{R"({"codePage":1252})", 8, false}}) {
        SCOPED_TRACE(std::string("Stubsmith.ini, ") + row.options);
        const ServerRun run = ScriptedClient()
                                  .Start(R"({"workspace":{"applyEdit":true}})", row.options)
                                  .Request(2, "workspace/executeCommand", generate)
                                  .Stop()
                                  .Run();
        const std::vector<JsonValue> applied = run.Sent("workspace/applyEdit");
        ASSERT_EQ(applied.size(), 1u) << ToJson(run.ResponseTo(2));
        const JsonValue edit = applied[0]["params"]["edit"]["changes"][uri].AsArray()->at(0);
        EXPECT_EQ(edit["range"]["start"], Position(2, row.character));
    }
}

// A project on disk: the actions that its declarations dictate, at their lines.
TEST(CodeActionsTest, TheSkeletonReadsTheProjectsOptionsFile) {
    TemporaryDirectory dir;
    WriteBytes(dir / "P.vbp", "Type=Exe\r\nModule=M; M.bas\r\n");
    // An indentation of two spaces, which the client's own settings do not mention.
    WriteBytes(dir / "Stubsmith.ini", "TabSpaces=2\r\n");
    const std::string module = "Attribute VB_Name = \"M\"\r\nSub Go()\r\nEnd Sub\r\n";
    WriteBytes(dir / "M.bas", module);
    const std::string uri = "file://" + (dir / "M.bas").string();
    const ServerRun run = ScriptedClient()
                              .Start("{}", R"({"skeleton":{"errorHandler":1}})")
                              .Notify("textDocument/didOpen", Open(uri, module))
                              .Request(2, "textDocument/codeAction", ActionsAt(uri, 1))
                              .Stop()
                              .Run();
    const JsonValue action = FirstAction(run, 2);
    ASSERT_EQ(action["title"].AsString(), "Fill in the skeleton");
    // The two spaces before the statement are the TabSpaces of the options file.
    EXPECT_NE(action["edit"]["changes"][uri].AsArray()->at(0)["newText"].AsString().find(
                  "\r\n  On Error Resume Next\r\n"),
              std::string::npos);
}

// A class that implements an interface and a form with a button, both listed in one project file.
// The actions offered must fit the line asked about: the Implements line, the field, and the
// control's block in the form's description.
TEST(CodeActionsTest, TheProjectsActionsAtTheirLines) {
    TemporaryDirectory dir;
    WriteBytes(
        dir / "P.vbp",
        "Type=Exe\r\nForm=F.frm\r\nClass=IShape; IShape.cls\r\nClass=Circle; Circle.cls\r\n");
    // The interface is written to disk but not opened, so its members can be known only by way of
    // the project file.
    WriteBytes(dir / "IShape.cls",
               "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\nAttribute VB_Name = "
               "\"IShape\"\r\nPublic Function Area() As Double\r\nEnd Function\r\n");
    const std::string circle =
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\nAttribute VB_Name = "
        "\"Circle\"\r\nOption Explicit\r\nImplements IShape\r\nPrivate mRadius As Double\r\n";
    WriteBytes(dir / "Circle.cls", circle);
    const std::string form =
        "VERSION 5.00\r\nBegin VB.Form F\r\n   Caption = \"F\"\r\n   Begin VB.CommandButton "
        "cmdGo\r\n      Caption = \"Go\"\r\n   End\r\nEnd\r\nAttribute VB_Name = \"F\"\r\n";
    WriteBytes(dir / "F.frm", form);
    const std::string circleUri = "file://" + (dir / "Circle.cls").string();
    const std::string formUri = "file://" + (dir / "F.frm").string();
    const ServerRun run = ScriptedClient()
                              .Start()
                              .Notify("textDocument/didOpen", Open(circleUri, circle))
                              .Notify("textDocument/didOpen", Open(formUri, form))
                              .Request(2, "textDocument/codeAction", ActionsAt(circleUri, 6))
                              .Request(3, "textDocument/codeAction", ActionsAt(circleUri, 7))
                              .Request(4, "textDocument/codeAction", ActionsAt(formUri, 3))
                              .Stop()
                              .Run();
    EXPECT_EQ(Titles(run, 2),
              (std::vector<std::string>{"Implement IShape", "Generate procedure..."}));
    EXPECT_EQ(Titles(run, 3),
              (std::vector<std::string>{"Encapsulate field mRadius", "Generate procedure..."}));
    const std::vector<std::string> handlers = Titles(run, 4);
    // The exact number of events is left open; the test wants more than the first handler and the
    // general action.
    ASSERT_GE(handlers.size(), 3u);
    EXPECT_EQ(handlers[0], "Add handler for Click") << "the default event first";
    // With diagnostics on, the interface implemented in part is one, at its Implements line.
    const ServerRun checked = ScriptedClient()
                                  .Start("{}", R"({"diagnostics":true})")
                                  .Notify("textDocument/didOpen", Open(circleUri, circle))
                                  .Request(2, "textDocument/codeAction", ActionsAt(circleUri, 6))
                                  .Stop()
                                  .Run();
    // One publication, for the one open document.
    const std::vector<JsonValue> published = checked.Sent("textDocument/publishDiagnostics");
    ASSERT_EQ(published.size(), 1u);
    const JsonValue diagnostic = published[0]["params"]["diagnostics"].AsArray()->at(0);
    EXPECT_EQ(diagnostic["range"]["start"]["line"].AsInteger(), 6);
    EXPECT_NE(diagnostic["message"].AsString().find("does not implement all of IShape: Area"),
              std::string::npos)
        << diagnostic["message"].AsString();
    // Taken from the first run, which had diagnostics off: the action does not depend on them.
    const JsonValue implement = FirstAction(run, 2);
    const JsonValue edit = implement["edit"]["changes"][circleUri].AsArray()->at(0);
    // A member of an interface is implemented as a Private procedure named after the interface, an
    // underscore and the member.
    EXPECT_NE(edit["newText"].AsString().find("Private Function IShape_Area() As Double"),
              std::string::npos);
}

// A Public field's action makes it Private under its new name in the same edit as its
// properties: a replacement of its line, and the properties at the end.
TEST(CodeActionsTest, EncapsulatingAPublicFieldRenamesItInTheSameEdit) {
    TemporaryDirectory dir;
    WriteBytes(dir / "P.vbp", "Type=Exe\r\nClass=Circle; Circle.cls\r\n");
    const std::string circle =
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\nAttribute VB_Name = "
        "\"Circle\"\r\nOption Explicit\r\nPublic Title As String\r\n\r\nSub Draw()\r\nEnd Sub\r\n";
    WriteBytes(dir / "Circle.cls", circle);
    const std::string uri = "file://" + (dir / "Circle.cls").string();
    const ServerRun run = ScriptedClient()
                              .Start()
                              .Notify("textDocument/didOpen", Open(uri, circle))
                              .Request(2, "textDocument/codeAction", ActionsAt(uri, 6))
                              .Stop()
                              .Run();
    const JsonValue action = FirstAction(run, 2);
    ASSERT_EQ(action["title"].AsString(), "Encapsulate field Title");
    const JsonValue::Array* edits = action["edit"]["changes"][uri].AsArray();
    ASSERT_NE(edits, nullptr);
    // Both parts must be in one edit. With the property alone, the class would declare Title
    // twice; with the field alone, users of the class would lose it.
    ASSERT_EQ(edits->size(), 2u);
    EXPECT_EQ((*edits)[0]["range"]["start"]["line"].AsInteger(), 6);
    EXPECT_EQ((*edits)[0]["range"]["end"]["line"].AsInteger(), 7);
    EXPECT_EQ((*edits)[0]["newText"].AsString(), "Private m_Title As String\r\n");
    EXPECT_NE((*edits)[1]["newText"].AsString().find("Public Property Get Title() As String"),
              std::string::npos);
    // The property must read the field under its new name, or it would call itself.
    EXPECT_NE((*edits)[1]["newText"].AsString().find("Title = m_Title"), std::string::npos);
}

// Input handed out in stages: each stage's action runs once the server waits for more, that
// is when everything before it was handled, and then its messages come.
class StagedInput final : public ByteInput {
  public:
    // Appends a stage and takes the messages' text at once; `before` is kept and called later,
    // from Read(). An empty `before` means that there is nothing to do first.
    void Add(std::function<void()> before, const ScriptedClient& messages) {
        stages_.push_back({messages.Text(), std::move(before)});
    }
    // Gives 0 when nothing may be handed out without waiting, nothing at the end of the last
    // stage, and otherwise the number of bytes copied. It does not run past the end of a stage, so
    // bytes of two stages do not mix in one call.
    std::optional<std::size_t> Read(char* buffer, std::size_t size, bool wait) override {
        // A loop and not a single step, so that a stage without bytes at the current position is
        // passed over, as long as another one follows it in the list.
        while (stage_ < stages_.size() && at_ == stages_[stage_].bytes.size()) {
            // A call that does not wait may come while earlier messages are still being handled.
            // Moving on then would change the files under a request that should see the old ones.
            if (!wait) return 0;
            ++stage_;
            at_ = 0;
            started_ = false;
        }
        if (stage_ >= stages_.size()) return std::nullopt;
        Stage& current = stages_[stage_];
        if (!started_) {
            // The same rule for a stage whose action has not run yet, which includes the first
            // one.
            if (!wait) return 0;
            // Checked because calling an empty std::function throws.
            if (current.before) current.before();
            started_ = true;
        }
        // A small buffer gets the stage in pieces: 10 bytes read with a size of 4 come as 4, 4 and
        // 2.
        const std::size_t n = std::min(size, current.bytes.size() - at_);
        std::memcpy(buffer, current.bytes.data() + at_, n);
        at_ += n;
        return n;
    }

  private:
    // The bytes of some messages and the action that must run before the first of them is handed
    // out.
    struct Stage {
        std::string bytes;
        std::function<void()> before;
    };
    std::vector<Stage> stages_;
    // The current stage; equal to the number of stages once the input has ended.
    std::size_t stage_ = 0;
    // How many bytes of the current stage have been handed out.
    std::size_t at_ = 0;
    // Whether the current stage's action has run. Without it, a stage read in several pieces would
    // run its action before each piece.
    bool started_ = false;
};

// A watched file's event, or a saved document, drops what was read from that file and
// nothing else: a file changed behind the server's back (its time kept) is read again only
// when an event names it.
TEST(CodeActionsTest, AWatchedFileDropsOnlyWhatWasReadFromIt) {
    // Everything happens in one session, because what is tested is what the server remembers
    // between requests. The second stage changes the interface on disk before its messages are
    // handed out.
    TemporaryDirectory dir;
    WriteBytes(dir / "P.vbp", "Type=Exe\r\nClass=IShape; IShape.cls\r\nClass=C; C.cls\r\n");
    const std::string shape =
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\nAttribute VB_Name = "
        "\"IShape\"\r\nPublic Sub Draw()\r\nEnd Sub\r\n";
    WriteBytes(dir / "IShape.cls", shape);
    const std::string module =
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\nAttribute VB_Name = "
        "\"C\"\r\nImplements IShape\r\n";
    WriteBytes(dir / "C.cls", module);
    const std::string uri = "file://" + (dir / "C.cls").string();
    // Builds the event for one file; type 2 is the protocol's "changed".
    const auto watched = [&](const char* name) {
        return Json(std::string(R"({"changes":[{"type":2,"uri":"file://)") + (dir / name).string() +
                    R"("}]})");
    };
    // The interface gains a member; its time stays, so only an event can tell.
    const auto grow = [&] {
        // Taken before the write and put back after it, because writing sets a new time, and the
        // server could then notice the change without an event.
        const auto time = std::filesystem::last_write_time(dir / "IShape.cls");
        WriteBytes(dir / "IShape.cls", shape + "Public Sub Erase()\r\nEnd Sub\r\n");
        std::filesystem::last_write_time(dir / "IShape.cls", time);
    };
    StagedInput input;
    input.Add({}, ScriptedClient()
                      .Start()
                      .Notify("textDocument/didOpen", Open(uri, module))
                      .Request(2, "textDocument/codeAction", ActionsAt(uri, 5)));
    // Request 3 comes after an event for another file and after saving C.cls itself, request 4
    // after the event for the interface. The order is the test: with the last event earlier,
    // request 3 would already see the new member.
    input.Add(grow, ScriptedClient()
                        .Notify("workspace/didChangeWatchedFiles", watched("Other.bas"))
                        .Notify("textDocument/didSave",
                                Json(R"({"textDocument":{"uri":")" + uri + R"("}})"))
                        .Request(3, "textDocument/codeAction", ActionsAt(uri, 5))
                        .Notify("workspace/didChangeWatchedFiles", watched("IShape.cls"))
                        .Request(4, "textDocument/codeAction", ActionsAt(uri, 5))
                        .Stop());
    const ServerRun run = ScriptedClient::RunServer(input);
    const auto written = [&](std::int64_t id) {
        const JsonValue action = FirstAction(run, id);
        EXPECT_EQ(action["title"].AsString(), "Implement IShape");
        return std::string(action["edit"]["changes"][uri].AsArray()->at(0)["newText"].AsString());
    };
    // This request was answered before the interface grew, so it is the state to compare with.
    EXPECT_EQ(written(2).find("IShape_Erase"), std::string::npos);
    EXPECT_EQ(written(3).find("IShape_Erase"), std::string::npos)
        << "an event for another file, and the saved module, keep the interface read";
    // The stub for the new member shows that the file was read again.
    EXPECT_NE(written(4).find("Private Sub IShape_Erase()"), std::string::npos);
}

// A .bas that gives the other modules nothing is not kept, only watched: when it comes to
// declare an Enum, an event for it reads it again, and a field of that Enum is no object.
TEST(CodeActionsTest, AModuleLeftOutIsReadAgainWhenItChanges) {
    // The server has to remember that Shared.bas belongs to the project even though it took
    // nothing from it; otherwise the event would concern a file it does not know.
    TemporaryDirectory dir;
    WriteBytes(dir / "P.vbp", "Type=Exe\r\nModule=Shared; Shared.bas\r\nClass=C; C.cls\r\n");
    const std::string shared =
        "Attribute VB_Name = \"Shared\"\r\nPublic Sub Paint()\r\nEnd Sub\r\n";
    WriteBytes(dir / "Shared.bas", shared);
    const std::string module =
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\nAttribute VB_Name = "
        "\"C\"\r\nPrivate mColour As Colour\r\n";
    WriteBytes(dir / "C.cls", module);
    const std::string uri = "file://" + (dir / "C.cls").string();
    const auto declareEnum = [&] {
        // The time is restored after the write, so the event is the one sign of the change.
        const auto time = std::filesystem::last_write_time(dir / "Shared.bas");
        WriteBytes(dir / "Shared.bas", shared + "Public Enum Colour\r\n    Red\r\nEnd Enum\r\n");
        std::filesystem::last_write_time(dir / "Shared.bas", time);
    };
    // The first request is answered while no Enum exists, the second after the event, in the same
    // session.
    StagedInput input;
    input.Add({}, ScriptedClient()
                      .Start()
                      .Notify("textDocument/didOpen", Open(uri, module))
                      .Request(2, "textDocument/codeAction", ActionsAt(uri, 5)));
    input.Add(declareEnum, ScriptedClient()
                               .Notify("workspace/didChangeWatchedFiles",
                                       Json(std::string(R"({"changes":[{"type":2,"uri":"file://)") +
                                            (dir / "Shared.bas").string() + R"("}]})"))
                               .Request(3, "textDocument/codeAction", ActionsAt(uri, 5))
                               .Stop());
    const ServerRun run = ScriptedClient::RunServer(input);
    const auto newText = [&](std::int64_t id) {
        const JsonValue action = FirstAction(run, id);
        return std::string(action["edit"]["changes"][uri].AsArray()->at(0)["newText"].AsString());
    };
    // While Colour is unknown it is taken for a class, whose property is written with Set.
    EXPECT_NE(newText(2).find("Property Set Colour("), std::string::npos) << newText(2);
    // Once the Enum has been read, the field holds a plain value, and its property is written with
    // Let.
    EXPECT_NE(newText(3).find("Property Let Colour("), std::string::npos) << newText(3);
}

// A client that takes no CodeAction literals gets Commands, as the protocol says: an action
// runs as stubsmith.applyCodeAction, whose edit the server sends with workspace/applyEdit.
TEST(CodeActionsTest, AClientWithoutLiteralsGetsCommands) {
    ScriptedClient client;
    // The last argument leaves out the support for CodeAction literals; workspace/applyEdit is
    // announced, as the server needs it to deliver the edit of a command.
    client.Start(R"({"workspace":{"applyEdit":true}})", "null", false)
        .Notify("textDocument/didOpen", Open(kUri, kModule))
        .Request(2, "textDocument/codeAction", ActionsAt(kUri, 2));
    // Runs a copy, so that the script can be continued with the command that this run returns.
    const ServerRun offered = ScriptedClient(client).Stop().Run();
    const JsonValue::Array* commands = offered.ResponseTo(2)["result"].AsArray();
    ASSERT_TRUE(commands);
    ASSERT_EQ(commands->size(), 2u);
    // In a Command, "command" is the name itself as text; in a CodeAction it would be an object.
    // This tells the two apart, along with the missing "edit" and "kind".
    const JsonValue fill = commands->at(0);
    EXPECT_EQ(fill["title"].AsString(), "Fill in the skeleton");
    EXPECT_EQ(fill["command"].AsString(), "stubsmith.applyCodeAction");
    EXPECT_FALSE(fill.Find("edit"));
    EXPECT_FALSE(fill.Find("kind")) << "a Command, not a CodeAction";
    EXPECT_EQ(commands->at(1)["command"].AsString(), "stubsmith.generate");
    // Sends the arguments back untouched, as a client does, without knowing what they mean.
    const JsonValue run =
        JsonValue::MakeObject({{"command", fill["command"]}, {"arguments", fill["arguments"]}});
    client.Request(3, "workspace/executeCommand", run);
    // The same command is sent before and after this change. The first must be applied; the second
    // refers to a version that is gone and must be refused.
    client.Notify("textDocument/didChange", Change(kUri, 2, Range(0, 0, 0, 0), "'\r\n"));
    client.Request(4, "workspace/executeCommand", run);
    const ServerRun done = client.Stop().Run();
    EXPECT_TRUE(done.ResponseTo(3).Find("result")) << ToJson(done.ResponseTo(3));
    const std::vector<JsonValue> applied = done.Sent("workspace/applyEdit");
    // One edit for two commands, since the second ended in an error.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0]["params"]["label"].AsString(), "Fill in the skeleton");
    const JsonValue edit = applied[0]["params"]["edit"]["changes"][kUri].AsArray()->at(0);
    // The same range and text as a client with literals would find in the action's edit.
    EXPECT_EQ(edit["range"], Range(2, 0, 4, 0));
    EXPECT_TRUE(edit["newText"].AsString().starts_with(
        "Public Function Total(ByVal n As Long) As Long\r\n"));
    EXPECT_EQ(done.ResponseTo(4)["error"]["code"].AsInteger(), -32801) << "changed since";
    // Without workspace/applyEdit the command says why it cannot run.
    const ServerRun refused = ScriptedClient()
                                  .Start("{}", "null", false)
                                  .Notify("textDocument/didOpen", Open(kUri, kModule))
                                  .Request(3, "workspace/executeCommand", run)
                                  .Stop()
                                  .Run();
    EXPECT_NE(refused.ResponseTo(3)["error"]["message"].AsString().find("applyEdit"),
              std::string::npos);
}

// The options of implement, handlers and encapsulate come as the command line layers them:
// the user's SBW.INI, then the project's Stubsmith.ini over it.
TEST(CodeActionsTest, TheStubActionsReadTheProjectsOptionsFile) {
    // Two directories, so that the user's options and the project's lie apart and each can be seen
    // to work: 8 spaces from the one, 2 from the other.
    TemporaryDirectory dir;
    TemporaryDirectory home;
    WriteBytes(home / "SBW.INI", "[Options]\r\nTabSpaces=8\r\n");
    WriteBytes(dir / "P.vbp", "Type=Exe\r\nClass=IShape; IShape.cls\r\nClass=C; C.cls\r\n");
    WriteBytes(dir / "Stubsmith.ini", "[Options]\r\nTabSpaces=2\r\n");
    WriteBytes(dir / "IShape.cls",
               "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\nAttribute VB_Name = "
               "\"IShape\"\r\nPublic Sub Draw()\r\nEnd Sub\r\n");
    const std::string module =
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\nAttribute VB_Name = "
        "\"C\"\r\nImplements IShape\r\n";
    WriteBytes(dir / "C.cls", module);
    const std::string uri = "file://" + (dir / "C.cls").string();
    LanguageServerEnvironment environment;
    // The server asks for the program's directory through this function, which here leads it to
    // the SBW.INI written above.
    environment.programDirectory = [&] { return home.path().string(); };
    // Calling it with false deletes the project's file for good, so the call with true has to come
    // first.
    const auto newText = [&](bool withProjectFile) {
        if (!withProjectFile) std::filesystem::remove(dir / "Stubsmith.ini");
        const ServerRun run = ScriptedClient()
                                  .Start("{}", R"({"skeleton":{"errorHandler":1}})")
                                  .Notify("textDocument/didOpen", Open(uri, module))
                                  .Request(2, "textDocument/codeAction", ActionsAt(uri, 5))
                                  .Stop()
                                  .Run(SIZE_MAX, environment);
        const JsonValue action = FirstAction(run, 2);
        EXPECT_EQ(action["title"].AsString(), "Implement IShape");
        return std::string(action["edit"]["changes"][uri].AsArray()->at(0)["newText"].AsString());
    };
    const std::string project = newText(true);
    // Two spaces: the project's file wins over the 8 of the user's.
    EXPECT_NE(project.find("\r\n  On Error Resume Next\r\n"), std::string::npos) << project;
    const std::string user = newText(false);
    // With the project's file gone, the user's 8 spaces take effect.
    EXPECT_NE(user.find("\r\n        On Error Resume Next\r\n"), std::string::npos) << user;
}

// stubsmith.languageLevel stands over the options files and the level a project shows, as
// the command line's --language does; the reserved words of a level show it.
TEST(CodeActionsTest, TheLanguageLevelSettingStandsOverTheOptions) {
    // The options file lies beside M.bas and applies to it; the untitled document has no folder
    // and is not touched by it. The rows use this to test the setting with and without a file.
    TemporaryDirectory dir;
    WriteBytes(dir / "Stubsmith.ini", "[Options]\r\nLanguageLevel=6\r\n");
    // Valid where Event is a free name, and worth one diagnostic where it is reserved, so the
    // number of diagnostics tells the level.
    const std::string module = "Option Explicit\r\nSub Event()\r\nEnd Sub\r\n";
    const std::string inProject = "file://" + (dir / "M.bas").string();
    WriteBytes(dir / "M.bas", module);
    struct Row {
        const char* what;
        std::string uri;
        const char* options;
        bool reserved;  // Event is a reserved word from level 6 on
        bool logged;    // a setting that is no level is logged
    };
    // The level 4 row shows the precedence: the file asks for 6, which would give a diagnostic,
    // and the setting takes it away. In the last row 9 is not accepted, so the result is that of
    // no setting, plus a message.
    const Row rows[] = {
        {"no setting, no options", kUri, R"({"diagnostics":true})", false, false},
        {"the setting", kUri, R"({"diagnostics":true,"languageLevel":6})", true, false},
        {"5 means 6, as text too", kUri, R"({"diagnostics":true,"languageLevel":"5"})", true,
         false},
        {"the project's file", inProject, R"({"diagnostics":true})", true, false},
        {"the setting over the file", inProject, R"({"diagnostics":true,"languageLevel":4})", false,
         false},
        {"no level", kUri, R"({"diagnostics":true,"languageLevel":9})", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ServerRun run = ScriptedClient()
                                  .Start("{}", row.options)
                                  .Notify("textDocument/didOpen", Open(row.uri, module))
                                  .Request(2, "textDocument/codeAction", ActionsAt(row.uri, 0))
                                  .Stop()
                                  .Run();
        const std::vector<JsonValue> published = run.Sent("textDocument/publishDiagnostics");
        // A list is published even when it is empty, so one publication is expected in every row.
        ASSERT_EQ(published.size(), 1u);
        const JsonValue::Array* diagnostics = published[0]["params"]["diagnostics"].AsArray();
        EXPECT_EQ(diagnostics->size(), row.reserved ? 1u : 0u) << ToJson(published[0]);
        bool logged = false;
        for (const JsonValue& message : run.Sent("window/logMessage")) {
            // Gathered over all the messages, since others may be logged as well; the start of the
            // text identifies the one about the level.
            logged |= message["params"]["message"].AsString().starts_with(
                "stubsmith.languageLevel: 9 is no language level");
        }
        EXPECT_EQ(logged, row.logged);
    }
    // Changed by didChangeConfiguration, the diagnostics follow.
    const ServerRun changed = ScriptedClient()
                                  .Start("{}", R"({"diagnostics":true})")
                                  .Notify("textDocument/didOpen", Open(kUri, module))
                                  .Request(2, "textDocument/codeAction", ActionsAt(kUri, 0))
                                  .Notify("workspace/didChangeConfiguration",
                                          Json(R"({"settings":{"stubsmith":{"languageLevel":7}}})"))
                                  .Request(3, "textDocument/codeAction", ActionsAt(kUri, 0))
                                  .Stop()
                                  .Run();
    const std::vector<JsonValue> published = changed.Sent("textDocument/publishDiagnostics");
    // Two publications: the new setting must cause one by itself, without an edit or a reopened
    // document.
    ASSERT_EQ(published.size(), 2u);
    EXPECT_TRUE(published[0]["params"]["diagnostics"].AsArray()->empty());
    EXPECT_EQ(published[1]["params"]["diagnostics"].AsArray()->size(), 1u);
}

// Of a standard module the projects read keep what other modules take from it, its Types and
// Enums: a field of an Enum of another module is no object, its property a Let.
TEST(CodeActionsTest, AnEnumOfAnotherModuleIsNoObject) {
    // Two fields of types that C.cls does not declare: Colour is an Enum in Shared.bas, and Shape
    // is declared nowhere in the project. The first must be treated as a value, the second as an
    // object.
    TemporaryDirectory dir;
    WriteBytes(dir / "P.vbp", "Type=Exe\r\nModule=Shared; Shared.bas\r\nClass=C; C.cls\r\n");
    WriteBytes(dir / "Shared.bas",
               "Attribute VB_Name = \"Shared\"\r\nPublic Enum Colour\r\n    Red\r\nEnd Enum\r\n"
               "Public Sub Paint()\r\nEnd Sub\r\n");
    const std::string module =
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\nAttribute VB_Name = "
        "\"C\"\r\nPrivate mColour As Colour\r\nPrivate mShape As Shape\r\n";
    WriteBytes(dir / "C.cls", module);
    const std::string uri = "file://" + (dir / "C.cls").string();
    const ServerRun run = ScriptedClient()
                              .Start()
                              .Notify("textDocument/didOpen", Open(uri, module))
                              .Request(2, "textDocument/codeAction", ActionsAt(uri, 5))
                              .Request(3, "textDocument/codeAction", ActionsAt(uri, 6))
                              .Stop()
                              .Run();
    // Gives the text of the first edit of request `id`; a failure below prints it, so the
    // properties written can be read.
    const auto newText = [&](std::int64_t id) {
        const JsonValue action = FirstAction(run, id);
        return std::string(action["edit"]["changes"][uri].AsArray()->at(0)["newText"].AsString());
    };
    const std::string colour = newText(2);
    EXPECT_NE(colour.find("Property Let Colour("), std::string::npos) << colour;
    // Set would be wrong for an Enum, so it must not stand beside the Let either.
    EXPECT_EQ(colour.find("Property Set"), std::string::npos) << colour;
    EXPECT_NE(newText(3).find("Property Set Shape("), std::string::npos) << newText(3);
}

// A module that several project files at one level name: the first by name is taken, and the
// user is told once.
TEST(CodeActionsTest, SeveralProjectsNamingAModuleAreShownOnce) {
    // B.vbp is written before A.vbp, so that taking the first file created and taking the first by
    // name give different results.
    TemporaryDirectory dir;
    WriteBytes(dir / "B.vbp", "Type=Exe\r\nModule=M; M.bas\r\n");
    WriteBytes(dir / "A.vbp", "Type=Exe\r\nModule=M; M.bas\r\n");
    const std::string module = "Attribute VB_Name = \"M\"\r\nSub Go()\r\nEnd Sub\r\n";
    WriteBytes(dir / "M.bas", module);
    const std::string uri = "file://" + (dir / "M.bas").string();
    // Two requests for the same module, so the choice of project is needed twice; the message may
    // still appear once.
    const ServerRun run = ScriptedClient()
                              .Start()
                              .Notify("textDocument/didOpen", Open(uri, module))
                              .Request(2, "textDocument/codeAction", ActionsAt(uri, 1))
                              .Request(3, "textDocument/codeAction", ActionsAt(uri, 1))
                              .Stop()
                              .Run();
    const std::vector<JsonValue> shown = run.Sent("window/showMessage");
    ASSERT_EQ(shown.size(), 1u);
    // In the protocol, type 2 is a warning.
    EXPECT_EQ(shown[0]["params"]["type"].AsInteger(), 2);
    EXPECT_EQ(shown[0]["params"]["message"].AsString(),
              "several projects name M.bas: A.vbp is taken, not B.vbp");
    // The ambiguity does not stop the work: the second request still gets its action.
    EXPECT_EQ(FirstAction(run, 3)["title"].AsString(), "Fill in the skeleton");
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// One module with three faults, opened first without the setting and then with it. Switching the
// setting off in mid-session must publish an empty list, because a client keeps what it was last
// sent for a document.
TEST(DiagnosticsTest, OffByDefaultOnWithTheSettingAndTakenBack) {
    const std::string module =
        "Option Explicit\r\nPublic Sub Print()\r\nEnd Sub\r\nSub Twice()\r\nEnd Sub\r\n"
        "Sub Twice()\r\nEnd Sub\r\nSub Order(Optional a, b)\r\nEnd Sub\r\n";
    const ServerRun off =
        ScriptedClient().Start().Notify("textDocument/didOpen", Open(kUri, module)).Stop().Run();
    EXPECT_TRUE(off.Sent("textDocument/publishDiagnostics").empty());
    const ServerRun on = ScriptedClient()
                             .Start("{}", R"({"diagnostics":true})")
                             .Notify("textDocument/didOpen", Open(kUri, module))
                             .Request(5, "textDocument/codeAction", ActionsAt(kUri, 0))
                             .Notify("workspace/didChangeConfiguration",
                                     Json(R"({"settings":{"stubsmith":{"diagnostics":false}}})"))
                             .Stop()
                             .Run();
    const std::vector<JsonValue> published = on.Sent("textDocument/publishDiagnostics");
    // The first publication follows the opening, the second the switch to false.
    ASSERT_EQ(published.size(), 2u);
    // Line and message of each diagnostic, in the order published, which is also the order of the
    // lines.
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (const JsonValue& diagnostic : *published[0]["params"]["diagnostics"].AsArray()) {
        found.emplace_back(*diagnostic["range"]["start"]["line"].AsInteger(),
                           std::string(diagnostic["message"].AsString()));
        EXPECT_EQ(diagnostic["source"].AsString(), "stubsmith");
    }
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].first, 1);
    EXPECT_NE(found[0].second.find("reserved word"), std::string::npos);
    EXPECT_EQ(found[1].first, 5);
    EXPECT_NE(found[1].second.find("already (line 4)"), std::string::npos);
    EXPECT_EQ(found[2].first, 7);
    EXPECT_NE(found[2].second.find("after an Optional"), std::string::npos);
    EXPECT_TRUE(published[1]["params"]["diagnostics"].AsArray()->empty()) << "taken back";
}

// A handler whose parameters are not its event's is a warning at the handler's line; a
// handler that matches, and a procedure that handles nothing, are none.
TEST(DiagnosticsTest, AHandlerWhoseSignatureDiffersFromItsEvent) {
    // The form's description names cmdGo as a command button, and that is what makes cmdGo_Click a
    // handler. No project file is needed for it.
    TemporaryDirectory dir;
    const std::string form =
        "VERSION 5.00\r\nBegin VB.Form F\r\n   Caption = \"F\"\r\n   Begin VB.CommandButton "
        "cmdGo\r\n      Caption = \"Go\"\r\n   End\r\nEnd\r\nAttribute VB_Name = \"F\"\r\n"
        "Private Sub cmdGo_Click(ByVal x As Integer)\r\nEnd Sub\r\n"
        "Private Sub cmdGo_GotFocus()\r\nEnd Sub\r\nPrivate Sub Helper(ByVal y As Long)\r\nEnd "
        "Sub\r\n";
    WriteBytes(dir / "F.frm", form);
    const std::string uri = "file://" + (dir / "F.frm").string();
    const ServerRun run = ScriptedClient()
                              .Start("{}", R"({"diagnostics":true})")
                              .Notify("textDocument/didOpen", Open(uri, form))
                              .Request(2, "textDocument/codeAction", ActionsAt(uri, 0))
                              .Stop()
                              .Run();
    const std::vector<JsonValue> published = run.Sent("textDocument/publishDiagnostics");
    ASSERT_EQ(published.size(), 1u);
    const JsonValue::Array* diagnostics = published[0]["params"]["diagnostics"].AsArray();
    // One out of three procedures: cmdGo_GotFocus has the empty list of its event, and Helper does
    // not name a control and an event.
    ASSERT_EQ(diagnostics->size(), 1u) << ToJson(published[0]);
    const JsonValue& diagnostic = diagnostics->at(0);
    EXPECT_EQ(diagnostic["range"], Range(8, 0, 8, 43));
    EXPECT_TRUE(diagnostic["message"].AsString().starts_with(
        "cmdGo_Click: implemented with a different signature: the module has"))
        << diagnostic["message"].AsString();
}

}  // namespace
}  // namespace stubsmith
