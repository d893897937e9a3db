// The file layer: game file names ("data\battledata\戦闘3.txt", UTF-8, backslashes) inside a game folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tsumiki {

// Finds the file a game name stands for inside root. Each component is tried as written, then
// without regard to letter case, then as its raw Shift-JIS bytes (a folder copied from Windows
// without converting its names). A name that is absolute or climbs out of root resolves to nothing.
std::optional<std::filesystem::path> ResolveGamePath(const std::filesystem::path& root,
                                                     std::string_view name);

// Where a new file of that name would go (its folder resolved as above); nothing when refused.
std::optional<std::filesystem::path> ResolveGamePathForWriting(const std::filesystem::path& root,
                                                               std::string_view name);

enum class FileStatus { Ok, Missing, IsDirectory, Unreadable, Refused };

struct FileRead {
  FileStatus status = FileStatus::Missing;
  std::string bytes;
};

FileRead ReadGameFile(const std::filesystem::path& root, std::string_view name);

// Writes through a temporary file in the same folder, flushed and renamed over the old one, so a
// crash never leaves the file empty or half written. On failure, error says why.
bool WriteGameFileAtomic(const std::filesystem::path& root, std::string_view name, std::string_view bytes,
                         std::string& error);

const char* FileStatusText(FileStatus status);

}  // namespace tsumiki
