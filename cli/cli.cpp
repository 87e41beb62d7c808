// The command line: argument handling and the commands.
#include "cli/cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <istream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>

#include "core/messages.h"
#include "environment/disk_environment.h"
#include "environment/guarded_environment.h"
#include "environment/project_declarations.h"
#include "formats/language_detection.h"
#include "formats/module_declarations.h"
#include "formats/module_edit.h"
#include "formats/module_text.h"
#include "formats/unified_diff.h"
#include "formats/vb_project_file.h"
#include "operations/batch.h"
#include "operations/declare_operations.h"
#include "operations/description_format.h"
#include "operations/description_reader.h"
#include "operations/fill.h"
#include "operations/json.h"
#include "operations/parallel_runs.h"
#include "operations/stub_operations.h"
#include "options/options_file.h"
#include "system/application.h"
#include "system/code_page.h"
#include "system/file_io.h"
#include "system/message_box.h"
#include "system/message_text.h"
#include "system/project_root.h"
#include "system/text_encoding.h"
#include "wizard/code_delivery.h"
#include "wizard/finish.h"
#include "wizard/options_store.h"
#include "wizard/pages.h"
#include "wizard/warnings.h"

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

// Every message is exactly one line: whatever it quotes, its control characters are escaped.
void PrintError(std::ostream& err, std::string_view message) {
    err << kCliName << ": error: " << OneLine(message) << '\n';
}

// Reports `error` of `file` and gives the exit status `status` back.
int Fail(const CommandContext& context, std::string_view file, const Error& error, int status) {
    PrintError(context.err, FormatError(file, error));
    return status;
}

// A warning's line, as PrintWarning writes it.
std::string WarningLine(std::string_view message) {
    return std::string(kCliName) + ": warning: " + OneLine(message) + '\n';
}

void PrintWarning(std::ostream& err, std::string_view message) { err << WarningLine(message); }

int UsageError(std::ostream& err, std::string_view message) {
    PrintError(err, std::string(message) + "; try '" + std::string(kCliName) + " --help'");
    return kExitUsage;
}

// An argument as a message quotes it.
std::string Argument(std::string_view arg) { return "'" + OneLine(Shorten(arg)) + "'"; }

// Writes generated or listed text to standard output; a failed write is an error line, and
// help or a version that cannot be written is a failure like any other output.
int WriteOut(const CommandContext& context, std::string_view text) {
    context.out.write(text.data(), static_cast<std::streamsize>(text.size()));
    context.out.flush();
    if (context.out) return kExitSuccess;
    PrintError(context.err, "cannot write to standard output");
    return kExitFailure;
}

// Standard input within `maxBytes`: through the environment's reader, else the stream.
Result<std::string> ReadStandardInput(const CommandContext& context, std::size_t maxBytes) {
    if (context.environment.readStandardInput)
        return context.environment.readStandardInput(maxBytes);
    std::string bytes;
    char buffer[65536];
    while (context.in.read(buffer, sizeof buffer) || context.in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(context.in.gcount()));
        if (bytes.size() > maxBytes)
            return Error("larger than the limit of " + LimitText(maxBytes));
    }
    if (context.in.bad()) return Error("read error");
    return bytes;
}

/// The fixed load message with the line and the reason after it, for a person fixing the
/// file: "Error while loading file SBW.INI:2: remark line 21 is above 20".
std::string LoadFailure(const std::filesystem::path& path, const Error& error) {
    // The path as the system spells it: the shown message holds it in Windows-1252.
    std::string text = Cp1252ToUtf8(kMsgErrorLoadingFile) + ShowPath(path.string());
    if (error.line > 0) text += ":" + std::to_string(error.line);
    return text + ": " + error.detail;
}

// A description as read: its name in messages, and its text, for the places of its fields
// that warnings name: read into a string, or into a block of its own (with room for the
// reader's padding) when a large file was read in pieces.
struct Description {
    std::string name;
    std::string read;
    std::unique_ptr<char[]> block;
    std::size_t blockSize = 0;

    std::string_view Text() const {
        return block ? std::string_view(block.get(), blockSize) : std::string_view(read);
    }
};

// A large regular file is read in pieces on several threads, straight into a block of its
// own: one read of it waits on the copying and on the first touch of each page of the text,
// one after the other. False when the file is small or no regular file, or it changed
// meanwhile: it is then read as any file is, which also says why it cannot be.
bool ReadInPieces(const std::string& path, Description& description) {
    constexpr std::size_t kFrom = 1024 * 1024;
    constexpr std::size_t kPiece = 1024 * 1024;
    // The type is known before anything is opened for reading: opening some devices does
    // something.
    const int named = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (named < 0) return false;
    struct stat info {};
    const bool large = ::fstat(named, &info) == 0 && S_ISREG(info.st_mode) &&
                       static_cast<std::uint64_t>(info.st_size) >= kFrom &&
                       static_cast<std::uint64_t>(info.st_size) <= kDescriptionLimit;
    const int fd =
        large ? ::open(("/proc/self/fd/" + std::to_string(named)).c_str(), O_RDONLY | O_CLOEXEC)
              : -1;
    ::close(named);
    if (fd < 0) return false;
    const auto size = static_cast<std::size_t>(info.st_size);
    std::unique_ptr<char[]> block(new char[size + kDescriptionPadding]);
    std::atomic<bool> whole{true};
    RunInParallel((size + kPiece - 1) / kPiece, ParallelThreadLimit(),
                  [&](std::size_t piece) {
                      const std::size_t end = std::min(size, (piece + 1) * kPiece);
                      for (std::size_t at = piece * kPiece; at < end && whole;) {
                          const ssize_t n =
                              ::pread(fd, block.get() + at, end - at, static_cast<off_t>(at));
                          if (n < 0 && errno == EINTR) continue;
                          if (n <= 0) {
                              whole = false;
                              break;
                          }
                          at += static_cast<std::size_t>(n);
                      }
                  },
                  [](std::size_t) {});
    // A file that grew meanwhile is read again as any file is.
    char more = 0;
    if (whole && ::pread(fd, &more, 1, static_cast<off_t>(size)) != 0) whole = false;
    ::close(fd);
    if (!whole) return false;
    description.block = std::move(block);
    description.blockSize = size;
    return true;
}

// Reads the description named by `source` ("-": standard input) into `description`, its
// procedures into `batch` run by run when one is given, else into the request. A failure is
// bad input.
Result<GenerationRequest> ReadRequest(const CommandContext& context, const std::string& source,
                                      Description& description,
                                      std::optional<LanguageLevel> language,
                                      BatchGeneration* batch = nullptr,
                                      const WizardOptions* baseOptions = nullptr) {
    const bool fromStdin = source == "-";
    description.name = fromStdin ? std::string(kStdinName) : source;

    // A description may come from a file, a pipe or a device, always within its limit; it is
    // read with room for the padding that the reader puts after it.
    const bool inPieces = batch != nullptr && !fromStdin && ReadInPieces(source, description);
    Result<std::string> read = inPieces ? std::string()
                               : fromStdin
                                   ? ReadStandardInput(context, kDescriptionLimit)
                                   : ReadFileBytes(source, kDescriptionLimit,
                                                   InputKind::kAnyReadable, kDescriptionPadding);
    if (!read.ok()) {
        return Error(fromStdin ? "cannot read standard input" : "cannot read file", 0, 0,
                     read.error().message);
    }
    std::string json = std::move(*read);

    const CliEnvironment& environment = context.environment;
    const std::string author =
        environment.authorName ? environment.authorName() : Application().DefaultAuthorName();
    // An options file named by the description lies beside it (standard input: the current
    // directory). A failing line is reported and generation goes on with what was read.
    const std::filesystem::path base =
        fromStdin ? std::filesystem::path() : std::filesystem::path(source).parent_path();
    const OptionsFileLoader loadOptions = [&](const std::string& file,
                                              WizardOptions& options) -> Result<void> {
        const std::filesystem::path path = base / file;
        if (!FileExists(path)) {
            const Result<std::string> tried = ReadFileBytes(path, kOptionsFileLimit);
            return Error{"cannot read " + ShowPath(path.string()) + " (" +
                         (tried.ok() ? std::string("not a file") : tried.error().message) + ")"};
        }
        // Over the options in effect so far: the files of the user and the project.
        std::vector<OptionSetting> settings;
        const Result<OptionsFileState> loaded = ReadOptionsFileOver(options, path, &settings);
        if (!loaded.ok()) PrintWarning(context.err, LoadFailure(path, loaded.error()));
        for (const OptionSetting& setting : settings) {
            if (setting.key == kEncodingKey) {
                PrintWarning(context.err, ShowPath(path.string()) + ":" +
                                              std::to_string(setting.line) +
                                              ": Encoding is the modules' own; a description's "
                                              "options file does not set it (SBW.INI, the "
                                              "project's Stubsmith.ini or --encoding do)");
                continue;
            }
            if (setting.key != "LanguageLevel") continue;
            if (const std::optional<std::string> warning =
                    CheckLanguageLevel(options, path.string(), setting.line)) {
                PrintWarning(context.err, *warning);
            }
        }
        return {};
    };
    Result<GenerationRequest> request =
        inPieces
            ? ReadDescriptionRuns(description.block.get(), description.blockSize, *batch, author,
                                  environment.clock, loadOptions, language, baseOptions)
        : batch != nullptr ? ReadDescriptionRuns(json, *batch, author, environment.clock,
                                                 loadOptions, language, baseOptions)
                           : ReadDescriptionInPlace(json, author, environment.clock, loadOptions,
                                                    language, baseOptions);
    if (request.ok() && !inPieces) description.read = std::move(json);
    return request;
}

// The lines of warnings on standard error: one for each, at the place of its field in the
// description, or of its clash in the target module (`modulePath`). Made on any thread.
class WarningLines final : public WarningFormatter {
  public:
    WarningLines(const Description& description, std::string_view modulePath,
                 bool textsInUtf8 = false)
        : shownName_(ShowPath(description.name)),
          shownModule_(ShowPath(modulePath)),
          textsInUtf8_(textsInUtf8) {}

    void Append(const Warning& warning, const JsonPosition& at, std::string& out) const override {
        const std::string field = "procedures[" + std::to_string(warning.procedure) + "]." +
                                  std::string(RowOf(warning.field).key);
        std::string place;
        if (warning.moduleLine > 0) {
            place = shownModule_ + ":" + std::to_string(warning.moduleLine) + ":1";
        } else {
            place = shownName_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
        }
        out += WarningLine(place + ": " + field + ": " +
                           (textsInUtf8_ ? warning.message : Cp1252ToUtf8(warning.message)));
    }

  private:
    std::string shownName_;
    std::string shownModule_;
    bool textsInUtf8_;  // the warnings quote texts in UTF-8 (WizardOptions::TextsInUtf8)
};

// Generates the procedures of a request as the batch does, its messages on standard error.
GeneratedBatch GenerateRequest(const CommandContext& context, const Description& description,
                               const GenerationRequest& request,
                               std::optional<std::string_view> moduleText = std::nullopt,
                               std::string_view modulePath = {}) {
    StreamMessageBoxService stream(context.err);
    const WarningLines lines(description, modulePath, request.options.TextsInUtf8);
    return GenerateBatch(request, stream, context.environment.clock, context.environment.generator,
                         lines, moduleText, description.Text());
}

// Writes what Finish delivers to standard output, in pieces as it is tidied; a failed write
// is an error line, as for WriteOut.
int WriteDelivery(const CommandContext& context, const GeneratedBatch& generated,
                  const GenerationRequest& request) {
    if (request.options.TextsInUtf8 && request.codePage != kUtf8CodePage) {
        // Converted whole before any of it goes out: a character that the code page cannot
        // hold writes nothing.
        std::string code;
        WriteBatchDelivery(generated, request, [&code](std::string_view piece) {
            code += piece;
            return true;
        });
        Result<std::string> converted = DeliveredInCodePage(code, request);
        if (!converted.ok()) {
            PrintError(context.err, converted.error().message + "; nothing was written");
            return kExitUsage;
        }
        return WriteOut(context, *converted);
    }
    const bool written = WriteBatchDelivery(generated, request, [&context](std::string_view piece) {
        context.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        return static_cast<bool>(context.out);
    });
    context.out.flush();
    if (written && context.out) return kExitSuccess;
    PrintError(context.err, "cannot write to standard output");
    return kExitFailure;
}

// Writes the lines of the warnings to standard error at once, and returns how many there
// were: standard error writes whatever it is given at once, so not line by line.
int PrintWarnings(const CommandContext& context, const GeneratedBatch& generated) {
    for (const std::string& lines : generated.warningLines) {
        context.err.write(lines.data(), static_cast<std::streamsize>(lines.size()));
    }
    return generated.warnings;
}

// The end of a command whose process ends with it: what it leaves in memory goes back to the
// system with the process, at once, not block by block.
int Ended(const CommandContext& context, int status) {
    if (context.environment.endProcess) context.environment.endProcess(status);
    return status;
}

// With --strict any warning refuses the command: nothing is written.
int StrictRefusal(const CommandContext& context, int warnings) {
    PrintError(context.err, "--strict: " + std::to_string(warnings) +
                                (warnings == 1 ? " warning" : " warnings") +
                                "; nothing was written");
    return kExitUsage;
}

// Reads the flags of a command that takes one operand: `known` flags (without a value) are
// set in `flags`; anything else starting with "-" is a usage error.
int ReadFlags(const CommandContext& context, std::string_view command,
              std::span<const std::string> args, std::span<const std::string_view> known,
              std::vector<std::string>& flags, std::vector<std::string>& operands) {
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (std::find(known.begin(), known.end(), arg) == known.end()) {
                return UsageError(context.err,
                                  std::string(command) + ": unknown option " + Argument(arg));
            }
            flags.push_back(arg);
        } else {
            operands.push_back(arg);
        }
    }
    return kExitSuccess;
}

bool HasFlag(const std::vector<std::string>& flags, std::string_view flag) {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// Takes "--language N" or "--language=N" out of `args` (before a "--"): the language level
// that wins over the description's options.
int TakeLanguage(const CommandContext& context, std::string_view command,
                 std::vector<std::string>& args, std::optional<LanguageLevel>& level) {
    constexpr std::string_view kOption = "--language";
    std::vector<std::string> rest;
    bool given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        std::optional<std::string> value;
        if (arg == kOption) {
            if (i + 1 == args.size()) {
                return UsageError(
                    context.err, std::string(command) + ": --language needs 4, 6 or 7 (5 means 6)");
            }
            value = args[++i];
        } else if (arg.starts_with("--language=")) {
            value = arg.substr(kOption.size() + 1);
        } else {
            rest.push_back(arg);
            continue;
        }
        if (given) {
            return UsageError(context.err, std::string(command) + ": --language is given twice");
        }
        given = true;
        // 5, as a VB5 user writes it, means 6.
        const std::optional<LanguageLevel> named =
            value->size() == 1 && (*value)[0] >= '4' && (*value)[0] <= '7'
                ? LanguageLevelOfNumber((*value)[0] - '0')
                : std::nullopt;
        if (!named) {
            return UsageError(context.err, std::string(command) +
                                               ": --language must be 4, 6 or 7 (5 means 6), not " +
                                               Argument(*value));
        }
        level = named;
    }
    args = std::move(rest);
    return kExitSuccess;
}

// Takes "--encoding ENC" (or "--encoding=ENC") out of `args` (before a "--"): the encoding of
// the modules that are not UTF-8 and of what generate writes, over the options' Encoding.
int TakeEncoding(const CommandContext& context, std::string_view command,
                 std::vector<std::string>& args, std::optional<std::string>& encoding) {
    constexpr std::string_view kOption = "--encoding";
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        std::optional<std::string> value;
        if (arg == kOption) {
            if (i + 1 == args.size()) {
                return UsageError(context.err, std::string(command) +
                                                   ": --encoding needs utf-8 or a Windows code "
                                                   "page such as windows-1251");
            }
            value = args[++i];
        } else if (arg.starts_with("--encoding=")) {
            value = arg.substr(kOption.size() + 1);
        } else {
            rest.push_back(arg);
            continue;
        }
        if (encoding) {
            return UsageError(context.err, std::string(command) + ": --encoding is given twice");
        }
        if (const Result<int> codePage = CodePageNamed(*value); !codePage.ok()) {
            return UsageError(context.err, std::string(command) + ": --encoding: " +
                                               OneLine(codePage.error().message));
        }
        encoding = std::move(*value);
    }
    args = std::move(rest);
    return kExitSuccess;
}

// The code page of the modules that are not UTF-8, as `options` name it (Windows-1252 when
// they name none, or none that the system converts).
int DeclaredCodePage(const WizardOptions& options) {
    if (options.Encoding.empty()) return kWindows1252;
    const Result<int> codePage = CodePageNamed(options.Encoding);
    return codePage.ok() ? *codePage : kWindows1252;
}

// Which options files a command reads besides the description's: the user's own (or the one
// --options names instead), none with --no-options.
struct OptionsChoice {
    std::optional<std::string> file;  // --options FILE
    bool none = false;                // --no-options
};

// Takes "--options FILE" (or "--options=FILE") and "--no-options" out of `args` (before a
// "--").
int TakeOptionsChoice(const CommandContext& context, std::string_view command,
                      std::vector<std::string>& args, OptionsChoice& choice) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        if (arg == "--no-options") {
            choice.none = true;
            continue;
        }
        std::optional<std::string> value;
        if (arg == "--options") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return UsageError(context.err, std::string(command) + ": --options needs a file");
            }
            value = args[++i];
        } else if (arg.starts_with("--options=")) {
            value = arg.substr(10);
            if (value->empty()) {
                return UsageError(context.err, std::string(command) + ": --options needs a file");
            }
        } else {
            rest.push_back(arg);
            continue;
        }
        if (choice.file) {
            return UsageError(context.err, std::string(command) + ": --options is given twice");
        }
        choice.file = std::move(*value);
    }
    if (choice.none && choice.file) {
        return UsageError(context.err,
                          std::string(command) + ": --options and --no-options exclude each other");
    }
    args = std::move(rest);
    return kExitSuccess;
}

// The user's own options file: SBW.INI in the program's directory.
std::filesystem::path UserOptionsPath(const CliEnvironment& environment) {
    return OptionsFileIn(environment.programDirectory ? environment.programDirectory()
                                                      : Application().ProgramDirectory());
}

// The author name of the built-in defaults, in Windows-1252 on one line.
std::string DefaultAuthor(const CliEnvironment& environment) {
    const std::string author =
        environment.authorName ? environment.authorName() : Application().DefaultAuthorName();
    return SingleLine(Utf8ToCp1252Replacing(author));
}

// The options in effect before the description: the built-in defaults, the level the project
// shows, the user's file (or --options FILE), the project's Stubsmith.ini. Their warnings go
// to standard error. An --options file that cannot be read is bad input.
Result<LayeredOptions> OptionsBeforeDescription(const CommandContext& context,
                                                const OptionsChoice& choice,
                                                OptionsSources sources) {
    sources.authorName = DefaultAuthor(context.environment);
    if (choice.none) {
        OptionsSources defaults;
        defaults.authorName = std::move(sources.authorName);
        sources = std::move(defaults);
    } else if (choice.file) {
        if (!FileExists(*choice.file)) {
            const Result<std::string> tried = ReadFileBytes(*choice.file, kOptionsFileLimit);
            return Error(*choice.file + ": cannot read the options file (" +
                         (tried.ok() ? std::string("not a file") : tried.error().message) + ")");
        }
        sources.userFile = *choice.file;
    } else {
        sources.userFile = UserOptionsPath(context.environment);
    }
    LayeredOptions layered = LoadLayeredOptions(sources);
    for (const std::string& warning : layered.warnings) PrintWarning(context.err, warning);
    return layered;
}

int Generate(const CommandContext& context, std::span<const std::string> given) {
    static constexpr std::string_view kKnown[] = {"--strict"};
    std::vector<std::string> args(given.begin(), given.end());
    std::optional<LanguageLevel> language;
    if (const int status = TakeLanguage(context, "generate", args, language);
        status != kExitSuccess) {
        return status;
    }
    OptionsChoice choice;
    if (const int status = TakeOptionsChoice(context, "generate", args, choice);
        status != kExitSuccess) {
        return status;
    }
    std::optional<std::string> encoding;
    if (const int status = TakeEncoding(context, "generate", args, encoding);
        status != kExitSuccess) {
        return status;
    }
    std::vector<std::string> flags;
    std::vector<std::string> operands;
    if (const int status = ReadFlags(context, "generate", args, kKnown, flags, operands);
        status != kExitSuccess) {
        return status;
    }
    if (operands.size() != 1) {
        return UsageError(context.err, operands.empty() ? "generate: missing DESCRIPTION.json"
                                                        : "generate: too many arguments; expected "
                                                          "DESCRIPTION.json");
    }
    // Without a project nothing is detected: the level stays 4 unless something sets it.
    Result<LayeredOptions> before = OptionsBeforeDescription(context, choice, {});
    if (!before.ok()) return Fail(context, "", before.error(), kExitUsage);
    if (encoding) before->options.Encoding = *encoding;
    Description description;
    // The procedures are generated run by run as they are read.
    BatchGeneration batch(context.environment.clock, context.environment.generator);
    const Result<GenerationRequest> request =
        ReadRequest(context, operands[0], description, language, &batch, &before->options);
    if (!request.ok()) return Fail(context, description.name, request.error(), kExitUsage);
    StreamMessageBoxService stream(context.err);
    const GeneratedBatch generated = batch.Finish(
        description.Text(), stream, WarningLines(description, {}, request->options.TextsInUtf8));
    const int warnings = generated.messages + PrintWarnings(context, generated);
    if (HasFlag(flags, "--strict") && warnings > 0) {
        return Ended(context, StrictRefusal(context, warnings));
    }
    if (!request->declares.empty()) {
        // Written for no module: as the description has them, each at the level.
        const DeclarePlan declares =
            PlanDeclares(request->declares, nullptr, true,
                         LanguageLevelOfOption(request->options.LanguageLevel));
        if (request->declaresOnly) return Ended(context, WriteOut(context, declares.text));
        context.out << declares.text << "\r\n";
    }
    return Ended(context, WriteDelivery(context, generated, *request));
}

// The program's own application object, with the program's directory that the command
// line's environment may set.
Application CliApplication(const CliEnvironment& environment) {
    if (!environment.programDirectory) return Application();
    return Application(
        [directory =
             environment.programDirectory()](std::string_view name) -> std::optional<std::string> {
            if (name == "STUBSMITH_HOME") return directory;
            return SystemEnvironment(name);
        },
        SystemAccount);
}

// The module's path as a diff names it: from the current directory, with "/" between its
// steps, so that patch -p1 run here finds it; `from` is empty then. From a folder below the
// module's, where a name would begin with "../" (which neither patch nor git apply takes), it
// is named from the nearest folder above that holds it, and `from` names that folder.
struct DiffNaming {
    std::string path;
    std::filesystem::path from;
};

DiffNaming DiffPath(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error) return {file.generic_string(), {}};
    const std::filesystem::path relative = std::filesystem::relative(file, here, error);
    if (error || relative.empty()) return {file.generic_string(), {}};
    std::filesystem::path from = here;
    std::filesystem::path rest;
    bool leading = true;
    for (const std::filesystem::path& step : relative) {
        if (leading && step == "..") {
            from = from.parent_path();
            continue;
        }
        leading = false;
        rest /= step;
    }
    if (from == here) return {relative.generic_string(), {}};
    return {rest.generic_string(), from};
}

// What "insert" is told where to put the code, and how.
struct InsertTarget {
    std::string project;
    std::string component;
    std::string module;
    std::string document;
    std::string description;
    std::string lockWait;            // seconds, as given
    std::vector<std::string> flags;  // the options without a value
    std::optional<LanguageLevel> language;
    OptionsChoice options;
    std::optional<std::string> encoding;  // --encoding
};

// Reads the arguments of "insert": the options take their value as the next argument or
// after "=".
int ReadInsertArguments(const CommandContext& context, std::span<const std::string> given,
                        InsertTarget& target) {
    std::vector<std::string> args(given.begin(), given.end());
    if (const int status = TakeLanguage(context, "insert", args, target.language);
        status != kExitSuccess) {
        return status;
    }
    if (const int status = TakeOptionsChoice(context, "insert", args, target.options);
        status != kExitSuccess) {
        return status;
    }
    if (const int status = TakeEncoding(context, "insert", args, target.encoding);
        status != kExitSuccess) {
        return status;
    }
    struct Option {
        std::string_view name;
        std::string InsertTarget::*field;
    };
    static constexpr Option kOptions[] = {{"--project", &InsertTarget::project},
                                          {"--component", &InsertTarget::component},
                                          {"--module", &InsertTarget::module},
                                          {"--document", &InsertTarget::document},
                                          {"--lock-wait", &InsertTarget::lockWait}};
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        static constexpr std::string_view kFlags[] = {"--strict",        "--force",
                                                      "--allow-outside", "--dry-run",
                                                      "--backup",        "--remove-signature"};
        if (std::find(std::begin(kFlags), std::end(kFlags), arg) != std::end(kFlags)) {
            target.flags.push_back(arg);
            continue;
        }
        const Option* option = nullptr;
        std::optional<std::string> value;
        for (const Option& candidate : kOptions) {
            if (arg == candidate.name) {
                option = &candidate;
            } else if (arg.starts_with(std::string(candidate.name) + "=")) {
                option = &candidate;
                value = arg.substr(candidate.name.size() + 1);
            }
        }
        if (option == nullptr) {
            return UsageError(context.err, "insert: unknown option " + Argument(arg));
        }
        if (!value) {
            if (i + 1 == args.size()) {
                return UsageError(context.err,
                                  "insert: " + std::string(option->name) + " needs a value");
            }
            value = args[++i];
        }
        if (value->empty()) {
            return UsageError(context.err,
                              "insert: " + std::string(option->name) + " needs a value");
        }
        std::string& field = target.*(option->field);
        if (!field.empty()) {
            return UsageError(context.err,
                              "insert: " + std::string(option->name) + " is given twice");
        }
        field = std::move(*value);
    }
    if (!target.module.empty() && (!target.project.empty() || !target.component.empty())) {
        return UsageError(context.err, "insert: --module goes without --project and --component");
    }
    if (!target.document.empty()) {
        if (!target.project.empty() || !target.module.empty()) {
            return UsageError(context.err,
                              "insert: --document goes without --project and --module");
        }
        if (target.component.empty()) {
            return UsageError(context.err, "insert: --document needs --component NAME");
        }
    } else if (HasFlag(target.flags, "--remove-signature")) {
        return UsageError(context.err, "insert: --remove-signature goes with --document");
    }
    if (target.document.empty() && target.module.empty() &&
        (target.project.empty() || target.component.empty())) {
        return UsageError(context.err,
                          target.project.empty() && target.component.empty()
                              ? "insert: missing --project P.vbp --component NAME, or --module FILE"
                          : target.project.empty() ? "insert: --component needs --project P.vbp"
                                                   : "insert: --project needs --component NAME");
    }
    if (operands.empty()) return UsageError(context.err, "insert: missing DESCRIPTION.json");
    if (operands.size() > 1) {
        return UsageError(context.err, "insert: too many arguments; expected one DESCRIPTION.json");
    }
    target.description = operands[0];
    return kExitSuccess;
}

constexpr std::string_view kLockWaitVariable = "STUBSMITH_LOCK_WAIT";

// The bound of the wait for a module's lock: --lock-wait as `given`, else
// STUBSMITH_LOCK_WAIT, else the default; a usage error for a value that is no number.
int ReadLockWait(const CommandContext& context, std::string_view command, const std::string& given,
                 LockWait& lockWait) {
    // Anyone who may read the module can hold its lock: the wait has a bound, and says so.
    if (!given.empty()) {
        const std::optional<std::chrono::milliseconds> bound = ReadSeconds(given);
        if (!bound) {
            return UsageError(context.err, std::string(command) +
                                               ": --lock-wait takes a number of seconds (such "
                                               "as 10 or 0.5), not " +
                                               Argument(given));
        }
        lockWait.bound = *bound;
    } else if (const std::optional<std::string> variable =
                   SystemEnvironment(std::string(kLockWaitVariable));
               variable && !variable->empty()) {
        if (const std::optional<std::chrono::milliseconds> bound = ReadSeconds(*variable)) {
            lockWait.bound = *bound;
        } else {
            PrintWarning(context.err, std::string(kLockWaitVariable) + "=" + *variable +
                                          " is not a number of seconds; waiting at most 10 s");
        }
    }
    lockWait.waiting = [&context](const std::filesystem::path& locked) {
        context.err << kCliName << ": waiting for the lock on " << ShowPath(locked.string())
                    << " (held by another process)\n";
        context.err.flush();
    };
    return kExitSuccess;
}

// Inserts `text` into the component's module as insert does, with the flags of insert
// (--allow-outside, --backup, --dry-run), and reports on standard error; when the insertion
// fails the code goes to standard output instead (not in a dry run).
// Inserts `text` into the component as the code window takes it, or, with an `editor`, makes
// the change it makes (a rename, declarations alone) through the same checks; `text` is then
// what a failure puts on standard output.
int InsertIntoComponent(const CommandContext& context,
                        const std::shared_ptr<DiskEnvironment>& environment,
                        const std::string& component,
                        const Result<std::shared_ptr<DiskComponent>>& found,
                        const WizardOptions& options, const std::string& text,
                        const std::vector<std::string>& flags, const LockWait& lockWait,
                        const ModuleEditor* editor = nullptr) {
    // A module outside the project's folder is written only with --allow-outside.
    const bool allowOutside = HasFlag(flags, "--allow-outside");
    bool askedOutside = false;
    environment->SetOutsideConsent([&](const std::string&, const std::filesystem::path&) {
        askedOutside = true;
        return allowOutside;
    });
    environment->SetBackups(HasFlag(flags, "--backup"));
    environment->SetLockWait(lockWait);
    environment->SetRemoveSignature(HasFlag(flags, "--remove-signature"));
    // A dry run goes the whole way of an insertion, every check included, up to the write.
    const bool dryRun = HasFlag(flags, "--dry-run");
    std::optional<ModuleInsertion> previewed;
    if (dryRun) {
        environment->SetDryRun([&](const ModuleInsertion& insertion) { previewed = insertion; });
    }
    Result<void> inserted = environment->Select({component});
    if (inserted.ok()) inserted = environment->OpenCodeWindow(component);
    if (inserted.ok() && editor != nullptr) {
        inserted = found.ok() ? (*found)->Edit(*editor) : Result<void>(found.error());
    } else if (inserted.ok()) {
        inserted = DeliverToCodeModule(Guarded(environment), CliApplication(context.environment),
                                       options, text);
    }
    if (inserted.ok()) {
        // The name in UTF-8, as the rest of the line.
        std::string where = Cp1252ToUtf8(component);
        if (found.ok() && (*found)->ModuleFile()) {
            where = Cp1252ToUtf8((*found)->ComponentName()) + " (" +
                    ShowPath((*found)->ModuleFile()->string()) + ")";
        }
        if (dryRun) {
            context.err << OneLine("Would insert into " + where) << '\n';
            if (!previewed) return kExitSuccess;
            const DiffNaming naming = DiffPath(previewed->file);
            const auto diff = [&](const std::string& name) {
                return previewed->edits.empty()
                           ? InsertionDiff(previewed->before, previewed->after, previewed->inserted,
                                           name)
                           : EditsDiff(previewed->before, previewed->after, previewed->edits, name);
            };
            // A module of a document is named inside it, "a/Book.xlsm/Module1": for reading,
            // since no patch applies it to the document.
            if (previewed->inDocument) {
                return WriteOut(context,
                                diff(naming.path + "/" + Cp1252ToUtf8(previewed->component)));
            }
            if (!naming.from.empty()) {
                context.err << kCliName << ": note: "
                            << OneLine("the diff names the module from " + naming.from.string() +
                                       ": run patch -p1 there")
                            << '\n';
            }
            return WriteOut(context, diff(naming.path));
        }
        // A report, not output: standard output carries only code, so a lost standard output
        // cannot make a done insertion look failed.
        context.err << OneLine("Inserted into " + where) << '\n';
        return kExitSuccess;
    }
    std::string reason = inserted.error().Describe();
    if (askedOutside && !allowOutside) reason += "; --allow-outside writes it";
    if (dryRun) {
        // Standard output is the diff's alone: a script that pipes it into patch gets nothing.
        PrintError(context.err, "cannot insert into " + Cp1252ToUtf8(component) + ": " + reason +
                                    "; the dry run wrote nothing");
        return kExitFailure;
    }
    // Worded for a terminal: the wizard's message box says "Unable to add to current code
    // window" with its own lines.
    PrintError(context.err, "cannot insert into " + Cp1252ToUtf8(component) + ": " + reason +
                                "; the code is on standard output");
    // In the encoding that it was made for, as generate writes it.
    const int codePage = DeclaredCodePage(options);
    Result<std::string> converted = std::string();
    if (options.TextsInUtf8 && codePage != kUtf8CodePage)
        converted = Utf8ToCodePage(text, codePage);
    const int written =
        WriteOut(context, converted.ok() && !converted->empty() ? *converted : text);
    return written == kExitSuccess ? kExitFailure : written;
}

// The types that the open project knows, when its file `vbp` names no references beyond the
// VB run time: its components and the Types and Enums of its modules; null when it names
// others, whose types are not known here.
std::shared_ptr<const ProjectTypes> KnownProjectTypes(const DiskEnvironment& environment,
                                                      std::string_view vbp) {
    if (NamesReferencesBeyondRunTime(vbp)) return nullptr;
    auto types = std::make_shared<ProjectTypes>();
    for (const std::shared_ptr<DiskComponent>& component : environment.Project()->ComponentList()) {
        types->names.push_back(component->ComponentName());
    }
    GatherOptions gather;
    gather.reading.allSignatures = false;
    gather.keep = [&types](ProjectModule& module) {
        for (const DeclaredType& type : module.declarations.types) {
            types->names.push_back(type.name);
        }
        for (const std::string& name : module.declarations.enums) types->names.push_back(name);
        return false;
    };
    (void)GatherProject(environment, gather);
    return types;
}

int Insert(const CommandContext& context, std::span<const std::string> args) {
    InsertTarget target;
    if (const int status = ReadInsertArguments(context, args, target); status != kExitSuccess) {
        return status;
    }
    LockWait lockWait;
    if (const int status = ReadLockWait(context, "insert", target.lockWait, lockWait);
        status != kExitSuccess) {
        return status;
    }
    auto environment = std::make_shared<DiskEnvironment>();
    const bool inDocument = !target.document.empty();
    const std::string& file = inDocument              ? target.document
                              : target.module.empty() ? target.project
                                                      : target.module;
    const Result<void> opened = inDocument              ? environment->OpenDocument(file)
                                : target.module.empty() ? environment->OpenProject(file)
                                                        : environment->OpenModule(file);
    if (!opened.ok()) return Fail(context, file, opened.error(), kExitUsage);
    // As the user would have it in the host: the component selected, its code window open.
    std::string component = target.module.empty()
                                ? target.component
                                : environment->Project()->ComponentList().front()->ComponentName();
    // Arguments come in UTF-8 (as components -z gives the names), the names of the project in
    // Windows-1252: a name such as "Módulo1" is looked for in both.
    if (Result<std::string> converted = Utf8ToCp1252(component);
        target.module.empty() && converted.ok() && *converted != component &&
        !environment->FindComponent(component).ok()) {
        component = std::move(*converted);
    }
    // The module's text, for the names it has already; none when it cannot be read (the
    // insertion then says why).
    std::string modulePath;
    std::optional<std::string> moduleText;
    // One lookup: the other components' files are never looked for.
    const Result<std::shared_ptr<DiskComponent>> found = environment->FindComponent(component);
    if (found.ok() && inDocument) {
        // Named as the document's module shows it, "Book.xlsm/Module1".
        modulePath = (*found)->ModuleFile()->string() + "/" + (*found)->ComponentName();
        if (Result<std::string> read = (*found)->ReadCode(); read.ok()) {
            moduleText = std::move(*read);
        }
    } else if (found.ok() && (*found)->ModuleFile()) {
        modulePath = (*found)->ModuleFile()->string();
        // A project line may name any file: code goes only into a module, and anything else
        // is bad input, refused before anything is generated.
        if (!ModuleKindOfFile(modulePath)) {
            return Fail(context, modulePath, Error(NotAModuleMessage()), kExitUsage);
        }
        if (Result<std::string> read = ReadFileBytes(*(*found)->ModuleFile(), kModuleFileLimit);
            read.ok()) {
            moduleText = std::move(*read);
        }
    }
    // The project's own options and the level it shows: a project file's, else, for a module
    // alone, the module's (an Office document shows none), as the host's wizard reads them.
    OptionsSources sources;
    if (Result<ProjectPlace> place = environment->Project()->Place(); place.ok()) {
        AddProjectSources(sources, *place);
    }
    // What types the project knows, when its file names no references but the run time's.
    std::shared_ptr<const ProjectTypes> projectTypes;
    if (!inDocument && target.module.empty()) {
        if (Result<std::string> vbp =
                ReadFileBytes(environment->Project()->Path(), kProjectFileLimit);
            vbp.ok()) {
            projectTypes = KnownProjectTypes(*environment, *vbp);
        }
    }
    Result<LayeredOptions> before =
        OptionsBeforeDescription(context, target.options, std::move(sources));
    if (!before.ok()) return Fail(context, "", before.error(), kExitUsage);
    // The code is made for the module's own encoding: UTF-8 for a UTF-8 module, else the
    // code page that the user gives modules; a document's project has its own code page.
    if (target.encoding) before->options.Encoding = *target.encoding;
    const int declaredCodePage = DeclaredCodePage(before->options);
    environment->SetModuleCodePage(declaredCodePage);
    if (inDocument) {
        if (found.ok()) {
            if (const std::optional<int> codePage = (*found)->DocumentCodePage()) {
                before->options.Encoding = std::to_string(*codePage);
            }
        }
    } else if (moduleText && IsUtf8ModuleText(*moduleText)) {
        before->options.Encoding = "utf-8";
    }
    Description description;
    Result<GenerationRequest> request = ReadRequest(context, target.description, description,
                                                    target.language, nullptr, &before->options);
    if (!request.ok()) return Fail(context, description.name, request.error(), kExitUsage);
    request->projectTypes = std::move(projectTypes);
    GeneratedBatch generated;
    std::string text;
    if (!request->declaresOnly) {
        generated = GenerateRequest(context, description, *request, moduleText, modulePath);
        // A module file takes the members' descriptions; the clipboard's text has none.
        text = WithDescriptionAttributes(TakeBatchCodeWindowText(generated, *request),
                                         request->procedures);
    }
    int warnings = generated.messages + PrintWarnings(context, generated);
    // The declares go among the module's declarations, Private unless it is a standard module.
    DeclarePlan declares;
    if (!request->declares.empty()) {
        const ModuleDeclarations module =
            ReadModuleDeclarations(moduleText ? std::string_view(*moduleText) : "");
        const bool standard =
            found.ok() &&
            ((*found)->DocumentKind() ? *(*found)->DocumentKind() == VbaModuleKind::kStandard
                                      : (*found)->Kind() == ComponentKind::kModule);
        declares = PlanDeclares(request->declares, &module, standard,
                                LanguageLevelOfOption(request->options.LanguageLevel));
        const std::string where =
            modulePath.empty() ? Cp1252ToUtf8(component) : ShowPath(modulePath);
        for (const std::string& warning : declares.warnings) {
            PrintWarning(context.err, where + ": " + Cp1252ToUtf8(warning));
        }
        warnings += static_cast<int>(declares.warnings.size());
        generated.clashes += declares.clashes;
        if (!declares.text.empty() && !text.empty()) text = declares.text + "\r\n" + text;
    }
    if (HasFlag(target.flags, "--strict") && warnings > 0) {
        return StrictRefusal(context, warnings);
    }
    // A name that the module or the queue has already keeps the module from compiling: the
    // warning said which, and nothing is written unless the user insists.
    if (generated.clashes > 0 && !HasFlag(target.flags, "--force")) {
        PrintError(context.err, "insert: " + std::to_string(generated.clashes) +
                                    (generated.clashes == 1 ? " clash" : " clashes") +
                                    " of names would keep the module from compiling; nothing "
                                    "was written (--force inserts anyway)");
        return kExitUsage;
    }
    if (request->declaresOnly) {
        // Declarations with no procedure after them still go among the declarations.
        if (declares.text.empty()) {
            context.err << kCliName << ": note: nothing to write\n";
            return kExitSuccess;
        }
        const ModuleEditor editor = [&declares](std::string_view current,
                                                const ModuleEncoder& encode) -> Result<PlacedEdit> {
            Result<std::string> encoded = encode(declares.text);
            if (!encoded.ok()) return encoded.error();
            return EditModuleText(current, {}, *encoded, true);
        };
        return InsertIntoComponent(context, environment, component, found, request->options,
                                   declares.text, target.flags, lockWait, &editor);
    }
    return InsertIntoComponent(context, environment, component, found, request->options, text,
                               target.flags, lockWait);
}

// What implement, handlers, encapsulate and members are told: the module, the selectors, the
// skeleton and the flags of insert.
struct StubArguments {
    std::string project;
    std::string component;
    std::string module;
    std::string document;
    std::string skeleton;  // a description whose procedure on the pages gives the settings
    std::string optionsFile;
    std::string objectType;
    std::string lockWait;
    std::vector<std::string> interfaces;
    std::vector<std::string> objects;
    std::vector<std::string> events;
    std::vector<std::string> fields;
    std::vector<std::string> flags;  // the options without a value
    std::optional<LanguageLevel> language;
};

// Reads the arguments of one of the stub commands; `valued` and `flags` are the options it
// takes (the insert flags among them where it writes).
int ReadStubArguments(const CommandContext& context, std::string_view command,
                      std::span<const std::string> given, std::span<const std::string_view> valued,
                      std::span<const std::string_view> flags, StubArguments& target) {
    std::vector<std::string> args(given.begin(), given.end());
    if (const int status = TakeLanguage(context, command, args, target.language);
        status != kExitSuccess) {
        return status;
    }
    struct Option {
        std::string_view name;
        std::string StubArguments::*single;
        std::vector<std::string> StubArguments::*repeated;
    };
    static constexpr Option kOptions[] = {
        {"--project", &StubArguments::project, nullptr},
        {"--component", &StubArguments::component, nullptr},
        {"--module", &StubArguments::module, nullptr},
        {"--document", &StubArguments::document, nullptr},
        {"--skeleton", &StubArguments::skeleton, nullptr},
        {"--options", &StubArguments::optionsFile, nullptr},
        {"--object-type", &StubArguments::objectType, nullptr},
        {"--lock-wait", &StubArguments::lockWait, nullptr},
        {"--interface", nullptr, &StubArguments::interfaces},
        {"--object", nullptr, &StubArguments::objects},
        {"--event", nullptr, &StubArguments::events},
        {"--field", nullptr, &StubArguments::fields},
    };
    const std::string prefix = std::string(command) + ": ";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            target.flags.push_back(arg);
            continue;
        }
        const Option* option = nullptr;
        std::optional<std::string> value;
        for (const Option& candidate : kOptions) {
            if (std::find(valued.begin(), valued.end(), candidate.name) == valued.end()) continue;
            if (arg == candidate.name) {
                option = &candidate;
            } else if (arg.starts_with(std::string(candidate.name) + "=")) {
                option = &candidate;
                value = arg.substr(candidate.name.size() + 1);
            }
        }
        if (option == nullptr) {
            return UsageError(context.err, arg.starts_with("-")
                                               ? prefix + "unknown option " + Argument(arg)
                                               : prefix + "unexpected argument " + Argument(arg));
        }
        if (!value) {
            if (i + 1 == args.size()) {
                return UsageError(context.err,
                                  prefix + std::string(option->name) + " needs a value");
            }
            value = args[++i];
        }
        if (value->empty()) {
            return UsageError(context.err, prefix + std::string(option->name) + " needs a value");
        }
        if (option->repeated != nullptr) {
            (target.*(option->repeated)).push_back(std::move(*value));
            continue;
        }
        std::string& field = target.*(option->single);
        if (!field.empty()) {
            return UsageError(context.err, prefix + std::string(option->name) + " is given twice");
        }
        field = std::move(*value);
    }
    if (!target.module.empty() && (!target.project.empty() || !target.component.empty())) {
        return UsageError(context.err, prefix + "--module goes without --project and --component");
    }
    if (!target.document.empty()) {
        if (!target.project.empty() || !target.module.empty()) {
            return UsageError(context.err,
                              prefix + "--document goes without --project and --module");
        }
        if (target.component.empty()) {
            return UsageError(context.err, prefix + "--document needs --component NAME");
        }
    } else if (HasFlag(target.flags, "--remove-signature")) {
        return UsageError(context.err, prefix + "--remove-signature goes with --document");
    }
    if (target.document.empty() && target.module.empty() &&
        (target.project.empty() || target.component.empty())) {
        return UsageError(
            context.err, target.project.empty() && target.component.empty()
                             ? prefix + "missing --project P.vbp --component NAME, or --module FILE"
                         : target.project.empty() ? prefix + "--component needs --project P.vbp"
                                                  : prefix + "--project needs --component NAME");
    }
    if (!target.skeleton.empty() && !target.optionsFile.empty()) {
        return UsageError(context.err,
                          prefix +
                              "--skeleton and --options go alone: a skeleton description "
                              "names its options itself");
    }
    return kExitSuccess;
}

// The project opened and read for a stub command, with its target module.
struct OpenedProject {
    std::shared_ptr<DiskEnvironment> environment;
    ProjectDeclarations declarations;
    std::string component;  // the target's component name
    Result<std::shared_ptr<DiskComponent>> found = Error("");
    const ProjectModule* target = nullptr;
};

// Opens an Office document and reads every module of its project.
int OpenDocumentForStubs(const CommandContext& context, const StubArguments& args,
                         OpenedProject& opened) {
    const std::string& file = args.document;
    if (const Result<void> result = opened.environment->OpenDocument(file); !result.ok()) {
        return Fail(context, file, result.error(), kExitUsage);
    }
    opened.component = args.component;
    opened.found = opened.environment->FindComponent(opened.component);
    if (!opened.found.ok()) {
        // Arguments come in UTF-8, the project's names in Windows-1252.
        if (Result<std::string> converted = Utf8ToCp1252(args.component);
            converted.ok() && *converted != args.component) {
            opened.component = std::move(*converted);
            opened.found = opened.environment->FindComponent(opened.component);
        }
    }
    if (!opened.found.ok()) return Fail(context, file, opened.found.error(), kExitUsage);
    opened.declarations = GatherProject(*opened.environment);
    // Every module shares the document's path: the target is found by its name.
    opened.target = opened.declarations.Find((*opened.found)->ComponentName());
    if (opened.target == nullptr) {
        return Fail(context, file, Error("the module cannot be read"), kExitUsage);
    }
    return kExitSuccess;
}

// Opens the project (or the module with the others of its folder) and reads every module.
int OpenForStubs(const CommandContext& context, const StubArguments& args, OpenedProject& opened) {
    opened.environment = std::make_shared<DiskEnvironment>();
    if (!args.document.empty()) return OpenDocumentForStubs(context, args, opened);
    const std::string& file = args.module.empty() ? args.project : args.module;
    const Result<void> result = args.module.empty() ? opened.environment->OpenProject(args.project)
                                                    : opened.environment->OpenModule(args.module);
    if (!result.ok()) return Fail(context, file, result.error(), kExitUsage);
    opened.component =
        args.module.empty()
            ? args.component
            : opened.environment->Project()->ComponentList().front()->ComponentName();
    opened.found = opened.environment->FindComponent(opened.component);
    if (!opened.found.ok()) return Fail(context, file, opened.found.error(), kExitUsage);
    const std::optional<std::filesystem::path>& moduleFile = (*opened.found)->ModuleFile();
    if (!moduleFile) {
        return Fail(context, file, Error(opened.component + ": its module file was not found"),
                    kExitUsage);
    }
    if (!ModuleKindOfFile(moduleFile->string())) {
        return Fail(context, moduleFile->string(), Error(NotAModuleMessage()), kExitUsage);
    }
    opened.declarations =
        args.module.empty() ? GatherProject(*opened.environment) : GatherFolder(*moduleFile);
    std::error_code error;
    for (const ProjectModule& module : opened.declarations.modules) {
        if (std::filesystem::equivalent(module.file, *moduleFile, error)) {
            opened.target = &module;
            break;
        }
    }
    if (opened.target == nullptr) {
        return Fail(context, moduleFile->string(), Error("the module cannot be read"), kExitUsage);
    }
    return kExitSuccess;
}

// The options before a stub command's skeleton, as every command layers them: the built-in
// defaults, the level the project (or the module alone) shows, the user's file or --options,
// the project's Stubsmith.ini. The project is not open yet: its files are found from the
// arguments, as the project's root rule finds them.
OptionsSources StubOptionsSources(const CliEnvironment& environment, const StubArguments& args) {
    OptionsSources sources;
    sources.authorName = DefaultAuthor(environment);
    sources.userFile = args.optionsFile.empty() ? UserOptionsPath(environment)
                                                : std::filesystem::path(args.optionsFile);
    const std::string& given = !args.document.empty() ? args.document
                               : !args.module.empty() ? args.module
                                                      : args.project;
    const std::filesystem::path folder = std::filesystem::absolute(given).parent_path();
    sources.projectFile = ProjectRoot(folder, SystemEnvironment("HOME").value_or("")) /
                          std::string(kProjectOptionsFileName);
    if (!args.document.empty()) {
        // An Office document's project says nothing of its host's version: nothing detected.
    } else if (!args.module.empty()) {
        if (Result<std::string> text = ReadFileBytes(args.module, kModuleFileLimit); text.ok()) {
            sources.detectedFrom = args.module;
            sources.detectedLevel = ModuleLanguageLevel(*text);
        }
    } else if (Result<std::string> vbp = ReadFileBytes(args.project, kProjectFileLimit); vbp.ok()) {
        sources.detectedFrom = args.project;
        sources.detectedLevel = ProjectLanguageLevel(*vbp);
    }
    return sources;
}

// The skeleton and options the stubs are written with.
int ReadStubSettings(const CommandContext& context, const StubArguments& args,
                     StubSettings& settings) {
    const CliEnvironment& environment = context.environment;
    settings.clock = environment.clock;
    settings.objectType = args.objectType;
    if (HasFlag(args.flags, "--not-implemented")) settings.body = StubBody::kNotImplemented;
    if (!args.optionsFile.empty() && !FileExists(args.optionsFile)) {
        return Fail(context, args.optionsFile, Error("cannot read file", 0, 0, "not found"),
                    kExitUsage);
    }
    LayeredOptions layered = LoadLayeredOptions(StubOptionsSources(environment, args));
    for (const std::string& warning : layered.warnings) PrintWarning(context.err, warning);
    if (!args.skeleton.empty()) {
        Description description;
        const Result<GenerationRequest> request = ReadRequest(
            context, args.skeleton, description, args.language, nullptr, &layered.options);
        if (!request.ok()) return Fail(context, description.name, request.error(), kExitUsage);
        settings.options = request->options;
        if (!request->procedures.empty()) settings.skeleton = request->procedures.back();
        if (request->now) settings.clock = [now = *request->now] { return now; };
        return kExitSuccess;
    }
    settings.options = std::move(layered.options);
    if (args.language) settings.options.LanguageLevel = static_cast<std::int16_t>(*args.language);
    settings.skeleton = DescriptionAfterLoad(settings.options);
    return kExitSuccess;
}

// Reports a plan's warnings and notes, refuses what --strict and the clashes refuse, and
// inserts the rest as insert does.
int WritePlan(const CommandContext& context, std::string_view command, const OpenedProject& opened,
              const StubSettings& settings, const StubPlan& plan, const StubArguments& args) {
    const std::string where = ShowPath(opened.target->file.string());
    for (const std::string& warning : opened.declarations.warnings) {
        PrintWarning(context.err, Cp1252ToUtf8(warning));
    }
    for (const std::string& warning : plan.warnings) {
        PrintWarning(context.err, where + ": " + Cp1252ToUtf8(warning));
    }
    for (const std::string& note : plan.notes) {
        context.err << kCliName << ": note: " << OneLine(where + ": " + Cp1252ToUtf8(note)) << '\n';
    }
    const int warnings =
        static_cast<int>(plan.warnings.size() + opened.declarations.warnings.size());
    if (HasFlag(args.flags, "--strict") && warnings > 0) return StrictRefusal(context, warnings);
    if (plan.clashes > 0 && !HasFlag(args.flags, "--force")) {
        PrintError(context.err, std::string(command) + ": " + std::to_string(plan.clashes) +
                                    (plan.clashes == 1 ? " clash" : " clashes") +
                                    " of names would keep the module from compiling; nothing "
                                    "was written (--force writes the rest anyway)");
        return kExitUsage;
    }
    if (plan.texts.empty()) {
        context.err << kCliName << ": note: " << OneLine(where + ": nothing to write") << '\n';
        return kExitSuccess;
    }
    LockWait lockWait;
    if (const int status = ReadLockWait(context, command, args.lockWait, lockWait);
        status != kExitSuccess) {
        return status;
    }
    if (!plan.renames.empty()) {
        // The fields give way to their properties in the same change as the code goes in.
        for (const FieldRename& rename : plan.renames) {
            context.err << kCliName << ": note: "
                        << OneLine(where + ":" + std::to_string(rename.line) +
                                   ": the Public field " + Cp1252ToUtf8(rename.field) +
                                   " becomes Private " + Cp1252ToUtf8(rename.newName))
                        << '\n';
        }
        const ModuleEditor editor = StubPlanEditor(plan, settings.options);
        return InsertIntoComponent(context, opened.environment, opened.component, opened.found,
                                   settings.options, plan.CodeWindowText(), args.flags, lockWait,
                                   &editor);
    }
    return InsertIntoComponent(context, opened.environment, opened.component, opened.found,
                               settings.options, plan.CodeWindowText(), args.flags, lockWait);
}

constexpr std::string_view kStubInsertFlags[] = {
    "--strict", "--force",           "--allow-outside",   "--dry-run",
    "--backup", "--not-implemented", "--remove-signature"};

// The three commands that write stubs share all but their selectors.
int RunStubCommand(const CommandContext& context, std::string_view command,
                   std::span<const std::string> given, std::span<const std::string_view> selectors,
                   std::span<const std::string_view> selectorFlags,
                   StubPlan (*plan)(const OpenedProject&, const StubArguments&,
                                    const StubSettings&)) {
    std::vector<std::string_view> valued = {"--project",  "--component", "--module",   "--document",
                                            "--skeleton", "--options",   "--lock-wait"};
    valued.insert(valued.end(), selectors.begin(), selectors.end());
    std::vector<std::string_view> flags(std::begin(kStubInsertFlags), std::end(kStubInsertFlags));
    flags.insert(flags.end(), selectorFlags.begin(), selectorFlags.end());
    StubArguments args;
    if (const int status = ReadStubArguments(context, command, given, valued, flags, args);
        status != kExitSuccess) {
        return status;
    }
    StubSettings settings;
    if (const int status = ReadStubSettings(context, args, settings); status != kExitSuccess) {
        return status;
    }
    OpenedProject opened;
    if (const int status = OpenForStubs(context, args, opened); status != kExitSuccess) {
        return status;
    }
    return WritePlan(context, command, opened, settings, plan(opened, args, settings), args);
}

int Implement(const CommandContext& context, std::span<const std::string> args) {
    static constexpr std::string_view kSelectors[] = {"--interface"};
    return RunStubCommand(
        context, "implement", args, kSelectors, {},
        [](const OpenedProject& opened, const StubArguments& a, const StubSettings& settings) {
            return PlanImplement(opened.declarations, *opened.target, a.interfaces, settings);
        });
}

int Handlers(const CommandContext& context, std::span<const std::string> args) {
    static constexpr std::string_view kSelectors[] = {"--object", "--event", "--object-type"};
    static constexpr std::string_view kFlags[] = {"--all-events"};
    if (std::find(args.begin(), args.end(), "--object") == args.end() &&
        std::none_of(args.begin(), args.end(),
                     [](const std::string& a) { return a.starts_with("--object="); })) {
        return UsageError(context.err,
                          "handlers: missing --object NAME (members lists the event sources)");
    }
    return RunStubCommand(
        context, "handlers", args, kSelectors, kFlags,
        [](const OpenedProject& opened, const StubArguments& a, const StubSettings& settings) {
            HandlerRequest request;
            request.objects = a.objects;
            request.events = a.events;
            request.allEvents = HasFlag(a.flags, "--all-events");
            return PlanHandlers(opened.declarations, *opened.target, request, settings);
        });
}

int Encapsulate(const CommandContext& context, std::span<const std::string> args) {
    static constexpr std::string_view kSelectors[] = {"--field"};
    static constexpr std::string_view kFlags[] = {"--read-only", "--write-only"};
    if (std::find(args.begin(), args.end(), "--read-only") != args.end() &&
        std::find(args.begin(), args.end(), "--write-only") != args.end()) {
        return UsageError(context.err,
                          "encapsulate: --read-only and --write-only exclude each other");
    }
    return RunStubCommand(
        context, "encapsulate", args, kSelectors, kFlags,
        [](const OpenedProject& opened, const StubArguments& a, const StubSettings& settings) {
            EncapsulateRequest request;
            request.fields = a.fields;
            request.readOnly = HasFlag(a.flags, "--read-only");
            request.writeOnly = HasFlag(a.flags, "--write-only");
            return PlanEncapsulate(opened.declarations, *opened.target, request, settings);
        });
}

int Members(const CommandContext& context, std::span<const std::string> given) {
    static constexpr std::string_view kValued[] = {"--project",  "--component", "--module",
                                                   "--document", "--options",   "--object-type"};
    static constexpr std::string_view kFlags[] = {"--json"};
    StubArguments args;
    if (const int status = ReadStubArguments(context, "members", given, kValued, kFlags, args);
        status != kExitSuccess) {
        return status;
    }
    StubSettings settings;
    if (const int status = ReadStubSettings(context, args, settings); status != kExitSuccess) {
        return status;
    }
    OpenedProject opened;
    if (const int status = OpenForStubs(context, args, opened); status != kExitSuccess) {
        return status;
    }
    MembersListing listing = ListMembers(opened.declarations, *opened.target, settings);
    listing.warnings.insert(listing.warnings.begin(), opened.declarations.warnings.begin(),
                            opened.declarations.warnings.end());
    if (HasFlag(args.flags, "--json")) return WriteOut(context, MembersJson(listing));
    for (const std::string& warning : listing.warnings) {
        PrintWarning(context.err, Cp1252ToUtf8(warning));
    }
    return WriteOut(context, MembersText(listing));
}

// The kind of a component as components --kinds writes it: for a module of a document what
// its project says (standard, class, document, form), else its project line's key.
std::string ComponentKindName(const DiskComponent& component) {
    if (component.DocumentKind()) return std::string(VbaModuleKindName(*component.DocumentKind()));
    switch (component.Kind()) {
        case ComponentKind::kModule:
            return "standard";
        case ComponentKind::kClass:
            return "class";
        case ComponentKind::kForm:
            return "form";
        default:
            break;
    }
    std::string key(ComponentKey(component.Kind()));
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The components of a project, as the project window lists them: for a shell's completion of
// insert --component, among others. One name per line, every name read back one way: control
// characters escaped and the backslash doubled. With -z each name as it is, in UTF-8, ended by
// a NUL byte, for scripts and completions that must never take a name for something else.
int Components(const CommandContext& context, std::span<const std::string> args) {
    bool nulEnded = false;
    bool kinds = false;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "-z") {
            nulEnded = true;
        } else if (!optionsEnded && arg == "--kinds") {
            kinds = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return UsageError(context.err, "components: unknown option " + Argument(arg));
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.empty()) return UsageError(context.err, "components: missing P.vbp");
    if (operands.size() > 1) {
        return UsageError(context.err, "components: too many arguments; expected P.vbp");
    }
    auto environment = std::make_shared<DiskEnvironment>();
    // An Office document is told by its first bytes, whatever its name.
    const Result<void> opened = IsOfficeDocumentFile(operands[0])
                                    ? environment->OpenDocument(operands[0])
                                    : environment->OpenProject(operands[0]);
    if (!opened.ok()) return Fail(context, operands[0], opened.error(), kExitUsage);
    std::string names;
    for (const std::shared_ptr<DiskComponent>& each : environment->Project()->ComponentList()) {
        const std::string& name = each->ComponentName();
        // A module of a document whose name the core cannot hold is listed by its UTF-8 name,
        // by which insert finds it.
        const std::string utf8 = each->Utf8Name().empty() ? Cp1252ToUtf8(name) : each->Utf8Name();
        if (nulEnded) {
            // No argument can hold a NUL byte: such a name could never be given back.
            if (name.find('\0') != std::string::npos) continue;
            names += utf8;
            if (kinds) names += "\t" + std::string(ComponentKindName(*each));
            names += '\0';
            continue;
        }
        // Printable ASCII, as nearly every name is, reads alike in both and needs no escape.
        const bool plain =
            each->Utf8Name().empty() && std::all_of(name.begin(), name.end(), [](char c) {
                return static_cast<unsigned char>(c) >= 0x20 &&
                       static_cast<unsigned char>(c) < 0x7F && c != '\\';
            });
        if (plain) {
            names += name;
        } else {
            // The escapes all begin with a backslash: a backslash of the name's own is doubled
            // first, so that "a\\nb" and a name holding a line break print apart.
            std::string doubled;
            for (const char c : utf8) {
                doubled += c;
                if (c == '\\') doubled += c;
            }
            names += OneLine(doubled);
        }
        if (kinds) names += "\t" + std::string(ComponentKindName(*each));
        names += '\n';
    }
    return WriteOut(context, names);
}

// Fills in the skeleton of the declaration at a line of a module, as the language server's
// "Fill in the skeleton" does, and writes the module.
int Fill(const CommandContext& context, std::span<const std::string> args) {
    std::optional<std::string> project, component, module, templateFile, lineText, language;
    bool allowOutside = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--project") {
            ok = value(project);
        } else if (arg == "--component") {
            ok = value(component);
        } else if (arg == "--module") {
            ok = value(module);
        } else if (arg == "--line") {
            ok = value(lineText);
        } else if (arg == "--template") {
            ok = value(templateFile);
        } else if (arg == "--language") {
            ok = value(language);
        } else if (arg == "--allow-outside") {
            allowOutside = true;
        } else {
            return UsageError(context.err, "fill: unknown argument " + Argument(arg));
        }
        if (!ok) return UsageError(context.err, "fill: " + arg + " needs a value");
    }
    if (module.has_value() == (project.has_value() || component.has_value()) ||
        project.has_value() != component.has_value()) {
        return UsageError(context.err,
                          "fill: give --module FILE, or --project P.vbp and --component NAME");
    }
    // A whole number of at most nine digits.
    const auto number = [](const std::optional<std::string>& text) -> std::optional<int> {
        if (!text || text->empty() || text->size() > 9) return std::nullopt;
        int value = 0;
        for (const char c : *text) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    const std::optional<int> line = number(lineText);
    if (!line || *line < 1) {
        return UsageError(context.err, "fill: --line needs a line number from 1");
    }
    std::optional<LanguageLevel> level;
    if (language) {
        const std::optional<int> given = number(language);
        if (given) level = LanguageLevelOfNumber(*given);
        if (!level) return UsageError(context.err, "fill: --language must be 4, 6 or 7");
    }
    std::string templateJson;
    if (templateFile) {
        Result<std::string> read = ReadFileBytes(*templateFile, kDescriptionLimit);
        if (!read.ok()) {
            return Fail(context, *templateFile,
                        Error("cannot read file", 0, 0, read.error().message), kExitUsage);
        }
        templateJson = std::move(*read);
    }
    std::filesystem::path file;
    if (module) {
        file = *module;
    } else {
        auto environment = std::make_shared<DiskEnvironment>();
        const Result<void> opened = environment->OpenProject(*project);
        if (!opened.ok()) return Fail(context, *project, opened.error(), kExitUsage);
        const Result<std::shared_ptr<DiskComponent>> found = environment->FindComponent(*component);
        if (!found.ok()) return Fail(context, *project, found.error(), kExitUsage);
        if (!(*found)->ModuleFile()) {
            return Fail(context, *project, Error("the module of " + *component + " was not found"),
                        kExitUsage);
        }
        file = *(*found)->ModuleFile();
        const std::filesystem::path root =
            ProjectRoot(std::filesystem::absolute(*project).parent_path(),
                        SystemEnvironment("HOME").value_or(""));
        if (!allowOutside && !IsInsideFolder(root, file)) {
            return Fail(context, file.string(),
                        Error("the module is outside the project's folder " + root.string() +
                              "; --allow-outside writes it"),
                        kExitFailure);
        }
    }
    if (!ModuleKindOfFile(file.string())) {
        return Fail(context, file.string(), Error(NotAModuleMessage()), kExitUsage);
    }
    const CliEnvironment& environment = context.environment;
    SkeletonRequest request;
    request.encoding = ModuleEncoding::kCp1252;
    request.line = static_cast<std::size_t>(*line - 1);
    request.templateJson = templateJson;
    request.templateName = templateFile ? std::string_view(*templateFile) : "template";
    // The options as every command layers them: the defaults, the level the project (or the
    // module) shows, the user's file, the project's Stubsmith.ini.
    {
        OptionsSources sources;
        sources.authorName = DefaultAuthor(environment);
        sources.userFile = UserOptionsPath(environment);
        const std::filesystem::path folder = project
                                                 ? std::filesystem::absolute(*project).parent_path()
                                                 : std::filesystem::absolute(file).parent_path();
        sources.projectFile = ProjectRoot(folder, SystemEnvironment("HOME").value_or("")) /
                              std::string(kProjectOptionsFileName);
        if (project) {
            sources.detectedFrom = *project;
            if (Result<std::string> vbp = ReadFileBytes(*project, kProjectFileLimit); vbp.ok()) {
                sources.detectedLevel = ProjectLanguageLevel(*vbp);
            }
        } else if (Result<std::string> text = ReadFileBytes(file, kModuleFileLimit); text.ok()) {
            sources.detectedFrom = file;
            sources.detectedLevel = ModuleLanguageLevel(*text);
        }
        LayeredOptions layered = LoadLayeredOptions(sources);
        for (const std::string& warning : layered.warnings) PrintWarning(context.err, warning);
        request.baseOptions = std::move(layered.options);
    }
    request.authorName =
        environment.authorName ? environment.authorName() : Application().DefaultAuthorName();
    request.clock = environment.clock;
    request.language = level;
    std::optional<Error> refused;
    std::vector<std::string> messages;
    std::string name;
    const Result<void> written = UpdateFileAtomic(file, kModuleFileLimit, MissingFile::kFail,
                                                  [&](std::string current) -> Result<std::string> {
                                                      request.module = current;
                                                      Result<FilledSkeleton> filled =
                                                          FillSkeleton(request);
                                                      if (!filled.ok()) {
                                                          refused = filled.error();
                                                          return filled.error();
                                                      }
                                                      messages = std::move(filled->messages);
                                                      name = filled->name;
                                                      return std::move(filled->text);
                                                  });
    if (refused) {
        return Fail(context, file.string(), *refused, kExitUsage);
    }
    if (!written.ok()) return Fail(context, file.string(), written.error(), kExitFailure);
    for (const std::string& message : messages) PrintWarning(context.err, message);
    context.err << OneLine("Filled in " + Cp1252ToUtf8(name) + " (" + ShowPath(file.string()) + ")")
                << '\n';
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
            return UsageError(context.err, "options init: unknown option " + Argument(arg));
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() > 1) return UsageError(context.err, "options init: too many arguments");
    // Every key, the language level included, so that a user sees what can be set.
    const std::string text = WriteOptionsText(BuiltInOptions(), true);
    if (!operands.empty() && operands[0] == "-") return WriteOut(context, text);
    const std::filesystem::path path = OptionsFileOperand(context, operands);
    std::error_code error;
    if (operands.empty()) std::filesystem::create_directories(path.parent_path(), error);
    // Without --force the creation itself fails when the file is there, so that of two runs
    // only one reports that it wrote the file.
    const Result<void> written =
        WriteFileAtomic(path, text, force ? WriteMode::kReplace : WriteMode::kCreateNew);
    if (!written.ok()) {
        std::error_code ignored;
        if (!force && std::filesystem::symlink_status(path, ignored).type() !=
                          std::filesystem::file_type::not_found) {
            PrintError(context.err,
                       ShowPath(path.string()) + ": already exists; add --force to replace it");
        } else {
            PrintError(context.err, Cp1252ToUtf8(kMsgErrorSavingFile) + ShowPath(path.string()) +
                                        " (" + written.error().message + ")");
        }
        return kExitFailure;
    }
    return WriteOut(context, "Wrote the built-in options to " + path.string() + "\n");
}

int OptionsShow(const CommandContext& context, std::span<const std::string> args) {
    bool origin = false;
    std::vector<std::string> operands;
    for (const std::string& arg : args) {
        if (arg == "--origin") {
            origin = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(context.err, "options show: unknown option " + Argument(arg));
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() > 1) return UsageError(context.err, "options show: too many arguments");
    const std::filesystem::path path = OptionsFileOperand(context, operands);
    WizardOptions options = BuiltInOptions();
    std::vector<OptionSetting> settings;
    const Result<OptionsFileState> loaded = ReadOptionsFileOver(options, path, &settings);
    if (!loaded.ok()) PrintError(context.err, LoadFailure(path, loaded.error()));
    if (loaded.ok() && *loaded == OptionsFileState::kMissing) {
        context.err << kCliName << ": note: " << ShowPath(path.string())
                    << " does not exist; these are the built-in options\n";
    }
    for (const OptionSetting& setting : settings) {
        if (setting.key != "LanguageLevel") continue;
        if (const std::optional<std::string> warning =
                CheckLanguageLevel(options, path.string(), setting.line)) {
            PrintWarning(context.err, *warning);
        }
    }
    std::string text;
    if (!origin) {
        // What is in effect, as the file's own lines (also when the reading stopped early).
        text = WriteOptionsText(options);
    } else {
        // Each key with its value and where the value comes from.
        std::map<std::string, std::string, std::less<>> origins;
        for (const OptionSetting& setting : settings) {
            origins[setting.key] = ShowPath(path.string()) + ":" + std::to_string(setting.line);
        }
        const auto line = [&](std::string_view key, std::string_view value) {
            const auto found = origins.find(key);
            text += std::string(key) + "=" + Cp1252ToUtf8(value) + "\t(" +
                    (found == origins.end() ? std::string("built-in") : found->second) + ")\n";
        };
        for (const OptionKey& key : OptionKeys()) {
            line(key.name, key.type == OptionType::kText ? GetText(options, key)
                                                         : std::to_string(GetNumber(options, key)));
        }
        for (int n = 1; n <= kRemarkLineCount; ++n) {
            line("Rem" + std::to_string(n), options.RemarkLine(n));
        }
    }
    const int written = WriteOut(context, text);
    if (written != kExitSuccess || loaded.ok()) return written;
    // A file that cannot be read at all is bad input; a line that stops the reading fails.
    return loaded.error().line == 0 ? kExitUsage : kExitFailure;
}

// The value of `key` checked as a description checks an option's, in the options file's
// form: a number within its range (one of its values, when it has some), a text on one line.
Result<std::string> OptionValue(std::string_view name, std::string_view value) {
    const OptionKey* key = FindOptionKey(name);
    const bool remark =
        key == nullptr && StartsWithIgnoringCase(name, "rem") && name.size() > 3 &&
        std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (key == nullptr && !remark) {
        return Error("options set: unknown option " + QuoteText(name) +
                     " (see options init - for the keys)");
    }
    if (remark) {
        const int line = name.size() > 5 ? 99 : std::stoi(std::string(name.substr(3)));
        if (line < 1 || line > kRemarkLineCount) {
            return Error("options set: remark lines are Rem1 to Rem20, not " + QuoteText(name));
        }
    }
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        return Error("options set: a value is one line");
    }
    Result<std::string> text = Utf8ToCp1252(value);
    if (!text.ok()) return Error("options set: " + text.error().message);
    if (!remark && key->name == kEncodingKey && !value.empty()) {
        if (const Result<int> codePage = CodePageNamed(value); !codePage.ok()) {
            return Error("options set: Encoding: " + codePage.error().message);
        }
    }
    if (remark || key->type == OptionType::kText) return text;
    std::int64_t number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    bool fits = ec == std::errc() && end == value.data() + value.size() &&
                number >= key->minValue && number <= key->maxValue;
    if (fits && !key->values.empty()) {
        fits = std::find(key->values.begin(), key->values.end(), number) != key->values.end();
    }
    if (!fits) {
        std::string allowed;
        if (!key->values.empty()) {
            for (std::size_t i = 0; i < key->values.size(); ++i) {
                if (i > 0) allowed += i + 1 == key->values.size() ? " or " : ", ";
                allowed += std::to_string(key->values[i]);
            }
        } else {
            allowed = "an integer from " + std::to_string(key->minValue) + " to " +
                      std::to_string(key->maxValue);
        }
        return Error("options set: " + std::string(key->name) + " must be " + allowed + ", not " +
                     QuoteText(value));
    }
    return std::string(value);
}

// The options file's text with `key` set to `value`: its last line of that key (ignoring case,
// as the reader finds it) gets the new value, every other byte stays; without one, the line
// goes at the end, with the file's own line end.
std::string SetOptionLine(std::string text, std::string_view key, std::string_view value) {
    std::size_t last = std::string::npos;
    std::size_t lastEnd = 0;
    const std::string lowerKey = LowerCase1252(key);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view(text).substr(at, end - at);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && LowerCase1252(line.substr(0, equals)) == lowerKey) {
            last = at;
            lastEnd = end;
        }
        std::size_t next = end + 1;
        if (end < text.size() && text[end] == '\r' && next < text.size() && text[next] == '\n') {
            ++next;
        }
        at = next;
    }
    const std::string line = std::string(key) + "=" + std::string(value);
    if (last != std::string::npos) return text.replace(last, lastEnd - last, line);
    const std::string_view lineEnd = text.find("\r\n") != std::string::npos ? "\r\n"
                                     : text.find('\n') != std::string::npos ? "\n"
                                     : text.find('\r') != std::string::npos ? "\r"
                                                                            : "\r\n";
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += lineEnd;
    return text + line + std::string(lineEnd);
}

int OptionsSet(const CommandContext& context, std::span<const std::string> args) {
    std::vector<std::string> operands;
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-' && operands.size() < 1) {
            return UsageError(context.err, "options set: unknown option " + Argument(arg));
        }
        operands.push_back(arg);
    }
    if (operands.size() != 2) {
        return UsageError(context.err, operands.size() < 2 ? "options set: missing KEY VALUE"
                                                           : "options set: too many arguments");
    }
    const OptionKey* known = FindOptionKey(operands[0]);
    // The key as the table spells it; a remark line as Rem<n>.
    const std::string key =
        known != nullptr ? std::string(known->name)
                         : "Rem" + operands[0].substr(std::min<std::size_t>(3, operands[0].size()));
    const Result<std::string> value = OptionValue(operands[0], operands[1]);
    if (!value.ok()) {
        PrintError(context.err, value.error().message);
        return kExitUsage;
    }
    const std::filesystem::path path = OptionsFileOperand(context, {});
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Under the file's lock from its read to its rename, as every write of a user's file.
    const Result<void> written =
        UpdateFileAtomic(path, kOptionsFileLimit, MissingFile::kCreate,
                         [&](std::string current) -> Result<std::string> {
                             return SetOptionLine(std::move(current), key, *value);
                         });
    if (!written.ok()) {
        PrintError(context.err, Cp1252ToUtf8(kMsgErrorSavingFile) + ShowPath(path.string()) + " (" +
                                    written.error().message + ")");
        return kExitFailure;
    }
    return WriteOut(context, "Set " + key + "=" + operands[1] + " in " + path.string() + "\n");
}

int Options(const CommandContext& context, std::span<const std::string> args) {
    if (args.empty()) return UsageError(context.err, "options: missing init, show or set");
    if (args[0] == "init") return OptionsInit(context, args.subspan(1));
    if (args[0] == "show") return OptionsShow(context, args.subspan(1));
    if (args[0] == "set") return OptionsSet(context, args.subspan(1));
    return UsageError(context.err, "options: unknown subcommand " + Argument(args[0]));
}

int Help(const CommandContext& context, std::span<const std::string> args);

int AgentServer(const CommandContext& context, std::span<const std::string> args) {
    if (!context.environment.agentServer) {
        PrintError(context.err, "this program has no agent server");
        return kExitFailure;
    }
    if (!args.empty()) return UsageError(context.err, "mcp: takes no arguments");
    return context.environment.agentServer(args);
}

int LanguageServer(const CommandContext& context, std::span<const std::string> args) {
    if (!context.environment.languageServer) {
        PrintError(context.err, "this program has no language server");
        return kExitFailure;
    }
    if (!args.empty()) return UsageError(context.err, "lsp: takes no arguments");
    return context.environment.languageServer(args);
}

// Usage and dispatch follow from this table. A command with
// a negative operand count reads its own arguments.
constexpr Command kCommands[] = {
    {"generate",
     "[--strict] [--language 4|6|7] [--options FILE | --no-options] [--encoding ENC] "
     "DESCRIPTION.json",
     -1, "print the code that Finish delivers for a JSON description",
     "Reads the description (\"-\" reads standard input) and writes to standard output the\n"
     "text that Finish would put on the clipboard: Windows-1252 bytes (or --encoding's) with\n"
     "CR LF line ends, as a module file holds them. Messages that generation shows go to standard "
     "error, and\n"
     "so do warnings of code that would not compile (a reserved word as a name, parameters\n"
     "out of order...), each at its field's place in the description.\n"
     "  --strict          any message or warning is a failure: nothing is written, exit\n"
     "                    status 2\n"
     "  --language 4|6|7  the version of Visual Basic the code is for: 4 VB4 (the default),\n"
     "                    6 VB5 and VB6 (5 means 6 too), 7 VBA7; wins over the description's\n"
     "                    LanguageLevel\n"
     "  --options FILE    read FILE in place of the program's own SBW.INI\n"
     "  --no-options      read no options file but the description's: the built-in\n"
     "                    defaults, the description and the flags alone\n"
     "  --encoding ENC    write the code in ENC: utf-8, or a Windows code page such as\n"
     "                    windows-1251 (or 1251); wins over the options' Encoding. The\n"
     "                    description's texts are read for it: a character that ENC cannot\n"
     "                    hold is bad input (exit status 2, nothing written), named with its\n"
     "                    field. Windows-1252 unless something says otherwise\n"
     "The options come, each over the last, from the built-in defaults, the program's own\n"
     "SBW.INI (as the wizard's Save Settings writes it), the description's optionsFile and\n"
     "options, and the flags (see help options).\n",
     Generate},
    {"insert",
     "[--strict] [--force] [--language 4|6|7] [--options FILE | --no-options] "
     "[--encoding ENC] [--allow-outside] [--dry-run] [--backup] [--lock-wait SECONDS] "
     "[--remove-signature] "
     "--project P.vbp --component NAME | "
     "--module FILE | --document DOC --component NAME  DESCRIPTION.json",
     -1, "insert the code into a module of a project, a module file or an Office document",
     "Generates the description as Finish does for \"Current Code Window\" and inserts the\n"
     "code into the module of the component NAME of the project P.vbp (its declarations at\n"
     "the end of the module's declarations, its procedures at the end), or into the module\n"
     "file FILE (.bas, .cls, .frm ...) without a project. Tabs become TabSpaces blanks. The\n"
     "module file is replaced atomically; every other byte of it stays.\n"
     "When the code cannot be inserted (no such component, its file missing or not\n"
     "replaceable), the code goes to standard output instead (not in a dry run) and the\n"
     "exit status is 1.\n"
     "A project or module file that cannot be read is bad input (exit status 2).\n"
     "Warnings go to standard error as for generate, and a name the module has already\n"
     "at its line in the module. A procedure that the module has already (a second\n"
     "Function of a name, a Get beside a Get), or that the description gives twice, keeps\n"
     "the module from compiling: insert refuses it (exit status 2, nothing written)\n"
     "unless --force is given. A Let beside a Get compiles and stays a warning.\n"
     "FILE, and a component's file, must be a module: .bas, .cls, .frm, .ctl, .pag,\n"
     ".dob or .dsr, in any case; any other file is bad input (exit status 2).\n"
     "A module outside the project's folder (the git work tree that holds the project, or\n"
     "the project file's folder; a module FILE's own folder), links resolved, is written\n"
     "only with --allow-outside.\n"
     "  --strict         any message or warning is a failure: the module is left as it is,\n"
     "                   nothing is written, exit status 2\n"
     "  --force          insert a procedure that clashes with one of the module or of\n"
     "                   the description all the same (--strict still refuses it)\n"
     "  --language 4|6|7 the version of Visual Basic the code is for, as for generate;\n"
     "                   when nothing sets it, the level that the project shows: 6 for a\n"
     "                   project in VB5 and VB6's format, for a module alone 7 when it uses\n"
     "                   LongPtr, LongLong or PtrSafe outside #If VBA7 or #If Win64\n"
     "                   blocks, 6 when only inside them; else 4\n"
     "  --options FILE, --no-options\n"
     "                   as for generate; the project's Stubsmith.ini (in the project's\n"
     "                   folder, or the git work tree's root) is read after the user's\n"
     "  --encoding ENC   the encoding of a module that is not UTF-8 (utf-8, or a Windows\n"
     "                   code page such as windows-1251); wins over the options' Encoding.\n"
     "                   A UTF-8 module (a byte-order mark, or valid UTF-8 with a character\n"
     "                   above 127) takes UTF-8 whatever is said, a document its project's\n"
     "                   code page; else Windows-1252. A character that the module's\n"
     "                   encoding cannot hold is bad input (exit status 2, nothing written)\n"
     "  --allow-outside  write a module outside the project's folder too\n"
     "  --dry-run        change nothing: print to standard output the unified diff of what\n"
     "                   the insertion would do to the module, named from the current\n"
     "                   directory (patch -p1 applies it there; from a folder below the\n"
     "                   module's, from the nearest folder above that holds it, which a\n"
     "                   note on standard error names); when the insertion would\n"
     "                   fail, say why with nothing on standard output, not even the code,\n"
     "                   and exit with the status insert would have\n"
     "  --backup         first keep the module's bytes in FILE~ beside its file, which is\n"
     "                   made, or replaced when it is the user's own regular file; anything\n"
     "                   else there makes the insertion fail\n"
     "  --lock-wait SECONDS\n"
     "                   how long to wait for the module's lock while another process holds\n"
     "                   it (anyone who may read the module can), saying so on standard\n"
     "                   error; then the insertion fails. 10 s unless STUBSMITH_LOCK_WAIT\n"
     "                   gives another number of seconds\n"
     "With --document the code goes into the module NAME of the VBA project of the Office\n"
     "document DOC (.xlsm, .xlsb, .xlam, .xltm, .docm, .dotm, .pptm, .potm, .ppam, or a\n"
     "legacy .xls or .doc), in the project's code page and the module's own line ends. The\n"
     "document is replaced whole, atomically; in a package every part but the VBA project\n"
     "keeps its bytes. The edited module is stored as its source alone, so that the\n"
     "application compiles the project again when it opens it. A dry run names the module\n"
     "inside the document (a/DOC/NAME: for reading, no patch applies it); --backup keeps\n"
     "the document in DOC~. Refused, changing nothing: a module the project does not have\n"
     "(a new module cannot be added), a locked or password-protected project, a signed\n"
     "project, an encrypted document, a document open in Office or LibreOffice (~$DOC or\n"
     ".~lock.DOC# beside it), and code the project's code page cannot hold.\n"
     "  --remove-signature  write into a signed project and remove its signature, which the\n"
     "                   change would break\n",
     Insert},
    {"implement",
     "[--interface IFOO]... [--skeleton D.json | --options FILE] [--not-implemented] [insert's "
     "flags] --project P.vbp --component NAME | --module FILE | --document DOC --component NAME",
     -1, "write the members of the interfaces a class implements that it has not yet",
     "For each \"Implements IFoo\" of the module whose IFoo is a class of the project (or,\n"
     "with --module, of the module files in FILE's folder), writes a Private stub\n"
     "IFoo_Member for every Public member not implemented yet, its parameters as the\n"
     "interface declares them (ByVal and ByRef, Optional with its default, ParamArray), and\n"
     "Get and Let, Get and Set (an object) or all three (a Variant) for a Public variable,\n"
     "with the value ByVal RHS. A member declared in the branches of an #If gets its\n"
     "declaration lines in the same #If above one body. A member implemented with another\n"
     "signature is a warning that shows both; an interface of a type library is a note.\n"
     "The bodies follow the skeleton: the procedure on the pages of the description\n"
     "--skeleton D.json (its error handling, trace, banner, remark) with its options, else\n"
     "the wizard's settings after loading the options file (--options FILE, else the\n"
     "program's own). The code goes into the module as insert puts it.\n"
     "  --interface IFOO    only this interface (repeatable)\n"
     "  --not-implemented   bodies that raise run-time error 445 instead of the skeleton\n"
     "  --strict, --force, --language, --allow-outside, --dry-run, --backup, --lock-wait S,\n"
     "  --remove-signature  as for insert (with --document, the module of an Office\n"
     "                      document, as insert --document writes it);\n"
     "  --force writes the stubs that clash with nothing when others would\n",
     Implement},
    {"handlers",
     "--object NAME... [--event EVENT]... [--all-events] [--object-type TYPE] [--skeleton "
     "D.json | --options FILE] [insert's flags] --project P.vbp --component NAME | --module FILE "
     "| --document DOC --component NAME",
     -1, "write event handlers for controls, the module itself and WithEvents variables",
     "Writes Private Sub OBJECT_EVENT(...) for each object named: a control of the form's\n"
     "header (a control array gets Index As Integer first), the module itself (Form, MDIForm,\n"
     "UserForm, Class, UserControl, PropertyPage, UserDocument, and for a document module of\n"
     "an Office project Workbook, Worksheet or Document, told by its VB_Base or by\n"
     "--object-type), or a WithEvents variable, whose class is a class of the project or\n"
     "one of the language's own controls. The parameters are the event's exactly. Without\n"
     "--event, the object's default event (Click for a button, Change for a text box, Load\n"
     "for a form, Initialize for a UserForm), and for a WithEvents variable every event not\n"
     "handled yet. A UserForm's controls are in its binary file: name one with --object and\n"
     "its MSForms type with --object-type (CommandButton, TextBox ...). The rest as for\n"
     "implement.\n"
     "  --object NAME   an event source (repeatable; members lists them)\n"
     "  --event EVENT   this event (repeatable)\n"
     "  --all-events    every event of the objects not handled yet\n",
     Handlers},
    {"encapsulate",
     "[--field NAME]... [--read-only | --write-only] [--skeleton D.json | --options FILE] "
     "[insert's flags] --project P.vbp --component NAME | --module FILE | --document DOC "
     "--component NAME",
     -1, "write properties for the module's fields",
     "Writes Public Property Get and Let (Set for an object; Let and Set for a Variant, whose\n"
     "Get tests IsObject) for module-level fields (Private or Dim), reading and writing the\n"
     "field. The property's name is the field's by the inverse of PrivatePropTemplate (m_%P:\n"
     "m_Name gives Name), else the field without its prefix (mCount gives Count). A variable\n"
     "of a Private Type of the module (Private this As TState) gives one property for each\n"
     "member, reading and writing this.Member. Without --field, every field without a\n"
     "property. A Public field is listed but not written: making it Private and renamed is\n"
     "not done. The rest as for implement.\n"
     "  --field NAME     this field (repeatable): m_Name, this.Name\n"
     "  --read-only      Property Get only\n"
     "  --write-only     Property Let or Set only\n",
     Encapsulate},
    {"members",
     "[--json] [--options FILE] [--object-type TYPE] --project P.vbp --component NAME | "
     "--module FILE | --document DOC --component NAME",
     -1, "list the interfaces, event sources and fields of a module, and what is missing",
     "Lists what implement, handlers and encapsulate can write into the module: each\n"
     "interface with its members (implemented or not, with the stub's declaration), each\n"
     "event source with its events (handled or not; the default marked), and the fields with\n"
     "their properties. --json prints it as JSON, described by help members-schema.\n",
     Members},
    {"components", "[-z] [--kinds] P.vbp | DOC", -1,
     "list a project's components or a document's modules, one name per line",
     "Prints the names of the components of the project P.vbp, or of the modules of the\n"
     "VBA project of the Office document DOC (told by its bytes), one per line, in the\n"
     "project's order, as the project window shows them: the names that insert --component\n"
     "takes. A control character in a name is written as an escape (\\n, \\t, \\x1b...) and\n"
     "a backslash as two, so that every line reads back as one name.\n"
     "A project file that cannot be read is bad input (exit status 2).\n"
     "  --kinds  add the component's kind after a tab: standard, class, document, form (a\n"
     "      project file's other kinds by their key: usercontrol, propertypage ...)\n"
     "  -z  each name as it is, in UTF-8, ended by a NUL byte instead of a line break,\n"
     "      for scripts and shell completions (a name holding a NUL byte, which no\n"
     "      argument can hold, is left out)\n",
     Components},
    {"options", "init [--force] [FILE] | show [--origin] [FILE] | set KEY VALUE", -1,
     "write the built-in options file, show the options a file puts in effect, set one",
     "init writes the options file with the built-in defaults, every key included\n"
     "(\"-\": to standard output); an existing file is replaced only with --force. show\n"
     "reads a file over the built-in defaults and prints the options then in effect, as\n"
     "the file's own lines; with --origin, every key with its value and where it comes\n"
     "from (built-in, or FILE:LINE). set writes one key of the program's own options file\n"
     "(LanguageLevel 6, say), atomically and under its lock, every other byte kept; the\n"
     "value is checked as a description's option is. FILE is the program's own options\n"
     "file when omitted: SBW.INI in $STUBSMITH_HOME, else in $XDG_CONFIG_HOME/stubsmith or\n"
     "~/.config/stubsmith. show exits with 1 when a line stops the reading, and with 2\n"
     "when the file cannot be read at all.\n"
     "generate and insert read the options in this order, each over the last: the\n"
     "built-in defaults; the level the project shows (insert, fill and the stub commands;\n"
     "when nothing sets the level); the program's own SBW.INI (or --options FILE); the\n"
     "project's Stubsmith.ini in its root folder (the same commands); the description's\n"
     "optionsFile; its options; the flags. --no-options keeps only the built-in defaults,\n"
     "the description and the flags.\n",
     Options},
    {"fill", "--module FILE | --project P.vbp --component NAME --line N", -1,
     "fill in the skeleton of the procedure declared at a line of a module",
     "Fills in the body of the Sub, Function or Property declared at line N (from 1) of a\n"
     "module, when the body is empty or missing, as the language server's \"Fill in the\n"
     "skeleton\" does: the wizard's procedure for the declaration's own name, kind, scope,\n"
     "parameters and return type, with the procedure template's other fields, in place of\n"
     "the declaration and its empty body; a property's backing variable goes at the end of\n"
     "the declarations. Tabs become TabSpaces blanks, lines get the module's line end, and\n"
     "every other byte of the module stays. The options are the built-in defaults and the\n"
     "program's own options file (SBW.INI) when there is one.\n"
     "  --line N          the declaration's line (any of its lines)\n"
     "  --template FILE   the procedure template: the JSON of one procedure of a\n"
     "                    description (errorHandler, traceMode, remarkPlacement ...);\n"
     "                    without it, the wizard's defaults\n"
     "  --language 4|6|7  the version of Visual Basic the code is for\n"
     "  --allow-outside   write a module outside the project's folder too\n"
     "A line that declares no procedure with an empty body, or a template that is not a\n"
     "procedure's JSON, is bad input (exit status 2).\n",
     Fill},
    {"lsp", "", -1, "serve the Language Server Protocol on standard input and output",
     "Runs the language server (LSP 3.17, messages with Content-Length headers on standard\n"
     "input and output) for editors: code actions that write skeletons into the modules of\n"
     "VB projects. Start it from the editor, not by hand; the README says how for each\n"
     "editor. Lines about input it cannot read go to standard error. Exit status 0 after the\n"
     "client's shutdown and exit, else 1.\n",
     LanguageServer},
    {"mcp", "", -1, "serve the Model Context Protocol's tools on standard input and output",
     "Runs the tools for coding agents (the Model Context Protocol, revision 2025-06-18, one\n"
     "JSON-RPC message per line on standard input and output): generate, insert, members,\n"
     "implement, handlers and encapsulate, each with the JSON Schema of its input. The tools\n"
     "that write make a dry run (the diff) unless given write: true. An agent starts it;\n"
     "the README says how. It ends with the end of its input, with exit status 0.\n",
     AgentServer},
    {"help", "[COMMAND | description | schema | members-schema]", -1,
     "show the help, a command's, or the description format and its JSON Schema",
     "Without a topic, prints what --help prints; with a command, the command's help.\n"
     "  description  every field of a description (generate and insert read it) with its\n"
     "               type, default, allowed values and meaning, and the options it may set\n"
     "  schema       the JSON Schema (draft 2020-12) of a description, with which editors\n"
     "               complete and check description files: save it and name it in a\n"
     "               description's \"$schema\" field\n"
     "  members-schema  the JSON Schema of what members --json prints\n",
     Help},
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

int PrintCommandHelp(const CommandContext& context, const Command& command) {
    return WriteOut(context, "Usage: " + std::string(kCliName) + " " + std::string(command.name) +
                                 " " + std::string(command.operands) + "\n\n" +
                                 std::string(command.help));
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

int Help(const CommandContext& context, std::span<const std::string> args) {
    if (args.empty()) {
        std::ostringstream usage;
        PrintUsage(usage);
        return WriteOut(context, usage.str());
    }
    if (args.size() > 1) {
        return UsageError(context.err, "help: too many arguments; expected one topic");
    }
    const std::string& topic = args[0];
    if (topic == "description") return WriteOut(context, DescriptionHelp());
    if (topic == "schema") return WriteOut(context, DescriptionSchema());
    if (topic == "members-schema") return WriteOut(context, MembersSchema());
    if (const Command* command = FindCommand(topic)) return PrintCommandHelp(context, *command);
    return UsageError(context.err, "help: unknown topic " + Argument(topic) +
                                       " (a command, description, schema or members-schema)");
}

int RunCommand(const Command& command, std::span<const std::string> args,
               const CommandContext& context) {
    if (command.operandCount < 0) {
        for (const std::string& arg : args) {
            if (arg == "--") break;
            if (IsHelp(arg)) return PrintCommandHelp(context, command);
        }
        return command.run(context, args);
    }
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && IsHelp(arg)) {
            return PrintCommandHelp(context, command);
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return UsageError(context.err,
                              std::string(command.name) + ": unknown option " + Argument(arg));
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

int RunCommandLine(const std::vector<std::string>& args, const CommandContext& context) {
    std::ostream& err = context.err;
    if (args.empty()) return UsageError(err, "no command given");
    const std::string& first = args[0];
    if (IsHelp(first)) {
        std::ostringstream usage;
        PrintUsage(usage);
        return WriteOut(context, usage.str());
    }
    if (first == "--version") {
        return WriteOut(context, std::string(kCliName) + " " + std::string(kVersion) + "\n");
    }
    if (first.size() > 1 && first[0] == '-') {
        return UsageError(err, "unknown option " + Argument(first));
    }
    const Command* command = FindCommand(first);
    if (!command) return UsageError(err, "unknown command " + Argument(first));
    return RunCommand(*command, std::span<const std::string>(args).subspan(1), context);
}

}  // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
    return Run(args, in, out, err, CliEnvironment{});
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const CliEnvironment& environment) {
    const CommandContext context{in, out, err, environment};
    // Memory can run out on any input the user is allowed to give (a huge indentation, a long
    // text repeated in the banner); every command then ends with one line, not an abort.
    try {
        return RunCommandLine(args, context);
    } catch (const std::bad_alloc&) {
        err.clear();
        PrintError(err, "out of memory");
        return kExitFailure;
    }
}

}  // namespace stubsmith
