// The compressed container of VBA projects: chunks of literal bytes and copy tokens.
#include "formats/ovba_compression.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace stubsmith {

namespace {

constexpr std::size_t kChunkSize = 4096;

// The bits of a copy token that hold its offset: they grow with the distance from the chunk's
// start, so that a token near the start spends its bits on the length instead.
int OffsetBits(std::size_t decompressedInChunk) {
    int bits = 4;
    while ((std::size_t{1} << bits) < decompressedInChunk) ++bits;
    return bits;
}

std::string AtOffset(std::string_view what, std::size_t offset) {
    return std::string(what) + " at byte " + std::to_string(offset) + " of the compressed data";
}

// The longest earlier match for `text[at..]` within the chunk starting at `chunkStart`, and
// its distance: a hash chain over three-byte prefixes, so that a chunk costs little more than
// its length.
struct Match {
    std::size_t length = 0;
    std::size_t offset = 0;
};

class ChunkMatcher {
  public:
    explicit ChunkMatcher(std::string_view chunk) : chunk_(chunk) {
        head_.fill(kNone);
        previous_.assign(chunk.size(), kNone);
    }

    // Records position `at` as a start of later matches.
    void Add(std::size_t at) {
        if (at + 3 > chunk_.size()) return;
        const std::uint32_t hash = Hash(at);
        previous_[at] = head_[hash];
        head_[hash] = static_cast<std::uint16_t>(at);
    }

    Match Find(std::size_t at) const {
        Match best;
        if (at + 3 > chunk_.size() || at == 0) return best;
        const int bits = OffsetBits(at);
        const std::size_t maxLength = (std::size_t{0xFFFF} >> bits) + 3;
        const std::size_t limit = std::min(maxLength, chunk_.size() - at);
        int tries = 256;
        for (std::uint16_t candidate = head_[Hash(at)]; candidate != kNone && tries-- > 0;
             candidate = previous_[candidate]) {
            std::size_t length = 0;
            // An overlapping copy repeats a run, as the decompressor copies byte by byte.
            while (length < limit && chunk_[candidate + length] == chunk_[at + length]) ++length;
            if (length > best.length) {
                best.length = length;
                best.offset = at - candidate;
                if (length == limit) break;
            }
        }
        if (best.length < 3) best = {};
        return best;
    }

  private:
    static constexpr std::uint16_t kNone = 0xFFFF;
    std::uint32_t Hash(std::size_t at) const {
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(chunk_[at + i]));
        };
        return ((byte(0) << 10) ^ (byte(1) << 5) ^ byte(2)) & 0x3FFF;
    }
    std::string_view chunk_;
    std::array<std::uint16_t, 0x4000> head_;
    std::vector<std::uint16_t> previous_;
};

// The token sequences of one chunk's text; the caller decides whether they beat the raw form.
std::string CompressChunkTokens(std::string_view chunk) {
    std::string out;
    out.reserve(chunk.size() + chunk.size() / 8 + 2);
    ChunkMatcher matcher(chunk);
    std::size_t at = 0;
    while (at < chunk.size()) {
        const std::size_t flagAt = out.size();
        out.push_back('\0');
        unsigned flags = 0;
        for (int token = 0; token < 8 && at < chunk.size(); ++token) {
            const Match match = matcher.Find(at);
            if (match.length == 0) {
                out.push_back(chunk[at]);
                matcher.Add(at);
                ++at;
                continue;
            }
            const int bits = OffsetBits(at);
            const auto value = static_cast<std::uint16_t>(((match.offset - 1) << (16 - bits)) |
                                                          (match.length - 3));
            out.push_back(static_cast<char>(value & 0xFF));
            out.push_back(static_cast<char>(value >> 8));
            flags |= 1u << token;
            for (std::size_t i = 0; i < match.length; ++i) matcher.Add(at + i);
            at += match.length;
        }
        out[flagAt] = static_cast<char>(flags);
    }
    return out;
}

void AppendHeader(std::string& out, std::size_t chunkBytes, bool compressed) {
    // The size field holds the chunk's size with its header, less 3.
    const auto header = static_cast<std::uint16_t>(((chunkBytes + 2 - 3) & 0x0FFF) | (0b011 << 12) |
                                                   (compressed ? 0x8000 : 0));
    out.push_back(static_cast<char>(header & 0xFF));
    out.push_back(static_cast<char>(header >> 8));
}

}  // namespace

Result<std::string> DecompressContainer(std::string_view compressed) {
    if (compressed.empty() || compressed[0] != '\x01') {
        return Error("compressed data does not start with the signature byte 1");
    }
    std::string out;
    out.reserve(compressed.size() * 3);
    std::size_t pos = 1;
    while (pos < compressed.size()) {
        if (pos + 2 > compressed.size()) return Error(AtOffset("a cut chunk header", pos));
        const unsigned header = static_cast<unsigned char>(compressed[pos]) |
                                (static_cast<unsigned char>(compressed[pos + 1]) << 8);
        if (((header >> 12) & 0b111) != 0b011) {
            return Error(AtOffset("a chunk header without its signature", pos));
        }
        const std::size_t chunkEnd = pos + (header & 0x0FFF) + 3;
        if (chunkEnd > compressed.size()) return Error(AtOffset("a chunk past the end", pos));
        const std::size_t chunkStart = out.size();
        pos += 2;
        if ((header & 0x8000) == 0) {
            // A raw chunk holds exactly 4096 bytes.
            if (chunkEnd - pos != kChunkSize) {
                return Error(AtOffset("a raw chunk that is not 4096 bytes", pos - 2));
            }
            out.append(compressed.substr(pos, kChunkSize));
            pos = chunkEnd;
            continue;
        }
        while (pos < chunkEnd) {
            const unsigned flags = static_cast<unsigned char>(compressed[pos++]);
            for (int token = 0; token < 8 && pos < chunkEnd; ++token) {
                if ((flags & (1u << token)) == 0) {
                    out.push_back(compressed[pos++]);
                } else {
                    if (pos + 2 > chunkEnd) return Error(AtOffset("a cut copy token", pos));
                    const unsigned value = static_cast<unsigned char>(compressed[pos]) |
                                           (static_cast<unsigned char>(compressed[pos + 1]) << 8);
                    const std::size_t inChunk = out.size() - chunkStart;
                    const int bits = OffsetBits(inChunk);
                    const std::size_t offset = (value >> (16 - bits)) + 1;
                    const std::size_t length = (value & (0xFFFFu >> bits)) + 3;
                    if (offset > inChunk) {
                        return Error(AtOffset("a copy token reaching before its chunk", pos));
                    }
                    if (inChunk + length > kChunkSize) {
                        return Error(AtOffset("a chunk longer than 4096 bytes", pos));
                    }
                    const std::size_t from = out.size() - offset;
                    // Byte by byte: a copy may overlap what it writes.
                    for (std::size_t i = 0; i < length; ++i) out.push_back(out[from + i]);
                    pos += 2;
                }
                if (out.size() - chunkStart > kChunkSize) {
                    return Error(AtOffset("a chunk longer than 4096 bytes", pos));
                }
            }
        }
    }
    return out;
}

std::string CompressContainer(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() / 2 + 16);
    out.push_back('\x01');
    for (std::size_t at = 0; at < bytes.size(); at += kChunkSize) {
        const std::string_view chunk = bytes.substr(at, kChunkSize);
        std::string tokens = CompressChunkTokens(chunk);
        if (tokens.size() <= kChunkSize) {
            AppendHeader(out, tokens.size(), true);
            out += tokens;
        } else {
            AppendHeader(out, kChunkSize, false);
            out += chunk;
            out.append(kChunkSize - chunk.size(), '\0');
        }
    }
    return out;
}

}  // namespace stubsmith
