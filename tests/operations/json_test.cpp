// Tests of the exact look at JSON texts: places, numbers and syntax errors.
#include "operations/json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace stubsmith {
namespace {

TEST(JsonTest, PlacesCountLinesAndBytes) {
    const std::string text =
        "{\n"
        "  \"name\": \"Calc\",\n"
        "\t\"list\": [1, true,\r\n"
        "    null, {\"x\": -2.5e3}],\n"
        "  \"\u00e9\": \"\"\n"
        "}";
    struct Row {
        const char* what;
        std::size_t offset;
        JsonPosition position;
    };
    const Row rows[] = {
        {"the first byte", 0, {1, 1}},
        {"a key on the second line", text.find("\"name"), {2, 3}},
        {"its value", text.find("\"Calc"), {2, 11}},
        {"a tab is one column", text.find("\"list"), {3, 2}},
        {"a value after others", text.find("true"), {3, 14}},
        {"CR LF ends one line", text.find("null"), {4, 5}},
        {"a key in a nested object", text.find("\"x"), {4, 12}},
        {"columns count bytes", text.find("\"\"\n}"), {5, 9}},
        {"the end of the text", text.size(), {6, 2}},
        {"past the end", text.size() + 10, {6, 2}},
    };
    const JsonLines lines(text);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(JsonPositionAt(text, row.offset), row.position);
        EXPECT_EQ(lines.At(row.offset), row.position);
    }
    EXPECT_EQ(JsonLines("").At(0), (JsonPosition{1, 1}));
    EXPECT_EQ(JsonLines("\n\n").At(2), (JsonPosition{3, 1}));
}

TEST(JsonTest, NumbersAreReadAsWritten) {
    struct Row {
        const char* token;
        bool wellFormed;
        std::optional<std::int64_t> integer;
    };
    const Row rows[] = {
        {"0", true, 0},
        {"-0", true, 0},
        {"42", true, 42},
        {"42 \t\r\n", true, 42},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775807", true, INT64_MAX},
        {"9223372036854775808", true, std::nullopt},
        {"1.0", true, std::nullopt},
        {"1e2", true, std::nullopt},
        {"-0.5E+10", true, std::nullopt},
        {"01", false, std::nullopt},
        {"-", false, std::nullopt},
        {"1.", false, std::nullopt},
        {"1e", false, std::nullopt},
        {"+1", false, std::nullopt},
        {".5", false, std::nullopt},
        {"1x", false, std::nullopt},
        {"1 2", false, std::nullopt},
        {"1\"a\"", false, std::nullopt},
        {"\"1\"", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.token);
        const JsonNumber number = ReadJsonNumber(row.token);
        EXPECT_EQ(number.wellFormed, row.wellFormed);
        EXPECT_EQ(number.integer, row.integer);
    }
}

TEST(JsonTest, AcceptsWhatTheStandardAllows) {
    const char* rows[] = {
        "\xEF\xBB\xBF{}",
        "  [ ]  ",
        "\"top-level string\"",
        "-0.5E+10",
        "[[],{}]",
        "{\"a\":{\"a\":1}}",
        "null\n",
        "\"\\u00e9\"",
        "1E-2",
        R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC", "\ud83d\ude00", "a\u0000b"])",
        "{\"a\": 1, \"A\": 2, \"\\u0061b\": 3, \"ab\\u0000\": 4}",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        const std::optional<Error> error = FindJsonSyntaxError(row);
        EXPECT_FALSE(error.has_value()) << error->message;
    }
}

TEST(JsonTest, SyntaxErrorsNameTheirPlace) {
    struct Row {
        const char* name;
        std::string text;
        JsonPosition position;
        std::string message;
    };
    const Row rows[] = {
        {"empty input", "", {1, 1}, "unexpected end of input, expected a value"},
        {"only blanks", " \n ", {2, 2}, "unexpected end of input, expected a value"},
        {"trailing comma in an array", "[1,]", {1, 4}, "trailing comma before ']'"},
        {"trailing comma in an object", "{\"a\":1,\n}", {2, 1}, "trailing comma before '}'"},
        {"duplicate key", "{\"a\": 1,\n  \"a\": 2}", {2, 3}, "duplicate key \"a\""},
        {"duplicate key written with an escape",
         "{\"ab\": 1, \"\\u0061b\": 2}",
         {1, 11},
         "duplicate key \"ab\""},
        {"duplicate key among many",
         "{\"a0\":0,\"a1\":1,\"a2\":2,\"a3\":3,\"a4\":4,\"a5\":5,\"a6\":6,\"a7\":7,\"a8\":8,"
         "\"a9\":9,\"b0\":0,\"b1\":1,\"b2\":2,\"b3\":3,\"b4\":4,\"b5\":5,\"b6\":6,\"b7\":7,"
         "\"b8\":8,\"b9\":9,\"a3\":3}",
         {1, 142},
         "duplicate key \"a3\""},
        {"unquoted key", "{a: 1}", {1, 2}, "unexpected 'a', expected a key"},
        {"single quotes", "['x']", {1, 2}, "unexpected \"'\", expected a value"},
        {"missing colon", "{\"a\" 1}", {1, 6}, "unexpected '1', expected ':'"},
        {"missing comma", "[1 2]", {1, 4}, "unexpected '2', expected ',' or ']'"},
        {"unclosed object", "{\"a\": 1", {1, 8}, "unexpected end of input, expected ',' or '}'"},
        {"comment", "// note\n{}", {1, 1}, "unexpected '/', expected a value"},
        {"leading zero", "[01]", {1, 3}, "a number must not start with 0"},
        {"lone minus", "-", {1, 2}, "unexpected end of input, expected a digit in the number"},
        {"fraction without digits", "1.x", {1, 3}, "unexpected 'x', expected a digit after '.'"},
        {"plus sign", "+1", {1, 1}, "unexpected '+', expected a value"},
        {"misspelt literal", "[tru]", {1, 2}, "unexpected 't', expected a value"},
        {"literal with a tail", "nullx", {1, 1}, "unexpected 'n', expected a value"},
        {"value after the value", "{} []", {1, 4}, "unexpected '[' after the JSON value"},
        {"raw tab in a string",
         "\"a\tb\"",
         {1, 3},
         "control character byte 0x09 in a string (write it as an escape)"},
        {"raw line feed in a string",
         "\"a\nb\"",
         {1, 3},
         "control character byte 0x0A in a string (write it as an escape)"},
        {"unknown escape", "[\"ab\\x\"]", {1, 5}, "unknown escape \\x"},
        {"short unicode escape",
         "\"\\u12\"",
         {1, 6},
         "\\u must be followed by four hexadecimal digits"},
        {"lone high surrogate",
         "\"\\ud800x\"",
         {1, 2},
         "\\u escape holds a high surrogate without a low one after it"},
        {"high surrogate before a plain escape",
         "\"\\ud800\\u0041\"",
         {1, 2},
         "\\u escape holds a high surrogate without a low one after it"},
        {"lone low surrogate",
         "\"\\udc00\"",
         {1, 2},
         "\\u escape holds a low surrogate without a high one before it"},
        {"invalid UTF-8", "\"ab\xff\"", {1, 4}, "invalid UTF-8 in a string"},
        {"encoded surrogate", "\"\xed\xa0\x80\"", {1, 2}, "invalid UTF-8 in a string"},
        {"unterminated string", "\"abc", {1, 5}, "unexpected end of input in a string"},
        {"columns count bytes", "\"\u00e9\" x", {1, 6}, "unexpected 'x' after the JSON value"},
        {"non-ASCII outside a string", "\u00e9", {1, 1}, "unexpected byte 0xC3, expected a value"},
        {"too deep",
         std::string(kJsonMaxDepth + 1, '['),
         {1, kJsonMaxDepth + 1},
         "arrays and objects nested deeper than 200 levels"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Error> error = FindJsonSyntaxError(row.text);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ((JsonPosition{error->line, error->column}), row.position);
        EXPECT_EQ(error->message, row.message);
    }
}

TEST(JsonTest, NestingUpToTheLimitIsAccepted) {
    const std::string deepest = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
    EXPECT_FALSE(FindJsonSyntaxError(deepest).has_value());
    std::string objects;
    for (int i = 0; i < kJsonMaxDepth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(kJsonMaxDepth, '}');
    EXPECT_FALSE(FindJsonSyntaxError(objects).has_value());
}

}  // namespace
}  // namespace stubsmith
