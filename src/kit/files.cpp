#include "kit/files.h"

#include <dirent.h>
#include <fcntl.h>
#ifndef __EMSCRIPTEN__
#include <linux/openat2.h>
#endif
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include "kit/sjis.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

// Links followed in one resolution, as the kernel allows (ELOOP past it).
constexpr int kMaxLinks = 40;

// The components of a game name: backslashes and slashes both separate. The name is UTF-8
// already (loaders decode Shift-JIS as they read), so a 0x5C inside a character cannot occur here.
std::optional<std::vector<std::string>> SplitName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name[0] == '\\' || name[0] == '/') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // a drive letter
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  if (parts.empty()) return std::nullopt;
  for (const std::string& p : parts) {
    if (p == "..") return std::nullopt;
    if (p.find('\0') != std::string::npos) return std::nullopt;
  }
  return parts;
}

// The components of an on-disk path or a link's target, '.' and empty ones left out.
std::deque<std::string> SplitPath(std::string_view path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// ASCII letters folded; bytes of 0x80 and above (every byte of a multi-byte UTF-8 character) kept.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The same for Shift-JIS bytes: the second byte of a character can be a letter ('A' is 0x41 in
// ア, 0x83 0x41) and must not be folded, or ア would match the file of another character.
std::string LowerSjis(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(out[i]);
    if (SjisCharLength(b) == 2) {
      ++i;
    } else if (b >= 'A' && b <= 'Z') {
      out[i] = static_cast<char>(b - 'A' + 'a');
    }
  }
  return out;
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.Release();
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// One component inside the folder open as dirFd: as written, then any letter case, then the raw
// Shift-JIS bytes. Among several entries that differ only in case the first in byte order wins,
// whatever order the file system lists them in.
std::optional<std::string> FindComponent(int dirFd, const std::string& part) {
  struct stat st {};
  if (::fstatat(dirFd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return part;
  int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return std::nullopt;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return std::nullopt;
  }
  std::optional<std::string> sjis = EncodeSjis(part);
  std::string lowered = Lower(part);
  std::string loweredSjis = sjis ? LowerSjis(*sjis) : std::string();
  std::optional<std::string> caseMatch;
  std::optional<std::string> sjisMatch;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (Lower(name) == lowered && (!caseMatch || name < *caseMatch)) caseMatch = name;
    if (sjis && LowerSjis(name) == loweredSjis && (!sjisMatch || name < *sjisMatch)) sjisMatch = name;
  }
  ::closedir(dir);
  if (caseMatch) return caseMatch;
  return sjisMatch;
}

FileStatus StatusOfError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileStatus::Missing;
    case EXDEV:
      return FileStatus::OutsideFolder;
    case EISDIR:
      return FileStatus::IsDirectory;
    default:
      return FileStatus::Unreadable;
  }
}

std::string Join(const std::string& folder, const std::string& entry) {
  return folder.empty() ? entry : folder + "/" + entry;
}

// Resolves the components of a game name one by one beneath the root; stops at the first that is
// missing or whose folder leads outside.
ResolvedName ResolveParts(const GameRoot& root, const std::vector<std::string>& parts) {
  ResolvedName result;
  if (root.Handle() < 0) return result;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    // The first component is looked for in the root's own handle; each later one in its folder.
    Descriptor opened;
    int folder = root.Handle();
    if (!result.relative.empty()) {
      opened = Descriptor(OpenBeneath(root, result.relative, O_RDONLY | O_DIRECTORY));
      if (opened.Get() < 0) {
        result.status = StatusOfError(-opened.Get());
        if (result.status == FileStatus::OutsideFolder) result.link = result.relative;
        return result;
      }
      folder = opened.Get();
    }
    std::optional<std::string> entry = FindComponent(folder, part);
    if (!entry) {
      result.status = FileStatus::Missing;
      return result;
    }
    result.relative = Join(result.relative, *entry);
  }
  result.status = FileStatus::Ok;
  // Assigned as one character: GCC 12 warns (-Wrestrict, falsely) on assigning the literal ".".
  if (result.relative.empty()) result.relative.assign(1, '.');
  return result;
}

long OpenAt2(int dirFd, const char* path, int flags) {
#ifdef __EMSCRIPTEN__
  // The web build's C library has no openat2: the walk by components does the same.
  (void)dirFd;
  (void)path;
  (void)flags;
  errno = ENOSYS;
  return -1;
#else
  open_how how{};
  // O_PATH takes no other flags here: openat2, unlike openat, refuses them.
  how.flags = static_cast<std::uint64_t>(flags) | O_CLOEXEC | ((flags & O_PATH) ? 0 : O_NOCTTY);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return ::syscall(SYS_openat2, dirFd, path, &how, sizeof how);
#endif
}

std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6] = {};
#ifdef __EMSCRIPTEN__
  // Its C library draws on the browser's or node's random source through getentropy alone.
  if (::getentropy(random, sizeof random) != 0) {
#else
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
#endif
    // No entropy yet (early boot): the time and the process still make a name O_EXCL can try.
    unsigned long long mix = static_cast<unsigned long long>(::getpid()) * 2654435761ULL ^
                             static_cast<unsigned long long>(std::time(nullptr)) ^
                             reinterpret_cast<std::uintptr_t>(&mix);
    for (unsigned char& r : random) {
      r = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
    }
  }
  std::string suffix;
  for (unsigned char r : random)
    suffix += kLetters[r % (sizeof kLetters - 1)];
  return suffix;
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

std::string ErrorText(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

}  // namespace

GameRoot::GameRoot(const fs::path& folder) : path_(folder) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

GameRoot::~GameRoot() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenBeneathByComponents(int rootFd, const std::string& relative, int flags) {
  std::vector<Descriptor> chain;  // the folders from the root down to where the walk is
  chain.emplace_back(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
  if (chain.back().Get() < 0) return -errno;
  std::deque<std::string> pending = SplitPath(relative);
  int links = 0;
  while (!pending.empty()) {
    std::string part = std::move(pending.front());
    pending.pop_front();
    if (part == "..") {
      if (chain.size() == 1) return -EXDEV;
      chain.pop_back();
      continue;
    }
    int at = chain.back().Get();
    struct stat st {};
    if (::fstatat(at, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -errno;
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return -ELOOP;
      std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
      ssize_t length = ::readlinkat(at, part.c_str(), target.data(), target.size());
      if (length < 0) return -errno;
      if (static_cast<std::size_t>(length) >= target.size()) return -ENAMETOOLONG;
      target.resize(static_cast<std::size_t>(length));
      if (target.empty()) return -ENOENT;
      if (target[0] == '/') return -EXDEV;
      std::deque<std::string> expanded = SplitPath(target);
      pending.insert(pending.begin(), expanded.begin(), expanded.end());
      continue;
    }
    if (pending.empty()) {
      // O_NOFOLLOW: an entry swapped for a link since the look above is refused, not followed.
      int fd = ::openat(at, part.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | ((flags & O_PATH) ? 0 : O_NOCTTY));
      return fd >= 0 ? fd : -errno;
    }
    int fd = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -errno;
    chain.emplace_back(fd);
  }
  // The path named a folder on the way (".", or "a/.."): open where the walk stopped.
  int fd = ::openat(chain.back().Get(), ".", flags | O_CLOEXEC | O_NOCTTY);
  return fd >= 0 ? fd : -errno;
}

int OpenBeneath(const GameRoot& root, const std::string& relative, int flags) {
  if (root.Handle() < 0) return -EBADF;
  for (int attempt = 0; attempt < 8; ++attempt) {
    long fd = OpenAt2(root.Handle(), relative.c_str(), flags);
    if (fd >= 0) return static_cast<int>(fd);
    // A rename elsewhere in the folder during the walk makes the kernel ask for a retry.
    if (errno == EAGAIN) continue;
    // No openat2 (before Linux 5.6), or a seccomp filter that refuses it.
    if (errno == ENOSYS || errno == EPERM) break;
    return -errno;
  }
  return OpenBeneathByComponents(root.Handle(), relative, flags);
}

int OpenAsWritten(const GameRoot& root, std::string_view name, int flags, std::string& relative) {
  std::optional<std::vector<std::string>> parts = SplitName(name);
  if (!parts) return -EINVAL;
  // Each component as written is the first that ResolveGameName tries, and so what it gives
  // wherever the whole path opens.
  std::string path;
  for (const std::string& part : *parts)
    if (part != ".") path = Join(path, part);
  if (path.empty()) path.assign(1, '.');
  int fd = OpenBeneath(root, path, flags);
  if (fd >= 0) relative = std::move(path);
  return fd;
}

int OpenGameName(const GameRoot& root, std::string_view name, int flags, ResolvedName& resolved) {
  resolved = ResolvedName{};
  int fd = OpenAsWritten(root, name, flags, resolved.relative);
  if (fd >= 0) {
    resolved.status = FileStatus::Ok;
    return fd;
  }
  resolved = ResolveGameName(root, name);
  return resolved.status == FileStatus::Ok ? OpenBeneath(root, resolved.relative, flags) : -ENOENT;
}

ResolvedName ResolveGameName(const GameRoot& root, std::string_view name) {
  std::optional<std::vector<std::string>> parts = SplitName(name);
  if (!parts) {
    ResolvedName refused;
    refused.status = FileStatus::Refused;
    return refused;
  }
  return ResolveParts(root, *parts);
}

std::optional<fs::path> ResolveGamePath(const fs::path& root, std::string_view name) {
  GameRoot opened(root);
  ResolvedName resolved = ResolveGameName(opened, name);
  if (resolved.status != FileStatus::Ok) return std::nullopt;
  // The entry itself may be a link: it counts only while it stays inside.
  Descriptor entry(OpenBeneath(opened, resolved.relative, O_PATH));
  if (entry.Get() == -EXDEV) return std::nullopt;
  return root / fs::path(resolved.relative);
}

FileRead ReadGameFile(const GameRoot& root, std::string_view name, std::size_t maxBytes) {
  FileRead result;
  // O_NONBLOCK: opening a named pipe would otherwise wait for a writer that never comes.
  ResolvedName resolved;
  Descriptor file(OpenGameName(root, name, O_RDONLY | O_NONBLOCK, resolved));
  if (resolved.status != FileStatus::Ok) {
    result.status = resolved.status;
    result.link = resolved.link;
    return result;
  }
  if (file.Get() < 0) {
    result.status = StatusOfError(-file.Get());
    // The entry is there, so what is missing is a link's target: a file that cannot be read.
    if (result.status == FileStatus::Missing) result.status = FileStatus::Unreadable;
    if (result.status == FileStatus::OutsideFolder) result.link = resolved.relative;
    return result;
  }
  struct stat st {};
  if (::fstat(file.Get(), &st) != 0) {
    result.status = FileStatus::Unreadable;
    return result;
  }
  if (S_ISDIR(st.st_mode)) {
    result.status = FileStatus::IsDirectory;
    return result;
  }
  // A pipe or a device could wait for ever or never end.
  if (!S_ISREG(st.st_mode)) {
    result.status = FileStatus::Unreadable;
    return result;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    result.status = FileStatus::TooLarge;
    return result;
  }
  // The size is what fstat said; a file that grows meanwhile is cut off at the limit and refused.
  result.bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  while (true) {
    if (have == result.bytes.size()) {
      if (result.bytes.size() > maxBytes) {
        result.bytes.clear();
        result.bytes.shrink_to_fit();
        result.status = FileStatus::TooLarge;
        return result;
      }
      result.bytes.resize(std::min(result.bytes.size() + 4096, maxBytes + 1));
    }
    ssize_t n = ::read(file.Get(), result.bytes.data() + have, result.bytes.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.bytes.clear();
      result.status = FileStatus::Unreadable;
      return result;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  result.bytes.resize(have);
  result.status = FileStatus::Ok;
  return result;
}

FileRead ReadGameFile(const fs::path& root, std::string_view name, std::size_t maxBytes) {
  return ReadGameFile(GameRoot(root), name, maxBytes);
}

bool WriteGameFileAtomic(const GameRoot& root, std::string_view name, std::string_view bytes,
                         std::string& error) {
  std::optional<std::vector<std::string>> parts = SplitName(name);
  if (!parts) {
    error = "the name is refused (absolute or outside the game folder)";
    return false;
  }
  std::string entryName = parts->back();
  parts->pop_back();
  ResolvedName folderName = ResolveParts(root, *parts);
  if (folderName.status == FileStatus::OutsideFolder) {
    error = folderName.link + " is a link that leads outside the game folder";
    return false;
  }
  if (folderName.status != FileStatus::Ok) {
    error = "its folder does not exist";
    return false;
  }
  Descriptor folder(OpenBeneath(root, folderName.relative, O_RDONLY | O_DIRECTORY));
  if (folder.Get() < 0) {
    error = -folder.Get() == EXDEV ? folderName.relative + " is a link that leads outside the game folder"
                                   : ErrorText("its folder cannot be opened", -folder.Get());
    return false;
  }
  // The existing file of another letter case is the one replaced.
  if (std::optional<std::string> existing = FindComponent(folder.Get(), entryName)) entryName = *existing;

  // As mkstemp does, but beneath the folder's handle rather than by a path that could be re-resolved.
  std::string temporary;
  Descriptor file;
  for (int attempt = 0; attempt < 100 && file.Get() < 0; ++attempt) {
    temporary = entryName + ".tmp-" + RandomSuffix();
    int fd =
        ::openat(folder.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      file = Descriptor(fd);
    } else if (errno != EEXIST) {
      error = ErrorText("cannot create a temporary file beside it", errno);
      return false;
    }
  }
  if (file.Get() < 0) {
    error = "cannot create a temporary file beside it: every name tried is taken";
    return false;
  }
  auto fail = [&](const std::string& why) {
    error = why;
    ::unlinkat(folder.Get(), temporary.c_str(), 0);
    return false;
  };
  if (!WriteAll(file.Get(), bytes)) return fail(ErrorText("cannot write", errno));
  if (::fsync(file.Get()) != 0) return fail(ErrorText("cannot flush", errno));
  if (::close(file.Release()) != 0) return fail(ErrorText("cannot close", errno));
  if (::renameat(folder.Get(), temporary.c_str(), folder.Get(), entryName.c_str()) != 0)
    return fail(ErrorText("cannot rename over " + entryName, errno));
  // The rename is durable only once the folder is: before this a power cut can bring the old file back.
  // Some file systems cannot flush a folder (EINVAL): there the rename is as durable as it gets.
  if (::fsync(folder.Get()) != 0 && errno != EINVAL) {
    error = ErrorText("written, but its folder cannot be flushed", errno);
    return false;
  }
  return true;
}

bool WriteGameFileAtomic(const fs::path& root, std::string_view name, std::string_view bytes,
                         std::string& error) {
  return WriteGameFileAtomic(GameRoot(root), name, bytes, error);
}

const char* FileStatusText(FileStatus status) {
  switch (status) {
    case FileStatus::Ok:
      return "ok";
    case FileStatus::Missing:
      return "file not found";
    case FileStatus::IsDirectory:
      return "is a directory";
    case FileStatus::Unreadable:
      return "cannot be read";
    case FileStatus::Refused:
      return "name refused (absolute or outside the game folder)";
    case FileStatus::OutsideFolder:
      return "a link that leads outside the game folder, taken as missing";
    case FileStatus::TooLarge:
      return "over 16 MB, far more than any game file, taken as missing";
  }
  return "?";
}

std::string FileProblem(const FileRead& read) {
  if (read.status == FileStatus::OutsideFolder && !read.link.empty())
    return read.link + " is a link that leads outside the game folder; taken as missing";
  return FileStatusText(read.status);
}

}  // namespace tsumiki
