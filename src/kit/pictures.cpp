#include "kit/pictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "kit/files.h"

namespace fs = std::filesystem;

namespace tsumiki::kit {

enum class DecodeState { Queued, Decoding, Ready };

struct Picture {
  fs::path file;
  DecodeState state = DecodeState::Queued;  // guarded by the cache's mutex
  bool ahead = true;                        // queued by the look-ahead, not yet asked for by the game
  bool warned = false;                      // game thread only
  std::string firstName;                    // game thread only: the name its warning gives
  std::shared_ptr<Surface> surface;
  std::string error;
};

namespace {

// Pictures decoded ahead of the game's asking stop here, so a large folder cannot fill the memory.
constexpr std::size_t kAheadBudgetBytes = 384u << 20;
constexpr std::size_t kAheadMaxFiles = 4096;

bool EndsWith(std::string s, std::string_view suffix) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool ReadWholeFile(const fs::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

namespace {

// Larger pictures are refused before their pixels are allocated: a small file can claim any size.
constexpr std::uint64_t kMaxPicturePixels = 1u << 26;

// A PNG through libpng's simplified reader, which reports through its result rather than printing
// (the reader behind SDL_image prints libpng's own lines on stderr, from whichever thread decodes).
std::shared_ptr<Surface> DecodePng(const std::string& bytes, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("cannot be decoded: ") + image.message;
    return nullptr;
  }
  if (image.width == 0 || image.height == 0 ||
      static_cast<std::uint64_t>(image.width) * image.height > kMaxPicturePixels) {
    png_image_free(&image);
    error =
        "is too large a picture (" + std::to_string(image.width) + " x " + std::to_string(image.height) + ")";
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

// Anything else SDL_image reads (JPEG above all; its JPEG reader keeps quiet on bad data).
std::shared_ptr<Surface> DecodeWithSdl(const std::string& bytes, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* decoded = IMG_Load_RW(rw, 1);
  if (!decoded) {
    error = std::string("cannot be decoded: ") + IMG_GetError();
    return nullptr;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (!argb) {
    error = std::string("cannot be converted: ") + SDL_GetError();
    return nullptr;
  }
  auto surface = std::make_shared<Surface>(argb->w, argb->h, true);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
    std::memcpy(surface->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w), row,
                static_cast<std::size_t>(argb->w) * 4);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return surface;
}

}  // namespace

std::shared_ptr<Surface> DecodePictureFile(const fs::path& file, std::string& error) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) {
    error = "cannot be read";
    return nullptr;
  }
  bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
  std::shared_ptr<Surface> surface = png ? DecodePng(bytes, error) : DecodeWithSdl(bytes, error);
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

bool LooksLikeWholePicture(const fs::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  std::streamoff size = in.tellg();
  if (size < 16) {
    error = "is empty or too short to be a picture";
    return false;
  }
  unsigned char head[8] = {};
  in.seekg(0);
  in.read(reinterpret_cast<char*>(head), sizeof head);
  std::streamoff tailSize = std::min<std::streamoff>(size, 1024);
  std::string tail(static_cast<std::size_t>(tailSize), '\0');
  in.seekg(size - tailSize);
  in.read(tail.data(), tailSize);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::memcmp(head, kPng, sizeof kPng) == 0) {
    if (tail.find("IEND") == std::string::npos) {
      error = "is a PNG file cut short (no end chunk)";
      return false;
    }
    return true;
  }
  if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
    if (tail.find("\xFF\xD9") == std::string::npos) {
      error = "is a JPEG file cut short (no end marker)";
      return false;
    }
    return true;
  }
  if (head[0] == 'B' && head[1] == 'M') return true;
  if (std::memcmp(head, "GIF8", 4) == 0) return true;
  error = "is not a PNG or JPEG picture";
  return false;
}

PictureCache::PictureCache(fs::path root, bool decodeAhead) : root_(std::move(root)) {
  unsigned cores = std::thread::hardware_concurrency();
  unsigned count = std::clamp(cores / 2, 1u, 4u);
#ifdef __EMSCRIPTEN__
  // The web build has no threads: every picture is decoded on the game thread when first drawn.
  count = 0;
  decodeAhead = false;
#endif
  listAhead_ = decodeAhead;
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

std::shared_ptr<Picture> PictureCache::Entry(const fs::path& file) {
  std::string key = file.lexically_normal().string();
  auto it = byFile_.find(key);
  if (it != byFile_.end()) return it->second;
  auto picture = std::make_shared<Picture>();
  picture->file = file;
  byFile_.emplace(std::move(key), picture);
  return picture;
}

void PictureCache::ListAhead() {
  std::optional<fs::path> folder = ResolveGamePath(root_, "pict");
  if (!folder) return;
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (files.size() >= kAheadMaxFiles) break;
    std::string name = it->path().filename().string();
    if (!it->is_regular_file(ec)) continue;
    if (EndsWith(name, ".png") || EndsWith(name, ".jpg") || EndsWith(name, ".jpeg"))
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  std::lock_guard<std::mutex> lock(mutex_);
  for (const fs::path& file : files) {
    std::shared_ptr<Picture> picture = Entry(file);
    if (picture->state == DecodeState::Queued) queue_.push_back(picture);
  }
}

void PictureCache::Decode(Picture& picture, std::unique_lock<std::mutex>& lock) {
  picture.state = DecodeState::Decoding;
  lock.unlock();
  std::string error;
  std::shared_ptr<Surface> surface = DecodePictureFile(picture.file, error);
  lock.lock();
  picture.surface = std::move(surface);
  picture.error = std::move(error);
  picture.state = DecodeState::Ready;
  if (picture.surface) aheadBytes_ += (picture.surface->pixels.size() + picture.surface->straight.size()) * 4;
  decoded_.notify_all();
}

void PictureCache::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (listAhead_) {
      listAhead_ = false;
      lock.unlock();
      ListAhead();
      lock.lock();
      continue;
    }
    if (queue_.empty()) {
      wake_.wait(lock);
      continue;
    }
    std::shared_ptr<Picture> picture = std::move(queue_.front());
    queue_.pop_front();
    if (picture->state != DecodeState::Queued) continue;
    if (picture->ahead && aheadBytes_ >= kAheadBudgetBytes) continue;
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
  std::optional<fs::path> file = ResolveGamePath(root_, gameName);
  std::string error;
  if (!file) {
    error = "file not found";
  } else if (std::error_code ec; fs::is_directory(*file, ec)) {
    error = "is a directory";
  } else if (!fs::is_regular_file(*file, ec)) {
    // A named pipe or a device: opening it could wait for ever for a writer.
    error = "is not a regular file";
  } else if (LooksLikeWholePicture(*file, error)) {
    std::lock_guard<std::mutex> lock(mutex_);
    found = Entry(*file);
    if (found->firstName.empty()) found->firstName = name;
    if (found->state == DecodeState::Queued) {
      found->ahead = false;
      queue_.push_front(found);
    }
  }
  if (!found) std::fprintf(stderr, "tsumiki: %s: %s\n", name.c_str(), error.c_str());
  byName_.emplace(std::move(name), found);
  if (found) wake_.notify_one();
  return found;
}

std::shared_ptr<Surface> PictureCache::Wait(Picture& picture) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (picture.state == DecodeState::Queued) {
    Decode(picture, lock);
  } else {
    decoded_.wait(lock, [&picture] { return picture.state == DecodeState::Ready; });
  }
  if (!picture.surface && !picture.warned) {
    picture.warned = true;
    std::fprintf(stderr, "tsumiki: %s: %s\n", picture.firstName.c_str(), picture.error.c_str());
  }
  return picture.surface;
}

}  // namespace tsumiki::kit
