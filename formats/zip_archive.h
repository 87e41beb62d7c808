// The ZIP archive under an Office package: its entries read from the central directory, and a
// writer that copies every entry it is not told to change byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace stubsmith {

/// One entry, as the central directory describes it.
struct ZipEntry {
    /// Its name as stored (a part name without the leading "/").
    std::string name;
    std::uint16_t method = 0;  ///< 0 stored, 8 deflated
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    /// Where its local header starts, and where its data starts.
    std::size_t localOffset = 0;
    std::size_t dataOffset = 0;
    /// Its record in the central directory.
    std::size_t centralOffset = 0;
    std::size_t centralSize = 0;
};

/// A ZIP archive over bytes that it does not own.
struct ZipArchive {
    std::string_view bytes;
    /// In the central directory's order.
    std::vector<ZipEntry> entries;
    std::size_t centralStart = 0;
    std::size_t centralEnd = 0;
    /// Where the end of central directory record starts.
    std::size_t endRecord = 0;

    /// The entry whose name is `name` in any ASCII case; null when none is.
    const ZipEntry* Find(std::string_view name) const;
};

/// Reads the central directory of a ZIP archive. Refuses archives this writer cannot keep
/// byte for byte, naming why: ZIP64, archives on several disks, encrypted entries, entries of a
/// method other than stored or deflated, local headers that disagree with the directory,
/// entries that overlap or leave the file, two entries of one name.
Result<ZipArchive> ReadZipArchive(std::string_view bytes);

/// The uncompressed bytes of an entry, checked against its CRC; at most `limit` bytes.
Result<std::string> ReadZipEntry(const ZipArchive& archive, const ZipEntry& entry,
                                 std::size_t limit);

/// Writes the archive again: the entries at the indexes of `replaced` get the new bytes
/// (deflated, with a new local header that keeps the old one's name, time and date), those in
/// `removed` go, and every other entry's local header, data and data descriptor are copied
/// byte for byte, as are the central directory's records (with their new offsets) and the
/// archive's comment.
std::string WriteZipArchive(const ZipArchive& archive,
                            const std::map<std::size_t, std::string>& replaced,
                            const std::set<std::size_t>& removed = {});

}  // namespace stubsmith
