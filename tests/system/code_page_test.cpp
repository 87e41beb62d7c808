// Tests of the conversion between UTF-8 and the code pages of VBA projects.
#include "system/code_page.h"

#include <gtest/gtest.h>

namespace stubsmith {
namespace {

TEST(CodePageTest, ConvertsTheCodePagesOfProjects) {
    struct Row {
        int codePage;
        const char* utf8;
        std::string stored;
    };
    const Row rows[] = {
        {1252, "Módulo ñ €",
         "M\xF3"
         "dulo \xF1 \x80"},
        {1251, "Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {932, "テスト", "\x83\x65\x83\x58\x83\x67"},
        {932, "a\\b", "a\\b"},
        {10000, "é", "\x8E"},
    };
    for (const Row& row : rows) {
        const Result<std::string> stored = Utf8ToCodePage(row.utf8, row.codePage);
        ASSERT_TRUE(stored.ok()) << row.codePage << ": " << stored.error().Describe();
        EXPECT_EQ(*stored, row.stored) << row.codePage;
        EXPECT_EQ(CodePageToUtf8(row.stored, row.codePage).value(), row.utf8) << row.codePage;
    }
}

TEST(CodePageTest, RefusesACharacterTheCodePageCannotHold) {
    struct Row {
        int codePage;
        const char* utf8;
        const char* message;
        int column;
    };
    const Row rows[] = {
        {1252, "ab Ж", "character U+0416 cannot be written in code page 1252", 4},
        {1251, "é", "character U+00E9 cannot be written in code page 1251", 1},
        {932, "x€", "character U+20AC cannot be written in code page 932", 2},
    };
    for (const Row& row : rows) {
        const Result<std::string> stored = Utf8ToCodePage(row.utf8, row.codePage);
        ASSERT_FALSE(stored.ok()) << row.utf8;
        EXPECT_EQ(stored.error().message, row.message);
        EXPECT_EQ(stored.error().column, row.column) << row.utf8;
    }
    EXPECT_FALSE(Utf8ToCodePage("\xFF", 1252).ok());
    // A lead byte of code page 932 without a valid trail byte.
    EXPECT_FALSE(CodePageToUtf8("\x81\x20", 932).ok());
    EXPECT_FALSE(CodePageSupported(4242));
    EXPECT_TRUE(CodePageSupported(1251));
}

}  // namespace
}  // namespace stubsmith
