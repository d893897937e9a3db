// The file layer: game file names ("data\battledata\戦闘3.txt", UTF-8, backslashes) inside a game folder.
//
// A game folder may come from a stranger, so nothing in it may lead a read or a write outside it.
// The folder is opened once (GameRoot) and every name is opened beneath that handle by the kernel
// (openat2 with RESOLVE_BENEATH, or one component at a time with O_NOFOLLOW where the kernel has no
// openat2). A symbolic link is followed only while it stays inside the folder: a relative link to
// another file of the folder works; one that climbs out, or an absolute one, counts as a missing
// file (status OutsideFolder). An absolute link is refused even when it happens to point inside:
// it names the place where its author kept the folder and breaks wherever the folder is copied.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tsumiki {

// No data file of a game comes near this; a larger one is refused as if it were missing, so that a
// planted file cannot make a loader hold gigabytes.
constexpr std::size_t kMaxDataFileBytes = 16u << 20;

// The game folder, opened once. Names are resolved beneath this handle, whatever later becomes of
// the path it was opened by.
class GameRoot {
 public:
  explicit GameRoot(const std::filesystem::path& folder);
  ~GameRoot();
  GameRoot(const GameRoot&) = delete;
  GameRoot& operator=(const GameRoot&) = delete;

  int Handle() const { return fd_; }  // -1 when the folder could not be opened
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

enum class FileStatus { Ok, Missing, IsDirectory, Unreadable, Refused, OutsideFolder, TooLarge };

// A game name matched against the folder: the entries as they are named on disk, '/'-joined and
// relative to the root. Each component is tried as written, then without regard to letter case,
// then as its raw Shift-JIS bytes (a folder copied from Windows without converting its names).
struct ResolvedName {
  FileStatus status = FileStatus::Missing;  // Ok, Missing, Refused or OutsideFolder
  std::string relative;
  std::string link;  // OutsideFolder: the entry that leads out, as on disk
};

ResolvedName ResolveGameName(const GameRoot& root, std::string_view name);

// Opens a game name exactly as written beneath the root, as nearly every file of a game is named:
// one open rather than a walk of its folders. A descriptor, with `relative` the path that
// ResolveGameName gives for the name; or a negative number, and the caller resolves the name.
int OpenAsWritten(const GameRoot& root, std::string_view name, int flags, std::string& relative);

// Opens a game name beneath the root: as written first, else as ResolveGameName resolves it. A
// descriptor, `resolved` Ok with its relative path; or a negative number: `resolved` says why when
// the name does not resolve, else it is Ok and the number is -errno of the open (EXDEV for a link
// that leads outside the folder).
int OpenGameName(const GameRoot& root, std::string_view name, int flags, ResolvedName& resolved);

// Opens a path relative to the root (as ResolveGameName gives it) beneath the root: a file
// descriptor, or -errno; EXDEV when a link on the way leads outside the folder.
int OpenBeneath(const GameRoot& root, const std::string& relative, int flags);
// The same without openat2: one component at a time, links read and followed by hand. Used where
// the kernel has no openat2, and by the tests to check both ways.
int OpenBeneathByComponents(int rootFd, const std::string& relative, int flags);

// Finds the file a game name stands for inside root; nothing when it is missing, refused or leads
// outside the folder. For the tools and the tests: the game itself never opens a path string.
std::optional<std::filesystem::path> ResolveGamePath(const std::filesystem::path& root,
                                                     std::string_view name);

struct FileRead {
  FileStatus status = FileStatus::Missing;
  std::string bytes;
  std::string link;  // OutsideFolder: the entry that leads out, as on disk
};

// Reads a whole regular file of the game folder, of at most maxBytes bytes.
FileRead ReadGameFile(const GameRoot& root, std::string_view name, std::size_t maxBytes = kMaxDataFileBytes);
FileRead ReadGameFile(const std::filesystem::path& root, std::string_view name,
                      std::size_t maxBytes = kMaxDataFileBytes);

// Writes a file so that no crash, power cut or second game on the same folder leaves it empty, half
// written or lost: a new temporary file of a unique name in the same folder (created exclusively,
// no link followed), the bytes, fsync, rename over the old file, fsync of the folder. On failure,
// error says why and the old file is untouched.
bool WriteGameFileAtomic(const GameRoot& root, std::string_view name, std::string_view bytes,
                         std::string& error);
bool WriteGameFileAtomic(const std::filesystem::path& root, std::string_view name, std::string_view bytes,
                         std::string& error);

const char* FileStatusText(FileStatus status);
// What is wrong with a read, for a warning: the status, and the link that leads outside.
std::string FileProblem(const FileRead& read);

}  // namespace tsumiki
