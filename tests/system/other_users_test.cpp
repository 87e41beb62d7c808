// The file layer among other users: a copy never keeps set-id bits, another user's links in a
// shared folder are not followed, and what is not a regular file is never opened. Every case
// works in a temporary directory of its own; the device nodes are copies of the null device
// made there. The cases with a second user's files need root (to give files to 65534) and are
// skipped otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "system/file_io.h"
#include "tests/support/open_watch.h"
#include "tests/support/processes.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::kSecondGroup;
using test_support::kSecondUser;
using test_support::OpenWatch;
using test_support::ReadBytes;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

struct stat StatOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// A backup of a module is this user's own new file: root backing up another user's
// set-user-ID program must not make a set-user-ID root copy of it. The module itself keeps its
// bits, since it keeps its owner and group too.
TEST(OtherUsersTest, ACopyNeverKeepsSetIdBitsAndAReplacementKeepsThemWithItsOwner) {
    TemporaryDirectory dir;
    const fs::path module = dir / "Module1.bas";
    WriteBytes(module, "Attribute VB_Name = \"Module1\"\r\n");
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(::chown(module.c_str(), kSecondUser, kSecondGroup), 0);
    }
    ASSERT_EQ(::chmod(module.c_str(), 06755), 0);
    const unsigned bits = StatOf(module).st_mode & 07777;

    ASSERT_TRUE(WriteCopyAtomic(dir / "Module1.bas~", ReadBytes(module), bits).ok());
    const struct stat backup = StatOf(dir / "Module1.bas~");
    EXPECT_EQ(backup.st_mode & 07777, bits & 0777) << "the copy is " << std::oct << backup.st_mode;
    EXPECT_EQ(backup.st_uid, ::geteuid());

    ASSERT_TRUE(UpdateFileAtomic(
                    module, kModuleFileLimit, MissingFile::kFail,
                    [](std::string text) -> Result<std::string> { return text + "' more\r\n"; })
                    .ok());
    const struct stat replaced = StatOf(module);
    EXPECT_EQ(replaced.st_mode & 07777, bits);
    if (asRoot) {
        EXPECT_EQ(replaced.st_uid, kSecondUser);
    }
}

// The program follows links itself, so it keeps the kernel's rule for shared folders: in a
// folder that everyone may write and that has the sticky bit, only links of this user or of
// the folder's owner are followed, for every file that it replaces.
TEST(OtherUsersTest, AnotherUsersLinkInASharedStickyFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to a second user needs root";
    struct Row {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    };
    const uid_t self = ::geteuid();
    const Row rows[] = {
        {"another user's link in a sticky shared folder", 01777, self, kSecondUser, false},
        {"this user's link there", 01777, self, self, true},
        {"the folder owner's link there", 01777, kSecondUser, kSecondUser, true},
        {"another user's link in a shared folder without the sticky bit", 0777, self, kSecondUser,
         true},
        {"another user's link in a sticky folder others may not write", 01755, self, kSecondUser,
         true},
    };
    using Write = std::function<Result<void>(const fs::path& link)>;
    const std::pair<const char*, Write> writes[] = {
        {"a replacement", [](const fs::path& link) { return WriteFileAtomic(link, "new"); }},
        {"an update",
         [](const fs::path& link) {
             return UpdateFileAtomic(
                 link, kOptionsFileLimit, MissingFile::kCreate,
                 [](std::string) -> Result<std::string> { return std::string("new"); });
         }},
    };
    for (const Row& row : rows) {
        for (const auto& [what, write] : writes) {
            SCOPED_TRACE(std::string(row.name) + ", " + what);
            TemporaryDirectory dir;
            const fs::path mine = dir / "SBW.INI";
            WriteBytes(mine, "mine");
            const fs::path shared = dir / "shared";
            fs::create_directory(shared);
            ASSERT_EQ(::chown(shared.c_str(), row.folderOwner, 0), 0);
            ASSERT_EQ(::chmod(shared.c_str(), row.folderMode), 0);
            const fs::path link = shared / "SBW.INI";
            fs::create_symlink(mine, link);
            ASSERT_EQ(::lchown(link.c_str(), row.linkOwner, kSecondGroup), 0);

            const Result<void> written = write(link);
            EXPECT_EQ(written.ok(), row.followed);
            EXPECT_EQ(ReadBytes(mine), row.followed ? "new" : "mine");
            if (!row.followed) {
                EXPECT_NE(written.error().message.find("is a link that user"), std::string::npos)
                    << written.error().message;
                EXPECT_EQ(fs::symlink_status(link).type(), fs::file_type::symlink);
            }
        }
    }
}

// Opening some devices does something, and a FIFO may block: a file that must be regular is
// opened only once it is known to be one, and so is a stale temporary file's name, which
// anyone who may write the folder may have made a device.
TEST(OtherUsersTest, WhatIsNotARegularFileIsNeverOpened) {
    TemporaryDirectory dir;
    const fs::path fifo = dir / "fifo.bas";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const fs::path device = dir / "null.bas";
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const fs::path target = dir / "SBW.INI";
    WriteBytes(target, "old");
    const fs::path planted = TemporaryFileName(target, 0);
    ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);

    OpenWatch watch;
    ASSERT_TRUE(watch.Watch(fifo));
    ASSERT_TRUE(watch.Watch(planted));
    if (haveDevice) {
        ASSERT_TRUE(watch.Watch(device));
    }
    for (const fs::path& path : {fifo, device}) {
        if (path == device && !haveDevice) continue;
        SCOPED_TRACE(path.filename().string());
        const Result<std::string> read = ReadFileBytes(path, kModuleFileLimit);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error().message.find("not a regular file"), std::string::npos);
        EXPECT_FALSE(
            ReadFileStart(path, kModuleFileLimit, [](std::string_view) { return true; }).ok());
        EXPECT_FALSE(
            UpdateFileAtomic(path, kModuleFileLimit, MissingFile::kFail,
                             [](std::string text) -> Result<std::string> { return text + "x"; })
                .ok());
        EXPECT_FALSE(WriteFileAtomic(path, "x").ok());
    }
    ASSERT_TRUE(WriteFileAtomic(target, "new").ok());
    EXPECT_EQ(watch.Opens(), 0);
    EXPECT_EQ(fs::symlink_status(planted).type(), fs::file_type::fifo) << "not ours: left alone";
    if (!haveDevice) GTEST_SKIP() << "no device node could be made; the FIFO was checked";
}

}  // namespace
}  // namespace stubsmith
