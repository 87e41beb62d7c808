// Tests of the framings of messages: Content-Length headers, and one message per line.
#include "lsp/message_stream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace stubsmith {
namespace {

// Feeds text to the two message readers and compares the bodies they return with the expected
// ones. For header framing, ReadAll drains a reader into a Read, which pairs the bodies with the
// log, so that a table can check both what was recovered and how many complaints were written.
// Line framing has its own table with a small limit and compares bodies only.
struct Read {
    std::vector<std::string> bodies;
    std::string log;
};

// The piece size sets how the input is cut up for the reader. The default limit of 1000 lets the
// row with a body of 2000 bytes go over it.
Read ReadAll(const std::string& input, std::size_t piece, std::size_t limit = 1000) {
    TextInput in(input, piece);
    std::ostringstream log;
    HeaderFramedReader reader(in, log, limit);
    Read read;
    std::string body;
    while (reader.Next(body, true) == HeaderFramedReader::Status::kMessage) {
        read.bodies.push_back(body);
    }
    read.log = log.str();
    return read;
}

std::string Framed(const std::string& body) { return FrameWithHeader(body); }

TEST(HeaderFramedReaderTest, FindsEveryWholeMessageWhateverComesBetween) {
    const std::string a = R"({"a":1})";
    const std::string b = R"({"b":"\u00e9"})";
    struct Row {
        const char* what;
        std::string input;
        std::vector<std::string> bodies;
        int logLines;
    };
    // The body a is 7 bytes long, hence the lengths written by hand. With a length of 4 the reader
    // returns {"a" and is left with :1} directly before the next Content-Length, on the same line;
    // b must be found even there. A length of 99 swallows what follows, and the input ends without
    // a log line.
    const Row rows[] = {
        {"two messages", Framed(a) + Framed(b), {a, b}, 0},
        {"other header fields and any case",
         "content-length: 7\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n" + a,
         {a},
         0},
        {"LF alone ends header lines too", "Content-Length: 7\n\n" + a, {a}, 0},
        {"blank lines between messages", Framed(a) + "\r\n\r\n" + Framed(b), {a, b}, 0},
        {"a length that is too short: the rest fails as a header and the next is found",
         "Content-Length: 4\r\n\r\n" + a + Framed(b),
         {a.substr(0, 4), b},
         1},
        {"a length that is too long waits, and the input ends",
         Framed(a) + "Content-Length: 99\r\n\r\n" + b,
         {a},
         0},
        {"a line that is no header", "hello\r\n" + Framed(a), {a}, 1},
        {"a header without Content-Length", "X-Other: 1\r\n\r\n" + Framed(a), {a}, 1},
        {"a length that is no number", "Content-Length: 7x\r\n\r\n" + a + Framed(b), {b}, 1},
        {"a body larger than the limit is passed over",
         "Content-Length: 2000\r\n\r\n" + std::string(2000, 'x') + Framed(b),
         {b},
         1},
        {"a header line without end is too long", std::string(9000, 'h') + Framed(a), {a}, 1},
        {"a header cut by the end of the input", Framed(a) + "Content-Len", {a}, 0},
        {"nothing at all", "", {}, 0},
    };
    for (const Row& row : rows) {
        // Pieces of 1 split each CR LF pair and header name, while 65536 exceeds the longest input
        // here, so it can arrive whole. The results must not depend on this.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
            SCOPED_TRACE(std::string(row.what) + ", pieces of " + std::to_string(piece));
            const Read read = ReadAll(row.input, piece);
            EXPECT_EQ(read.bodies, row.bodies);
            int lines = 0;
            // Each newline counts as one complaint, so a damaged stretch must be logged once and
            // not once per skipped byte.
            for (const char c : read.log) lines += c == '\n';
            EXPECT_EQ(lines, row.logLines) << read.log;
        }
    }
}

TEST(HeaderFramedReaderTest, SaysWhenNothingIsThereYet) {
    TextInput in("");
    std::ostringstream log;
    HeaderFramedReader reader(in, log);
    std::string body;
    // Even when asked with false, a reader whose input is over reports the end.
    EXPECT_EQ(reader.Next(body, false), HeaderFramedReader::Status::kEnd);
}

TEST(LineFramedReaderTest, ReadsOneMessagePerLine) {
    struct Row {
        const char* what;
        std::string input;
        std::vector<std::string> bodies;
    };
    const Row rows[] = {
        {"lines", "{\"a\":1}\n{\"b\":2}\n", {"{\"a\":1}", "{\"b\":2}"}},
        {"CR LF, blank lines", "{\"a\":1}\r\n\r\n  \n{\"b\":2}\r\n", {"{\"a\":1}", "{\"b\":2}"}},
        {"a last line without its end", "{\"a\":1}\n{\"b\":2}", {"{\"a\":1}", "{\"b\":2}"}},
        {"a line over the limit is passed over", std::string(50, 'x') + "\n{}\n", {"{}"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Pieces of 7 end exactly after {"a":1}, so the line's end arrives only with the next
        // piece.
        TextInput in(row.input, 7);
        std::ostringstream log;
        // The limit of 20 lies between the 7 bytes of the JSON lines and the 50 of the line that
        // must be skipped.
        LineFramedReader reader(in, log, 20);
        std::vector<std::string> bodies;
        std::string body;
        while (reader.Next(body, true) == HeaderFramedReader::Status::kMessage) {
            bodies.push_back(body);
        }
        EXPECT_EQ(bodies, row.bodies);
    }
}

}  // namespace
}  // namespace stubsmith
