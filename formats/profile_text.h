// Private profile (INI) text read and changed as the Windows profile functions do, for VB.INI.
// Lines end with CR LF, LF or a lone CR; a UTF-8 byte-order mark before the first line is
// skipped by the readers and kept by the writer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stubsmith {

/// The most a profile value holds: the size of the buffer callers read it into, less the
/// terminating NUL.
inline constexpr std::size_t kProfileValueMaxLength = 255;

/// The value of `key` in `section` of the profile text, or `defaultValue` when it is absent;
/// either is cut to kProfileValueMaxLength characters. Section names (between "[" and "]")
/// and keys (before the first "=") are compared without regard to case and to the blanks
/// around them. Only the first matching section is searched, and its first matching key
/// wins. The value is the text after the first "=" without the blanks and tabs around it,
/// and without one pair of matching quotes (" or ') around it. Lines whose first non-blank
/// character is ";" are comments, and lines without "=" are not keys; lines before the first
/// section belong to none.
std::string GetProfileString(std::string_view fileBytes, std::string_view section,
                             std::string_view key, std::string_view defaultValue);

/// The profile text with `key` in `section` set to `value`. The first matching key line of the
/// first matching section becomes `key=value`, spelling the key as the file did and keeping
/// its line end; a missing key is added after the section's last non-blank line; a missing
/// section is appended at the end as "[section]" and "key=value" lines, after a line end when
/// the last line has none and after a blank line unless the file is empty or already ends
/// with one. New line ends are the file's own (see LineEndOf: LF or a lone CR when every line
/// of the file ends so, else CR LF). A UTF-8 byte-order mark at the start does not belong to the
/// first line and stays in front. Every other byte stays as it was. `section`, `key` and `value`
/// are taken up to their first line break (a profile line cannot hold one), section and key without
/// blanks around them.
std::string SetProfileString(std::string_view fileBytes, std::string_view section,
                             std::string_view key, std::string_view value);

/// A key of a profile section with its value.
struct ProfileEntry {
    std::string key;    ///< spelled as written, without blanks around it
    std::string value;  ///< as GetProfileString reads it
    bool operator==(const ProfileEntry&) const = default;
};

/// The keys of `section` in the profile text with their values, in the file's order: what
/// GetProfileString finds there, read in one pass. As it does, only the first matching
/// section counts, and of keys that differ only in case the first stands for all of them.
/// Empty when the section is missing.
std::vector<ProfileEntry> ProfileEntries(std::string_view fileBytes, std::string_view section);

/// The keys of ProfileEntries, in the same order.
std::vector<std::string> ProfileKeys(std::string_view fileBytes, std::string_view section);

}  // namespace stubsmith
