// Tests of the strict JSON reader: values, positions and syntax errors.
#include "cli/json.h"

#include <gtest/gtest.h>

#include <string>

namespace stubsmith {
namespace {

TEST(JsonTest, RecordsThePositionOfEveryValueAndKey) {
    const std::string text =
        "{\n"
        "  \"name\": \"Calc\",\n"
        "\t\"list\": [1, true,\r\n"
        "    null, {\"x\": -2.5e3}],\n"
        "  \"\u00e9\": \"\"\n"
        "}";
    const Result<JsonValue> parsed = ParseJson(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    const JsonValue& root = *parsed;
    EXPECT_EQ(root.position, (JsonPosition{1, 1}));
    ASSERT_EQ(root.members.size(), 3u);

    EXPECT_EQ(root.members[0].keyPosition, (JsonPosition{2, 3}));
    EXPECT_EQ(root.members[0].value.position, (JsonPosition{2, 11}));
    EXPECT_EQ(root.members[0].value.text, "Calc");

    const JsonValue& list = root.members[1].value;
    EXPECT_EQ(root.members[1].keyPosition, (JsonPosition{3, 2})) << "a tab is one column";
    ASSERT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.items[1].position, (JsonPosition{3, 14}));
    EXPECT_TRUE(list.items[1].boolean);
    EXPECT_EQ(list.items[2].position, (JsonPosition{4, 5})) << "CR LF ends one line";
    EXPECT_EQ(list.items[2].kind, JsonKind::kNull);
    const JsonMember& x = list.items[3].members.at(0);
    EXPECT_EQ(x.keyPosition, (JsonPosition{4, 12}));
    EXPECT_EQ(x.value.text, "-2.5e3");

    EXPECT_EQ(root.members[2].key, "\u00e9");
    EXPECT_EQ(root.members[2].value.position, (JsonPosition{5, 9})) << "columns count bytes";
}

TEST(JsonTest, DecodesEscapes) {
    const Result<JsonValue> parsed =
        ParseJson(R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC", "\ud83d\ude00", "a\u0000b"])");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    const auto& items = parsed->items;
    EXPECT_EQ(items[0].text, "\"\\/\b\f\n\r\t");
    EXPECT_EQ(items[1].text, "\u00e9\u20ac");
    EXPECT_EQ(items[2].text, "\U0001F600");
    EXPECT_EQ(items[3].text, std::string("a\0b", 3));
}

TEST(JsonTest, IntegersAreNumbersWithoutFractionThatFit) {
    struct Row {
        const char* literal;
        std::optional<std::int64_t> value;
    };
    const Row rows[] = {
        {"0", 0},
        {"-0", 0},
        {"42", 42},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"1.0", std::nullopt},
        {"1e2", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.literal);
        const Result<JsonValue> parsed = ParseJson(row.literal);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        EXPECT_EQ(parsed->Integer(), row.value);
    }
    EXPECT_EQ(ParseJson("\"1\"")->Integer(), std::nullopt) << "a string is no number";
}

TEST(JsonTest, AcceptsWhatTheStandardAllows) {
    const char* rows[] = {
        "\xEF\xBB\xBF{}",    "  [ ]  ", "\"top-level string\"", "-0.5E+10", "[[],{}]",
        "{\"a\":{\"a\":1}}", "null\n",  "\"\\u00e9\"",          "1E-2",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        const Result<JsonValue> parsed = ParseJson(row);
        EXPECT_TRUE(parsed.ok()) << parsed.error().message;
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
        const Result<JsonValue> parsed = ParseJson(row.text);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ((JsonPosition{parsed.error().line, parsed.error().column}), row.position);
        EXPECT_EQ(parsed.error().message, row.message);
    }
}

TEST(JsonTest, NestingUpToTheLimitIsAccepted) {
    const std::string deepest = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
    EXPECT_TRUE(ParseJson(deepest).ok());
    std::string objects;
    for (int i = 0; i < kJsonMaxDepth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(kJsonMaxDepth, '}');
    EXPECT_TRUE(ParseJson(objects).ok());
}

}  // namespace
}  // namespace stubsmith
