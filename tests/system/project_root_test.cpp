// The project's root and what lies inside it.
#include "system/project_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temporary_directory.h"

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
