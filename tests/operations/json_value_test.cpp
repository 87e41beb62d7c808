// Tests of the JSON values: reading, writing, and the way back.
#include "operations/json_value.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define STUBSMITH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STUBSMITH_ADDRESS_SANITIZER 1
#endif
#endif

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

// A text given up is read to the same value, or refused as the parser refuses it, whichever
// strings are read out of it: every string value at once (a limit of 0), the long ones, none.
TEST(JsonValueTest, ATextGivenUpIsReadAsTheParserReadsIt) {
    const std::string longText(5000, 'x');
    const std::string rows[] = {
        R"({"b":1,"a":[true,false,null]})",
        R"(["a\"b\\c\n\r\t\u0001\/", "", "\u00e9\ud83d\ude00\uD83D\uDE00", "\u0000"])",
        R"({"textDocument":{"uri":"file:///m.bas","text":")" + longText + R"(\r\n"},"v":")" +
            longText + R"("})",
        R"({")" + longText + R"(":")" + longText + R"(", "k" : "v"})",
        "[\"caf\xC3\xA9 \xF0\x9F\x98\x80\"]",
        "",
        "{",
        "[1,]",
        "[1 \"a\"]",
        "[\"a\":1]",
        "\"\xC3\"",
        "[\"\xC3\"]",
        "[\"open",
        "[\"a\x01b\"]",
        R"(["\ud800"])",
        R"(["\udc00"])",
        R"(["\ud800\u0041"])",
        R"(["\ud800\ud800"])",
        R"(["\x"])",
        R"(["\u12"])",
        R"(["\u12G4"])",
        R"(["a\"])",
        "[\"\xED\xA0\x80\"]",
        "[\"\xC0\xAF\"]",
        R"(["a"] ["b"])",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row.substr(0, 60));
        const Result<JsonValue> expected = ParseJsonValue(row);
        for (const std::size_t large : {std::size_t{0}, std::size_t{1}, kJsonLargeString}) {
            SCOPED_TRACE(large);
            const Result<JsonValue> taken = ParseJsonValueTaking(std::string(row), large);
            ASSERT_EQ(taken.ok(), expected.ok()) << (taken.ok() ? "" : taken.error().message);
            if (taken.ok()) {
                EXPECT_EQ(*taken, *expected);
            }
        }
    }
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

namespace stubsmith {
namespace {

#ifndef STUBSMITH_ADDRESS_SANITIZER
// How a parse ended in a child whose memory had run out.
constexpr int kParsed = 0;
constexpr int kOutOfMemory = 1;
constexpr int kRefused = 2;

// Where the child keeps what it takes, so that no allocation is left out as unused.
void* volatile taken = nullptr;

// The child's address space now, in bytes.
rlim_t AddressSpace() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// In a child: limits the address space to what it has, then, on a thread that had not parsed
// before (a new one, made while memory was there), takes every byte the allocator still lends
// and parses a small message, in place or from a copy. The exit status says how the parse ended:
// a signal, when the C library aborted the child.
int ParseWithNoMemoryLeft(bool inPlace) {
    const pid_t pid = ::fork();
    if (pid != 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
    int go[2];
    if (::pipe(go) != 0) ::_exit(9);
    int outcome = 9;
    std::string message = R"({"jsonrpc": "2.0", "id": 1, "method": "shutdown", "params": [1, 2]})";
    std::thread parsing([&] {
        char byte;
        if (::read(go[0], &byte, 1) != 1) return;
        // Taken on this thread, so that no arena of the allocator has any left for it: large
        // pieces first, then every size of the small ones, which have bins of their own.
        for (std::size_t size = std::size_t{1} << 24; size >= 8;
             size = size > 2048 ? size / 2 : size - 8) {
            for (void* piece = std::malloc(size); piece != nullptr; piece = std::malloc(size)) {
                taken = piece;
            }
        }
        try {
            const Result<JsonValue> parsed =
                inPlace ? ParseJsonValueInPlace(message) : ParseJsonValue(message);
            outcome = parsed.ok() ? kParsed : kRefused;
        } catch (const std::bad_alloc&) {
            outcome = kOutOfMemory;
        }
    });
    const rlimit limit{AddressSpace(), AddressSpace()};
    ::setrlimit(RLIMIT_AS, &limit);
    (void)!::write(go[1], "g", 1);
    parsing.join();
    ::_exit(outcome);
}

#endif

TEST(JsonValueTest, OutOfMemoryWhileParsingIsOutOfMemoryOnEveryThread) {
#ifdef STUBSMITH_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "from a copy");
        const int status = ParseWithNoMemoryLeft(inPlace);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), kOutOfMemory)
            << "memory that ran out is no fault of the text";
    }
#endif
}

}  // namespace
}  // namespace stubsmith
