// Tests of the JSON values: reading, writing, and the way back.
#include "operations/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace stubsmith {
namespace {

TEST(JsonValueTest, ReadsAndWritesBackCompactly) {
    struct Row {
        const char* what;
        std::string in;
        std::string out;
    };
    const Row rows[] = {
        {"an object keeps its order", R"({ "b": 1, "a": [true, false, null] })",
         R"({"b":1,"a":[true,false,null]})"},
        {"integers stay integers", "[0, -12, 9007199254740993]", "[0,-12,9007199254740993]"},
        {"a fraction is a number", "[2.5, -1e3]", "[2.5,-1000]"},
        {"escapes are decoded and written again", R"(["a\"b\\c\n\r\t\u0001\/"])",
         R"(["a\"b\\c\n\r\t\u0001/"])"},
        {"non-ASCII text is written as UTF-8", R"(["\u00e9\ud83d\ude00"])",
         "[\"\xC3\xA9\xF0\x9F\x98\x80\"]"},
        {"empty containers", R"({"a":{},"b":[]})", R"({"a":{},"b":[]})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Result<JsonValue> value = ParseJsonValue(row.in);
        ASSERT_TRUE(value.ok()) << value.error().message;
        EXPECT_EQ(ToJson(*value), row.out);
        const Result<JsonValue> again = ParseJsonValue(ToJson(*value));
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(*again, *value);
    }
}

TEST(JsonValueTest, RefusesWhatIsNotStrictJson) {
    const std::string deep(kJsonValueMaxDepth + 2, '[');
    const char* const rows[] = {
        "", "{", "[1,]", "{'a': 1}", "[1] [2]", "\"\xC3\"", "{\"a\" 1}", "01", "nul",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(ParseJsonValue(row).ok());
    }
    EXPECT_FALSE(ParseJsonValue(deep + std::string(kJsonValueMaxDepth + 2, ']')).ok());
    const std::string allowed(kJsonValueMaxDepth, '[');
    EXPECT_TRUE(ParseJsonValue(allowed + std::string(kJsonValueMaxDepth, ']')).ok());
}

TEST(JsonValueTest, WritesAnyBytesAsValidJson) {
    std::string out;
    AppendJsonString(out, std::string("a\xFF"
                                      "b\x80\xC3\xA9\x7F",
                                      7));
    EXPECT_EQ(out,
              "\"a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xC3\xA9\x7F\"");
    EXPECT_TRUE(ParseJsonValue(out).ok());
}

TEST(JsonValueTest, FindsAndSetsMembers) {
    JsonValue value;
    value.Set("a", 1);
    value.Set("b", JsonValue::MakeObject({{"c", "x"}}));
    value.Set("a", 2);
    EXPECT_EQ(ToJson(value), R"({"a":2,"b":{"c":"x"}})");
    EXPECT_EQ(value["b"]["c"].AsString(), "x");
    EXPECT_TRUE(value["missing"]["deeper"].IsNull());
    EXPECT_EQ(value["a"].AsInteger(), 2);
    EXPECT_FALSE(value["b"].AsInteger());
}

}  // namespace
}  // namespace stubsmith
