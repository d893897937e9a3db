#include "kit/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "kit/sjis.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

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

// One component inside folder: as written, then any letter case, then the raw Shift-JIS bytes.
// Among several entries that differ only in case the first in byte order wins, whatever order the
// file system lists them in.
std::optional<fs::path> FindComponent(const fs::path& folder, const std::string& part) {
  if (part == ".") return folder;
  std::error_code ec;
  fs::path exact = folder / part;
  if (fs::exists(exact, ec)) return exact;
  std::optional<std::string> sjis = EncodeSjis(part);
  std::string lowered = Lower(part);
  std::string loweredSjis = sjis ? LowerSjis(*sjis) : std::string();
  std::optional<std::string> caseMatch;
  std::optional<std::string> sjisMatch;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (Lower(entry) == lowered && (!caseMatch || entry < *caseMatch)) caseMatch = entry;
    if (sjis && LowerSjis(entry) == loweredSjis && (!sjisMatch || entry < *sjisMatch)) sjisMatch = entry;
  }
  if (caseMatch) return folder / *caseMatch;
  if (sjisMatch) return folder / *sjisMatch;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> ResolveGamePath(const fs::path& root, std::string_view name) {
  std::optional<std::vector<std::string>> parts = SplitName(name);
  if (!parts) return std::nullopt;
  fs::path at = root;
  for (const std::string& part : *parts) {
    std::optional<fs::path> next = FindComponent(at, part);
    if (!next) return std::nullopt;
    at = *next;
  }
  return at;
}

std::optional<fs::path> ResolveGamePathForWriting(const fs::path& root, std::string_view name) {
  std::optional<std::vector<std::string>> parts = SplitName(name);
  if (!parts) return std::nullopt;
  fs::path at = root;
  for (std::size_t i = 0; i + 1 < parts->size(); ++i) {
    std::optional<fs::path> next = FindComponent(at, (*parts)[i]);
    if (!next) return std::nullopt;
    at = *next;
  }
  std::optional<fs::path> existing = FindComponent(at, parts->back());
  return existing ? *existing : at / parts->back();
}

FileRead ReadGameFile(const fs::path& root, std::string_view name) {
  FileRead result;
  if (!SplitName(name)) {
    result.status = FileStatus::Refused;
    return result;
  }
  std::optional<fs::path> path = ResolveGamePath(root, name);
  if (!path) {
    result.status = FileStatus::Missing;
    return result;
  }
  std::error_code ec;
  if (fs::is_directory(*path, ec)) {
    result.status = FileStatus::IsDirectory;
    return result;
  }
  // A named pipe or a device would make the read wait for a writer that never comes.
  if (!fs::is_regular_file(*path, ec)) {
    result.status = FileStatus::Unreadable;
    return result;
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    result.status = FileStatus::Unreadable;
    return result;
  }
  result.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    result.bytes.clear();
    result.status = FileStatus::Unreadable;
    return result;
  }
  result.status = FileStatus::Ok;
  return result;
}

bool WriteGameFileAtomic(const fs::path& root, std::string_view name, std::string_view bytes,
                         std::string& error) {
  std::optional<fs::path> path = ResolveGamePathForWriting(root, name);
  if (!path) {
    error = "its folder does not exist or the name is refused";
    return false;
  }
  fs::path temporary = *path;
  temporary += ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    error = std::string("cannot create ") + temporary.string() + ": " + std::strerror(errno);
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::string("cannot write: ") + std::strerror(errno);
      ::close(fd);
      ::unlink(temporary.c_str());
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  bool flushed = ::fsync(fd) == 0;
  int flushError = errno;
  bool closed = ::close(fd) == 0;
  if (!flushed || !closed) {
    error = std::string("cannot flush: ") + std::strerror(flushed ? errno : flushError);
    ::unlink(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path->c_str()) != 0) {
    error = std::string("cannot rename over ") + path->string() + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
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
  }
  return "?";
}

}  // namespace tsumiki
