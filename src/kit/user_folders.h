// The user's own folders, as the XDG base directory rules name them: where the game keeps the
// player's settings and, for a game folder that cannot be written, the progress file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tsumiki {

class GameRoot;

// Looks up an environment variable: its value, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;
// The process's own environment.
EnvironmentLookup ProcessEnvironment();

// $XDG_DATA_HOME/tsumiki, else ~/.local/share/tsumiki; a relative XDG value is ignored, as the
// rules say. Empty when neither XDG_DATA_HOME nor a home folder is known.
std::filesystem::path UserDataFolder(const EnvironmentLookup& environment);
// $XDG_CONFIG_HOME/tsumiki, else ~/.config/tsumiki; empty when neither is known.
std::filesystem::path UserConfigFolder(const EnvironmentLookup& environment);

// Eight hexadecimal digits of a hash (FNV-1a) of the path's bytes: two folders of the same name
// in different places get different save folders, and the same place always the same one.
std::string ShortPathHash(const std::filesystem::path& absolutePath);
// The save folder of a game folder: <data folder>/saves/<folder name>-<short hash of its absolute
// path>. The game folder is made absolute and its links resolved first, so that every way of
// naming one folder finds the same saves. Empty when the user's data folder is unknown.
std::filesystem::path SaveFolderFor(const std::filesystem::path& gameFolder,
                                    const std::filesystem::path& userDataFolder);

// Whether a folder of the game (by its game name, "data") can take new files: the kernel's answer
// for this process, so a read-only mount, the folder's permissions and root's rights all count.
enum class FolderAccess { Missing, Writable, ReadOnly };
FolderAccess GameFolderAccess(const GameRoot& root, std::string_view gameName);

}  // namespace tsumiki
