// Tests of the command line run in process: help, version, usage errors, input and output.
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/support/temporary_directory.h"
#include "wizard/finish.h"

namespace stubsmith {
namespace {

using test_support::TemporaryDirectory;
using test_support::WriteBytes;

using test_support::FixedEnvironment;
using test_support::RunCli;
using test_support::RunResult;

const std::string kHint = "; try 'stubsmith-cli --help'\n";

TEST(CliTest, HelpAndVersionGoToStandardOutput) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string pattern;  // the whole of standard output
    };
    const Row rows[] = {
        {"--help",
         {"--help"},
         "Usage: stubsmith-cli COMMAND[^]*\n  generate \\[--strict\\] \\[--language 4\\|6\\|7\\] "
         "\\[--options FILE \\| --no-options\\] \\[--encoding ENC\\] DESCRIPTION\\.json\\s+print "
         "[^]*"},
        {"-h", {"-h"}, "Usage: stubsmith-cli COMMAND[^]*"},
        {"command help",
         {"generate", "--help"},
         "Usage: stubsmith-cli generate \\[--strict\\] \\[--language 4\\|6\\|7\\] "
         "\\[--options FILE \\| --no-options\\] \\[--encoding ENC\\] "
         "DESCRIPTION\\.json\n\n[^]*standard "
         "input[^]*"},
        {"command help after an operand",
         {"generate", "x.json", "-h"},
         "Usage: stubsmith-cli generate [^]*"},
        {"--version", {"--version"}, "stubsmith-cli [0-9]+\\.[0-9]+\\.[0-9]+\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result = RunCli(row.args);
        EXPECT_EQ(result.status, kExitSuccess);
        EXPECT_TRUE(std::regex_match(result.out, std::regex(row.pattern))) << result.out;
        EXPECT_EQ(result.err, "");
    }
}

TEST(CliTest, BadUsageIsOneErrorLineWithAHint) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    const Row rows[] = {
        {"nothing", {}, "no command given"},
        {"unknown command", {"frobnicate"}, "unknown command 'frobnicate'"},
        {"unknown option", {"--frob"}, "unknown option '--frob'"},
        {"missing operand", {"generate"}, "generate: missing DESCRIPTION.json"},
        {"extra operand",
         {"generate", "a.json", "b.json"},
         "generate: too many arguments; expected DESCRIPTION.json"},
        {"unknown command option",
         {"generate", "--frob", "a.json"},
         "generate: unknown option '--frob'"},
        {"a language level that is none",
         {"generate", "--language", "8", "a.json"},
         "generate: --language must be 4, 6 or 7 (5 means 6), not '8'"},
        {"a language level of two digits",
         {"generate", "--language", "66", "a.json"},
         "generate: --language must be 4, 6 or 7 (5 means 6), not '66'"},
        {"a language level without its value",
         {"insert", "--language"},
         "insert: --language needs 4, 6 or 7 (5 means 6)"},
        {"two language levels",
         {"generate", "--language=6", "--language", "7", "a.json"},
         "generate: --language is given twice"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result = RunCli(row.args);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "stubsmith-cli: error: " + row.message + kHint);
    }
}

// The return type of a basic-type Function is copied as typed, so it carries letters that
// only Windows-1252 holds into the output.
const std::string kDescription =
    "{\"now\": \"1997-02-03T09:05:59\", \"procedures\": [{\"procName\": \"Size\", "
    "\"procType\": 1, \"returnTypeName\": \"Gr\u00f6\u00dfe\", \"parameterText\": "
    "\"a\\nb\"}]}";

TEST(CliTest, GeneratesTheSameBytesFromAFileAndFromStandardInput) {
    TemporaryDirectory dir;
    WriteBytes(dir / "-odd name.json", kDescription);
    const std::string path = (dir / "-odd name.json").string();

    const RunResult fromStdin = RunCli({"generate", "-"}, kDescription);
    const RunResult fromFile = RunCli({"generate", "--", path});

    EXPECT_EQ(fromStdin.status, kExitSuccess);
    EXPECT_EQ(fromStdin.err, "");
    EXPECT_EQ(fromFile.status, kExitSuccess);
    EXPECT_EQ(fromFile.err, "");
    EXPECT_EQ(fromStdin.out, fromFile.out);
    EXPECT_EQ(fromStdin.out.rfind("Public Function Size(a, b) As Gr\xf6\xdf"
                                  "e\r\n",
                                  0),
              0u)
        << fromStdin.out;
    EXPECT_EQ(fromStdin.out.find_first_of('\n'), fromStdin.out.find("\r\n") + 1)
        << "lines end in CR LF";
    EXPECT_EQ(std::regex_search(fromStdin.out, std::regex("[^\r]\n")), false)
        << "no bare line feed";
}

TEST(CliTest, TheLanguageFlagWinsOverTheDescriptionsLevel) {
    const std::string friendly =
        R"({"options": {"LanguageLevel": 6}, "procedures": [{"procName": "F", )"
        R"("isFriend": true, "parameterText": "Optional n As Long = 2"}]})";
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string declaration;  // the first line of the code; empty: none
    };
    const Row rows[] = {
        {"the description's level",
         {"generate", "-"},
         kExitSuccess,
         "Friend Sub F(Optional n As Long = 2)"},
        {"a later level",
         {"generate", "--language", "7", "-"},
         kExitSuccess,
         "Friend Sub F(Optional n As Long = 2)"},
        {"VB4 refuses Friend", {"generate", "--language=4", "-"}, kExitUsage, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result = RunCli(row.args, friendly);
        EXPECT_EQ(result.status, row.status) << result.err;
        EXPECT_EQ(result.out.substr(0, result.out.find("\r\n")), row.declaration);
    }
    // And the other way round: a VB4 description made VB6 code.
    const RunResult raised = RunCli({"generate", "--language", "6", "-"},
                                    R"({"procedures": [{"procName": "F", "isFriend": true}]})");
    EXPECT_EQ(raised.status, kExitSuccess) << raised.err;
    EXPECT_EQ(raised.out.rfind("Friend Sub F()\r\n", 0), 0u) << raised.out;
}

TEST(CliTest, BadInputIsOneLineNamingFileLineAndColumn) {
    TemporaryDirectory dir;
    WriteBytes(dir / "kind.json", R"({"procedures": [{"procName": "A", "procType": 9}]})");
    const std::string kind = (dir / "kind.json").string();
    const std::string missing = (dir / "missing.json").string();
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string err;
    };
    const Row rows[] = {
        {"syntax error on standard input",
         {"generate", "-"},
         "{\n  \"procedures\": [}",
         "stubsmith-cli: error: <stdin>:2:18: unexpected '}', expected a value\n"},
        {"field out of range in a file",
         {"generate", kind},
         "",
         "stubsmith-cli: error: " + kind +
             ":1:47: procedures[0].procType: must be an integer from 0 to 4 or one of \"Sub\", "
             "\"Function\", \"Property\", \"ReadOnlyProperty\", \"WriteOnlyProperty\"\n"},
        {"missing file",
         {"generate", missing},
         "",
         "stubsmith-cli: error: " + missing + ": cannot read file (No such file or directory)\n"},
        {"directory",
         {"generate", dir.path().string()},
         "",
         "stubsmith-cli: error: " + dir.path().string() + ": cannot read file (Is a directory)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result = RunCli(row.args, row.input);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, row.err);
    }
}

TEST(CliTest, EnvironmentGivesTheAuthorAndClockTheDescriptionLeavesOpen) {
    struct Row {
        const char* name;
        std::string templ;
        std::string shown;
    };
    const Row rows[] = {
        {"author", "%A", "Run Author"},
        {"clock", "%P_%T", "Calc_14:30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result =
            RunCli({"generate", "-"}, R"({"options": {"ErrorLabelTemplate": ")" + row.templ +
                                          R"("}, "procedures": [{"procName": "Calc",
                                          "errorHandler": 2}]})");
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_NE(result.err.find("\"" + row.shown + "\" is not a valid identifier"),
                  std::string::npos)
            << result.err;
    }
}

TEST(CliTest, MessagesOfGenerationAreWarningsAndTheCodeStillComes) {
    CliEnvironment environment = FixedEnvironment();
    environment.generator = [](const ProcedureDescription& d, const WizardOptions& o,
                               const ClockFunction& clock) {
        ProcedureTexts texts = MakeProcedureTexts(d, o, clock);
        texts.notices.push_back({"\"" + d.procName + "\" caf\xe9", MessageIcon::kExclamation});
        return texts;
    };
    const std::string description =
        R"({"procedures": [{"procName": "First"}, {"procName": "Second"}]})";

    const RunResult warned = RunCli({"generate", "-"}, description, environment);
    const RunResult plain = RunCli({"generate", "-"}, description);

    EXPECT_EQ(warned.status, kExitSuccess);
    EXPECT_EQ(warned.err,
              "stubsmith-cli: warning: \"First\" caf\u00e9\n"
              "stubsmith-cli: warning: \"Second\" caf\u00e9\n");
    EXPECT_EQ(warned.out, plain.out);
    EXPECT_NE(plain.out.find("Sub First("), std::string::npos);
    EXPECT_LT(plain.out.find("Sub First("), plain.out.find("Sub Second("))
        << "queued procedures come first";
}

TEST(CliTest, EmptyVariableNameWarnsAndStillGenerates) {
    const RunResult result =
        RunCli({"generate", "-"},
               R"({"procedures": [{"procName": "Calc", "variableText": " As Long\nok"}]})");
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.err, "stubsmith-cli: warning: Please type a valid VB identificator\n");
    EXPECT_NE(result.out.find("\tDim  As Long\r\n\tDim ok\r\n"), std::string::npos) << result.out;
}

TEST(CliTest, FailingOutputIsAFailure) {
    std::istringstream in(R"({"procedures": [{"procName": "A"}]})");
    std::ostream out(nullptr);  // every write fails
    std::ostringstream err;
    EXPECT_EQ(stubsmith::Run({"generate", "-"}, in, out, err, FixedEnvironment()), kExitFailure);
    EXPECT_EQ(err.str(), "stubsmith-cli: error: cannot write to standard output\n");
}

// A large batch is generated in runs on several threads; what comes out is what one
// accumulator given the procedures one after the other delivers, and the messages and
// warnings come in the queue's order.
TEST(CliTest, ALargeBatchComesOutInTheQueuesOrder) {
    constexpr int kCount = 1000;
    const auto name = [](int i) {
        if (i == 500) return std::string("Print");      // a reserved word
        if (i == kCount - 1) return std::string("P3");  // the name of one before it
        return "P" + std::to_string(i);
    };
    std::string json = R"({"procedures": [)";
    for (int i = 0; i < kCount; ++i) {
        json += (i > 0 ? ",\n" : "") + std::string(R"({"procName": ")") + name(i) + R"("})";
    }
    json += "]}";

    // Texts whose blank lines the tidying changes, also across the procedures, declarations
    // for some, and a message from some.
    CliEnvironment environment = FixedEnvironment();
    environment.generator = [](const ProcedureDescription& d, const WizardOptions&,
                               const ClockFunction&) {
        ProcedureTexts texts;
        const int n = d.procName == "Print" ? 500 : std::stoi(d.procName.substr(1));
        texts.procedureText = "Sub " + d.procName + "\r\n" + (n % 3 == 0 ? "\t\r\n\r\n" : "");
        if (n % 7 == 0) texts.declarations = "Dim m" + d.procName + "\r\n\r\n\r\n";
        if (n % 11 == 0) texts.notices.push_back({"made " + d.procName, MessageIcon::kExclamation});
        return texts;
    };
    const RunResult result = RunCli({"generate", "-"}, json, environment);
    EXPECT_EQ(result.status, kExitSuccess) << result.err;

    SourceAccumulator one;
    std::string messages;
    for (int i = 0; i < kCount; ++i) {
        ProcedureDescription d;
        d.procName = name(i);
        ProcedureTexts texts = environment.generator(d, WizardOptions{}, {});
        for (const Notice& notice : texts.notices) {
            messages += "stubsmith-cli: warning: " + notice.text + "\n";
        }
        one.Append(std::move(texts));
    }
    EXPECT_EQ(result.out, one.DeliveryText(FinishMode::kPlain, Destination::kClipboard));
    EXPECT_EQ(result.err,
              messages +
                  "stubsmith-cli: warning: <stdin>:501:14: procedures[500].procName: \"Print\" is "
                  "a reserved word of Visual Basic: a procedure of that name does not compile\n"
                  "stubsmith-cli: warning: <stdin>:1000:14: procedures[999].procName: procedure 4 "
                  "of this Finish is a Sub \"P3\" too: the code does not compile\n");
}

}  // namespace
}  // namespace stubsmith
