// The description format's tables and what is written from them: the named values a
// description may give, the help, and the JSON Schema kept in the repository.
#include "operations/description_format.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "operations/description_reader.h"
#include "operations/stub_operations.h"
#include "options/wizard_options.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

using test_support::ReadBytes;
using test_support::RunCli;
using test_support::RunResult;

TEST(DescriptionFormatTest, TheSchemaInTheRepositoryIsTheOneTheTablesWrite) {
    const std::string kept =
        ReadBytes(std::filesystem::path(STUBSMITH_SOURCE_DIR) / "data" / "description.schema.json");
    EXPECT_EQ(kept, DescriptionSchema())
        << "write it anew: build/bin/stubsmith-cli help schema > data/description.schema.json";
}

TEST(DescriptionFormatTest, TheMembersSchemaInTheRepositoryIsTheOneMembersJsonFollows) {
    const std::string kept =
        ReadBytes(std::filesystem::path(STUBSMITH_SOURCE_DIR) / "data" / "members.schema.json");
    EXPECT_EQ(kept, MembersSchema())
        << "write it anew: build/bin/stubsmith-cli help members-schema > data/members.schema.json";
}

TEST(DescriptionFormatTest, EveryFieldHasExactlyOneRowUnderItsKey) {
    std::map<Field, int> rows;
    for (const ProcedureField& field : ProcedureFields()) {
        ++rows[field.field];
        EXPECT_EQ(field.name, RowOf(field.field).key);
        EXPECT_EQ(FindProcedureField(field.name), &field);
        // The pages check a name as the description holds it.
        if (const auto text = RowOf(field.field).text) {
            EXPECT_EQ(std::get<std::string ProcedureDescription::*>(field.member), text);
        }
    }
    for (const FieldRow& row : kFieldRows) EXPECT_EQ(rows[row.field], 1) << row.key;
}

// The keys in the first column of the table under `heading` of the README ("| `a`, `b` |").
std::multiset<std::string> ReadmeTableKeys(std::string_view heading) {
    const std::string readme = ReadBytes(std::filesystem::path(STUBSMITH_SOURCE_DIR) / "README.md");
    std::multiset<std::string> keys;
    std::size_t at = readme.find("\n" + std::string(heading) + "\n");
    if (at == std::string::npos) return keys;
    at = readme.find("\n|", at);
    std::istringstream lines(readme.substr(at + 1));
    for (std::string line; std::getline(lines, line) && line.starts_with("|");) {
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        for (std::size_t open = cell.find('`'); open != std::string::npos;) {
            const std::size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            keys.insert(cell.substr(open + 1, close - open - 1));
            open = cell.find('`', close + 1);
        }
    }
    return keys;
}

TEST(DescriptionFormatTest, TheReadmesTablesListEveryFieldOnce) {
    std::multiset<std::string> procedures;
    for (const ProcedureField& field : ProcedureFields()) procedures.emplace(field.name);
    EXPECT_EQ(ReadmeTableKeys("### Procedures"), procedures);
    std::multiset<std::string> top;
    for (const TopLevelField& field : TopLevelFields()) top.emplace(field.name);
    EXPECT_EQ(ReadmeTableKeys("### Top level"), top);
    std::multiset<std::string> declares;
    for (const DeclareField& field : DeclareFields()) declares.emplace(field.name);
    EXPECT_EQ(ReadmeTableKeys("### Declares"), declares);
    std::multiset<std::string> options{std::string(kRemarkLinesKey), std::string(kAuthorNameKey)};
    for (const OptionKey& key : OptionKeys()) {
        if (key.inDescription) options.emplace(key.name);
    }
    EXPECT_EQ(ReadmeTableKeys("### Options"), options);
}

// The words that a part of the manual page sets in bold: a .BR line alternates bold and
// roman arguments, each a word or a quoted text (.BR a ", " b " and " c .).
std::set<std::string> BoldWordsOf(const std::string& part) {
    std::set<std::string> named;
    std::istringstream lines(part);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(".BR ")) continue;
        std::vector<std::string> arguments;
        for (std::size_t at = 4; at < line.size();) {
            if (line[at] == ' ') {
                ++at;
            } else if (line[at] == '"') {
                const std::size_t close = line.find('"', at + 1);
                arguments.push_back(line.substr(at + 1, close - at - 1));
                at = close == std::string::npos ? line.size() : close + 1;
            } else {
                const std::size_t end = std::min(line.find(' ', at), line.size());
                arguments.push_back(line.substr(at, end - at));
                at = end;
            }
        }
        for (std::size_t i = 0; i < arguments.size(); i += 2) named.insert(arguments[i]);
    }
    return named;
}

TEST(DescriptionFormatTest, TheManualPageNamesEveryFieldOfAProcedure) {
    const std::string page = ReadBytes(std::filesystem::path(STUBSMITH_SOURCE_DIR) / "data" /
                                       "man" / "stubsmith-cli.1.in");
    const std::size_t start = page.find("\n.B procedures\n");
    ASSERT_NE(start, std::string::npos);
    const std::string part = page.substr(start, page.find("\n.PP", start) - start);
    std::set<std::string> fields;
    for (const ProcedureField& field : ProcedureFields()) fields.emplace(field.name);
    EXPECT_EQ(BoldWordsOf(part), fields);
}

TEST(DescriptionFormatTest, TheManualPageNamesEveryFieldOfADeclare) {
    const std::string page = ReadBytes(std::filesystem::path(STUBSMITH_SOURCE_DIR) / "data" /
                                       "man" / "stubsmith-cli.1.in");
    const std::size_t start = page.find("\n.B declares\n");
    ASSERT_NE(start, std::string::npos);
    const std::set<std::string> named =
        BoldWordsOf(page.substr(start, page.find("\nAt the", start) - start));
    std::set<std::string> fields;
    for (const DeclareField& field : DeclareFields()) fields.emplace(field.name);
    for (const std::string& field : fields) EXPECT_TRUE(named.contains(field)) << field;
}

TEST(DescriptionFormatTest, NamedValuesReadAsTheirNumbers) {
    for (const ProcedureField& field : ProcedureFields()) {
        for (std::size_t i = 0; i < field.names.size(); ++i) {
            SCOPED_TRACE(std::string(field.name) + " " + std::string(field.names[i]));
            const auto read = [&](const std::string& value) {
                return ReadDescription(R"({"procedures": [{"procName": "A", )"
                                       R"("returnTypeName": "T", ")" +
                                           std::string(field.name) + "\": " + value + "}]}",
                                       "Ann");
            };
            const Result<GenerationRequest> named = read("\"" + std::string(field.names[i]) + "\"");
            const Result<GenerationRequest> numbered =
                read(std::to_string(field.minValue + static_cast<int>(i)));
            ASSERT_TRUE(named.ok()) << named.error().message;
            ASSERT_TRUE(numbered.ok()) << numbered.error().message;
            EXPECT_EQ(named->procedures, numbered->procedures);
        }
    }
}

TEST(DescriptionFormatTest, AWrongNameSaysWhatIsAcceptedAndWhatWasMeant) {
    struct Row {
        const char* value;
        std::string message;
    };
    const std::string accepted =
        "procedures[0].procType: must be an integer from 0 to 4 or one of \"Sub\", \"Function\", "
        "\"Property\", \"ReadOnlyProperty\", \"WriteOnlyProperty\"";
    const Row rows[] = {
        {"\"Fucntion\"", accepted + " (did you mean \"Function\"?)"},
        {"\"function\"", accepted + " (did you mean \"Function\"?)"},  // names are exact
        {"\"Method\"", accepted},
        {"9", accepted},
        {"true", accepted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const Result<GenerationRequest> read = ReadDescription(
            std::string(R"({"procedures": [{"procName": "A", "procType": )") + row.value + "}]}",
            "Ann");
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().message, row.message);
        EXPECT_EQ(read.error().column, 47);
    }
}

TEST(DescriptionFormatTest, TheHelpNamesEveryFieldAndOption) {
    const RunResult help = RunCli({"help", "description"});
    EXPECT_EQ(help.status, kExitSuccess);
    EXPECT_EQ(help.out, DescriptionHelp());
    std::vector<std::string> names;
    for (const TopLevelField& field : TopLevelFields()) names.emplace_back(field.name);
    for (const ProcedureField& field : ProcedureFields()) names.emplace_back(field.name);
    for (const OptionKey& key : OptionKeys()) {
        // What a description cannot set is no part of its help.
        if (!key.inDescription) continue;
        names.emplace_back(key.name);
        EXPECT_FALSE(OptionMeaning(key.name).empty()) << key.name;
    }
    names.emplace_back(kRemarkLinesKey);
    names.emplace_back(kAuthorNameKey);
    for (const std::string& name : names) {
        EXPECT_NE(help.out.find("\n  \"" + name + "\": "), std::string::npos) << name;
    }
    EXPECT_NE(help.out.find("\"Sub\", \"Function\""), std::string::npos);
    // No line is wider than a terminal.
    std::size_t start = 0;
    while (start < help.out.size()) {
        const std::size_t end = help.out.find('\n', start);
        EXPECT_LE(end - start, 78u) << help.out.substr(start, end - start);
        start = end + 1;
    }
}

TEST(DescriptionFormatTest, HelpAloneIsTheUsageAndTakesCommandsAndTopics) {
    EXPECT_EQ(RunCli({"help"}).out, RunCli({"--help"}).out);
    EXPECT_EQ(RunCli({"help", "insert"}).out, RunCli({"insert", "--help"}).out);
    EXPECT_EQ(RunCli({"help", "schema"}).out, DescriptionSchema());
    const RunResult unknown = RunCli({"help", "descriptions"});
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err,
              "stubsmith-cli: error: help: unknown topic 'descriptions' (a command, description, "
              "schema or members-schema); try 'stubsmith-cli --help'\n");
}

TEST(DescriptionFormatTest, ASchemaAddressIsAcceptedAndIgnored) {
    const Result<GenerationRequest> with = ReadDescription(
        R"({"$schema": "../description.schema.json", "procedures": [{"procName": "A"}]})", "Ann");
    const Result<GenerationRequest> without =
        ReadDescription(R"({"procedures": [{"procName": "A"}]})", "Ann");
    ASSERT_TRUE(with.ok()) << with.error().message;
    EXPECT_EQ(with->procedures, without->procedures);
}

}  // namespace
}  // namespace stubsmith
