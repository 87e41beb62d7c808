// Golden tests: every description under tests/golden/ and examples/ must generate exactly the
// bytes of its expected file, and every command case under tests/golden/commands/ must leave
// its project and write its output exactly as expected. STUBSMITH_REFRESH_GOLDEN=1 rewrites
// the expected files instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "system/text_encoding.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::WriteBytes;

constexpr const char* kRefreshCommand = "scripts/refresh-golden.sh";

struct GoldenCase {
    std::string name;  ///< a test name: letters, digits and underscores
    fs::path description;
    fs::path expected;
    fs::path actual;  ///< written beside the expected file on a mismatch
    /// The warnings it is expected to give, one line each with the description named by its
    /// file name alone; no file: none. Any other warning fails the case.
    fs::path warnings;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const GoldenCase& golden, std::ostream* out) { *out << golden.name; }

std::string TestName(std::string text) {
    for (char& c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return text;
}

std::vector<GoldenCase> FindGoldenCases() {
    const fs::path source(STUBSMITH_SOURCE_DIR);
    std::vector<GoldenCase> cases;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(source / "tests" / "golden", ec)) {
        const fs::path dir = entry.path();
        if (!fs::is_regular_file(dir / "description.json")) continue;
        const std::string name = dir.filename().string();
        cases.push_back({"golden_" + TestName(name), dir / "description.json", dir / "expected.bas",
                         dir / "actual.bas", dir / "warnings.txt"});
    }
    for (const auto& entry : fs::directory_iterator(source / "examples", ec)) {
        const fs::path file = entry.path();
        if (file.extension() != ".json") continue;
        const std::string stem = file.stem().string();
        cases.push_back({"example_" + TestName(stem), file, file.parent_path() / (stem + ".bas"),
                         file.parent_path() / (stem + ".actual.bas"),
                         file.parent_path() / (stem + ".warnings.txt")});
    }
    std::sort(cases.begin(), cases.end(),
              [](const GoldenCase& a, const GoldenCase& b) { return a.name < b.name; });
    return cases;
}

// The first line that differs, for a failure message a person can read.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        if (expected[i] != actual[i]) break;
        if (expected[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    const auto lineAt = [start](const std::string& text) {
        std::string l = text.substr(start, text.find('\n', start) - start);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        return l;
    };
    return "first difference in line " + std::to_string(line) +
           ":\n  expected: " + lineAt(expected) + "\n  actual:   " + lineAt(actual);
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, GeneratesTheExpectedBytes) {
    const GoldenCase& golden = GetParam();
    // Descriptions fix their own clock and author; these only keep a case that forgets
    // from depending on the machine.
    CliEnvironment environment;
    environment.authorName = [] { return std::string("Golden Author"); };
    environment.clock = [] { return LocalTime{2000, 1, 1, 0, 0, 0}; };
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int status = stubsmith::Run({"generate", "--no-options", golden.description.string()}, in,
                                      out, err, environment);
    ASSERT_EQ(status, kExitSuccess) << err.str();
    const std::string actual = out.str();
    // The warnings, with the description named by its file name: the examples show code that
    // compiles, and the few that warn on purpose list what they give.
    std::string warnings = err.str();
    for (std::size_t at; (at = warnings.find(golden.description.string())) != std::string::npos;) {
        warnings.replace(at, golden.description.string().size(),
                         golden.description.filename().string());
    }

    const char* refresh = std::getenv("STUBSMITH_REFRESH_GOLDEN");
    std::error_code ec;
    if (refresh != nullptr && *refresh != '\0') {
        WriteBytes(golden.expected, actual);
        fs::remove(golden.actual, ec);
        if (warnings.empty()) {
            fs::remove(golden.warnings, ec);
        } else {
            WriteBytes(golden.warnings, warnings);
        }
        return;
    }
    const std::string expectedWarnings =
        fs::is_regular_file(golden.warnings) ? ReadBytes(golden.warnings) : std::string();
    EXPECT_EQ(warnings, expectedWarnings)
        << "warnings not listed in " << golden.warnings << " (" << kRefreshCommand
        << " lists them; an example should compile without any)";
    ASSERT_TRUE(fs::is_regular_file(golden.expected))
        << golden.expected << " is missing; create it with " << kRefreshCommand;
    const std::string expected = ReadBytes(golden.expected);
    if (actual == expected) {
        fs::remove(golden.actual, ec);
        return;
    }
    WriteBytes(golden.actual, actual);
    ADD_FAILURE() << "generated text differs from " << golden.expected << "\n"
                  << FirstDifference(expected, actual) << "\nthe whole output is in "
                  << golden.actual
                  << "\nif the change is intended, refresh the golden files: " << kRefreshCommand;
}

// Texts kept in UTF-8 (for a UTF-8 module, or a code page other than Windows-1252) give the
// same code, character for character: the generator counts characters, not bytes, and
// lowers the letters of the enumerated values alike.
TEST_P(GoldenTest, InUtf8ItWritesTheSameCharacters) {
    const GoldenCase& golden = GetParam();
    if (!fs::is_regular_file(golden.expected)) GTEST_SKIP() << "no expected file yet";
    CliEnvironment environment;
    environment.authorName = [] { return std::string("Golden Author"); };
    environment.clock = [] { return LocalTime{2000, 1, 1, 0, 0, 0}; };
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int status = stubsmith::Run(
        {"generate", "--no-options", "--encoding", "utf-8", golden.description.string()}, in, out,
        err, environment);
    ASSERT_EQ(status, kExitSuccess) << err.str();
    const std::string expected = Cp1252ToUtf8(ReadBytes(golden.expected));
    EXPECT_EQ(out.str(), expected) << FirstDifference(expected, out.str());
    std::ostringstream plainErr;
    std::ostringstream plainOut;
    std::istringstream plainIn;
    stubsmith::Run({"generate", "--no-options", golden.description.string()}, plainIn, plainOut,
                   plainErr, environment);
    EXPECT_EQ(err.str(), plainErr.str());
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTest, ::testing::ValuesIn(FindGoldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                             return param.param.name;
                         });

// --- Commands over a project ------------------------------------------------------------------
//
// tests/golden/commands/<case>/: `arguments` (one a line; a leading "@" names a file of the
// case's project, copied to a temporary folder), `project/` (the files the command reads),
// `expected/` (each file of the project that the command changes, as it is after it),
// `stdout.txt` and `stderr.txt` (the command's output, with the copy's folder written "@").

struct CommandCase {
    std::string name;
    fs::path dir;
};

void PrintTo(const CommandCase& golden, std::ostream* out) { *out << golden.name; }

std::vector<CommandCase> FindCommandCases() {
    std::vector<CommandCase> cases;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(
             fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "golden" / "commands", ec)) {
        if (fs::is_regular_file(entry.path() / "arguments")) {
            cases.push_back({TestName(entry.path().filename().string()), entry.path()});
        }
    }
    std::sort(cases.begin(), cases.end(),
              [](const CommandCase& a, const CommandCase& b) { return a.name < b.name; });
    return cases;
}

// Every regular file under `root`, by its path from there.
std::vector<fs::path> FilesUnder(const fs::path& root) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root));
    }
    std::sort(files.begin(), files.end());
    return files;
}

class CommandGoldenTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandGoldenTest, LeavesTheProjectAndWritesTheOutputExpected) {
    const CommandCase& golden = GetParam();
    test_support::TemporaryDirectory copy;
    fs::copy(golden.dir / "project", copy.path(), fs::copy_options::recursive);
    std::vector<std::string> args;
    std::istringstream lines(ReadBytes(golden.dir / "arguments"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        args.push_back(line.starts_with("@") ? (copy.path() / line.substr(1)).string() : line);
    }
    test_support::TemporaryDirectory home;
    CliEnvironment environment = test_support::FixedEnvironment();
    environment.programDirectory = [&home] { return home.path().string(); };
    const test_support::RunResult result = test_support::RunCli(args, "", environment);
    const auto shown = [&](std::string text) {
        const std::string folder = copy.path().string();
        for (std::size_t at; (at = text.find(folder)) != std::string::npos;) {
            text.replace(at, folder.size(), "@");
        }
        return text;
    };
    const std::string out = shown(result.out);
    const std::string err =
        shown(result.err) + "exit status " + std::to_string(result.status) + "\n";
    // What the command changed: the files that differ from the project's.
    std::vector<fs::path> changed;
    for (const fs::path& file : FilesUnder(copy.path())) {
        const fs::path before = golden.dir / "project" / file;
        if (!fs::is_regular_file(before) || ReadBytes(before) != ReadBytes(copy.path() / file)) {
            changed.push_back(file);
        }
    }
    const char* refresh = std::getenv("STUBSMITH_REFRESH_GOLDEN");
    if (refresh != nullptr && *refresh != '\0') {
        std::error_code ec;
        fs::remove_all(golden.dir / "expected", ec);
        for (const fs::path& file : changed) {
            fs::create_directories((golden.dir / "expected" / file).parent_path());
            WriteBytes(golden.dir / "expected" / file, ReadBytes(copy.path() / file));
        }
        WriteBytes(golden.dir / "stdout.txt", out);
        WriteBytes(golden.dir / "stderr.txt", err);
        return;
    }
    EXPECT_EQ(err, ReadBytes(golden.dir / "stderr.txt")) << kRefreshCommand << " rewrites it";
    EXPECT_EQ(out, ReadBytes(golden.dir / "stdout.txt")) << kRefreshCommand << " rewrites it";
    EXPECT_EQ(changed, FilesUnder(golden.dir / "expected"))
        << "the files the command changed are not the ones expected";
    for (const fs::path& file : changed) {
        if (!fs::is_regular_file(golden.dir / "expected" / file)) continue;
        const std::string expected = ReadBytes(golden.dir / "expected" / file);
        const std::string actual = ReadBytes(copy.path() / file);
        EXPECT_EQ(actual, expected) << file << ": " << FirstDifference(expected, actual);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandGoldenTest, ::testing::ValuesIn(FindCommandCases()),
                         [](const ::testing::TestParamInfo<CommandCase>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// --- The manual page's examples -----------------------------------------------------------
//
// Every command of an example of stubsmith-cli(1) (its .EX blocks) runs as the page writes
// it, each example over a fresh copy of the Inventory project with examples/calc.json beside
// it: it must succeed without a warning, as the examples show code that compiles.

// The text of a man page's example as a shell reads it: the escapes of roff undone.
std::string Unescaped(std::string line) {
    const std::pair<std::string_view, std::string_view> escapes[] = {
        {"\\-", "-"}, {"\\(aq", "'"}, {"\\(ti", "~"}, {"\\(dq", "\""}, {"\\e", "\\"}};
    for (const auto& [from, to] : escapes) {
        for (std::size_t at = 0; (at = line.find(from, at)) != std::string::npos; at += to.size()) {
            line.replace(at, from.size(), to);
        }
    }
    return line;
}

// The examples of the page, each its commands (a line continued inside quotes joined).
std::vector<std::vector<std::string>> ManPageExamples(const fs::path& page) {
    std::vector<std::vector<std::string>> examples;
    std::istringstream lines(ReadBytes(page));
    bool inExample = false;
    std::string pending;
    for (std::string line; std::getline(lines, line);) {
        if (line == ".EX") {
            inExample = true;
            examples.emplace_back();
            continue;
        }
        if (line == ".EE") {
            inExample = false;
            continue;
        }
        if (!inExample) continue;
        pending += (pending.empty() ? "" : " ") + Unescaped(line);
        // An open quote continues the command on the next line.
        if (std::count(pending.begin(), pending.end(), '\'') % 2 == 1) continue;
        examples.back().push_back(pending);
        pending.clear();
    }
    return examples;
}

// The words of a command, quotes taken off (no escapes: the page has none).
std::vector<std::string> Words(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool any = false;
    for (const char c : command) {
        if (c == '\'') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

TEST(ManPageExamplesTest, EachCommandRunsWithoutAWarning) {
    const fs::path source(STUBSMITH_SOURCE_DIR);
    const std::vector<std::vector<std::string>> examples =
        ManPageExamples(source / "data" / "man" / "stubsmith-cli.1.in");
    std::size_t commands = 0;
    for (const std::vector<std::string>& example : examples) {
        test_support::TemporaryDirectory folder;
        test_support::TemporaryDirectory home;
        fs::copy(source / "tests" / "fixtures" / "Inventory", folder.path(),
                 fs::copy_options::recursive);
        fs::copy_file(source / "examples" / "calc.json", folder / "calc.json");
        fs::create_directories(folder / "src");
        WriteBytes(folder / "src" / "Sheet1Code.bas", "Attribute VB_Name = \"Sheet1\"\r\n");
        CliEnvironment environment = test_support::FixedEnvironment();
        environment.programDirectory = [&home] { return home.path().string(); };
        for (const std::string& command : example) {
            SCOPED_TRACE(command);
            // What goes in: an echo piped in; what goes out: a redirection, or a pipe into
            // another program, which is not run.
            std::string input;
            std::string_view rest = command;
            if (rest.starts_with("echo ")) {
                const std::size_t pipe = rest.find(" | ");
                input = Words(rest.substr(5, pipe - 5)).front() + "\n";
                rest.remove_prefix(pipe + 3);
            }
            rest = rest.substr(0, rest.find(" | "));
            std::optional<std::string> into;
            if (const std::size_t arrow = rest.find(" > "); arrow != std::string_view::npos) {
                into = std::string(rest.substr(arrow + 3));
                rest = rest.substr(0, arrow);
            }
            std::vector<std::string> words = Words(rest);
            ASSERT_FALSE(words.empty());
            if (words.front() != "stubsmith-cli") continue;
            words.erase(words.begin());
            // Files are named from the example's folder.
            for (std::string& word : words) {
                if (!word.starts_with("-") && fs::exists(folder / word)) {
                    word = (folder / word).string();
                }
            }
            const test_support::RunResult result = test_support::RunCli(words, input, environment);
            EXPECT_EQ(result.status, kExitSuccess) << result.err;
            EXPECT_EQ(result.err.find("warning:"), std::string::npos) << result.err;
            if (into) WriteBytes(folder / *into, result.out);
            ++commands;
        }
    }
    EXPECT_GE(commands, 10u) << "the examples were not found";
}

}  // namespace
}  // namespace stubsmith
