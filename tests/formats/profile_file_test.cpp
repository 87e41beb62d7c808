// Tests of reading and writing VB.INI as a real file.
#include "formats/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "system/file_io.h"
#include "tests/support/processes.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_application.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// Comments, a blank line and sections around the one the host uses: every byte of them must
// survive a write.
const std::string kVbIni =
    "; the environment's settings\r\n"
    "[Visual Basic]\r\n"
    "vbpath=C:\\VB\r\n"
    "\r\n"
    "[Add-Ins32]\r\n"
    "; loaded on start when 1\r\n"
    "AddInToolbar.Connect=0\r\n"
    "[Add-Ins16]\r\n"
    "Stubsmith.Connector=1\r\n";

// `text` with a CR alone at the end of each line.
std::string WithCr(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != '\n') out += c;
    }
    return out;
}

TEST(ProfileFileTest, ReadsValuesOrTheDefault) {
    TemporaryDirectory dir;
    const fs::path ini = dir / "VB.INI";
    const std::string longValue(300, 'v');
    struct Row {
        const char* name;
        std::function<void()> make;
        std::string key;
        std::string defaultValue;
        std::string value;
    };
    const Row rows[] = {
        {"missing file", [] {}, "AddInToolbar.Connect", "none", "none"},
        {"a directory in its place", [&] { fs::create_directory(ini); }, "AddInToolbar.Connect",
         "none", "none"},
        {"without the key", [&] { WriteBytes(ini, kVbIni); }, "Stubsmith.Connector", "none",
         "none"},
        {"set to 1 in another section only", [&] { WriteBytes(ini, kVbIni); },
         "STUBSMITH.CONNECTOR", "0", "0"},
        {"with the key", [&] { WriteBytes(ini, kVbIni); }, "addintoolbar.connect", "none", "0"},
        {"a long value cut to 255",
         [&] { WriteBytes(ini, "[Add-Ins32]\r\nLong=" + longValue + "\r\n"); }, "Long", "",
         longValue.substr(0, 255)},
        {"a long default cut to 255", [] {}, "Long", longValue, longValue.substr(0, 255)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(ini);
        row.make();
        EXPECT_EQ(GetPrivateProfileString("Add-Ins32", row.key, row.defaultValue, ini), row.value);
    }
}

TEST(ProfileFileTest, WritesOneValueAndKeepsEveryOtherByte) {
    TemporaryDirectory dir;
    struct Row {
        const char* name;
        fs::path file;
        std::optional<std::string> before;  // none: missing
        std::string key;
        std::string value;
        std::string after;
    };
    const Row rows[] = {
        {"missing file", dir / "VB.INI", std::nullopt, "Stubsmith.Connector", "0",
         "[Add-Ins32]\r\nStubsmith.Connector=0\r\n"},
        {"missing file in a missing directory", dir / "windows/system/VB.INI", std::nullopt,
         "Stubsmith.Connector", "1", "[Add-Ins32]\r\nStubsmith.Connector=1\r\n"},
        {"missing key, set in another section", dir / "VB.INI", kVbIni, "Stubsmith.Connector", "1",
         "; the environment's settings\r\n[Visual Basic]\r\nvbpath=C:\\VB\r\n\r\n"
         "[Add-Ins32]\r\n; loaded on start when 1\r\nAddInToolbar.Connect=0\r\n"
         "Stubsmith.Connector=1\r\n[Add-Ins16]\r\nStubsmith.Connector=1\r\n"},
        {"existing key in another case", dir / "VB.INI", kVbIni, "addintoolbar.CONNECT", "1",
         "; the environment's settings\r\n[Visual Basic]\r\nvbpath=C:\\VB\r\n\r\n"
         "[Add-Ins32]\r\n; loaded on start when 1\r\nAddInToolbar.Connect=1\r\n"
         "[Add-Ins16]\r\nStubsmith.Connector=1\r\n"},
        {"missing section", dir / "VB.INI", "[Visual Basic]\r\nvbpath=C:\\VB",
         "Stubsmith.Connector", "0",
         "[Visual Basic]\r\nvbpath=C:\\VB\r\n\r\n[Add-Ins32]\r\nStubsmith.Connector=0\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir / "VB.INI");
        if (row.before) WriteBytes(row.file, *row.before);
        const Result<void> written =
            WritePrivateProfileString("Add-Ins32", row.key, row.value, row.file);
        ASSERT_TRUE(written.ok()) << written.error().Describe();
        EXPECT_EQ(ReadBytes(row.file), row.after);
        EXPECT_EQ(GetPrivateProfileString("add-ins32", row.key, "", row.file), row.value);
    }
}

TEST(ProfileFileTest, RefusesToReplaceWhatItCannotRead) {
    TemporaryDirectory dir;
    const fs::path ini = dir / "VB.INI";
    struct Row {
        const char* name;
        std::function<void()> make;
    };
    const Row rows[] = {
        {"a directory in its place", [&] { fs::create_directory(ini); }},
        {"larger than its limit",
         [&] {
             WriteBytes(ini, kVbIni);
             fs::resize_file(ini, kProfileFileLimit + 1);
         }},
        {"would grow past its limit",
         [&] {
             WriteBytes(ini, "[Add-Ins32]\r\n");
             fs::resize_file(ini, kProfileFileLimit - 4);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(ini);
        row.make();
        const fs::file_type type = fs::status(ini).type();
        const std::uintmax_t size = type == fs::file_type::regular ? fs::file_size(ini) : 0;
        const Result<void> written =
            WritePrivateProfileString("Add-Ins32", "Stubsmith.Connector", "1", ini);
        ASSERT_FALSE(written.ok());
        EXPECT_NE(written.error().message.find(ini.string()), std::string::npos)
            << written.error().message;
        EXPECT_EQ(fs::status(ini).type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(ini), size);
        }
        EXPECT_EQ(dir.Entries(), std::set<std::string>{"VB.INI"});
    }
}

TEST(ProfileFileTest, ReadsAndWritesFilesWithLoneCrOrAByteOrderMark) {
    // Saved by editors of other systems: the user's setting stays found, and a write changes
    // its one line only, keeping the mark and the line ends.
    const std::string mark = "\xEF\xBB\xBF";
    const std::string rows[] = {
        WithCr(kVbIni),
        mark + kVbIni,
        mark + WithCr(kVbIni),
    };
    for (const std::string& before : rows) {
        SCOPED_TRACE(::testing::PrintToString(before.substr(0, 12)));
        TemporaryDirectory dir;
        const fs::path ini = dir / "VB.INI";
        WriteBytes(ini, before);
        EXPECT_EQ(GetPrivateProfileString("Add-Ins16", "Stubsmith.Connector", "", ini), "1");
        EXPECT_EQ(GetPrivateProfileString("Visual Basic", "vbpath", "", ini), "C:\\VB");
        ASSERT_TRUE(WritePrivateProfileString("Add-Ins16", "Stubsmith.Connector", "0", ini).ok());
        std::string expected = before;
        expected.replace(expected.find("Stubsmith.Connector=1"), 21, "Stubsmith.Connector=0");
        EXPECT_EQ(ReadBytes(ini), expected);
    }
}

TEST(ProfileFileTest, WritersAtTheSameTimeLoseNoKey) {
    // The add-in's entry routine and the host's Add-In Manager write VB.INI whenever they
    // like; many at once, into an existing file and into one that is not there yet.
    constexpr int kWriters = 20;
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "an existing file" : "a file not there yet");
        TemporaryDirectory dir;
        const fs::path ini = dir / "VB.INI";
        if (exists) WriteBytes(ini, kVbIni);
        const std::vector<int> statuses = test_support::RunTogether(kWriters, [&](int i) {
            const std::string key = "Writer" + std::to_string(i) + ".Connect";
            return WritePrivateProfileString("Add-Ins32", key, std::to_string(i), ini).ok() ? 0 : 1;
        });
        EXPECT_EQ(statuses, std::vector<int>(kWriters, 0));
        const std::string after = ReadBytes(ini);
        for (int i = 0; i < kWriters; ++i) {
            const std::string key = "Writer" + std::to_string(i) + ".Connect";
            EXPECT_EQ(GetPrivateProfileString("Add-Ins32", key, "lost", ini), std::to_string(i));
        }
        EXPECT_EQ(GetPrivateProfileSection("Add-Ins32", ini).size(),
                  static_cast<std::size_t>(kWriters) + (exists ? 1 : 0))
            << after;
        if (exists) {
            EXPECT_TRUE(after.starts_with(kVbIni.substr(0, kVbIni.find("[Add-Ins16]")))) << after;
            EXPECT_TRUE(after.ends_with("[Add-Ins16]\r\nStubsmith.Connector=1\r\n")) << after;
        }
        EXPECT_EQ(dir.Entries(), std::set<std::string>{"VB.INI"}) << "nothing is left beside it";
    }
}

TEST(ProfileFileTest, LivesInTheWindowsDirectory) {
    const Application application =
        test_support::ApplicationWith({{"STUBSMITH_WINDIR", "/srv/windows"}});
    EXPECT_EQ(VbIniPath(application), fs::path("/srv/windows/VB.INI"));
}

}  // namespace
}  // namespace stubsmith
