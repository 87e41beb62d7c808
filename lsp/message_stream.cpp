// The byte streams and the framings of messages.
#include "lsp/message_stream.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "system/file_io.h"

namespace stubsmith {

// Moves bytes between descriptors or in-memory strings and the server, and cuts the incoming bytes
// into messages by a Content-Length header or by line. A Read gives a count, zero when nothing is
// there yet, or nullopt at the end. FillBuffer turns these into a growing buffer and a sticky end
// flag, which both Next functions share. Each Next parses from at_, the first unconsumed byte, and
// asks for more only when the buffer holds no whole message. After unreadable or oversized input
// they log a line and carry on with what follows.
std::optional<std::size_t> DescriptorInput::Read(char* buffer, std::size_t size, bool wait) {
    for (;;) {
        if (!wait) {
            pollfd ready{fd_, POLLIN, 0};
            const int polled = poll(&ready, 1, 0);
            if (polled < 0 && errno == EINTR) continue;
            // Zero means "nothing yet" and must stay distinct from nullopt, which makes FillBuffer
            // set its end flag for good.
            if (polled == 0) return 0;
        }
        const ssize_t got = read(fd_, buffer, size);
        if (got > 0) return static_cast<std::size_t>(got);
        if (got < 0 && errno == EINTR) continue;
        // End of file and any error but an interrupted call both count as the end of the input.
        return std::nullopt;
    }
}

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) {}

bool DescriptorOutput::Write(std::string_view bytes) { return WriteAllBytes(fd_, bytes); }

// Hands out at most piece_ bytes a call, so a message can arrive cut at any place. The text is all
// there from the start, so the wait flag has no effect.
std::optional<std::size_t> TextInput::Read(char* buffer, std::size_t size, bool) {
    if (at_ >= text_.size()) return std::nullopt;
    const std::size_t n = std::min({size, piece_, text_.size() - at_});
    std::memcpy(buffer, text_.data() + at_, n);
    at_ += n;
    return n;
}

// All or nothing: a write that would take the text past failAfter leaves it unchanged, while one
// that lands exactly on failAfter succeeds.
bool TextOutput::Write(std::string_view bytes) {
    if (text.size() + bytes.size() > failAfter) return false;
    text.append(bytes);
    return true;
}

namespace {

constexpr std::size_t kReadPiece = 1 << 16;
constexpr std::size_t kMaxHeaderBytes = 8192;
constexpr std::string_view kContentLength = "Content-Length:";

bool IsTokenChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Appends what the input has now (or, with `wait`, once it has some) to `buffer`, dropping
// the part before `at` first when that is most of it.
bool FillBuffer(ByteInput& input, std::string& buffer, std::size_t& at, bool wait, bool& ended,
                std::size_t want = kReadPiece) {
    if (ended) return false;
    // Erasing moves the unread bytes, so it waits until at least half is consumed: at 60 of 100
    // the last 40 move to the front, at 40 nothing happens. Positions and views that a caller took
    // before this call may be stale after it.
    if (at > 0 && at >= buffer.size() / 2) {
        buffer.erase(0, at);
        at = 0;
    }
    const std::size_t old = buffer.size();
    // At least one byte is asked for, because DescriptorInput would take the zero result of an
    // empty read for the end.
    const std::size_t piece = std::clamp<std::size_t>(want, 1, kReadPiece);
    buffer.resize(old + piece);
    const std::optional<std::size_t> got = input.Read(buffer.data() + old, piece, wait);
    buffer.resize(old + got.value_or(0));
    if (!got) ended = true;
    // False covers both "nothing yet" and "ended"; callers look at the end flag to tell them
    // apart.
    return got.value_or(0) > 0;
}

// A printable sketch of bytes for a message: at most 40, control characters as escapes.
std::string Sketch(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < 40; ++i) {
        // Unsigned, since a byte from 0x80 up could be negative as a char and index kHex out of
        // range. The byte 0x1B comes out as \x1b.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (bytes.size() > 40) out += "...";
    return out;
}

}  // namespace

bool HeaderFramedReader::Fill(bool wait, std::size_t want) {
    return FillBuffer(input_, buffer_, at_, wait, ended_, want);
}

void HeaderFramedReader::Complain(std::string_view what) {
    log_ << "stubsmith-cli: lsp: " << what << '\n';
    log_.flush();
}

// Moves at_ to the next exact, case-sensitive "Content-Length:". When there is none, only the last
// 14 bytes stay, one fewer than the name's 15, so a name split between two reads is still found.
bool HeaderFramedReader::Resynchronise() {
    const std::string_view unread = std::string_view(buffer_).substr(at_);
    const std::size_t found = unread.find(kContentLength);
    if (found != std::string_view::npos) {
        at_ += found;
        lost_ = false;
        return true;
    }
    // Keep what could be the start of the name, cut by the end of what came so far.
    if (unread.size() >= kContentLength.size()) at_ = buffer_.size() - (kContentLength.size() - 1);
    return false;
}

// Each turn parses the header again from at_, so a message that is still incomplete costs no saved
// parse state, and pos is fresh after Fill has shifted the buffer. The body is written only when
// kMessage is returned; a message cut off by the end of the input gives kEnd.
HeaderFramedReader::Status HeaderFramedReader::Next(std::string& body, bool wait) {
    for (;;) {
        if (skip_ > 0) {
            // With 1000 bytes to skip and 300 buffered, 300 go now and skip_ stays at 700 for
            // later reads.
            const std::size_t dropped = std::min(skip_, buffer_.size() - at_);
            at_ += dropped;
            skip_ -= dropped;
            if (skip_ > 0) {
                // The rest of a body too large is dropped as it comes, not kept.
                buffer_.clear();
                at_ = 0;
                if (!Fill(wait)) return ended_ ? Status::kEnd : Status::kNothingYet;
                continue;
            }
        }
        if (lost_ && !Resynchronise()) {
            if (!Fill(wait)) return ended_ ? Status::kEnd : Status::kNothingYet;
            continue;
        }
        // The header: lines up to an empty one.
        std::optional<std::size_t> length;
        std::size_t pos = at_;
        bool complete = false;
        bool bad = false;
        bool sawField = false;
        while (true) {
            const std::size_t newline = buffer_.find('\n', pos);
            if (newline == std::string::npos) break;
            std::string_view line(buffer_.data() + pos, newline - pos);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            pos = newline + 1;
            if (line.empty()) {
                if (!sawField) {
                    at_ = pos;  // blank lines between messages
                    continue;
                }
                complete = true;
                break;
            }
            sawField = true;
            const std::size_t colon = line.find(':');
            const std::string_view name = line.substr(0, colon);
            if (colon == std::string_view::npos || name.empty() ||
                !std::all_of(name.begin(), name.end(), IsTokenChar)) {
                Complain("cannot read the header line \"" + Sketch(line) +
                         "\"; looking for the next Content-Length");
                bad = true;
                break;
            }
            if (EqualsIgnoringCase(name, "Content-Length")) {
                const std::string_view value = Trim(line.substr(colon + 1));
                std::size_t number = 0;
                // At most 18 digits, so the number fits a 64-bit size. A longer value may wrap in
                // the loop below, but digits is already false and the number is not used.
                bool digits = !value.empty() && value.size() <= 18;
                for (const char c : value) {
                    if (c < '0' || c > '9') {
                        digits = false;
                        break;
                    }
                    number = number * 10 + static_cast<std::size_t>(c - '0');
                }
                if (!digits) {
                    Complain("the Content-Length \"" + Sketch(value) +
                             "\" is not a number of bytes; looking for the next Content-Length");
                    bad = true;
                    break;
                }
                // If the field is repeated, the last one counts.
                length = number;
            }
        }
        if (!bad && !complete && pos - at_ > kMaxHeaderBytes) {
            Complain("a header longer than " + std::to_string(kMaxHeaderBytes) +
                     " bytes; looking for the next Content-Length");
            bad = true;
        }
        if (!bad && complete && !length) {
            Complain("a header without Content-Length; looking for the next one");
            bad = true;
        }
        // A failed header "Content-Length: abc" would be found again at the same place forever
        // without the step of one byte. One step is also enough to keep a good Content-Length line
        // that follows a bad line.
        if (bad) {
            ++at_;  // past the start of what failed, so that the search moves on
            lost_ = true;
            continue;
        }
        if (!complete) {
            if (!Fill(wait)) return ended_ ? Status::kEnd : Status::kNothingYet;
            continue;
        }
        // Checked before any wait for the body, so an oversized one is never collected in memory.
        if (*length > limit_) {
            Complain("a message of " + std::to_string(*length) +
                     " bytes is larger than the limit of " + LimitText(limit_) + "; passed over");
            at_ = pos;
            skip_ = *length;
            continue;
        }
        // With pos 30, a length of 100000 and 65536 bytes buffered, room is made for 100030 and
        // the next read asks for 34494 at most. The header stays unconsumed and is parsed again on
        // the next turn.
        if (buffer_.size() - pos < *length) {
            // Room for the body whole, and no read past it: a large body is then taken over
            // from a buffer of its own size (a read of a whole piece at its end would double
            // the buffer).
            if (buffer_.capacity() < pos + *length) buffer_.reserve(pos + *length);
            if (!Fill(wait, pos + *length - buffer_.size())) {
                return ended_ ? Status::kEnd : Status::kNothingYet;
            }
            continue;
        }
        // A large body that the buffer ends with is taken over rather than copied: a
        // document's text comes so.
        const std::size_t rest = buffer_.size() - pos - *length;
        if (*length >= kReadPiece && rest < kReadPiece) {
            // The start of the next message is copied out first, because the resize below cuts it
            // off. The erase then drops the header, and the swap hands over the storage without a
            // second copy of the body.
            std::string tail = buffer_.substr(pos + *length);
            buffer_.erase(0, pos);
            buffer_.resize(*length);
            body.swap(buffer_);
            buffer_ = std::move(tail);
            at_ = 0;
            return Status::kMessage;
        }
        body.assign(buffer_, pos, *length);
        at_ = pos + *length;
        return Status::kMessage;
    }
}

// Gives one line per message, without its line ending, and passes over blank lines. While
// skipping_ is set, everything up to the next line feed belongs to a line that was too long.
HeaderFramedReader::Status LineFramedReader::Next(std::string& body, bool wait) {
    using Status = HeaderFramedReader::Status;
    for (;;) {
        const std::size_t newline = buffer_.find('\n', at_);
        if (newline != std::string::npos) {
            std::string_view line(buffer_.data() + at_, newline - at_);
            at_ = newline + 1;
            // This line feed ends the oversized line; what stands before it is only its tail, not
            // a message.
            if (skipping_) {
                skipping_ = false;
                continue;
            }
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (Trim(line).empty()) continue;
            body.assign(line);
            return Status::kMessage;
        }
        if (!skipping_ && buffer_.size() - at_ > limit_) {
            log_ << "stubsmith-cli: mcp: a message longer than the limit of " << LimitText(limit_)
                 << "; passed over\n";
            log_.flush();
            // Set once per oversized line, so it is logged once, and the buffer is then emptied on
            // each turn instead of growing.
            skipping_ = true;
        }
        if (skipping_) {
            buffer_.clear();
            at_ = 0;
        }
        if (!FillBuffer(input_, buffer_, at_, wait, ended_)) {
            if (!ended_) return Status::kNothingYet;
            // A last line without its line feed is a message all the same.
            std::string_view rest(buffer_.data() + at_, buffer_.size() - at_);
            // Consumed before returning, so the call after this last message finds nothing left
            // and gives kEnd.
            at_ = buffer_.size();
            if (!skipping_ && !Trim(rest).empty()) {
                if (rest.back() == '\r') rest.remove_suffix(1);
                body.assign(rest);
                return Status::kMessage;
            }
            return Status::kEnd;
        }
    }
}

// The length counts bytes, not characters: "{}" gives "Content-Length: 2", an empty line and the
// body, and a two-byte UTF-8 letter counts as two.
std::string FrameWithHeader(std::string_view body) {
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    framed.append(body);
    return framed;
}

}  // namespace stubsmith
