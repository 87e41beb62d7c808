// The command line: argument handling and the commands.
#include "cli/cli.h"

#include <istream>
#include <iterator>
#include <ostream>
#include <span>

#include "cli/description_reader.h"
#include "options/options_file.h"
#include "platform/application.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "wizard/finish.h"
#include "wizard/options_store.h"

#ifndef STUBSMITH_VERSION
#error "STUBSMITH_VERSION must be defined by the build"
#endif

namespace stubsmith {

namespace {

constexpr std::string_view kVersion = STUBSMITH_VERSION;
constexpr std::string_view kStdinName = "<stdin>";

struct CommandContext {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    const CliEnvironment& environment;
};

/// One subcommand: how it is called and what runs it with its operands.
struct Command {
    std::string_view name;
    std::string_view operands;  ///< as the usage line shows them
    int operandCount;
    std::string_view summary;  ///< one line for the command list
    std::string_view help;     ///< the rest of the command's own help
    int (*run)(const CommandContext& context, std::span<const std::string> operands);
};

void PrintError(std::ostream& err, std::string_view message) {
    err << kCliName << ": error: " << message << '\n';
}

void PrintWarning(std::ostream& err, std::string_view message) {
    err << kCliName << ": warning: " << message << '\n';
}

int UsageError(std::ostream& err, std::string_view message) {
    PrintError(err, message);
    err << "Try '" << kCliName << " --help' for more information.\n";
    return kExitUsage;
}

/// The fixed load message with the line and the reason after it, for a person fixing the
/// file: "Error while loading file SBW.INI:2: remark line 21 is above 20".
std::string LoadFailure(const std::filesystem::path& path, const Error& error) {
    // The path as the system spells it: the shown message holds it in Windows-1252.
    std::string text = Cp1252ToUtf8(kMsgErrorLoadingFile) + path.string();
    if (error.line > 0) text += ":" + std::to_string(error.line);
    return text + ": " + error.detail;
}

int Generate(const CommandContext& context, std::span<const std::string> operands) {
    const std::string& source = operands[0];
    const bool fromStdin = source == "-";
    const std::string name = fromStdin ? std::string(kStdinName) : source;

    std::string json;
    if (fromStdin) {
        json.assign(std::istreambuf_iterator<char>(context.in), std::istreambuf_iterator<char>());
        if (context.in.bad()) {
            PrintError(context.err, name + ": cannot read standard input");
            return kExitUsage;
        }
    } else {
        Result<std::string> read = ReadFileBytes(source);
        if (!read.ok()) {
            PrintError(context.err, name + ": cannot read file (" + read.error().message + ")");
            return kExitUsage;
        }
        json = std::move(*read);
    }

    const CliEnvironment& environment = context.environment;
    const std::string author =
        environment.authorName ? environment.authorName() : Application().DefaultAuthorName();
    StreamMessageBoxService warnings(context.err);
    // An options file named by the description lies beside it (standard input: the current
    // directory). A failing line is reported and generation goes on with what was read.
    const std::filesystem::path base =
        fromStdin ? std::filesystem::path() : std::filesystem::path(source).parent_path();
    const OptionsFileLoader loadOptions = [&](const std::string& file,
                                              WizardOptions& options) -> Result<void> {
        const std::filesystem::path path = base / file;
        if (!FileExists(path)) {
            const Result<std::string> read = ReadFileBytes(path);
            return Error{"cannot read " + path.string() + " (" +
                         (read.ok() ? std::string("not a file") : read.error().message) + ")"};
        }
        CollectingSink shown;  // the warning below says it all in one line
        const Result<OptionsFileState> loaded = LoadOptionsFile(options, path, shown);
        if (!loaded.ok()) PrintWarning(context.err, LoadFailure(path, loaded.error()));
        return {};
    };
    Result<GenerationRequest> description =
        ReadDescription(json, author, environment.clock, loadOptions);
    if (!description.ok()) {
        const stubsmith::Error& e = description.error();
        PrintError(context.err, name + ":" + std::to_string(e.line) + ":" +
                                    std::to_string(e.column) + ": " + e.message);
        return kExitUsage;
    }

    const GenerationRequest& request = *description;
    ClockFunction clock = environment.clock;
    if (request.now) clock = [now = *request.now] { return now; };
    const std::string text =
        FinishToClipboard(request.procedures, request.options, request.finishMode, clock, warnings,
                          environment.generator);
    context.out.write(text.data(), static_cast<std::streamsize>(text.size()));
    context.out.flush();
    if (!context.out) {
        PrintError(context.err, "cannot write to standard output");
        return kExitFailure;
    }
    return kExitSuccess;
}

/// The options file an options subcommand works on: the operand, else the program's own.
std::filesystem::path OptionsFileOperand(const CommandContext& context,
                                         std::span<const std::string> operands) {
    if (!operands.empty()) return operands[0];
    const CliEnvironment& environment = context.environment;
    return OptionsFileIn(environment.programDirectory ? environment.programDirectory()
                                                      : Application().ProgramDirectory());
}

int OptionsInit(const CommandContext& context, std::span<const std::string> args) {
    bool force = false;
    std::vector<std::string> operands;
    for (const std::string& arg : args) {
        if (arg == "--force") {
            force = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(context.err, "options init: unknown option '" + arg + "'");
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() > 1) return UsageError(context.err, "options init: too many arguments");
    const std::string text = WriteOptionsText(BuiltInOptions());
    if (!operands.empty() && operands[0] == "-") {
        context.out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return context.out.flush() ? kExitSuccess : kExitFailure;
    }
    const std::filesystem::path path = OptionsFileOperand(context, operands);
    std::error_code error;
    if (std::filesystem::exists(path, error) && !force) {
        PrintError(context.err, path.string() + ": already exists; add --force to replace it");
        return kExitFailure;
    }
    if (operands.empty()) std::filesystem::create_directories(path.parent_path(), error);
    const Result<void> written = WriteFileAtomic(path, text);
    if (!written.ok()) {
        PrintError(context.err, Cp1252ToUtf8(kMsgErrorSavingFile) + path.string() + " (" +
                                    written.error().message + ")");
        return kExitFailure;
    }
    context.out << "Wrote the built-in options to " << path.string() << '\n';
    return kExitSuccess;
}

int OptionsShow(const CommandContext& context, std::span<const std::string> args) {
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(context.err, "options show: unknown option '" + arg + "'");
        }
    }
    if (args.size() > 1) return UsageError(context.err, "options show: too many arguments");
    const std::filesystem::path path = OptionsFileOperand(context, args);
    WizardOptions options;
    CollectingSink shown;  // the error below says it all in one line
    const Result<OptionsFileState> loaded = LoadOptionsFile(options, path, shown);
    if (!loaded.ok()) PrintError(context.err, LoadFailure(path, loaded.error()));
    if (loaded.ok() && *loaded == OptionsFileState::kMissing) {
        context.err << kCliName << ": note: " << path.string()
                    << " does not exist; these are the built-in options\n";
    }
    // What is in effect, as the file's own lines (also when the reading stopped early).
    const std::string text = WriteOptionsText(options);
    context.out.write(text.data(), static_cast<std::streamsize>(text.size()));
    context.out.flush();
    return loaded.ok() && context.out ? kExitSuccess : kExitFailure;
}

int Options(const CommandContext& context, std::span<const std::string> args) {
    if (args.empty()) return UsageError(context.err, "options: missing init or show");
    if (args[0] == "init") return OptionsInit(context, args.subspan(1));
    if (args[0] == "show") return OptionsShow(context, args.subspan(1));
    return UsageError(context.err, "options: unknown subcommand '" + args[0] + "'");
}

// New commands (insert) join this table; usage and dispatch follow from it. A command with
// a negative operand count reads its own arguments.
constexpr Command kCommands[] = {
    {"generate", "DESCRIPTION.json", 1,
     "print the code that Finish delivers for a JSON description",
     "Reads the description (\"-\" reads standard input) and writes to standard output the\n"
     "text that Finish would put on the clipboard: Windows-1252 bytes with CR LF line ends,\n"
     "as a module file holds them. Messages that generation shows go to standard error.\n",
     Generate},
    {"options", "init [--force] [FILE] | show [FILE]", -1,
     "write the built-in options file, or show the options a file puts in effect",
     "init writes the options file with the built-in defaults (\"-\": to standard output);\n"
     "an existing file is replaced only with --force. show reads a file over the built-in\n"
     "defaults and prints the options then in effect, as the file's own lines. FILE is the\n"
     "program's own options file when omitted: SBW.INI in $STUBSMITH_HOME, else in\n"
     "$XDG_CONFIG_HOME/stubsmith or ~/.config/stubsmith. show exits with 1 when the file\n"
     "cannot be read or a line stops the reading.\n",
     Options},
};

const Command* FindCommand(std::string_view name) {
    for (const Command& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

void PrintUsage(std::ostream& out) {
    out << "Usage: " << kCliName << " COMMAND ARGUMENTS...\n"
        << "       " << kCliName << " --help | --version\n\n"
        << "Writes the skeleton of classic Visual Basic procedures.\n\n"
        << "Commands:\n";
    for (const Command& command : kCommands) {
        std::string call = std::string(command.name) + " " + std::string(command.operands);
        // A long call line puts its summary on a line of its own.
        out << "  " << call;
        if (call.size() < 28) {
            out << std::string(28 - call.size(), ' ') << command.summary << '\n';
        } else {
            out << '\n' << std::string(30, ' ') << command.summary << '\n';
        }
    }
    out << "\nOptions:\n"
        << "  -h, --help     show this help; after a command, the command's help\n"
        << "      --version  show the version\n\n"
        << "Exit status: 0 success, 1 failure, 2 bad usage or bad input.\n";
}

void PrintCommandHelp(std::ostream& out, const Command& command) {
    out << "Usage: " << kCliName << " " << command.name << " " << command.operands << "\n\n"
        << command.help;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

int RunCommand(const Command& command, std::span<const std::string> args,
               const CommandContext& context) {
    if (command.operandCount < 0) {
        if (!args.empty() && IsHelp(args[0])) {
            PrintCommandHelp(context.out, command);
            return kExitSuccess;
        }
        return command.run(context, args);
    }
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && IsHelp(arg)) {
            PrintCommandHelp(context.out, command);
            return kExitSuccess;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return UsageError(context.err,
                              std::string(command.name) + ": unknown option '" + arg + "'");
        } else {
            operands.push_back(arg);
        }
    }
    if (static_cast<int>(operands.size()) != command.operandCount) {
        const std::string problem = operands.size() < static_cast<std::size_t>(command.operandCount)
                                        ? "missing "
                                        : "too many arguments; expected ";
        return UsageError(context.err, std::string(command.name) + ": " + problem +
                                           std::string(command.operands));
    }
    return command.run(context, operands);
}

}  // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
    return Run(args, in, out, err, CliEnvironment{});
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const CliEnvironment& environment) {
    if (args.empty()) return UsageError(err, "no command given");
    const std::string& first = args[0];
    if (IsHelp(first)) {
        PrintUsage(out);
        return kExitSuccess;
    }
    if (first == "--version") {
        out << kCliName << " " << kVersion << '\n';
        return kExitSuccess;
    }
    if (first.size() > 1 && first[0] == '-') {
        return UsageError(err, "unknown option '" + first + "'");
    }
    const Command* command = FindCommand(first);
    if (!command) return UsageError(err, "unknown command '" + first + "'");
    const CommandContext context{in, out, err, environment};
    return RunCommand(*command, std::span<const std::string>(args).subspan(1), context);
}

}  // namespace stubsmith
