// The agent server: the Model Context Protocol's lifecycle, and the tools.
#include "lsp/agent_server.h"

#include <signal.h>

#include <ostream>

#include "operations/description_format.h"
#include "operations/json_value.h"
#include "system/text_encoding.h"

namespace stubsmith {

namespace {

constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;

// The revisions a client may ask for, newest first; the server's own is the first.
constexpr std::string_view kKnownVersions[] = {kAgentProtocolVersion, "2025-03-26", "2024-11-05"};

// What a tool takes besides what every tool that writes takes.
enum class ToolKind { kGenerate, kInsert, kMembers, kImplement, kHandlers, kEncapsulate };

struct Tool {
    std::string_view name;
    std::string_view title;
    ToolKind kind;
    std::string_view description;
};

constexpr Tool kTools[] = {
    {"generate", "Generate procedures", ToolKind::kGenerate,
     "Writes the Visual Basic code of the procedures of a description (the JSON that "
     "stubsmith-cli generate reads): declaration, locals, error handler, trace statements, "
     "banner, property backing variable. Returns the code; changes nothing."},
    {"insert", "Insert procedures into a module", ToolKind::kInsert,
     "Inserts the procedures of a description into a module of a VB project (project and "
     "component) or into one module file (module), as stubsmith-cli insert does: "
     "declarations with the declarations, procedures at the end. A dry run by default: "
     "returns the unified diff of what it would do and changes nothing; write: true writes "
     "the module."},
    {"members", "List what a module can get", ToolKind::kMembers,
     "Lists, as JSON, the interfaces a module implements and their members, the event "
     "sources it can handle (controls, WithEvents variables, the module itself) and their "
     "events, and its fields, each with whether it is done already. Changes nothing."},
    {"implement", "Implement interfaces", ToolKind::kImplement,
     "Writes the members of the interfaces that a class implements and has not yet "
     "(all, or those named). A dry run by default (the diff); write: true writes the module."},
    {"handlers", "Add event handlers", ToolKind::kHandlers,
     "Writes event handlers for the named event sources (controls, WithEvents variables, "
     "Form or Class): the default event, the events named, or all. A dry run by default "
     "(the diff); write: true writes the module."},
    {"encapsulate", "Encapsulate fields", ToolKind::kEncapsulate,
     "Writes Property procedures for module-level fields (all without one, or those named). "
     "A dry run by default (the diff); write: true writes the module."},
};

JsonValue StringArraySchema(std::string_view description) {
    return JsonValue::MakeObject({{"type", "array"},
                                  {"items", JsonValue::MakeObject({{"type", "string"}})},
                                  {"description", description}});
}

JsonValue BoolSchema(std::string_view description) {
    return JsonValue::MakeObject({{"type", "boolean"}, {"description", description}});
}

JsonValue StringSchema(std::string_view description) {
    return JsonValue::MakeObject({{"type", "string"}, {"description", description}});
}

// The input schema of a tool. A description is the command line's own schema, its
// definitions lifted to the top so that its references still find them.
JsonValue InputSchema(const Tool& tool, const JsonValue& descriptionSchema) {
    JsonValue properties = JsonValue::MakeObject({});
    JsonValue required = JsonValue::MakeArray();
    JsonValue schema = JsonValue::MakeObject({{"type", "object"}});
    const bool takesDescription =
        tool.kind == ToolKind::kGenerate || tool.kind == ToolKind::kInsert;
    if (takesDescription) {
        JsonValue description = descriptionSchema;
        JsonValue definitions = description["$defs"];
        JsonValue::Object kept;
        for (JsonValue::Member& member : *description.AsObject()) {
            if (member.first != "$schema" && member.first != "$defs" && member.first != "$id") {
                kept.push_back(std::move(member));
            }
        }
        definitions.Set("description", JsonValue(std::move(kept)));
        schema.Set("$defs", std::move(definitions));
        properties.Set("description", JsonValue::MakeObject({{"$ref", "#/$defs/description"}}));
        required.Push("description");
        properties.Set("language",
                       JsonValue::MakeObject({{"enum", JsonValue(JsonValue::Array{4, 6, 7})},
                                              {"description",
                                               "the version of Visual Basic: 4, 6 (VB5/VB6) "
                                               "or 7 (VBA7)"}}));
    }
    if (tool.kind != ToolKind::kGenerate) {
        properties.Set("project", StringSchema("the project file (.vbp); with component"));
        properties.Set("component",
                       StringSchema("the component's name as the project names it, in any case"));
        properties.Set("module", StringSchema("one module file, instead of project and component"));
    }
    if (tool.kind != ToolKind::kGenerate && tool.kind != ToolKind::kMembers) {
        properties.Set("write", BoolSchema("write the module; without it, a dry run that returns "
                                           "the diff and changes nothing"));
        properties.Set("backup", BoolSchema("keep the module's bytes in FILE~ before writing"));
        properties.Set("allowOutside",
                       BoolSchema("write a module outside the project's folder too"));
        properties.Set("force", BoolSchema("write also what clashes with names of the module"));
    }
    switch (tool.kind) {
        case ToolKind::kImplement:
            properties.Set("interfaces", StringArraySchema("only these interfaces"));
            break;
        case ToolKind::kHandlers:
            properties.Set("objects", StringArraySchema("the event sources: controls, WithEvents "
                                                        "variables, Form, Class"));
            properties.Set("events", StringArraySchema("these events; without them, the default "
                                                       "event (a control, the module) or every "
                                                       "one not handled (a WithEvents variable)"));
            properties.Set("allEvents", BoolSchema("every event of each source"));
            required.Push("objects");
            break;
        case ToolKind::kEncapsulate:
            properties.Set("fields", StringArraySchema("these fields; without them, every field "
                                                       "without a property"));
            properties.Set("readOnly", BoolSchema("Property Get only"));
            properties.Set("writeOnly", BoolSchema("Property Let or Set only"));
            break;
        default:
            break;
    }
    schema.Set("properties", std::move(properties));
    if (!required.AsArray()->empty()) schema.Set("required", std::move(required));
    schema.Set("additionalProperties", false);
    return schema;
}

class AgentServer {
  public:
    AgentServer(ByteOutput& output, const AgentServerEnvironment& environment)
        : output_(output), environment_(environment) {
        Result<JsonValue> schema = ParseJsonValue(DescriptionSchema());
        if (schema.ok()) descriptionSchema_ = std::move(*schema);
    }

    void Handle(std::string_view body);
    bool Done() const { return done_; }

  private:
    void Send(const JsonValue& message) {
        std::string line;
        AppendJson(line, message);  // never a raw line break: they are escaped in strings
        line += '\n';
        if (!output_.Write(line)) done_ = true;
    }
    void Respond(const JsonValue& id, JsonValue result) {
        Send(
            JsonValue::MakeObject({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}));
    }
    void RespondError(const JsonValue& id, int code, std::string message) {
        Send(JsonValue::MakeObject(
            {{"jsonrpc", "2.0"},
             {"id", id},
             {"error", JsonValue::MakeObject({{"code", code}, {"message", std::move(message)}})}}));
    }
    JsonValue Initialize(const JsonValue& params);
    JsonValue ListTools();
    void CallTool(const JsonValue& id, const JsonValue& params);

    ByteOutput& output_;
    const AgentServerEnvironment& environment_;
    JsonValue descriptionSchema_;
    bool initialized_ = false;
    bool done_ = false;
};

JsonValue AgentServer::Initialize(const JsonValue& params) {
    std::string_view version = kAgentProtocolVersion;
    for (const std::string_view known : kKnownVersions) {
        if (params["protocolVersion"].AsString() == known) version = known;
    }
    initialized_ = true;
    return JsonValue::MakeObject(
        {{"protocolVersion", version},
         {"capabilities",
          JsonValue::MakeObject({{"tools", JsonValue::MakeObject({{"listChanged", false}})}})},
         {"serverInfo",
          JsonValue::MakeObject(
              {{"name", "stubsmith"}, {"title", "Stubsmith"}, {"version", environment_.version}})},
         {"instructions",
          "Tools that write classic Visual Basic (VB4/5/6, VBA) code into the modules of VB "
          "projects: procedure skeletons from a description, interface members, event "
          "handlers and properties of fields. The tools that write make a dry run unless "
          "given write: true."}});
}

JsonValue AgentServer::ListTools() {
    JsonValue tools = JsonValue::MakeArray();
    for (const Tool& tool : kTools) {
        const bool writes = tool.kind != ToolKind::kGenerate && tool.kind != ToolKind::kMembers;
        tools.Push(JsonValue::MakeObject(
            {{"name", tool.name},
             {"title", tool.title},
             {"description", tool.description},
             {"inputSchema", InputSchema(tool, descriptionSchema_)},
             {"annotations", JsonValue::MakeObject({{"readOnlyHint", !writes},
                                                    {"destructiveHint", false},
                                                    {"idempotentHint", !writes},
                                                    {"openWorldHint", false}})}}));
    }
    return JsonValue::MakeObject({{"tools", std::move(tools)}});
}

void AgentServer::CallTool(const JsonValue& id, const JsonValue& params) {
    const std::string_view name = params["name"].AsString();
    const Tool* tool = nullptr;
    for (const Tool& each : kTools) {
        if (each.name == name) tool = &each;
    }
    if (!tool) return RespondError(id, kInvalidParams, "no such tool: " + std::string(name));
    const JsonValue& arguments = params["arguments"];
    if (!arguments.IsNull() && !arguments.IsObject()) {
        return RespondError(id, kInvalidParams, "arguments must be an object");
    }
    // What the schema allows, checked here as the command line cannot say it in these terms.
    const JsonValue schema = InputSchema(*tool, descriptionSchema_);
    if (const JsonValue::Object* given = arguments.AsObject()) {
        for (const JsonValue::Member& member : *given) {
            const JsonValue* property = schema["properties"].Find(member.first);
            if (!property) {
                return RespondError(
                    id, kInvalidParams,
                    std::string(name) + ": unknown argument \"" + member.first + "\"");
            }
            const std::string_view type = (*property)["type"].AsString();
            const JsonValue& value = member.second;
            const bool fits = type == "string"    ? value.IsString()
                              : type == "boolean" ? value.IsBool()
                              : type == "array"   ? value.IsArray()
                                                  : true;
            if (!fits) {
                return RespondError(
                    id, kInvalidParams,
                    std::string(name) + ": " + member.first + " must be a " + std::string(type));
            }
        }
    }
    if (const JsonValue::Array* required = schema["required"].AsArray()) {
        for (const JsonValue& field : *required) {
            if (!arguments.Find(field.AsString())) {
                return RespondError(
                    id, kInvalidParams,
                    std::string(name) + ": " + std::string(field.AsString()) + " is required");
            }
        }
    }

    std::vector<std::string> args;
    std::string input;
    const auto flag = [&](std::string_view argument, std::string_view option) {
        if (arguments[argument].AsBool()) args.emplace_back(option);
    };
    const auto valued = [&](std::string_view argument, std::string_view option) {
        if (arguments[argument].IsString()) {
            args.emplace_back(option);
            args.emplace_back(arguments[argument].AsString());
        }
    };
    const auto each = [&](std::string_view argument, std::string_view option) {
        if (const JsonValue::Array* list = arguments[argument].AsArray()) {
            for (const JsonValue& item : *list) {
                args.emplace_back(option);
                args.emplace_back(item.IsString() ? item.AsString() : ToJson(item));
            }
        }
    };
    static constexpr std::string_view kCommands[] = {"generate",  "insert",   "members",
                                                     "implement", "handlers", "encapsulate"};
    args.emplace_back(kCommands[static_cast<int>(tool->kind)]);
    if (tool->kind != ToolKind::kGenerate) {
        valued("project", "--project");
        valued("component", "--component");
        valued("module", "--module");
    }
    if (tool->kind != ToolKind::kGenerate && tool->kind != ToolKind::kMembers) {
        if (!arguments["write"].AsBool()) args.emplace_back("--dry-run");
        flag("backup", "--backup");
        flag("allowOutside", "--allow-outside");
        flag("force", "--force");
    }
    if (const std::optional<std::int64_t> language = arguments["language"].AsInteger()) {
        args.emplace_back("--language");
        args.emplace_back(std::to_string(*language));
    }
    switch (tool->kind) {
        case ToolKind::kMembers:
            args.emplace_back("--json");
            break;
        case ToolKind::kImplement:
            each("interfaces", "--interface");
            break;
        case ToolKind::kHandlers:
            each("objects", "--object");
            each("events", "--event");
            flag("allEvents", "--all-events");
            break;
        case ToolKind::kEncapsulate:
            each("fields", "--field");
            flag("readOnly", "--read-only");
            flag("writeOnly", "--write-only");
            break;
        default:
            break;
    }
    if (tool->kind == ToolKind::kGenerate || tool->kind == ToolKind::kInsert) {
        input = ToJson(arguments["description"]);
        args.emplace_back("-");
    }
    const CommandOutcome outcome = environment_.runCommand(args, input);
    JsonValue content = JsonValue::MakeArray();
    // Code and diffs are module text, in Windows-1252; what goes out is UTF-8.
    std::string text = tool->kind == ToolKind::kMembers ? outcome.out : Cp1252ToUtf8(outcome.out);
    if (!text.empty()) {
        content.Push(JsonValue::MakeObject({{"type", "text"}, {"text", text}}));
    }
    if (!outcome.err.empty()) {
        content.Push(JsonValue::MakeObject({{"type", "text"}, {"text", outcome.err}}));
    }
    if (content.AsArray()->empty()) {
        content.Push(JsonValue::MakeObject({{"type", "text"}, {"text", "(nothing to do)"}}));
    }
    JsonValue result =
        JsonValue::MakeObject({{"content", std::move(content)}, {"isError", outcome.status != 0}});
    if (tool->kind == ToolKind::kMembers && outcome.status == 0) {
        if (Result<JsonValue> listing = ParseJsonValue(outcome.out); listing.ok()) {
            result.Set("structuredContent", std::move(*listing));
        }
    }
    Respond(id, std::move(result));
}

void AgentServer::Handle(std::string_view body) {
    Result<JsonValue> parsed = ParseJsonValue(body);
    if (!parsed.ok()) return RespondError(JsonValue(), kParseError, parsed.error().message);
    const JsonValue& message = *parsed;
    const JsonValue* id = message.Find("id");
    const bool idValid = id && (id->IsNumber() || id->IsString());
    if (!message.IsObject() || message["jsonrpc"].AsString() != "2.0") {
        return RespondError(idValid ? *id : JsonValue(), kInvalidRequest,
                            "a message must be a JSON-RPC 2.0 object");
    }
    const JsonValue* method = message.Find("method");
    if (!method) return;  // a response: the server asks nothing
    if (!method->IsString()) {
        return RespondError(idValid ? *id : JsonValue(), kInvalidRequest,
                            "\"method\" must be a string");
    }
    if (!id) return;  // notifications: initialized, cancelled, roots changed ... need nothing
    if (!idValid) {
        return RespondError(JsonValue(), kInvalidRequest, "\"id\" must be a number or a string");
    }
    const std::string_view name = method->AsString();
    const JsonValue& params = message["params"];
    if (name == "initialize") return Respond(*id, Initialize(params));
    if (name == "ping") return Respond(*id, JsonValue::MakeObject({}));
    if (!initialized_) return RespondError(*id, kInvalidRequest, "initialize comes first");
    if (name == "tools/list") return Respond(*id, ListTools());
    if (name == "tools/call") return CallTool(*id, params);
    RespondError(*id, kMethodNotFound, "no such method: " + std::string(name));
}

}  // namespace

int RunAgentServer(ByteInput& input, ByteOutput& output, std::ostream& log,
                   const AgentServerEnvironment& environment) {
    signal(SIGPIPE, SIG_IGN);
    AgentServer server(output, environment);
    LineFramedReader reader(input, log, environment.messageLimit);
    std::string body;
    while (!server.Done() && reader.Next(body, true) == HeaderFramedReader::Status::kMessage) {
        server.Handle(body);
    }
    return 0;
}

}  // namespace stubsmith
