// The project's root and what lies inside it.
#include "system/project_root.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/processes.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/throwaway_account.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

TEST(ProjectRootTest, TheNearestWorkTreeElseTheProjectsFolderNeverHomeOrSlash) {
    TemporaryDirectory dir;
    const fs::path base = fs::canonical(dir.path());
    fs::create_directories(base / "repo/.git");
    fs::create_directories(base / "repo/src/proj");
    fs::create_directories(base / "worktree/proj");
    WriteBytes(base / "worktree/.git", "gitdir: /elsewhere\n");  // a linked work tree
    fs::create_directories(base / "plain/proj");
    fs::create_directories(base / "home/.git");  // a repository of dotfiles
    fs::create_directories(base / "home/work/proj");
    fs::create_directory_symlink(base / "repo", base / "link");
    const fs::path home = base / "home";
    struct Row {
        const char* name;
        fs::path folder;
        fs::path root;
    };
    const Row rows[] = {
        {"a repository above", base / "repo/src/proj", base / "repo"},
        {"the repository's own folder", base / "repo", base / "repo"},
        {"a .git file", base / "worktree/proj", base / "worktree"},
        {"no work tree", base / "plain/proj", base / "plain/proj"},
        {"the home directory's repository", base / "home/work/proj", base / "home/work/proj"},
        {"through a link", base / "link/src/proj", base / "repo"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ProjectRoot(row.folder, home), row.root) << row.name;
    }
}

// A .git that someone else planted must not widen the root over the user's files: another
// user's is passed over, and the search stops at a shared folder, where anyone may plant one.
TEST(ProjectRootTest, AnotherUsersGitAndSharedFoldersNeverWidenTheRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a .git to a second user needs root";
    TemporaryDirectory dir;
    const fs::path base = fs::canonical(dir.path());
    using test_support::kSecondGroup;
    using test_support::kSecondUser;
    struct Row {
        const char* name;
        const char* shared;  // a folder made with `mode`, a one-line .git in it of `owner`
        mode_t mode;
        uid_t owner;
        const char* folder;  // the project's, below it
        const char* root;
    };
    const Row rows[] = {
        {"another user's .git in a sticky shared folder", "tmp", 01777, kSecondUser, "tmp/proj",
         "tmp/proj"},
        {"root's .git in a sticky shared folder", "tmp2", 01777, 0, "tmp2/proj", "tmp2/proj"},
        {"another user's .git in a folder everyone may write", "drop", 0777, kSecondUser,
         "drop/proj", "drop/proj"},
        {"another user's .git in an ordinary folder", "theirs", 0755, kSecondUser, "theirs/proj",
         "theirs/proj"},
        {"the user's own .git in an ordinary folder", "mine", 0755, 0, "mine/proj", "mine"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path shared = base / row.shared;
        fs::create_directories(base / row.folder);
        WriteBytes(shared / ".git", "gitdir: /elsewhere\n");
        ASSERT_EQ(::lchown((shared / ".git").c_str(), row.owner, kSecondGroup), 0);
        ASSERT_EQ(::chmod(shared.c_str(), row.mode), 0);
        EXPECT_EQ(ProjectRoot(base / row.folder, "/nonexistent-home"), base / row.root);
    }
}

// A home directory is never a root, whatever HOME says: without HOME the password database
// names the user's own, and the password entry of a folder's owner names theirs (root working
// in another user's home).
TEST(ProjectRootTest, AHomeIsNeverARootWhateverHomeSays) {
    TemporaryDirectory dir;
    const fs::path base = fs::canonical(dir.path());
    const fs::path home = base / "home";
    fs::create_directories(home / "work/proj");
    fs::create_directories(home / ".git");  // a repository of dotfiles
    test_support::ThrowawayAccount account(home);
    if (!account.Made()) GTEST_SKIP() << "an account with a password entry needs root";
    // The home is the account's, its .git root's (so that it counts as a repository for root).
    ASSERT_EQ(::chown(home.c_str(), account.Uid(), 65534), 0);
    const fs::path project = home / "work/proj";
    for (const char* given : {"", "/root", "/nonexistent-home"}) {
        SCOPED_TRACE(std::string("root with HOME=") + given);
        EXPECT_EQ(ProjectRoot(project, given), project);
    }
    // The account itself, without HOME: its own home from the password database, with its own
    // .git in it.
    ASSERT_EQ(::chown((home / ".git").c_str(), account.Uid(), 65534), 0);
    ASSERT_EQ(::setegid(65534), 0);
    ASSERT_EQ(::seteuid(account.Uid()), 0);
    const fs::path root = ProjectRoot(project, "");
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::setegid(0), 0);
    EXPECT_EQ(root, project);
}

TEST(ProjectRootTest, InsideMeansBelowTheRootWithLinksResolved) {
    TemporaryDirectory dir;
    const fs::path base = fs::canonical(dir.path());
    fs::create_directories(base / "root/Modules");
    fs::create_directories(base / "rootless");
    WriteBytes(base / "outside.bas", "");
    fs::create_symlink(base / "outside.bas", base / "root/Modules/out.bas");
    WriteBytes(base / "root/Modules/in.bas", "");
    fs::create_symlink(base / "root/Modules/in.bas", base / "root/link.bas");
    const fs::path root = base / "root";
    EXPECT_TRUE(IsInsideFolder(root, base / "root/Modules/in.bas"));
    EXPECT_TRUE(IsInsideFolder(root, base / "root/link.bas")) << "a link that stays inside";
    EXPECT_TRUE(IsInsideFolder(root, root));
    EXPECT_TRUE(IsInsideFolder(root, base / "root/Modules/../Modules/new.bas"));
    EXPECT_FALSE(IsInsideFolder(root, base / "root/Modules/out.bas")) << "a link out of it";
    EXPECT_FALSE(IsInsideFolder(root, base / "root/../outside.bas"));
    EXPECT_FALSE(IsInsideFolder(root, base / "rootless/x.bas")) << "a name that only begins alike";
}

}  // namespace
}  // namespace stubsmith
