// Tests of file: URIs.
#include "lsp/file_uri.h"

#include <gtest/gtest.h>

namespace stubsmith {
namespace {

// Checks the conversion between file: URIs and paths in both directions. One test runs a table of
// URIs through PathOfFileUri, where a null path stands for a URI that must be refused; the other
// sends paths through FileUriOfPath and back.
TEST(FileUriTest, PathsOfUris) {
    struct Row {
        const char* uri;
        const char* path;  // nullptr: none
    };
    const Row rows[] = {
        {"file:///home/ann/Module1.bas", "/home/ann/Module1.bas"},
        {"file:///home/ann/My%20Project/A%C3%A9.bas", "/home/ann/My Project/A\xC3\xA9.bas"},
        {"FILE://localhost/tmp/x.bas", "/tmp/x.bas"},
        {"file:/tmp/x.bas", "/tmp/x.bas"},
        {"file:///tmp/x.bas#frag", "/tmp/x.bas"},
        {"file://server/share/x.bas", nullptr},
        {"untitled:Untitled-1", nullptr},
        {"file:///tmp/%zz", nullptr},
        {"file:///tmp/%00", nullptr},
        {"file:///tmp/%2", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.uri);
        const std::optional<std::filesystem::path> path = PathOfFileUri(row.uri);
        if (row.path) {
            ASSERT_TRUE(path);
            EXPECT_EQ(path->string(), row.path);
        } else {
            EXPECT_FALSE(path);
        }
    }
}

TEST(FileUriTest, UrisOfPathsComeBack) {
    // These paths hold characters that would change meaning unescaped: a bare # would start a
    // fragment, which is dropped on reading, and the % in 100%.cls would begin an escape that is
    // not hexadecimal.
    for (const char* path : {"/tmp/a b/c#d.bas", "/tmp/\xC3\xA9/100%.cls", "/x"}) {
        SCOPED_TRACE(path);
        const std::string uri = FileUriOfPath(path);
        EXPECT_EQ(uri.find(' '), std::string::npos);
        EXPECT_EQ(PathOfFileUri(uri)->string(), path);
    }
    EXPECT_EQ(FileUriOfPath("/tmp/a b.bas"), "file:///tmp/a%20b.bas");
}

}  // namespace
}  // namespace stubsmith
