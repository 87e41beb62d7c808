// Tests of the UTF-8 and Windows-1252 conversion.
#include "system/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace stubsmith {
namespace {

TEST(TextEncodingTest, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = Cp1252ToUtf8(all);
    const Result<std::string> back = Utf8ToCp1252(utf8);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, all);
}

TEST(TextEncodingTest, ConvertsTheCharactersOfTheCodePage) {
    struct Row {
        const char* name;
        std::string utf8;
        std::string cp1252;
    };
    const Row rows[] = {
        {"ascii with CR LF and NUL", std::string("Dim x\r\n\0y", 10),
         std::string("Dim x\r\n\0y", 10)},
        {"latin-1 letters", "M\u00fcller caf\u00e9 \u00ff", "M\xfcller caf\xe9 \xff"},
        {"no-break space and the top of latin-1", "\u00a0\u00bf\u00d7", "\xa0\xbf\xd7"},
        {"the 27 characters at 0x80 to 0x9f",
         "\u20ac\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u017d"
         "\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u017e\u0178",
         "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e"
         "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9e\x9f"},
        {"the five undefined bytes as C1 controls", "\u0081\u008d\u008f\u0090\u009d",
         "\x81\x8d\x8f\x90\x9d"},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<std::string> result = Utf8ToCp1252(row.utf8);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(*result, row.cp1252);
        EXPECT_EQ(Cp1252ToUtf8(row.cp1252), row.utf8);
    }
}

TEST(TextEncodingTest, RefusesWhatTheCodePageCannotHold) {
    struct Row {
        const char* name;
        std::string utf8;
        int column;             // the byte where the faulty character starts, from 1
        const char* character;  // the refused character, empty for malformed UTF-8
    };
    const Row rows[] = {
        {"CJK after two characters", "a\u00e9\u4e2d", 4, "U+4E2D"},
        {"C1 control with a character at its byte", "\u0080", 1, "U+0080"},
        {"latin extended-A", "x\u0100", 2, "U+0100"},
        {"outside the basic plane", "\U0001F600", 1, "U+1F600"},
        {"lone continuation byte", "ab\x80", 3, ""},
        {"truncated sequence", "\xc3", 1, ""},
        {"overlong slash", "\xc0\xaf", 1, ""},
        {"encoded surrogate", "\xed\xa0\x80", 1, ""},
        {"above U+10FFFF", "\xf4\x90\x80\x80", 1, ""},
        {"invalid lead byte", "\xff", 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<std::string> result = Utf8ToCp1252(row.utf8);
        ASSERT_FALSE(result.ok());
        const Error& error = result.error();
        EXPECT_EQ(error.column, row.column);
        EXPECT_EQ(error.detail, row.character);
        EXPECT_EQ(error.message, *row.character == '\0'
                                     ? std::string("invalid UTF-8")
                                     : "character " + std::string(row.character) +
                                           " cannot be written in Windows-1252");
    }
}

TEST(TextEncodingTest, ReplacingConversionNeverFails) {
    EXPECT_EQ(Utf8ToCp1252Replacing("Jos\u00e9 \u674e\xff!"), "Jos\xe9 ?\?!");
    EXPECT_EQ(Utf8ToCp1252Replacing("\u20ac", '_'), "\x80");
}

TEST(TextEncodingTest, NamesCodePoints) {
    EXPECT_EQ(CodePointName(0x4E2D), "U+4E2D");
    EXPECT_EQ(CodePointName(0x80), "U+0080");
    EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

}  // namespace
}  // namespace stubsmith
