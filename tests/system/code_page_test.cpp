// Tests of the conversion between UTF-8 and the code pages of VBA projects.
#include "system/code_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "core/text.h"
#include "system/text_encoding.h"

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

namespace stubsmith {
namespace {

TEST(CodePageTest, AnEncodingIsNamedAsUsersWriteIt) {
    const std::pair<const char*, int> named[] = {
        {"windows-1251", 1251},
        {"Windows-1250", 1250},
        {"CP1253", 1253},
        {"1251", 1251},
        {"utf-8", kUtf8CodePage},
        {"UTF8", kUtf8CodePage},
        {"windows-1252", kWindows1252},
        {"932", 932},
    };
    for (const auto& [name, codePage] : named) {
        const Result<int> read = CodePageNamed(name);
        ASSERT_TRUE(read.ok()) << name;
        EXPECT_EQ(*read, codePage) << name;
    }
    for (const char* refused :
         {"", "latin-9", "windows-", "cp", "4242", "1200", "12x1", "123456"}) {
        const Result<int> read = CodePageNamed(refused);
        ASSERT_FALSE(read.ok()) << refused;
        EXPECT_EQ(read.error().message, "unknown encoding '" + std::string(refused) +
                                            "' (give utf-8, or a Windows code page such as "
                                            "windows-1251 or 1251)");
    }
    EXPECT_EQ(CodePageName(1251), "Windows-1251");
    EXPECT_EQ(CodePageName(kUtf8CodePage), "UTF-8");
    EXPECT_EQ(CodePageName(932), "code page 932");
}

TEST(CodePageTest, TheCharactersOfACodePageAreExactlyThoseItHolds) {
    struct Row {
        int codePage;
        char32_t character;
        bool held;
    };
    const Row rows[] = {
        {1251, U'Ж', true},
        {1251, U'ё', true},
        {1251, U'№', true},
        {1251, U'é', false},
        {1251, U'中', false},
        {1251, U'a', true},
        {1252, U'é', true},
        {1252, U'€', true},
        {1252, U'Ж', false},
        {1252, 0x81, true},
        {1253, U'Ω', true},
        {1253, U'Ж', false},
        {932, U'テ', true},
        {932, U'Ж', true},
        {932, U'é', false},
        {kUtf8CodePage, U'中', true},
        {kUtf8CodePage, 0x1F600, true},
        {1251, 0x1F600, false},
    };
    for (const Row& row : rows) {
        const Result<CodePageCharacters> characters = CodePageCharacters::Of(row.codePage);
        ASSERT_TRUE(characters.ok()) << row.codePage;
        EXPECT_EQ(characters->Holds(row.character), row.held)
            << row.codePage << " " << static_cast<std::uint32_t>(row.character);
    }
    EXPECT_FALSE(CodePageCharacters::Of(4242).ok());
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// What LCase$ makes of the letters of the code pages, in UTF-8: of every Windows-1252
// character what LowerCase1252 makes, so that a UTF-8 module gets the same code.
TEST(LowerCaseUtf8Test, LowersTheLettersOfTheCodePagesAsWindows1252Does) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(LowerCaseUtf8(Cp1252ToUtf8(one)), Cp1252ToUtf8(LowerCase1252(one))) << byte;
    }
    const std::pair<const char*, const char*> rows[] = {
        {"ПРИВЕТ Ёж Ђура Ўлад", "привет ёж ђура ўлад"},
        {"ΓΕΙΆ ΣΑΣ Ώρα", "γειά σασ ώρα"},  // letter by letter: no final sigma
        {"ŁÓDŹ ŠÍŘE Ÿ", "łódź šíře ÿ"},
        {"中文 X", "中文 x"},
    };
    for (const auto& [text, lower] : rows) EXPECT_EQ(LowerCaseUtf8(text), lower) << text;
}

}  // namespace
}  // namespace stubsmith
