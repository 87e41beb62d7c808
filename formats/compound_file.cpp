// Reading and writing compound files.
#include "formats/compound_file.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace stubsmith {

namespace {

constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
// This has the same value as kFreeSector but another role: it ends links between directory
// entries, while kFreeSector marks unused places in the allocation tables.
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
// A stream's size alone decides where it lives: 4095 bytes go into the mini stream in 64-byte
// pieces, 4096 bytes into sectors of their own. Reader and writer must both use this limit.
constexpr std::size_t kMiniStreamCutoff = 4096;
constexpr std::size_t kMiniSectorSize = 64;
constexpr std::size_t kEntrySize = 128;
// The header's list of FAT sectors starts at 0x4C, and 109 entries of 4 bytes fill it exactly up
// to byte 512.
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Numbers are put together byte by byte, low byte first, so the host's byte order does not matter:
// FE FF gives 0xFFFE. The casts to unsigned char stop a byte above 0x7F from being sign-extended.
// The caller must make sure that `at + 1` is inside the view.
std::uint16_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::uint32_t U32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) |
           (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}
std::uint64_t U64(std::string_view b, std::size_t at) {
    return static_cast<std::uint64_t>(U32(b, at)) |
           (static_cast<std::uint64_t>(U32(b, at + 4)) << 32);
}
// The Put functions overwrite bytes in place and never grow the string, so the output must have
// its full size before the first call.
void Put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}
void Put64(std::string& b, std::size_t at, std::uint64_t v) {
    Put32(b, at, static_cast<std::uint32_t>(v & 0xFFFFFFFF));
    Put32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}

char16_t Upper(char16_t c) {
    // The upper cases of the scripts whose names VBA projects use: ASCII, Latin-1, Greek and
    // Cyrillic. Other code units compare as they are.
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    // 0xF7 is the division sign, which sits among the lower case letters but has no upper case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF) return 0x178;
    // 0x3C2 is the final sigma; subtracting 0x20 would give 0x3A2, which is no letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    return c;
}

// The sectors of a compound file as read: the file's bytes after the header, in sectors.
class SectorReader {
  public:
    // The header takes up one whole sector and is not counted. With 512-byte sectors, a file of
    // 1300 bytes has 1299 / 512 = 2 sectors, the second holding 276 bytes of the file and 236
    // zeros when read.
    SectorReader(std::string_view bytes, std::size_t sectorSize)
        : bytes_(bytes), sectorSize_(sectorSize) {
        // A file may end inside its last sector; the missing bytes read as zero.
        count_ = (bytes.size() - sectorSize + sectorSize - 1) / sectorSize;
    }
    std::size_t Count() const { return count_; }
    std::size_t SectorSize() const { return sectorSize_; }
    // Appends sector `n`.
    void Append(std::uint32_t n, std::string& out) const {
        // Sector 0 comes right after the header, hence the 1. `n` must be below Count(): past the
        // end, the subtraction on the next line would wrap around, so callers check the number
        // first.
        const std::size_t start = (static_cast<std::size_t>(n) + 1) * sectorSize_;
        const std::size_t available = std::min(sectorSize_, bytes_.size() - start);
        out.append(bytes_.substr(start, available));
        out.append(sectorSize_ - available, '\0');
    }

  private:
    std::string_view bytes_;
    std::size_t sectorSize_;
    std::size_t count_;
};

// Follows a chain of `table` from `start`: the sectors in order. Refuses a chain that leaves
// the table or meets a sector twice.
Result<std::vector<std::uint32_t>> Chain(const std::vector<std::uint32_t>& table,
                                         std::uint32_t start, std::size_t sectors,
                                         std::string_view what) {
    std::vector<std::uint32_t> chain;
    std::vector<bool> seen(sectors, false);
    // A start of kEndOfChain gives an empty chain, not an error. The other marks, such as
    // kFreeSector, are larger than any real sector number and fail the range test below.
    for (std::uint32_t at = start; at != kEndOfChain;) {
        // Both bounds are needed: the table is made of whole sectors and may describe more sectors
        // than the file holds, or it may describe fewer.
        if (at >= sectors || at >= table.size()) {
            return Error("the chain of the " + std::string(what) + " leaves the file");
        }
        if (seen[at]) return Error("the chain of the " + std::string(what) + " loops");
        seen[at] = true;
        chain.push_back(at);
        at = table[at];
    }
    return chain;
}

std::string NameForMessage(const std::u16string& name) {
    std::string out;
    for (char16_t c : name) out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    return out;
}

}  // namespace

// The shorter name comes first whatever its letters, so "Z" sorts before "AA". This is the order
// of a compound file's directory trees, which WriteCompoundFile relies on, so an alphabetical
// order cannot replace it.
int CompareEntryNames(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char16_t x = Upper(a[i]);
        const char16_t y = Upper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Each char is widened as it is, without any decoding, so this is right for ASCII only.
std::u16string AsciiName(std::string_view name) { return std::u16string(name.begin(), name.end()); }

std::optional<std::size_t> CompoundFile::Child(std::size_t storage,
                                               std::u16string_view name) const {
    if (storage >= entries.size()) return std::nullopt;
    for (const std::size_t child : entries[storage].children) {
        if (CompareEntryNames(entries[child].name, name) == 0) return child;
    }
    return std::nullopt;
}

// The path starts below the root, entry 0, and an empty path gives the root itself. A step through
// a stream finds nothing, since streams have no children.
std::optional<std::size_t> CompoundFile::Find(
    std::initializer_list<std::u16string_view> path) const {
    std::optional<std::size_t> at = 0;
    for (const std::u16string_view step : path) {
        at = Child(*at, step);
        if (!at) return std::nullopt;
    }
    return at;
}

bool IsCompoundFile(std::string_view bytes) {
    return bytes.size() >= sizeof kSignature &&
           std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

Result<CompoundFile> ReadCompoundFile(std::string_view bytes) {
    // The 512 bytes asked for here cover each fixed header offset read below, the last being the
    // end of the FAT sector list.
    if (bytes.size() < 512 || !IsCompoundFile(bytes)) {
        return Error("not a compound file: the signature is missing");
    }
    CompoundFile file;
    file.majorVersion = U16(bytes, 0x1A);
    const std::uint16_t sectorShift = U16(bytes, 0x1E);
    if (!((file.majorVersion == 3 && sectorShift == 9) ||
          (file.majorVersion == 4 && sectorShift == 12))) {
        return Error("a compound file of an unknown version or sector size");
    }
    if (U16(bytes, 0x1C) != 0xFFFE) return Error("a compound file of an unknown byte order");
    if (U16(bytes, 0x20) != 6) return Error("a compound file with an unknown mini sector size");
    if (U32(bytes, 0x38) != kMiniStreamCutoff) {
        return Error("a compound file with an unknown mini stream cutoff");
    }
    const std::size_t sectorSize = std::size_t{1} << sectorShift;
    // A version 4 header fills a sector of 4096 bytes, so the earlier test for 512 is not enough
    // for it.
    if (bytes.size() < sectorSize) return Error("a compound file shorter than its header");
    const SectorReader sectors(bytes, sectorSize);
    const std::size_t perSector = sectorSize / 4;

    // The allocation table's sectors: 109 in the header, the rest in a chain of DIFAT sectors.
    const std::uint32_t fatSectors = U32(bytes, 0x2C);
    // This bounds the list and the table built from it by the size of the file, so a huge count in
    // the header cannot cause a huge allocation.
    if (fatSectors > sectors.Count()) return Error("a compound file with too many FAT sectors");
    std::vector<std::uint32_t> fatSectorList;
    for (std::size_t i = 0; i < kHeaderDifatEntries && fatSectorList.size() < fatSectors; ++i) {
        fatSectorList.push_back(U32(bytes, 0x4C + 4 * i));
    }
    std::uint32_t difat = U32(bytes, 0x44);
    const std::uint32_t difatCount = U32(bytes, 0x48);
    std::vector<bool> difatSeen(sectors.Count(), false);
    // Each DIFAT sector holds sector numbers and, in its last 4 bytes, the number of the next
    // DIFAT sector. With 512-byte sectors that is 127 numbers: 300 FAT sectors come as 109 from
    // the header, 127 from the first DIFAT sector and 64 from the second. The declared count and
    // `difatSeen` both stop a chain that runs on or loops.
    for (std::uint32_t n = 0; fatSectorList.size() < fatSectors; ++n) {
        if (n >= difatCount || difat >= sectors.Count() || difatSeen[difat]) {
            return Error("the DIFAT of the compound file is broken");
        }
        difatSeen[difat] = true;
        std::string sector;
        sectors.Append(difat, sector);
        for (std::size_t i = 0; i + 1 < perSector && fatSectorList.size() < fatSectors; ++i) {
            fatSectorList.push_back(U32(sector, 4 * i));
        }
        difat = U32(sector, sectorSize - 4);
    }
    std::vector<std::uint32_t> fat;
    fat.reserve(fatSectorList.size() * perSector);
    {
        std::string sector;
        // The order of the list matters: entry `i` of the k-th FAT sector describes sector `k *
        // perSector + i`.
        for (const std::uint32_t at : fatSectorList) {
            if (at >= sectors.Count()) return Error("a FAT sector lies outside the compound file");
            sector.clear();
            sectors.Append(at, sector);
            for (std::size_t i = 0; i < perSector; ++i) fat.push_back(U32(sector, 4 * i));
        }
    }
    // The result is always whole sectors, so a caller that knows the true size must check it and
    // cut the rest off.
    const auto read = [&](std::uint32_t start, std::string_view what) -> Result<std::string> {
        Result<std::vector<std::uint32_t>> chain = Chain(fat, start, sectors.Count(), what);
        if (!chain.ok()) return chain.error();
        std::string out;
        out.reserve(chain->size() * sectorSize);
        for (const std::uint32_t at : *chain) sectors.Append(at, out);
        return out;
    };

    Result<std::string> directory = read(U32(bytes, 0x30), "directory");
    if (!directory.ok()) return directory.error();
    // The directory's length is taken from its chain alone; slots without an entry are told by
    // their type 0.
    const std::size_t entryCount = directory->size() / kEntrySize;
    if (entryCount == 0) return Error("the compound file has no directory");

    // The links are kept in the file's own numbering until the walk below, which gives entries new
    // indexes in `file.entries`.
    struct Raw {
        CompoundEntry entry;
        std::uint32_t left, right, child, start;
        std::uint64_t size;
        std::uint8_t type;
    };
    std::vector<Raw> raws(entryCount);
    for (std::size_t i = 0; i < entryCount; ++i) {
        const std::string_view e = std::string_view(*directory).substr(i * kEntrySize, kEntrySize);
        Raw& raw = raws[i];
        raw.type = static_cast<std::uint8_t>(e[0x42]);
        raw.left = U32(e, 0x44);
        raw.right = U32(e, 0x48);
        raw.child = U32(e, 0x4C);
        raw.start = U32(e, 0x74);
        raw.size = U64(e, 0x78);
        // Version 3 files may carry anything in the size's upper half.
        if (file.majorVersion == 3) raw.size &= 0xFFFFFFFF;
        // An unused slot may hold anything, so its name is not checked. The walk refuses a link
        // that leads to one.
        if (raw.type == 0) continue;
        const std::uint16_t nameBytes = U16(e, 0x40);
        // The length is in bytes and counts the closing zero: "VBA" has 8, with the zero at offset
        // 6, and the loop below takes offsets 0, 2 and 4. The range is tested first so that
        // `nameBytes - 2` stays inside the entry.
        if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0 || U16(e, nameBytes - 2) != 0) {
            return Error("directory entry " + std::to_string(i) + " has a broken name");
        }
        for (std::size_t c = 0; c + 2 < nameBytes; c += 2) {
            raw.entry.name.push_back(static_cast<char16_t>(U16(e, c)));
        }
        std::memcpy(raw.entry.classId.data(), e.data() + 0x50, 16);
        raw.entry.stateBits = U32(e, 0x60);
        raw.entry.created = U64(e, 0x64);
        raw.entry.modified = U64(e, 0x6C);
    }
    if (raws[0].type != 5) return Error("the compound file's first directory entry is no root");

    // The mini stream is the root's stream; the mini allocation table has its own chain.
    Result<std::string> miniStream =
        raws[0].size == 0 ? Result<std::string>(std::string()) : read(raws[0].start, "mini stream");
    if (!miniStream.ok()) return miniStream.error();
    // Together with `miniSectors`, which is rounded down from the same size, this ensures that
    // each mini sector a chain may name lies wholly inside `miniStream`.
    if (miniStream->size() < raws[0].size) return Error("the mini stream is shorter than it says");
    std::vector<std::uint32_t> miniFat;
    // Either mark is taken to mean that there is no mini FAT; the table then stays empty, and a
    // small stream that is not empty fails in Chain.
    if (const std::uint32_t first = U32(bytes, 0x3C);
        first != kEndOfChain && first != kFreeSector) {
        Result<std::string> table = read(first, "mini FAT");
        if (!table.ok()) return table.error();
        for (std::size_t i = 0; i + 4 <= table->size(); i += 4) miniFat.push_back(U32(*table, i));
    }
    const std::size_t miniSectors = static_cast<std::size_t>(raws[0].size) / kMiniSectorSize;

    // The tree, walked from the root: every entry reached once.
    std::vector<std::size_t> indexOf(entryCount, SIZE_MAX);
    // Each directory slot is added at most once, so with this reserve no `push_back` moves the
    // entries while the walk holds a reference to one.
    file.entries.reserve(entryCount);
    std::vector<bool> reached(entryCount, false);
    std::function<Result<void>(std::uint32_t, std::size_t, int)> walk;
    // Adds the entries of the tree at `at` as children of the output entry `parent`.
    walk = [&](std::uint32_t at, std::size_t parent, int depth) -> Result<void> {
        if (at == kNoStream) return {};
        // The walk goes one call deeper for each link, to siblings as well as to children. The
        // limit keeps a tree degenerated into a long list from exhausting the stack.
        if (at >= entryCount || depth > 4096) return Error("the directory's tree is broken");
        // The marks are shared by the whole walk, so they catch both a cycle and an entry that two
        // storages claim.
        if (reached[at]) return Error("the directory's tree reaches an entry twice");
        reached[at] = true;
        Raw& raw = raws[at];
        if (raw.type != 1 && raw.type != 2) {
            return Error("directory entry " + std::to_string(at) + " is of an unknown type");
        }
        if (Result<void> left = walk(raw.left, parent, depth + 1); !left.ok()) return left;
        // The index is taken only after the left subtree is walked, because that walk adds entries
        // of its own.
        const std::size_t index = file.entries.size();
        indexOf[at] = index;
        file.entries.push_back(std::move(raw.entry));
        file.entries[parent].children.push_back(index);
        CompoundEntry& entry = file.entries[index];
        entry.type = static_cast<CompoundEntryType>(raw.type);
        if (raw.type == 2) {
            const std::string what = "stream " + NameForMessage(entry.name);
            // The size is tested while it still has 64 bits, before the cast and the reserve. The
            // bound is loose on purpose of the test alone: the length of the chain is checked
            // exactly below.
            if (raw.size > bytes.size() * 2 + kMiniStreamCutoff) {
                return Error(what + " is larger than the file");
            }
            const auto size = static_cast<std::size_t>(raw.size);
            if (size < kMiniStreamCutoff) {
                // An empty stream owns no sectors, so its start is not looked at.
                if (size > 0) {
                    Result<std::vector<std::uint32_t>> chain =
                        Chain(miniFat, raw.start, miniSectors, what);
                    if (!chain.ok()) return chain.error();
                    if (chain->size() * kMiniSectorSize < size)
                        return Error(what + " is cut short");
                    entry.data.reserve(size);
                    for (const std::uint32_t s : *chain) {
                        entry.data.append(*miniStream, s * kMiniSectorSize, kMiniSectorSize);
                    }
                    // A stream of 100 bytes takes two mini sectors; 128 bytes were appended, and
                    // the last 28 are padding.
                    entry.data.resize(size);
                }
            } else {
                Result<std::string> data = read(raw.start, what);
                if (!data.ok()) return data.error();
                // Without this test, `resize` would silently fill a stream that is cut short with
                // zeros.
                if (data->size() < size) return Error(what + " is cut short");
                data->resize(size);
                entry.data = std::move(*data);
            }
        } else if (raw.child != kNoStream) {
            if (Result<void> child = walk(raw.child, index, depth + 1); !child.ok()) return child;
        }
        return walk(raw.right, parent, depth + 1);
    };
    // The root is added by hand because it must be entry 0 before the walk can hang children on
    // it. Marking it as reached makes any link back to it an error.
    CompoundEntry root = std::move(raws[0].entry);
    root.type = CompoundEntryType::kRoot;
    file.entries.push_back(std::move(root));
    reached[0] = true;
    if (Result<void> walked = walk(raws[0].child, 0, 0); !walked.ok()) return walked.error();
    // The children in the directory's order, whatever order the tree gave them.
    for (CompoundEntry& entry : file.entries) {
        std::sort(entry.children.begin(), entry.children.end(), [&](std::size_t a, std::size_t b) {
            return CompareEntryNames(file.entries[a].name, file.entries[b].name) < 0;
        });
        // After the sort, equal names stand side by side, so comparing neighbours finds each
        // duplicate. Names that differ only in case count as equal here, as they do in Child.
        for (std::size_t i = 1; i < entry.children.size(); ++i) {
            if (CompareEntryNames(file.entries[entry.children[i - 1]].name,
                                  file.entries[entry.children[i]].name) == 0) {
                return Error("a storage of the compound file has two entries named " +
                             NameForMessage(file.entries[entry.children[i]].name));
            }
        }
    }
    return file;
}

// Sizes are worked out first, then sectors are handed out, then the bytes are written. The sectors
// lie in this order: FAT, DIFAT, directory, mini FAT, mini stream, large streams. Entry 0 must be
// the root, and `children` must form a tree without cycles, each list sorted by CompareEntryNames;
// none of this is checked here.
std::string WriteCompoundFile(const CompoundFile& file) {
    const std::size_t sectorSize = file.majorVersion == 4 ? 4096 : 512;
    const std::size_t perSector = sectorSize / 4;
    const std::vector<CompoundEntry>& entries = file.entries;

    // Directory ids: the root first, then each storage's children together, breadth first.
    std::vector<std::size_t> order{0};
    // The vector grows while the loop runs, which is why it goes by index. Entries that the root
    // does not lead to never enter `order` and are not written.
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (const std::size_t child : entries[order[i]].children) order.push_back(child);
    }
    std::vector<std::uint32_t> idOf(entries.size(), kNoStream);
    for (std::size_t i = 0; i < order.size(); ++i) idOf[order[i]] = static_cast<std::uint32_t>(i);

    // Where each stream goes.
    std::vector<std::uint32_t> start(entries.size(), kEndOfChain);
    std::string miniStream;
    std::vector<std::uint32_t> miniFat;
    std::size_t regularSectors = 0;
    for (const std::size_t e : order) {
        const CompoundEntry& entry = entries[e];
        if (entry.type != CompoundEntryType::kStream || entry.data.empty()) continue;
        if (entry.data.size() < kMiniStreamCutoff) {
            const std::size_t count = (entry.data.size() + kMiniSectorSize - 1) / kMiniSectorSize;
            const auto first = static_cast<std::uint32_t>(miniFat.size());
            start[e] = first;
            // Mini sectors are handed out in one run per stream: 100 bytes starting at mini sector
            // 5 give the links 5 to 6 and 6 to the end mark, followed by 28 zeros of padding.
            for (std::size_t i = 0; i < count; ++i) {
                miniFat.push_back(i + 1 == count ? kEndOfChain
                                                 : first + static_cast<std::uint32_t>(i) + 1);
            }
            miniStream += entry.data;
            miniStream.append(count * kMiniSectorSize - entry.data.size(), '\0');
        } else {
            regularSectors += (entry.data.size() + sectorSize - 1) / sectorSize;
        }
    }
    const auto sectorsFor = [&](std::size_t bytes) {
        return (bytes + sectorSize - 1) / sectorSize;
    };
    const std::size_t dirSectors = sectorsFor(order.size() * kEntrySize);
    const std::size_t miniFatSectors = sectorsFor(miniFat.size() * 4);
    const std::size_t miniStreamSectors = sectorsFor(miniStream.size());
    const std::size_t dataSectors =
        dirSectors + miniFatSectors + miniStreamSectors + regularSectors;
    std::size_t fatSectors = 1;
    std::size_t difatSectors = 0;
    // The FAT must also describe its own sectors and those of the DIFAT, so its size depends on
    // itself and is raised until it fits. With 512-byte sectors, 127 data sectors need one FAT
    // sector (128 places for 128 sectors), but 128 data sectors need two.
    for (;;) {
        // This rounds up, with one place per DIFAT sector set aside for the link. With 512-byte
        // sectors, 110 to 236 FAT sectors need one DIFAT sector, and 237 need two.
        difatSectors = fatSectors > kHeaderDifatEntries
                           ? (fatSectors - kHeaderDifatEntries + perSector - 2) / (perSector - 1)
                           : 0;
        if (fatSectors * perSector >= dataSectors + fatSectors + difatSectors) break;
        ++fatSectors;
    }
    const std::size_t total = fatSectors + difatSectors + dataSectors;
    std::vector<std::uint32_t> fat(fatSectors * perSector, kFreeSector);
    std::uint32_t next = 0;
    // Takes the next `count` sectors in a row. A `mark` of 0 links them as a chain: three sectors
    // from 5 on give 5 to 6, 6 to 7 and 7 to the end mark. Any other mark is written on each
    // sector. Nothing is taken for a count of 0, and the start is then the end mark.
    const auto allocate = [&](std::size_t count, std::uint32_t mark) -> std::uint32_t {
        const std::uint32_t first = next;
        for (std::size_t i = 0; i < count; ++i, ++next) {
            fat[next] = mark != 0 ? mark : (i + 1 == count ? kEndOfChain : next + 1);
        }
        return count == 0 ? kEndOfChain : first;
    };
    // The order of these calls fixes the layout. Since each call gives one unbroken run, the code
    // below can find the FAT sectors by adding to `fatStart` and copy a stream in one piece.
    const std::uint32_t fatStart = allocate(fatSectors, kFatSector);
    const std::uint32_t difatStart = allocate(difatSectors, kDifatSector);
    const std::uint32_t dirStart = allocate(dirSectors, 0);
    const std::uint32_t miniFatStart = allocate(miniFatSectors, 0);
    const std::uint32_t miniStreamStart = allocate(miniStreamSectors, 0);
    for (const std::size_t e : order) {
        const CompoundEntry& entry = entries[e];
        if (entry.type != CompoundEntryType::kStream || entry.data.size() < kMiniStreamCutoff)
            continue;
        start[e] = allocate(sectorsFor(entry.data.size()), 0);
    }

    // The zeros serve as padding and as the value of each field not written below. The extra
    // sector is the header.
    std::string out((total + 1) * sectorSize, '\0');
    // The header.
    std::memcpy(out.data(), kSignature, sizeof kSignature);
    Put16(out, 0x18, 0x003E);
    Put16(out, 0x1A, file.majorVersion);
    Put16(out, 0x1C, 0xFFFE);
    Put16(out, 0x1E, file.majorVersion == 4 ? 12 : 9);
    Put16(out, 0x20, 6);
    // Only version 4 records the number of directory sectors; in version 3 the field must be zero.
    Put32(out, 0x28, file.majorVersion == 4 ? static_cast<std::uint32_t>(dirSectors) : 0);
    Put32(out, 0x2C, static_cast<std::uint32_t>(fatSectors));
    Put32(out, 0x30, dirStart);
    Put32(out, 0x38, kMiniStreamCutoff);
    Put32(out, 0x3C, miniFatSectors ? miniFatStart : kEndOfChain);
    Put32(out, 0x40, static_cast<std::uint32_t>(miniFatSectors));
    Put32(out, 0x44, difatSectors ? difatStart : kEndOfChain);
    Put32(out, 0x48, static_cast<std::uint32_t>(difatSectors));
    const auto sectorAt = [&](std::uint32_t n) {
        return (static_cast<std::size_t>(n) + 1) * sectorSize;
    };
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) {
        Put32(out, 0x4C + 4 * i,
              i < fatSectors ? fatStart + static_cast<std::uint32_t>(i) : kFreeSector);
    }
    // The DIFAT sectors beyond the header's.
    for (std::size_t d = 0; d < difatSectors; ++d) {
        const std::size_t at = sectorAt(difatStart + static_cast<std::uint32_t>(d));
        for (std::size_t i = 0; i + 1 < perSector; ++i) {
            // Numbering goes on where the header's list ends: with 512-byte sectors, the second
            // DIFAT sector (`d` = 1) starts at FAT sector 109 + 127 = 236.
            const std::size_t fatIndex = kHeaderDifatEntries + d * (perSector - 1) + i;
            Put32(out, at + 4 * i,
                  fatIndex < fatSectors ? fatStart + static_cast<std::uint32_t>(fatIndex)
                                        : kFreeSector);
        }
        Put32(out, at + sectorSize - 4,
              d + 1 < difatSectors ? difatStart + static_cast<std::uint32_t>(d) + 1 : kEndOfChain);
    }
    for (std::size_t i = 0; i < fat.size(); ++i) {
        Put32(out, sectorAt(fatStart) + 4 * i, fat[i]);
    }
    // The directory: each storage's children as a balanced tree, red on its deepest level
    // when that level is not full, so that every path has as many black entries.
    std::vector<std::uint32_t> left(entries.size(), kNoStream), right(entries.size(), kNoStream),
        child(entries.size(), kNoStream);
    std::vector<std::uint8_t> color(entries.size(), 1);
    for (const std::size_t e : order) {
        const std::vector<std::size_t>& kids = entries[e].children;
        if (kids.empty()) continue;
        int fullDepth = 0;  // the levels that are full
        while ((std::size_t{2} << fullDepth) - 1 <= kids.size()) ++fullDepth;
        // Taking the middle of the sorted children each time gives a search tree whose levels are
        // all full except perhaps the deepest. Five children have two full levels, so the two
        // nodes at depth 2 become red; seven children fill three levels, and all stay black.
        std::function<std::uint32_t(std::size_t, std::size_t, int)> build =
            [&](std::size_t lo, std::size_t hi, int depth) -> std::uint32_t {
            if (lo >= hi) return kNoStream;
            const std::size_t mid = lo + (hi - lo) / 2;
            const std::size_t node = kids[mid];
            color[node] = depth >= fullDepth ? 0 : 1;
            left[node] = build(lo, mid, depth + 1);
            right[node] = build(mid + 1, hi, depth + 1);
            // Links in the file are directory ids, not indexes into `entries`, so the result is
            // translated here.
            return idOf[node];
        };
        child[e] = build(0, kids.size(), 0);
    }
    color[0] = 1;
    const std::size_t dirAt = sectorAt(dirStart);
    // The loop also covers the slots left over in the last sector: five entries with 512-byte
    // sectors take two sectors, or eight slots. The three spare ones keep type 0 and get links
    // that lead nowhere.
    for (std::size_t id = 0; id < dirSectors * sectorSize / kEntrySize; ++id) {
        const std::size_t at = dirAt + id * kEntrySize;
        Put32(out, at + 0x44, kNoStream);
        Put32(out, at + 0x48, kNoStream);
        Put32(out, at + 0x4C, kNoStream);
        if (id >= order.size()) continue;
        const std::size_t e = order[id];
        const CompoundEntry& entry = entries[e];
        // The name field has 64 bytes, room for 31 code units and a closing zero, which the zeroed
        // buffer already supplies. The length written next counts that zero.
        for (std::size_t c = 0; c < entry.name.size() && c < 31; ++c) {
            Put16(out, at + 2 * c, entry.name[c]);
        }
        Put16(out, at + 0x40,
              static_cast<std::uint16_t>((std::min<std::size_t>(entry.name.size(), 31) + 1) * 2));
        out[at + 0x42] = static_cast<char>(static_cast<std::uint8_t>(entry.type));
        out[at + 0x43] = static_cast<char>(color[e]);
        Put32(out, at + 0x44, left[e]);
        Put32(out, at + 0x48, right[e]);
        Put32(out, at + 0x4C, child[e]);
        std::memcpy(out.data() + at + 0x50, entry.classId.data(), 16);
        Put32(out, at + 0x60, entry.stateBits);
        Put64(out, at + 0x64, entry.created);
        Put64(out, at + 0x6C, entry.modified);
        // The root's start and size describe the mini stream, whose size is a multiple of 64
        // because each stream in it was padded. Storages keep zeros in both fields.
        if (entry.type == CompoundEntryType::kRoot) {
            Put32(out, at + 0x74, miniStreamSectors ? miniStreamStart : kEndOfChain);
            Put64(out, at + 0x78, miniStream.size());
        } else if (entry.type == CompoundEntryType::kStream) {
            // For a small stream this is a mini sector number, for a large one a sector number,
            // and for an empty one the end mark. The size tells a reader which it is.
            Put32(out, at + 0x74, start[e]);
            Put64(out, at + 0x78, entry.data.size());
        }
    }
    // The mini allocation table, the mini stream and the large streams.
    for (std::size_t i = 0; i < miniFatSectors * perSector; ++i) {
        Put32(out, sectorAt(miniFatStart) + 4 * i, i < miniFat.size() ? miniFat[i] : kFreeSector);
    }
    if (!miniStream.empty())
        std::memcpy(out.data() + sectorAt(miniStreamStart), miniStream.data(), miniStream.size());
    for (const std::size_t e : order) {
        const CompoundEntry& entry = entries[e];
        // The condition must match the one used when sectors were handed out; for a small stream
        // `start[e]` counts mini sectors, and copying there would overwrite other data.
        if (entry.type != CompoundEntryType::kStream || entry.data.size() < kMiniStreamCutoff)
            continue;
        std::memcpy(out.data() + sectorAt(start[e]), entry.data.data(), entry.data.size());
    }
    return out;
}

}  // namespace stubsmith
