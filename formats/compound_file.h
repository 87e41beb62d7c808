// The compound file (a file system of storages and streams inside one file, as Office keeps a
// VBA project or a legacy document): read whole into a tree, written anew from the tree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace stubsmith {

/// What a directory entry of a compound file is.
enum class CompoundEntryType : std::uint8_t { kStorage = 1, kStream = 2, kRoot = 5 };

/// A storage or a stream of a compound file, with everything its directory entry says that a
/// rewrite must keep: its class id, state bits and times.
struct CompoundEntry {
    /// Its name in UTF-16, at most 31 code units.
    std::u16string name;
    CompoundEntryType type = CompoundEntryType::kStream;
    std::array<std::uint8_t, 16> classId{};
    std::uint32_t stateBits = 0;
    std::uint64_t created = 0;
    std::uint64_t modified = 0;
    /// A stream's bytes; empty for a storage.
    std::string data;
    /// A storage's children, as indexes into CompoundFile::entries, in the directory's order of
    /// names (shorter first, then by upper-case code units).
    std::vector<std::size_t> children;
};

/// A compound file as a tree: entries[0] is the root storage.
struct CompoundFile {
    /// 3 (512-byte sectors) or 4 (4096-byte sectors); a rewrite keeps it.
    std::uint16_t majorVersion = 3;
    std::vector<CompoundEntry> entries;

    /// The child of `storage` named `name`, in any case; none when there is none.
    std::optional<std::size_t> Child(std::size_t storage, std::u16string_view name) const;
    /// The entry at a path of names from the root ("VBA", "dir"); none when a step is missing.
    std::optional<std::size_t> Find(std::initializer_list<std::u16string_view> path) const;
};

/// Whether bytes start with the compound file signature.
bool IsCompoundFile(std::string_view bytes);

/// Reads a compound file of version 3 or 4: its header, the sector allocation table (with the
/// double-indirect table for large files), the mini allocation table and mini stream, and the
/// directory's tree. Refuses, naming the fault, anything inconsistent: a bad signature or
/// sector size, a chain that leaves the file, loops or is shorter than its stream, a
/// directory entry reached twice or of an unknown type, a name that is not terminated.
Result<CompoundFile> ReadCompoundFile(std::string_view bytes);

/// Writes the tree as a new compound file of its version: streams under 4096 bytes in the
/// mini stream, the others in sectors of their own, each storage's children in a balanced
/// red-black tree. Streams and storages keep their names, bytes, class ids, state bits and
/// times.
std::string WriteCompoundFile(const CompoundFile& file);

/// Orders names as the directory's trees do: shorter first, then by upper-case code units.
int CompareEntryNames(std::u16string_view a, std::u16string_view b);

/// A name of ASCII letters as UTF-16, for looking entries up.
std::u16string AsciiName(std::string_view name);

}  // namespace stubsmith
