// Tests of the application object's directories and author name.
#include "system/application.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace stubsmith {
namespace {

using Environment = std::map<std::string, std::string, std::less<>>;

Application MakeApplication(const Environment& environment,
                            const std::optional<AccountInfo>& account) {
    return Application(
        [environment](std::string_view name) -> std::optional<std::string> {
            auto it = environment.find(name);
            if (it == environment.end()) return std::nullopt;
            return it->second;
        },
        [account] { return account; });
}

const AccountInfo kAnn{"ann", "Ann Smith", "/home/ann"};

TEST(ApplicationTest, DirectoriesFollowTheEnvironment) {
    struct Row {
        const char* name;
        Environment environment;
        std::optional<AccountInfo> account;
        std::string programDirectory;
        std::string windowsDirectory;
    };
    const Row rows[] = {
        {"home variable wins over everything",
         {{"STUBSMITH_HOME", "/opt/sbw"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}},
         kAnn,
         "/opt/sbw",
         "/opt/sbw"},
        {"empty home variable counts as unset",
         {{"STUBSMITH_HOME", ""}, {"XDG_CONFIG_HOME", "/x"}},
         kAnn,
         "/x/stubsmith",
         "/x/stubsmith"},
        {"relative config home is ignored",
         {{"XDG_CONFIG_HOME", "relative/dir"}, {"HOME", "/h"}},
         kAnn,
         "/h/.config/stubsmith",
         "/h/.config/stubsmith"},
        {"empty config home is ignored",
         {{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}},
         kAnn,
         "/h/.config/stubsmith",
         "/h/.config/stubsmith"},
        {"account home when HOME is unset",
         {},
         kAnn,
         "/home/ann/.config/stubsmith",
         "/home/ann/.config/stubsmith"},
        {"account home when HOME is empty",
         {{"HOME", ""}},
         kAnn,
         "/home/ann/.config/stubsmith",
         "/home/ann/.config/stubsmith"},
        {"current directory when no home is known",
         {},
         std::nullopt,
         "./.config/stubsmith",
         "./.config/stubsmith"},
        {"windows directory of its own",
         {{"STUBSMITH_WINDIR", "/win"}, {"HOME", "/h"}},
         kAnn,
         "/h/.config/stubsmith",
         "/win"},
        {"empty windows directory counts as unset",
         {{"STUBSMITH_WINDIR", ""}, {"STUBSMITH_HOME", "/sbw"}},
         kAnn,
         "/sbw",
         "/sbw"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Application app = MakeApplication(row.environment, row.account);
        EXPECT_EQ(app.ProgramDirectory(), row.programDirectory);
        EXPECT_EQ(app.WindowsDirectory(), row.windowsDirectory);
    }
}

TEST(ApplicationTest, AuthorNameFallsBackStepByStep) {
    struct Row {
        const char* name;
        Environment environment;
        std::optional<AccountInfo> account;
        std::string author;
    };
    const Row rows[] = {
        {"variable wins", {{"STUBSMITH_AUTHOR", "Bob Jones"}, {"USER", "u"}}, kAnn, "Bob Jones"},
        {"empty variable counts as unset", {{"STUBSMITH_AUTHOR", ""}}, kAnn, "Ann Smith"},
        {"login name when the full name is empty",
         {{"USER", "u"}},
         AccountInfo{"ann", "", "/home/ann"},
         "ann"},
        {"USER when the account is unknown", {{"USER", "u"}}, std::nullopt, "u"},
        {"nothing known", {}, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MakeApplication(row.environment, row.account).DefaultAuthorName(), row.author);
    }
}

}  // namespace
}  // namespace stubsmith
