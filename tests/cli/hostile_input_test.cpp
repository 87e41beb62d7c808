// The command line tried as a hostile but realistic user would: special files where files
// are written or read, inputs without end, output that cannot be written, memory that runs
// out, line breaks where the code must have none, and text that would break an error line.
// Device nodes are made in the test's own directory, never used from the system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "system/file_io.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::FixedEnvironment;
using test_support::ReadBytes;
using test_support::RunCli;
using test_support::RunResult;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

bool MakeCharacterDevice(const fs::path& path, unsigned minor) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// Exactly one line, ending with a line break.
bool IsOneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

fs::file_type TypeOf(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type();
}

TEST(HostileInputTest, InitNeverReplacesWhatIsNotARegularFile) {
    TemporaryDirectory dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("fifo", dir / "to-fifo");
    fs::create_symlink("missing", dir / "dangling");
    const bool devices = MakeCharacterDevice(dir / "null", 3);
    if (devices) fs::create_symlink(dir / "null", dir / "to-null");
    struct Row {
        const char* name;
        const char* target;  // what the message names
    };
    std::vector<Row> rows = {
        {"fifo", "fifo"}, {"folder", "folder"}, {"to-fifo", "fifo"}, {"dangling", "missing"}};
    if (devices) {
        rows.push_back({"null", "null"});
        rows.push_back({"to-null", "null"});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::set<std::string> before = dir.Entries();
        const RunResult result = RunCli({"options", "init", "--force", (dir / row.name).string()});
        EXPECT_EQ(result.status, kExitFailure);
        EXPECT_TRUE(IsOneLine(result.err)) << result.err;
        EXPECT_NE(result.err.find((dir / row.target).string()), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(dir.Entries(), before);
    }
    EXPECT_EQ(TypeOf(dir / "fifo"), fs::file_type::fifo);
    if (devices) {
        EXPECT_EQ(TypeOf(dir / "null"), fs::file_type::character);
    }
    EXPECT_EQ(TypeOf(dir / "missing"), fs::file_type::not_found);

    // A link to a regular file replaces the file and keeps the link.
    WriteBytes(dir / "real.ini", "old");
    fs::create_symlink("real.ini", dir / "to-real");
    EXPECT_EQ(RunCli({"options", "init", "--force", (dir / "to-real").string()}).status,
              kExitSuccess);
    EXPECT_EQ(TypeOf(dir / "to-real"), fs::file_type::symlink);
    EXPECT_NE(ReadBytes(dir / "real.ini"), "old");
}

TEST(HostileInputTest, InitWithoutForceReportsWroteOnceOfManyRuns) {
    constexpr int kRuns = 20;
    for (int round = 0; round < 3; ++round) {
        TemporaryDirectory dir;
        const fs::path file = dir / "SBW.INI";
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kRuns; ++i) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(ready[1]);
                char go;
                (void)!::read(ready[0], &go, 1);
                std::istringstream in;
                std::ostringstream out;
                std::ostringstream err;
                const int status = stubsmith::Run({"options", "init", file.string()}, in, out, err);
                const bool wrote = out.str().rfind("Wrote", 0) == 0;
                _exit(status == kExitSuccess && wrote ? 0 : status == kExitFailure ? 1 : 2);
            }
            children.push_back(pid);
        }
        ::close(ready[0]);
        ::close(ready[1]);
        int wrote = 0;
        int refused = 0;
        for (const pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            wrote += WEXITSTATUS(status) == 0;
            refused += WEXITSTATUS(status) == 1;
        }
        EXPECT_EQ(wrote, 1);
        EXPECT_EQ(refused, kRuns - 1);
        EXPECT_EQ(dir.Entries(), std::set<std::string>{"SBW.INI"});
    }
    // An existing file is kept, with one line that says why.
    TemporaryDirectory dir;
    WriteBytes(dir / "SBW.INI", "mine");
    const RunResult kept = RunCli({"options", "init", (dir / "SBW.INI").string()});
    EXPECT_EQ(kept.status, kExitFailure);
    EXPECT_EQ(kept.err, "stubsmith-cli: error: " + (dir / "SBW.INI").string() +
                            ": already exists; add --force to replace it\n");
    EXPECT_EQ(ReadBytes(dir / "SBW.INI"), "mine");
}

TEST(HostileInputTest, ReadsAreBoundedAndRefuseSpecialFiles) {
    TemporaryDirectory dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    const bool devices = MakeCharacterDevice(dir / "zero", 5);
    {
        const int fd = ::open((dir / "sparse.json").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{100} << 30), 0);
        ::close(fd);
    }
    WriteBytes(dir / "fifo-options.json",
               R"({"optionsFile": "fifo", "procedures": [{"procName": "A"}]})");
    WriteBytes(dir / "zero-options.json",
               R"({"optionsFile": "zero", "procedures": [{"procName": "A"}]})");
    WriteBytes(dir / "big.ini", std::string(kOptionsFileLimit + 1, ';'));
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool needsDevices;
        std::string message;  // the whole error line after "stubsmith-cli: error: "
    };
    const std::string d = dir.path().string() + "/";
    const Row rows[] = {
        {"a sparse description of 100 GB",
         {"generate", d + "sparse.json"},
         false,
         d + "sparse.json: cannot read file (larger than the limit of 64 MiB)"},
        {"a description without end",
         {"generate", d + "zero"},
         true,
         d + "zero: cannot read file (larger than the limit of 64 MiB)"},
        {"an options file that is a FIFO without a writer",
         {"generate", d + "fifo-options.json"},
         false,
         d + "fifo-options.json:1:17: optionsFile: cannot read " + d +
             "fifo (not a regular file (a FIFO))"},
        {"an options file that is a device",
         {"generate", d + "zero-options.json"},
         true,
         d + "zero-options.json:1:17: optionsFile: cannot read " + d +
             "zero (not a regular file (a character device))"},
        {"show of a device",
         {"options", "show", d + "zero"},
         true,
         "Error while loading file " + d + "zero: not a regular file (a character device)"},
        {"show of a FIFO",
         {"options", "show", d + "fifo"},
         false,
         "Error while loading file " + d + "fifo: not a regular file (a FIFO)"},
        {"show of a directory",
         {"options", "show", dir.path().string()},
         false,
         "Error while loading file " + dir.path().string() + ": Is a directory"},
        {"show of a huge options file",
         {"options", "show", d + "big.ini"},
         false,
         "Error while loading file " + d + "big.ini: larger than the limit of 1 MiB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsDevices && !devices) continue;  // this test may not make device nodes
        const RunResult result = RunCli(row.args);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.err, "stubsmith-cli: error: " + row.message + "\n");
    }
}

TEST(HostileInputTest, StandardInputIsBoundedAndItsFailuresNamed) {
    TemporaryDirectory dir;
    const auto fromDescriptor = [](int fd) {
        CliEnvironment environment = FixedEnvironment();
        environment.readStandardInput = [fd](std::size_t limit) {
            return ReadDescriptorBytes(fd, limit);
        };
        return environment;
    };
    // A pipe within the limit is read to its end.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_TRUE(WriteAllBytes(pipeFds[1], R"({"procedures": [{"procName": "Piped"}]})"));
    ::close(pipeFds[1]);
    const RunResult piped = RunCli({"generate", "-"}, "", fromDescriptor(pipeFds[0]));
    ::close(pipeFds[0]);
    EXPECT_EQ(piped.status, kExitSuccess) << piped.err;
    EXPECT_NE(piped.out.find("Public Sub Piped()"), std::string::npos);

    const int closed = ::dup(0);
    ::close(closed);
    const RunResult none = RunCli({"generate", "-"}, "", fromDescriptor(closed));
    EXPECT_EQ(none.status, kExitUsage);
    EXPECT_EQ(none.err,
              "stubsmith-cli: error: <stdin>: cannot read standard input (Bad file descriptor)\n");

    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    const RunResult directory = RunCli({"generate", "-"}, "", fromDescriptor(folder));
    ::close(folder);
    EXPECT_EQ(directory.status, kExitUsage);
    EXPECT_EQ(directory.err,
              "stubsmith-cli: error: <stdin>: cannot read standard input (Is a directory)\n");

    // The stream of an in-process run is bounded the same way.
    const RunResult huge = RunCli({"generate", "-"}, std::string(kDescriptionLimit + 1, ' '));
    EXPECT_EQ(huge.status, kExitUsage);
    EXPECT_EQ(huge.err,
              "stubsmith-cli: error: <stdin>: cannot read standard input (larger than the limit "
              "of 64 MiB)\n");
}

TEST(HostileInputTest, OutOfMemoryIsOneLine) {
    CliEnvironment environment = FixedEnvironment();
    environment.generator = [](const ProcedureDescription&, const WizardOptions&,
                               const ClockFunction&) -> ProcedureTexts { throw std::bad_alloc(); };
    const RunResult result =
        RunCli({"generate", "-"}, R"({"procedures": [{"procName": "A"}]})", environment);
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_EQ(result.err, "stubsmith-cli: error: out of memory\n");
    EXPECT_EQ(result.out, "");
}

#if defined(__SANITIZE_ADDRESS__)
#define STUBSMITH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STUBSMITH_ADDRESS_SANITIZER 1
#endif
#endif

TEST(HostileInputTest, HugeOutputWithLittleMemoryEndsWithOneLine) {
#ifdef STUBSMITH_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    // 10,000 variables at the deepest indentation make 327 MB of code; with a quarter of that
    // in address space the run ends with the out-of-memory line, not an abort.
    std::string variables;
    for (int i = 0; i < 10000; ++i) variables += "v" + std::to_string(i) + "\\n";
    const std::string description = R"({"options": {"IndentTabs": 32767}, "procedures": [)"
                                    R"({"procName": "Deep", "variableText": ")" +
                                    variables + R"("}]})";
    int errPipe[2];
    ASSERT_EQ(::pipe(errPipe), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(errPipe[0]);
        const rlimit limit{256u << 20, 256u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        std::istringstream in(description);
        std::ostringstream out;
        std::ostringstream err;
        const int status = stubsmith::Run({"generate", "-"}, in, out, err, FixedEnvironment());
        WriteAllBytes(errPipe[1], err.str());
        _exit(status);
    }
    ::close(errPipe[1]);
    std::string err;
    char buffer[4096];
    for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) {
        err.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(errPipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the run did not end by itself";
    EXPECT_EQ(WEXITSTATUS(status), kExitFailure);
    EXPECT_EQ(err, "stubsmith-cli: error: out of memory\n");
#endif
}

// Memory may run out anywhere while a large description is read and generated, on any of
// the threads: the parser's, a thread that cannot be made, the generation's. Each run under a
// limit of address space either succeeds or ends with the one out-of-memory line and status 1:
// never "not a JSON text" (the parser's failure taken for malformed input), never an abort.
TEST(HostileInputTest, OutOfMemoryWhileReadingIsOneLineOnEveryThread) {
#ifdef STUBSMITH_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    TemporaryDirectory dir;
    std::string description = R"({"procedures": [)";
    for (int i = 0; i < 60000; ++i) {
        if (i > 0) description += ",";
        description += R"({"procName": "P)" + std::to_string(i) +
                       R"(", "procType": 1, "parameterText": "a As Long\nb As String", )"
                       R"("variableText": "x\ny\nz"})";
    }
    description += "]}";
    WriteBytes(dir / "big.json", description);
    int succeeded = 0;
    int outOfMemory = 0;
    int slow = 0;
    for (const rlim_t megabytes : {40, 100, 160, 200, 260, 300, 360, 400}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MiB of address space");
        int errPipe[2];
        ASSERT_EQ(::pipe(errPipe), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(errPipe[0]);
            ::dup2(errPipe[1], STDERR_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            const rlimit limit{megabytes << 20, megabytes << 20};
            ::setrlimit(RLIMIT_AS, &limit);
            // Near some limits the C library's allocator, refused a new arena for a thread,
            // tries again on every allocation and takes many seconds: such a run says nothing
            // and is cut short.
            ::alarm(2);
            ::execl(STUBSMITH_CLI, STUBSMITH_CLI, "generate", (dir / "big.json").c_str(),
                    static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(errPipe[1]);
        std::string err;
        char buffer[4096];
        for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) {
            err.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(errPipe[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
            ++slow;
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status)) << "the run did not end by itself: " << err;
        if (WEXITSTATUS(status) == kExitSuccess) {
            ++succeeded;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), kExitFailure);
        EXPECT_EQ(err, "stubsmith-cli: error: out of memory\n");
        ++outOfMemory;
    }
    EXPECT_GT(outOfMemory, 0) << "no limit was low enough to try (" << slow << " cut short)";
    EXPECT_GT(succeeded, 0) << "no limit was high enough to succeed";
#endif
}

TEST(HostileInputTest, NoBareLineEndReachesTheCode) {
    // A CR alone in any text of a description is a line break, as an LF alone is.
    struct Row {
        const char* name;
        std::string fields;   // of the procedure
        std::string options;  // of the description
    };
    const Row rows[] = {
        {"enumerated values",
         R"("procType": 2, "returnTypeName": "String", "usePrivateVariable": true,
            "enumValuesText": "x\ry")",
         "{}"},
        {"remark", R"("remark": "x\ry", "remarkPlacement": 2)", "{}"},
        {"remark lines", R"("remarkPlacement": 1, "remark": "r")",
         R"({"RemarkLines": {"1": "a\rb %R"}})"},
        {"author", R"("remarkPlacement": 1)", R"({"AuthorName": "x\rMsgBox 1"})"},
        {"error handler statement", R"("errorHandler": 2)",
         R"({"ErrorHandlerStatement": "Resume\rNext"})"},
        {"trace routine and templates",
         R"("traceMode": 2, "errorHandler": 2, "traceEnter": true, "traceExit": true,
            "traceErrors": true)",
         R"({"TraceRoutine": "Log\rX", "TraceEnterTemplate": "in\r%P",
             "TraceExitTemplate": "out\r", "TraceErrorTemplate": "\rerr"})"},
        {"exit label template", R"("preventRecursion": true)",
         R"({"ExitLabelTemplate": "%P\r_Exit"})"},
        {"return type", R"("procType": 1, "returnTypeName": "Long\rMsgBox 1")", "{}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result =
            RunCli({"generate", "-"},
                   R"({"now": "1997-02-03T09:05:59", "options": )" + row.options +
                       R"(, "procedures": [{"procName": "Calc", )" + row.fields + "}]}");
        ASSERT_EQ(result.status, kExitSuccess) << result.err;
        for (std::size_t i = 0; i < result.out.size(); ++i) {
            if (result.out[i] == '\r') {
                ASSERT_TRUE(i + 1 < result.out.size() && result.out[i + 1] == '\n')
                    << "a lone CR at " << i;
            } else if (result.out[i] == '\n') {
                ASSERT_TRUE(i > 0 && result.out[i - 1] == '\r') << "a lone LF at " << i;
            }
        }
    }
}

TEST(HostileInputTest, TheAuthorNameIsOneLine) {
    // Whatever its source, the name stays inside its comment line.
    CliEnvironment environment = FixedEnvironment();
    environment.authorName = [] { return std::string("x\nMsgBox 1\x01"); };
    const std::string description =
        R"({"procedures": [{"procName": "Calc", "remarkPlacement": 1}]})";
    const RunResult fromEnvironment = RunCli({"generate", "-"}, description, environment);
    ASSERT_EQ(fromEnvironment.status, kExitSuccess);
    EXPECT_NE(fromEnvironment.out.find("' Author:     x MsgBox 1 \r\n"), std::string::npos)
        << fromEnvironment.out;

    const RunResult fromDescription = RunCli(
        {"generate", "-"},
        R"({"options": {"AuthorName": "y\r\nMsgBox 2"}, "procedures": [{"procName": "Calc", )"
        R"("remarkPlacement": 1}]})");
    ASSERT_EQ(fromDescription.status, kExitSuccess);
    EXPECT_NE(fromDescription.out.find("' Author:     y  MsgBox 2\r\n"), std::string::npos)
        << fromDescription.out;
}

TEST(HostileInputTest, OutputThatCannotBeWrittenIsAFailure) {
    TemporaryDirectory dir;
    WriteBytes(dir / "SBW.INI", "TabSpaces=2\r\n");
    const std::vector<std::vector<std::string>> calls = {
        {"--help"},
        {"-h"},
        {"--version"},
        {"generate", "--help"},
        {"options", "--help"},
        {"options", "init", "-"},
        {"options", "show", (dir / "SBW.INI").string()},
        {"options", "show", (dir / "missing.ini").string()},
    };
    for (const std::vector<std::string>& args : calls) {
        SCOPED_TRACE(args.back());
        std::istringstream in;
        std::ostream out(nullptr);  // every write fails, as on a full disk or a closed output
        std::ostringstream err;
        EXPECT_EQ(stubsmith::Run(args, in, out, err, FixedEnvironment()), kExitFailure);
        const std::string line = err.str();
        EXPECT_NE(line.find("stubsmith-cli: error: cannot write to standard output\n"),
                  std::string::npos)
            << line;
        // The note that a file is missing may come first; the failure is one line.
        EXPECT_EQ(line.rfind("error:"), line.find("error:"));
    }
}

TEST(HostileInputTest, ErrorsQuoteUserTextOnOneReadableLine) {
    TemporaryDirectory dir;
    const std::string hugeKey(50 * 1000 * 1000, 'k');
    const RunResult unknown = RunCli(
        {"generate", "-"}, R"({"procedures": [{"procName": "A", ")" + hugeKey + R"(": 1}]})");
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_TRUE(IsOneLine(unknown.err));
    EXPECT_LT(unknown.err.size(), 200u) << "a 50 MB key is not echoed whole";
    EXPECT_NE(unknown.err.find("unknown field \"" + std::string(63, 'k') + "\u2026\""),
              std::string::npos)
        << unknown.err;

    // A file name with a line break and a terminal escape is shown escaped.
    const std::string oddName = (dir / "line\nbreak\x1b[31m.json").string();
    const RunResult missing = RunCli({"generate", oddName});
    EXPECT_EQ(missing.status, kExitUsage);
    EXPECT_TRUE(IsOneLine(missing.err)) << missing.err;
    EXPECT_NE(missing.err.find("line\\nbreak\\x1b[31m.json: cannot read file"), std::string::npos)
        << missing.err;

    // An unknown argument is cut and escaped too.
    const RunResult argument = RunCli({"frob\n" + std::string(500, 'x')});
    EXPECT_EQ(argument.status, kExitUsage);
    EXPECT_TRUE(IsOneLine(argument.err)) << argument.err;
    EXPECT_LT(argument.err.size(), 200u);

    // A name that the page refuses is quoted the same way.
    const RunResult name = RunCli({"generate", "-"}, "{\"procedures\": [{\"procName\": \"a\\tb" +
                                                         std::string(1000, 'c') + "\"}]}");
    EXPECT_EQ(name.status, kExitUsage);
    EXPECT_TRUE(IsOneLine(name.err)) << name.err;
    EXPECT_NE(name.err.find("\"a\\tb"), std::string::npos) << name.err;
    EXPECT_LT(name.err.size(), 200u);
}

}  // namespace
}  // namespace stubsmith
