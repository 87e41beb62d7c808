// Fuzz target: any bytes as the input of the language server. The readers of both framings
// find the same messages whatever pieces the bytes come in, the messages found come back the
// same when framed again, a message read with its strings taken out of it reads as the parser
// reads it, and the server answers every input with frames of valid JSON.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "lsp/language_server.h"
#include "lsp/message_stream.h"
#include "operations/json_value.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;
constexpr std::size_t kLimit = 4096;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

template <typename Reader>
std::vector<std::string> Bodies(const std::string& input, std::size_t piece) {
    stubsmith::TextInput in(input, piece);
    std::ostringstream log;
    Reader reader(in, log, kLimit);
    std::vector<std::string> bodies;
    std::string body;
    while (reader.Next(body, true) == stubsmith::HeaderFramedReader::Status::kMessage) {
        Require(body.size() <= kLimit);
        bodies.push_back(body);
    }
    return bodies;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stubsmith;
    if (size == 0 || size > kMaxInput) return 0;
    const std::size_t piece = 1 + data[0] % 16;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<std::string> whole = Bodies<HeaderFramedReader>(input, input.size() + 1);
    Require(Bodies<HeaderFramedReader>(input, piece) == whole);
    // A message given up to the reader, its strings read out of it, reads as the parser
    // reads it.
    for (const std::string& body : whole) {
        const Result<JsonValue> parsed = ParseJsonValue(body);
        const Result<JsonValue> taken = ParseJsonValueTaking(std::string(body), data[0] % 8);
        Require(parsed.ok() == taken.ok());
        Require(!parsed.ok() || *parsed == *taken);
    }
    std::string framed;
    for (const std::string& body : whole) framed += FrameWithHeader(body);
    Require(Bodies<HeaderFramedReader>(framed, piece) == whole);
    Require(Bodies<LineFramedReader>(input, piece) ==
            Bodies<LineFramedReader>(input, input.size() + 1));

    TextInput in(input, piece);
    TextOutput out;
    std::ostringstream log;
    LanguageServerEnvironment environment;
    environment.messageLimit = kLimit;
    environment.clock = [] { return LocalTime{}; };
    environment.authorName = [] { return std::string("Fuzz"); };
    const int status = RunLanguageServer(in, out, log, environment);
    Require(status == 0 || status == 1);
    TextInput back(out.text);
    std::ostringstream backLog;
    HeaderFramedReader reader(back, backLog, out.text.size() + 1);
    std::string body;
    while (reader.Next(body, true) == HeaderFramedReader::Status::kMessage) {
        Require(ParseJsonValue(body).ok());
    }
    Require(backLog.str().empty());
    return 0;
}
