// Odd files and hostile use of the file layer: what is not a regular file is never replaced
// or read as one, reads stop at their limit, creation is exclusive, and a writer killed at
// any moment leaves the file whole and no temporary file behind. Every case works in a
// temporary directory of its own; device nodes are made there, never used from the system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "system/file_io.h"
#include "tests/support/processes.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// A character device node like the system's null (1, 3) or zero (1, 5) device, made in the
// test's own directory; false where the test may not make device nodes.
bool MakeCharacterDevice(const fs::path& path, unsigned minor) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

bool MakeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

fs::file_type TypeOf(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type();
}

TEST(SpecialFilesTest, ReplacingRefusesWhatIsNotARegularFile) {
    struct Row {
        const char* name;
        const char* kind;  // as the message describes it
        bool (*make)(const fs::path&);
    };
    const Row rows[] = {
        {"directory", "a directory", [](const fs::path& p) { return fs::create_directory(p); }},
        {"FIFO", "a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
        {"socket", "a socket", MakeSocket},
        {"character device", "a character device",
         [](const fs::path& p) { return MakeCharacterDevice(p, 3); }},
    };
    for (const Row& row : rows) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (throughLink ? " through a link" : ""));
            TemporaryDirectory dir;
            const fs::path node = dir / "n";
            if (!row.make(node)) {
                std::cout << "skipped: this test may not make a " << row.name << "\n";
                continue;
            }
            fs::path named = node;
            if (throughLink) {
                fs::create_symlink("n", dir / "link");
                named = dir / "link";
            }
            const std::set<std::string> before = dir.Entries();
            const fs::file_type type = TypeOf(node);

            for (const bool anonymous : {true, false}) {
                const Result<void> result = WriteFileAtomic(
                    named, "replacement", WriteMode::kReplace, {.anonymousTemporary = anonymous});
                ASSERT_FALSE(result.ok());
                const std::string& message = result.error().message;
                EXPECT_NE(message.find(node.string() + " is " + row.kind), std::string::npos)
                    << message;
                EXPECT_NE(message.find("only a regular file is replaced"), std::string::npos);
            }
            EXPECT_EQ(TypeOf(node), type) << "the node was changed";
            EXPECT_EQ(dir.Entries(), before) << "something was left or removed";
            if (throughLink) {
                EXPECT_EQ(TypeOf(dir / "link"), fs::file_type::symlink);
            }
        }
    }
}

TEST(CopyTest, ACopyIsMadeOrReplacesOnlyTheUsersOwnRegularFile) {
    // A copy (a backup of a module) goes where a project from someone else may have put
    // anything: only a new file or the user's own regular file is written, never through a
    // link.
    struct Row {
        const char* name;
        bool (*make)(const fs::path& copy);  // false where the test may not make it
        std::string reason;                  // in the message; empty when the copy is written
    };
    const Row rows[] = {
        {"nothing there", [](const fs::path&) { return true; }, ""},
        {"the user's own file",
         [](const fs::path& p) {
             WriteBytes(p, "older copy");
             return ::chmod(p.c_str(), 0600) == 0;
         },
         ""},
        {"a link to the user's own file",
         [](const fs::path& p) {
             WriteBytes(p.parent_path() / "elsewhere", "kept");
             return ::symlink("elsewhere", p.c_str()) == 0;
         },
         "is a symbolic link, not the user's own regular file"},
        {"a link that points nowhere",
         [](const fs::path& p) { return ::symlink("missing", p.c_str()) == 0; },
         "is a symbolic link"},
        {"a directory", [](const fs::path& p) { return fs::create_directory(p); },
         "is a directory"},
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0666) == 0; }, "is a FIFO"},
        {"the user's own read-only file",
         [](const fs::path& p) {
             WriteBytes(p, "older copy");
             return ::chmod(p.c_str(), 0444) == 0;
         },
         "is read-only"},
        {"another user's file that anyone may write",
         [](const fs::path& p) {
             WriteBytes(p, "older copy");
             return ::geteuid() == 0 && ::chown(p.c_str(), 65534, 65534) == 0 &&
                    ::chmod(p.c_str(), 0666) == 0;
         },
         "belongs to user "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryDirectory dir;
        const fs::path copy = dir / "Module1.bas~";
        if (!row.make(copy)) {
            std::cout << "skipped: this test may not make " << row.name << "\n";
            continue;
        }
        const fs::file_type type = TypeOf(copy);
        const std::string bytes = type == fs::file_type::regular ? ReadBytes(copy) : "";
        const std::set<std::string> entries = dir.Entries();

        const Result<void> checked = CheckCopyTarget(copy);
        const Result<void> written = WriteCopyAtomic(copy, "module bytes", 0640);
        if (row.reason.empty()) {
            EXPECT_TRUE(checked.ok()) << checked.error().message;
            ASSERT_TRUE(written.ok()) << written.error().message;
            EXPECT_EQ(ReadBytes(copy), "module bytes");
            struct stat info {};
            ASSERT_EQ(::lstat(copy.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0640u) << "the permissions given, not the old ones";
            EXPECT_EQ(info.st_uid, ::geteuid());
            continue;
        }
        for (const Result<void>* result : {&checked, &written}) {
            ASSERT_FALSE(result->ok());
            EXPECT_TRUE(result->error().message.starts_with(copy.string()))
                << result->error().message;
            EXPECT_NE(result->error().message.find(row.reason), std::string::npos)
                << result->error().message;
        }
        EXPECT_EQ(TypeOf(copy), type) << "what stands there is left";
        if (type == fs::file_type::regular) {
            EXPECT_EQ(ReadBytes(copy), bytes);
        }
        EXPECT_EQ(dir.Entries(), entries) << "something was left or removed";
        if (fs::exists(dir / "elsewhere")) {
            EXPECT_EQ(ReadBytes(dir / "elsewhere"), "kept")
                << "nothing was written through the link";
        }
    }
}

TEST(SpecialFilesTest, LinksAreFollowedToARegularFileOnly) {
    TemporaryDirectory dir;
    // A chain of links ends at a regular file, which is replaced; the links stay.
    WriteBytes(dir / "real.ini", "old");
    fs::create_symlink("real.ini", dir / "one");
    fs::create_symlink(dir / "one", dir / "two");
    ASSERT_TRUE(WriteFileAtomic(dir / "two", "new").ok());
    EXPECT_EQ(ReadBytes(dir / "real.ini"), "new");
    EXPECT_EQ(TypeOf(dir / "one"), fs::file_type::symlink);
    EXPECT_EQ(TypeOf(dir / "two"), fs::file_type::symlink);

    // A link that points nowhere is refused, and nothing is created where it points.
    fs::create_symlink("missing.ini", dir / "dangling");
    const Result<void> dangling = WriteFileAtomic(dir / "dangling", "new");
    ASSERT_FALSE(dangling.ok());
    EXPECT_NE(dangling.error().message.find("does not exist"), std::string::npos)
        << dangling.error().message;
    EXPECT_EQ(TypeOf(dir / "missing.ini"), fs::file_type::not_found);
    EXPECT_EQ(TypeOf(dir / "dangling"), fs::file_type::symlink);

    // A loop of links ends too.
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    EXPECT_FALSE(WriteFileAtomic(dir / "loop-a", "new").ok());
}

TEST(SpecialFilesTest, ReadingRefusesSpecialFilesWithoutWaiting) {
    TemporaryDirectory dir;
    // A FIFO without a writer: opening it for an options file must not wait for one.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    const Result<std::string> fifo = ReadFileBytes(dir / "fifo", kOptionsFileLimit);
    ASSERT_FALSE(fifo.ok());
    EXPECT_EQ(fifo.error().message, "not a regular file (a FIFO)");

    if (MakeCharacterDevice(dir / "null", 3)) {
        const Result<std::string> device = ReadFileBytes(dir / "null", kOptionsFileLimit);
        ASSERT_FALSE(device.ok());
        EXPECT_EQ(device.error().message, "not a regular file (a character device)");
    }
    if (MakeCharacterDevice(dir / "zero", 5)) {
        // A reader that takes devices stops at its limit on one that never ends.
        const Result<std::string> zero = ReadFileBytes(dir / "zero", 4096, InputKind::kAnyReadable);
        ASSERT_FALSE(zero.ok());
        EXPECT_EQ(zero.error().message, "larger than the limit of 4096 bytes");
    }

    // A pipe that a description is given through is read to its end.
    std::thread writer([path = dir / "fifo"] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        if (fd >= 0) {
            WriteAllBytes(fd, "{\"procedures\": []}");
            ::close(fd);
        }
    });
    const Result<std::string> piped = ReadFileBytes(dir / "fifo", 4096, InputKind::kAnyReadable);
    writer.join();
    ASSERT_TRUE(piped.ok()) << piped.error().message;
    EXPECT_EQ(*piped, "{\"procedures\": []}");
}

TEST(LimitsTest, ReadsStopAtTheirLimit) {
    TemporaryDirectory dir;
    WriteBytes(dir / "exact", std::string(4096, 'x'));
    WriteBytes(dir / "over", std::string(4097, 'x'));
    ASSERT_TRUE(ReadFileBytes(dir / "exact", 4096).ok());
    const Result<std::string> over = ReadFileBytes(dir / "over", 4096);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().message, "larger than the limit of 4096 bytes");

    // A sparse file of 100 GB is refused by its size, before anything is read or reserved.
    {
        const int fd = ::open((dir / "sparse").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const bool sized = ::ftruncate(fd, off_t{100} << 30) == 0;
        ::close(fd);
        if (sized) {
            const Result<std::string> sparse =
                ReadFileBytes(dir / "sparse", kDescriptionLimit, InputKind::kAnyReadable);
            ASSERT_FALSE(sparse.ok());
            EXPECT_EQ(sparse.error().message, "larger than the limit of 64 MiB");
        }
    }

    // Standard input: a pipe within and past the limit, a closed descriptor, a directory.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::thread writer([fd = pipeFds[1]] {
        WriteAllBytes(fd, std::string(5000, 'y'));
        ::close(fd);
    });
    const Result<std::string> piped = ReadDescriptorBytes(pipeFds[0], 4096);
    writer.join();
    ::close(pipeFds[0]);
    ASSERT_FALSE(piped.ok());
    EXPECT_EQ(piped.error().message, "larger than the limit of 4096 bytes");

    ASSERT_EQ(::pipe(pipeFds), 0);
    WriteAllBytes(pipeFds[1], "small");
    ::close(pipeFds[1]);
    const Result<std::string> small = ReadDescriptorBytes(pipeFds[0], 4096);
    ::close(pipeFds[0]);
    ASSERT_TRUE(small.ok());
    EXPECT_EQ(*small, "small");

    const int closed = ::dup(0);
    ASSERT_GE(closed, 0);
    ::close(closed);
    const Result<std::string> none = ReadDescriptorBytes(closed, 4096);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message, "Bad file descriptor");

    const int directory = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    const Result<std::string> folder = ReadDescriptorBytes(directory, 4096);
    ::close(directory);
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().message, "Is a directory");
}

TEST(CreateNewTest, CreatesOnlyWhenNothingIsThere) {
    TemporaryDirectory dir;
    ASSERT_TRUE(WriteFileAtomic(dir / "new.ini", "made", WriteMode::kCreateNew).ok());
    EXPECT_EQ(ReadBytes(dir / "new.ini"), "made");

    WriteBytes(dir / "target.ini", "kept");
    fs::create_symlink("target.ini", dir / "link.ini");
    fs::create_symlink("nowhere.ini", dir / "dangling.ini");
    fs::create_directory(dir / "folder.ini");
    for (const char* name : {"new.ini", "target.ini", "link.ini", "dangling.ini", "folder.ini"}) {
        SCOPED_TRACE(name);
        const std::set<std::string> before = dir.Entries();
        const Result<void> result = WriteFileAtomic(dir / name, "other", WriteMode::kCreateNew);
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.error().message.find("already exists"), std::string::npos)
            << result.error().message;
        EXPECT_EQ(dir.Entries(), before);
    }
    EXPECT_EQ(ReadBytes(dir / "new.ini"), "made");
    EXPECT_EQ(ReadBytes(dir / "target.ini"), "kept");
    EXPECT_EQ(TypeOf(dir / "nowhere.ini"), fs::file_type::not_found);
}

TEST(CreateNewTest, OfManyRacingWritersExactlyOneWins) {
    // Writers start together on a name that is not there yet; the creation itself decides,
    // so exactly one of them reports success, and the file is that writer's, whole.
    constexpr int kWriters = 20;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TemporaryDirectory dir;
        const fs::path file = dir / "SBW.INI";
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        std::vector<pid_t> children;
        for (int writer = 0; writer < kWriters; ++writer) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(ready[1]);
                char go;
                (void)!::read(ready[0], &go, 1);  // released all at once when the pipe closes
                const std::string text(100000, static_cast<char>('A' + writer));
                _exit(WriteFileAtomic(file, text, WriteMode::kCreateNew).ok() ? 0 : 1);
            }
            children.push_back(pid);
        }
        ::close(ready[0]);
        ::close(ready[1]);
        int winners = 0;
        char winner = 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            int status = 0;
            ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 0) {
                ++winners;
                winner = static_cast<char>('A' + i);
            }
        }
        EXPECT_EQ(winners, 1);
        EXPECT_EQ(ReadBytes(file), std::string(100000, winner));
        EXPECT_EQ(dir.Entries(), std::set<std::string>{"SBW.INI"});
    }
}

TEST(TemporaryFilesTest, StaleOnesAreRemovedButNotThoseInUse) {
    TemporaryDirectory dir;
    const fs::path file = dir / "SBW.INI";
    const auto name = [&](const fs::path& target, int slot) {
        return TemporaryFileName(target, slot).filename().string();
    };
    WriteBytes(file, "old");
    WriteBytes(dir / name(file, 0), "left by a killed writer");
    WriteBytes(dir / name(file, 1), "a live writer's");
    WriteBytes(dir / name(file, kTemporarySlots - 1), "left by a killed writer too");
    WriteBytes(dir / (name(file, 0) + "x"), "not ours: the name has another shape");
    WriteBytes(dir / name(dir / "OTHER.INI", 0), "another file's");
    // A live writer holds its temporary file locked.
    const int held = ::open((dir / name(file, 1)).c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(WriteFileAtomic(file, "new").ok());
    ::close(held);
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"SBW.INI", name(file, 1), name(file, 0) + "x",
                                                    name(dir / "OTHER.INI", 0)}));
    EXPECT_EQ(ReadBytes(file), "new");
}

// The temporary file's name has one length whatever the target's: a file whose name has the
// most bytes that the file system takes is written, backed up where FILE~ still fits, and a
// dry run foretells exactly that.
TEST(TemporaryFilesTest, TheirNamesHaveOneLengthWhateverTheTargets) {
    TemporaryDirectory dir;
    for (const std::size_t length :
         {std::size_t{1}, std::size_t{200}, std::size_t{248}, std::size_t{254}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const fs::path file = dir / std::string(length, 'm');
        EXPECT_LE(TemporaryFileName(file, kTemporarySlots - 1).filename().string().size(), 40u);
        for (const bool anonymous : {true, false}) {
            const AtomicWriteSteps steps{.anonymousTemporary = anonymous};
            ASSERT_TRUE(WriteFileAtomic(file, "text", WriteMode::kReplace, steps).ok());
            const Result<void> updated = UpdateFileAtomic(
                file, kModuleFileLimit, MissingFile::kFail,
                [](std::string current) -> Result<std::string> { return current + "more\n"; },
                steps);
            EXPECT_TRUE(updated.ok()) << updated.error().message;
        }
        fs::path backup = file;
        backup += "~";
        const Result<void> checked = CheckCopyTarget(backup);
        const Result<void> copied = WriteCopyAtomic(backup, "old", 0644);
        EXPECT_EQ(checked.ok(), copied.ok()) << "the check foretells the copy";
        EXPECT_EQ(copied.ok(), length < 255);
        std::error_code ignored;
        fs::remove(backup, ignored);  // a name too long for the file system is never there
        fs::remove(file);
        EXPECT_TRUE(dir.Entries().empty());
    }
}

TEST(TemporaryFilesTest, KilledWritersLeaveTheFileWholeAndNothingBehind) {
    // A writer is killed at random moments while it replaces the file over and over. After
    // every kill the file holds one of the texts whole; the next write leaves no temporary
    // file behind, with anonymous temporary files and with named ones.
    const std::string first(300000, 'o');
    const std::string texts[] = {std::string(300000, 'a'), std::string(200000, 'b')};
    std::mt19937 random(12345);
    for (const bool anonymous : {true, false}) {
        SCOPED_TRACE(anonymous ? "anonymous temporary files" : "named temporary files");
        TemporaryDirectory dir;
        const fs::path file = dir / "SBW.INI";
        const AtomicWriteSteps steps{.anonymousTemporary = anonymous};
        WriteBytes(file, first);
        for (int round = 0; round < 40; ++round) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                for (int i = 0;; ++i) {
                    (void)WriteFileAtomic(file, texts[i % 2], WriteMode::kReplace, steps);
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
            ::kill(pid, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            const std::string now = ReadBytes(file);
            ASSERT_TRUE(now == first || now == texts[0] || now == texts[1])
                << "round " << round << ": the file holds " << now.size() << " bytes";
        }
        ASSERT_TRUE(WriteFileAtomic(file, "last", WriteMode::kReplace, steps).ok());
        EXPECT_EQ(dir.Entries(), std::set<std::string>{"SBW.INI"});
        EXPECT_EQ(ReadBytes(file), "last");
    }
}

// A change that adds one line to the text it is given.
FileChange AddLine(std::string line) {
    return [line = std::move(line)](std::string current) -> Result<std::string> {
        return current + line + "\n";
    };
}

// The lines of a text that ends each with LF, sorted.
std::multiset<std::string> LinesOf(const std::string& text) {
    std::multiset<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', begin)) {
        lines.insert(text.substr(begin, lf - begin));
        begin = lf + 1;
    }
    return lines;
}

TEST(LockedUpdateTest, UpdatesAtTheSameTimeLoseNothing) {
    // Read, change and replace by many processes at once: each sees the text that the one
    // before it wrote, through anonymous and named temporary files, on a large file too.
    constexpr int kWriters = 20;
    for (const bool anonymous : {true, false}) {
        SCOPED_TRACE(anonymous ? "anonymous temporary files" : "named temporary files");
        TemporaryDirectory dir;
        const fs::path file = dir / "m.bas";
        const std::string start(200000, 'x');
        WriteBytes(file, start + "\n");
        const AtomicWriteSteps steps{.anonymousTemporary = anonymous};
        const std::vector<int> statuses = test_support::RunTogether(kWriters, [&](int i) {
            return UpdateFileAtomic(file, kModuleFileLimit, MissingFile::kFail,
                                    AddLine("line " + std::to_string(i)), steps)
                           .ok()
                       ? 0
                       : 1;
        });
        EXPECT_EQ(statuses, std::vector<int>(kWriters, 0));
        std::multiset<std::string> expected{start};
        for (int i = 0; i < kWriters; ++i) expected.insert("line " + std::to_string(i));
        EXPECT_EQ(LinesOf(ReadBytes(file)), expected);
        EXPECT_TRUE(ReadBytes(file).starts_with(start + "\n"));
        EXPECT_EQ(dir.Entries(), std::set<std::string>{"m.bas"}) << "nothing is left beside it";
    }
}

TEST(LockedUpdateTest, MissingFilesAreMadeOnceByWritersAtTheSameTime) {
    constexpr int kWriters = 20;
    TemporaryDirectory dir;
    const fs::path file = dir / "VB.INI";
    const std::vector<int> statuses = test_support::RunTogether(kWriters, [&](int i) {
        return UpdateFileAtomic(file, kProfileFileLimit, MissingFile::kCreate,
                                AddLine("key" + std::to_string(i)))
                       .ok()
                   ? 0
                   : 1;
    });
    EXPECT_EQ(statuses, std::vector<int>(kWriters, 0));
    std::multiset<std::string> expected;
    for (int i = 0; i < kWriters; ++i) expected.insert("key" + std::to_string(i));
    EXPECT_EQ(LinesOf(ReadBytes(file)), expected);
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"VB.INI"});
}

TEST(LockedUpdateTest, AWriterKilledWhileItHoldsTheLockLosesOnlyItsOwnChange) {
    // The first writer is killed between its read and its rename, with the second writer
    // waiting for the lock: the second then goes on from the file as it was, and nothing of
    // the first is left, neither its text nor a temporary file.
    TemporaryDirectory dir;
    const fs::path file = dir / "m.bas";
    WriteBytes(file, "original\n");
    int inside[2];
    ASSERT_EQ(::pipe(inside), 0);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        (void)UpdateFileAtomic(file, kModuleFileLimit, MissingFile::kFail,
                               [&](std::string) -> Result<std::string> {
                                   (void)!::write(inside[1], "x", 1);
                                   for (;;) ::pause();
                               });
        _exit(0);
    }
    char signal;
    ASSERT_EQ(::read(inside[0], &signal, 1), 1) << "the first writer never got the lock";
    struct stat locked {};
    ASSERT_EQ(::stat(file.c_str(), &locked), 0);
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        // The second writer says when it finds the lock held, and then waits for it.
        UpdateOptions options;
        LockWait wait;
        wait.bound = std::chrono::minutes(5);
        wait.waiting = [&](const fs::path&) { (void)!::write(told[1], "w", 1); };
        options.lockWait = wait;
        _exit(UpdateFileAtomic(file, kModuleFileLimit, MissingFile::kFail, AddLine("second"), {},
                               options)
                      .ok()
                  ? 0
                  : 1);
    }
    ::close(told[1]);
    char word = 0;
    const bool waits = ::read(told[0], &word, 1) == 1 && word == 'w';
    ::close(told[0]);
    EXPECT_TRUE(waits) << "the second writer does not wait for the lock";
    EXPECT_EQ(ReadBytes(file), "original\n");
    ::kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_EQ(test_support::ExitStatusOf(status), 0);
    EXPECT_EQ(ReadBytes(file), "original\nsecond\n");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"m.bas"});
    ::close(inside[0]);
    ::close(inside[1]);
}

TEST(LockedUpdateTest, OfSavesAtTheSameTimeOneFileStandsWhole) {
    // SBW.INI is written whole by "Save Settings": of writers at once, the last rename wins
    // and the file is one of their texts, never a mixture.
    constexpr int kWriters = 20;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TemporaryDirectory dir;
        const fs::path file = dir / "SBW.INI";
        WriteBytes(file, std::string(150000, '-'));
        const auto text = [](int i) {
            return std::string(100000 + 1000 * i, static_cast<char>('A' + i));
        };
        const std::vector<int> statuses = test_support::RunTogether(
            kWriters, [&](int i) { return WriteFileAtomic(file, text(i)).ok() ? 0 : 1; });
        EXPECT_EQ(statuses, std::vector<int>(kWriters, 0));
        const std::string now = ReadBytes(file);
        ASSERT_FALSE(now.empty());
        EXPECT_EQ(now, text(now.front() - 'A')) << "a mixture of " << now.size() << " bytes";
        EXPECT_EQ(dir.Entries(), std::set<std::string>{"SBW.INI"});
    }
}

}  // namespace
}  // namespace stubsmith
