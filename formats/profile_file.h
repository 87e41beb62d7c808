// Private profile files (VB.INI) read and written as the system's profile functions do, each
// write replacing the file atomically and keeping every byte it does not change.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "formats/profile_text.h"
#include "system/application.h"

namespace stubsmith {

/// The name of the environment's profile file in the Windows directory.
inline constexpr std::string_view kVbIniName = "VB.INI";

/// VB.INI in the Windows directory of `application`.
std::filesystem::path VbIniPath(const Application& application);

/// The value of `key` in `section` of the profile file at `path` (see GetProfileString), cut
/// to kProfileValueMaxLength characters as the caller's buffer of 255 and a NUL holds it. A
/// file that is missing or cannot be read (not a regular file, larger than
/// kProfileFileLimit) gives `defaultValue`, cut alike.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue,
                                    const std::filesystem::path& path);

/// The keys of `section` in the profile file at `path` with their values (see
/// ProfileEntries); none when the file is missing or cannot be read.
std::vector<ProfileEntry> GetPrivateProfileSection(std::string_view section,
                                                   const std::filesystem::path& path);

/// Sets `key` in `section` of the profile file at `path` to `value` (see SetProfileString):
/// the section is appended when it is missing, and the file, with its directory, created when
/// it is missing. The file is read and replaced atomically under a lock (see
/// UpdateFileAtomic), so writers at the same time lose none of each other's keys. Fails, naming the
/// file and changing nothing, when it is there but cannot be read (a directory, a FIFO, larger than
/// kProfileFileLimit) or cannot be replaced, and when the new text would pass the limit.
Result<void> WritePrivateProfileString(std::string_view section, std::string_view key,
                                       std::string_view value, const std::filesystem::path& path);

}  // namespace stubsmith
