// Loading and saving the options file on real files in a temporary directory.
#include "wizard/options_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "options/options_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_application.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;

class OptionsStoreTest : public testing::Test {
  protected:
    void Write(const fs::path& path, const std::string& bytes) {
        test_support::WriteBytes(path, bytes);
    }
    std::string Read(const fs::path& path) { return test_support::ReadBytes(path); }
    Application AppIn(const std::string& directory) {
        return test_support::ApplicationWith({{"STUBSMITH_HOME", directory}});
    }

    test_support::TemporaryDirectory temp_;
    const fs::path dir_ = temp_.path();
    const fs::path file_ = dir_ / "SBW.INI";
};

TEST_F(OptionsStoreTest, PathHasNoDoubledSeparator) {
    EXPECT_EQ(OptionsFileIn("/").string(), "/SBW.INI");
    EXPECT_EQ(OptionsFileIn("/opt/app").string(), "/opt/app/SBW.INI");
    EXPECT_EQ(OptionsFileIn("/opt/app/").string(), "/opt/app/SBW.INI");
    EXPECT_EQ(OptionsFilePath(AppIn("/srv/x")).string(), "/srv/x/SBW.INI");
}

TEST_F(OptionsStoreTest, MissingFileIsSilentAndGivesTheDefaults) {
    WizardOptions o;
    o.TabSpaces = 9;
    o.RemarkLine(12) = "kept";
    const Result<OptionsFileState> outcome = LoadDefaults(o, AppIn(dir_.string()));
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(*outcome, OptionsFileState::kMissing);
    WizardOptions expected = BuiltInOptions();
    expected.RemarkLine(12) = "kept";
    EXPECT_EQ(o, expected);
}

TEST_F(OptionsStoreTest, FileOverlaysTheDefaults) {
    Write(file_, "[Trace]\r\nShowTrace=0\r\nRem2=mine\nTraceRoutine=Log\r\n");
    WizardOptions o;
    EXPECT_TRUE(LoadDefaults(o, AppIn(dir_.string())).ok());
    WizardOptions expected = BuiltInOptions();
    expected.ShowTrace = 0;
    expected.RemarkLine(2) = "mine";
    expected.TraceRoutine = "Log";
    EXPECT_EQ(o, expected);
}

TEST_F(OptionsStoreTest, FailingLineStopsTheReadingWithTheMessage) {
    Write(file_, "TabSpaces=8\r\nIndentTabs=40000\r\nShowTrace=0\r\n");
    WizardOptions o;
    const Result<OptionsFileState> outcome = LoadOptionsFile(o, file_);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().line, 2);
    EXPECT_EQ(o.TabSpaces, 8);
    EXPECT_EQ(o.IndentTabs, 1);
    EXPECT_EQ(o.ShowTrace, 1);
    EXPECT_EQ(outcome.error().message, "Error while loading file " + file_.string());
}

TEST_F(OptionsStoreTest, UnreadableFileGivesTheMessage) {
    fs::create_directory(file_);  // a directory where the file should be
    WizardOptions o;
    const Result<OptionsFileState> outcome = LoadOptionsFile(o, file_);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(o, BuiltInOptions());
    EXPECT_EQ(outcome.error().message, "Error while loading file " + file_.string());
}

TEST_F(OptionsStoreTest, SaveTakesTheSettings) {
    WizardOptions o = BuiltInOptions();
    WizardSettings s = SettingsFromOptions(o);
    s.traceRem = 1;
    s.traceErrors = 2;
    s.addEnumConst = 0;
    s.firstValue = "1001";
    s.procName = "GetTotal";
    s.errorLabel = "gettotal_Err";
    s.privateVariable = "mvar";
    const fs::path home = dir_ / "new" / "home";  // created on the first save
    ASSERT_TRUE(SaveOptions(o, s, AppIn(home.string())).ok());
    EXPECT_EQ(o.TraceRem, 1);
    EXPECT_EQ(o.TraceErrors, 2);
    EXPECT_EQ(o.AddEnumConst, 0);
    EXPECT_EQ(o.EnumFirstValue, 1);
    EXPECT_EQ(o.ErrorLabelTemplate, "%P_Err");
    EXPECT_EQ(o.PrivatePropTemplate, "m_%P");
    EXPECT_EQ(Read(home / "SBW.INI"), WriteOptionsText(o));

    WizardOptions reloaded;
    EXPECT_TRUE(LoadDefaults(reloaded, AppIn(home.string())).ok());
    EXPECT_EQ(reloaded, o);
}

struct SaveFailureRow {
    const char* name;
    // Prepares the failure; returns the path to save to.
    fs::path (*prepare)(const fs::path& dir);
    bool failingWriter;
};

// The row as a test's name and its failures name it.
void PrintTo(const SaveFailureRow& row, std::ostream* out) { *out << row.name; }

class SaveFailureTest : public OptionsStoreTest,
                        public testing::WithParamInterface<SaveFailureRow> {};

TEST_P(SaveFailureTest, LeavesTheOldFileWhole) {
    const SaveFailureRow& row = GetParam();
    const fs::path path = row.prepare(dir_);
    const bool hadFile = fs::is_regular_file(path);
    const std::string before = hadFile ? Read(path) : "";
    WizardOptions o = BuiltInOptions();
    WizardSettings s = SettingsFromOptions(o);
    s.traceRem = 1;
    const ByteWriter fullDevice = [](int, std::string_view bytes) {
        // The bytes go to a full device, as a write on a full disk would.
        const int fd = open("/dev/full", O_WRONLY);
        const bool ok = fd >= 0 && WriteAllBytes(fd, bytes);
        if (fd >= 0) close(fd);
        return ok && false;
    };
    const Result<void> saved = row.failingWriter
                                   ? SaveOptionsFile(o, s, path, {.write = fullDevice})
                                   : SaveOptionsFile(o, s, path);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, "Error while saving file " + path.string());
    if (hadFile) {
        EXPECT_EQ(Read(path), before);
    }
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "SBW.INI" || name == "plain" || name == "sub") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SaveFailureTest,
    testing::Values(SaveFailureRow{"FullDevice",
                                   [](const fs::path& dir) {
                                       std::ofstream(dir / "SBW.INI", std::ios::binary)
                                           << "ShowTrace=0\r\n";
                                       return dir / "SBW.INI";
                                   },
                                   true},
                    SaveFailureRow{"DirectoryInTheWay",
                                   [](const fs::path& dir) {
                                       fs::create_directory(dir / "SBW.INI");
                                       return dir / "SBW.INI";
                                   },
                                   false},
                    SaveFailureRow{"ParentIsAFile",
                                   [](const fs::path& dir) {
                                       std::ofstream(dir / "plain") << "x";
                                       return dir / "plain" / "SBW.INI";
                                   },
                                   false}),
    [](const auto& rowInfo) { return rowInfo.param.name; });

TEST(TakeSettingsTest, EachCheckBoxReachesItsOwnOption) {
    WizardOptions o = BuiltInOptions();
    WizardSettings s = SettingsFromOptions(o);
    s.traceRem = 11;
    s.traceIfBlock = 12;
    s.traceEnter = 13;
    s.traceExit = 14;
    s.traceErrors = 15;
    s.addParamDescription = 16;
    s.addEnumConst = 17;
    ASSERT_TRUE(TakeSettings(o, s).ok());
    EXPECT_EQ(o.TraceRem, 11);
    EXPECT_EQ(o.TraceIfBlock, 12);
    EXPECT_EQ(o.TraceEnter, 13);
    EXPECT_EQ(o.TraceExit, 14);
    EXPECT_EQ(o.TraceErrors, 15);
    EXPECT_EQ(o.AddParamDescription, 16);
    EXPECT_EQ(o.AddEnumConst, 17);
    EXPECT_EQ(SettingsFromOptions(o).traceExit, 14);
    // With no procedure name the templates stay as they are.
    EXPECT_EQ(o.ErrorLabelTemplate, "%P_Err");
    EXPECT_EQ(o.PrivatePropTemplate, "m_%P");
}

TEST_F(OptionsStoreTest, FirstValueOutOfRangeFailsBeforeTheFileIsTouched) {
    Write(file_, "ShowTrace=0\r\n");
    WizardOptions o = BuiltInOptions();
    WizardSettings s = SettingsFromOptions(o);
    s.traceExit = 0;
    s.firstValue = "3e9";
    s.procName = "P";
    s.errorLabel = "P_Fail";
    const Result<void> saved = SaveOptionsFile(o, s, file_);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(Read(file_), "ShowTrace=0\r\n");
    EXPECT_EQ(o.TraceExit, 0);                  // taken before the failing step
    EXPECT_EQ(o.ErrorLabelTemplate, "%P_Err");  // not taken
    EXPECT_EQ(saved.error().message, "Error while saving file " + file_.string());
}

// Save Settings in a project: the user's SBW.INI takes only what the project does not give.
TEST_F(OptionsStoreTest, SaveInAProjectWritesOnlyWhatTheProjectDoesNotGive) {
    struct Row {
        const char* name;
        std::optional<std::string> userFile;         // SBW.INI before, when there is one
        std::optional<std::string> projectFile;      // the project's Stubsmith.ini
        std::optional<LanguageLevel> shown;          // the level the project file shows
        std::function<void(WizardOptions&)> change;  // what the user changes in the wizard
        std::vector<std::string> present;            // lines of SBW.INI after
        std::vector<std::string> absent;             // keys that it has no line for
        int levelAfter;  // the level in effect when the project is opened again
    };
    const auto level = [](int n) {
        return [n](WizardOptions& o) { o.LanguageLevel = static_cast<std::int16_t>(n); };
    };
    const Row rows[] = {
        {"a key that the project's file gives, at its value, stays out",
         std::nullopt,
         "TabSpaces=2\r\nTraceRoutine=Log\r\n",
         std::nullopt,
         nullptr,
         {"IndentTabs=1"},
         {"TabSpaces=", "TraceRoutine="},
         4},
        {"the user's own value of such a key stays as it was",
         "TabSpaces=8\r\n",
         "TabSpaces=2\r\n",
         std::nullopt,
         nullptr,
         {"TabSpaces=8"},
         {},
         4},
        {"a key that the user changed from the project's value is written",
         std::nullopt,
         "TabSpaces=2\r\n",
         std::nullopt,
         [](WizardOptions& o) { o.TabSpaces = 3; },
         {"TabSpaces=3"},
         {},
         4},
        {"a remark line that the project gives stays out",
         std::nullopt,
         "Rem2=Team\r\n",
         std::nullopt,
         nullptr,
         {"Rem1=", "Rem3="},
         {"Rem2="},
         4},
        {"4 chosen where the project shows 6 is written, so that it lasts",
         std::nullopt,
         std::nullopt,
         LanguageLevel::kVb6,
         level(4),
         {"LanguageLevel=4"},
         {},
         4},
        {"6 where the project shows 6 is written, as any level but 4",
         std::nullopt,
         std::nullopt,
         LanguageLevel::kVb6,
         nullptr,
         {"LanguageLevel=6"},
         {},
         6},
        {"4 where the project shows none stays out, as always",
         "LanguageLevel=7\r\n",
         std::nullopt,
         std::nullopt,
         level(4),
         {},
         {"LanguageLevel="},
         4},
        {"the level of the project's file, unchanged, stays out",
         std::nullopt,
         "LanguageLevel=7\r\n",
         LanguageLevel::kVb6,
         nullptr,
         {},
         {"LanguageLevel="},
         7},
        {"4 chosen where the project's file gives 7 is written (the project's file still wins)",
         std::nullopt,
         "LanguageLevel=7\r\n",
         std::nullopt,
         level(4),
         {"LanguageLevel=4"},
         {},
         7},
    };
    const fs::path user = dir_ / "home" / "SBW.INI";
    const fs::path project = dir_ / "app" / "Stubsmith.ini";
    fs::create_directories(project.parent_path());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(user);
        fs::remove(project);
        if (row.userFile) Write(user, *row.userFile);
        if (row.projectFile) Write(project, *row.projectFile);
        const ProjectPlace place{dir_ / "app" / "App.vbp", dir_ / "app", row.shown};
        OptionsSources sources;
        sources.userFile = user;
        AddProjectSources(sources, place);
        LayeredOptions layered = LoadLayeredOptions(sources);
        ASSERT_TRUE(layered.warnings.empty());
        WizardOptions options = layered.options;
        if (row.change) row.change(options);
        const ProjectLayer layer{layered.projectOptions, layered.projectKeys};
        ASSERT_TRUE(SaveOptionsInProject(options, SettingsFromOptions(options),
                                         AppIn(user.parent_path().string()), layer)
                        .ok());
        const std::string saved = Read(user);
        for (const std::string& line : row.present) {
            EXPECT_TRUE(saved.starts_with(line) || saved.find("\n" + line) != std::string::npos)
                << line << " in\n"
                << saved;
        }
        for (const std::string& key : row.absent) {
            EXPECT_EQ(saved.find("\n" + key), std::string::npos) << key << " in\n" << saved;
        }
        EXPECT_EQ(LoadLayeredOptions(sources).options.LanguageLevel, row.levelAfter);
    }
}

TEST_F(OptionsStoreTest, SaveInAProjectThatGivesNothingWritesWhatEverySaveWrites) {
    // No Stubsmith.ini and no level shown: the bytes of Save Settings outside a project.
    Write(file_, "TabSpaces=8\r\nLanguageLevel=6\r\n");
    OptionsSources sources;
    sources.userFile = file_;
    AddProjectSources(sources, {dir_ / "App.vbp", dir_, std::nullopt});
    LayeredOptions layered = LoadLayeredOptions(sources);
    WizardOptions options = layered.options;
    WizardSettings settings = SettingsFromOptions(options);
    settings.traceEnter = 1;
    const ProjectLayer layer{layered.projectOptions, layered.projectKeys};
    ASSERT_TRUE(SaveOptionsFileInProject(options, settings, file_, layer).ok());
    WizardOptions outside = layered.options;
    ASSERT_TRUE(SaveOptionsFile(outside, settings, dir_ / "outside.ini").ok());
    EXPECT_EQ(Read(file_), Read(dir_ / "outside.ini"));
    EXPECT_NE(Read(file_).find("\r\nTraceEnter=1\r\n"), std::string::npos);
}

}  // namespace
}  // namespace stubsmith
