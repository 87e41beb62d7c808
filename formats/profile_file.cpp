// Private profile files on disk.
#include "formats/profile_file.h"

#include <system_error>

#include "system/file_io.h"
#include "system/path_error.h"

namespace stubsmith {

namespace fs = std::filesystem;

namespace {

// The text of an existing profile file. A missing one reads as empty text only to a writer,
// which creates it; to readers it is simply absent.
Result<std::string> ReadProfile(const fs::path& path) {
    return ReadFileBytes(path, kProfileFileLimit, InputKind::kRegularFile);
}

}  // namespace

fs::path VbIniPath(const Application& application) {
    return fs::path(application.WindowsDirectory()) / std::string(kVbIniName);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const fs::path& path) {
    const Result<std::string> bytes = ReadProfile(path);
    return GetProfileString(bytes.ok() ? std::string_view(*bytes) : std::string_view(), section,
                            key, defaultValue);
}

std::vector<ProfileEntry> GetPrivateProfileSection(std::string_view section, const fs::path& path) {
    const Result<std::string> bytes = ReadProfile(path);
    if (!bytes.ok()) return {};
    return ProfileEntries(*bytes, section);
}

Result<void> WritePrivateProfileString(std::string_view section, std::string_view key,
                                       std::string_view value, const fs::path& path) {
    // Only a file that is not there counts as empty: one that cannot be read must not be
    // replaced by a text that lost what it held. A link that points nowhere is left to the
    // writer, which refuses it.
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    if (ec) return Error(path.string() + ": " + ec.message());
    if (!exists && path.has_parent_path()) {
        // The Windows directory may not exist yet; the write reports it if it cannot be made.
        fs::create_directories(path.parent_path(), ec);
    }
    // The add-in's entry routine and the host's Add-In Manager may write at the same moment:
    // the text is read and replaced under one lock, so neither loses the other's key.
    const FileChange change = [&](std::string bytes) -> Result<std::string> {
        std::string updated = SetProfileString(bytes, section, key, value);
        if (updated.size() > kProfileFileLimit) {
            return Error(path.string() + ": would be larger than the limit of " +
                         LimitText(kProfileFileLimit));
        }
        return updated;
    };
    Result<void> written = UpdateFileAtomic(path, kProfileFileLimit, MissingFile::kCreate, change);
    if (!written.ok()) return NamingFile(path, written.error());
    return {};
}

}  // namespace stubsmith
