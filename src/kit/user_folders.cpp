/*
 * Works out where a user's data, settings and saves belong, and whether a game folder can be
 * written to. Variables are read through the lookup passed in. An empty path means that no folder
 * is known, and it passes from the home lookup through to SaveFolderFor, which returns it
 * unchanged.
 */
#include "kit/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "kit/files.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

fs::path HomeFolder(const EnvironmentLookup& environment) {
  const char* home = environment("HOME");
  if (home && *home == '/') return fs::path(home);
  // A service or a cron job may run without HOME; the password database still knows the folder.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir == '/')
    return fs::path(entry->pw_dir);
  return {};
}

// $variable/tsumiki when it is absolute, else ~/fallback/tsumiki.
fs::path XdgFolder(const EnvironmentLookup& environment, const char* variable, const char* fallback) {
  const char* value = environment(variable);
  // A relative value is passed over like an unset one, so the result never depends on the working
  // directory.
  if (value && *value == '/') return fs::path(value) / "tsumiki";
  fs::path home = HomeFolder(environment);
  if (home.empty()) return {};
  return home / fallback / "tsumiki";
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

fs::path UserDataFolder(const EnvironmentLookup& environment) {
  return XdgFolder(environment, "XDG_DATA_HOME", ".local/share");
}

fs::path UserConfigFolder(const EnvironmentLookup& environment) {
  return XdgFolder(environment, "XDG_CONFIG_HOME", ".config");
}

std::string ShortPathHash(const fs::path& absolutePath) {
  // 64-bit FNV-1a over the path's bytes. Save folder names contain the result, so a changed hash
  // would no longer lead to existing saves.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : absolutePath.native()) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  char digits[9];
  // Folds the upper half into the lower, so all 64 bits affect the eight digits; the ninth char
  // holds the terminating NUL.
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>((hash ^ (hash >> 32)) & 0xFFFFFFFFu));
  return digits;
}

fs::path SaveFolderFor(const fs::path& gameFolder, const fs::path& userDataFolder) {
  if (userDataFolder.empty()) return {};
  std::error_code ec;
  // Resolves symbolic links in the part that exists, so a game reached through a link gets the
  // same saves.
  fs::path absolute = fs::weakly_canonical(fs::absolute(gameFolder, ec), ec);
  if (ec || absolute.empty()) absolute = fs::absolute(gameFolder, ec).lexically_normal();
  // "/game/" and "/game" are one folder: the name is the last component that is not empty.
  fs::path trimmed = absolute;
  if (!trimmed.has_filename()) trimmed = trimmed.parent_path();
  std::string name = trimmed.filename().string();
  // Only the root folder has no last component, as its parent is itself.
  if (name.empty()) name = "root";
  // The hash covers the whole path, which keeps /a/game and /b/game apart.
  return userDataFolder / "saves" / (name + "-" + ShortPathHash(trimmed));
}

FolderAccess GameFolderAccess(const GameRoot& root, std::string_view gameName) {
  ResolvedName name = ResolveGameName(root, gameName);
  if (name.status != FileStatus::Ok) return FolderAccess::Missing;
  // O_DIRECTORY makes a regular file fail to open, so it counts as Missing.
  int fd = OpenBeneath(root, name.relative, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FolderAccess::Missing;
  // Asks about the folder already opened, with the effective user's rights rather than the real
  // user's.
  bool writable = ::faccessat(fd, ".", W_OK, AT_EACCESS) == 0;
  ::close(fd);
  return writable ? FolderAccess::Writable : FolderAccess::ReadOnly;
}

}  // namespace tsumiki
