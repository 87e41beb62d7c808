// Tests of file reading and atomic replacement, in real temporary directories.
#include "system/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// Bytes a module file may hold that a text-mode or encoding-aware path would change.
const std::string kAwkwardBytes("Attribute VB_Name\r\n\0\xff\x80\r\n\n\r\x1a", 27);

// A writer that sends the bytes to a device that is always full, as a full disk would.
bool WriteToFullDevice(int, std::string_view bytes) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) return false;
    const bool ok = WriteAllBytes(full, bytes);
    const int saved = errno;
    ::close(full);
    errno = saved;
    return ok;
}

TEST(FileIoTest, ReadsEveryByteExactly) {
    TemporaryDirectory dir;
    WriteBytes(dir / "module.bas", kAwkwardBytes);
    WriteBytes(dir / "empty.bas", "");
    const Result<std::string> read = ReadFileBytes(dir / "module.bas", kModuleFileLimit);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, kAwkwardBytes);
    const Result<std::string> empty = ReadFileBytes(dir / "empty.bas", kModuleFileLimit);
    ASSERT_TRUE(empty.ok()) << empty.error().message;
    EXPECT_EQ(*empty, "");
}

TEST(FileIoTest, ReadingReportsWhyItFailed) {
    TemporaryDirectory dir;
    fs::create_directory(dir / "folder");
    WriteBytes(dir / "plain", "x");
    struct Row {
        const char* name;
        fs::path path;
    };
    const Row rows[] = {
        {"missing file", dir / "missing.bas"},
        {"a directory", dir / "folder"},
        {"parent is a regular file", dir / "plain" / "inner.bas"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<std::string> read = ReadFileBytes(row.path, kModuleFileLimit);
        ASSERT_FALSE(read.ok());
        EXPECT_FALSE(read.error().message.empty());
    }
}

TEST(FileIoTest, AtomicWriteCreatesAndReplaces) {
    TemporaryDirectory dir;
    const fs::path file = dir / "SBW.INI";
    ASSERT_FALSE(FileExists(file));

    Result<void> created = WriteFileAtomic(file, kAwkwardBytes);
    ASSERT_TRUE(created.ok()) << created.error().message;
    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(ReadBytes(file), kAwkwardBytes);

    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    Result<void> replaced = WriteFileAtomic(file, "second");
    ASSERT_TRUE(replaced.ok()) << replaced.error().message;
    EXPECT_EQ(ReadBytes(file), "second");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "the replacement keeps the file's permissions";
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"SBW.INI"}) << "no temporary file is left";
}

TEST(FileIoTest, AtomicWriteReplacesWhatALinkNames) {
    TemporaryDirectory dir;
    WriteBytes(dir / "real.bas", "old");
    fs::create_symlink("real.bas", dir / "link.bas");
    Result<void> written = WriteFileAtomic(dir / "link.bas", "new");
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_TRUE(fs::is_symlink(dir / "link.bas"));
    EXPECT_EQ(ReadBytes(dir / "real.bas"), "new");
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"link.bas", "real.bas"}));
}

// Each failure is made without relying on permissions, so the test holds when run as root.
TEST(FileIoTest, FailedAtomicWriteLeavesEverythingAsItWas) {
    const ByteWriter halfThenFail = [](int fd, std::string_view bytes) {
        if (!WriteAllBytes(fd, bytes.substr(0, bytes.size() / 2))) return false;
        errno = EIO;
        return false;
    };
    struct Row {
        const char* name;
        std::function<fs::path(const TemporaryDirectory&)> prepare;  // returns the target
        ByteWriter writer;
    };
    const Row rows[] = {
        {"writer hits a full device",
         [](const TemporaryDirectory& d) {
             WriteBytes(d / "SBW.INI", kAwkwardBytes);
             return d / "SBW.INI";
         },
         WriteToFullDevice},
        {"writer stops half way",
         [](const TemporaryDirectory& d) {
             WriteBytes(d / "SBW.INI", kAwkwardBytes);
             return d / "SBW.INI";
         },
         halfThenFail},
        {"a directory stands where the file should be",
         [](const TemporaryDirectory& d) {
             fs::create_directory(d / "SBW.INI");
             WriteBytes(d / "SBW.INI" / "inside", kAwkwardBytes);
             return d / "SBW.INI";
         },
         WriteAllBytes},
        {"the parent is a regular file",
         [](const TemporaryDirectory& d) {
             WriteBytes(d / "notadir", kAwkwardBytes);
             return d / "notadir" / "SBW.INI";
         },
         WriteAllBytes},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryDirectory dir;
        const fs::path target = row.prepare(dir);
        const std::set<std::string> before = dir.Entries();

        const Result<void> result =
            WriteFileAtomic(target, "replacement text", WriteMode::kReplace, {.write = row.writer});

        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.error().message.empty());
        EXPECT_EQ(dir.Entries(), before) << "a temporary file was left behind";
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(ReadBytes(target), kAwkwardBytes);
        }
        if (fs::is_directory(target)) {
            EXPECT_EQ(TemporaryDirectory::EntriesOf(target), std::set<std::string>{"inside"});
            EXPECT_EQ(ReadBytes(target / "inside"), kAwkwardBytes);
        }
        if (fs::is_regular_file(target.parent_path())) {
            EXPECT_EQ(ReadBytes(target.parent_path()), kAwkwardBytes);
        }
    }
}

TEST(FileIoTest, FailedFlushCloseRenameOrLinkReportsAndKeepsTheOldFile) {
    // Each step after the write can fail too: a full disk may show at fsync or close, a rename
    // or a link can be refused. The failure is reported, and the old file stays as it was,
    // with an anonymous temporary file and with a named one alike.
    const auto failing = [](int error) {
        return [error](auto...) {
            errno = error;
            return -1;
        };
    };
    struct Row {
        const char* name;
        WriteMode mode;
        AtomicWriteSteps steps;
        const char* step;  // what the message says failed
        const char* reason;
    };
    const Row rows[] = {
        {"flush",
         WriteMode::kReplace,
         {.sync = failing(EIO)},
         "cannot flush",
         "Input/output error"},
        {"close",
         WriteMode::kReplace,
         {.close = failing(ENOSPC)},
         "cannot close",
         "No space left on device"},
        {"rename",
         WriteMode::kReplace,
         {.rename = failing(EXDEV)},
         "cannot replace",
         "Invalid cross-device link"},
        {"link of a new file",
         WriteMode::kCreateNew,
         {.link = failing(EMLINK)},
         "cannot create",
         "Too many links"},
        {"flush of a new file",
         WriteMode::kCreateNew,
         {.sync = failing(EIO)},
         "cannot flush",
         "Input/output error"},
    };
    for (const Row& row : rows) {
        for (const bool anonymous : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (anonymous ? ", anonymous" : ", named"));
            TemporaryDirectory dir;
            const bool create = row.mode == WriteMode::kCreateNew;
            const fs::path file = dir / "Module1.bas";
            if (!create) WriteBytes(file, kAwkwardBytes);
            AtomicWriteSteps steps = row.steps;
            steps.anonymousTemporary = anonymous;
            const Result<void> result = WriteFileAtomic(file, "new text", row.mode, steps);
            ASSERT_FALSE(result.ok());
            const std::string& message = result.error().message;
            EXPECT_NE(message.find(row.step), std::string::npos) << message;
            EXPECT_NE(message.find(row.reason), std::string::npos) << message;
            if (create) {
                EXPECT_EQ(dir.Entries(), std::set<std::string>{}) << "something was left";
            } else {
                EXPECT_EQ(ReadBytes(file), kAwkwardBytes);
                EXPECT_EQ(dir.Entries(), std::set<std::string>{"Module1.bas"})
                    << "a temporary file is left";
            }
        }
    }
}

TEST(FileIoTest, FailureMessageNamesTheStepAndTheReason) {
    TemporaryDirectory dir;
    const Result<void> result =
        WriteFileAtomic(dir / "a.bas", "text", WriteMode::kReplace, {.write = WriteToFullDevice});
    ASSERT_FALSE(result.ok());
    const std::string& message = result.error().message;
    EXPECT_NE(message.find("cannot write"), std::string::npos) << message;
    EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    EXPECT_FALSE(FileExists(dir / "a.bas"));
}

// Both ways of replacing a user's file: written whole, and read, changed and written under a
// lock.
Result<void> ReplaceBothWays(const fs::path& file, bool locked) {
    if (!locked) return WriteFileAtomic(file, "new text");
    return UpdateFileAtomic(file, kModuleFileLimit, MissingFile::kFail,
                            [](std::string old) -> Result<std::string> { return old + "new"; });
}

TEST(FileIoTest, AFileWithoutAnyWritePermissionIsNeverReplaced) {
    // A file that a version control system left read-only is kept, also from root, whose
    // access check alone would let it through.
    for (const unsigned mode : {0444u, 0400u, 0555u, 0000u}) {
        for (const bool locked : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (locked ? ", locked update" : ", whole write"));
            TemporaryDirectory dir;
            const fs::path file = dir / "Module1.bas";
            WriteBytes(file, kAwkwardBytes);
            ASSERT_EQ(::chmod(file.c_str(), mode), 0);
            const Result<void> result = ReplaceBothWays(file, locked);
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(
                result.error().message,
                file.string() + " is read-only (it has no write permission); it is left as it was");
            struct stat info {};
            ASSERT_EQ(::stat(file.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, mode);
            if (::geteuid() == 0 || (mode & 0400) != 0) {
                EXPECT_EQ(ReadBytes(file), kAwkwardBytes);
            }
            EXPECT_EQ(dir.Entries(), std::set<std::string>{"Module1.bas"});
        }
    }
    // One write bit, for anyone, is enough for a file the user owns.
    TemporaryDirectory dir;
    WriteBytes(dir / "group.bas", "old");
    ASSERT_EQ(::chmod((dir / "group.bas").c_str(), 0464), 0);
    if (::geteuid() == 0) {
        EXPECT_TRUE(ReplaceBothWays(dir / "group.bas", true).ok());
    }
}

TEST(FileIoTest, TheReplacementKeepsModeOwnerAndGroup) {
    // Only a privileged user can make a file that belongs to another; as anyone else, the
    // file's own owner and group are the user's and stay so anyway.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked update" : "whole write");
        TemporaryDirectory dir;
        const fs::path file = dir / "Module1.bas";
        WriteBytes(file, "old");
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(file.c_str(), 02640), 0);
        ASSERT_TRUE(ReplaceBothWays(file, locked).ok());
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
        EXPECT_EQ(info.st_mode & 07777, 02640u);
        EXPECT_NE(ReadBytes(file), "old");
    }
}

TEST(FileIoTest, UpdatesReadThroughTheLockAndRefuseWhatTheyCannotRead) {
    TemporaryDirectory dir;
    const fs::path file = dir / "Module1.bas";
    WriteBytes(file, kAwkwardBytes);
    std::string seen;
    ASSERT_TRUE(UpdateFileAtomic(file, kModuleFileLimit, MissingFile::kFail,
                                 [&](std::string old) -> Result<std::string> {
                                     seen = old;
                                     return std::string("changed");
                                 })
                    .ok());
    EXPECT_EQ(seen, kAwkwardBytes);
    EXPECT_EQ(ReadBytes(file), "changed");

    // A change that fails, a file past the limit, a missing one: nothing is written.
    const FileChange refuse = [](std::string) -> Result<std::string> { return Error("no"); };
    EXPECT_EQ(UpdateFileAtomic(file, kModuleFileLimit, MissingFile::kFail, refuse).error().message,
              "no");
    EXPECT_EQ(UpdateFileAtomic(file, 4, MissingFile::kFail, refuse).error().message,
              "larger than the limit of 4 bytes");
    EXPECT_EQ(UpdateFileAtomic(dir / "none.bas", kModuleFileLimit, MissingFile::kFail, refuse)
                  .error()
                  .message,
              (dir / "none.bas").string() + ": No such file or directory");
    EXPECT_EQ(ReadBytes(file), "changed");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"Module1.bas"});
}

TEST(FileIoTest, ACheckOnlyUpdateGoesEveryStepButWritesNothing) {
    // What the real update refuses, the check refuses alike; what it would write, the check
    // makes and hands to the hook, and then leaves the file, its time and its folder alone.
    struct Row {
        const char* name;
        std::function<void(const fs::path& file)> fault;
        FileChange change;
    };
    const FileChange append = [](std::string old) -> Result<std::string> { return old + "new"; };
    const Row rows[] = {
        {"a file that may be written", [](const fs::path&) {}, append},
        {"a read-only file", [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read); },
         append},
        {"a directory",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         append},
        {"a missing file", [](const fs::path& f) { fs::remove(f); }, append},
        {"a change that fails", [](const fs::path&) {},
         [](std::string) -> Result<std::string> { return Error("no"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryDirectory dir;
        const fs::path file = dir / "Module1.bas";
        WriteBytes(file, "old");
        row.fault(file);
        const bool regular = fs::is_regular_file(file);
        const fs::file_time_type time = regular ? fs::last_write_time(file) : fs::file_time_type();
        const std::set<std::string> entries = dir.Entries();
        std::vector<LockedFile> hooked;
        UpdateOptions options;
        options.checkOnly = true;
        options.beforeReplace = [&](const LockedFile& locked) -> Result<void> {
            hooked.push_back(locked);
            return {};
        };

        const Result<void> checked =
            UpdateFileAtomic(file, kModuleFileLimit, MissingFile::kFail, row.change, {}, options);
        EXPECT_EQ(dir.Entries(), entries) << "something was left or removed";
        if (regular) {
            EXPECT_EQ(ReadBytes(file), "old");
            EXPECT_EQ(fs::last_write_time(file), time);
        }
        const Result<void> updated =
            UpdateFileAtomic(file, kModuleFileLimit, MissingFile::kFail, row.change);
        EXPECT_EQ(checked.ok(), updated.ok());
        if (!updated.ok()) {
            ASSERT_FALSE(checked.ok());
            EXPECT_EQ(checked.error().message, updated.error().message);
            EXPECT_TRUE(hooked.empty());
            continue;
        }
        ASSERT_EQ(hooked.size(), 1u);
        EXPECT_EQ(hooked[0].path, file);
        EXPECT_EQ(ReadBytes(file), "oldnew") << "the real update writes";
    }
}

TEST(FileIoTest, TheHookBeforeTheReplacementSeesTheLockedFileAndMayStopIt) {
    TemporaryDirectory dir;
    const fs::path file = dir / "real.bas";
    WriteBytes(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    fs::create_symlink("real.bas", dir / "Module1.bas");
    const FileChange append = [](std::string old) -> Result<std::string> { return old + "new"; };

    // The hook runs once the new file is ready, the old one still in its place.
    std::vector<LockedFile> hooked;
    std::string seenThen;
    UpdateOptions options;
    options.beforeReplace = [&](const LockedFile& locked) -> Result<void> {
        hooked.push_back(locked);
        seenThen = ReadBytes(locked.path);
        return Error("stopped");
    };
    const Result<void> stopped = UpdateFileAtomic(dir / "Module1.bas", kModuleFileLimit,
                                                  MissingFile::kFail, append, {}, options);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().message, "stopped");
    ASSERT_EQ(hooked.size(), 1u);
    EXPECT_EQ(hooked[0].path, file) << "the end of the link";
    EXPECT_EQ(hooked[0].permissions, 0640u);
    EXPECT_EQ(seenThen, "old");
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"Module1.bas", "real.bas"}));

    options.beforeReplace = [&](const LockedFile&) -> Result<void> { return {}; };
    ASSERT_TRUE(UpdateFileAtomic(dir / "Module1.bas", kModuleFileLimit, MissingFile::kFail, append,
                                 {}, options)
                    .ok());
    EXPECT_EQ(ReadBytes(file), "oldnew");
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

TEST(PrivateTemporaryFileTest, AFileNobodyElseCanNameInTheFirstDirectoryThatTakesIt) {
    test_support::TemporaryDirectory dir;
    WriteBytes(dir / "file", "");
    const std::filesystem::path usable = dir / "usable";
    std::filesystem::create_directory(usable);
    // A missing directory and one under a file are passed over.
    const std::vector<std::filesystem::path> directories = {dir / "missing", dir / "file" / "x",
                                                            usable};
    std::filesystem::path path;
    {
        Result<PrivateTemporaryFile> file = PrivateTemporaryFile::Create(directories, "a\r\nb");
        ASSERT_TRUE(file.ok()) << file.error().Describe();
        path = file->Path();
        EXPECT_TRUE(path.string().starts_with("/proc/self/fd/")) << path;
        EXPECT_EQ(file->Directory(), usable);
        EXPECT_EQ(ReadBytes(path), "a\r\nb");
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << "its owner's only";
        EXPECT_TRUE(test_support::TemporaryDirectory::EntriesOf(usable).empty())
            << "no name stands in the directory";
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "gone with its object";
    // Without any directory that takes it, the reason of the last one.
    const Result<PrivateTemporaryFile> none = PrivateTemporaryFile::Create({dir / "missing"}, "x");
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.error().message.find("missing"), std::string::npos) << none.error().message;
}

}  // namespace
}  // namespace stubsmith
