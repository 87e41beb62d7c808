// The byte streams under the protocols, and the framing of the language server's messages:
// a header of `Content-Length: N` (and other fields, ignored) ended by an empty line, then N
// bytes of JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace stubsmith {

/// Where the bytes of the messages come from.
class ByteInput {
  public:
    virtual ~ByteInput() = default;
    /// Reads up to `size` bytes into `buffer`. With `wait` it blocks until some are there;
    /// without it, 0 means that none are there now. None: the input has ended (or failed).
    virtual std::optional<std::size_t> Read(char* buffer, std::size_t size, bool wait) = 0;
};

/// Where the bytes of the messages go.
class ByteOutput {
  public:
    virtual ~ByteOutput() = default;
    /// Writes every byte, or returns false when the output is gone (a broken pipe).
    virtual bool Write(std::string_view bytes) = 0;
};

/// An open file descriptor to read (standard input).
class DescriptorInput final : public ByteInput {
  public:
    explicit DescriptorInput(int fd) : fd_(fd) {}
    std::optional<std::size_t> Read(char* buffer, std::size_t size, bool wait) override;

  private:
    int fd_;
};

/// An open file descriptor to write (standard output). A broken pipe is a failed write, not
/// a signal: the caller sees it and ends.
class DescriptorOutput final : public ByteOutput {
  public:
    explicit DescriptorOutput(int fd);
    bool Write(std::string_view bytes) override;

  private:
    int fd_;
};

/// Input from a text in memory, handed out in pieces of at most `piece` bytes (to test the
/// reader's joins); it ends with the text.
class TextInput final : public ByteInput {
  public:
    explicit TextInput(std::string text, std::size_t piece = 1 << 16)
        : text_(std::move(text)), piece_(piece) {}
    std::optional<std::size_t> Read(char* buffer, std::size_t size, bool wait) override;

  private:
    std::string text_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

/// Output into a text in memory; after `failAfter` bytes it fails, as a broken pipe does.
class TextOutput final : public ByteOutput {
  public:
    bool Write(std::string_view bytes) override;
    std::string text;
    std::size_t failAfter = SIZE_MAX;
};

/// The largest message body the server reads; a larger one is passed over.
inline constexpr std::size_t kDefaultMessageLimit = 128 << 20;

/// Reads messages framed with Content-Length headers. Whatever comes in, it never stops but at
/// the end of the input: a header that cannot be read is one line on `log`, and the reader
/// passes over bytes up to the next `Content-Length:`; a body larger than the limit is one
/// line on `log` and is passed over; a body cut short by the end of the input ends it.
class HeaderFramedReader {
  public:
    HeaderFramedReader(ByteInput& input, std::ostream& log,
                       std::size_t limit = kDefaultMessageLimit)
        : input_(input), log_(log), limit_(limit) {}

    enum class Status { kMessage, kNothingYet, kEnd };
    /// The next message's body into `body`. Without `wait`, kNothingYet when no whole message
    /// is there yet.
    Status Next(std::string& body, bool wait);

  private:
    // Reads up to `want` bytes more (a piece at most); false: nothing more now (or ever,
    // with ended_).
    bool Fill(bool wait, std::size_t want = SIZE_MAX);
    void Complain(std::string_view what);
    bool Resynchronise();  // drops bytes up to the next "Content-Length:"; false: need more

    ByteInput& input_;
    std::ostream& log_;
    std::size_t limit_;
    std::string buffer_;
    std::size_t at_ = 0;    // the unread part of buffer_ starts here
    bool lost_ = false;     // looking for the next "Content-Length:"
    std::size_t skip_ = 0;  // bytes of a body too large, still to pass over
    bool ended_ = false;
};

/// Reads messages of one line each (the agent tools' transport): a line of JSON ended by LF
/// (a CR before it is dropped). A line longer than the limit is one line on `log` and is
/// passed over; blank lines are skipped.
class LineFramedReader {
  public:
    LineFramedReader(ByteInput& input, std::ostream& log, std::size_t limit = kDefaultMessageLimit)
        : input_(input), log_(log), limit_(limit) {}

    HeaderFramedReader::Status Next(std::string& body, bool wait);

  private:
    ByteInput& input_;
    std::ostream& log_;
    std::size_t limit_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool skipping_ = false;
    bool ended_ = false;
};

/// Frames `body` with its Content-Length header.
std::string FrameWithHeader(std::string_view body);

}  // namespace stubsmith
