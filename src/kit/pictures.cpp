#include "kit/pictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "kit/files.h"
#include "kit/picture_header.h"
#include "kit/terminal_text.h"

namespace tsumiki::kit {

enum class DecodeState { Queued, Decoding, Ready };

struct Picture {
  std::string relative;                     // the file beneath the game folder, as on disk
  PictureHeader header;                     // read by Find: what a decode will hold
  DecodeState state = DecodeState::Queued;  // guarded by the cache's mutex
  bool ahead = true;                        // queued by a preload, not yet asked for by the game
  bool warned = false;                      // game thread only
  std::string firstName;                    // game thread only: the name its warning gives
  std::shared_ptr<Surface> surface;         // guarded by the cache's mutex
  std::size_t heldBytes = 0;                // of surface
  std::uint64_t lastUse = 0;                // the cache's use clock when it was last drawn
  std::string error;
};

namespace {

// The header is looked for this far into the file: a JPEG's frame header may follow its metadata.
constexpr std::size_t kHeaderSearchBytes = 256u << 10;
constexpr std::size_t kTailBytes = 1024;

std::size_t SurfaceBytes(const Surface& surface) {
  return (surface.pixels.size() + surface.straight.size()) * sizeof(std::uint32_t);
}

// What a decode of this header will hold, before it is made (the straight copy only comes with alpha).
std::size_t ExpectedBytes(const PictureHeader& header) {
  return static_cast<std::size_t>(header.width) * header.height * sizeof(std::uint32_t);
}

// Reads part of a file beneath the game folder: `count` bytes from `offset`, fewer at its end.
bool ReadBeneath(const GameRoot& root, const std::string& relative, std::size_t offset, std::size_t count,
                 std::string& bytes) {
  int fd = OpenBeneath(root, relative, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bytes.clear();
  if (ok) {
    std::size_t size = static_cast<std::size_t>(st.st_size);
    std::size_t from = std::min(offset, size);
    bytes.resize(std::min(count, size - from));
    std::size_t have = 0;
    while (have < bytes.size()) {
      ssize_t n = ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(from + have));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      have += static_cast<std::size_t>(n);
    }
    bytes.resize(have);
  }
  ::close(fd);
  return ok;
}

// A PNG through libpng's simplified reader, which reports through its result rather than printing
// (the reader behind SDL_image prints libpng's own lines on stderr, from whichever thread decodes).
std::shared_ptr<Surface> DecodePng(std::string_view bytes, const PictureHeader& header, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("cannot be decoded: ") + image.message;
    return nullptr;
  }
  if (image.width != header.width || image.height != header.height) {
    png_image_free(&image);
    error = "cannot be decoded: its size is not the one its header gives";
    return nullptr;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine, straight alpha.
  image.format = PNG_FORMAT_BGRA;
  auto surface =
      std::make_shared<Surface>(static_cast<int>(image.width), static_cast<int>(image.height), true);
  if (!png_image_finish_read(&image, nullptr, surface->pixels.data(), 0, nullptr)) {
    error = std::string("cannot be decoded: ") + image.message;
    png_image_free(&image);
    return nullptr;
  }
  return surface;
}

// A JPEG through SDL_image, told the format so that it tries no other reader on the bytes (its JPEG
// reader keeps quiet on bad data).
std::shared_ptr<Surface> DecodeJpeg(std::string_view bytes, const PictureHeader& header, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, "JPG");
  if (!decoded) {
    error = std::string("cannot be decoded: ") + IMG_GetError();
    return nullptr;
  }
  if (static_cast<std::uint32_t>(decoded->w) != header.width ||
      static_cast<std::uint32_t>(decoded->h) != header.height) {
    SDL_FreeSurface(decoded);
    error = "cannot be decoded: its size is not the one its header gives";
    return nullptr;
  }
  auto surface = std::make_shared<Surface>(decoded->w, decoded->h, true);
  // Converted straight into the surface where SDL can (a copy of the whole picture the fewer); a grey
  // JPEG comes as a palette picture, which only a surface conversion takes.
  bool converted =
      !SDL_ISPIXELFORMAT_INDEXED(decoded->format->format) &&
      SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels, decoded->pitch,
                        SDL_PIXELFORMAT_ARGB8888, surface->pixels.data(), decoded->w * 4) == 0;
  if (!converted) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
      SDL_FreeSurface(decoded);
      error = std::string("cannot be converted: ") + SDL_GetError();
      return nullptr;
    }
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
      const auto* row =
          static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
      std::memcpy(surface->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w),
                  row, static_cast<std::size_t>(argb->w) * 4);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(decoded);
  // A JPEG has no alpha: whatever the conversion left there, every pixel is opaque.
  for (std::uint32_t& p : surface->pixels)
    p |= 0xFF000000u;
  return surface;
}

}  // namespace

std::shared_ptr<Surface> DecodePicture(std::string_view bytes, std::string& error) {
  std::optional<PictureHeader> header = ReadPictureHeader(bytes.substr(0, kHeaderSearchBytes), error);
  if (!header) return nullptr;
  std::shared_ptr<Surface> surface = header->format == PictureFormat::Png ? DecodePng(bytes, *header, error)
                                                                          : DecodeJpeg(bytes, *header, error);
  if (!surface) return nullptr;
  bool anyTransparent = false;
  bool colorsChange = false;
  for (std::uint32_t p : surface->pixels) {
    if ((p >> 24) == 0xFF) continue;
    anyTransparent = true;
    if (((Premultiply(p) ^ p) & 0x00FFFFFFu) != 0) {
      colorsChange = true;
      break;
    }
  }
  // A picture drawn opaque shows the colours it was made with, also under its clear pixels (the soft
  // corners of a window picture); blends take the premultiplied pixels. Both are made here, on the
  // worker, so that neither kind of draw waits for a conversion.
  if (colorsChange) surface->straight = surface->pixels;
  if (anyTransparent)
    for (std::uint32_t& p : surface->pixels)
      p = Premultiply(p);
  // A picture whose every pixel is opaque is drawn as one without alpha: the copy path is faster.
  surface->alpha = anyTransparent;
  return surface;
}

bool LooksLikeWholePicture(std::string_view bytes, std::string& error) {
  if (bytes.size() < 16) {
    error = "is empty or too short to be a picture";
    return false;
  }
  std::string_view tail = bytes.substr(bytes.size() - std::min(bytes.size(), kTailBytes));
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) {
    if (tail.find("IEND") == std::string_view::npos) {
      error = "is a PNG file cut short (no end chunk)";
      return false;
    }
    return true;
  }
  if (static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8 &&
      static_cast<unsigned char>(bytes[2]) == 0xFF) {
    if (tail.find("\xFF\xD9") == std::string_view::npos) {
      error = "is a JPEG file cut short (no end marker)";
      return false;
    }
    return true;
  }
  // Neither: the header reader names what it seems to be.
  return ReadPictureHeader(bytes, error).has_value();
}

PictureCache::PictureCache(const GameRoot& root, bool decodeAhead, std::size_t budgetBytes)
    : root_(root), decodeAhead_(decodeAhead), budgetBytes_(budgetBytes) {
  unsigned cores = std::thread::hardware_concurrency();
  unsigned count = std::clamp(cores / 2, 1u, 4u);
#ifdef __EMSCRIPTEN__
  // The web build has no threads: every picture is decoded on the game thread when first drawn.
  count = 0;
  decodeAhead_ = false;
#endif
  for (unsigned i = 0; i < count; ++i)
    workers_.emplace_back([this] { Work(); });
}

PictureCache::~PictureCache() {
  Stop();
}

void PictureCache::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_)
    worker.join();
  workers_.clear();
}

std::shared_ptr<Picture> PictureCache::Entry(const std::string& relative) {
  auto it = byFile_.find(relative);
  if (it != byFile_.end()) return it->second;
  auto picture = std::make_shared<Picture>();
  picture->relative = relative;
  byFile_.emplace(relative, picture);
  return picture;
}

void PictureCache::Decode(Picture& picture, std::unique_lock<std::mutex>& lock) {
  picture.state = DecodeState::Decoding;
  std::size_t expected = ExpectedBytes(picture.header);
  decodingBytes_ += expected;
  lock.unlock();
  std::string error;
  std::string bytes;
  std::shared_ptr<Surface> surface;
  if (!ReadBeneath(root_, picture.relative, 0, kMaxPictureFileBytes, bytes)) {
    error = "cannot be read";
  } else {
    surface = DecodePicture(bytes, error);
  }
  bytes.clear();
  bytes.shrink_to_fit();
  lock.lock();
  decodingBytes_ -= expected;
  picture.surface = std::move(surface);
  picture.error = std::move(error);
  picture.heldBytes = picture.surface ? SurfaceBytes(*picture.surface) : 0;
  heldBytes_ += picture.heldBytes;
  picture.state = DecodeState::Ready;
  decoded_.notify_all();
}

void PictureCache::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (queue_.empty()) {
      wake_.wait(lock);
      continue;
    }
    std::shared_ptr<Picture> picture = std::move(queue_.front());
    queue_.pop_front();
    if (picture->state != DecodeState::Queued) continue;
    // Without room in the budget a picture waits to be drawn: the game thread then makes room by
    // letting go of others first, which a worker cannot know how to do.
    if (heldBytes_ + decodingBytes_ + ExpectedBytes(picture->header) > budgetBytes_) continue;
    Decode(*picture, lock);
  }
  lock.unlock();
  // SDL keeps the error text of each thread it has seen; a thread it did not start must free it.
  SDL_TLSCleanup();
}

std::shared_ptr<Picture> PictureCache::Find(std::string_view gameName) {
  std::string name(gameName);
  auto known = byName_.find(name);
  if (known != byName_.end()) return known->second;

  std::shared_ptr<Picture> found;
  std::string error;
  ResolvedName resolved = ResolveGameName(root_, gameName);
  FileRead head;
  if (resolved.status == FileStatus::OutsideFolder) {
    error = resolved.link + " is a link that leads outside the game folder; taken as missing";
  } else if (resolved.status != FileStatus::Ok) {
    error = "file not found";
  } else if (int fd = OpenBeneath(root_, resolved.relative, O_RDONLY | O_NONBLOCK); fd < 0) {
    error = fd == -EXDEV
                ? resolved.relative + " is a link that leads outside the game folder; taken as missing"
            : fd == -ENOENT ? "file not found"
                            : "cannot be read";
  } else {
    struct stat st {};
    bool stated = ::fstat(fd, &st) == 0;
    ::close(fd);
    std::string bytes;
    std::string tail;
    if (!stated) {
      error = "cannot be read";
    } else if (S_ISDIR(st.st_mode)) {
      error = "is a directory";
    } else if (!S_ISREG(st.st_mode)) {
      // A named pipe or a device: reading it could wait for ever for a writer.
      error = "is not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxPictureFileBytes) {
      error = "is over 64 MB, far more than any picture, and is not read";
    } else if (!ReadBeneath(root_, resolved.relative, 0, kHeaderSearchBytes, bytes) ||
               !ReadBeneath(
                   root_, resolved.relative,
                   static_cast<std::size_t>(st.st_size) - std::min<std::size_t>(st.st_size, kTailBytes),
                   kTailBytes, tail)) {
      error = "cannot be read";
    } else {
      // A short file is whole in its head; else its tail follows (overlapping the head or not).
      std::string ends = bytes.size() == static_cast<std::size_t>(st.st_size) ? bytes : bytes + tail;
      bytes.size() + tail.size() >= static_cast<std::size_t>(st.st_size) ? bytes : bytes + tail;
      std::optional<PictureHeader> header;
      if (LooksLikeWholePicture(ends, error) && (header = ReadPictureHeader(bytes, error))) {
        std::lock_guard<std::mutex> lock(mutex_);
        found = Entry(resolved.relative);
        found->header = *header;
        if (found->firstName.empty()) found->firstName = name;
        found->ahead = false;
        if (found->state == DecodeState::Queued) queue_.push_front(found);
      }
    }
  }
  if (!found) PrintWarning(name + ": " + error);
  byName_.emplace(std::move(name), found);
  if (found) wake_.notify_one();
  return found;
}

void PictureCache::Preload(std::string_view gameName) {
  if (!decodeAhead_ || workers_.empty()) return;
  bool known = byName_.count(std::string(gameName)) != 0;
  if (known) return;
  std::shared_ptr<Picture> picture = Find(gameName);
  if (!picture) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Not asked for yet: decoded after what the game has asked for, and only while the budget has room.
  picture->ahead = true;
  if (!queue_.empty() && queue_.front() == picture) {
    queue_.pop_front();
    queue_.push_back(picture);
  }
}

std::shared_ptr<Surface> PictureCache::Acquire(Picture& picture) {
  std::unique_lock<std::mutex> lock(mutex_);
  picture.lastUse = ++useClock_;
  picture.ahead = false;
  if (picture.state == DecodeState::Queued) {
    // Room is made first, so that the new picture and those held stay within the budget together.
    Trim(picture, ExpectedBytes(picture.header));
    Decode(picture, lock);
  } else {
    decoded_.wait(lock, [&picture] { return picture.state == DecodeState::Ready; });
  }
  std::shared_ptr<Surface> surface = picture.surface;
  if (!surface && !picture.warned) {
    picture.warned = true;
    PrintWarning(picture.firstName + ": " + picture.error);
  }
  Trim(picture, 0);
  return surface;
}

// Lets go of the pictures drawn least recently until the budget holds, never the one just drawn. A
// picture let go is decoded again, on the game thread, when it is next drawn.
void PictureCache::Trim(const Picture& keep, std::size_t room) {
  while (heldBytes_ + std::min(room, budgetBytes_) > budgetBytes_) {
    Picture* oldest = nullptr;
    for (auto& [relative, picture] : byFile_) {
      if (picture.get() == &keep || picture->state != DecodeState::Ready || !picture->surface) continue;
      if (!oldest || picture->lastUse < oldest->lastUse) oldest = picture.get();
    }
    if (!oldest) return;
    heldBytes_ -= oldest->heldBytes;
    oldest->heldBytes = 0;
    oldest->surface.reset();
    oldest->state = DecodeState::Queued;
  }
}

std::size_t PictureCache::HeldBytes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return heldBytes_;
}

}  // namespace tsumiki::kit
